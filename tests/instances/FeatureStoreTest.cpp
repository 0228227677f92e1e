#include "instances/FeatureStore.h"

#include "support/TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

QJsonObject entryWith(const QString& state)
{
    return QJsonObject{ { "state", state } };
}

mode_t modeOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 0777;
}

}  // namespace

class FeatureStoreTest : public QObject {
    Q_OBJECT
private slots:
    void appendCreatesFolderAndFileOwnerOnly()
    {
        QTemporaryDir root;
        QJsonObject entry = entryWith("Requested");
        QVERIFY(FeatureStore::appendHistory(root.path(), "launchHistory", entry));
        const QString path = root.path() + "/.quorvale/features.json";
        QCOMPARE(modeOf(path), mode_t(0600));
        const QJsonObject store = FeatureStore::read(root.path());
        QCOMPARE(store.keys(), QStringList{ "launchHistory" });
        const QJsonObject written = store["launchHistory"].toArray().at(0).toObject();
        QCOMPARE(written["state"].toString(), QString("Requested"));
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$").match(written["time"].toString()).hasMatch());
        // The caller's entry carries the time too.
        QCOMPARE(entry["time"], written["time"]);
    }

    void existingWideFileBecomesOwnerOnly()
    {
        QTemporaryDir root;
        const QString path = root.path() + "/.quorvale/features.json";
        QVERIFY(TestFiles::write(path, "{}", 0644));
        QJsonObject entry = entryWith("Requested");
        QVERIFY(FeatureStore::appendHistory(root.path(), "launchHistory", entry));
        QCOMPARE(modeOf(path), mode_t(0600));
    }

    void callerTimeIsReplaced()
    {
        QTemporaryDir root;
        QJsonObject entry{ { "time", "yesterday" }, { "action", "Downloaded" } };
        QVERIFY(FeatureStore::appendHistory(root.path(), "modHistory", entry));
        QVERIFY(entry["time"].toString() != "yesterday");
    }

    void historyKeepsNewest500()
    {
        QTemporaryDir root;
        QJsonArray seeded;
        for (int i = 0; i < 500; ++i)
            seeded.append(QJsonObject{ { "n", i } });
        QVERIFY(FeatureStore::write(root.path(), QJsonObject{ { "launchHistory", seeded } }));
        QJsonObject entry{ { "n", 500 } };
        QVERIFY(FeatureStore::appendHistory(root.path(), "launchHistory", entry));
        const QJsonArray history = FeatureStore::read(root.path())["launchHistory"].toArray();
        QCOMPARE(history.size(), 500);
        QCOMPARE(history.first().toObject()["n"].toInt(), 1);
        QCOMPARE(history.last().toObject()["n"].toInt(), 500);
    }

    void otherKeysSurvive()
    {
        QTemporaryDir root;
        const QJsonObject before{ { "favorite", true },
                                  { "tags", "pvp fabric" },
                                  { "modHistory", QJsonArray{ QJsonObject{ { "action", "Imported local file" } } } } };
        QVERIFY(FeatureStore::write(root.path(), before));
        QJsonObject entry = entryWith("Exited normally");
        QVERIFY(FeatureStore::appendHistory(root.path(), "launchHistory", entry));
        QJsonObject after = FeatureStore::read(root.path());
        QCOMPARE(after.take("launchHistory").toArray().size(), 1);
        QCOMPARE(after, before);
    }

    void nonArrayValueStartsFresh()
    {
        QTemporaryDir root;
        QVERIFY(FeatureStore::write(root.path(), QJsonObject{ { "launchHistory", "broken" } }));
        QJsonObject entry = entryWith("Requested");
        QVERIFY(FeatureStore::appendHistory(root.path(), "launchHistory", entry));
        QCOMPARE(FeatureStore::read(root.path())["launchHistory"].toArray().size(), 1);
    }

