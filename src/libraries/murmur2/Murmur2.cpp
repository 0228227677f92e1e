#include "libraries/murmur2/Murmur2.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The passes are written once as inline templates and compiled twice on x86: for
// the baseline (SSE2) and, chosen at run time, with AVX, whose three-operand forms
// and four-lane multiply save about a third of the instructions.
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define MURMUR2_AVX_CLONES 1
#define MURMUR2_INLINE [[gnu::always_inline]] inline
#else
#define MURMUR2_AVX_CLONES 0
#define MURMUR2_INLINE inline
#endif

namespace Murmur2 {

namespace {

constexpr std::uint32_t m = 0x5bd1e995;
constexpr int r = 24;
constexpr std::uint32_t seed = 1;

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

// Which byte values count. The predicate is asked once per value; the passes then
// use a table, or SIMD compares when only a few values are skipped (the usual
// whitespace set), which keeps the fingerprint near memory speed.
class ByteFilter {
public:
    enum class Kind { KeepAll, Compare, Table };
    static constexpr std::size_t maxCompareValues = 4;

    explicit ByteFilter(const std::function<bool(char)>& skip)
    {
        std::vector<unsigned char> skipped;
        for (int value = 0; value < 256; ++value) {
            const bool skips = skip && skip(static_cast<char>(static_cast<unsigned char>(value)));
            m_keep[value] = skips ? 0 : 1;
            if (skips)
                skipped.push_back(static_cast<unsigned char>(value));
        }
        if (skipped.empty())
            m_kind = Kind::KeepAll;
#if defined(__SSE2__)
        else if (skipped.size() <= maxCompareValues)
            m_kind = Kind::Compare;
#endif
        // Unused slots repeat the first skipped value, which changes nothing.
        for (std::size_t n = 0; n < maxCompareValues && !skipped.empty(); ++n)
            m_skipped[n] = skipped[n < skipped.size() ? n : 0];
    }

    Kind kind() const { return m_kind; }
    std::uint8_t keep(unsigned char byte) const { return m_keep[byte]; }
    unsigned char skipped(std::size_t n) const { return m_skipped[n]; }

private:
    std::array<std::uint8_t, 256> m_keep{};
    std::array<unsigned char, maxCompareValues> m_skipped{};
    Kind m_kind = Kind::Table;
};

#if defined(__SSE2__)
// The compare filter's values spread over all lanes.
struct Needles {
    __m128i value[ByteFilter::maxCompareValues];

    MURMUR2_INLINE explicit Needles(const ByteFilter& filter)
    {
        for (std::size_t n = 0; n < ByteFilter::maxCompareValues; ++n)
            value[n] = _mm_set1_epi8(static_cast<char>(filter.skipped(n)));
    }

    // 0xff in each lane that holds a skipped byte.
    MURMUR2_INLINE __m128i matches(__m128i block) const
    {
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, value[0]), _mm_cmpeq_epi8(block, value[1])),
                            _mm_or_si128(_mm_cmpeq_epi8(block, value[2]), _mm_cmpeq_epi8(block, value[3])));
    }
};

// lowLanes[j] has 0xff in the lanes below j.
struct LowLanes {
    alignas(16) unsigned char mask[17][16];
    constexpr LowLanes() : mask{}
    {
        for (int j = 0; j <= 16; ++j)
            for (int lane = 0; lane < 16; ++lane)
                mask[j][lane] = lane < j ? 0xff : 0;
    }
};
constexpr LowLanes lowLanes;

using Words = std::uint32_t __attribute__((vector_size(16)));

// Mixes the four words at p into h: the words' own multiplies in SIMD lanes, the
// chain through h one word after the other.
MURMUR2_INLINE std::uint32_t mixFourWords(std::uint32_t h, const unsigned char* p)
{
    Words k;
    std::memcpy(&k, p, sizeof k);
    k *= m;
    k ^= k >> r;
    k *= m;
    h = (h * m) ^ k[0];
    h = (h * m) ^ k[1];
    h = (h * m) ^ k[2];
    return (h * m) ^ k[3];
}
#else
inline std::uint32_t mixFourWords(std::uint32_t h, const unsigned char* p)
{
    for (int word = 0; word < 4; ++word)
        h = mixWord(h, loadLittleEndian(p + 4 * word));
    return h;
}
#endif

