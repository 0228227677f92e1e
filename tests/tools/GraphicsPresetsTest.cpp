/*
 * Applies a graphics preset by number to an options.txt in a temporary game folder and compares
 * the bytes of that file and of its backup copy afterwards. The slots ending in _data supply rows,
 * and Qt Test runs the slot of the same name once for each row. Successful calls, the lifetime of
 * the backup across two calls, and refused calls are covered separately.
 */
#include "tools/GraphicsPresets.h"

#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

class GraphicsPresetsTest : public QObject {
    Q_OBJECT

private slots:
    void optionsFile_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("preset");
        QTest::addColumn<QByteArray>("after");
        // The five lines preset 0 sets, sorted by key and without a final line break. A row puts
        // them after the old text, so the order matters as much as the values.
        const QByteArray balancedKeys = "biomeBlendRadius:2\nentityDistanceScaling:0.75\nparticles:1\nrenderDistance:12\nsimulationDistance:8";
        // A null QByteArray stands for a missing file, which differs from an empty one.
        QTest::newRow("no file, balanced") << QByteArray() << 0 << balancedKeys;
        QTest::newRow("no file, preset 7 is extreme")
            << QByteArray() << 7
            << QByteArray("biomeBlendRadius:0\ncloudStatus:false\nenableVsync:false\nentityDistanceScaling:0.5\n"
                          "graphicsMode:fast\nmaxFps:260\nmipmapLevels:0\nparticles:2\nrenderDistance:5\nsimulationDistance:5");
        // The old text ends in a line break, so its last line is empty. That empty line is kept,
        // which leaves a blank line before the new keys.
        QTest::newRow("trailing line break")
            << QByteArray("fov:0.5\n") << 0 << QByteArray("fov:0.5\n\n") + balancedKeys;
        // The first renderDistance changes from 32 to 12 where it stands, the second keeps 16, and
        // the four keys not found are appended.
        QTest::newRow("replaced in place, repeat kept")
            << QByteArray("renderDistance:32\nfov:0.5\nrenderDistance:16") << 0
            << QByteArray("renderDistance:12\nfov:0.5\nrenderDistance:16\nbiomeBlendRadius:2\nentityDistanceScaling:0.75\n"
                          "particles:1\nsimulationDistance:8");
        QTest::newRow("key with a blank does not match")
            << QByteArray("renderDistance :32") << 0 << QByteArray("renderDistance :32\n") + balancedKeys;
        QTest::newRow("balanced leaves extreme keys")
            << QByteArray("graphicsMode:fast\nmaxFps:260") << 0 << QByteArray("graphicsMode:fast\nmaxFps:260\n") + balancedKeys;
        // This preset has no maxFps of its own, so the player's 120 survives.
        QTest::newRow("competitive")
            << QByteArray("maxFps:120") << 1
            << QByteArray("maxFps:120\nbiomeBlendRadius:0\ncloudStatus:false\nenableVsync:false\nentityDistanceScaling:0.5\n"
                          "graphicsMode:fast\nparticles:2\nrenderDistance:8\nsimulationDistance:5");
    }
    void optionsFile()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, preset);
        QFETCH(QByteArray, after);
        QTemporaryDir game;
        const QString options = game.path() + "/options.txt";
        if (!before.isNull())
            QVERIFY(TestFiles::write(options, before));
        // A marker text shows that success leaves the caller's string alone.
        QString error = "untouched";
        QVERIFY(Quorvale::applyGraphicsPreset(game.path(), preset, &error));
        QCOMPARE(error, QString("untouched"));
        QCOMPARE(TestFiles::read(options), after);
        QCOMPARE(TestFiles::read(options + ".quorvale-backup"), before.isNull() ? QByteArray("<missing>") : before);
    }

    void backupKeptFromFirstApplication()
    {
        QTemporaryDir game;
        const QString options = game.path() + "/options.txt";
        QVERIFY(TestFiles::write(options, "renderDistance:32"));
        QVERIFY(Quorvale::applyGraphicsPreset(game.path(), 2));
        QVERIFY(Quorvale::applyGraphicsPreset(game.path(), 0));
        // Still the 32 from before the first call: the second call must not save preset 2's values
        // over it.
        QCOMPARE(TestFiles::read(options + ".quorvale-backup"), QByteArray("renderDistance:32"));
        QVERIFY(TestFiles::read(options).contains("maxFps:260\n"));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("expected");
        QTest::newRow("options is a folder") << "folder" << QString();
        QTest::newRow("backup cannot be made") << "backup" << "Could not create an options backup";
    }
    void failures()
    {
        QFETCH(QString, fault);
        QFETCH(QString, expected);
        // Root can write to a folder without write permission, so the backup would succeed.
        if (fault == "backup" && ::geteuid() == 0)
            QSKIP("permissions do not bind root");
        QTemporaryDir game;
        const QString options = game.path() + "/options.txt";
        if (fault == "folder")
            QVERIFY(QDir().mkpath(options + "/inside"));
        else
            QVERIFY(TestFiles::write(options, "renderDistance:32"));
        // The existing file stays readable, but no new entry can be created beside it.
        if (fault == "backup")
            QVERIFY(QFile::setPermissions(game.path(), QFile::ReadOwner | QFile::ExeOwner));
        QString error;
        QVERIFY(!Quorvale::applyGraphicsPreset(game.path(), 0, &error));
        QFile::setPermissions(game.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (expected.isEmpty())
            QVERIFY(!error.isEmpty());
        else
            QCOMPARE(error, expected);
        if (fault == "folder")
            QVERIFY(QFileInfo(options + "/inside").isDir());
        else
            QCOMPARE(TestFiles::read(options), QByteArray("renderDistance:32"));
        QVERIFY(!QFileInfo::exists(options + ".quorvale-backup"));
    }
};

QTEST_MAIN(GraphicsPresetsTest)
#include "GraphicsPresetsTest.moc"