    void unusableFileIsLeftUntouched_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not json") << QByteArray("{ this is not json");
        QTest::newRow("array") << QByteArray("[1, 2, 3]");
        QTest::newRow("string") << QByteArray("\"text\"");
        QTest::newRow("empty") << QByteArray();
    }
    void unusableFileIsLeftUntouched()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir root;
        const QString path = root.path() + "/.quorvale/features.json";
        QVERIFY(TestFiles::write(path, content, 0644));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Not recording.*launchHistory"));
        QJsonObject entry = entryWith("Requested");
        QVERIFY(!FeatureStore::appendHistory(root.path(), "launchHistory", entry));
        QCOMPARE(TestFiles::read(path), content);
        QCOMPARE(modeOf(path), mode_t(0644));
        QVERIFY(FeatureStore::read(root.path()).isEmpty());
        QVERIFY(!FeatureStore::load(root.path()).has_value());
    }

    // Past the bound the file is refused unread (a 300 MiB one grew the process
    // to gigabytes) and never replaced.
    void oversizedFileIsRefusedAndKept()
    {
        QTemporaryDir root;
        const QString path = root.path() + "/.quorvale/features.json";
        QByteArray content = "{\"pad\":\"";
        content += QByteArray(FeatureStore::maxFileSize, 'x') + "\"}";
        QVERIFY(TestFiles::write(path, content, 0600));
        const auto loaded = FeatureStore::load(root.path());
        QVERIFY(!loaded);
        QCOMPARE(loaded.error(), path + " is too large: over 8 MiB");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Not recording launchHistory entry.*too large"));
        QJsonObject entry = entryWith("Requested");
        QVERIFY(!FeatureStore::appendHistory(root.path(), "launchHistory", entry));
        QCOMPARE(TestFiles::read(path), content);

        // Nor is a store written that would be over the bound.
        const QString other = root.path() + "/other";
        QVERIFY(!FeatureStore::write(other, QJsonObject{ { "pad", QString(FeatureStore::maxFileSize, 'x') } }));
        QVERIFY(!QFileInfo::exists(FeatureStore::filePath(other)));
    }

    void loadRemovesTemporaryFilesOfAKilledWrite()
    {
        QTemporaryDir root;
        QVERIFY(FeatureStore::write(root.path(), QJsonObject{ { "favorite", true } }));
        const QString leftover = FeatureStore::filePath(root.path()) + ".QwErTy";
        QVERIFY(TestFiles::write(leftover, "{\"favor", 0600));
        QCOMPARE(FeatureStore::load(root.path()).value_or(QJsonObject()), (QJsonObject{ { "favorite", true } }));
        QVERIFY(!QFileInfo::exists(leftover));
    }

    void unreadableFileIsLeftUntouched()
    {
        if (::geteuid() == 0)
            QSKIP("root reads any file");
        QTemporaryDir root;
        const QString path = root.path() + "/.quorvale/features.json";
        QVERIFY(TestFiles::write(path, "{\"favorite\":true}", 0200));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Not recording"));
        QJsonObject entry = entryWith("Requested");
        QVERIFY(!FeatureStore::appendHistory(root.path(), "launchHistory", entry));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0600) == 0);
        QCOMPARE(TestFiles::read(path), QByteArray("{\"favorite\":true}"));
    }

    void folderThatCannotBeMadeWritesNothing()
    {
        QTemporaryDir root;
        // A plain file where the folder should be.
        QVERIFY(TestFiles::write(root.path() + "/.quorvale", "file"));
        QJsonObject entry = entryWith("Requested");
        QVERIFY(!FeatureStore::appendHistory(root.path(), "launchHistory", entry));
        QCOMPARE(TestFiles::read(root.path() + "/.quorvale"), QByteArray("file"));
    }

    void twoAppendsKeepCallOrder()
    {
        QTemporaryDir root;
        QJsonObject first{ { "action", "Downloaded" } };
        QJsonObject second{ { "action", "Imported local file" } };
        QVERIFY(FeatureStore::appendHistory(root.path(), "modHistory", first));
        QVERIFY(FeatureStore::appendHistory(root.path(), "modHistory", second));
        const QJsonArray history = FeatureStore::read(root.path())["modHistory"].toArray();
        QCOMPARE(history.size(), 2);
        QCOMPARE(history[0].toObject()["action"].toString(), QString("Downloaded"));
        QCOMPARE(history[1].toObject()["action"].toString(), QString("Imported local file"));
    }
};

QTEST_GUILESS_MAIN(FeatureStoreTest)
#include "FeatureStoreTest.moc"
