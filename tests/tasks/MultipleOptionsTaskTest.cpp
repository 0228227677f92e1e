/*
 * Checks that a MultipleOptionsTask tries its subtasks one after another, stops at the first
 * success and fails when none succeeds. The table test plays whole lists of outcomes and compares
 * how often each option was started. The other test ends its options by hand, to read status and
 * progress between two attempts.
 */
#include "TaskTestSupport.h"

#include "tasks/MultipleOptionsTask.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using Outcome = FakeTask::Outcome;

class MultipleOptionsTaskTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("launcher.task.debug=false")); }
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void triesOptionsUntilOneSucceeds_data()
    {
        QTest::addColumn<QList<Outcome>>("outcomes");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QList<int>>("starts");
        // An empty list ends as a failure, with the same reason and warning as a list in which
        // each option failed.
        QTest::newRow("no options") << QList<Outcome>{} << false << QList<int>{};
        QTest::newRow("first succeeds") << QList<Outcome>{ Outcome::Succeed, Outcome::Succeed, Outcome::Fail } << true
                                        << QList<int>{ 1, 0, 0 };
        // starts holds one count per option: fail, succeed, succeed gives 1, 1, 0, since the third
        // is not needed any more.
        QTest::newRow("second succeeds") << QList<Outcome>{ Outcome::Fail, Outcome::Succeed, Outcome::Succeed } << true
                                         << QList<int>{ 1, 1, 0 };
        QTest::newRow("aborted option is passed over") << QList<Outcome>{ Outcome::Abort, Outcome::Succeed } << true
                                                       << QList<int>{ 1, 1 };
        QTest::newRow("all fail") << QList<Outcome>{ Outcome::Fail, Outcome::Abort, Outcome::Fail } << false
                                  << QList<int>{ 1, 1, 1 };
    }

    void triesOptionsUntilOneSucceeds()
    {
        QFETCH(QList<Outcome>, outcomes);
        QFETCH(bool, succeeds);
        QFETCH(QList<int>, starts);

        MultipleOptionsTask options("mirrors");
        QList<shared_qobject_ptr<FakeTask>> subs;
        for (auto outcome : outcomes) {
            // This reason must not reach the outside: on failure the task reports its own fixed
            // text instead.
            subs.append(makeShared<FakeTask>(outcome, QStringLiteral("unreachable")));
            options.addTask(subs.last());
        }
        EndLog ends(options);
        LogCapture log;
        options.start();
        QTRY_VERIFY(options.isFinished());
        // Keeps the loop turning after the end, so that an option started too late or a second end
        // signal would be noticed.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();

        // One outcome signal plus finished; more would mean that the task ended twice.
        QCOMPARE(ends.events.size(), 2);
        QCOMPARE(options.wasSuccessful(), succeeds);
        QList<int> actualStarts;
        for (const auto& sub : subs)
            actualStarts.append(sub->starts);
        QCOMPARE(actualStarts, starts);
        if (!succeeds) {
            QCOMPARE(options.failReason(), QStringLiteral("All attempts have failed!"));
            QCOMPARE(log.matching(QtWarningMsg, "default", "All attempts have failed!").size(), 1);
        }
        QVERIFY(log.matching(QtCriticalMsg, "launcher.task", "while not running").isEmpty());
    }

    void statusCountsTheAttempt()
    {
        MultipleOptionsTask options;
        auto a = makeShared<FakeTask>();
        auto b = makeShared<FakeTask>();
        options.addTask(a);
        options.addTask(b);
        options.start();
        QTRY_VERIFY(a->isRunning());
        QCOMPARE(options.getStatus(), QStringLiteral("Attempting task 1 out of 2"));
        // The second option must not start while the first is still undecided.
        QCOMPARE(b->starts, 0);
        a->fail("mirror down");
        QTRY_VERIFY(b->isRunning());
        QCOMPARE(options.getStatus(), QStringLiteral("Attempting task 2 out of 2"));
        // A failed attempt counts as progress too: 1 of 2 after a has failed, 2 of 2 after b has
        // succeeded.
        QCOMPARE(options.getProgress(), 1);
        QCOMPARE(options.getTotalProgress(), 2);
        b->succeed();
        QTRY_VERIFY(options.wasSuccessful());
        QCOMPARE(options.getProgress(), 2);
    }
};

QTEST_GUILESS_MAIN(MultipleOptionsTaskTest)
#include "MultipleOptionsTaskTest.moc"
