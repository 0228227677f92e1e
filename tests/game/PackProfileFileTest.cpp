/*
 * Exercises how the component list is read from and written back to vrk-pack.json, using real
 * files in a temporary instance folder. A test usually writes the file's text itself, loads it
 * through the list, then checks the rows, the returned error or the JSON that a save leaves
 * behind. Saves are asked for in three ways: saveNow flushes a pending one, save_internal returns
 * whether the write worked, and saveNowLater hands it to a worker and answers through a callback.
 * The dirty flag ties them together: it may only clear once the current state is on the disk.
 */
#include "GameFixtures.h"

#include "game/Component.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "core/LaterSaves.h"
#include "support/FullDisk.h"
#include "support/HeldWorkers.h"
#include "support/LaterSaveHook.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <optional>
#include <unistd.h>

using namespace game_fixtures;

class PackProfileFileTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Declared after the temporary folder, so that destruction in reverse order also ends the
    // instance while its folder still exists.
    std::unique_ptr<MinecraftInstance> instance;
    QString folder;

    PackProfile* list() const { return instance->getPackProfile(); }

    // Parses the file anew at each call, so it shows what is on the disk and not what the list
    // holds in memory. Text that is no JSON object gives an empty object, and the comparisons then
    // fail on missing keys.
    QJsonObject written() const
    {
        return QJsonDocument::fromJson(TestFiles::read(folder + "/vrk-pack.json")).object();
    }

