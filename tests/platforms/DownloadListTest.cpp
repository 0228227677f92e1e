/*
 * Drives the download list through its free functions: registering adds an entry, and signals from
 * the task then update that entry's state, progress and speed. Each case runs against a fresh list
 * installed by a Scoped object, which is how the free functions find it without being passed one.
 * A fake task that does no work lets the cases choose when it succeeds, fails or reports progress.
 */
#include "tasks/Task.h"
#include "platforms/DownloadList.h"

#include <QTest>

#include <memory>

using Quorvale::DownloadList;
using Quorvale::downloadEntries;

namespace {

class FakeDownload : public Task {
    Q_OBJECT
public:
    // The "aborted" case ends this task through stopDownload(), so it is marked as one that can be
    // aborted.
    FakeDownload() : Task(false) { setAbortable(true); }
    void succeed() { emitSucceeded(); }
    void fail(const QString& reason) { emitFailed(reason); }

protected:
    // Empty, so a started task keeps running until succeed(), fail() or an abort ends it.
    void executeTask() override {}
};

}  // namespace

class DownloadListTest : public QObject {
    Q_OBJECT

    // Each case gets a fresh list of its own.
    std::unique_ptr<DownloadList> m_list;
    // Refers to m_list, so it has to go before the list does; cleanup() resets the two in that
    // order.
    std::unique_ptr<DownloadList::Scoped> m_installed;

private slots:
    void init()
    {
        m_list = std::make_unique<DownloadList>();
        m_installed = std::make_unique<DownloadList::Scoped>(m_list.get());
    }
    void cleanup()
    {
        m_installed.reset();
        m_list.reset();
    }

    // Registers "mod 0" to "mod 100". The 101st entry pushes out the oldest, which leaves "mod 1"
    // first. A null task is accepted, and its entry starts as "Downloading".
    void boundedAtHundred()
    {
        for (int i = 0; i < 101; ++i)
            Quorvale::registerDownload(nullptr, QStringLiteral("mod %1").arg(i), {});
        QCOMPARE(downloadEntries().size(), 100);
        QCOMPARE(downloadEntries().first()->name, QStringLiteral("mod 1"));
        QCOMPARE(downloadEntries().last()->state, QStringLiteral("Downloading"));
    }

    void endStates_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("error");
        QTest::newRow("succeeded") << "succeed" << "Complete" << "";
        QTest::newRow("failed") << "fail" << "Failed" << "Checksum mismatch";
        QTest::newRow("aborted") << "abort" << "Stopped" << "";
        // A task deleted before it ended leaves its entry "Stopped"; one deleted after success
        // keeps "Complete".
        QTest::newRow("destroyed while queued") << "destroyQueued" << "Stopped" << "";
        QTest::newRow("destroyed after success") << "destroyAfter" << "Complete" << "";
    }
    void endStates()
    {
        QFETCH(QString, end);
        QFETCH(QString, state);
        QFETCH(QString, error);
        auto* task = new FakeDownload;
        Quorvale::registerDownload(task, QStringLiteral("Sodium"), {});
        const auto entry = downloadEntries().last();
        task->start();
        // A speed planted by hand, so that the reset to 0 at the end of the download can be seen.
        entry->speed = 42;
        if (end == "succeed") {
            task->succeed();
        } else if (end == "fail") {
            task->fail(error);
        } else if (end == "abort") {
            Quorvale::stopDownload(*entry);
        } else if (end == "destroyQueued") {
            Quorvale::setDownloadState(task, QStringLiteral("Queued"));
            QCOMPARE(entry->state, QStringLiteral("Queued"));
        } else {
            task->succeed();
        }
        // In the queued case the deletion itself is what ends the download. In the others the task
        // has already ended, and deleting it must not change the state or the error.
        delete task;
        QCOMPARE(entry->state, state);
        QCOMPARE(entry->error, error);
        // The entry outlives its task and must not keep pointing at it.
        QVERIFY(entry->task.isNull());
        if (end != "destroyQueued")
            QCOMPARE(entry->speed, 0.0);
    }

    void speedSampling()
    {
        FakeDownload task;
        Quorvale::registerDownload(&task, QStringLiteral("Lithium"), {});
        const auto entry = downloadEntries().last();
        task.setProgress(1000, 5000);
        QCOMPARE(entry->current, 1000);
        QCOMPARE(entry->total, 5000);
        QCOMPARE(entry->speed, 0.0);  // within the first half second

        // With -1 any elapsed time is long enough, even none, so the test needs no waiting.
        m_list->setSpeedSampleMsForTests(-1);  // sample on every signal
        task.setProgress(3000, 5000);
        QVERIFY(entry->speed > 0);
        QCOMPARE(entry->lastBytes, 3000);
        // The count falls from 3000 to 2 because the unit changed. The speed must become 0, not a
        // negative or leftover figure.
        task.setProgress(2, 5);  // step counts of a sequential task
        QCOMPARE(entry->speed, 0.0);
    }

    void retry()
    {
        int retries = 0;
        FakeDownload task;
        // The callback registers a new entry, as a real retry would. The failed entry stays in the
        // list with its state, so there are two afterwards.
        Quorvale::registerDownload(&task, QStringLiteral("Iris"), [&retries] {
            ++retries;
            Quorvale::registerDownload(nullptr, QStringLiteral("Iris"), {});
        });
        const auto failed = downloadEntries().last();
        // Refused without running the callback, which the count of 1 further down confirms.
        QVERIFY(!Quorvale::retryDownload(*failed));  // still downloading
        task.start();
        task.fail(QStringLiteral("Network down"));
        QVERIFY(Quorvale::retryDownload(*failed));
        QCOMPARE(retries, 1);
        QCOMPARE(downloadEntries().size(), 2);
        QCOMPARE(failed->state, QStringLiteral("Failed"));
        QCOMPARE(downloadEntries().last()->state, QStringLiteral("Downloading"));
    }

    void pauseFlagStartsOff() { QVERIFY(!DownloadList::get()->queuePaused()); }

    void pauseFlagOfTheInstalledList()
    {
        QVERIFY(!Quorvale::downloadQueuePaused());
        DownloadList other;
        // Installed on top of the list from init(), so the flag is read from this one while m_list
        // keeps its own.
        DownloadList::Scoped scoped(&other);
        other.setQueuePaused(true);
        QVERIFY(Quorvale::downloadQueuePaused());
        QVERIFY(!m_list->queuePaused());
    }

    // Entries go to the list installed when the download registers; the one
    // installed before is back, untouched, when the scope ends.
    void installedListIsUsed()
    {
        Quorvale::registerDownload(nullptr, QStringLiteral("Sodium"), {});
        {
            // Declared before the scope, so the scope ends first and the earlier list is back
            // before this one is destroyed.
            DownloadList other;
            DownloadList::Scoped scoped(&other);
            Quorvale::registerDownload(nullptr, QStringLiteral("Lithium"), {});
            QCOMPARE(other.entries().size(), 1);
            QCOMPARE(other.entries().first()->name, QStringLiteral("Lithium"));
        }
        QCOMPARE(DownloadList::get(), m_list.get());
        QCOMPARE(downloadEntries().size(), 1);
        QCOMPARE(downloadEntries().first()->name, QStringLiteral("Sodium"));
    }
};

QTEST_GUILESS_MAIN(DownloadListTest)
#include "DownloadListTest.moc"
