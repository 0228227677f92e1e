#pragma once

// The network layer's environment for tests, and the network fixture most
// network tests start from: the tests' own server on 127.0.0.1, a network
// manager and a TestEnv installed, all for the fixture's lifetime.
// Header-only; tests that include it link quorvale_net and quorvale_testsupport.

#include "TestHttpServer.h"

#include "net/Environment.h"

#include <QNetworkAccessManager>
#include <QString>

// Every field starts at the stock value; a test changes what it checks.
struct TestEnv : Net::Environment {
    // Null: the process-wide default manager.
    QNetworkAccessManager* nam = nullptr;
    HttpMetaCache* cache = nullptr;
    QString key;
    QString token;
    int retryLimit = 3;
    int concurrent = 6;
    int timeoutSeconds = 15;
    // The bound of every in-memory body; -1: the stock bounds.
    qint64 bodyLimit = -1;

    QNetworkAccessManager* network() override { return nam ? nam : Net::Environment::network(); }
    HttpMetaCache* metacache() override { return cache; }
    QString flameApiKey() const override { return key; }
    QString modrinthApiToken() const override { return token; }
    int networkRetryLimit() const override { return retryLimit; }
    int numberOfConcurrentDownloads() const override { return concurrent; }
    int requestTimeoutSeconds() const override { return timeoutSeconds; }
    qint64 inMemoryBodyLimit(Net::BodyKind kind) const override
    {
        return bodyLimit >= 0 ? bodyLimit : Net::Environment::inMemoryBodyLimit(kind);
    }
};

// Create it in init() (QVERIFY(net->listening())) and drop it in cleanup().
struct NetFixture {
    TestHttpServer server;
    QNetworkAccessManager nam;
    TestEnv env;

    NetFixture() : m_listening(server.listen()) { env.nam = &nam; }
    bool listening() const { return m_listening; }

private:
    bool m_listening;
    Net::Environment::Scoped m_installed{ &env };
};
