#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// 32-bit MurmurHash2 (seed 1) of a byte stream with some byte values left out.
// The length goes into the hash before the first byte, so the source is read
// twice (once to count, once to mix) through one buffer of fixed size.
namespace Murmur2 {

// Byte source for the fingerprint. Not owned by the hash.
class Reader {
public:
    virtual ~Reader() = default;
    // Reads up to length bytes into buffer and returns the count; 0 or less means nothing was read.
    virtual int read(char* buffer, int length) = 0;
    virtual bool eof() = 0;
    virtual void goToBeginning() = 0;
    virtual void close() = 0;
};

// Running state of one fingerprint.
struct IncrementalHash {
    std::uint32_t hash = 0;
    // Counted bytes not yet mixed in.
    std::uint32_t remaining = 0;
};

// Fingerprint of the bytes for which skip is false. skip is asked once per byte
// value up front, so it must depend on the byte alone; an empty skip keeps all
// bytes. A pass also ends on a read that yields nothing, so a source that keeps
// failing without ever reaching its end cannot loop forever. The reader is not
// closed.
std::uint32_t hash(Reader* reader, std::size_t blockSize, std::function<bool(char)> skip);
// The same fingerprint of bytes already in memory, read where they are.
std::uint32_t hash(const char* data, std::size_t size, std::function<bool(char)> skip);

// Where the processor has AVX the passes use it; false keeps them on the
// baseline SSE2 code, so that tests can check both. For tests only.
void setAvxAllowedForTests(bool allowed);

// Mixes one four-byte chunk into the state and returns the new hash value. With
// fewer than four counted bytes left the chunk is taken as the tail and the final
// mixing is applied.
std::uint32_t processChunk(const unsigned char chunk[4], IncrementalHash& state);

} // namespace Murmur2
