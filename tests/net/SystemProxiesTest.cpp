/*
 * Exercises a cache that answers proxy queries from earlier answers and asks a resolver only when
 * it holds none for the destination. Most cases build the cache around a counting resolver, so the
 * port of a returned proxy tells which question produced it, and expiry is tested with a clock
 * moved by hand. The last case installs the system's proxies for the whole application and sends
 * real requests to a local HTTP server acting as the proxy. That application-wide setting outlives
 * a case, so it is reset after each one.
 */
#include "TestHttpServer.h"

#include "net/SystemProxies.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

using Net::SystemProxyCache;

// The system is asked once per destination and its answer kept a while; what
// it says still reaches every request.
class SystemProxiesTest : public QObject {
    Q_OBJECT

    // Answers with a proxy whose port counts the questions asked so far.
    struct CountingResolver {
        // Shared, because the resolver handed to the cache holds its own copy of the pointer; the
        // test and the cache then see one count.
        std::shared_ptr<int> asked = std::make_shared<int>(0);
        SystemProxyCache::Resolver resolver()
        {
            return [asked = asked](const QNetworkProxyQuery&) {
                // Counted before the port is built, so the first answer has port 3001 and the
                // second 3002.
                ++*asked;
                return QList<QNetworkProxy>{ QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("proxy.lan"),
                                                           quint16(3000 + *asked)) };
            };
        }
    };

    // A steady clock that moves only when told.
    struct Steady {
        // Shared for the same reason as the counter: advance() must reach the function a cache
        // already holds. It starts at the clock's epoch.
        std::shared_ptr<std::chrono::steady_clock::time_point> at =
            std::make_shared<std::chrono::steady_clock::time_point>();
        SystemProxyCache::Now now()
        {
            return [at = at] { return *at; };
        }
        void advance(std::chrono::steady_clock::duration by) { *at += by; }
    };

    // Text starting with "tcp:" becomes a socket query, any other text a URL query.
    // "tcp:mc.example:25565" loses four characters and splits into host "mc.example" and port
    // 25565. The tcp form must include a port, as parts[1] is read directly.
    static QNetworkProxyQuery query(const QString& text)
    {
        if (text.startsWith(QLatin1String("tcp:"))) {
            const QStringList parts = text.mid(4).split(QLatin1Char(':'));
            return QNetworkProxyQuery(parts[0], parts[1].toInt(), QString(), QNetworkProxyQuery::TcpSocket);
        }
        return QNetworkProxyQuery(QUrl(text));
    }

