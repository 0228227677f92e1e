#pragma once

// Answers the status ping's DNS lookups from a table and records the names asked.

#include "content/worlds/ServerNameLookup.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class FakeServerNameLookup : public ServerNameLookup {
public:
    QHash<QString, ServerNameLookup::SrvAnswer> srv;     // missing: an empty answer
    QHash<QString, ServerNameLookup::HostAnswer> hosts;  // missing: a failed lookup
    QStringList asked;

    void lookupSrv(const QString& name, QObject* context, std::function<void(const SrvAnswer&)> done) override
    {
        asked.append("SRV " + name);
        const SrvAnswer answer = srv.value(name);
        QTimer::singleShot(0, context, [answer, done] { done(answer); });
    }

    void lookupHost(const QString& host, QObject* context, std::function<void(const HostAnswer&)> done) override
    {
        asked.append("A " + host);
        HostAnswer answer;
        answer.failed = true;
        answer = hosts.value(host, answer);
        QTimer::singleShot(0, context, [answer, done] { done(answer); });
    }
};
