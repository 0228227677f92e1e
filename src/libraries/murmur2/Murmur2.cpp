#include "libraries/murmur2/Murmur2.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Murmur2 {

namespace {

constexpr std::uint32_t m = 0x5bd1e995;
constexpr int r = 24;
constexpr std::uint32_t seed = 1;

// Which byte values count. The predicate is asked once per value; the passes then
// use a table, or SIMD compares when only a few values are skipped (the usual
// whitespace set), which keeps the fingerprint near memory speed.
class ByteFilter {
public:
    explicit ByteFilter(const std::function<bool(char)>& skip)
    {
        for (int value = 0; value < 256; ++value) {
            const bool skipped = skip && skip(static_cast<char>(static_cast<unsigned char>(value)));
            m_keep[value] = skipped ? 0 : 1;
            if (skipped)
                m_skipped.push_back(static_cast<unsigned char>(value));
        }
    }

    // Number of counted bytes in data.
    std::uint32_t count(const unsigned char* data, std::size_t size) const
    {
        if (m_skipped.empty())
            return static_cast<std::uint32_t>(size);
        std::size_t i = 0;
        std::uint32_t kept = 0;
#if defined(__SSE2__)
        if (m_skipped.size() <= maxSimdValues) {
            const Needles needles = makeNeedles();
            while (size - i >= 16) {
                // Per-byte hit counters may take up to 255 rounds before they are summed.
                __m128i hits = _mm_setzero_si128();
                const std::size_t rounds = std::min<std::size_t>((size - i) / 16, 255);
                for (std::size_t round = 0; round < rounds; ++round, i += 16)
                    hits = _mm_sub_epi8(hits, matches(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i)), needles));
                const __m128i sums = _mm_sad_epu8(hits, _mm_setzero_si128());
                const std::uint32_t skipped = static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
                kept += static_cast<std::uint32_t>(rounds * 16) - skipped;
            }
        }
#endif
        for (; i < size; ++i)
            kept += m_keep[data[i]];
        return kept;
    }

    // Copies the counted bytes of [from, from + size) to out, in order, and returns
    // the new end of out. out may trail from in the same buffer. progress(end) is
    // called as the output grows, so the caller can mix it while it is still hot.
    template <typename Progress>
    unsigned char* compact(const unsigned char* from, std::size_t size, unsigned char* out, Progress&& progress) const
    {
        if (m_skipped.empty()) {
            std::memmove(out, from, size);
            out += size;
            progress(out);
            return out;
        }
        std::size_t i = 0;
#if defined(__SSE2__)
        if (m_skipped.size() <= maxSimdValues) {
            const Needles needles = makeNeedles();
            for (; size - i >= 16; i += 16) {
                const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
                if (_mm_movemask_epi8(matches(block, needles)) == 0) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), block);
                    out += 16;
                } else {
                    out = compactScalar(from + i, 16, out);
                }
                progress(out);
            }
        }
#endif
        out = compactScalar(from + i, size - i, out);
        progress(out);
        return out;
    }

private:
    static constexpr std::size_t maxSimdValues = 4;

    unsigned char* compactScalar(const unsigned char* from, std::size_t size, unsigned char* out) const
    {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const unsigned char byte = from[i];
            out[kept] = byte;
            kept += m_keep[byte];
        }
        return out + kept;
    }

#if defined(__SSE2__)
    struct Needles {
        __m128i value[maxSimdValues];
    };

    // Unused slots repeat the first skipped value, which changes nothing.
    Needles makeNeedles() const
    {
        Needles needles;
        for (std::size_t n = 0; n < maxSimdValues; ++n)
            needles.value[n] = _mm_set1_epi8(static_cast<char>(m_skipped[n < m_skipped.size() ? n : 0]));
        return needles;
    }

    static __m128i matches(__m128i block, const Needles& needles)
    {
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, needles.value[0]), _mm_cmpeq_epi8(block, needles.value[1])),
                            _mm_or_si128(_mm_cmpeq_epi8(block, needles.value[2]), _mm_cmpeq_epi8(block, needles.value[3])));
    }
#endif

    std::array<std::uint8_t, 256> m_keep{};
    std::vector<unsigned char> m_skipped;
};

