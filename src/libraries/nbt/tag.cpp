/*
 * Names tag types, creates default tags, compares and prints tags, and moves number, array and
 * string payloads between tags and a stream. The readers report failure as io::input_error with a
 * message about what was being read; the writers pass their values to the io::tag_writer. Arrays
 * go through in pieces, converted with the byte order that the reader or writer reports. The
 * template bodies are defined here, so the explicit instantiations at the end supply them to code
 * that sees just the declarations.
 */
#include "libraries/nbt/tag.h"

#include "libraries/nbt/json_formatter.h"
#include "libraries/nbt/nbt_visitor.h"
#include "libraries/nbt/stream_reader.h"
#include "libraries/nbt/stream_writer.h"
#include "libraries/nbt/tag_array.h"
#include "libraries/nbt/tag_compound.h"
#include "libraries/nbt/tag_list.h"
#include "libraries/nbt/tag_primitive.h"
#include "libraries/nbt/tag_string.h"

#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>

namespace nbt {

bool isValidType(int type, bool allowEnd)
{
    // Taking an int lets a raw number be checked before it becomes a tag_type. 0 passes only with
    // allowEnd, and 255 (Null) fails either way, although typeName has a name for it.
    return (allowEnd ? 0 : 1) <= type && type <= 12;
}

const char* typeName(tag_type type)
{
    switch (type) {
    case tag_type::End: return "end";
    case tag_type::Byte: return "byte";
    case tag_type::Short: return "short";
    case tag_type::Int: return "int";
    case tag_type::Long: return "long";
    case tag_type::Float: return "float";
    case tag_type::Double: return "double";
    case tag_type::Byte_Array: return "byte_array";
    case tag_type::String: return "string";
    case tag_type::List: return "list";
    case tag_type::Compound: return "compound";
    case tag_type::Int_Array: return "int_array";
    case tag_type::Long_Array: return "long_array";
    case tag_type::Null: return "null";
    }
    // Reached by a tag_type cast from a number without an enumerator, such as 13.
    return "invalid";
}

std::ostream& operator<<(std::ostream& os, tag_type type)
{
    return os << typeName(type);
}

std::unique_ptr<tag> tag::create(tag_type type)
{
    switch (type) {
    case tag_type::Byte: return std::make_unique<tag_byte>();
    case tag_type::Short: return std::make_unique<tag_short>();
    case tag_type::Int: return std::make_unique<tag_int>();
    case tag_type::Long: return std::make_unique<tag_long>();
    case tag_type::Float: return std::make_unique<tag_float>();
    case tag_type::Double: return std::make_unique<tag_double>();
    case tag_type::Byte_Array: return std::make_unique<tag_byte_array>();
    case tag_type::String: return std::make_unique<tag_string>();
    case tag_type::List: return std::make_unique<tag_list>();
    case tag_type::Compound: return std::make_unique<tag_compound>();
    case tag_type::Int_Array: return std::make_unique<tag_int_array>();
    case tag_type::Long_Array: return std::make_unique<tag_long_array>();
    // End and Null land here too: both are enumerators, but neither has a tag class.
    default: throw std::invalid_argument("Invalid tag type");
    }
}

bool operator==(const tag& lhs, const tag& rhs)
{
    // The typeid test must come first, because crtp_tag::equals casts rhs to its own class without
    // a check. It also makes a tag_int of 5 differ from a tag_long of 5.
    return typeid(lhs) == typeid(rhs) && lhs.equals(rhs);
}

std::ostream& operator<<(std::ostream& os, const tag& t)
{
    // Built on the first print and shared by later ones from any thread, hence const.
    static const text::json_formatter printer;
    printer.print(os, t);
    return os;
}

// Numbers

template <class T>
void tag_primitive<T>::readPayload(io::tag_reader& reader)
{
    reader.readNumber(m_value);
    // The stream state is the only sign of a failed read here. By then m_value may have been
    // overwritten, so a tag whose read threw should not be relied on for its old number.
    if (!reader.getStream())
        throw io::input_error(std::string("Error reading tag_") + typeName(type));
}

template <class T>
void tag_primitive<T>::writePayload(io::tag_writer& writer) const
{
    writer.writeNumber(m_value);
}

// Arrays

namespace {
// Left undefined on purpose of the specializations below: an array of another element type fails
// to compile until it has its own messages.
template <class T>
struct array_messages;
template <> struct array_messages<std::int8_t> {
    static constexpr const char* length = "Error reading length of tag_byte_array";
    static constexpr const char* contents = "Error reading contents of tag_byte_array";
    static constexpr const char* tooLarge = "Byte array is too large for NBT";
};
template <> struct array_messages<std::int32_t> {
    static constexpr const char* length = "Error reading length of generic array tag";
    static constexpr const char* contents = "Error reading contents of generic array tag";
    static constexpr const char* tooLarge = "Generic array is too large for NBT";
};
template <> struct array_messages<std::int64_t> {
    static constexpr const char* length = "Error reading length of tag_long_array";
    static constexpr const char* contents = "Error reading contents of tag_long_array";
    static constexpr const char* tooLarge = "Long array is too large for NBT";
};
} // namespace

template <class T>
void tag_array<T>::readPayload(io::tag_reader& reader)
{
    std::int32_t length = 0;
    reader.readNumber(length);
    // A negative length is turned into a stream failure, so the one check below covers both a
    // short read and a bad count. It must precede the cast to size_t, where -1 would become a huge
    // count.
    if (length < 0)
        reader.getStream().setstate(std::ios::failbit);
    if (!reader.getStream())
        throw io::input_error(array_messages<T>::length);

    // The declared count is not trusted: the sequence grows as data arrives.
    constexpr std::size_t chunk = (std::size_t(1) << 16) / sizeof(T);
    // Filled apart from m_data, so a read that throws leaves the tag's former contents in place.
    std::vector<T> data;
    std::size_t remaining = static_cast<std::size_t>(length);
    while (remaining > 0) {
        // A chunk is 65536 bytes: 16384 ints or 8192 longs. An array of 20000 ints takes two
        // passes, of 16384 and 3616, so a false count costs at most one chunk of elements beyond
        // the data that arrived.
        const std::size_t n = std::min(remaining, chunk);
        const std::size_t start = data.size();
        data.resize(start + n);
        if (!reader.readRaw(reinterpret_cast<char*>(data.data() + start), n * sizeof(T)))
            throw io::input_error(array_messages<T>::contents);
        // The raw bytes lie in the elements themselves, and each element is replaced by its
        // decoded value. Single bytes have no order to convert.
        if constexpr (sizeof(T) > 1) {
            for (std::size_t i = start; i < start + n; ++i)
                data[i] = endian::detail::fromBytes<T>(reinterpret_cast<const char*>(&data[i]), reader.getByteOrder());
        }
        remaining -= n;
    }
    m_data = std::move(data);
}

template <class T>
void tag_array<T>::writePayload(io::tag_writer& writer) const
{
    // The count is checked before the cast below, since the stream holds it as a signed 32-bit
    // number.
    writer.checkCount(m_data.size(), array_messages<T>::tooLarge);
    writer.writeNumber(static_cast<std::int32_t>(m_data.size()));
    if constexpr (sizeof(T) == 1) {
        writer.writeRaw(reinterpret_cast<const char*>(m_data.data()), m_data.size());
    } else {
        // Elements are encoded into a stack buffer because the tag is const and must keep its
        // native values. For 10000 ints the passes write 4096, 4096 and 1808 elements; the buffer
        // takes 16 KiB for ints and 32 KiB for longs.
        constexpr std::size_t chunk = 4096;
        char buffer[chunk * sizeof(T)];
        for (std::size_t start = 0; start < m_data.size(); start += chunk) {
            const std::size_t n = std::min(chunk, m_data.size() - start);
            for (std::size_t i = 0; i < n; ++i)
                endian::detail::toBytes<T>(m_data[start + i], buffer + i * sizeof(T), writer.getByteOrder());
            writer.writeRaw(buffer, n * sizeof(T));
        }
    }
}

// Strings

void tag_string::readPayload(io::tag_reader& reader)
{
    try {
        // m_value is assigned after readString returns, so a failed read keeps the old string. The
        // catch swaps in a message naming the tag; exceptions of other types pass through
        // unchanged.
        m_value = reader.readString();
    } catch (const io::input_error&) {
        throw io::input_error("Error reading tag_string");
    }
}

void tag_string::writePayload(io::tag_writer& writer) const
{
    writer.writeString(m_value);
}

// A new array element type needs its instantiations here, along with specializations of
// array_messages and of detail::array_type.
template class detail::crtp_tag<tag_byte>;
template class detail::crtp_tag<tag_short>;
template class detail::crtp_tag<tag_int>;
template class detail::crtp_tag<tag_long>;
template class detail::crtp_tag<tag_float>;
template class detail::crtp_tag<tag_double>;
template class tag_primitive<std::int8_t>;
template class tag_primitive<std::int16_t>;
template class tag_primitive<std::int32_t>;
template class tag_primitive<std::int64_t>;
template class tag_primitive<float>;
template class tag_primitive<double>;
template class detail::crtp_tag<tag_byte_array>;
template class detail::crtp_tag<tag_int_array>;
template class detail::crtp_tag<tag_long_array>;
template class tag_array<std::int8_t>;
template class tag_array<std::int32_t>;
template class tag_array<std::int64_t>;
template class detail::crtp_tag<tag_string>;
template class detail::crtp_tag<tag_list>;
template class detail::crtp_tag<tag_compound>;

} // namespace nbt
