#include "core/FreedMemory.h"
#include "core/WorkerPool.h"

#include <QFile>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

}  // namespace

class FreedMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { boundKeptFreeMemory(); }

    // A worker that freed a large block, then a burst of small ones (a big
    // reply, then the records of a pack), gives the burst back as it frees it.
    void workerHeapGivesBackFreedBursts()
    {
#if !defined(__GLIBC__)
        QSKIP("the bound is set for the GNU C library's allocator");
#elif defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer's allocator holds freed memory back on purpose");
#endif
        constexpr size_t large = 24u << 20;
        constexpr size_t block = 4096;
        // Under twice the large block: unbounded, the allocator keeps it all.
        constexpr size_t burst = 32u << 20;
        qint64 before = -1;
        qint64 held = -1;
        qint64 after = -1;
        std::thread worker([&] {
            // Through a volatile pointer: the compiler may drop an allocation
            // it can see freed unread.
            char* volatile big = static_cast<char*>(std::malloc(large));
            if (!big)
                return;
            std::memset(big, 1, large);
            std::free(big);
            before = residentBytes();
            std::vector<char*> blocks;
            blocks.reserve(burst / block);
            for (size_t made = 0; made < burst; made += block) {
                char* piece = static_cast<char*>(std::malloc(block));
                std::memset(piece, 2, block);
                blocks.push_back(piece);
            }
            held = residentBytes();
            // Newest first: each freed block joins the heap's free top.
            for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
                std::free(*it);
            after = residentBytes();
        });
        worker.join();
        QVERIFY(before > 0 && held > 0 && after > 0);
        QVERIFY2(held - before > qint64(burst) / 2, "the burst was not resident while held");
        QVERIFY2(after - before < qint64(burst) / 8,
                 qPrintable(QStringLiteral("%1 MB of the %2 MB freed stayed resident")
                                .arg((after - before) >> 20)
                                .arg(burst >> 20)));
    }

    // A worker that read a large answer into many small pieces and freed
    // them itself leaves them at its own heap's free top, which malloc_trim
    // does not reach: the trim after an install gives them back all the same.
    void workersHeapTopsAreTrimmed()
    {
#if !defined(__GLIBC__)
        QSKIP("the C library's allocator is what keeps the memory");
#elif defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer's allocator holds freed memory back on purpose");
#endif
        constexpr int pieces = 200000;
        const qint64 before = residentBytes();
        // Nothing else is allocated on the worker meanwhile: a block left
        // above the pieces would keep them off the heap's top.
        QtConcurrent::run(workerPool(), [] {
            std::vector<char*> made;
            made.reserve(pieces);
            for (int i = 0; i < pieces; ++i) {
                // A document's strings and values: mostly small, some larger.
                const size_t size = i % 3 ? 100 : 200;
                made.push_back(static_cast<char*>(std::malloc(size)));
                std::memset(made.back(), 3, size);
            }
            for (char* piece : made)
                std::free(piece);
        }).waitForFinished();
        const qint64 freed = residentBytes();
        constexpr qint64 mebibyte = 1 << 20;
        QVERIFY(before > 0 && freed > 0);
        if (freed - before < 20 * mebibyte)
            QSKIP("this allocator gave the pieces back as they were freed");
        releaseFreedMemorySoon();
        // Before, they stayed until the worker ended, 30 s after its last work.
        QTRY_VERIFY2_WITH_TIMEOUT(residentBytes() - before < 4 * mebibyte,
                                  qPrintable(QStringLiteral("%1 MB of the %2 MB freed stayed resident")
                                                 .arg((residentBytes() - before) / mebibyte)
                                                 .arg((freed - before) / mebibyte)),
                                  10000);
    }
};

QTEST_GUILESS_MAIN(FreedMemoryTest)
#include "FreedMemoryTest.moc"
