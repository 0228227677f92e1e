#include "core/settings/SettingsStores.h"

#include "core/KeptFiles.h"
#include "core/settings/SettingsObject.h"
#include "support/TestFiles.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class SettingsStoresTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString file(const QString& area) const { return m_dir.filePath(area + ".conf"); }

private slots:
    void init()
    {
        for (const QString area : { "Appearance", "Notifications" })
            QFile::remove(file(area));
    }

    void withoutStoresEveryKeyReadsItsDefault()
    {
        QVERIFY(!SettingsStores::installed());
        QCOMPARE(SettingsStores::value("Notifications", "failures", true), QVariant(true));
        QCOMPARE(SettingsStores::value("Appearance", "starCount", 28), QVariant(28));
        SettingsStores none;
        QVERIFY(!none.store("Appearance"));
    }

    // What stands in a store's place but is no regular file is moved aside
    // before anything reads it, and told; regular files and missing ones are
    // left alone.
    void unusableFilesAreSetAside_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("setAside");
        QTest::newRow("FIFO") << "fifo" << true;
        QTest::newRow("link to /dev/zero") << "device link" << true;
        QTest::newRow("regular file") << "regular" << false;
        QTest::newRow("missing") << "missing" << false;
    }
    void unusableFilesAreSetAside()
    {
        QFETCH(QString, kind);
        QFETCH(bool, setAside);
        QTemporaryDir dir;
        const QString path = dir.filePath("Servers.conf");
        if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == "device link")
            QVERIFY(QFile::link("/dev/zero", path));
        else if (kind == "regular")
            QVERIFY(TestFiles::write(path, "[General]\nwatches=a.example\n"));
        KeptFiles kept;
        KeptFiles::Scoped keptScope(&kept);
        SettingsStores::setAsideUnusableFiles(dir.path(), { "Servers" });
        QCOMPARE(kept.all().size(), setAside ? 1 : 0);
        QCOMPARE(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), kind != "missing" && !setAside);
        if (!setAside)
            return;
        QCOMPARE(kept.all().first().path, path);
        QVERIFY2(kept.all().first().what.startsWith("It is not a regular file"), qPrintable(kept.all().first().what));
        QVERIFY(QFileInfo(kept.all().first().keptAs).isSymLink() || QFileInfo::exists(kept.all().first().keptAs));
        // Nothing is left that would hold up a read of the store.
        QSettings settings(path, QSettings::IniFormat);
        QVERIFY(settings.value("watches").isNull());
    }

    // The files earlier versions kept as native settings read the same, and a
    // change keeps the keys this version does not know.
    void earlierFilesAreReadAndKept()
    {
        QVERIFY(TestFiles::write(file("Appearance"), "[General]\ntextScale=2\nhighContrast=true\nsidebarHidden=News\n"));
        QVERIFY(TestFiles::write(file("Notifications"), "[General]\nfailures=false\n"));
        SettingsStores stores(m_dir.path());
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
        QCOMPARE(written.value("sidebarHidden").toString(), QStringLiteral("News"));
        // One store per area, kept open: the change reads back at once.
        QCOMPARE(SettingsStores::value("Appearance", "textScale", 0).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(SettingsStoresTest)
#include "SettingsStoresTest.moc"