// Number of counted bytes in data.
MURMUR2_INLINE std::uint32_t countKept(const ByteFilter& filter, const unsigned char* data, std::size_t size)
{
    if (filter.kind() == ByteFilter::Kind::KeepAll)
        return static_cast<std::uint32_t>(size);
    std::size_t i = 0;
    std::uint32_t kept = 0;
#if defined(__SSE2__)
    if (filter.kind() == ByteFilter::Kind::Compare) {
        const Needles needles(filter);
        while (size - i >= 32) {
            // Per-byte hit counters may take up to 255 rounds before they are summed;
            // two of them keep two blocks in flight.
            __m128i hitsA = _mm_setzero_si128();
            __m128i hitsB = _mm_setzero_si128();
            const std::size_t rounds = std::min<std::size_t>((size - i) / 32, 255);
            for (std::size_t round = 0; round < rounds; ++round, i += 32) {
                hitsA = _mm_sub_epi8(hitsA, needles.matches(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i))));
                hitsB = _mm_sub_epi8(hitsB, needles.matches(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 16))));
            }
            const __m128i sums = _mm_add_epi64(_mm_sad_epu8(hitsA, _mm_setzero_si128()), _mm_sad_epu8(hitsB, _mm_setzero_si128()));
            const std::uint32_t skipped = static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
            kept += static_cast<std::uint32_t>(rounds * 32) - skipped;
        }
    }
#endif
    for (; i < size; ++i)
        kept += filter.keep(data[i]);
    return kept;
}

#if defined(__SSE2__)
// Drops lane j of block: the lanes above it move down one.
MURMUR2_INLINE __m128i dropLane(__m128i block, unsigned j)
{
    const __m128i below = _mm_load_si128(reinterpret_cast<const __m128i*>(lowLanes.mask[j]));
    return _mm_or_si128(_mm_and_si128(block, below), _mm_andnot_si128(below, _mm_srli_si128(block, 1)));
}

// Copies the counted bytes of the 16 at from to out and returns the new end of
// out (which takes 16 bytes): for blocks with several bytes to drop. Out of line
// on purpose: inlined, it takes the registers that keep the hash out of memory.
[[gnu::noinline]] unsigned char* squeezeBlock(const unsigned char* from, const ByteFilter& filter, unsigned char* out)
{
    std::size_t kept = 0;
    for (int b = 0; b < 16; ++b) {
        out[kept] = from[b];
        kept += filter.keep(from[b]);
    }
    return out + kept;
}
#endif

// Running state of the second pass inside one piece of the source. The counted
// bytes are squeezed into stream; whole words are mixed from it while counted
// length is left for them.
struct MixCursor {
    std::uint32_t hash;
    std::uint32_t remaining;
    unsigned char* write;
    const unsigned char* read;
};

// Squeezes whole 16-byte blocks of from into the stream and mixes the stream a
// few blocks behind: the copy that was just written is not read back, and the
// chain of multiplies (four cycles a word, the floor of the fingerprint's cost)
// runs beside the squeezing. Returns how many bytes of from it took.
template <bool keepsAll>
MURMUR2_INLINE std::size_t squeezeAndMix(const ByteFilter& filter, const unsigned char* from, std::size_t count, MixCursor& cursor)
{
    // Behind far enough that the blocks read back left the store queue long ago.
    constexpr std::ptrdiff_t lag = 256;
    std::uint32_t h = cursor.hash;
    std::uint32_t remaining = cursor.remaining;
    unsigned char* out = cursor.write;
    const unsigned char* in = cursor.read;
    std::size_t i = 0;
#if defined(__SSE2__)
    const Needles needles(filter);
    for (; count - i >= 16; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const unsigned mask = keepsAll ? 0 : static_cast<unsigned>(_mm_movemask_epi8(needles.matches(block)));
        if ((mask & (mask - 1)) == 0) [[likely]] {
            // At most one byte to drop; none drops lane 16, which is no lane.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), dropLane(block, static_cast<unsigned>(__builtin_ctz(mask | 0x10000))));
            out += 16 - (mask != 0);
        } else {
            out = squeezeBlock(from + i, filter, out);
        }
        if (out - in >= lag + 16 && remaining >= 16) {
            h = mixFourWords(h, in);
            in += 16;
            remaining -= 16;
        }
    }
#else
    (void)filter;
    (void)from;
    (void)count;
#endif
    cursor.hash = h;
    cursor.remaining = remaining;
    cursor.write = out;
    cursor.read = in;
    return i;
}