private slots:
    // Qt Test runs this before every test function and again before each data row, so no row sees
    // the file or the list of the row before.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        folder = makeInstanceFolder(dir->path(), "inst");
        instance = makeInstance(nullptr, folder);
    }

    void cleanup()
    {
        // The instance goes first: its destruction writes a save that is still pending, and that
        // needs the folder.
        instance.reset();
        dir.reset();
    }

    // An empty error means that the load must succeed; otherwise it is the start of the expected
    // message. The row count is taken after the load, and a refused file leaves the new list at 0.
    void reads_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("rows");
        // Shared by the rows whose text is a proper JSON object with wrong content. Broken JSON
        // and a top level that is not an object have messages of their own.
        const QString bad = QStringLiteral("Couldn't parse vrk-pack.json : bad file format");
        QTest::newRow("version 1") << QByteArray(R"({"formatVersion": 1, "components": [{"uid": "a.b"}]})") << QString()
                                   << 1;
        // JSON has one number type, so 1.0 is the same version as 1, while the text "1" further
        // down is refused.
        QTest::newRow("version 1.0") << QByteArray(R"({"formatVersion": 1.0, "components": [{"uid": "a.b"}]})")
                                     << QString() << 1;
        QTest::newRow("version 2") << QByteArray(R"({"formatVersion": 2, "components": []})") << bad << 0;
        QTest::newRow("version as text") << QByteArray(R"({"formatVersion": "1", "components": []})") << bad << 0;
        QTest::newRow("no version") << QByteArray(R"({"components": []})") << bad << 0;
        // Valid, although it gives 0 rows like the refused files: only the error column tells the
        // two apart.
        QTest::newRow("empty list") << QByteArray(R"({"formatVersion": 1, "components": []})") << QString() << 0;
        QTest::newRow("components not a list") << QByteArray(R"({"formatVersion": 1, "components": {}})") << bad << 0;
        QTest::newRow("element not an object") << QByteArray(R"({"formatVersion": 1, "components": [1]})") << bad
                                               << 0;
        QTest::newRow("uid missing") << QByteArray(R"({"formatVersion": 1, "components": [{"version": "1"}]})")
                                     << bad << 0;
        // The key must hold a list when it is present; the row after this one has a list, but with
        // an entry that names no uid.
        QTest::newRow("bad cachedRequires")
            << QByteArray(R"({"formatVersion": 1, "components": [{"uid": "a.b", "cachedRequires": {}}]})") << bad << 0;
        QTest::newRow("requirement without uid")
            << QByteArray(R"({"formatVersion": 1, "components": [{"uid": "a.b", "cachedConflicts": [{}]}]})") << bad
            << 0;
        // A uid becomes part of a patch file's path, so one that climbs out of the folder is
        // refused while reading.
        QTest::newRow("illegal uid")
            << QByteArray(R"({"formatVersion": 1, "components": [{"uid": "../../outside"}]})") << bad << 0;
        QTest::newRow("broken JSON") << QByteArray("{ nope") << QString("Couldn't parse file: vrk-pack.json") << 0;
        QTest::newRow("top level not an object") << QByteArray("[]")
                                                 << QString("Couldn't parse file: vrk-pack.json is not an object")
                                                 << 0;
    }

    void reads()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        QFETCH(int, rows);
        TestFiles::write(folder + "/vrk-pack.json", content);
        const auto result = list()->load();
        // Success must go with an empty expected error. This check has to come first, because
        // every message starts with an empty string and the prefix check below would then prove
        // nothing.
        QCOMPARE(bool(result), error.isEmpty());
        if (!result)
            QVERIFY2(result.error().startsWith(error), qPrintable(result.error()));
        QCOMPARE(list()->rowCount(), rows);
    }

    void failedReadKeepsThePreviousList()
    {
        TestFiles::write(folder + "/vrk-pack.json", componentFile({ component("a.b"), component("c.d") }));
        QVERIFY(list()->load());
        // The first entry is valid and only the second is not. A reader that filled the list entry
        // by entry would already have replaced a.b with e.f when it reached the 5.
        TestFiles::write(folder + "/vrk-pack.json", R"({"formatVersion": 1, "components": [{"uid": "e.f"}, 5]})");
        QVERIFY(!list()->load());
        QCOMPARE(list()->rowCount(), 2);
        QCOMPARE(list()->getComponentAt(0)->getID(), QStringLiteral("a.b"));
    }

    void missingFileGivesTheFullPath()
    {
        QFile::remove(folder + "/vrk-pack.json");
        const auto result = list()->load();
        QVERIFY(!result);
        // Compared in full, unlike the parse errors, which name the file without its folder.
        QCOMPARE(result.error(), QStringLiteral("Components file %1 doesn't exist. This should never happen.")
                                     .arg(folder + "/vrk-pack.json"));
    }

    // Three entries give two rows: the second net.minecraft is dropped, so the version stays
    // 1.21.11 and does not become 1.20.1.
    void duplicateKeepsTheFirst()
    {
        TestFiles::write(folder + "/vrk-pack.json",
                         componentFile({ component("net.minecraft", "1.21.11"), component("org.lwjgl3"),
                                         component("net.minecraft", "1.20.1") }));
        // Has to be announced before the load. A message announced here that never comes fails the
        // test, so the warning itself is checked too.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Ignoring duplicate component entry"));
        QVERIFY(list()->load());
        QCOMPARE(list()->rowCount(), 2);
        QCOMPARE(list()->getComponent("net.minecraft")->requestedVersion(), QStringLiteral("1.21.11"));
    }

    void storedDisabledOnAnImportantComponentReadsEnabled()
    {
        TestFiles::write(folder + "/vrk-pack.json",
                         componentFile({ component("net.minecraft", "1.21.11",
                                                   { { "important", true }, { "disabled", true } }) }));
        QVERIFY(list()->load());
        QVERIFY(list()->getComponentAt(0)->isEnabled());
        // saveNow writes only what is pending. The load changed nothing that would ask for a save,
        // so one is scheduled by hand.
        list()->scheduleSave();
        list()->saveNow();
        const QJsonObject stored = written().value("components").toArray().first().toObject();
        // The contradiction is settled in the file as well: the component counts as enabled, so
        // the key is left out, while "important" is kept.
        QVERIFY(!stored.contains("disabled"));
        QCOMPARE(stored.value("important").toBool(), true);
    }

    // Three entries cover the format: one with many optional keys, one that is only disabled, and
    // one with a key the list does not know. They are checked in the written JSON and again
    // through a second instance.
    void roundTripKeepsEveryStoredValue()
    {
        const QJsonObject full{
            { "uid", "net.fabricmc.intermediary" },
            { "version", "1.21.11" },
            { "dependencyOnly", true },
            { "cachedVersion", "1.21.11" },
            { "cachedName", "Intermediary Mappings" },
            { "cachedRequires",
              QJsonArray{ QJsonObject{ { "uid", "net.minecraft" }, { "equals", "1.21.11" } },
                          QJsonObject{ { "uid", "a.first" }, { "suggests", "2" } } } },
            { "cachedConflicts", QJsonArray{ QJsonObject{ { "uid", "org.other" } } } },
            { "cachedVolatile", true },
        };
        const QJsonObject disabled{ { "uid", "custom.off" }, { "disabled", true } };
        TestFiles::write(folder + "/vrk-pack.json",
                         componentFile({ full, disabled, QJsonObject{ { "uid", "custom.plain" }, { "extra", 1 } } }));
        QVERIFY(list()->load());
        // Taken from cachedVolatile alone; nothing has been resolved at this point.
        QVERIFY(list()->getComponentAt(0)->isVolatile());
        list()->scheduleSave();
        list()->saveNow();

        const QJsonObject root = written();
        QCOMPARE(root.value("formatVersion").toInt(), 1);
        const QJsonArray components = root.value("components").toArray();
        QCOMPARE(components.size(), 3);
        QJsonObject expected = full;
        // Requirements are written in uid order.
        expected.insert("cachedRequires",
                        QJsonArray{ QJsonObject{ { "uid", "a.first" }, { "suggests", "2" } },
                                    QJsonObject{ { "uid", "net.minecraft" }, { "equals", "1.21.11" } } });
        QCOMPARE(components.at(0).toObject(), expected);
        QCOMPARE(components.at(1).toObject(), disabled);
        // Unknown keys are dropped; a bare component keeps only its uid.
        QCOMPARE(components.at(2).toObject(), QJsonObject({ { "uid", "custom.plain" } }));
        // Keys in ascending order, four spaces per level.
        QVERIFY(TestFiles::read(folder + "/vrk-pack.json").startsWith("{\n    \"components\": [\n"));

        // A separate instance has no memory of the first list, so its rows and the disabled state
        // of custom.off at row 1 can only come from the file.
        auto again = makeInstance(nullptr, folder);
        QVERIFY(again->getPackProfile()->load());
        QCOMPARE(again->getPackProfile()->rowCount(), 3);
        QVERIFY(!again->getPackProfile()->getComponentAt(1)->isEnabled());
    }

    void missingFolderFailsTheWrite()
    {
        TestFiles::write(folder + "/vrk-pack.json", componentFile({}));
        QVERIFY(list()->load());
        // Marks the list for saving while the folder still exists. The failed write must then
        // leave that mark in place, or the change would be forgotten.
        list()->scheduleSave();
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(!list()->save_internal());
        QVERIFY(list()->isDirty());
    }

    void unwritableFolderKeepsTheOldFile()
    {
        // Permissions do not stop root, so the save would succeed and the checks for a failure
        // would not hold.
        if (::geteuid() == 0)
            QSKIP("needs a non-root user: root writes into a read-only folder");
        TestFiles::write(folder + "/vrk-pack.json", componentFile({ component("a.b") }));
        QVERIFY(list()->load());
        const QByteArray before = TestFiles::read(folder + "/vrk-pack.json");
        QVERIFY(list()->getComponentAt(0)->setEnabled(false));
        // Only the folder loses its write permission. The list file keeps its own, but no new file
        // can be created beside it.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(!list()->save_internal());
        // Given back before the last saveNow, which has to succeed, and before the temporary
        // folder is removed.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(TestFiles::read(folder + "/vrk-pack.json"), before);
        QVERIFY(list()->isDirty());
        // No new edit is needed: the failed save left the list dirty, so asking again is enough to
        // write it.
        list()->saveNow();
        QVERIFY(!list()->isDirty());
    }

    // The list saved on a worker: the asker learns it once the file is on the
    // disk, and a full disk keeps the old file, the list still to save.
    void saveOnAWorker_data()
    {
        QTest::addColumn<bool>("diskFull");
        QTest::newRow("lands") << false;
        QTest::newRow("disk full") << true;
    }
    void saveOnAWorker()
    {
        QFETCH(bool, diskFull);
        TestFiles::write(folder + "/vrk-pack.json", componentFile({ component("a.b") }));
        QVERIFY(list()->load());
        const QByteArray before = TestFiles::read(folder + "/vrk-pack.json");
        // In place before the save is asked for, so that it can tell below which path was written
        // and whether that happened on this thread.
        LaterSaveHook savers;
        QVERIFY(list()->getComponentAt(0)->setEnabled(false));
        // Optional, so that the full disk begins after the edit, only in the row that wants it,
        // and ends before the files are looked at.
        std::optional<FullDisk> full;
        if (diskFull) {
            full.emplace();
            QVERIFY(full->active());
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^The disk is full"));
        }
        // Three states: no value while the save is under way, then true or false. A plain bool
        // could not tell a failed save from one that has not answered yet.
        std::optional<bool> answer;
        list()->saveNowLater(this, [&answer](bool saved) { answer = saved; });
        // Runs the event loop until the callback has come, which a blocking wait would prevent.
        QTRY_VERIFY(answer.has_value());
        full.reset();
        QCOMPARE(savers.paths(), QStringList{ folder + "/vrk-pack.json" });
        QVERIFY(!savers.ranHere());
        // With a full disk the answer is false, the list stays dirty and the old bytes remain.
        // Otherwise the answer is true, the list is clean and the one component is stored as
        // disabled.
        QCOMPARE(*answer, !diskFull);
        QCOMPARE(list()->isDirty(), diskFull);
        if (diskFull) {
            QCOMPARE(TestFiles::read(folder + "/vrk-pack.json"), before);
        } else {
            const QJsonArray components = written().value("components").toArray();
            QCOMPARE(components.size(), 1);
            QCOMPARE(components[0].toObject().value("disabled"), QJsonValue(true));
        }
    }

    // A save on this thread while one waits for a worker goes after it, and
    // an edit made meanwhile keeps the list to save.
    void laterSaveKeepsTheOrder()
    {
        TestFiles::write(folder + "/vrk-pack.json", componentFile({ component("a.b") }));
        QVERIFY(list()->load());
        std::optional<bool> answer;
        {
            // For the length of this block the worker's save cannot finish, so the edit and the
            // second save surely fall between its request and its end.
            HeldWorkers held;
            QVERIFY(list()->getComponentAt(0)->setEnabled(false));
            list()->saveNowLater(this, [&answer](bool saved) { answer = saved; });
            QVERIFY(list()->getComponentAt(0)->setEnabled(true));
            // False here means not written yet, as the earlier save is still ahead. The state is
            // not lost: the enabled component reaches the file after it.
            QVERIFY(!list()->save_internal());
        }
        QTRY_VERIFY(answer.has_value());
        // The first save reports its own success, even though the list was edited after it was
        // asked for.
        QVERIFY(*answer);
        std::optional<bool> settled;
        // The first answer says nothing about the save queued behind it. Reading the file without
        // this wait could still find the disabled state.
        FS::whenSaved(folder + "/vrk-pack.json", this, [&settled](bool saved) { settled = saved; });
        QTRY_VERIFY(settled.has_value());
        QVERIFY(!written().value("components").toArray()[0].toObject().contains("disabled"));
        QVERIFY(!list()->isDirty());
    }
};

// A QCoreApplication is enough, since the tests need an event loop but no display. The include
// below it is required because a Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(PackProfileFileTest)
#include "PackProfileFileTest.moc"
