/*
 * Checks a cache that keeps the parsed value of a file and parses again once the file has changed.
 * The tests pass a parser that counts its calls or simply reads the file, so a stale value and a
 * needless parse can both be seen. Changes are made with the modification time put back, which
 * leaves the cache to notice them by other means or to be told through the static forgetFile. The
 * remaining tests cover missing files, the size budget and use from several threads at once.
 */
#include "core/FileParseCache.h"

#include "core/FileSystem.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>

#include <atomic>
#include <numeric>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Gives the file this modification time, as a second write within the
// same clock tick would leave it.
bool setModified(const QString& path, qint64 modifiedNs)
{
    // The first entry is the access time, left as it is by UTIME_OMIT. The second splits the
    // nanoseconds: 2500000000 becomes 2 seconds and 500000000 nanoseconds.
    const timespec times[2] = { { 0, UTIME_OMIT }, { time_t(modifiedNs / 1000000000), long(modifiedNs % 1000000000) } };
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

}  // namespace

class FileParseCacheTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void secondReadSeesTheChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("parses");
        // The last column counts parses over three reads, one before the change and two after it,
        // so 1 means that the first value served throughout.
        QTest::newRow("unchanged") << "none" << QByteArray("one") << 1;
        QTest::newRow("atomic save, same size, same tick") << "atomic" << QByteArray("two") << 2;
        QTest::newRow("in place, same size, same tick, writer forgets") << "in place, forgotten" << QByteArray("two") << 2;
        QTest::newRow("in place, forgotten by another spelling") << "in place, forgotten as a/./b" << QByteArray("two") << 2;
        QTest::newRow("in place, longer, same tick") << "in place, longer" << QByteArray("three") << 2;
        QTest::newRow("in place, same size, later time") << "in place, later" << QByteArray("two") << 2;
    }
    void secondReadSeesTheChange()
    {
        QFETCH(QString, change);
        QFETCH(QByteArray, expected);
        QFETCH(int, parses);
        // The temporary folder is shared by all rows, so each row names its file after its own tag
        // and does not meet what another row left.
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
        QVERIFY(TestFiles::write(path, "one"));
        // Taken before any change, since its time is what the rows put back afterwards.
        const std::optional<FileStamp> first = fileStamp(path);
        QVERIFY(first);

        FileParseCache<QByteArray> cache(1024);
        int parsed = 0;
        auto parse = [&parsed](const QString& file) {
            ++parsed;
            return TestFiles::read(file);
        };
        QCOMPARE(cache.value(path, parse), QByteArray("one"));

        if (change == "atomic") {
            // "one" and "two" are both three bytes and the time is put back, so neither size nor
            // time gives the change away. The test makes no forgetFile call of its own in this
            // branch.
            QVERIFY(FS::write(path, "two"));
            QVERIFY(setModified(path, first->modifiedNs));
        } else if (change.startsWith("in place, forgotten")) {
            QVERIFY(TestFiles::write(path, "two"));
            QVERIFY(setModified(path, first->modifiedNs));
            // The same file reached through an extra "/./". Forgetting must work on the file meant
            // and not on the exact text of its path.
            const QString spelling = change.endsWith("a/./b") ? m_dir.path() + "/./" + QFileInfo(path).fileName() : path;
            FileParseCacheBase::forgetFile(spelling);
        } else if (change == "in place, longer") {
            // Five bytes instead of three: the size alone has to reveal the change, with the time
            // unchanged and nothing forgotten.
            QVERIFY(TestFiles::write(path, "three"));
            QVERIFY(setModified(path, first->modifiedNs));
        } else if (change == "in place, later") {
            QVERIFY(TestFiles::write(path, "two"));
            // One nanosecond is enough to count as a change, so times have to be compared at full
            // precision.
            QVERIFY(setModified(path, first->modifiedNs + 1));
        }
        // Makes sure the file system really took the restored time. Otherwise these rows could
        // pass merely because the time differed.
        if (change != "none" && change != "in place, later")
            QCOMPARE(fileStamp(path)->modifiedNs, first->modifiedNs);

        QCOMPARE(cache.value(path, parse), expected);
        QCOMPARE(parsed, parses);
        // The new parse is kept in turn.
        QCOMPARE(cache.value(path, parse), expected);
        QCOMPARE(parsed, parses);
    }

    void missingFileIsNotKept()
    {
        FileParseCache<QByteArray> cache(1024);
        int parsed = 0;
        auto parse = [&parsed](const QString&) {
            ++parsed;
            return QByteArray("nothing");
        };
        const QString path = m_dir.filePath("missing");
        QCOMPARE(cache.value(path, parse), QByteArray("nothing"));
        // The parser's result is handed back even for a missing file, but it runs again on each
        // call, so a file created later is not hidden by an old answer.
        QCOMPARE(cache.value(path, parse), QByteArray("nothing"));
        QCOMPARE(parsed, 2);
        QCOMPARE(cache.count(), 0);
    }

    void keptFilesStayWithinTheBudget()
    {
        // Each small file has 6 bytes, so a second one would bring the total to 12, over the
        // budget of 10. One entry remains, and which one is not checked.
        FileParseCache<QByteArray> cache(10);
        for (const char* name : { "first", "second", "third" })
            QVERIFY(TestFiles::write(m_dir.filePath(name), "123456"));
        QVERIFY(TestFiles::write(m_dir.filePath("large"), "12345678901"));
        auto parse = [](const QString& file) { return TestFiles::read(file); };
        for (const char* name : { "first", "second", "third" })
            cache.value(m_dir.filePath(name), parse);
        QCOMPARE(cache.count(), 1);
        // Larger than the whole budget: read, never kept.
        QCOMPARE(cache.value(m_dir.filePath("large"), parse), QByteArray("12345678901"));
        // The 11-byte file must not push out the entry that was already there.
        QCOMPARE(cache.count(), 1);
    }

    void readersOnSeveralThreads()
    {
        QStringList paths;
        for (int i = 0; i < 8; ++i) {
            paths.append(m_dir.filePath(QStringLiteral("threads-%1").arg(i)));
            QVERIFY(TestFiles::write(paths.last(), QByteArray::number(i)));
        }
        FileParseCache<QByteArray> cache(1024);
        // Workers only count mismatches, and the test thread checks the total at the end, because
        // a failed check inside the lambda would merely return from that one round.
        std::atomic<int> wrong = 0;
        QList<int> rounds(64);
        std::iota(rounds.begin(), rounds.end(), 0);
        QtConcurrent::blockingMap(rounds, [&](int round) {
            // 64 rounds over 8 files, so each file is read by 8 rounds, possibly at the same time.
            const int i = round % 8;
            if (cache.value(paths[i], [](const QString& file) { return TestFiles::read(file); }) != QByteArray::number(i))
                ++wrong;
            // Rounds 0, 5, 10 and so on drop the next file's entry while others may be reading it.
            // Those readers must still get the right value, from the cache or from a new parse.
            if (round % 5 == 0)
                FileParseCacheBase::forgetFile(paths[(i + 1) % 8]);
        });
        QCOMPARE(wrong.load(), 0);
    }
};

QTEST_GUILESS_MAIN(FileParseCacheTest)
#include "FileParseCacheTest.moc"
