/*
 * Moves fixed-width numbers between iostreams and memory in a chosen byte order. One macro stamps
 * out the four stream functions for each number type, and these forward to two templates that make
 * the stream call and leave the byte order to the header's detail functions.
 */
#include "libraries/nbt/endian_str.h"

#include <istream>
#include <ostream>

namespace nbt::endian {

namespace {
template <class T>
void readIn(std::istream& is, T& x, byte_order order)
{
    char bytes[sizeof(T)];
    // After a short read x keeps its old value, and the stream's failbit is the only sign of it.
    if (is.read(bytes, sizeof(T)))
        x = detail::fromBytes<T>(bytes, order);
}

template <class T>
void writeOut(std::ostream& os, T x, byte_order order)
{
    char bytes[sizeof(T)];
    detail::toBytes<T>(x, bytes, order);
    os.write(bytes, sizeof(T));
}
} // namespace

#define NBT_ENDIAN_FUNCTIONS(T)                                                  \
    void readLittle(std::istream& is, T& x) { readIn(is, x, little); }           \
    void readBig(std::istream& is, T& x) { readIn(is, x, big); }                 \
    void writeLittle(std::ostream& os, T x) { writeOut(os, x, little); }         \
    void writeBig(std::ostream& os, T x) { writeOut(os, x, big); }

NBT_ENDIAN_FUNCTIONS(std::uint8_t)
NBT_ENDIAN_FUNCTIONS(std::int8_t)
NBT_ENDIAN_FUNCTIONS(std::uint16_t)
NBT_ENDIAN_FUNCTIONS(std::int16_t)
NBT_ENDIAN_FUNCTIONS(std::uint32_t)
NBT_ENDIAN_FUNCTIONS(std::int32_t)
NBT_ENDIAN_FUNCTIONS(std::uint64_t)
NBT_ENDIAN_FUNCTIONS(std::int64_t)
NBT_ENDIAN_FUNCTIONS(float)
NBT_ENDIAN_FUNCTIONS(double)

#undef NBT_ENDIAN_FUNCTIONS

} // namespace nbt::endian
