#include "application/StartupProbes.h"

#include "core/settings/INISettingsObject.h"
#include "net/SystemProxies.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QTemporaryDir>
#include <QTest>

using namespace StartupProbes;

class StartupProbesTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::DefaultProxy));
        QNetworkProxyFactory::setUseSystemConfiguration(false);
    }

    void proxyKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("system");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("log");

        QTest::newRow("SOCKS5") << "SOCKS5" << false << int(QNetworkProxy::Socks5Proxy) << "proxy.lan" << 1080 << "me"
                                << "Socks5 proxy: proxy.lan:1080";
        QTest::newRow("HTTP") << "HTTP" << false << int(QNetworkProxy::HttpProxy) << "proxy.lan" << 3128 << "me"
                              << "HTTP proxy: proxy.lan:3128";
        QTest::newRow("None") << "None" << false << int(QNetworkProxy::NoProxy) << "" << 0 << ""
                              << "Using no proxy is an option!";
        QTest::newRow("Default") << "Default" << true << int(QNetworkProxy::DefaultProxy) << "" << 0 << ""
                                 << "Default proxy: :0";
        QTest::newRow("lower-case socks5") << "socks5" << true << int(QNetworkProxy::DefaultProxy) << "" << 0 << ""
                                           << "Default proxy: :0";
        QTest::newRow("empty") << "" << true << int(QNetworkProxy::DefaultProxy) << "" << 0 << ""
                               << "Default proxy: :0";
    }

    void proxyKinds()
    {
        QFETCH(QString, kind);
        QFETCH(bool, system);
        QFETCH(int, type);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, user);
        QFETCH(QString, log);

        const auto proxy = proxyFor(kind, QStringLiteral("proxy.lan"), quint16(port ? port : 8080), QStringLiteral("me"),
                                    QStringLiteral("secret"));
        QCOMPARE(!proxy.has_value(), system);

        QNetworkAccessManager network;
        QTest::ignoreMessage(QtDebugMsg, "Detecting proxy settings...");
        if (!system)
            QTest::ignoreMessage(QtDebugMsg, log.toUtf8().constData());
        applyProxySettings(&network, kind, QStringLiteral("proxy.lan"), quint16(port ? port : 8080),
                           QStringLiteral("me"), QStringLiteral("secret"));
        QCOMPARE(Net::usesSystemProxies(), system);
        if (system) {
            // Whatever the machine's configuration says, the manager gets it.
            QCOMPARE(network.proxy(), QNetworkProxy::applicationProxy());
            QVERIFY(network.proxy().hostName() != QLatin1String("proxy.lan"));
            return;
        }
        QCOMPARE(int(network.proxy().type()), type);
        QCOMPARE(network.proxy().hostName(), host);
        QCOMPARE(int(network.proxy().port()), port);
        QCOMPARE(network.proxy().user(), user);
    }

    void addressOverrides_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("kept");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("https") << "https://meta.example/v1/" << "https://meta.example/v1/";
        QTest::newRow("http") << "http://127.0.0.1:8080/" << "http://127.0.0.1:8080/";
        QTest::newRow("ftp") << "ftp://files.example/" << "";
        QTest::newRow("upper-case scheme is lowered by the parser") << "HTTPS://meta.example/" << "HTTPS://meta.example/";
        QTest::newRow("no scheme") << "meta.example/v1" << "";
        QTest::newRow("not a url") << "http://[::1" << "";
        QTest::newRow("file") << "file:///etc/passwd" << "";
    }

    void addressOverrides()
    {
        QFETCH(QString, value);
        QFETCH(QString, kept);
        QTemporaryDir dir;
        INISettingsObject settings(dir.filePath(QStringLiteral("s.cfg")));
        settings.registerSetting(QStringLiteral("MetaURLOverride"), QString());
        settings.set(QStringLiteral("MetaURLOverride"), value);
        resetIfInvalidUrl(&settings, QStringLiteral("MetaURLOverride"));
        QCOMPARE(settings.get(QStringLiteral("MetaURLOverride")).toString(), kept);
    }

    void capabilityBits()
    {
        const quint32 machine = probeCapabilities({}, {}) & (SupportsGameMode | SupportsMangoHud);
        QCOMPARE(probeCapabilities(QStringLiteral("id"), {}), SupportsMSA | machine);
        QCOMPARE(probeCapabilities({}, QStringLiteral("key")), SupportsFlame | machine);
        QCOMPARE(probeCapabilities(QStringLiteral("id"), QStringLiteral("key")), SupportsMSA | SupportsFlame | machine);
        QCOMPARE(probeCapabilities({}, {}), machine);
    }
};

QTEST_GUILESS_MAIN(StartupProbesTest)
#include "StartupProbesTest.moc"
