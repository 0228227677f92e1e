#include "libraries/murmur2/Murmur2.h"

#include <algorithm>
#include <array>
#include <climits>
#include <memory>

namespace Murmur2 {

namespace {

constexpr std::uint32_t m = 0x5bd1e995;
constexpr int r = 24;
constexpr std::uint32_t seed = 1;

using KeepTable = std::array<std::uint8_t, 256>;

KeepTable makeKeepTable(const std::function<bool(char)>& skip)
{
    KeepTable keep{};
    for (int value = 0; value < 256; ++value)
        keep[value] = (!skip || !skip(static_cast<char>(static_cast<unsigned char>(value)))) ? 1 : 0;
    return keep;
}

inline std::uint32_t loadLittleEndian(const unsigned char* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

inline void mixBlock(std::uint32_t k, IncrementalHash& state)
{
    k *= m;
    k ^= k >> r;
    k *= m;
    state.hash = (state.hash * m) ^ k;
    state.remaining -= 4;
}

// Reads one block; returns 0 when the pass is over (nothing read).
int readBlock(Reader* reader, char* buffer, int length)
{
    int count = reader->read(buffer, length);
    if (count <= 0)
        return 0;
    return std::min(count, length);
}

} // namespace

std::uint32_t processChunk(const unsigned char chunk[4], IncrementalHash& state)
{
    if (state.remaining >= 4) {
        mixBlock(loadLittleEndian(chunk), state);
        return state.hash;
    }
    switch (state.remaining) {
        case 3:
            state.hash ^= std::uint32_t(chunk[2]) << 16;
            [[fallthrough]];
        case 2:
            state.hash ^= std::uint32_t(chunk[1]) << 8;
            [[fallthrough]];
        case 1:
            state.hash ^= std::uint32_t(chunk[0]);
            state.hash *= m;
            break;
        default:
            break;
    }
    state.hash ^= state.hash >> 13;
    state.hash *= m;
    state.hash ^= state.hash >> 15;
    state.remaining = 0;
    return state.hash;
}

std::uint32_t hash(Reader* reader, std::size_t blockSize, std::function<bool(char)> skip)
{
    const int length = static_cast<int>(std::clamp<std::size_t>(blockSize, 1, INT_MAX));
    const KeepTable keep = makeKeepTable(skip);
    auto buffer = std::make_unique_for_overwrite<unsigned char[]>(length);
    char* const data = reinterpret_cast<char*>(buffer.get());

    std::uint32_t counted = 0;
    do {
        const int count = readBlock(reader, data, length);
        if (count == 0)
            break;
        std::uint32_t kept = 0;
        for (int i = 0; i < count; ++i)
            kept += keep[buffer[i]];
        counted += kept;
    } while (!reader->eof());

    reader->goToBeginning();

    IncrementalHash state{seed ^ counted, counted};
    unsigned char chunk[4] = {0, 0, 0, 0};
    int position = 0;
    do {
        const int count = readBlock(reader, data, length);
        if (count == 0)
            break;
        // Squeeze the kept bytes to the front of the buffer, then mix whole words.
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            const unsigned char byte = buffer[i];
            buffer[kept] = byte;
            kept += keep[byte];
        }
        const unsigned char* p = buffer.get();
        const unsigned char* const end = p + kept;
        while (position != 0 && p != end) {
            chunk[position] = *p++;
            position = (position + 1) % 4;
            if (position == 0)
                processChunk(chunk, state);
        }
        if (end - p >= 4) {
            for (; end - p >= 4; p += 4) {
                if (state.remaining >= 4)
                    mixBlock(loadLittleEndian(p), state);
                else
                    processChunk(p, state);
            }
            // The chunk buffer holds the last whole chunk, as if it had been filled byte by byte.
            std::copy(p - 4, p, chunk);
        }
        while (p != end)
            chunk[position++] = *p++;
    } while (!reader->eof());

    return processChunk(chunk, state);
}

} // namespace Murmur2