inline std::uint32_t loadLittleEndian(const unsigned char* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// One full four-byte step of MurmurHash2.
inline std::uint32_t mixWord(std::uint32_t h, std::uint32_t k)
{
    k *= m;
    k ^= k >> r;
    k *= m;
    return (h * m) ^ k;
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
        state.hash = mixWord(state.hash, loadLittleEndian(chunk));
        state.remaining -= 4;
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

namespace {

// The second pass: squeezes the skipped bytes out of each piece of the source
// into the block buffer and mixes the counted bytes as one stream.
class MixPass {
public:
    MixPass(const ByteFilter& filter, unsigned char* block, std::uint32_t counted)
        : m_filter(filter), m_block(block), m_state{seed ^ counted, counted}
    {
    }

    // from may be the block buffer itself; count is at most the block's size.
    void add(const unsigned char* from, std::size_t count)
    {
        // The counted bytes form one stream: the carried part chunk, then this piece's.
        unsigned char* const stream = m_block - m_position;
        std::memcpy(stream, m_chunk, m_position);

        // Whole words are mixed while the piece is being squeezed; locals keep the
        // hot state in registers.
        const unsigned char* mixed = stream;
        std::uint32_t h = m_state.hash;
        std::uint32_t remaining = m_state.remaining;
        auto mixUpTo = [&](const unsigned char* end) {
            while (end - mixed >= 16 && remaining >= 16) {
                for (int word = 0; word < 4; ++word, mixed += 4)
                    h = mixWord(h, loadLittleEndian(mixed));
                remaining -= 16;
            }
        };
        const unsigned char* const end = m_filter.compact(from, count, m_block, mixUpTo);
        m_state.hash = h;
        m_state.remaining = remaining;
        // The last few words, and any past the counted length (the source grew).
        for (; end - mixed >= 4; mixed += 4)
            processChunk(mixed, m_state);

        // The chunk buffer ends up as if it had been filled byte by byte: the last
        // whole chunk, its front overwritten by the bytes left over.
        if (mixed != stream)
            std::memcpy(m_chunk, mixed - 4, 4);
        m_position = static_cast<std::size_t>(end - mixed);
        std::memcpy(m_chunk, mixed, m_position);
    }

    std::uint32_t finish() { return processChunk(m_chunk, m_state); }

private:
    const ByteFilter& m_filter;
    unsigned char* m_block;
    IncrementalHash m_state;
    unsigned char m_chunk[4] = {0, 0, 0, 0};
    std::size_t m_position = 0;
};

// The block buffer, with room in front of it for the part chunk carried over from
// the last piece. The block starts on a cache line: the kernel copies a read into a
// destination that is not 64-byte aligned several times slower.
class Block {
public:
    explicit Block(std::size_t length) : m_storage(std::make_unique_for_overwrite<unsigned char[]>(length + 2 * alignment))
    {
        void* start = m_storage.get() + 4;
        std::size_t space = length + 2 * alignment - 4;
        m_data = static_cast<unsigned char*>(std::align(alignment, length, start, space));
    }
    unsigned char* data() const { return m_data; }

private:
    static constexpr std::size_t alignment = 64;
    std::unique_ptr<unsigned char[]> m_storage;
    unsigned char* m_data = nullptr;
};

} // namespace

std::uint32_t hash(Reader* reader, std::size_t blockSize, std::function<bool(char)> skip)
{
    const int length = static_cast<int>(std::clamp<std::size_t>(blockSize, 1, INT_MAX - 4));
    const ByteFilter filter(skip);
    const Block storage(static_cast<std::size_t>(length));
    unsigned char* const block = storage.data();

    std::uint32_t counted = 0;
    do {
        const int count = readBlock(reader, reinterpret_cast<char*>(block), length);
        if (count == 0)
            break;
        counted += filter.count(block, static_cast<std::size_t>(count));
    } while (!reader->eof());

    reader->goToBeginning();

    MixPass pass(filter, block, counted);
    do {
        const int count = readBlock(reader, reinterpret_cast<char*>(block), length);
        if (count == 0)
            break;
        pass.add(block, static_cast<std::size_t>(count));
    } while (!reader->eof());
    return pass.finish();
}

std::uint32_t hash(const char* data, std::size_t size, std::function<bool(char)> skip)
{
    const ByteFilter filter(skip);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    // Pieces small enough to stay in the cache between squeezing and mixing.
    constexpr std::size_t pieceSize = 256 * 1024;
    const Block storage(pieceSize);

    std::uint32_t counted = 0;
    for (std::size_t offset = 0; offset < size; offset += pieceSize)
        counted += filter.count(bytes + offset, std::min(pieceSize, size - offset));

    MixPass pass(filter, storage.data(), counted);
    for (std::size_t offset = 0; offset < size; offset += pieceSize)
        pass.add(bytes + offset, std::min(pieceSize, size - offset));
    return pass.finish();
}

} // namespace Murmur2
