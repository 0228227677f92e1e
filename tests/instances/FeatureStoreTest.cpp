#include "instances/FeatureStore.h"

#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QSet>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <QDateTime>
#include <QDir>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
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
        QVERIFY(appendFeatureHistory(root.path(), "launchHistory", entry, UnreadableStore::Skip));
        const QString path = root.path() + "/.quorvale/features.json";
        QCOMPARE(modeOf(path), mode_t(0600));
        const QJsonObject store = FeatureStore::read(root.path());
        QCOMPARE(store.keys(), QStringList{ "launchHistory" });
        const QJsonObject written = store["launchHistory"].toArray().at(0).toObject();
        QCOMPARE(written["state"].toString(), QString("Requested"));
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$").match(written["time"].toString()).hasMatch());
    }

    void existingWideFileBecomesOwnerOnly()
    {
        QTemporaryDir root;
        const QString path = root.path() + "/.quorvale/features.json";
        QVERIFY(TestFiles::write(path, "{}", 0644));
        QJsonObject entry = entryWith("Requested");
        QVERIFY(appendFeatureHistory(root.path(), "launchHistory", entry, UnreadableStore::Skip));
        QCOMPARE(modeOf(path), mode_t(0600));
    }

    void callerTimeIsReplaced()
    {
        QTemporaryDir root;
        QJsonObject entry{ { "time", "yesterday" }, { "action", "Downloaded" } };
        QVERIFY(appendFeatureHistory(root.path(), "modHistory", entry, UnreadableStore::Skip));
        const QJsonObject stored = FeatureStore::read(root.path())["modHistory"].toArray().at(0).toObject();
        QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$").match(stored["time"].toString()).hasMatch());
        QCOMPARE(stored["action"].toString(), QString("Downloaded"));
    }

    void historyKeepsNewest500()
    {
        QTemporaryDir root;
        QJsonArray seeded;
        for (int i = 0; i < 500; ++i)
            seeded.append(QJsonObject{ { "n", i } });
        QVERIFY(FeatureStore::write(root.path(), QJsonObject{ { "launchHistory", seeded } }));
        QJsonObject entry{ { "n", 500 } };
        QVERIFY(appendFeatureHistory(root.path(), "launchHistory", entry, UnreadableStore::Skip));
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
        QVERIFY(appendFeatureHistory(root.path(), "launchHistory", entry, UnreadableStore::Skip));
        QJsonObject after = FeatureStore::read(root.path());
        QCOMPARE(after.take("launchHistory").toArray().size(), 1);
        QCOMPARE(after, before);
    }

    void nonArrayValueStartsFresh()
    {
        QTemporaryDir root;
        QVERIFY(FeatureStore::write(root.path(), QJsonObject{ { "launchHistory", "broken" } }));
        QJsonObject entry = entryWith("Requested");
        QVERIFY(appendFeatureHistory(root.path(), "launchHistory", entry, UnreadableStore::Skip));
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
        QVERIFY(!appendFeatureHistory(root.path(), "launchHistory", entry, UnreadableStore::Skip));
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
        QVERIFY(!appendFeatureHistory(root.path(), "launchHistory", entry, UnreadableStore::Skip));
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
        const QString leftover = FeatureStore::filePath(root.path()) + ".quorvale-save-Ab12Cd34";
        const QString copy = FeatureStore::filePath(root.path()) + ".QwErTy";
        QVERIFY(TestFiles::write(copy, "a copy", 0600));
        QVERIFY(TestFiles::write(leftover, "{\"favor", 0600));
        QCOMPARE(FeatureStore::load(root.path()).value_or(QJsonObject()), (QJsonObject{ { "favorite", true } }));
        QVERIFY(!QFileInfo::exists(leftover));
        // A name without the program's mark may be the player's own copy.
        QVERIFY(QFileInfo::exists(copy));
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
        QVERIFY(!appendFeatureHistory(root.path(), "launchHistory", entry, UnreadableStore::Skip));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0600) == 0);
        QCOMPARE(TestFiles::read(path), QByteArray("{\"favorite\":true}"));
    }

    void folderThatCannotBeMadeWritesNothing()
    {
        QTemporaryDir root;
        // A plain file where the folder should be.
        QVERIFY(TestFiles::write(root.path() + "/.quorvale", "file"));
        QJsonObject entry = entryWith("Requested");
        QVERIFY(!appendFeatureHistory(root.path(), "launchHistory", entry, UnreadableStore::Skip));
        QCOMPARE(TestFiles::read(root.path() + "/.quorvale"), QByteArray("file"));
    }

    void twoAppendsKeepCallOrder()
    {
        QTemporaryDir root;
        QJsonObject first{ { "action", "Downloaded" } };
        QJsonObject second{ { "action", "Imported local file" } };
        QVERIFY(appendFeatureHistory(root.path(), "modHistory", first, UnreadableStore::Skip));
        QVERIFY(appendFeatureHistory(root.path(), "modHistory", second, UnreadableStore::Skip));
        const QJsonArray history = FeatureStore::read(root.path())["modHistory"].toArray();
        QCOMPARE(history.size(), 2);
        QCOMPARE(history[0].toObject()["action"].toString(), QString("Downloaded"));
        QCOMPARE(history[1].toObject()["action"].toString(), QString("Imported local file"));
    }

    // Changes asked from the GUI thread (run later, one at a time) and the
    // batches workers write at once all land: none is lost to another, and
    // the later ones keep the order they were asked in.
    void concurrentChangesAllLand()
    {
        QTemporaryDir root;
        constexpr int rounds = 40;
        QList<QFuture<bool>> batches;
        for (int i = 0; i < rounds; ++i) {
            batches.append(QtConcurrent::run([path = root.path(), i] {
                return appendFeatureHistoryEntries(path, "modHistory", { entryWith(QString("batch %1").arg(i)) });
            }));
        }
        QObject context;
        int answered = 0;
        int written = 0;
        const auto done = [&answered, &written](bool ok) {
            ++answered;
            written += ok ? 1 : 0;
        };
        for (int i = 0; i < rounds; ++i) {
            updateFeaturesLater(
                root.path(),
                [i](QJsonObject& store) {
                    QJsonObject collections = store.value("collections").toObject();
                    collections.insert(QString("c%1").arg(i), i);
                    store.insert("collections", collections);
                },
                &context, done);
            appendFeatureHistoryLater(root.path(), "launchHistory", entryWith(QString("launch %1").arg(i)), &context, done);
        }
        for (QFuture<bool>& batch : batches)
            QVERIFY(batch.result());
        QTRY_COMPARE(answered, 2 * rounds);
        QCOMPARE(written, 2 * rounds);
        QVERIFY(!featureUpdatesPending());

        const QJsonObject store = FeatureStore::read(root.path());
        QCOMPARE(store["collections"].toObject().size(), rounds);
        QStringList batchStates;
        for (const QJsonValue& entry : store["modHistory"].toArray())
            batchStates.append(entry.toObject()["state"].toString());
        QCOMPARE(batchStates.size(), rounds);
        QCOMPARE(QSet<QString>(batchStates.cbegin(), batchStates.cend()).size(), rounds);
        const QJsonArray launches = store["launchHistory"].toArray();
        QCOMPARE(launches.size(), rounds);
        for (int i = 0; i < rounds; ++i)
            QCOMPARE(launches[i].toObject()["state"].toString(), QString("launch %1").arg(i));
    }

    // A change whose context went is still written; nobody is told.
    void laterChangeOutlivesItsContext()
    {
        QTemporaryDir root;
        bool told = false;
        {
            QObject context;
            updateFeaturesLater(root.path(), [](QJsonObject& store) { store.insert("tags", "a"); }, &context,
                                [&told](bool) { told = true; });
        }
        QTRY_VERIFY(!featureUpdatesPending());
        QCoreApplication::processEvents();
        QVERIFY(!told);
        QCOMPARE(FeatureStore::read(root.path())["tags"].toString(), QString("a"));
    }

    // A store that exists but does not load is moved aside, never replaced:
    // the studio's writers keep it as "features.json.unreadable-<UTC time>"
    // and go on with a fresh store.
    void unreadableStoreIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("writer");
        for (const char* writer : { "write", "append" }) {
            QTest::addRow("not json, %s", writer) << QByteArray("{ this is not json") << writer;
            QTest::addRow("array, %s", writer) << QByteArray("[1, 2, 3]") << writer;
            QTest::addRow("empty, %s", writer) << QByteArray() << writer;
        }
    }
    void unreadableStoreIsKeptAside()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, writer);
        QTemporaryDir root;
        const QString path = root.path() + "/.quorvale/features.json";
        QVERIFY(TestFiles::write(path, content, 0644));
        const QString before = QDateTime::currentDateTimeUtc().toString("yyyyMMdd-HHmmss");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Kept the unreadable feature store aside"));
        if (writer == "write")
            QVERIFY(writeFeatures(root.path(), QJsonObject{ { "favorite", true } }));
        else
            QVERIFY(appendFeatureHistory(root.path(), "launchHistory", entryWith("Requested")));
        const QString after = QDateTime::currentDateTimeUtc().toString("yyyyMMdd-HHmmss");

        const QStringList aside = QDir(root.path() + "/.quorvale").entryList({ "features.json.unreadable-*" }, QDir::Files);
        QCOMPARE(aside.size(), 1);
        const QString stamp = aside[0].mid(QString("features.json.unreadable-").size());
        QVERIFY2(stamp == before || stamp == after, qPrintable(stamp));
        QCOMPARE(TestFiles::read(root.path() + "/.quorvale/" + aside[0]), content);
        const QJsonObject store = readFeatures(root.path());
        QCOMPARE(store.keys(), QStringList{ writer == "write" ? "favorite" : "launchHistory" });
        QCOMPARE(modeOf(path), mode_t(0600));
    }

    // When the store cannot be moved aside, nothing is written.
    void storeThatCannotBeKeptAsideStays()
    {
        QTemporaryDir root;
        const QString path = root.path() + "/.quorvale/features.json";
        QVERIFY(TestFiles::write(path, "[\"keep\"]", 0600));
        // A folder in the way of every name the next seconds could give.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int second = 0; second < 5; ++second)
            QVERIFY(QDir().mkpath(path + ".unreadable-" + now.addSecs(second).toString("yyyyMMdd-HHmmss") + "/x"));
        QVERIFY(!writeFeatures(root.path(), QJsonObject{ { "favorite", true } }));
        QVERIFY(!appendFeatureHistory(root.path(), "launchHistory", entryWith("Requested")));
        QCOMPARE(TestFiles::read(path), QByteArray("[\"keep\"]"));
    }

    // A write cut short (the file size limit) leaves the previous store whole.
    void failedWriteKeepsTheOldStore()
    {
        QTemporaryDir root;
        QVERIFY(writeFeatures(root.path(), QJsonObject{ { "tags", "old" } }));
        const QByteArray old = TestFiles::read(FeatureStore::filePath(root.path()));
        struct rlimit saved {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit low = saved;
        low.rlim_cur = 4096;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &low), 0);
        const bool written = writeFeatures(root.path(), QJsonObject{ { "tags", QString(20000, 'x') } });
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        QVERIFY(!written);
        QCOMPARE(TestFiles::read(FeatureStore::filePath(root.path())), old);
        QCOMPARE(QDir(root.path() + "/.quorvale").entryList(QDir::Files | QDir::Hidden), QStringList{ "features.json" });
    }

    // The studio's appends: the 501st entry drops the first one, and the
    // caller's own time is replaced.
    void appendKeepsTheNewest500()
    {
        QTemporaryDir root;
        QJsonArray full;
        for (int i = 0; i < 500; ++i)
            full.append(QJsonObject{ { "state", QString::number(i) }, { "time", "2026-01-01T00:00:00Z" } });
        QVERIFY(writeFeatures(root.path(), QJsonObject{ { "launchHistory", full } }));
        QVERIFY(appendFeatureHistory(root.path(), "launchHistory",
                                     QJsonObject{ { "state", "Requested" }, { "time", "1999-01-01T00:00:00Z" } }));
        const QJsonArray history = readFeatures(root.path())["launchHistory"].toArray();
        QCOMPARE(history.size(), 500);
        QCOMPARE(history.first().toObject()["state"].toString(), QString("1"));
        QCOMPARE(history.last().toObject()["state"].toString(), QString("Requested"));
        QVERIFY(history.last().toObject()["time"].toString() != "1999-01-01T00:00:00Z");
    }

    // Two saves of the same size within one clock tick: the kept parse of the
    // first never answers for the second.
    void cachedReadSeesASaveOfTheSameTick()
    {
        QTemporaryDir root;
        const QString path = FeatureStore::filePath(root.path());
        QVERIFY(FeatureStore::write(root.path(), QJsonObject{ { "serverGroups", QJsonObject{ { "a.example", "Alpha" } } } }));
        struct stat first {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &first), 0);
        QCOMPARE(FeatureStore::readCached(root.path()).value("serverGroups").toObject().value("a.example").toString(), QString("Alpha"));

        QVERIFY(FeatureStore::write(root.path(), QJsonObject{ { "serverGroups", QJsonObject{ { "a.example", "Omega" } } } }));
        const timespec sameTick[2] = { { 0, UTIME_OMIT }, first.st_mtim };
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), sameTick, 0), 0);
        struct stat second {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &second), 0);
        QCOMPARE(second.st_size, first.st_size);
        QCOMPARE(FeatureStore::readCached(root.path()).value("serverGroups").toObject().value("a.example").toString(), QString("Omega"));
        QCOMPARE(FeatureStore::readCached(root.path()), FeatureStore::read(root.path()));
    }
};

QTEST_GUILESS_MAIN(FeatureStoreTest)
#include "FeatureStoreTest.moc"
