/*
 * Checks how log lines travel from ProgramLogSink::append to the LogModel last passed to setModel.
 * Appending queues a line, and the rows appear once the event loop of the model's thread runs, so
 * the tests wait with QTRY_COMPARE or call processEvents before counting. The sink's model
 * outlasts a single test, so tests that install a local model set it back to null before that
 * model goes out of scope.
 */
#include "application/ProgramLogSink.h"

#include "launch/LogModel.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

class ProgramLogSinkTest : public QObject {
    Q_OBJECT
private slots:
    void linesFromOtherThreadsArriveInOrder()
    {
        LogModel model;
        model.setMaxLines(10000);
        ProgramLogSink::setModel(&model);
        QThread* worker = QThread::create([] {
            // Odd numbers go out as warnings, so row 1 must later carry the Warning level.
            for (int i = 0; i < 500; ++i)
                ProgramLogSink::append(i % 2 ? QtWarningMsg : QtInfoMsg, QString("worker %1").arg(i));
        });
        worker->start();
        // wait() blocks this thread without running its event loop, so all 500 lines are still
        // pending at the count below.
        QVERIFY(worker->wait(10000));
        delete worker;
        // Nothing reaches the model outside its own thread's event loop.
        QCOMPARE(model.rowCount(), 0);
        // Sent after the worker has ended, so it must land in row 500, behind rows 0 to 499.
        ProgramLogSink::append(QtCriticalMsg, "main");
        QTRY_COMPARE(model.rowCount(), 501);
        for (int i = 0; i < 500; ++i)
            QCOMPARE(model.data(model.index(i), Qt::DisplayRole).toString(), QString("worker %1").arg(i));
        QCOMPARE(model.data(model.index(1), LogModel::LevelRole).toInt(), int(MessageLevel::Warning));
        QCOMPARE(model.data(model.index(500), Qt::DisplayRole).toString(), QString("main"));
        QCOMPARE(model.lastLevel(), MessageLevel::Error);
        ProgramLogSink::setModel(nullptr);
    }

    // Views see the lines of one event-loop turn arrive as one insertion.
    void linesOfOneTurnArriveTogether()
    {
        LogModel model;
        model.setMaxLines(1000);
        ProgramLogSink::setModel(&model);
        // The spy counts insertions, not rows: 100 appends must give one signal.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        for (int i = 0; i < 100; ++i)
            ProgramLogSink::append(QtDebugMsg, QString("line %1").arg(i));
        QTRY_COMPARE(model.rowCount(), 100);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(model.data(model.index(99), Qt::DisplayRole).toString(), QString("line 99"));
        ProgramLogSink::append(QtDebugMsg, "next turn");
        QTRY_COMPARE(model.rowCount(), 101);
        QCOMPARE(inserted.count(), 2);
        ProgramLogSink::setModel(nullptr);
    }

    void linesGoToTheModelTheyWereLoggedFor()
    {
        LogModel first;
        LogModel second;
        ProgramLogSink::setModel(&first);
        ProgramLogSink::append(QtInfoMsg, "for the first");
        // The model is switched while the first line is still pending, so a line must keep the
        // model that was set when it was appended.
        ProgramLogSink::setModel(&second);
        ProgramLogSink::append(QtInfoMsg, "for the second");
        QTRY_COMPARE(second.rowCount(), 1);
        QCOMPARE(first.rowCount(), 1);
        QCOMPARE(first.data(first.index(0), Qt::DisplayRole).toString(), QString("for the first"));
        QCOMPARE(second.data(second.index(0), Qt::DisplayRole).toString(), QString("for the second"));
        ProgramLogSink::setModel(nullptr);
    }

    void noModelNoLines()
    {
        LogModel model;
        ProgramLogSink::setModel(nullptr);
        ProgramLogSink::append(QtInfoMsg, "dropped");
        QCoreApplication::processEvents();
        QCOMPARE(model.rowCount(), 0);
    }

    void destroyedModelIsSafe()
    {
        auto* model = new LogModel;
        ProgramLogSink::setModel(model);
        ProgramLogSink::append(QtInfoMsg, "queued");
        // The model goes away with a line pending and while still set in the sink. There is
        // nothing to compare: the test passes by getting through the delivery and one more append
        // without a crash.
        delete model;
        QCoreApplication::processEvents();
        ProgramLogSink::append(QtInfoMsg, "after");
        QCoreApplication::processEvents();
    }
};

QTEST_GUILESS_MAIN(ProgramLogSinkTest)
#include "ProgramLogSinkTest.moc"
