/*
 * Tests the digests, the fingerprint and the background hasher. The direct tests call
 * Hashing::hash() on bytes, paths and devices, or feed a Hashing::Digest, and compare mostly with
 * values found another way: the openssl tool, QCryptographicHash, fixed strings or a second
 * MurmurHash2. The hasher tests start a Task, whose work runs in workerPool(), and wait for its
 * finished signal, so they need a running event loop. Where a test must act while the work is
 * still pending, PoolBlocker has to hold the pool before the task starts and let go afterwards.
 */
#include "core/Hashing.h"
#include "core/WorkerPool.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent>

#include <cstdint>

using Hashing::Algorithm;

namespace {

// Textbook MurmurHash2 (seed 1) over a whole buffer, written apart from the library.
quint32 referenceMurmur2(const QByteArray& data)
{
    const std::uint32_t m = 0x5bd1e995;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    std::uint32_t len = static_cast<std::uint32_t>(data.size());
    // The length goes into the start value, so the number of bytes to be hashed must be known
    // before the first one is mixed in.
    std::uint32_t h = 1 ^ len;
    for (; len >= 4; bytes += 4, len -= 4) {
        // Joins four bytes with the lowest first, whatever the machine's byte order: "abcd" gives
        // 0x64636261. The cast on the last byte keeps the shift out of int's sign bit for values
        // from 128 up.
        std::uint32_t k = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t(bytes[3]) << 24;
        k *= m;
        k ^= k >> 24;
        k *= m;
        h = (h * m) ^ k;
    }
    // Mixes in the one to three bytes left over, falling through so that the multiplication
    // happens once. For "abcde" one word is done above and only 'e' lands here; with nothing left
    // no case applies.
    switch (len) {
        case 3: h ^= std::uint32_t(bytes[2]) << 16; [[fallthrough]];
        case 2: h ^= std::uint32_t(bytes[1]) << 8; [[fallthrough]];
        case 1: h ^= bytes[0]; h *= m;
    }
    // For empty input h is 1 here. The first shift leaves 1, the product is 1540483477, and XOR
    // with that value shifted by 15 (47011) gives 1540447798, the number in the "empty" row of
    // fingerprints_data().
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}

QByteArray hashingRandomBytes(qsizetype size, quint32 seed)
{
    // A fixed seed gives the same content each time. The upper limit of bounded() is excluded, so
    // values run from 0 to 255 and include the whitespace bytes that the fingerprint leaves out.
    QRandomGenerator generator(seed);
    QByteArray data(size, Qt::Uninitialized);
    for (auto& c : data)
        c = static_cast<char>(generator.bounded(256));
    return data;
}

// Serves its bytes, then fails every read after the first failAfter bytes.
class FailingDevice : public QIODevice {
public:
    // failAfter is an offset from the start of the data: 0 fails the first read, and the data's
    // full size means that no read fails. A sequential device also refuses to seek and reports no
    // size.
    FailingDevice(QByteArray data, qint64 failAfter, bool sequential = false)
        : m_data(std::move(data)), m_failAfter(failAfter), m_sequential(sequential)
    {}

