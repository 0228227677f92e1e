/*
 * Checks notify() through a fake set of services that records each notice, together with the tray
 * icon and hide timer behind it. The icon outlives the test that made it, so the order of the
 * slots matters: Qt Test runs them as declared, and the case without a tray has to come before any
 * notice has made an icon. init() resets the fake and the stored switches between tests, but not
 * the icon.
 */
#include "shell/Notices.h"

#include "support/FakeShellServices.h"

#include <QApplication>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class NoticesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;
    // Handed to each notice, not installed: the notice uses what it is given.
    FakeShellServices m_services;

    // Call this only once an icon exists, as the tray pointer is dereferenced.
    static QTimer* hideTimer() { return Quorvale::Features::noticeTrayForTests()->findChild<QTimer*>("quorvaleNoticeHide"); }

private slots:
    void initTestCase()
    {
        // setPath() affects only QSettings objects made afterwards, so it has to run before init()
        // opens one.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
    }
    void init()
    {
        m_services.notices.clear();
        m_services.tray = true;
        QSettings(QStringLiteral("Quorvale"), QStringLiteral("Notifications")).clear();
    }

    // Runs first: the icon is made once per process.
    void noTrayMakesNoIcon()
    {
        m_services.tray = false;
        Quorvale::Features::notify(&m_services, "failures", "Minecraft launch failed", "reason");
        QVERIFY(!Quorvale::Features::noticeTrayForTests());
        QVERIFY(qApp->findChildren<QSystemTrayIcon*>().isEmpty());
        QVERIFY(m_services.notices.isEmpty());
    }

    void switches_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("shown");
        // An invalid QVariant means nothing is stored, so this row and the last show that a
        // missing key counts as on.
        QTest::newRow("no key") << "downloads" << QVariant() << true;
        QTest::newRow("on") << "backups" << QVariant(true) << true;
        QTest::newRow("off") << "servers" << QVariant(false) << false;
        QTest::newRow("unknown category") << "other" << QVariant() << true;
    }
    void switches()
    {
        QFETCH(QString, category);
        QFETCH(QVariant, stored);
        QFETCH(bool, shown);
        if (stored.isValid())
            QSettings(QStringLiteral("Quorvale"), QStringLiteral("Notifications")).setValue(category, stored);
        Quorvale::Features::notify(&m_services, category, "Title", "Message");
        const QList<QStringList> expected = shown ? QList<QStringList>{ { "Title", "Message" } } : QList<QStringList>{};
        QCOMPARE(m_services.notices, expected);
    }

    // One hide timer, restarted by each notice: the icon stays for the
    // whole time after the latest notice.
    void latestNoticeKeepsTheIcon()
    {
        Quorvale::Features::notify(&m_services, "downloads", "Download complete", "First");
        QSystemTrayIcon* tray = Quorvale::Features::noticeTrayForTests();
        QVERIFY(tray);
        QVERIFY(tray->isVisible());
        QTimer* timer = hideTimer();
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 10000);
        QVERIFY(timer->isActive());

        // QTRY_VERIFY gives up after five seconds by default, sooner than the real 10000 ms, so
        // the timer is cut to 60 ms.
        timer->setInterval(60);
        timer->start();
        QTRY_VERIFY(!tray->isVisible());

        Quorvale::Features::notify(&m_services, "downloads", "Download complete", "Second");
        QVERIFY(tray->isVisible());
        // Back to the long interval, as the check below wants over 9000 ms left after the third
        // notice.
        timer->setInterval(10000);
        Quorvale::Features::notify(&m_services, "downloads", "Download complete", "Third");
        QCOMPARE(tray->findChildren<QTimer*>().size(), 1);
        QVERIFY(timer->remainingTime() > 9000);
        QCOMPARE(Quorvale::Features::noticeTrayForTests(), tray);
        QCOMPARE(m_services.notices.size(), 3);
    }
};

QTEST_MAIN(NoticesTest)
#include "NoticesTest.moc"
