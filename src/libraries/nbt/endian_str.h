/*
 * Declares stream reads and writes of integers and floating-point numbers in either byte order,
 * and holds the templates that turn a value into bytes and back. A conversion copies the bits into
 * an unsigned integer of the same width, reverses its bytes when the wanted order is not the
 * processor's, and copies them out again. The templates need no stream, so code that already has
 * the bytes in memory can call them directly.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <iosfwd>

namespace nbt::endian {

enum byte_order { little = 0, big = 1 };

// Exactly the type's width; the caller tests the stream afterwards.
void readLittle(std::istream& is, std::uint8_t& x);
void readLittle(std::istream& is, std::int8_t& x);
void readLittle(std::istream& is, std::uint16_t& x);
void readLittle(std::istream& is, std::int16_t& x);
void readLittle(std::istream& is, std::uint32_t& x);
void readLittle(std::istream& is, std::int32_t& x);
void readLittle(std::istream& is, std::uint64_t& x);
void readLittle(std::istream& is, std::int64_t& x);
void readLittle(std::istream& is, float& x);
void readLittle(std::istream& is, double& x);

void readBig(std::istream& is, std::uint8_t& x);
void readBig(std::istream& is, std::int8_t& x);
void readBig(std::istream& is, std::uint16_t& x);
void readBig(std::istream& is, std::int16_t& x);
void readBig(std::istream& is, std::uint32_t& x);
void readBig(std::istream& is, std::int32_t& x);
void readBig(std::istream& is, std::uint64_t& x);
void readBig(std::istream& is, std::int64_t& x);
void readBig(std::istream& is, float& x);
void readBig(std::istream& is, double& x);

// The static type of the argument picks the overload and with it the number of bytes written, so a
// caller must cast first when the format fixes a width.
void writeLittle(std::ostream& os, std::uint8_t x);
void writeLittle(std::ostream& os, std::int8_t x);
void writeLittle(std::ostream& os, std::uint16_t x);
void writeLittle(std::ostream& os, std::int16_t x);
void writeLittle(std::ostream& os, std::uint32_t x);
void writeLittle(std::ostream& os, std::int32_t x);
void writeLittle(std::ostream& os, std::uint64_t x);
void writeLittle(std::ostream& os, std::int64_t x);
void writeLittle(std::ostream& os, float x);
void writeLittle(std::ostream& os, double x);

void writeBig(std::ostream& os, std::uint8_t x);
void writeBig(std::ostream& os, std::int8_t x);
void writeBig(std::ostream& os, std::uint16_t x);
void writeBig(std::ostream& os, std::int16_t x);
void writeBig(std::ostream& os, std::uint32_t x);
void writeBig(std::ostream& os, std::int32_t x);
void writeBig(std::ostream& os, std::uint64_t x);
void writeBig(std::ostream& os, std::int64_t x);
void writeBig(std::ostream& os, float x);
void writeBig(std::ostream& os, double x);

namespace detail {

// Has no general definition, so converting a type that is not listed below fails to compile.
template <class T>
struct same_width_uint;
template <> struct same_width_uint<std::uint8_t> { using type = std::uint8_t; };
template <> struct same_width_uint<std::int8_t> { using type = std::uint8_t; };
template <> struct same_width_uint<std::uint16_t> { using type = std::uint16_t; };
template <> struct same_width_uint<std::int16_t> { using type = std::uint16_t; };
template <> struct same_width_uint<std::uint32_t> { using type = std::uint32_t; };
template <> struct same_width_uint<std::int32_t> { using type = std::uint32_t; };
template <> struct same_width_uint<float> { using type = std::uint32_t; };
template <> struct same_width_uint<std::uint64_t> { using type = std::uint64_t; };
template <> struct same_width_uint<std::int64_t> { using type = std::uint64_t; };
template <> struct same_width_uint<double> { using type = std::uint64_t; };

template <class U>
constexpr U byteswap(U v) noexcept
{
    if constexpr (sizeof(U) == 1)
        return v;
    else if constexpr (sizeof(U) == 2)
        return static_cast<U>(__builtin_bswap16(v));
    else if constexpr (sizeof(U) == 4)
        return static_cast<U>(__builtin_bswap32(v));
    else
        return static_cast<U>(__builtin_bswap64(v));
}

// Decodes a number from its stream bytes in the given order.
template <class T>
T fromBytes(const char* bytes, byte_order order) noexcept
{
    using U = typename same_width_uint<T>::type;
    U u;
    // memcpy because bytes may be unaligned, and because reading a float through an integer
    // pointer would break the aliasing rules.
    std::memcpy(&u, bytes, sizeof(U));
    // True when the wanted order differs from the processor's: big on a little-endian machine
    // (true == true) or little on a big-endian one (false == false). Bytes 00 01 read as big on a
    // little-endian machine load as 256 and are swapped to 1.
    const bool swap = (order == big) == (std::endian::native == std::endian::little);
    if (swap)
        u = byteswap(u);
    T out;
    std::memcpy(&out, &u, sizeof(T));
    return out;
}

// The inverse of fromBytes; bytes must have room for sizeof(T). The swap is done on the integer
// and not on T, since a reversed pattern held in a float could be a signalling NaN, whose bits may
// change when it is copied.
template <class T>
void toBytes(T value, char* bytes, byte_order order) noexcept
{
    using U = typename same_width_uint<T>::type;
    U u;
    std::memcpy(&u, &value, sizeof(U));
    const bool swap = (order == big) == (std::endian::native == std::endian::little);
    if (swap)
        u = byteswap(u);
    std::memcpy(bytes, &u, sizeof(U));
}

} // namespace detail
} // namespace nbt::endian
