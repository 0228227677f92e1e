/*
 * Tests gzipDeflate, gzipInflate, gzipReadFileByBlocks and gzipErrorText against data made in
 * memory. The generators give the same bytes on each run, compress() turns them into gzip streams,
 * and the tests cut, patch or extend those streams to see what is refused and what is accepted.
 * The in-memory functions answer with a bool and an output buffer, the block reader with an error
 * text that is empty on success. For the block reader the stream first goes into a file in the
 * shared temporary directory, and readBlocks() gathers what the callback receives.
 */
#include "core/GZip.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator generator(seed);
    // The bytes start out undefined, which is fine only because the loop below writes each of
    // them.
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes) {
        byte = static_cast<char>(generator.bounded(256));
    }
    return bytes;
}

// Text-like data that compresses well but not absurdly.
QByteArray logLines(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        bytes += "[12:00:" + QByteArray::number(i % 60) + "] [Render thread/INFO]: line " + QByteArray::number(i) +
                 "\n";
    }
    return bytes;
}

// Stops the whole program on failure: by default QVERIFY leaves with a plain return, which a
// function with a result cannot use.
QByteArray compress(const QByteArray& data)
{
    QByteArray compressed;
    if (!gzipDeflate(data, compressed)) {
        qFatal("gzipDeflate failed on test data");
    }
    return compressed;
}

// What one pass of the block reader gave: its error text, the blocks joined in order, and how
// often the callback ran.
struct BlockRun {
    QString error;
    QByteArray data;
    int blocks = 0;
};

// Reads the file through gzipReadFileByBlocks. A negative stopAfter reads to the end, otherwise
// the callback asks to stop once that many blocks have come.
BlockRun readBlocks(const QString& path, int stopAfter = -1)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("cannot open test file");
    }
    BlockRun run;
    run.error = gzipReadFileByBlocks(&file, [&](const QByteArray& block) {
        run.data += block;
        ++run.blocks;
        // True asks for more. The count is raised first, so with stopAfter 1 the first block gives
        // 1 < 1, false, and reading ends there.
        return stopAfter < 0 || run.blocks < stopAfter;
    });
    return run;
}

}  // namespace

class GZipTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Opening for writing empties an existing file, so the rows of one test can reuse a name. The
    // QFile closes on return, which flushes the content before a caller opens the path.
    QString writeFile(const QString& name, const QByteArray& content)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
            qFatal("cannot write test file");
        }
        return path;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("one byte") << QByteArray("x");
        QTest::newRow("text") << QByteArray("hello gzip");
        // The length is given because the text holds zero bytes; without it the array would end at
        // the first one and be empty.
        QTest::newRow("binary with zeros") << QByteArray("\0\1\2\0\0\xff", 6);
        QTest::newRow("incompressible") << randomBytes(100000, 7);
        QTest::newRow("log text") << logLines(5000);
        // Expands about a thousandfold: the output capacity has to grow many times.
        QTest::newRow("zeros") << QByteArray(8 * 1024 * 1024, '\0');
    }

    void roundTrip()
    {
        QFETCH(QByteArray, data);
        QByteArray compressed;
        QVERIFY(gzipDeflate(data, compressed));
        // Ten bytes of header and eight of trailer are the least a gzip stream has; 31 and 139 are
        // its two opening bytes. The casts matter where char is signed, as 139 would then read as
        // -117.
        QVERIFY(compressed.size() >= 18);
        QCOMPARE(static_cast<unsigned char>(compressed.at(0)), 31);
        QCOMPARE(static_cast<unsigned char>(compressed.at(1)), 139);

        // Filled beforehand to show that the result replaces old content and is not appended to
        // it.
        QByteArray inflated("stale content");
        QVERIFY(gzipInflate(compressed, inflated));
        QCOMPARE(inflated, data);
    }

    // Empty input counts as success both ways and clears the output. Deflating nothing thus gives
    // no bytes at all, not a gzip stream with an empty body.
    void emptyBuffers()
    {
        QByteArray out("stale");
        QVERIFY(gzipDeflate(QByteArray(), out));
        QVERIFY(out.isEmpty());
        out = "stale";
        QVERIFY(gzipInflate(QByteArray(), out));
        QVERIFY(out.isEmpty());
    }

    void inflateRefusesOtherData_data()
    {
        const QByteArray data = logLines(200);
        const QByteArray gzip = compress(data);

        QTest::addColumn<QByteArray>("input");
        // qCompress puts a four-byte size before a zlib stream.
        QTest::newRow("zlib wrapper") << qCompress(data).mid(4);
        // zlib's gzip header here is the fixed ten bytes, the trailer eight.
        QTest::newRow("raw deflate") << gzip.mid(10, gzip.size() - 18);
        QTest::newRow("truncated") << gzip.left(gzip.size() / 2);
        // Takes away the declared size but leaves the checksum, so the compressed data itself is
        // complete and only the trailer is short.
        QTest::newRow("trailer cut off") << gzip.chopped(4);
        QByteArray badCrc = gzip;
        // The trailer is the checksum, then the size, four bytes each, so the eighth byte from the
        // end is the checksum's first. XOR with a nonzero value is sure to change it.
        badCrc[badCrc.size() - 8] = static_cast<char>(badCrc.at(badCrc.size() - 8) ^ 0x55);
        QTest::newRow("checksum mismatch") << badCrc;
        QTest::newRow("plain text") << QByteArray("not compressed at all");
    }

    // Only the refusal is checked here; the content of out afterwards is covered by
    // inflateWithinABound().
    void inflateRefusesOtherData()
    {
        QFETCH(QByteArray, input);
        QByteArray out;
        QVERIFY(!gzipInflate(input, out));
    }

    // The size a stream's last bytes declare is only a first guess for the
    // buffer: what follows a stream, or a size that lies, changes nothing.
    void declaredSizeIsOnlyAGuess_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("after");
        const QByteArray text = logLines(3000);
        // Writes a number as gzip stores its size field, lowest byte first: le(10) gives 0a 00 00
        // 00. Put after a stream, these four bytes stand where a reader looks for the declared
        // size.
        auto le = [](quint32 value) {
            QByteArray bytes(4, '\0');
            for (int i = 0; i < 4; ++i)
                bytes[i] = char(value >> (8 * i));
            return bytes;
        };
        QTest::newRow("nothing after") << text << QByteArray();
        QTest::newRow("claims less") << text << le(10);
        QTest::newRow("claims a little more") << text << le(quint32(text.size() + 100));
        // Close to 4 GiB, for a text far smaller than that; a buffer of the claimed size must not
        // be a condition for success.
        QTest::newRow("claims far more") << text << le(0xfffffff0u);
        QTest::newRow("a tiny stream claims much") << QByteArray("x") << le(1u << 20);
    }
    void declaredSizeIsOnlyAGuess()
    {
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, after);
        QByteArray out;
        QVERIFY(gzipInflate(compress(data) + after, out));
        QCOMPARE(out, data);
    }

    // A bound refuses more output, whatever size the stream declares.
    void inflateWithinABound_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<qsizetype>("maxSize");
        QTest::addColumn<bool>("inflated");
        const QByteArray text = logLines(3000);
        QTest::newRow("well within") << text << text.size() * 2 << true;
        QTest::newRow("exactly the bound") << text << text.size() << true;
        QTest::newRow("one byte over") << text << text.size() - 1 << false;
        // Its guess is not trusted and its buffer doubles up to the bound.
        QTest::newRow("zeros past the bound") << QByteArray(4 * 1024 * 1024, '\0') << qsizetype(1024 * 1024) << false;
        // The bound is inclusive: 1 MiB of zeros passes a 1 MiB bound. The qsizetype cast is
        // needed because a row's values must have exactly the column's type, and the product is an
        // int.
        QTest::newRow("zeros at the bound") << QByteArray(1024 * 1024, '\0') << qsizetype(1024 * 1024) << true;
    }
    void inflateWithinABound()
    {
        QFETCH(QByteArray, data);
        QFETCH(qsizetype, maxSize);
        QFETCH(bool, inflated);
        QByteArray out("stale");
        QCOMPARE(gzipInflate(compress(data), out, maxSize), inflated);
        // A refusal leaves the output empty, with neither the old "stale" nor the part decoded
        // before the bound was met.
        QCOMPARE(out, inflated ? data : QByteArray());
    }

    // Whatever follows the first stream is ignored without an error, even when it is a valid
    // second stream. Joined gzip files are therefore not read as one.
    void inflateStopsAtTheEndOfTheFirstStream()
    {
        const QByteArray joined = compress("first") + compress("second") + "trailing bytes";
        QByteArray out;
        QVERIFY(gzipInflate(joined, out));
        QCOMPARE(out, QByteArray("first"));
    }

    void readBlocksDeliversEverything_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("small") << QByteArray("a short log\n");
        // Larger than both the 16 KiB input and output buffers.
        QTest::newRow("many blocks") << logLines(20000);
        QTest::newRow("incompressible") << randomBytes(70000, 3);
    }

    void readBlocksDeliversEverything()
    {
        QFETCH(QByteArray, data);
        const QString path = writeFile(QStringLiteral("whole.gz"), compress(data));
        const BlockRun run = readBlocks(path);
        QCOMPARE(run.error, QString());
        QCOMPARE(run.data, data);
        // Output beyond 16384 bytes cannot fit one buffer, so it has to arrive in several calls.
        if (data.size() > 16384) {
            QVERIFY(run.blocks > 1);
        }
    }

    // The error comes only after good blocks have been passed on, so a callback must treat its
    // data as provisional until the reader returns an empty text.
    void readBlocksTruncatedFile()
    {
        const QByteArray data = logLines(20000);
        const QByteArray gzip = compress(data);
        const QString path = writeFile(QStringLiteral("cut.gz"), gzip.left(gzip.size() * 3 / 4));
        const BlockRun run = readBlocks(path);
        QCOMPARE(run.error, QStringLiteral("invalid or incomplete deflate data"));
        // What could be decoded before the cut was handed over.
        QVERIFY(!run.data.isEmpty());
        QVERIFY(data.startsWith(run.data));
    }

    // Unlike gzipInflate with an empty buffer, the block reader takes an empty file as incomplete
    // data, and the callback is not called.
    void readBlocksEmptyFile()
    {
        const QString path = writeFile(QStringLiteral("empty.gz"), QByteArray());
        const BlockRun run = readBlocks(path);
        QCOMPARE(run.error, QStringLiteral("invalid or incomplete deflate data"));
        QCOMPARE(run.blocks, 0);
    }

    void readBlocksCorruptHeader()
    {
        QByteArray gzip = compress(logLines(100));
        // Breaks the first of the two bytes that mark gzip. The error text is the same as for a
        // cut file, so the two cases cannot be told apart by it.
        gzip[0] = 'X';
        const BlockRun run = readBlocks(writeFile(QStringLiteral("bad.gz"), gzip));
        QCOMPARE(run.error, QStringLiteral("invalid or incomplete deflate data"));
    }

    // A stop asked for by the callback is no error: the text is empty, just as after a full read.
    // A caller that needs to know the difference has to remember it.
    void readBlocksCallbackStops()
    {
        const QString path = writeFile(QStringLiteral("stop.gz"), compress(logLines(20000)));
        const BlockRun run = readBlocks(path, 1);
        QCOMPARE(run.error, QString());
        QCOMPARE(run.blocks, 1);
    }

    void readBlocksUnreadableSource()
    {
        QFile closed(writeFile(QStringLiteral("closed.gz"), compress("x")));
        // Qt warns when a closed device is read. The expected message must be announced before the
        // call, and the test fails if it does not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("device not open")));
        int calls = 0;
        const QString error = gzipReadFileByBlocks(&closed, [&](const QByteArray&) {
            ++calls;
            return true;
        });
        QCOMPARE(error, QStringLiteral("error handling file"));
        QCOMPARE(calls, 0);
    }

    // The numbers are zlib's return codes. Besides 0 and the positive codes, -5 (no progress
    // possible with the buffers given) also has no text, so an empty text does not prove that a
    // stream ended.
    void errorTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("ok") << 0 << QString();
        QTest::newRow("end of stream") << 1 << QString();
        QTest::newRow("dictionary") << 2 << QString();
        QTest::newRow("file") << -1 << "error handling file";
        QTest::newRow("stream") << -2 << "invalid compression level";
        QTest::newRow("data") << -3 << "invalid or incomplete deflate data";
        QTest::newRow("memory") << -4 << "out of memory";
        QTest::newRow("buffer") << -5 << QString();
        QTest::newRow("version") << -6 << "zlib version mismatch!";
    }

    void errorTexts()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        QCOMPARE(gzipErrorText(status), text);
    }
};

QTEST_GUILESS_MAIN(GZipTest)
#include "GZipTest.moc"
