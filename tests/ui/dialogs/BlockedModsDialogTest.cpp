#include "support/TestFiles.h"
#include "support/TestServices.h"

#include "core/settings/INISettingsObject.h"
#include "ui/dialogs/BlockedModsDialog.h"

#include <QCryptographicHash>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class BlockedModsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void findsFilesInTheDownloadsFolder_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("moveSetting");
        QTest::addColumn<bool>("matched");
        QTest::addColumn<bool>("move");
        QTest::newRow("match, copy") << QByteArray("jar bytes") << false << true << false;
        QTest::newRow("match, move") << QByteArray("jar bytes") << true << true << true;
        QTest::newRow("same name, other bytes") << QByteArray("something else") << true << false << false;
    }

    void findsFilesInTheDownloadsFolder()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, moveSetting);
        QFETCH(bool, matched);
        QFETCH(bool, move);
        QTemporaryDir dir;
        INISettingsObject settings(dir.filePath("global.cfg"));
        settings.registerSetting("DownloadsDir", dir.filePath("downloads"));
        settings.registerSetting("DownloadsDirWatchRecursive", false);
        settings.registerSetting("MoveModsFromDownloadsDir", moveSetting);
        TestServices services;
        services.global = &settings;
        InstanceServices::Scoped scoped(&services);
        QVERIFY(TestFiles::write(dir.filePath("downloads/mod.jar"), content));

        QList<BlockedMod> mods{ { "mod.jar", "https://cf.example/p/download/1",
                                  QString::fromLatin1(QCryptographicHash::hash("jar bytes", QCryptographicHash::Sha1).toHex()) } };
        BlockedModsDialog dialog(nullptr, "Blocked mods found", "<b>text</b>", mods, "sha1");
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Blocked mods found"));
        if (dialog.scanning()) {
            QSignalSpy scanned(&dialog, &BlockedModsDialog::scanned);
            QVERIFY(scanned.wait(5000));
        }
        QCOMPARE(mods[0].matched, matched);
        QCOMPARE(mods[0].localPath, matched ? dir.filePath("downloads/mod.jar") : QString());
        QCOMPARE(mods[0].move, move);
    }
};

QTEST_MAIN(BlockedModsDialogTest)
#include "BlockedModsDialogTest.moc"
