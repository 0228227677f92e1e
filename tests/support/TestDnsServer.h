#pragma once

// A DNS server on 127.0.0.1 for the tests: answers SRV questions from a table
// (an empty answer for names it does not know, or "no such name" when asked
// to) and records the names asked.

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUdpSocket>

class TestDnsServer : public QObject {
    Q_OBJECT
public:
    explicit TestDnsServer(QObject* parent = nullptr);

    // Binds 127.0.0.1 on the given port; false when that is not possible.
    bool listen(quint16 port = 53);
    // Binds another loopback address, so two servers on port 53 can coexist.
    bool listen(const QHostAddress& address, quint16 port = 53);

    // Adds one record; a name's records are answered in the order added.
    void addSrv(const QString& name, const QString& target, quint16 port, quint16 priority = 0)
    {
        m_srv[name.toLower()].append({ target, port, priority });
    }
    // A name that exists without records: an empty answer, never "no such name".
    void addName(const QString& name) { m_srv[name.toLower()]; }
    // Names never added are answered "no such name" instead of an empty answer.
    void setUnknownNamesMissing(bool missing) { m_unknownMissing = missing; }
    QStringList asked() const { return m_asked; }

private:
    struct Srv {
        QString target;
        quint16 port = 0;
        quint16 priority = 0;
    };
    void readPending();

    QUdpSocket m_socket;
    QHash<QString, QList<Srv>> m_srv;
    QStringList m_asked;
    bool m_unknownMissing = false;
};
