/*
 * Checks which setup pages setupNeeds asks for, given stored settings and facts about the machine,
 * and which icon theme fallbackIconTheme picks for a widget style. Both tests are table-driven: Qt
 * Test runs each one once per row of its _data method. A setup row's text is written to a real
 * settings file and loaded, and the answer is folded into a string of letters to compare with the
 * row.
 */
#include "application/GlobalSettings.h"
#include "application/SetupCheck.h"
#include "core/settings/INISettingsObject.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class SetupCheckTest : public QObject {
    Q_OBJECT
private slots:
    void needs_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("downloader");
        QTest::addColumn<bool>("javaResolves");
        QTest::addColumn<bool>("themesValid");
        // Expected: j = Java page, a = automatic Java page, l = language,
        // p = paste, t = theme, h = host changed.
        QTest::addColumn<QString>("pages");

        // The host matches the "box" that needs() passes as the current one, so rows built on this
        // text expect neither l nor h.
        const QByteArray known = "Language=en_US\nLastHostname=box\n";
        QTest::newRow("fresh folder") << QByteArray() << true << false << true << "lh";
        // The host is taken as checked while Java is downloaded automatically.
        QTest::newRow("automatic download on a new host")
            << QByteArray("Language=en_US\nLastHostname=old\nAutomaticJavaDownload=true\n") << true << false << true << "h";
        QTest::newRow("nothing missing") << known << true << false << true << "";
        QTest::newRow("themes not loaded") << known << true << false << false << "t";
        // This address equals the firstPasteKindDefault that needs() registers, which is what
        // brings up the paste page.
        QTest::newRow("old paste address") << known + "PastebinURL=https://default.paste\n" << true << false << true << "p";
        // Java resolves here, yet with the download off the new host alone is enough to ask for
        // the Java page.
        QTest::newRow("moved to another host")
            << QByteArray("Language=en_US\nLastHostname=old\nJavaPath=/j\nAutomaticJavaDownload=false\n") << true << true << true << "jh";
        // Differs from the row above by IgnoreJavaWizard: both j and h go away, and the automatic
        // Java question takes their place.
        QTest::newRow("ignore wizard on a new host")
            << QByteArray("Language=en_US\nLastHostname=old\nJavaPath=/j\nIgnoreJavaWizard=true\nAutomaticJavaDownload=false\n") << true
            << true << true << "a";
        // The host is unchanged, so j comes from the Java that does not resolve;
        // AutomaticJavaSwitch does not prevent it.
        QTest::newRow("same host, java does not resolve")
            << known + "JavaPath=/gone/java\nAutomaticJavaDownload=false\nAutomaticJavaSwitch=true\n" << true << false << true << "j";
        QTest::newRow("ask about automatic java")
            << known + "JavaPath=/j\n" << true << true << true << "a";
        QTest::newRow("already asked") << known + "JavaPath=/j\nUserAskedAboutAutomaticJavaDownload=true\n" << true << true << true << "";
        QTest::newRow("no downloader, no automatic page") << known + "JavaPath=/j\n" << false << true << true << "";
        // AutomaticJavaDownload counts only when there is a downloader; without one, unresolved
        // Java still needs its page.
        QTest::newRow("no downloader, automatic flag does not help")
            << known + "AutomaticJavaDownload=true\n" << false << false << true << "j";
    }
    void needs()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, downloader);
        QFETCH(bool, javaResolves);
        QFETCH(bool, themesValid);
        QFETCH(QString, pages);

        QTemporaryDir dir;
        QFile file(dir.filePath("quorvale-launcher.cfg"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(stored);
        file.close();
        INISettingsObject settings(file.fileName());
        GlobalSettingsDefaults defaults;
        defaults.firstPasteKindDefault = "https://default.paste";
        GlobalSettings::registerAllForTests(settings, defaults);
        // Read after the settings are registered, so a difference at the end could only come from
        // working out the needs.
        const QByteArray before = [&] {
            QFile f(file.fileName());
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();

        const SetupNeeds needs = setupNeeds(settings, { "box", downloader, javaResolves, themesValid, true });
        QString got;
        // Letters are added in the fixed order j, a, l, p, t, h, and the table must follow it:
        // "lh" matches, "hl" would not.
        if (needs.javaPage)
            got += 'j';
        if (needs.autoJavaPage)
            got += 'a';
        if (needs.languagePage)
            got += 'l';
        if (needs.pastePage)
            got += 'p';
        if (needs.themePage)
            got += 't';
        if (needs.hostChanged)
            got += 'h';
        QCOMPARE(got, pages);
        // A changed host alone opens no page: "h" expects any() to be false, "jh" expects true.
        QCOMPARE(needs.any(), !pages.isEmpty() && pages != "h");

        // Working out the pages writes nothing.
        QFile after(file.fileName());
        after.open(QIODevice::ReadOnly);
        QCOMPARE(after.readAll(), before);
    }

    void fallbackIconTheme_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("theme");
        QTest::newRow("breeze light") << "breeze" << false << "breeze_light";
        QTest::newRow("breeze dark") << "breeze" << true << "breeze_dark";
        // The style name is matched by case, so "Breeze" gets the dark theme of other styles, not
        // breeze_dark.
        QTest::newRow("Breeze is not breeze") << "Breeze" << true << "flat_white";
        QTest::newRow("fusion light") << "fusion" << false << "flat";
        QTest::newRow("fusion dark") << "fusion" << true << "flat_white";
    }
    void fallbackIconTheme()
    {
        QFETCH(QString, style);
        QFETCH(bool, dark);
        QFETCH(QString, theme);
        // The leading :: reaches the free function, which this slot of the same name would
        // otherwise hide.
        QCOMPARE(::fallbackIconTheme(style, dark), theme);
    }
};

QTEST_GUILESS_MAIN(SetupCheckTest)
#include "SetupCheckTest.moc"
