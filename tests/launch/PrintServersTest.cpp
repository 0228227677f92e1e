/*
 * Runs a PrintServers step in a LaunchTask and checks the log it leaves: one entry per listed
 * host, in list order, written only once the last lookup has been answered. A name that cannot be
 * resolved is logged as N/A and does not fail the task.
 */
#include "support/LaunchFixtures.h"

#include "launch/LogModel.h"
#include "launch/PrintServers.h"

#include <QSignalSpy>
#include <QTest>

using namespace launchtest;

class PrintServersTest : public QObject {
    Q_OBJECT
private slots:
    void printsInListOrderAfterLastAnswer()
    {
        World world;
        auto task = LaunchTask::create(world.instance.get());
        const QStringList hosts{ "nonexistent.invalid", "127.0.0.1", "localhost" };
        shared_qobject_ptr<PrintServers> step(new PrintServers(task.get(), hosts));
        task->appendStep(step);
        QSignalSpy succeeded(task.get(), &Task::succeeded);
        task->start();
        // Right after start() the lookups are pending, so the step is running and nothing has been
        // logged.
        QVERIFY(step->isRunning());
        QCOMPARE(task->getLogModel()->rowCount(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(succeeded.size(), 1, 30000);
        auto model = task->getLogModel();
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->data(model->index(0), Qt::DisplayRole).toString(), QString("nonexistent.invalid resolves to:\n  N/A\n"));
        QCOMPARE(model->data(model->index(1), Qt::DisplayRole).toString(), QString("127.0.0.1 resolves to:\n  127.0.0.1\n"));
        const QString local = model->data(model->index(2), Qt::DisplayRole).toString();
        QVERIFY2(local.startsWith("localhost resolves to:\n  ") && local.endsWith("\n"), qPrintable(local));
        // Whether localhost gives IPv4, IPv6 or both depends on the system.
        QVERIFY(local.contains("127.0.0.1") || local.contains("::1"));
        for (int r = 0; r < 3; ++r)
            QCOMPARE(model->data(model->index(r), LogModel::LevelRole).toInt(), int(MessageLevel::Launcher));
    }

    void repeatedNameStillEnds()
    {
        World world;
        auto task = LaunchTask::create(world.instance.get());
        // If the step counted distinct names, it would reach 1 while waiting for 2 and never end.
        // Both entries must be answered and logged.
        task->appendStep(shared_qobject_ptr<LaunchStep>(new PrintServers(task.get(), { "127.0.0.1", "127.0.0.1" })));
        QSignalSpy succeeded(task.get(), &Task::succeeded);
        task->start();
        QTRY_COMPARE_WITH_TIMEOUT(succeeded.size(), 1, 30000);
        QCOMPARE(task->getLogModel()->rowCount(), 2);
    }

    void emptyListSucceedsAtOnce()
    {
        World world;
        auto task = LaunchTask::create(world.instance.get());
        task->appendStep(shared_qobject_ptr<LaunchStep>(new PrintServers(task.get(), {})));
        QSignalSpy succeeded(task.get(), &Task::succeeded);
        task->start();
        // Checked without waiting: with no lookup whose answer could end the step, success has to
        // come from within start() itself.
        QCOMPARE(succeeded.size(), 1);
        QCOMPARE(task->getLogModel()->rowCount(), 0);
    }
};

QTEST_GUILESS_MAIN(PrintServersTest)
#include "PrintServersTest.moc"
