#pragma once

// A DNS server on 127.0.0.1 for the tests: answers SRV questions from a table
// (an empty answer for names it does not know) and records the names asked.

#include <QHash>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QUdpSocket>

class TestDnsServer : public QObject {
    Q_OBJECT
public:
    explicit TestDnsServer(QObject* parent = nullptr);

    // Binds 127.0.0.1 on the given port; false when that is not possible.
    bool listen(quint16 port = 53);

    void addSrv(const QString& name, const QString& target, quint16 port) { m_srv.insert(name.toLower(), { target, port }); }
    QStringList asked() const { return m_asked; }

private:
    void readPending();

    QUdpSocket m_socket;
    QHash<QString, QPair<QString, quint16>> m_srv;
    QStringList m_asked;
};
