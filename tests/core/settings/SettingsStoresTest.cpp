/*
 * Checks stores that keep one file per settings area in a folder. Static lookups by area and key
 * go to the stores object currently installed, and give the caller's default when none is
 * installed or the key is absent.
 */
#include "core/settings/SettingsStores.h"

#include "core/settings/SettingsObject.h"
#include "support/TestFiles.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class SettingsStoresTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString file(const QString& area) const { return m_dir.filePath(area + ".conf"); }

private slots:
    void init()
    {
        // The folder is shared by all tests of the class, so files left by one would be read by
        // the next.
        for (const QString area : { "Appearance", "Notifications" })
            QFile::remove(file(area));
    }

    void withoutStoresEveryKeyReadsItsDefault()
    {
        // Relies on nothing being installed, which holds because the other test installs its
        // stores only for its own scope.
        QVERIFY(!SettingsStores::installed());
        QCOMPARE(SettingsStores::value("Notifications", "failures", true), QVariant(true));
        QCOMPARE(SettingsStores::value("Appearance", "starCount", 28), QVariant(28));
        SettingsStores none;
        QVERIFY(!none.store("Appearance"));
    }

    // The files earlier versions kept as native settings read the same, and a
    // change keeps the keys this version does not know.
    void earlierFilesAreReadAndKept()
    {
        QVERIFY(TestFiles::write(file("Appearance"), "[General]\ntextScale=2\nhighContrast=true\nsidebarHidden=News\n"));
        QVERIFY(TestFiles::write(file("Notifications"), "[General]\nfailures=false\n"));
        SettingsStores stores(m_dir.path());
        // Declared after the stores, so it is destroyed before the object it points to.
        const SettingsStores::Scoped installed(&stores);

        QCOMPARE(SettingsStores::value("Appearance", "textScale", 0).toInt(), 2);
        QVERIFY(SettingsStores::value("Appearance", "highContrast", false).toBool());
        QCOMPARE(SettingsStores::value("Appearance", "starCount", 28).toInt(), 28);
        QVERIFY(!SettingsStores::value("Notifications", "failures", true).toBool());
        QVERIFY(SettingsStores::value("Notifications", "downloads", true).toBool());

        QVERIFY(stores.store("Appearance")->set("textScale", 1));
        const QSettings written(file("Appearance"), QSettings::IniFormat);
        QCOMPARE(written.value("textScale").toInt(), 1);
        QVERIFY(written.value("highContrast").toBool());
        // Nothing here asked the store for this key, yet rewriting the file for textScale must
        // keep it.
        QCOMPARE(written.value("sidebarHidden").toString(), QStringLiteral("News"));
        // One store per area, kept open: the change reads back at once.
        QCOMPARE(SettingsStores::value("Appearance", "textScale", 0).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(SettingsStoresTest)
#include "SettingsStoresTest.moc"