    bool isSequential() const override { return m_sequential; }
    qint64 size() const override { return m_sequential ? 0 : m_data.size(); }
    // m_served counts the bytes given to QIODevice, which may still hold some in its buffer, so
    // both must be used up. After a failed read this stays false, which tells a failure from a
    // proper end.
    bool atEnd() const override { return m_served >= m_data.size() && bytesAvailable() == 0; }
    bool seek(qint64 pos) override
    {
        // Two positions must move together: the base class keeps the reader's, m_served the point
        // where the next readData() starts. Without the second, a rewound device would go on from
        // the old place.
        if (m_sequential || !QIODevice::seek(pos))
            return false;
        m_served = pos;
        return true;
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // The end is tested before the failure, so a device whose failAfter equals its size ends
        // normally with 0 instead of -1.
        if (m_served >= m_data.size())
            return 0;
        if (m_served >= m_failAfter)
            return -1;
        // Gives out only what lies before the failure point. With 6 MiB of data, failure at 3 MiB
        // and 2 MiB served, a request for 4 MiB gets 1 MiB, and the next call fails.
        const qint64 count = std::min({ maxSize, m_failAfter - m_served, qint64(m_data.size()) - m_served });
        memcpy(data, m_data.constData() + m_served, count);
        m_served += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_failAfter;
    bool m_sequential;
    qint64 m_served = 0;
};

// Holds every thread of the global pool so that work queued behind it waits
// until release() is called.
class PoolBlocker {
public:
    // Cuts the pool to one thread and gives that thread a task that waits on the gate, so later
    // work stays queued. The task uses this object, which must therefore outlive it.
    PoolBlocker()
    {
        m_oldMax = workerPool()->maxThreadCount();
        workerPool()->setMaxThreadCount(1);
        m_blocker = QtConcurrent::run(workerPool(), [this] { m_gate.acquire(); });
    }
    // The order matters: the gate opens first, or the wait would never end; the wait then makes
    // sure that no task still uses the gate; the old thread limit comes back last.
    ~PoolBlocker()
    {
        release();
        workerPool()->waitForDone();
        workerPool()->setMaxThreadCount(m_oldMax);
    }
    void release()
    {
        // The destructor calls this again after a test has done so. The flag keeps it to one
        // permit for the one acquire().
        if (!m_released) {
            m_gate.release();
            m_released = true;
        }
    }

private:
    // Starts without permits, so acquire() blocks until release() adds one.
    QSemaphore m_gate;
    QFuture<void> m_blocker;
    int m_oldMax = 0;
    bool m_released = false;
};

} // namespace

// Each test writes under file names of its own, because the directory lasts for the whole run.
// "missing.jar" and "x" must stay unwritten, as tests count on those files being absent.
class HashingTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString writeFile(const QString& name, const QByteArray& data)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            qFatal("could not write the test file");
        return path;
    }

    // The digest openssl's command-line tool gives for the file, or empty when it cannot.
    static QString opensslDigest(const QString& algorithm, const QString& path)
    {
        QStringList arguments{ QStringLiteral("dgst") };
        // From OpenSSL 3 on, md4 is in the legacy provider. Naming a provider stops the default
        // one from being loaded by itself, so both are named.
        if (algorithm == QLatin1String("md4"))
            arguments << QStringLiteral("-provider") << QStringLiteral("legacy") << QStringLiteral("-provider")
                      << QStringLiteral("default");
        // With -r the digest comes first on the line, followed by a space and the file name, so
        // the part before the first space is the digest alone.
        arguments << QLatin1Char('-') + algorithm << QStringLiteral("-r") << path;
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"), arguments);
        // A tool that cannot start, takes over a minute, crashes or reports an error gives an
        // empty text, which the caller turns into a skip.
        if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
            return {};
        return QString::fromLatin1(openssl.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0);
    }

    // Starts the task and waits for its one end.
    static void runToEnd(Task& task)
    {
        // The spy must exist before start(), or an early end would be missed.
        QSignalSpy finished(&task, &Task::finished);
        task.start();
        // wait() notices only signals that arrive while it runs; the count covers a task that had
        // already ended inside start(). A failed check here leaves just this helper, and the
        // calling test goes on.
        QVERIFY(finished.wait(60000) || finished.count() == 1);
        QCOMPARE(finished.count(), 1);
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void algorithmNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Algorithm>("algorithm");
        QTest::newRow("md4") << "md4" << Algorithm::Md4;
        QTest::newRow("md5") << "md5" << Algorithm::Md5;
        QTest::newRow("sha1") << "sha1" << Algorithm::Sha1;
        QTest::newRow("sha256") << "sha256" << Algorithm::Sha256;
        QTest::newRow("sha512") << "sha512" << Algorithm::Sha512;
        QTest::newRow("murmur2") << "murmur2" << Algorithm::Murmur2;
    }
    void algorithmNames()
    {
        QFETCH(QString, name);
        QFETCH(Algorithm, algorithm);
        QCOMPARE(Hashing::algorithmFromString(name), algorithm);
        QCOMPARE(Hashing::algorithmToString(algorithm), name);
    }

    // Names must match exactly: other case, a hyphen or a leading space makes them unknown. In the
    // other direction, values outside the enum also give "unknown".
    void unknownAlgorithmNames()
    {
        for (const char* name : { "SHA1", "Md5", "sha-1", "", "unknown", " sha1" })
            QCOMPARE(Hashing::algorithmFromString(QString::fromLatin1(name)), Algorithm::Unknown);
        QCOMPARE(Hashing::algorithmToString(Algorithm::Unknown), QStringLiteral("unknown"));
        QCOMPARE(Hashing::algorithmToString(static_cast<Algorithm>(42)), QStringLiteral("unknown"));
        QCOMPARE(Hashing::algorithmToString(static_cast<Algorithm>(-1)), QStringLiteral("unknown"));
    }

    void digestsMatchOpenssl_data()
    {
        QTest::addColumn<QString>("algorithmName");
        QTest::addColumn<QByteArray>("content");
        const QList<QPair<const char*, QByteArray>> contents{
            { "empty", QByteArray() },
            { "abc", QByteArray("abc") },
            { "binary 1 MiB and 3 bytes", hashingRandomBytes(1024 * 1024 + 3, 11) },
            { "binary 5 MiB", hashingRandomBytes(5 * 1024 * 1024, 12) },
        };
        // Five algorithms with four contents each make twenty rows. Murmur2 is absent because
        // openssl does not offer it; fingerprints() covers it.
        for (const char* algorithm : { "md4", "md5", "sha1", "sha256", "sha512" })
            for (const auto& [label, content] : contents)
                QTest::addRow("%s, %s", algorithm, label) << QString::fromLatin1(algorithm) << content;
    }
    void digestsMatchOpenssl()
    {
        QFETCH(QString, algorithmName);
        QFETCH(QByteArray, content);
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
            QSKIP("the openssl command-line tool is not installed, so there is no reference digest");
        const QString path = writeFile(QStringLiteral("digest.bin"), content);
        const QString expected = opensslDigest(algorithmName, path);
        if (expected.isEmpty())
            QSKIP(qPrintable(QStringLiteral("openssl cannot compute %1 here").arg(algorithmName)));

        const Algorithm algorithm = Hashing::algorithmFromString(algorithmName);
        // The same content goes through the path, the byte array and the open device, and each
        // must agree with openssl. The device version also closes what it was given, so a caller
        // cannot read on from it.
        QCOMPARE(Hashing::hash(path, algorithm), expected);
        QCOMPARE(Hashing::hash(content, algorithm), expected);

        QFile open(path);
        QVERIFY(open.open(QIODevice::ReadOnly));
        QCOMPARE(Hashing::hash(&open, algorithm), expected);
        QVERIFY(!open.isOpen());
    }

    // Fed in uneven pieces, read twice, then reset and fed again: the same
    // digest as Qt's own each time (OpenSSL's where it offers the algorithm).
    void digestFedInPieces_data()
    {
        QTest::addColumn<int>("algorithm");
        for (const auto& [name, algorithm] : QList<QPair<const char*, QCryptographicHash::Algorithm>>{
                 { "md4", QCryptographicHash::Md4 },
                 { "md5", QCryptographicHash::Md5 },
                 { "sha1", QCryptographicHash::Sha1 },
                 { "sha256", QCryptographicHash::Sha256 },
                 { "sha512", QCryptographicHash::Sha512 } })
            QTest::newRow(name) << int(algorithm);
    }
    void digestFedInPieces()
    {
        QFETCH(int, algorithm);
        const auto qtAlgorithm = static_cast<QCryptographicHash::Algorithm>(algorithm);
        const QByteArray content = hashingRandomBytes(300 * 1024 + 7, 13);
        const QByteArray expected = QCryptographicHash::hash(content, qtAlgorithm);
        Hashing::Digest digest(qtAlgorithm);
        QCOMPARE(digest.result(), QCryptographicHash::hash(QByteArray(), qtAlgorithm));
        // These five bytes must leave no trace after reset(); otherwise the digest of the pieces
        // below would differ.
        digest.addData(QByteArrayView(content).first(5));
        digest.reset();
        // The pieces grow as 1, 4, 13, 40 and so on, starting at 0, 1, 5, 18. The twelfth would be
        // 265720 bytes, but starts at 132854 of 307207, so qMin cuts it to the 174353 that are
        // left.
        for (qsizetype at = 0, piece = 1; at < content.size(); at += piece, piece = piece * 3 + 1)
            digest.addData(QByteArrayView(content).sliced(at, qMin(piece, content.size() - at)));
        QCOMPARE(digest.result(), expected);
        // A second call must give the same text, so reading the result may not use up or change
        // the state.
        QCOMPARE(digest.result(), expected);
        // Used again after a result, as a restarted download does.
        digest.reset();
        QCOMPARE(digest.result(), QCryptographicHash::hash(QByteArray(), qtAlgorithm));
        digest.addData("abc");
        QCOMPARE(digest.result(), QCryptographicHash::hash("abc", qtAlgorithm));
    }

    // A value outside the enum falls back to SHA-1, here its known digest of "abc".
    // Algorithm::Unknown is treated differently and gives an empty text.
    void outOfRangeAlgorithmHashesAsSha1()
    {
        QCOMPARE(Hashing::hash(QByteArray("abc"), static_cast<Algorithm>(42)),
                 QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
    }

    void fingerprints_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QByteArray() << "1540447798";
        // With tabs, line ends and spaces left out nothing remains, so the value is that of empty
        // input. In the same way "a b\tc\r\n" is hashed as "abc".
        QTest::newRow("whitespace only") << QByteArray("  \t\r\n\n ") << "1540447798";
        QTest::newRow("abc") << QByteArray("abc") << "1621425345";
        QTest::newRow("abc with whitespace") << QByteArray("a b\tc\r\n") << "1621425345";
        QTest::newRow("abcd") << QByteArray("abcd") << "3376380438";
        QTest::newRow("abcde") << QByteArray("abcde") << "3469237630";
        // Around the size read into memory at once, and larger than two read
        // blocks, so both passes cross block edges.
        const struct {
            const char* name;
            qsizetype size;
        } sizes[] = {{"1 MiB less a byte", 1024 * 1024 - 1}, {"1 MiB", 1024 * 1024}, {"1 MiB and a byte", 1024 * 1024 + 1},
                     {"9 MiB binary", 9 * 1024 * 1024 + 5}};
        for (const auto& size : sizes) {
            const QByteArray big = hashingRandomBytes(size.size, 21);
            // Does the filtering by hand for the reference, which hashes all it gets. The bytes
            // left out are tab (9), line feed (10), carriage return (13) and space (32); the
            // length mixed in is that of the kept bytes, not of the file.
            QByteArray kept;
            for (char c : big)
                if (c != 9 && c != 10 && c != 13 && c != 32)
                    kept.append(c);
            // Fingerprints are written as unsigned decimal numbers, not in hex like the other
            // digests.
            QTest::newRow(size.name) << big << QString::number(referenceMurmur2(kept));
        }
    }
    void fingerprints()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        QCOMPARE(Hashing::hash(content, Algorithm::Murmur2), expected);
        QCOMPARE(Hashing::hash(writeFile(QStringLiteral("fingerprint.bin"), content), Algorithm::Murmur2), expected);
    }

    // The device is closed even though no digest is made, so the caller gets it back in the same
    // state as after a successful hash.
    void unknownGivesEmptyAndCloses()
    {
        QBuffer buffer;
        buffer.setData("abc");
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QCOMPARE(Hashing::hash(&buffer, Algorithm::Unknown), QString());
        QVERIFY(!buffer.isOpen());
    }

    void missingFileGivesEmpty()
    {
        for (Algorithm algorithm : { Algorithm::Sha1, Algorithm::Murmur2, Algorithm::Md4 })
            QCOMPARE(Hashing::hash(m_dir.filePath(QStringLiteral("missing.jar")), algorithm), QString());
    }

    // Half a file must not pass for the whole: a failing read gives no digest.
    void readErrorGivesEmpty_data()
    {
        QTest::addColumn<Algorithm>("algorithm");
        QTest::addColumn<qint64>("failAfter");
        for (Algorithm algorithm : { Algorithm::Md4, Algorithm::Md5, Algorithm::Sha1, Algorithm::Sha512, Algorithm::Murmur2 }) {
            const QByteArray name = Hashing::algorithmToString(algorithm).toLatin1();
            // Failing at once tests a source that gives nothing; failing at 3 MiB of 6 tests one
            // that has already delivered good data. The casts give the values the column's exact
            // type.
            QTest::addRow("%s, at once", name.constData()) << algorithm << qint64(0);
            QTest::addRow("%s, midway", name.constData()) << algorithm << qint64(3 * 1024 * 1024);
        }
    }
    void readErrorGivesEmpty()
    {
        QFETCH(Algorithm, algorithm);
        QFETCH(qint64, failAfter);
        FailingDevice device(hashingRandomBytes(6 * 1024 * 1024, 3), failAfter);
        QVERIFY(device.open(QIODevice::ReadOnly));
        QTest::ignoreMessage(QtCriticalMsg, "Failed to read JAR to create hash!");
        QCOMPARE(Hashing::hash(&device, algorithm), QString());
        QVERIFY(!device.isOpen());
    }

    // The fingerprint reads its source twice; a source that cannot rewind has no fingerprint.
    void fingerprintOfUnrewindableSourceGivesEmpty()
    {
        const QByteArray data("abcdef");
        // With failAfter at the data's size no read fails, so the refused seek is the only thing
        // that can go wrong.
        FailingDevice device(data, data.size(), true);
        QVERIFY(device.open(QIODevice::ReadOnly));
        QTest::ignoreMessage(QtCriticalMsg, "Failed to read JAR to create hash!");
        QCOMPARE(Hashing::hash(&device, Algorithm::Murmur2), QString());
    }

    // A plain digest needs one pass and no rewind, so a sequential device works. This device
    // reports size 0, so the data has to be read until it ends, not up to its size.
    void sequentialDeviceIsHashed()
    {
        const QByteArray data = hashingRandomBytes(100000, 5);
        FailingDevice device(data, data.size(), true);
        QVERIFY(device.open(QIODevice::ReadOnly));
        QCOMPARE(Hashing::hash(&device, Algorithm::Sha256), Hashing::hash(data, Algorithm::Sha256));
    }

    void hasherSucceeds_data()
    {
        QTest::addColumn<QString>("algorithmName");
        QTest::newRow("sha1") << "sha1";
        QTest::newRow("murmur2") << "murmur2";
    }
    void hasherSucceeds()
    {
        QFETCH(QString, algorithmName);
        const QByteArray content = hashingRandomBytes(200000, 8);
        const QString path = writeFile(QStringLiteral("hasher.bin"), content);
        auto hasher = Hashing::createHasher(path, algorithmName);

        // Both signals write into one list, so the comparison also fixes their order: the hash is
        // announced before success, and a receiver of succeeded can count on having it.
        QStringList order;
        connect(hasher.get(), &Hashing::Hasher::resultsReady, this, [&](const QString& h) { order << "result:" + h; });
        connect(hasher.get(), &Task::succeeded, this, [&] { order << "succeeded"; });
        runToEnd(*hasher);
        const QString expected = Hashing::hash(content, Hashing::algorithmFromString(algorithmName));
        QCOMPARE(order, QStringList({ "result:" + expected, "succeeded" }));
        QVERIFY(hasher->wasSuccessful());
        // A finished task has nothing left to stop, so abort() refuses.
        QVERIFY(!hasher->abort());
    }

    void hasherFails_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("algorithmName");
        QTest::newRow("missing file") << "missing.jar" << "sha1";
        // The file exists for this row, so the failure comes from the name alone: lookup is
        // case-sensitive and "SHA1" is unknown.
        QTest::newRow("unknown algorithm") << "present.jar" << "SHA1";
        QTest::newRow("empty algorithm name") << "present.jar" << "";
    }
    void hasherFails()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, algorithmName);
        writeFile(QStringLiteral("present.jar"), "abc");
        Hashing::Hasher hasher(m_dir.filePath(fileName), algorithmName);
        QSignalSpy results(&hasher, &Hashing::Hasher::resultsReady);
        QSignalSpy failed(&hasher, &Task::failed);
        runToEnd(hasher);
        QCOMPARE(failed.count(), 1);
        // A missing file and an unknown name both lead to an empty digest, so they share one
        // reason. No resultsReady is sent, and listeners never see an empty hash.
        QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("Empty hash!"));
        QCOMPARE(hasher.failReason(), QStringLiteral("Empty hash!"));
        QCOMPARE(results.count(), 0);
    }

    // A finished hasher may be started again, and each run sends its own result. runToEnd() makes
    // a new spy per call, so it sees one finished signal each time.
    void hasherCanRunTwice()
    {
        const QString path = writeFile(QStringLiteral("twice.bin"), "twice");
        Hashing::Hasher hasher(path, Algorithm::Md5);
        QSignalSpy succeeded(&hasher, &Task::succeeded);
        QSignalSpy results(&hasher, &Hashing::Hasher::resultsReady);
        runToEnd(hasher);
        runToEnd(hasher);
        QCOMPARE(succeeded.count(), 2);
        QCOMPARE(results.count(), 2);
    }

    // Without a run to stop, abort() returns false and sends nothing. The file need not exist,
    // since it would be opened only by a run.
    void abortBeforeStartDoesNothing()
    {
        Hashing::Hasher hasher(m_dir.filePath(QStringLiteral("x")), Algorithm::Sha1);
        QSignalSpy aborted(&hasher, &Task::aborted);
        QVERIFY(!hasher.abort());
        QCOMPARE(aborted.count(), 0);
        QVERIFY(!hasher.isRunning());
    }

    void abortWhileRunning()
    {
        const QString path = writeFile(QStringLiteral("abort.bin"), "abort me");
        Hashing::Hasher hasher(path, Algorithm::Sha1);
        QSignalSpy aborted(&hasher, &Task::aborted);
        QSignalSpy results(&hasher, &Hashing::Hasher::resultsReady);
        QSignalSpy finished(&hasher, &Task::finished);
        {
            // Must come before start(), or the worker could finish before abort() is reached. The
            // inner scope puts the pool's thread limit back before the final checks.
            PoolBlocker blocker;
            hasher.start();
            QVERIFY(hasher.isRunning());
            // True means that the request was accepted, not that the task has ended; the aborted
            // signal follows once the worker is through.
            QVERIFY(hasher.abort());
            QCOMPARE(aborted.count(), 0); // the end comes from the worker's finish
            blocker.release();
            QVERIFY(finished.wait(60000) || finished.count() == 1);
        }
        QCOMPARE(finished.count(), 1);
        QCOMPARE(aborted.count(), 1);
        QCOMPARE(results.count(), 0);
        QCOMPARE(hasher.failReason(), QStringLiteral("Aborted"));
        QVERIFY(!hasher.abort());
    }

    // A hasher dropped while its worker still runs must not be touched by the worker's end.
    void destroyedWhileRunning()
    {
        const QString path = writeFile(QStringLiteral("dropped.bin"), "dropped");
        PoolBlocker blocker;
        auto* hasher = new Hashing::Hasher(path, Algorithm::Sha1);
        hasher->setObjectName(QStringLiteral("dropped"));
        hasher->start();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("disposed while running"));
        // The worker is still held back here, so its end is certain to come after the object is
        // gone.
        delete hasher;
        blocker.release();
        // First the worker has to finish, then the event loop delivers what its end may have
        // queued. Without both steps a late access to the deleted hasher could go unnoticed.
        workerPool()->waitForDone();
        QCoreApplication::processEvents();
    }

    void createHasherByProvider_data()
    {
        QTest::addColumn<ModPlatform::ResourceProvider>("provider");
        QTest::addColumn<Algorithm>("algorithm");
        QTest::newRow("Modrinth") << ModPlatform::ResourceProvider::Modrinth << Algorithm::Sha512;
        // CurseForge lists sha1 first, but files are matched by the fingerprint.
        QTest::newRow("CurseForge") << ModPlatform::ResourceProvider::CurseForge << Algorithm::Murmur2;
    }
    void createHasherByProvider()
    {
        QFETCH(ModPlatform::ResourceProvider, provider);
        QFETCH(Algorithm, algorithm);
        // The spaces and the line feed make this content differ from its filtered form, so the
        // CurseForge row also runs through the whitespace rule.
        const QByteArray content("some mod\n bytes");
        auto hasher = Hashing::createHasher(writeFile(QStringLiteral("provider.jar"), content), provider);
        QVERIFY(hasher);
        QSignalSpy results(hasher.get(), &Hashing::Hasher::resultsReady);
        runToEnd(*hasher);
        QCOMPARE(results.count(), 1);
        QCOMPARE(results.at(0).at(0).toString(), Hashing::hash(content, algorithm));
    }

    // A provider without a known algorithm gives a null pointer and a logged error, so callers
    // must check the result before they start it.
    void createHasherForUnknownProvider()
    {
        QTest::ignoreMessage(QtCriticalMsg, "[Hashing] Unrecognized mod platform!");
        QVERIFY(!Hashing::createHasher(m_dir.filePath(QStringLiteral("x")), static_cast<ModPlatform::ResourceProvider>(2)));
    }
};

// Runs the tests under a QCoreApplication: no display is needed, but there is an event loop for
// the signals the hasher tests wait for.
QTEST_GUILESS_MAIN(HashingTest)
#include "HashingTest.moc"
