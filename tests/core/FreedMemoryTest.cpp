#include "core/FreedMemory.h"

#include <QFile>
#include <QTest>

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
};

QTEST_GUILESS_MAIN(FreedMemoryTest)
#include "FreedMemoryTest.moc"
