/*
 * Checks saves that are asked for on the test's thread and written by worker threads: who is told,
 * when, and with what result. Answers are awaited with the QTRY macros, which keep the event loop
 * running so that a callback can arrive. HeldWorkers keeps saves waiting for as long as it exists,
 * which makes the pending state visible, and the end of its block lets them run. Failures come
 * from a simulated full disk or from a regular file where a folder is needed.
 */
#include "core/LaterSaves.h"

#include "core/AtomicSave.h"
#include "core/UnsavedFiles.h"

#include "support/FullDisk.h"
#include "support/HeldWorkers.h"
#include "support/LaterSaveHook.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <optional>

class LaterSavesTest : public QObject {
    Q_OBJECT

private slots:
    // The file lands, written by a worker, and only then is the asker told.
    void landsOnAWorker()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("groups.json");
        // Set up before the save is asked for, so that it sees the write. It tells which paths
        // were written and whether that happened on this thread.
        LaterSaveHook seen;
        // Stays empty until the callback runs, which keeps not told yet apart from told that it
        // failed.
        std::optional<bool> answer;
        FS::saveFileLater(path, "new", this, [&answer](bool saved) { answer = saved; });
        QTRY_VERIFY(answer.has_value());
        QVERIFY(*answer);
        QCOMPARE(TestFiles::read(path), QByteArray("new"));
        QCOMPARE(seen.paths(), QStringList{ path });
        QVERIFY(!seen.ranHere());
        QVERIFY(!FS::savePending(path));
    }

    // A save that fails says so, and the old file stays as it was.
    void failureIsSaid_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::newRow("full disk") << "full disk";
        QTest::newRow("folder is a file") << "folder is a file";
    }
    void failureIsSaid()
    {
        QFETCH(QString, cause);
        QTemporaryDir dir;
        QString path = dir.filePath("groups.json");
        QVERIFY(TestFiles::write(path, "old content"));
        // Optional because only one of the causes needs it, and because reset() can then end the
        // full disk in the middle of the test.
        std::optional<FullDisk> full;
        if (cause == "full disk") {
            full.emplace();
            QVERIFY(full->active());
        } else {
            // Now leads through groups.json, a regular file, so no folder can be made there. The
            // old content is therefore read below through dir and not through path.
            path += "/inner.json";
        }
        std::optional<bool> answer;
        FS::saveFileLater(path, QByteArray(4096, 'n'), this, [&answer](bool saved) { answer = saved; });
        QTRY_VERIFY(answer.has_value());
        full.reset();
        QVERIFY(!*answer);
        QCOMPARE(TestFiles::read(dir.filePath("groups.json")), QByteArray("old content"));
        QVERIFY(!FS::savePending(path));
        // Asked after the save ended, the answer is still its failure.
        std::optional<bool> after;
        FS::whenSaved(path, this, [&after](bool saved) { after = saved; });
        QTRY_VERIFY(after.has_value());
        QVERIFY(!*after);
    }

    // Saves asked while the workers are busy: the latest replaces the waiting
    // one (written once), every asker is told, and a reader meanwhile is given
    // the bytes the file is about to hold.
    void latestSaveReplacesTheWaitingOne()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("groups.json");
        LaterSaveHook seen;
        QList<bool> answers;
        {
            HeldWorkers held;
            // The second and third calls replace the bytes still waiting, so only third gets
            // written. The first two askers are told true as well, although their own bytes never
            // reached the file: the answer is about the save that took their place.
            for (const char* content : { "first", "second", "third" })
                FS::saveFileLater(path, content, this, [&answers](bool saved) { answers << saved; });
            QVERIFY(FS::savePending(path));
            QCOMPARE(FS::pendingContent(path), std::optional<QByteArray>("third"));
            // Holds only inside this block, because the workers cannot write before held is gone.
            QVERIFY(!QFileInfo::exists(path));
        }
        QTRY_COMPARE(answers.size(), 3);
        QCOMPARE(answers, (QList<bool>{ true, true, true }));
        QCOMPARE(TestFiles::read(path), QByteArray("third"));
        QCOMPARE(seen.paths(), QStringList{ path });
        QCOMPARE(FS::pendingContent(path), std::nullopt);
    }

    // whenSaved answers after the saves asked before it, with the latest's
    // result; with nothing pending, it answers true.
    void whenSavedFollowsTheSaves()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("groups.json");
        QStringList order;
        {
            HeldWorkers held;
            FS::saveFileLater(path, "one", this, [&order](bool saved) { order << (saved ? "saved" : "failed"); });
            FS::whenSaved(path, this, [&order, path](bool saved) {
                // Reads the file inside the callback, so an answer that came before the content
                // had landed would show up as told wrong.
                order << (saved && TestFiles::read(path) == "one" ? "told saved" : "told wrong");
            });
        }
        QTRY_COMPARE(order.size(), 2);
        QCOMPARE(order, (QStringList{ "saved", "told saved" }));
        std::optional<bool> idle;
        // Nobody has saved this path, and still the callback is called, so a caller need not check
        // first whether a save is pending.
        FS::whenSaved(dir.filePath("other.json"), this, [&idle](bool saved) { idle = saved; });
        QTRY_VERIFY(idle.has_value());
        QVERIFY(*idle);
    }

    // An asker gone before the save ended is not called.
    void goneAskerIsNotCalled()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("groups.json");
        bool called = false;
        {
            HeldWorkers held;
            // Declared after held and so destroyed before it: the asker is gone before the workers
            // may write. In the other order the save could end while the context still lived.
            auto context = std::make_unique<QObject>();
            FS::saveFileLater(path, "x", context.get(), [&called](bool) { called = true; });
        }
        std::optional<bool> after;
        // Asked with a context that lives on, this answer marks the end of the save. Only after it
        // does an untouched called prove anything, and the file shows that the write itself was
        // not dropped.
        FS::whenSaved(path, this, [&after](bool saved) { after = saved; });
        QTRY_VERIFY(after.has_value());
        QCOMPARE(TestFiles::read(path), QByteArray("x"));
        QVERIFY(!called);
    }

    // A failed save is listed for the player once, with its own cause, however
    // often it is tried again, and leaves the list when a try lands.
    void failureIsListedUntilSaved_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::newRow("full disk") << "full disk";
        QTest::newRow("folder is a file") << "folder is a file";
    }
    void failureIsListedUntilSaved()
    {
        QFETCH(QString, cause);
        UnsavedFiles unsaved;
        // Declared after unsaved, so the list is uninstalled before it is destroyed. Failed saves
        // reach it only while it is installed.
        UnsavedFiles::Scoped installed(&unsaved);
        QSignalSpy added(&unsaved, &UnsavedFiles::added);
        QSignalSpy removed(&unsaved, &UnsavedFiles::removed);
        QTemporaryDir dir;
        const QString path = dir.filePath("instgroups.json");
        const QString blocker = dir.filePath("blocker");
        const QString target = cause == "full disk" ? path : blocker + "/instgroups.json";
        if (cause == "folder is a file")
            QVERIFY(TestFiles::write(blocker, "a file where the folder should be"));
        // Three failures of the same path have to give one entry and one added signal. The full
        // disk is set up anew in each pass and ends with it.
        for (int attempt = 0; attempt < 3; ++attempt) {
            std::optional<FullDisk> full;
            if (cause == "full disk") {
                full.emplace();
                QVERIFY(full->active());
            }
            std::optional<bool> answer;
            FS::saveFileLater(target, QByteArray(4096, 'n'), this, [&answer](bool saved) { answer = saved; });
            QTRY_VERIFY(answer.has_value());
            QVERIFY(!*answer);
        }
        QCOMPARE(added.size(), 1);
        const QList<UnsavedFile> listed = unsaved.all();
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed[0].path, target);
        QVERIFY2(listed[0].reason.contains(target), qPrintable(listed[0].reason));
        // Tells the two causes apart, so a blocked folder must not be reported as a full disk.
        QCOMPARE(FS::saysDiskFull(listed[0].reason), cause == "full disk");

        // Puts a real folder where the blocking file stood. The other cause needs no repair, since
        // its full disk ended with the last pass.
        if (cause == "folder is a file") {
            QVERIFY(QFile::remove(blocker));
            QVERIFY(QDir().mkdir(blocker));
        }
        std::optional<bool> answer;
        FS::saveFileLater(target, "saved at last", this, [&answer](bool saved) { answer = saved; });
        QTRY_VERIFY(answer.has_value());
        QVERIFY(*answer);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed[0][0].toString(), target);
        QVERIFY(unsaved.isEmpty());
        // Still the single signal from the first failure: the save that landed took the entry off
        // without listing it again.
        QCOMPARE(added.size(), 1);
    }
};

QTEST_GUILESS_MAIN(LaterSavesTest)
#include "LaterSavesTest.moc"
