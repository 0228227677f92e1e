/*
 * Checks how the cache counts evictions that follow each other closely and raises the QPixmapCache
 * limit, and how its static calls reach the installed instance. Time is under the tests' control:
 * miss() moves a shared clock forward and then reports one miss to the cache, which reads that
 * clock. The limit belongs to the whole process, so limit and clock are both reset before each
 * test.
 */
#include "content/PixmapCache.h"

#include <QRegularExpression>
#include <QTest>
#include <QThread>

namespace {

// Kept at file level because the cache takes its clock as a plain function, which cannot carry
// state of its own.
QTime s_now;
QTime fixedNow()
{
    return s_now;
}

}  // namespace

class PixmapCacheTest : public QObject {
    Q_OBJECT

    bool miss(PixmapCache& cache, int stepMs)
    {
        // The clock moves first, so stepMs is the distance from the previous miss. addMSecs wraps
        // round at midnight.
        s_now = s_now.addMSecs(stepMs);
        return cache._markCacheMissByEviciton();
    }

private slots:
    void init()
    {
        s_now = QTime(12, 0);
        QPixmapCache::setCacheLimit(10240);
    }

    void firstMissDoesNotCount()
    {
        PixmapCache cache;
        cache.setClockForTests(&fixedNow);
        // There is no earlier miss to measure from, so this one only records its time.
        QVERIFY(!miss(cache, 0));
        QCOMPARE(cache.m_fast_miss_count, 0);
        QVERIFY(cache.m_last_eviction_miss.isValid());
    }

    void fastMisses_data()
    {
        QTest::addColumn<int>("stepMs");
        QTest::addColumn<bool>("raised");
        // The boundary is one second, exclusive: 999 ms is still fast, 1000 ms is not.
        QTest::newRow("999 ms apart counts") << 999 << true;
        QTest::newRow("1000 ms apart resets") << 1000 << false;
    }
    void fastMisses()
    {
        QFETCH(int, stepMs);
        QFETCH(bool, raised);
        PixmapCache cache;
        cache.setClockForTests(&fixedNow);
        QVERIFY(!miss(cache, 0));
        // With the first miss uncounted, these are fast misses 1 to 14 in the 999 ms row and must
        // not raise the limit yet; the fifteenth, below, does.
        for (int i = 1; i < 15; ++i)
            QVERIFY(!miss(cache, stepMs));
        QCOMPARE(miss(cache, stepMs), raised);
        QCOMPARE(QPixmapCache::cacheLimit(), raised ? 20480 : 10240);
        // Zero in both rows for different reasons: raising the limit clears the count, and slow
        // misses never build one up.
        QCOMPARE(cache.m_fast_miss_count, 0);
    }

    void acrossMidnightCountsAsFast()
    {
        s_now = QTime(23, 59, 59, 900);
        PixmapCache cache;
        cache.setClockForTests(&fixedNow);
        QVERIFY(!miss(cache, 0));
        // 200 ms after 23:59:59.900 the clock reads 00:00:00.100. A plain difference would be
        // almost a day backwards, yet the miss has to count as fast.
        QVERIFY(!miss(cache, 200));
        QCOMPARE(cache.m_fast_miss_count, 1);
    }

    void thresholdZeroRaisesAtOnce()
    {
        PixmapCache cache;
        cache.setClockForTests(&fixedNow);
        QVERIFY(cache._setFastEvictionThreshold(0));
        // With threshold 0 even the first miss raises the limit, although it has no predecessor.
        QVERIFY(miss(cache, 0));
        QCOMPARE(QPixmapCache::cacheLimit(), 20480);
    }

    void limitIsCapped()
    {
        PixmapCache cache;
        cache.setClockForTests(&fixedNow);
        cache._setFastEvictionThreshold(0);
        // Doubling 536870900 would give 1073741800, so the result is held at the cap of 536870911
        // and a debug message is logged.
        QPixmapCache::setCacheLimit(536870910 - 10);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("reached it's limit$"));
        QVERIFY(miss(cache, 0));
        QCOMPARE(QPixmapCache::cacheLimit(), 536870911);
    }

    void replaceNeedsAValidKey()
    {
        PixmapCache cache;
        const PixmapCache::Scoped installed(&cache);
        QPixmapCache::Key key;
        QPixmap pixmap(4, 4);
        // Replacing does not stand in for inserting: an unset key is refused and left unset.
        QVERIFY(!cache._replace(key, pixmap));
        QVERIFY(!key.isValid());
        key = PixmapCache::insert(pixmap);
        QVERIFY(key.isValid());
        QVERIFY(cache._replace(key, pixmap));
        QVERIFY(key.isValid());
        QPixmap found;
        QVERIFY(PixmapCache::find(key, &found));
    }

    // The plain slots hand straight through to QPixmapCache.
    void plainSlots()
    {
        // Not installed, since the slots are called on the object directly.
        PixmapCache cache;
        QVERIFY(cache._setCacheLimit(20480));
        QCOMPARE(cache._cacheLimit(), 20480);
        QPixmap pixmap(4, 4);
        QVERIFY(cache._insert(QStringLiteral("a"), pixmap));
        QPixmap found;
        QVERIFY(cache._find(QStringLiteral("a"), &found));
        QVERIFY(cache._remove(QStringLiteral("a")));
        QVERIFY(!cache._find(QStringLiteral("a"), &found));
        QVERIFY(cache._insert(QStringLiteral("b"), pixmap));
        QVERIFY(cache._clear());
        QVERIFY(!cache._find(QStringLiteral("b"), &found));
    }

    // Without an installed cache nothing is stored or found, and nothing
    // crashes; a cache that ends takes itself out.
    void nothingRegistered()
    {
        {
            PixmapCache ended;
            PixmapCache::install(&ended);
        }
        QVERIFY(!PixmapCache::installed());
        const QPixmapCache::Key key = PixmapCache::insert(QPixmap(4, 4));
        QVERIFY(!key.isValid());
        QPixmap found;
        QVERIFY(!PixmapCache::find(key, &found));
        QVERIFY(!PixmapCache::markCacheMissByEviciton());
    }

    // From a worker the call blocks until the main thread ran the slot.
    void callFromWorker()
    {
        PixmapCache cache;
        cache.setClockForTests(&fixedNow);
        const PixmapCache::Scoped installed(&cache);
        bool returned = false;
        QThread* worker = QThread::create([&returned] {
            PixmapCache::markCacheMissByEviciton();
            returned = true;
        });
        worker->start();
        // Runs the event loop while waiting, which is what serves the worker's call. A plain
        // wait() would block this thread while the worker waits for it.
        QTRY_VERIFY(worker->isFinished());
        delete worker;
        QVERIFY(returned);
        QVERIFY(cache.m_last_eviction_miss.isValid());  // the slot ran (on this thread, the cache's)
    }
};

QTEST_MAIN(PixmapCacheTest)
#include "PixmapCacheTest.moc"
