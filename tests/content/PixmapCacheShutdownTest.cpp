#include "content/PixmapCache.h"

#include <QGuiApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

std::atomic<int> s_clockReads{ 0 };
QTime countingNow()
{
    ++s_clockReads;
    return QTime(12, 0);
}

}  // namespace

// Parse jobs run on a pool that outlives the application and ask the cache
// from there; these cases end the cache or the application under them.
class PixmapCacheShutdownTest : public QObject {
    Q_OBJECT

    static std::unique_ptr<QGuiApplication> makeApplication()
    {
        static int argc = 1;
        static char name[] = "PixmapCacheShutdownTest";
        static char* argv[] = { name, nullptr };
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }

private slots:
    // The main thread never serves the call: the worker is let go when the
    // cache is destroyed, and gets a miss.
    void workerWaitingWhenTheCacheGoes()
    {
        auto app = makeApplication();
        auto* cache = new PixmapCache;
        PixmapCache::install(cache);
        std::atomic<int> answer{ -1 };
        QThread* worker = QThread::create([&answer] {
            QPixmap found;
            answer = PixmapCache::find(QPixmapCache::Key(), &found) ? 1 : 0;
        });
        worker->start();
        QThread::msleep(100);  // the call is posted; no events are served here
        QCOMPARE(answer.load(), -1);
        delete cache;
        QVERIFY(worker->wait(5000));
        delete worker;
        QCOMPARE(answer.load(), 0);
        QVERIFY(!PixmapCache::installed());
    }

    // Once the application object is going its main thread answers nothing:
    // a worker's call does not run the cache's work on the worker instead.
    void workerCallingAfterTheApplicationWent()
    {
        auto app = makeApplication();
        PixmapCache cache;
        cache.setClockForTests(&countingNow);
        const PixmapCache::Scoped installed(&cache);
        app.reset();

        s_clockReads = 0;
        bool raised = true;
        QThread* worker = QThread::create([&raised] { raised = PixmapCache::markCacheMissByEviciton(); });
        worker->start();
        QVERIFY(worker->wait(5000));
        delete worker;
        QVERIFY(!raised);
        QCOMPARE(s_clockReads.load(), 0);  // the miss was not counted off the main thread
    }

    // A worker calling all through the application's end is never left
    // waiting, whichever side of the end its calls fall on.
    void workerCallingThroughTheEnd()
    {
        auto app = makeApplication();
        auto* cache = new PixmapCache(app.get());
        PixmapCache::install(cache);
        std::atomic<bool> stop{ false };
        std::atomic<int> calls{ 0 };
        QThread* worker = QThread::create([&] {
            while (!stop) {
                PixmapCache::markCacheMissByEviciton();
                ++calls;
            }
        });
        worker->start();
        QTRY_VERIFY(calls.load() > 20);
        app.reset();
        const int atTheEnd = calls.load();
        for (int waited = 0; calls.load() <= atTheEnd + 20 && waited < 5000; waited += 10)
            QThread::msleep(10);
        QVERIFY(calls.load() > atTheEnd + 20);
        stop = true;
        QVERIFY(worker->wait(5000));
        delete worker;
        QVERIFY(!PixmapCache::installed());
    }
};

QTEST_APPLESS_MAIN(PixmapCacheShutdownTest)
#include "PixmapCacheShutdownTest.moc"
