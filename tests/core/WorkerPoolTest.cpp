#include "support/HeldWorkers.h"

#include "core/DeletePathTask.h"
#include "core/WorkerPool.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <atomic>
#include <thread>

class WorkerPoolTest : public QObject {
    Q_OBJECT

private slots:
    // Qt's raster painting splits a large fill over its own pool and waits for
    // it: with the program's work there, an export or extraction holding every
    // worker would freeze every window until it ended.
    void paintsWhileEveryWorkerIsBusy()
    {
        QVERIFY(workerPool() != QThreadPool::globalInstance());
        HeldWorkers held;
        // Only a painting that waits on the held workers lasts this long; the
        // workers are let go then, so the test fails instead of hanging.
        std::atomic<bool> painted = false;
        std::atomic<bool> gaveUp = false;
        std::thread watchdog([&] {
            for (int i = 0; i < 600 && !painted; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!painted) {
                gaveUp = true;
                held.release();
            }
        });
        QImage picture(1200, 900, QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&picture);
            QLinearGradient gradient(0, 0, 1200, 900);
            gradient.setColorAt(0, Qt::darkBlue);
            gradient.setColorAt(1, Qt::white);
            painter.fillRect(picture.rect(), gradient);
        }
        painted = true;
        watchdog.join();
        QVERIFY2(!gaveUp, "painting waited for the held workers");
        QCOMPARE(picture.pixelColor(0, 0).blue() > 100, true);
    }

    // The other side: Qt's own pool being busy (its painting, or a library's
    // work there) holds up none of the program's work.
    void workGoesOnWhileTheGlobalPoolIsBusy()
    {
        QTemporaryDir root;
        const QString folder = root.filePath("old-instance");
        QVERIFY(QDir().mkpath(folder + "/saves/world"));
        QFile file(folder + "/saves/world/level.dat");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("level");
        file.close();

        HeldWorkers held(QThreadPool::globalInstance());
        DeletePathTask task({ folder });
        QSignalSpy succeeded(&task, &Task::succeeded);
        task.start();
        QTRY_COMPARE_WITH_TIMEOUT(succeeded.size(), 1, 30000);
        QVERIFY(!QFileInfo::exists(folder));
    }
};

QTEST_GUILESS_MAIN(WorkerPoolTest)
#include "WorkerPoolTest.moc"
