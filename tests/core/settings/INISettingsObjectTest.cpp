/*
 * Runs an INISettingsObject against real files in a temporary directory and compares the values it
 * gives in memory with what a separate QSettings reader finds on disk. Each test works on newly
 * numbered paths, so no test meets another's file. Where the number of writes matters, a message
 * handler counts them from the log line of a save. Slots ending in _data supply the rows for the
 * slot with the same name less that ending. Tests that wait for a retry or a worker's answer do so
 * through the QTRY macros, which keep the event loop running.
 */
#include "core/settings/INISettingsObject.h"

#include "core/AtomicSave.h"
#include "core/UnsavedFiles.h"

#include "SettingSpy.h"
#include "support/FullDisk.h"
#include "support/HeldWorkers.h"
#include "support/LaterSaveHook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <optional>

#include <sys/stat.h>

namespace {

// Counts the settings files written, by the debug line every write logs.
class WriteCounter {
public:
    // The pointer is set before the handler goes in, because handle() dereferences it for any
    // message that arrives.
    WriteCounter()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&WriteCounter::handle);
    }
    // Reverse order of the constructor: the old handler is back before the pointer is cleared, so
    // later messages no longer reach handle().
    ~WriteCounter()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    // Matches the path as text, so it must be spelled exactly as it appears in the log line.
    int count(const QString& path) const { return m_paths.count(path); }
    int total() const { return m_paths.size(); }
    void clear() { m_paths.clear(); }
    // Debug messages other than the save lines, in order of arrival.
    QStringList messages;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        static const QString prefix = QStringLiteral("Saving INI settings to \"");
        if (type == QtDebugMsg && message.startsWith(prefix)) {
            // Strips the prefix and the closing quote: Saving INI settings to
            // "/tmp/x/settings1.cfg" is stored as /tmp/x/settings1.cfg.
            s_current->m_paths.append(message.mid(prefix.size()).chopped(1));
            return;
        }
        // Other debug text is kept and still passed on below; save lines went no further than the
        // return above.
        if (type == QtDebugMsg)
            s_current->messages.append(message);
        // Qt Test has its own handler installed while slots run, so passing messages on keeps its
        // output and its checks working.
        s_current->m_previous(type, context, message);
    }

    // A Qt message handler is a plain function with no user data, so the counter is found through
    // this static. It holds one pointer, so keep a single counter alive at a time.
    static inline WriteCounter* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QStringList m_paths;
};

// Reaches the storage slots directly, as a stray setting's signals would.
class ExposedSettings : public INISettingsObject {
public:
    using INISettingsObject::changeSetting;
    using INISettingsObject::INISettingsObject;
    using INISettingsObject::retrieveValue;
};

}  // namespace

// One object runs all the slots, so the directory and the counter last for the whole run; the
// directory and its files go when the object does.
class INISettingsObjectTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Grows and is never reset, which is what keeps paths from repeating across tests and data
    // rows.
    int m_counter = 0;

    // Makes up a name without creating the file: the first call gives settings1.cfg, and a test
    // can rely on nothing being there.
    QString freshPath() { return m_dir.filePath(QString("settings%1.cfg").arg(++m_counter)); }

    // Without a path it creates a new file; with one it replaces that file's whole content, which
    // is how tests imitate an outside edit. The path is returned so a fixture can be written and
    // named in one statement.
    QString writeText(const QByteArray& text, QString path = {})
    {
        if (path.isEmpty())
            path = freshPath();
        QFile file(path);
        // QVERIFY normally leaves by a bare return, which does not fit a function returning a
        // string, so a broken fixture aborts the run.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
            qFatal("cannot write the fixture");
        // The QFile closes as the function returns, so the text is on disk before the caller opens
        // the path.
        return path;
    }

    // Keys of the [General] section come back without a section prefix. The tests compare the list
    // in order, alphabetically.
    static QStringList keysIn(const QString& path) { return QSettings(path, QSettings::IniFormat).allKeys(); }
    // Values read from INI text come back as strings, so a stored 2048 is compared with
    // QVariant("2048").
    static QVariant valueIn(const QString& path, const QString& key)
    {
        return QSettings(path, QSettings::IniFormat).value(key);
    }

