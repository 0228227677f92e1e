/*
 * Writes a named tag as type, name and payload, the order in which the reader takes them. The
 * payload comes from the tag itself, which is handed this writer.
 */
#include "libraries/nbt/stream_writer.h"

#include "libraries/nbt/mutf8.h"

#include <stdexcept>

namespace nbt::io {

void tag_writer::writeTag(const std::string& name, const tag& t)
{
    writeType(t.typeId());
    writeString(name);
    t.writePayload(*this);
}

void tag_writer::writeString(const std::string& str)
{
    const bool convert = detail::needsModifiedUtf8(str);
    const std::string converted = convert ? detail::toModifiedUtf8(str) : std::string();
    const std::string& bytes = convert ? converted : str;
    // The limit applies to the converted bytes: 40000 NULs become 80000 and are refused. It is
    // checked before the length is written, as the cast to 16 bits would turn 65536 into 0.
    if (bytes.size() > maxStringLength) {
        m_os.setstate(std::ios::failbit);
        throw std::length_error("String is too long for NBT (" + std::to_string(bytes.size()) + " > "
                                + std::to_string(maxStringLength) + ")");
    }
    writeNumber(static_cast<std::uint16_t>(bytes.size()));
    writeRaw(bytes.data(), bytes.size());
}

void tag_writer::checkCount(std::size_t count, const char* message)
{
    // A count equal to the limit still passes.
    if (count > m_maxCount) {
        m_os.setstate(std::ios::failbit);
        throw std::length_error(message);
    }
}

void writeTag(const std::string& name, const tag& t, std::ostream& os, endian::byte_order order)
{
    tag_writer(os, order).writeTag(name, t);
}

} // namespace nbt::io
