#include "application/ProgramLogSink.h"

#include "launch/LogModel.h"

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
            for (int i = 0; i < 500; ++i)
                ProgramLogSink::append(i % 2 ? QtWarningMsg : QtInfoMsg, QString("worker %1").arg(i));
        });
        worker->start();
        QVERIFY(worker->wait(10000));
        delete worker;
        // Nothing reaches the model outside its own thread's event loop.
        QCOMPARE(model.rowCount(), 0);
        ProgramLogSink::append(QtCriticalMsg, "main");
        QTRY_COMPARE(model.rowCount(), 501);
        for (int i = 0; i < 500; ++i)
            QCOMPARE(model.data(model.index(i), Qt::DisplayRole).toString(), QString("worker %1").arg(i));
        QCOMPARE(model.data(model.index(1), LogModel::LevelRole).toInt(), int(MessageLevel::Warning));
        QCOMPARE(model.data(model.index(500), Qt::DisplayRole).toString(), QString("main"));
        QCOMPARE(model.lastLevel(), MessageLevel::Error);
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
        delete model;
        QCoreApplication::processEvents();
        ProgramLogSink::append(QtInfoMsg, "after");
        QCoreApplication::processEvents();
    }
};

QTEST_GUILESS_MAIN(ProgramLogSinkTest)
#include "ProgramLogSinkTest.moc"