// Mixes what the stream holds, as far as whole words and the counted length go.
MURMUR2_INLINE void drain(MixCursor& cursor, IncrementalHash& state)
{
    std::uint32_t h = cursor.hash;
    std::uint32_t remaining = cursor.remaining;
    const unsigned char* in = cursor.read;
    for (; cursor.write - in >= 16 && remaining >= 16; in += 16, remaining -= 16)
        h = mixFourWords(h, in);
    state.hash = h;
    state.remaining = remaining;
    // The last few words, and any past the counted length (the source grew).
    for (; cursor.write - in >= 4; in += 4)
        processChunk(in, state);
    cursor.hash = state.hash;
    cursor.remaining = state.remaining;
    cursor.read = in;
}

// One piece of the second pass: squeeze, mix, then mix what is left but a part word.
MURMUR2_INLINE void mixPiece(const ByteFilter& filter, const unsigned char* from, std::size_t count, MixCursor& cursor,
                             IncrementalHash& state)
{
    std::size_t i = 0;
    if (filter.kind() == ByteFilter::Kind::KeepAll)
        i = squeezeAndMix<true>(filter, from, count, cursor);
    else if (filter.kind() == ByteFilter::Kind::Compare)
        i = squeezeAndMix<false>(filter, from, count, cursor);
    // The end of the piece, and every byte for a filter without SIMD compares.
    unsigned char* out = cursor.write;
    for (; i < count; ++i) {
        *out = from[i];
        out += filter.keep(from[i]);
    }
    cursor.write = out;
    drain(cursor, state);
}

#if MURMUR2_AVX_CLONES
[[gnu::target("avx")]] std::uint32_t countKeptAvx(const ByteFilter& filter, const unsigned char* data, std::size_t size)
{
    return countKept(filter, data, size);
}

[[gnu::target("avx")]] void mixPieceAvx(const ByteFilter& filter, const unsigned char* from, std::size_t count,
                                        MixCursor& cursor, IncrementalHash& state)
{
    mixPiece(filter, from, count, cursor, state);
}

std::uint32_t countKeptSse2(const ByteFilter& filter, const unsigned char* data, std::size_t size)
{
    return countKept(filter, data, size);
}

void mixPieceSse2(const ByteFilter& filter, const unsigned char* from, std::size_t count, MixCursor& cursor,
                  IncrementalHash& state)
{
    mixPiece(filter, from, count, cursor, state);
}

std::atomic<bool> avxAllowed{true};

bool hasAvx()
{
    static const bool avx = __builtin_cpu_supports("avx");
    return avx && avxAllowed.load(std::memory_order_relaxed);
}
#endif

std::uint32_t count(const ByteFilter& filter, const unsigned char* data, std::size_t size)
{
#if MURMUR2_AVX_CLONES
    return hasAvx() ? countKeptAvx(filter, data, size) : countKeptSse2(filter, data, size);
#else
    return countKept(filter, data, size);
#endif
}

// Reads one block; returns 0 when the pass is over (nothing read).
int readBlock(Reader* reader, char* buffer, int length)
{
    int count = reader->read(buffer, length);
    if (count <= 0)
        return 0;
    return std::min(count, length);
}

