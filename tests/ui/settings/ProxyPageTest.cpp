/*
 * Checks which fields of the proxy page a stored or clicked type enables, what apply() stores, and
 * how the running application's network behaves afterwards. A test sets the stored type, builds a
 * page, clicks a button, fills fields and applies; the result is read from the settings, from the
 * calls the fake services recorded and from Qt's own proxy state. That proxy state and the message
 * handler belong to the whole process, so cleanup() and LogCapture put them back before the next
 * test.
 */
#include "InstalledUiServices.h"
#include "SettingsFixtures.h"
#include "TestFiles.h"
#include "TestHttpServer.h"

#include "ui/pages/global/ProxyPage.h"
#include "net/SystemProxies.h"

#include <QAbstractSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

using namespace settings_fixtures;

namespace {
// Globals because Qt's message handler is a plain function and cannot carry an object. Null means
// that nothing is being captured.
QStringList* capturedLines = nullptr;
QtMessageHandler previousHandler = nullptr;

// Keeps the text whatever its severity, then passes the message on, so the test's normal output
// stays complete.
void captureHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (capturedLines)
        capturedLines->append(message);
    if (previousHandler)
        previousHandler(type, context, message);
}

// Every log line written while it lives.
class LogCapture {
public:
    // The target is set before the handler goes in, so the first message already has a place to
    // go. No two captures may be alive together: the second would record captureHandler as its own
    // predecessor, and the handler would then call itself without end.
    LogCapture()
    {
        capturedLines = &lines;
        previousHandler = qInstallMessageHandler(captureHandler);
    }
    ~LogCapture()
    {
        // The old handler returns first; after that the pointer to the dying list can be cleared.
        qInstallMessageHandler(previousHandler);
        capturedLines = nullptr;
    }
    QStringList lines;
};
}  // namespace

class ProxyPageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<INISettingsObject> m_settings;
    // Lives as long as the test object, not for one test, which is why init() has to empty the
    // calls it recorded.
    FakeSettingsServices m_services;
    QNetworkAccessManager m_network;
    std::optional<SettingsServices::Scoped> m_installed;

    // Gives null for an unknown name or a wrong type, and callers do not check for it.
    template <class T>
    static T* child(QWidget& page, const char* name)
    {
        return page.findChild<T*>(QLatin1String(name));
    }

