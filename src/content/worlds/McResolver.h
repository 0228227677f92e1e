#pragma once

#include <QObject>
#include <QString>

// Turns a game server's host and port into the address to connect to: the
// first SRV record of "_minecraft._tcp.<host>", else the host itself. One-shot:
// ends with succeeded or failed, then finished.
class McResolver : public QObject {
    Q_OBJECT
public:
    McResolver(QObject* parent, QString domain, int port);

    void start();

signals:
    void succeeded(QString ip, int port);
    void failed(QString error);
    void finished();

private:
    void lookupSrv(const QString& domain, int port);
    void lookupHost(const QString& host, int port);
    void reportSuccess(const QString& ip, int port);
    void reportFailure(const QString& error);

    QString m_domain;
    int m_port;
};
