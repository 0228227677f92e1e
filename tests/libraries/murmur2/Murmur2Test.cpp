#include "libraries/murmur2/Murmur2.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QTest>

#include <cstdint>
#include <functional>
#include <initializer_list>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace murmur2test {

// Textbook MurmurHash2 over a whole buffer, written apart from the library.
std::uint32_t referenceMurmur2(const QByteArray& data, std::uint32_t seed = 1)
{
    const std::uint32_t m = 0x5bd1e995;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    std::uint32_t len = static_cast<std::uint32_t>(data.size());
    std::uint32_t h = seed ^ len;
    while (len >= 4) {
        std::uint32_t k = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t(bytes[3]) << 24;
        k *= m;
        k ^= k >> 24;
        k *= m;
        h *= m;
        h ^= k;
        bytes += 4;
        len -= 4;
    }
    switch (len) {
        case 3: h ^= std::uint32_t(bytes[2]) << 16; [[fallthrough]];
        case 2: h ^= std::uint32_t(bytes[1]) << 8; [[fallthrough]];
        case 1: h ^= bytes[0]; h *= m;
    }
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}

bool isWhitespace(char c)
{
    return c == 9 || c == 10 || c == 13 || c == 32;
}

QByteArray withoutWhitespace(const QByteArray& data)
{
    QByteArray out;
    for (char c : data)
        if (!isWhitespace(c))
            out.append(c);
    return out;
}

// Serves one byte array in the first pass and another after the rewind.
class MemoryReader : public Murmur2::Reader {
public:
    MemoryReader(QByteArray first, QByteArray second) : m_first(std::move(first)), m_second(std::move(second)) {}
    explicit MemoryReader(const QByteArray& data) : MemoryReader(data, data) {}

    int read(char* buffer, int length) override
    {
        const QByteArray& data = m_rewinds == 0 ? m_first : m_second;
        const int count = std::min<qsizetype>(length, data.size() - m_position);
        memcpy(buffer, data.constData() + m_position, count);
        m_position += count;
        return count;
    }
    bool eof() override { return m_position >= (m_rewinds == 0 ? m_first : m_second).size(); }
    void goToBeginning() override
    {
        m_position = 0;
        ++m_rewinds;
    }
    void close() override { ++m_closes; }

    int m_rewinds = 0;
    int m_closes = 0;

private:
    QByteArray m_first;
    QByteArray m_second;
    qsizetype m_position = 0;
};

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray data(size, Qt::Uninitialized);
    for (auto& c : data) {
        // Plenty of whitespace so the skipping is exercised across block edges.
        const quint32 roll = generator.bounded(8);
        c = roll == 0 ? " \t\r\n"[generator.bounded(4)] : static_cast<char>(generator.bounded(256));
    }
    return data;
}

// Bytes without whitespace, but for the given offsets, which hold whitespace.
QByteArray whitespaceAt(qsizetype size, std::initializer_list<qsizetype> offsets, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray data(size, Qt::Uninitialized);
    for (auto& c : data) {
        c = static_cast<char>(generator.bounded(256));
        if (isWhitespace(c))
            c = 'x';
    }
    for (const qsizetype offset : offsets)
        data[offset] = " \t\r\n"[offset % 4];
    return data;
}

// Keeps the fingerprint on its baseline code for one scope.
class BaselineOnly {
public:
    explicit BaselineOnly(bool baseline) { Murmur2::setAvxAllowedForTests(!baseline); }
    ~BaselineOnly() { Murmur2::setAvxAllowedForTests(true); }
};

}  // namespace murmur2test

using namespace murmur2test;

