/*
 * Turns a host and port into an online player count in two steps, each started by the signal of
 * the one before. executeTask() only starts the resolver; its success starts the client, whose
 * reply is stored in onlinePlayers before emitSucceeded(), so a listener on success can read it. A
 * failure at either step fails the task and leaves the count at -1.
 */
#include "content/worlds/ServerPingTask.h"

#include "content/worlds/McClient.h"
#include "content/worlds/McResolver.h"
#include "core/Json.h"

#include <QDebug>

ServerPingTask::ServerPingTask(QString domain, int port) : Task(true), m_domain(std::move(domain)), m_port(port) {}

void ServerPingTask::executeTask()
{
    qDebug() << "Querying status of" << QStringLiteral("%1:%2").arg(m_domain).arg(m_port);
    auto* resolver = new McResolver(nullptr, m_domain, m_port);
    connect(resolver, &McResolver::failed, this, [this](const QString& error) { emitFailed(error); });
    // Neither helper has a parent, so each deletes itself once it reports finished.
    connect(resolver, &McResolver::finished, resolver, &QObject::deleteLater);
    connect(resolver, &McResolver::succeeded, this, [this](const QString& ip, int port) {
        qDebug() << "Resolved address for " << m_domain << ": " << ip << ":" << port;
        auto* client = new McClient(nullptr, m_domain, ip, static_cast<quint16>(port));
        client->setTimeout(m_timeout);
        connect(client, &McClient::failed, this, [this](const QString& error) { emitFailed(error); });
        connect(client, &McClient::finished, client, &QObject::deleteLater);
        connect(client, &McClient::succeeded, this, [this](const QJsonObject& data) {
            auto players = requireKey<QJsonObject>(data, QStringLiteral("players"));
            // A missing "players" hands its error on, so the one check below covers both keys.
            auto online = players ? requireKey<int>(*players, QStringLiteral("online")) : std::unexpected(players.error());
            if (!online) {
                qWarning() << "server ping failed to parse response" << online.error();
                onlinePlayers = 0;
            } else {
                onlinePlayers = *online;
            }
            qDebug() << "Online players:" << onlinePlayers;
            emitSucceeded();
        });
        client->start();
    });
    resolver->start();
}
