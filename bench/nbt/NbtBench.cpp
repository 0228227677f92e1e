// Reads and writes a 10 MB NBT file shaped like a large game file.
//   nbt-bench make <plain file> <gzip file>   writes the file both ways
//   nbt-bench run <plain file> <gzip file> [rounds]
// prints the best read from memory, inflate plus read, and write speeds. The
// inflate is the one a world's level.dat goes through (bounded to 32 MiB).
#include "core/GZip.h"
#include "libraries/nbt/nbt_tags.h"

#include "BenchVerdict.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>

namespace {
// Every value comes from the loop indices, so two calls at the same sizes build the same tree. The
// three lists stress different things: many small mixed compounds, long arrays and byte arrays.
nbt::tag_compound makeTree()
{
    nbt::tag_list entities;
    for (int i = 0; i < benchSize(30000, 3000); ++i) {
        // An NBT list holds one element type, so i is cast to float to match the other numbers in
        // "motion".
        nbt::tag_compound entity{
            { "id", std::int32_t(i) },
            { "flag", std::int8_t(i & 1) },
            { "short", std::int16_t(i % 30000) },
            { "when", std::int64_t(1700000000000LL + i) },
            { "health", float(i) * 0.5f },
            { "speed", double(i) / 3.0 },
            { "name", "entity-" + std::to_string(i) },
            { "motion", nbt::value(nbt::tag_list{ 0.1f, 0.2f, float(i), -1.0f }) },
            { "pos", nbt::value(nbt::tag_compound{ { "x", std::int32_t(i) }, { "z", std::int32_t(-i) } }) },
            { "age", std::int32_t(i * 7) },
            { "alive", std::int8_t(1) },
        };
        entities.pushBack(nbt::value(std::move(entity)));
    }
    nbt::tag_list longs;
    for (int i = 0; i < benchSize(64, 8); ++i) {
        std::vector<std::int64_t> data(8192);
        // i is widened to 64 bits before the multiplication. Element 5 of array 2 is 2 * 1000003 +
        // 5 = 2000011, and since the arrays are far shorter than 1000003, no value occurs twice.
        for (int j = 0; j < 8192; ++j)
            data[j] = std::int64_t(i) * 1000003 + j;
        longs.pushBack(nbt::value(nbt::tag_long_array(std::move(data))));
    }
    nbt::tag_list bytes;
    for (int i = 0; i < 16; ++i) {
        std::vector<std::int8_t> data(64 * 1024);
        // The mask keeps each value within 0 to 127, which fits a signed byte. For i = 2 and j =
        // 5, 157 & 127 gives 29. The pattern repeats every 128 elements, so these blocks compress
        // well.
        for (std::size_t j = 0; j < data.size(); ++j)
            data[j] = std::int8_t((j * 31 + i) & 0x7f);
        bytes.pushBack(nbt::value(nbt::tag_byte_array(std::move(data))));
    }
    return nbt::tag_compound{ { "entities", nbt::value(std::move(entities)) },
                              { "sections", nbt::value(std::move(longs)) },
                              { "blocks", nbt::value(std::move(bytes)) } };
}

// A file that can't be opened gives the same empty array as a file with no content.
QByteArray readFile(const char* path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc >= 4 && std::string(argv[1]) == "make") {
        std::ostringstream os;
        nbt::io::writeTag("", makeTree(), os);
        const QByteArray plain = QByteArray::fromStdString(os.str());
        QByteArray packed;
        gzipDeflate(plain, packed);
        QFile a(QString::fromLocal8Bit(argv[2])), b(QString::fromLocal8Bit(argv[3]));
        // The checks short-circuit, so the gzip file is opened only after the plain one took all
        // its bytes. A failure there leaves the plain file behind.
        if (!a.open(QIODevice::WriteOnly) || a.write(plain) != plain.size() || !b.open(QIODevice::WriteOnly) ||
            b.write(packed) != packed.size())
            return 1;
        return 0;
    }
    // argc is tested first, so argv[1] is read only when it exists. A "make" with too few
    // arguments ends here too.
    if (argc < 4 || std::string(argv[1]) != "run") {
        std::fprintf(stderr, "usage: nbt-bench make|run <plain> <gzip> [rounds]\n");
        return 2;
    }
    const int rounds = argc > 4 ? std::atoi(argv[4]) : 5;
    const QByteArray plain = readFile(argv[2]);
    const QByteArray packed = readFile(argv[3]);
    // Serves twice: as the input of the first read and as the bytes each write must reproduce.
    const std::string bytes = plain.toStdString();
    // The start values are far above any real round in seconds, so the first round replaces them.
    // The least time is kept because other load on the machine only adds to a round.
    double bestRead = 1e9, bestInflateRead = 1e9, bestWrite = 1e9;
    // Lives outside the blocks because the first block of a round fills it and the third writes it
    // out.
    std::unique_ptr<nbt::tag_compound> tree;
    for (int round = 0; round < rounds; ++round) {
        {
            tree.reset(); // freeing the last tree is not part of reading
            nbt::io::memory_istream is(bytes.data(), bytes.size());
            const auto start = std::chrono::steady_clock::now();
            tree = nbt::io::readCompound(is).second;
            bestRead = std::min(bestRead, seconds(start));
        }
        {
            // The clock starts before the output buffer exists, so its allocation counts as part
            // of inflating.
            const auto start = std::chrono::steady_clock::now();
            QByteArray inflated;
            // Bounded as a world's level.dat is read.
            if (!gzipInflate(packed, inflated, qsizetype(32) << 20))
                return 1;
            nbt::io::memory_istream is(inflated.constData(), std::size_t(inflated.size()));
            // This second tree is freed at the end of the block, after the time was taken.
            auto again = nbt::io::readCompound(is).second;
            bestInflateRead = std::min(bestInflateRead, seconds(start));
        }
        {
            std::ostringstream os;
            const auto start = std::chrono::steady_clock::now();
            nbt::io::writeTag("", *tree, os);
            bestWrite = std::min(bestWrite, seconds(start));
            // Compared after the clock was read, so the check costs the write figure nothing.
            if (os.str() != bytes)
                return 3; // a sorted file writes back unchanged
        }
    }
    // The plain size is the base of all three speeds, including inflate plus read. A 10 MB file
    // read in 0.05 s comes to 200 MB/s, just enough for the read target.
    const double mb = double(bytes.size()) / 1e6;
    std::printf("size %.1f MB (gzip %.1f MB)\n", mb, double(packed.size()) / 1e6);
    std::printf("write to memory     %8.0f MB/s\n", mb / bestWrite);
    // Both verdicts are stored before they are combined, so a missed read target doesn't skip the
    // inflate verdict.
    const bool read = benchVerdict(mb / bestRead >= 200, "NBT read from memory: %.0f MB/s (target at least 200)", mb / bestRead);
    const bool inflated = benchVerdict(mb / bestInflateRead >= 150, "NBT inflate plus read: %.0f MB/s (target at least 150)",
                                       mb / bestInflateRead);
    return read && inflated ? 0 : 2;
}