class Murmur2Test : public QObject {
    Q_OBJECT

private slots:
    void knownFingerprints_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<quint32>("expected");
        QTest::newRow("empty") << QByteArray() << 1540447798u;
        QTest::newRow("whitespace only") << QByteArray(" \t\r\n  \n") << 1540447798u;
        QTest::newRow("abc") << QByteArray("abc") << 1621425345u;
        QTest::newRow("abc with whitespace") << QByteArray("a b\tc\r\n") << 1621425345u;
        QTest::newRow("one chunk") << QByteArray("abcd") << 3376380438u;
        QTest::newRow("chunk and tail") << QByteArray("abcde") << 3469237630u;
        QTest::newRow("vertical tab and form feed count") << QByteArray("a\vb\fc") << referenceMurmur2("a\vb\fc");
        QByteArray high;
        for (int value = 128; value < 256; ++value)
            high.append(static_cast<char>(value));
        QTest::newRow("bytes 128 to 255") << high << 1990417715u;
    }
    void knownFingerprints()
    {
        QFETCH(QByteArray, input);
        QFETCH(quint32, expected);
        MemoryReader reader(input);
        QCOMPARE(Murmur2::hash(&reader, 4096, isWhitespace), expected);
        QCOMPARE(reader.m_rewinds, 1);
        QCOMPARE(reader.m_closes, 0);
    }

    // Block edges split chunks and runs of skipped bytes in every possible place.
    void matchesReferenceAcrossBlockSizes_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<qsizetype>("blockSize");
        QTest::addColumn<bool>("baseline");
        for (const bool baseline : {false, true})
            for (qsizetype size : {1, 3, 4, 5, 63, 64, 65, 1000, 70001})
                for (qsizetype block : {1, 2, 3, 4, 5, 7, 17, 64, 4096, 65537, 4194304})
                    QTest::addRow("%lld bytes, block %lld%s", qlonglong(size), qlonglong(block), baseline ? ", baseline" : "")
                        << size << block << baseline;
    }
    void matchesReferenceAcrossBlockSizes()
    {
        QFETCH(qsizetype, size);
        QFETCH(qsizetype, blockSize);
        QFETCH(bool, baseline);
        const BaselineOnly scope(baseline);
        const QByteArray data = randomBytes(size, quint32(size * 31 + blockSize));
        MemoryReader reader(data);
        QCOMPARE(Murmur2::hash(&reader, blockSize, isWhitespace), referenceMurmur2(withoutWhitespace(data)));
        MemoryReader all(data);
        QCOMPARE(Murmur2::hash(&all, blockSize, {}), referenceMurmur2(data));
    }

    // The second pass takes 16 bytes at a time, drops up to one skipped byte of
    // them in registers and the rest byte by byte, mixes 256 bytes behind, and
    // goes in pieces of 64 KiB: whitespace at word, block and piece edges, and in
    // runs, with every shift of the words against the blocks.
    void whitespaceAtEdges_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("baseline");
        const qsizetype piece = 64 * 1024;
        struct Case {
            const char* name;
            qsizetype size;
            std::initializer_list<qsizetype> offsets;
        };
        const Case cases[] = {
            {"none", 4096, {}},
            {"first byte", 4096, {0}},
            {"last byte", 4096, {4095}},
            {"block edges", 4096, {15, 16, 31, 32}},
            {"word edges", 4096, {3, 4, 7, 8, 11, 12}},
            {"one per block, every shift", 4096, {1, 18, 35, 52, 69, 86, 103, 120, 137, 154, 171, 188, 205, 222, 239, 256}},
            {"two in a block", 4096, {5, 9}},
            {"three in a block", 4096, {0, 7, 15}},
            {"a whole block", 4096, {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}},
            {"around the mixing lag", 4096, {255, 256, 271, 272, 273}},
            {"piece edges", 3 * piece + 5, {piece - 1, piece, 2 * piece - 16, 2 * piece + 15, 3 * piece + 4}},
            {"short tail after the blocks", 4096 + 7, {4096, 4098, 4102}},
        };
        for (const bool baseline : {false, true})
            for (const Case& c : cases)
                QTest::addRow("%s%s", c.name, baseline ? ", baseline" : "")
                    << whitespaceAt(c.size, c.offsets, quint32(c.size)) << baseline;
        // Text: several skipped bytes in most blocks.
        QByteArray text;
        for (int line = 0; line < 3000; ++line)
            text += "    \"key\": \"value " + QByteArray::number(line) + "\",\r\n\t\t";
        QTest::addRow("indented text") << text << false;
        QTest::addRow("indented text, baseline") << text << true;
    }
    void whitespaceAtEdges()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, baseline);
        const BaselineOnly scope(baseline);
        const quint32 expected = referenceMurmur2(withoutWhitespace(input));
        QCOMPARE(Murmur2::hash(input.constData(), std::size_t(input.size()), isWhitespace), expected);
        for (const int block : {16, 1000, 1024 * 1024}) {
            MemoryReader reader(input);
            QCOMPARE(Murmur2::hash(&reader, block, isWhitespace), expected);
        }
    }

    // The in-memory form walks the bytes in pieces of its own; chunks and
    // skipped runs fall across those edges too.
    void inMemoryMatchesReference_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("baseline");
        for (const bool baseline : {false, true})
            for (qsizetype size : {0, 1, 2, 3, 5, 15, 16, 17, 271, 272, 273, 65535, 65536, 65537, 262147, 600001})
                QTest::addRow("%lld bytes%s", qlonglong(size), baseline ? ", baseline" : "") << size << baseline;
    }
    void inMemoryMatchesReference()
    {
        QFETCH(qsizetype, size);
        QFETCH(bool, baseline);
        const BaselineOnly scope(baseline);
        const QByteArray data = randomBytes(size, quint32(size + 11));
        QCOMPARE(Murmur2::hash(data.constData(), std::size_t(data.size()), isWhitespace),
                 referenceMurmur2(withoutWhitespace(data)));
        QCOMPARE(Murmur2::hash(data.constData(), std::size_t(data.size()), {}), referenceMurmur2(data));
    }

    void otherPredicates()
    {
        const QByteArray data = randomBytes(999, 7);
        MemoryReader all(data);
        QCOMPARE(Murmur2::hash(&all, 100, {}), referenceMurmur2(data));

        QByteArray withoutHigh;
        for (char c : data)
            if (static_cast<unsigned char>(c) < 128)
                withoutHigh.append(c);
        MemoryReader high(data);
        QCOMPARE(Murmur2::hash(&high, 100, [](char c) { return static_cast<unsigned char>(c) >= 128; }),
                 referenceMurmur2(withoutHigh));
    }

    // A source that changes between the passes is still hashed in bounded steps:
    // bytes beyond the counted length only repeat the final mixing, and a short
    // second pass mixes what it has.
    void sourceChangedBetweenPasses_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<quint32>("expected");

        const std::uint32_t m = 0x5bd1e995;
        auto finalMix = [m](std::uint32_t h) {
            h ^= h >> 13;
            h *= m;
            h ^= h >> 15;
            return h;
        };
        // Grown by one whole chunk: the extra chunk folds in after the tail once more.
        const std::uint32_t abcd = referenceMurmur2("abcd");
        QTest::newRow("grown by a chunk") << QByteArray("abcd") << QByteArray("abcdwxyz") << finalMix(abcd);
        // Same length, other bytes: simply the hash of the new bytes with the old count.
        QTest::newRow("same length") << QByteArray("abcdefgh") << QByteArray("ABCDEFGH") << referenceMurmur2("ABCDEFGH");
    }
    void sourceChangedBetweenPasses()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(quint32, expected);
        for (const bool baseline : {false, true}) {
            const BaselineOnly scope(baseline);
            for (int block : {1, 3, 4096}) {
                MemoryReader reader(first, second);
                QCOMPARE(Murmur2::hash(&reader, block, isWhitespace), expected);
            }
        }
    }

    // Whatever a large source turns into between the passes, the hash ends; its
    // value then matches nothing, which is all that can be asked of it.
    void largeSourceChangedBetweenPasses_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        const QByteArray data = randomBytes(300000, 5);
        QTest::newRow("shrunk") << data << data.left(1000);
        QTest::newRow("emptied") << data << QByteArray();
        QTest::newRow("grown") << data.left(1000) << data;
        QTest::newRow("grown by a little") << data.left(299990) << data;
    }
    void largeSourceChangedBetweenPasses()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        for (const bool baseline : {false, true}) {
            const BaselineOnly scope(baseline);
            for (int block : {4096, 1024 * 1024}) {
                MemoryReader reader(first, second);
                Murmur2::hash(&reader, block, isWhitespace);
                QCOMPARE(reader.m_rewinds, 1);
            }
        }
    }

    void failingReaderEndsThePasses()
    {
        class FailingReader : public Murmur2::Reader {
        public:
            int read(char*, int) override { return ++reads > 1000 ? 0 : -1; }
            bool eof() override { return false; }
            void goToBeginning() override {}
            void close() override {}
            int reads = 0;
        } reader;
        QCOMPARE(Murmur2::hash(&reader, 16, isWhitespace), 1540447798u);
        QCOMPARE(reader.reads, 2);
    }

    void readerReturningTooMuchIsClamped()
    {
        class GreedyReader : public MemoryReader {
        public:
            using MemoryReader::MemoryReader;
            int read(char* buffer, int length) override { return MemoryReader::read(buffer, length) > 0 ? length * 4 : 0; }
        } reader(QByteArray("abcdefgh"));
        QCOMPARE(Murmur2::hash(&reader, 4, isWhitespace), referenceMurmur2("abcdefgh"));
    }

    // The kernel copies a file read into a destination off a cache line
    // several times slower; that alone halved the fingerprint's speed.
    void readsIntoCacheLineAlignedBlocks()
    {
        class AlignmentReader : public MemoryReader {
        public:
            using MemoryReader::MemoryReader;
            int read(char* buffer, int length) override
            {
                m_misaligned += reinterpret_cast<std::uintptr_t>(buffer) % 64 != 0;
                return MemoryReader::read(buffer, length);
            }
            int m_misaligned = 0;
        };
        for (const qsizetype blockSize : {64, 4096, 262144}) {
            const QByteArray data = randomBytes(100000, 7);
            AlignmentReader reader(data);
            QCOMPARE(Murmur2::hash(&reader, blockSize, isWhitespace), referenceMurmur2(withoutWhitespace(data)));
            QCOMPARE(reader.m_misaligned, 0);
        }
    }
};

QTEST_GUILESS_MAIN(Murmur2Test)
#include "Murmur2Test.moc"