private slots:
    void init()
    {
        m_settings = makeGlobalSettings(settingsPath(m_dir));
        // The fake must point at the new settings before it is installed, as the previous ones
        // were freed by cleanup().
        m_services.settings = m_settings.get();
        m_services.network = &m_network;
        m_services.proxyCalls.clear();
        m_installed.emplace(&m_services);
    }

    void cleanup()
    {
        m_installed.reset();
        m_settings.reset();
        // apply() changes the proxy of the whole process. Without these two calls the next test
        // would start with the proxy or the system setting of the last one.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        QNetworkProxyFactory::setUseSystemConfiguration(false);
    }

    // A stored type no button stands for shows no choice and is kept on apply.
    void unknownTypeIsKept()
    {
        // Types are compared with regard to case, so "http" is not the "HTTP" button's type. No
        // button is checked, both groups are disabled, and apply() passes the stored text on as it
        // is.
        m_settings->set(QStringLiteral("ProxyType"), QStringLiteral("http"));
        ProxyPage page({ .settings = installedUiServices().settings });
        for (const char* name : { "proxyDefaultBtn", "proxyNoneBtn", "proxySOCKS5Btn", "proxyHTTPBtn" })
            QVERIFY(!child<QRadioButton>(page, name)->isChecked());
        QVERIFY(!child<QGroupBox>(page, "proxyAddrBox")->isEnabled());
        QVERIFY(!child<QGroupBox>(page, "proxyAuthBox")->isEnabled());
        QVERIFY(page.apply());
        QCOMPARE(m_settings->get(QStringLiteral("ProxyType")).toString(), QStringLiteral("http"));
        QCOMPARE(m_services.proxyCalls, QStringList{ QStringLiteral("http") });
        // Start-up reads such a value as the system's proxy, and so does apply.
        QVERIFY(Net::usesSystemProxies());
    }

    void groupsFollowTheChoice_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("stored");
        QTest::newRow("system") << "proxyDefaultBtn" << false << "Default";
        QTest::newRow("none") << "proxyNoneBtn" << false << "None";
        QTest::newRow("socks5") << "proxySOCKS5Btn" << true << "SOCKS5";
        QTest::newRow("http") << "proxyHTTPBtn" << true << "HTTP";
    }

    void groupsFollowTheChoice()
    {
        QFETCH(QString, button);
        QFETCH(bool, enabled);
        QFETCH(QString, stored);
        // Starts from a type with the opposite state, so the click has to flip the groups: the
        // HTTP and SOCKS5 rows begin at None, the others at HTTP.
        m_settings->set(QStringLiteral("ProxyType"), enabled ? QStringLiteral("None") : QStringLiteral("HTTP"));
        m_settings->set(QStringLiteral("ProxyAddr"), QStringLiteral("proxy.local"));
        m_settings->set(QStringLiteral("ProxyUser"), QStringLiteral("alex"));
        ProxyPage page({ .settings = installedUiServices().settings });
        page.show();
        QCOMPARE(child<QGroupBox>(page, "proxyAddrBox")->isEnabled(), !enabled);
        page.findChild<QRadioButton*>(button)->click();
        QCOMPARE(child<QGroupBox>(page, "proxyAddrBox")->isEnabled(), enabled);
        QCOMPARE(child<QGroupBox>(page, "proxyAuthBox")->isEnabled(), enabled);
        // Disabling the groups must not clear them. Address and user are still stored after
        // switching to no proxy, so a later switch back finds them.
        QCOMPARE(child<QLineEdit>(page, "proxyAddrEdit")->text(), QStringLiteral("proxy.local"));
        page.apply();
        QCOMPARE(m_settings->get(QStringLiteral("ProxyType")).toString(), stored);
        QCOMPARE(m_settings->get(QStringLiteral("ProxyAddr")).toString(), QStringLiteral("proxy.local"));
        QCOMPARE(m_settings->get(QStringLiteral("ProxyUser")).toString(), QStringLiteral("alex"));
    }

    void fields()
    {
        ProxyPage page({ .settings = installedUiServices().settings });
        auto* port = child<QSpinBox>(page, "proxyPortEdit");
        // The range covers the 16-bit port numbers, 0 included.
        QCOMPARE(port->minimum(), 0);
        QCOMPARE(port->maximum(), 65535);
        QCOMPARE(port->buttonSymbols(), QAbstractSpinBox::NoButtons);
        QCOMPARE(child<QLineEdit>(page, "proxyPassEdit")->echoMode(), QLineEdit::Password);
        QCOMPARE(child<QLineEdit>(page, "proxyUserEdit")->echoMode(), QLineEdit::Normal);
    }

    void applyTwiceReconfiguresTwice()
    {
        m_settings->set(QStringLiteral("ProxyType"), QStringLiteral("None"));
        ProxyPage page({ .settings = installedUiServices().settings });
        page.apply();
        const QString file = settingsPath(m_dir);
        const QByteArray before = TestFiles::read(file);
        // Nothing has changed and the file stays the same, yet the proxy is configured again:
        // apply() does not skip the step when the values are equal.
        page.apply();
        QCOMPARE(TestFiles::read(file), before);
        QCOMPARE(m_services.proxyCalls.size(), 2);
        QCOMPARE(QNetworkProxy::applicationProxy().type(), QNetworkProxy::NoProxy);
    }

    // HTTP takes effect at once: the next download goes through the proxy,
    // and no log line carries the password.
    void httpProxyCarriesTheNextDownload()
    {
        // A plain HTTP server can play the proxy: for an http address the client sends the request
        // to it with the full URL as the target.
        TestHttpServer proxy;
        QVERIFY(proxy.listen());
        proxy.setHandler([](const TestHttpServer::Request&) { return TestHttpServer::Response::ok("through"); });
        m_settings->set(QStringLiteral("ProxyType"), QStringLiteral("None"));
        ProxyPage page({ .settings = installedUiServices().settings });
        page.show();
        child<QRadioButton>(page, "proxyHTTPBtn")->click();
        child<QLineEdit>(page, "proxyAddrEdit")->setText(QStringLiteral("127.0.0.1"));
        // The server's port is known only once it listens, so it is read from there.
        child<QSpinBox>(page, "proxyPortEdit")->setValue(proxy.port());
        child<QLineEdit>(page, "proxyUserEdit")->setText(QStringLiteral("alex"));
        child<QLineEdit>(page, "proxyPassEdit")->setText(QStringLiteral("pw-Zq81-never-logged"));

        // Begins right before apply() and lasts through the download, so both the configuration
        // and the request are covered by the password check below.
        LogCapture log;
        page.apply();
        QVERIFY(log.lines.contains(QStringLiteral("HTTP proxy: 127.0.0.1:%1").arg(proxy.port())));

        // The manager existed before apply(), so this shows that the new proxy reaches one already
        // in use. Names under .test are reserved and do not resolve, so the reply can come only
        // through the proxy.
        QNetworkReply* reply = m_network.get(QNetworkRequest(QUrl(QStringLiteral("http://downloads.quorvale.test/file.txt"))));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(10000));
        QCOMPARE(reply->readAll(), QByteArray("through"));
        reply->deleteLater();
        // The full URL, not just "/file.txt", proves the request was sent as one to a proxy.
        QCOMPARE(proxy.lastRequest().path, QByteArray("http://downloads.quorvale.test/file.txt"));
        for (const QString& line : std::as_const(log.lines))
            QVERIFY2(!line.contains(QStringLiteral("pw-Zq81-never-logged")), qPrintable(line));
        QCOMPARE(m_settings->get(QStringLiteral("ProxyType")).toString(), QStringLiteral("HTTP"));
        QCOMPARE(m_settings->get(QStringLiteral("ProxyPort")).toInt(), int(proxy.port()));
    }

    void applicationProxyPerChoice_data()
    {
        // "None" and "system" both end with NoProxy as the application proxy, so the system column
        // is needed to tell them apart.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("proxyType");
        QTest::addColumn<bool>("system");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("socks5") << "proxySOCKS5Btn" << int(QNetworkProxy::Socks5Proxy) << false << "Socks5 proxy: 127.0.0.1:1080";
        QTest::newRow("none") << "proxyNoneBtn" << int(QNetworkProxy::NoProxy) << false << "Using no proxy is an option!";
        // The system's configuration decides; this machine's has no proxy.
        QTest::newRow("system") << "proxyDefaultBtn" << int(QNetworkProxy::NoProxy) << true << "Using no proxy is an option!";
    }

    void applicationProxyPerChoice()
    {
        QFETCH(QString, button);
        QFETCH(int, proxyType);
        QFETCH(bool, system);
        QFETCH(QString, logLine);
        ProxyPage page({ .settings = installedUiServices().settings });
        page.show();
        page.findChild<QRadioButton*>(button)->click();
        // Filled in for every row, also where the groups are disabled, so the password check holds
        // for types that do not use one.
        child<QLineEdit>(page, "proxyAddrEdit")->setText(QStringLiteral("127.0.0.1"));
        child<QSpinBox>(page, "proxyPortEdit")->setValue(1080);
        child<QLineEdit>(page, "proxyPassEdit")->setText(QStringLiteral("pw-Zq81-never-logged"));
        LogCapture log;
        page.apply();
        QCOMPARE(int(QNetworkProxy::applicationProxy().type()), proxyType);
        QCOMPARE(Net::usesSystemProxies(), system);
        // The captured lines are joined into the failure text, which shows what was logged in
        // place of the expected line.
        QVERIFY2(log.lines.contains(logLine), qPrintable(log.lines.join(QLatin1Char('|'))));
        for (const QString& line : std::as_const(log.lines))
            QVERIFY(!line.contains(QStringLiteral("pw-Zq81-never-logged")));
    }
};

QTEST_MAIN(ProxyPageTest)
#include "ProxyPageTest.moc"