private slots:
    // A fixed umask makes file modes independent of the shell that starts the test: a file created
    // with 0666 ends up 0644, the shared mode ownerOnlyFile() expects.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        ::umask(022);
    }

    void olderSynonymIsReadThenMoved()
    {
        const QString path = writeText("[General]\nConfigVersion=1.3\nMinMemoryAlloc=1024\n");
        INISettingsObject settings(path);
        // The first name is the id that is stored; the names after it are older ones that are
        // still read. Here the file has just the older one, so 1024 wins over the default 512.
        auto memory = settings.registerSetting({ "MinMemAlloc", "MinMemoryAlloc" }, 512);
        QCOMPARE(memory->get(), QVariant("1024"));
        // Synonyms help to find a value in the file but are not ids, so a lookup by the older name
        // finds nothing.
        QVERIFY(!settings.get("MinMemoryAlloc").isValid());

        // Writing stores the value under the id and drops the older key in the same go, so the two
        // cannot disagree later.
        memory->set(2048);
        QCOMPARE(valueIn(path, "MinMemAlloc"), QVariant("2048"));
        QVERIFY(!keysIn(path).contains("MinMemoryAlloc"));
    }

    // Reading leaves both keys alone, setting drops the synonym, and resetting drops both. If a
    // reset left the synonym, its 1024 would come back in place of the default.
    void idIsPreferredOverSynonym_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("keysAfter");
        QTest::newRow("read only") << "none" << QStringList({ "ConfigVersion", "MinMemAlloc", "MinMemoryAlloc" });
        QTest::newRow("set") << "set" << QStringList({ "ConfigVersion", "MinMemAlloc" });
        QTest::newRow("reset") << "reset" << QStringList({ "ConfigVersion" });
    }
    void idIsPreferredOverSynonym()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, keysAfter);
        const QString path = writeText("[General]\nConfigVersion=1.3\nMinMemAlloc=768\nMinMemoryAlloc=1024\n");
        WriteCounter writes;
        INISettingsObject settings(path);
        auto memory = settings.registerSetting({ "MinMemAlloc", "MinMemoryAlloc" }, 512);
        QCOMPARE(memory->get(), QVariant("768"));

        if (action == "set")
            memory->set(4096);
        else if (action == "reset")
            memory->reset();

        // Setting or resetting touches two keys but must cost a single write.
        QCOMPARE(writes.count(path), action == "none" ? 0 : 1);
        QCOMPARE(keysIn(path), keysAfter);
        // A value just set keeps its type in memory, so it is the number 4096, while one loaded
        // from the file is the string "768". After a reset the default 512 shows.
        QCOMPARE(memory->get(), action == "set" ? QVariant(4096) : action == "reset" ? QVariant(512) : QVariant("768"));
    }

    void invalidValueRemovesAsAChange()
    {
        const QString path = writeText("[General]\nConfigVersion=1.3\nOld=1\n");
        INISettingsObject settings(path);
        auto setting = settings.registerSetting({ "New", "Old" }, 5);
        SettingSpy spy(&settings);

        // An invalid value is reported as a change and not as a reset, yet it clears both the id
        // and the synonym, so get() falls back to the default 5.
        setting->set(QVariant());

        QCOMPARE(spy.changes.size(), 1);
        QVERIFY(spy.resets.isEmpty());
        QCOMPARE(keysIn(path), QStringList{ "ConfigVersion" });
        QCOMPARE(setting->get(), QVariant(5));
    }

    void suspendedChangesAreWrittenOnce()
    {
        const QString path = freshPath();
        WriteCounter writes;
        INISettingsObject settings(path);
        QList<std::shared_ptr<Setting>> list;
        for (int i = 0; i < 10; ++i)
            list.append(settings.registerSetting(QString("Key%1").arg(i), 0));

        settings.suspendSave();
        settings.suspendSave();  // not counted: one resume ends both
        for (int i = 0; i < 10; ++i)
            list[i]->set(i + 1);
        // While suspended, changes live in memory alone: the file is not even created, but get()
        // already returns the new value.
        QCOMPARE(writes.total(), 0);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(list[9]->get(), QVariant(10));

        // The ten held-back changes go out in one write; Key9, the last one set, stands for them
        // with its value 9 + 1 = 10.
        settings.resumeSave();
        QCOMPARE(writes.count(path), 1);
        QCOMPARE(valueIn(path, "Key9"), QVariant("10"));

        // Once a write was held back, every resume writes again.
        settings.resumeSave();
        QCOMPARE(writes.count(path), 2);
    }

    void resumeWithoutHeldBackWriteWritesNothing()
    {
        const QString path = freshPath();
        WriteCounter writes;
        INISettingsObject settings(path);
        auto setting = settings.registerSetting("A", 1);
        // Written at once, so nothing is waiting when the suspension below starts, and ending it
        // must not add a second write.
        setting->set(2);
        QCOMPARE(writes.count(path), 1);
        settings.suspendSave();
        settings.resumeSave();
        QCOMPARE(writes.count(path), 1);
    }

    void onlyRegisteredIdsAreStored()
    {
        const QString path = writeText("[General]\nConfigVersion=1.3\nStray=1\n");
        WriteCounter writes;
        ExposedSettings settings(path);
        auto registered = settings.registerSetting({ "A", "OldA" }, 0);

        Setting stray({ "Stray" });
        // The file does hold Stray=1, but the id is not registered, so neither reading nor
        // changing it gets through.
        QVERIFY(!settings.retrieveValue(stray).isValid());
        settings.changeSetting(stray, 2);
        QCOMPARE(writes.total(), 0);

        // Goes by id: another object with a registered id counts as that setting.
        Setting lookalike({ "A" });
        settings.changeSetting(lookalike, 3);
        QCOMPARE(writes.count(path), 1);
        QCOMPARE(registered->get(), QVariant(3));
        // The write for A kept the unregistered key with its old value, so a save does not discard
        // entries the object does not know.
        QCOMPARE(valueIn(path, "Stray"), QVariant("1"));
    }

    void reloadKeepsKeysTheFileLost()
    {
        const QString path = writeText("[General]\nConfigVersion=1.3\nA=1\nB=2\n");
        WriteCounter writes;
        INISettingsObject settings(path);
        auto a = settings.registerSetting("A", 0);
        auto b = settings.registerSetting("B", 0);

        // Imitates an outside edit: A gets a new value and B disappears.
        writeText("[General]\nConfigVersion=1.3\nA=five\n", path);
        QVERIFY(settings.reload());

        QCOMPARE(a->get(), QVariant("five"));
        // B stays at the loaded "2" and does not fall back to its default 0, since a key missing
        // from the file does not erase the value in memory.
        QCOMPARE(b->get(), QVariant("2"));
        QCOMPARE(writes.total(), 0);
    }

    void reloadStoresDefaultsWithoutWriting()
    {
        const QString path = writeText("[General]\nConfigVersion=1.3\nA=1\n");
        WriteCounter writes;
        INISettingsObject settings(path);
        settings.registerSetting("A", 0);
        auto b = settings.registerSetting("B", 7);
        SettingSpy spy(&settings);

        QVERIFY(settings.reload());
        QCOMPARE(writes.total(), 0);
        // A reads the same 1 as before and stays quiet. B has no entry in the file, so its default
        // 7 is stored in memory and reported as the one change.
        QCOMPARE(spy.changes.size(), 1);
        QCOMPARE(spy.changes.first().setting, b.get());
        QVERIFY(!keysIn(path).contains("B"));

        // Not suspended afterwards: the next change writes, with the default.
        settings.set("A", 2);
        // This write carries the whole content, so the default that the reload stored for B
        // reaches the file along with A.
        QCOMPARE(writes.count(path), 1);
        QCOMPARE(valueIn(path, "B"), QVariant("7"));
    }

    // Both outcomes are tried because a suspension set by the caller must outlast a reload
    // whichever way it ends.
    void reloadKeepsSuspension_data()
    {
        QTest::addColumn<bool>("fileThere");
        QTest::newRow("reload succeeds") << true;
        QTest::newRow("reload fails") << false;
    }
    void reloadKeepsSuspension()
    {
        QFETCH(bool, fileThere);
        const QString path = writeText("[General]\nConfigVersion=1.3\nA=1\n");
        WriteCounter writes;
        INISettingsObject settings(path);
        auto a = settings.registerSetting("A", 0);
        settings.suspendSave();
        if (!fileThere)
            QVERIFY(QFile::remove(path));

        // With the file gone, reload() returns false.
        QCOMPARE(settings.reload(), fileThere);
        a->set(2);
        QCOMPARE(writes.total(), 0);
        // Proves the change was held back and not lost; in the failing row this write also creates
        // the file again.
        settings.resumeSave();
        QCOMPARE(writes.count(path), 1);
        QCOMPARE(valueIn(path, "A"), QVariant("2"));
    }

    void takesOverFallbackFile_data()
    {
        QTest::addColumn<bool>("preferredThere");
        QTest::newRow("preferred missing") << false;
        QTest::newRow("preferred there") << true;
    }
    void takesOverFallbackFile()
    {
        QFETCH(bool, preferredThere);
        const QString preferred = freshPath();
        const QString missing = freshPath();
        const QString fallback = writeText("[General]\nConfigVersion=1.3\nA=fallback\n");
        const QString later = writeText("[General]\nConfigVersion=1.3\nA=later\n");
        if (preferredThere)
            writeText("[General]\nConfigVersion=1.3\nA=preferred\n", preferred);

        // Set up before the settings object, so that it also hears messages logged during
        // construction.
        WriteCounter log;
        // The first path is where settings are kept; the others are tried in order when it does
        // not exist. The missing one is skipped, and the fallback is taken ahead of the later one.
        INISettingsObject settings(QStringList{ preferred, missing, fallback, later });
        auto a = settings.registerSetting("A", "default");

        QCOMPARE(settings.filePath(), preferred);
        QCOMPARE(a->get(), QVariant(preferredThere ? "preferred" : "fallback"));
        const QString copied = QString("Copied settings from \"%1\" to \"%2\"").arg(fallback, preferred);
        QCOMPARE(log.messages.contains(copied), !preferredThere);
        // The fallback is copied, not moved, and the change below must leave it as it was.
        QVERIFY(QFile::exists(fallback));

        a->set("changed");
        QCOMPARE(valueIn(fallback, "A"), QVariant("fallback"));
    }

    // A new path touches no file; the next save goes there, a reload reads it.
    void setFilePathMovesLaterSaves()
    {
        const QString first = writeText("[General]\nConfigVersion=1.3\nA=first\n");
        const QString second = writeText("[General]\nConfigVersion=1.3\nA=second\n");
        const QString moved = freshPath();
        INISettingsObject settings(first);
        auto a = settings.registerSetting("A", "default");

        WriteCounter writes;
        settings.setFilePath(moved);
        QCOMPARE(settings.filePath(), moved);
        QVERIFY(!QFile::exists(moved));
        QCOMPARE(writes.count(moved), 0);
        // Changing the path drops nothing from memory: the value loaded from the first file stays
        // until a reload.
        QCOMPARE(a->get(), QVariant("first"));

        a->set("changed");
        QCOMPARE(valueIn(moved, "A"), QVariant("changed"));
        QCOMPARE(valueIn(first, "A"), QVariant("first"));

        // Pointing at an existing file does not read it; the value changes with the reload.
        settings.setFilePath(second);
        settings.reload();
        QCOMPARE(a->get(), QVariant("second"));
    }

    void ownerOnlyFile_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("inNewFolder");
        QTest::addColumn<bool>("ownerOnly");
        QTest::addColumn<int>("mode");
        // The last number is the octal mode expected: 0644 lets others read, 0600 leaves the file
        // to its owner.
        QTest::newRow("new file, shared") << false << false << false << 0644;
        QTest::newRow("new file, owner only") << false << false << true << 0600;
        QTest::newRow("existing file, shared") << true << false << false << 0644;
        QTest::newRow("existing file, owner only") << true << false << true << 0600;
        QTest::newRow("new folder, owner only") << false << true << true << 0600;
    }
    void ownerOnlyFile()
    {
        QFETCH(bool, existing);
        QFETCH(bool, inNewFolder);
        QFETCH(bool, ownerOnly);
        QFETCH(int, mode);
        // The numbered folder does not exist yet, so in that row the save has to create it before
        // the file.
        const QString path = inNewFolder ? m_dir.filePath(QString("folder%1/settings.cfg").arg(++m_counter))
                                         : freshPath();
        if (existing) {
            writeText("[General]\nConfigVersion=1.3\nToken=secret\n", path);
            // Starts the existing file at 0644, so a 0600 result can come only from
            // setOwnerOnly().
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                    | QFileDevice::ReadOther));
        }
        INISettingsObject settings(path);
        settings.setOwnerOnly(ownerOnly);
        struct stat info {};
        if (existing) {
            // Tightened at once, before any save.
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
            // The mask drops the file type bits of st_mode and keeps the nine permission bits.
            QCOMPARE(int(info.st_mode & 0777), mode);
        }

        settings.registerSetting("Token", "")->set("new secret");
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        // Checked again after the save, since writing the file anew must not bring back the
        // default mode.
        QCOMPARE(int(info.st_mode & 0777), mode);
        QCOMPARE(valueIn(path, "Token"), QVariant("new secret"));
    }

    // A save that cannot write its file (here a folder stands in its place,
    // as when the program is out of file handles) is logged and tried again
    // until it succeeds: after its wait, or when the object goes.
    void failedSaveIsTriedAgain_data()
    {
        QTest::addColumn<bool>("ownerOnly");
        QTest::addColumn<QString>("triedAgain");
        QTest::newRow("after the wait") << false << "after the wait";
        QTest::newRow("after the wait, owner only") << true << "after the wait";
        QTest::newRow("when the object goes") << false << "when the object goes";
    }
    void failedSaveIsTriedAgain()
    {
        QFETCH(bool, ownerOnly);
        QFETCH(QString, triedAgain);
        const QString path = freshPath();
        QVERIFY(QDir().mkdir(path));
        // Held by pointer so that one row can destroy the object in mid-test and check what its
        // end writes.
        auto settings = std::make_unique<INISettingsObject>(path);
        settings->setOwnerOnly(ownerOnly);
        // The short interval lets the retry come up during the test. The very long one keeps it
        // out of the way, so in that row the write must come from the object's destruction.
        settings->setSaveRetryIntervalForTests(triedAgain == "after the wait" ? 20 : 3600 * 1000);
        auto token = settings->registerSetting("Token", "");

        // A private file's mode is set only on a regular file, so there the
        // save stops before writing.
        if (!ownerOnly)
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^An access error occurred while saving INI file .* \\(is the file read-only\\?\\): a folder has its name$"));
        // Announced before the save, because Qt Test has to expect the message when it arrives,
        // and the test fails if it never does.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Could not save the settings to .*settings\\d+\\.cfg.*trying again"));
        token->set("kept");
        // The event loop has not run since the failed save, so the retry is still pending even
        // with the short interval. The new value is kept in memory meanwhile.
        QVERIFY(settings->isSaveRetryPending());
        QCOMPARE(token->get(), QVariant("kept"));
        // Clears the way for the next attempt, which can then create a regular file at this path.
        QVERIFY(QDir(path).removeRecursively());

        if (triedAgain == "after the wait")
            QTRY_VERIFY(!settings->isSaveRetryPending());
        else
            settings.reset();
        QCOMPARE(valueIn(path, "Token"), QVariant("kept"));
    }

    // Saves on the worker pool: the file lands written by a worker, and the
    // asker learns it only then; one that fails says so and is tried again.
    void workerSaveLandsOrIsTriedAgain_data()
    {
        QTest::addColumn<bool>("lands");
        QTest::newRow("lands") << true;
        QTest::newRow("fails") << false;
    }
    void workerSaveLandsOrIsTriedAgain()
    {
        QFETCH(bool, lands);
        const QString path = freshPath();
        if (!lands)
            QVERIFY(QDir().mkdir(path));
        LaterSaveHook savers;
        INISettingsObject settings(path);
        // Long enough that no retry adds a second path to the list of saves checked below.
        settings.setSaveRetryIntervalForTests(3600 * 1000);
        settings.setSavesOnWorker(true);
        auto token = settings.registerSetting("Token", "");
        if (!lands) {
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^An access error occurred while saving INI file .* \\(is the file read-only\\?\\): a folder has its name$"));
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Could not save the settings to .*trying again"));
        }
        token->set("kept");
        // Empty until the callback runs, which tells "no answer yet" from an answer of false. The
        // callback writes to this local, so the test waits for it before going on.
        std::optional<bool> answer;
        settings.whenSaved(this, [&answer](bool saved) { answer = saved; });
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, lands);
        QCOMPARE(savers.paths(), QStringList{ path });
        QVERIFY(!savers.ranHere());
        if (lands) {
            QCOMPARE(valueIn(path, "Token"), QVariant("kept"));
            QVERIFY(!settings.isSaveRetryPending());
        } else {
            // Polled because the pending retry may show up a little after the answer.
            QTRY_VERIFY(settings.isSaveRetryPending());
            QCOMPARE(token->get(), QVariant("kept"));
        }
    }

    // A save made on the calling thread while one is still on the worker
    // waits its turn: the older content never lands over the newer.
    void callingThreadSaveWaitsForTheWorker()
    {
        const QString path = freshPath();
        INISettingsObject settings(path);
        auto token = settings.registerSetting("Token", "");
        {
            // The workers are held until this scope ends, so the older save is still waiting when
            // the newer one is asked for.
            HeldWorkers held;
            settings.setSavesOnWorker(true);
            token->set("older");
            settings.setSavesOnWorker(false);
            token->set("newer");
            // Neither value has been written: the save asked for on this thread queued behind the
            // held one and did not overtake it.
            QVERIFY(!QFile::exists(path));
        }
        std::optional<bool> answer;
        settings.whenSaved(this, [&answer](bool saved) { answer = saved; });
        QTRY_VERIFY(answer.has_value());
        QVERIFY(*answer);
        QCOMPARE(valueIn(path, "Token"), QVariant("newer"));
        // With nothing left on the worker, a save on the calling thread is done by the time set()
        // returns, so the file can be read at once.
        token->set("latest");
        QCOMPARE(valueIn(path, "Token"), QVariant("latest"));
    }

    // An instance file over the global one: reloading the instance must not
    // touch the global file, whatever kind of layered settings it holds.
    void instanceReloadLeavesGlobalFileAlone()
    {
        const QString globalPath = freshPath();
        // Turns OverrideCommands on and gives the wrapper a value of its own. OverrideGameTime is
        // absent, so that gate stays at its default, false.
        const QString instancePath =
            writeText("[General]\nConfigVersion=1.3\nOverrideCommands=true\nWrapperCommand=nice\n");
        WriteCounter writes;
        INISettingsObject global(globalPath);
        auto maxLines = global.registerSetting("ConsoleMaxLines", 100000);
        auto wrapper = global.registerSetting("WrapperCommand", "");
        auto showTime = global.registerSetting("ShowGameTime", true);
        auto commands = global.registerSetting("PreLaunchCommand", "");
        // Attached after the registrations, so that any change it records comes from what the
        // instance does.
        SettingSpy globalSpy(&global);

        INISettingsObject instance(instancePath);
        auto gate = instance.registerSetting("OverrideCommands", false);
        auto timeGate = instance.registerSetting("OverrideGameTime", false);
        // Together these four cover a passthrough with no gate, one with its gate on, one with its
        // gate off, and an override with its gate off.
        instance.registerPassthrough(maxLines, nullptr);
        instance.registerPassthrough(wrapper, gate);
        instance.registerPassthrough(commands, timeGate);
        instance.registerOverride(showTime, timeGate);

        QVERIFY(instance.reload());

        QCOMPARE(writes.count(globalPath), 0);
        QVERIFY(!QFile::exists(globalPath));
        QVERIFY(globalSpy.changes.isEmpty());
        // The global wrapper keeps its empty default, while the instance, with its gate on,
        // answers with nice from its own file.
        QCOMPARE(wrapper->get(), QVariant(""));
        QCOMPARE(instance.get("WrapperCommand"), QVariant("nice"));
    }

    // A change that cannot be saved (the disk is full) is listed for the
    // player once, naming the file in the disk-full words, while it is tried
    // again; the retry that lands takes it off the list.
    void unsavedChangeIsListedOnce()
    {
        UnsavedFiles unsaved;
        // Declared before the settings object, so it is destroyed after it and the list stays
        // installed for as long as the settings can save.
        UnsavedFiles::Scoped installed(&unsaved);
        QSignalSpy added(&unsaved, &UnsavedFiles::added);
        QSignalSpy removed(&unsaved, &UnsavedFiles::removed);
        const QString path = freshPath();
        INISettingsObject settings(path);
        settings.setSaveRetryIntervalForTests(20);
        auto name = settings.registerSetting("name", "");
        {
            FullDisk full;
            QVERIFY(full.active());
            // Two failing changes in a row: the second must join the existing entry and not add
            // another.
            name->set("Renamed");
            name->set("Renamed again");
            QVERIFY(settings.isSaveRetryPending());
        }
        QCOMPARE(added.size(), 1);
        const QList<UnsavedFile> listed = unsaved.all();
        QCOMPARE(listed.size(), 1);
        // The list holds absolute paths, so the expected one is made absolute before comparing.
        QCOMPARE(listed[0].path, QFileInfo(path).absoluteFilePath());
        QVERIFY2(FS::saysDiskFull(listed[0].reason) && listed[0].reason.contains(path), qPrintable(listed[0].reason));

        // The retry lands once the event loop runs it.
        QTRY_COMPARE(removed.size(), 1);
        // The retry writes the latest value, not the one that first failed to save.
        QCOMPARE(valueIn(path, "name"), QVariant("Renamed again"));
        QVERIFY(unsaved.isEmpty());
        // Still one: further attempts and the final success did not list the file again.
        QCOMPARE(added.size(), 1);
    }
};

// Starts a QCoreApplication, which gives the retries and callbacks their event loop without
// needing a display.
QTEST_GUILESS_MAIN(INISettingsObjectTest)
#include "INISettingsObjectTest.moc"
