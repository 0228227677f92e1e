#pragma once

#include "libraries/nbt/endian_str.h"
#include "libraries/nbt/tag.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

namespace nbt::io {

class tag_writer {
public:
    static constexpr std::size_t maxStringLength = 65535;
    static constexpr std::size_t defaultMaxCount = 2147483647;

    explicit tag_writer(std::ostream& os, endian::byte_order order = endian::big) : m_os(os), m_order(order) {}

    void writeTag(const std::string& name, const tag& t);
    void writePayload(const tag& t) { t.writePayload(*this); }
    void writeType(tag_type type) { writeNumber(static_cast<std::uint8_t>(type)); }
    // In the stream's modified UTF-8; std::length_error past 65535 bytes.
    void writeString(const std::string& str);

    template <class T>
    void writeNumber(T x)
    {
        char bytes[sizeof(T)];
        endian::detail::toBytes<T>(x, bytes, m_order);
        writeRaw(bytes, sizeof(T));
    }

    void writeRaw(const char* data, std::size_t n)
    {
        if (n && static_cast<std::size_t>(m_os.rdbuf()->sputn(data, static_cast<std::streamsize>(n))) != n)
            m_os.setstate(std::ios::badbit);
    }

    // Throws std::length_error with the message (failbit set) when count is too large.
    void checkCount(std::size_t count, const char* message);

    std::ostream& getStream() { return m_os; }
    endian::byte_order getByteOrder() const { return m_order; }

    // The largest element count of an array or list (2147483647); lower only in tests.
    void setMaxCountForTests(std::size_t maxCount) { m_maxCount = maxCount; }
    std::size_t maxCount() const { return m_maxCount; }

private:
    std::ostream& m_os;
    endian::byte_order m_order;
    std::size_t m_maxCount = defaultMaxCount;
};

void writeTag(const std::string& name, const tag& t, std::ostream& os, endian::byte_order order = endian::big);

} // namespace nbt::io