private slots:
    void initTestCase()
    {
        // A no_proxy list inherited from the environment could exempt hosts from the proxy, and
        // systemProxyCarriesRequests() would then fail.
        qunsetenv("no_proxy");
        qunsetenv("NO_PROXY");
    }

    void cleanup()
    {
        // QTest runs this after each case, failed or not, so a proxy factory installed by one case
        // does not reach the next.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::DefaultProxy));
        QNetworkProxyFactory::setUseSystemConfiguration(false);
    }

    void keptPerDestination_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // The number of questions both queries cost together: 1 when the second is served from the
        // cache, 2 when it counts as a new destination.
        QTest::addColumn<int>("asked");
        QTest::newRow("same address") << "https://cdn.example/a.jar"
                                      << "https://cdn.example/a.jar" << 1;
        QTest::newRow("another path and query") << "https://cdn.example/a.jar"
                                                << "https://cdn.example/b/c.jar?x=1" << 1;
        QTest::newRow("another host") << "https://cdn.example/a.jar"
                                      << "https://api.example/a.jar" << 2;
        QTest::newRow("another port") << "https://cdn.example/a.jar"
                                      << "https://cdn.example:8443/a.jar" << 2;
        QTest::newRow("another scheme") << "https://cdn.example/a.jar"
                                        << "http://cdn.example/a.jar" << 2;
        // Host and port match what the https address implies, yet a socket query is a different
        // kind of query and gets its own answer.
        QTest::newRow("a socket to that host") << "https://cdn.example/a.jar"
                                               << "tcp:cdn.example:443" << 2;
        QTest::newRow("the same socket") << "tcp:mc.example:25565"
                                         << "tcp:mc.example:25565" << 1;
    }
    void keptPerDestination()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, asked);
        CountingResolver counting;
        SystemProxyCache cache(counting.resolver());
        const QList<QNetworkProxy> a = cache.queryProxy(query(first));
        const QList<QNetworkProxy> b = cache.queryProxy(query(second));
        QCOMPARE(*counting.asked, asked);
        QCOMPARE(a.size(), 1);
        // The first query finds an empty cache, so it gets port 3001. The second gets 3001 again
        // when asked is 1, and 3002 when it is 2.
        QCOMPARE(a.first().port(), 3001);
        // A kept answer is the first one, word for word.
        QCOMPARE(b.first().port(), quint16(3000 + asked));
        QCOMPARE(b.first().hostName(), QStringLiteral("proxy.lan"));
    }

    // Pins the exact edge of the lifetime: one millisecond before it the answer is still kept, at
    // it the system is asked again.
    void answersExpire()
    {
        Steady clock;
        CountingResolver counting;
        SystemProxyCache cache(counting.resolver(), clock.now());
        const QNetworkProxyQuery address = query(QStringLiteral("https://cdn.example/a.jar"));
        cache.queryProxy(address);
        clock.advance(SystemProxyCache::lifetime - std::chrono::milliseconds(1));
        QCOMPARE(cache.queryProxy(address).first().port(), 3001);
        // Now exactly one lifetime has passed since the first question. The hit a millisecond
        // earlier did not extend it, so age counts from the asking, not from the last use.
        clock.advance(std::chrono::milliseconds(1));
        QCOMPARE(cache.queryProxy(address).first().port(), 3002);
        QCOMPARE(cache.queryProxy(address).first().port(), 3002);
        QCOMPARE(*counting.asked, 2);
    }

    void fullCacheStartsOver()
    {
        CountingResolver counting;
        SystemProxyCache cache(counting.resolver());
        // Every host is new, so each turn costs a question; the last one, with index capacity,
        // arrives when the cache is already full.
        for (int i = 0; i < SystemProxyCache::capacity + 1; ++i)
            cache.queryProxy(query(QStringLiteral("https://host%1.example/").arg(i)));
        QCOMPARE(*counting.asked, int(SystemProxyCache::capacity) + 1);
        // The first hosts were dropped to make room; the last is kept.
        cache.queryProxy(query(QStringLiteral("https://host0.example/")));
        // host0 above costs one more question and this host none, which gives capacity + 2 in
        // total.
        cache.queryProxy(query(QStringLiteral("https://host%1.example/").arg(SystemProxyCache::capacity)));
        QCOMPARE(*counting.asked, int(SystemProxyCache::capacity) + 2);
    }

    // An empty answer from the resolver becomes a list with one NoProxy entry, so the caller still
    // has a first element to use.
    void noAnswerMeansDirect()
    {
        SystemProxyCache cache([](const QNetworkProxyQuery&) { return QList<QNetworkProxy>{}; });
        const QList<QNetworkProxy> proxies = cache.queryProxy(query(QStringLiteral("https://cdn.example/")));
        QCOMPARE(proxies.size(), 1);
        QCOMPARE(proxies.first().type(), QNetworkProxy::NoProxy);
    }

    // Installed, the system's proxy (here from http_proxy) carries a request
    // made with no proxy of its own; an explicit proxy replaces it.
    void systemProxyCarriesRequests()
    {
        TestHttpServer proxy;
        QVERIFY(proxy.listen());
        proxy.setHandler(
            [](const TestHttpServer::Request&) { return TestHttpServer::Response::ok("through the proxy"); });
        // The port is known only once the server listens, and the variable has to be set before
        // the first request asks for the system's proxy.
        qputenv("http_proxy", QStringLiteral("http://127.0.0.1:%1").arg(proxy.port()).toUtf8());

        Net::useSystemProxies();
        QVERIFY(Net::usesSystemProxies());
        QNetworkAccessManager network;
        // Both paths share scheme, host and port, so they are one destination to the cache. Names
        // under .invalid never resolve, so a reply can only have come through the proxy.
        for (const char* path : { "/a.jar", "/b.jar" }) {
            std::unique_ptr<QNetworkReply> reply(
                network.get(QNetworkRequest(QUrl(QStringLiteral("http://files.invalid") + QLatin1String(path)))));
            QSignalSpy finished(reply.get(), &QNetworkReply::finished);
            QVERIFY(finished.wait(10'000));
            QCOMPARE(reply->error(), QNetworkReply::NoError);
            QCOMPARE(reply->readAll(), QByteArray("through the proxy"));
            // A client talking to an HTTP proxy puts the whole address in the request line, not
            // just the path.
            QCOMPARE(proxy.lastRequest().path, QByteArray("http://files.invalid") + path);
        }

        // An explicit application proxy displaces the installed factory, and usesSystemProxies()
        // must notice that.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        QVERIFY(!Net::usesSystemProxies());
        Net::useSystemProxies();
        Net::useSystemProxies();  // the one before is let go of
        QVERIFY(Net::usesSystemProxies());
        // Qt's own system configuration also replaces the installed factory, so this does not
        // count as using ours.
        QNetworkProxyFactory::setUseSystemConfiguration(true);
        QVERIFY(!Net::usesSystemProxies());
    }
};

QTEST_GUILESS_MAIN(SystemProxiesTest)
#include "SystemProxiesTest.moc"