// A buffer of length bytes starting on a cache line: the kernel copies a read
// into a destination that is not 64-byte aligned several times slower.
class Block {
public:
    explicit Block(std::size_t length) : m_storage(std::make_unique_for_overwrite<unsigned char[]>(length + alignment))
    {
        void* start = m_storage.get();
        std::size_t space = length + alignment;
        m_data = static_cast<unsigned char*>(std::align(alignment, length, start, space));
    }
    unsigned char* data() const { return m_data; }

private:
    static constexpr std::size_t alignment = 64;
    std::unique_ptr<unsigned char[]> m_storage;
    unsigned char* m_data = nullptr;
};

} // namespace

void setAvxAllowedForTests(bool allowed)
{
#if MURMUR2_AVX_CLONES
    avxAllowed.store(allowed, std::memory_order_relaxed);
#else
    (void)allowed;
#endif
}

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

// The second pass: mixes the counted bytes of each piece of the source as one
// stream, in pieces small enough for the squeezed copy to stay in the cache.
class MixPass {
public:
    MixPass(const ByteFilter& filter, std::uint32_t counted)
        : m_filter(filter), m_state{seed ^ counted, counted}, m_stream(streamSize)
    {
    }

    void add(const unsigned char* from, std::size_t count)
    {
        for (std::size_t offset = 0; offset < count; offset += pieceSize)
            addPiece(from + offset, std::min(pieceSize, count - offset));
    }

    std::uint32_t finish() { return processChunk(m_chunk, m_state); }

private:
    static constexpr std::size_t pieceSize = 64 * 1024;
    // The part word carried over, the squeezed piece, and room for a whole
    // 16-byte store at its end.
    static constexpr std::size_t streamSize = 4 + pieceSize + 32;

    void addPiece(const unsigned char* from, std::size_t count)
    {
        unsigned char* const stream = m_stream.data();
        std::memcpy(stream, m_chunk, m_pending);
        MixCursor cursor{m_state.hash, m_state.remaining, stream + m_pending, stream};
#if MURMUR2_AVX_CLONES
        if (hasAvx())
            mixPieceAvx(m_filter, from, count, cursor, m_state);
        else
            mixPieceSse2(m_filter, from, count, cursor, m_state);
#else
        mixPiece(m_filter, from, count, cursor, m_state);
#endif
        // The chunk ends up as if it had been filled byte by byte: the last whole
        // word, its front overwritten by the bytes left over.
        if (cursor.read - stream >= 4)
            std::memcpy(m_chunk, cursor.read - 4, 4);
        m_pending = static_cast<std::size_t>(cursor.write - cursor.read);
        std::memcpy(m_chunk, cursor.read, m_pending);
    }

    const ByteFilter& m_filter;
    IncrementalHash m_state;
    Block m_stream;
    unsigned char m_chunk[4] = {0, 0, 0, 0};
    std::size_t m_pending = 0;
};

} // namespace

std::uint32_t hash(Reader* reader, std::size_t blockSize, std::function<bool(char)> skip)
{
    const int length = static_cast<int>(std::clamp<std::size_t>(blockSize, 1, INT_MAX - 64));
    const ByteFilter filter(skip);
    const Block storage(static_cast<std::size_t>(length));
    unsigned char* const block = storage.data();

    std::uint32_t counted = 0;
    do {
        const int read = readBlock(reader, reinterpret_cast<char*>(block), length);
        if (read == 0)
            break;
        counted += count(filter, block, static_cast<std::size_t>(read));
    } while (!reader->eof());

    reader->goToBeginning();

    MixPass pass(filter, counted);
    do {
        const int read = readBlock(reader, reinterpret_cast<char*>(block), length);
        if (read == 0)
            break;
        pass.add(block, static_cast<std::size_t>(read));
    } while (!reader->eof());
    return pass.finish();
}

std::uint32_t hash(const char* data, std::size_t size, std::function<bool(char)> skip)
{
    const ByteFilter filter(skip);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    MixPass pass(filter, count(filter, bytes, size));
    pass.add(bytes, size);
    return pass.finish();
}

} // namespace Murmur2
