/*
 * Builds, changes, reads and writes lists whose elements share one tag type, kept in m_type beside
 * the values. Null as the type means it is still undecided: pushBack then adopts the type of its
 * value, and the stream shows such a list as End. The methods that add or replace elements compare
 * types first, and writePayload checks again before each element goes out.
 */
#include "libraries/nbt/tag_list.h"

#include "libraries/nbt/nbt_visitor.h"
#include "libraries/nbt/stream_reader.h"
#include "libraries/nbt/stream_writer.h"
#include "libraries/nbt/tag_compound.h"
#include "libraries/nbt/tag_primitive.h"
#include "libraries/nbt/tag_string.h"

#include <iterator>
#include <stdexcept>

namespace nbt {

// The caller must pass the type that belongs to T, as nothing here compares them. An empty init
// still fixes the type: an empty list of std::int8_t becomes a Byte list, not an undecided one.
template <class T, class Arg>
void tag_list::buildFrom(std::initializer_list<Arg> init, tag_type type)
{
    m_type = type;
    m_values.reserve(init.size());
    for (const Arg& arg : init)
        m_values.emplace_back(std::make_unique<T>(arg));
}

tag_list::tag_list(std::initializer_list<std::int8_t> init) { buildFrom<tag_byte>(init, tag_type::Byte); }
tag_list::tag_list(std::initializer_list<std::int16_t> init) { buildFrom<tag_short>(init, tag_type::Short); }
tag_list::tag_list(std::initializer_list<std::int32_t> init) { buildFrom<tag_int>(init, tag_type::Int); }
tag_list::tag_list(std::initializer_list<std::int64_t> init) { buildFrom<tag_long>(init, tag_type::Long); }
tag_list::tag_list(std::initializer_list<float> init) { buildFrom<tag_float>(init, tag_type::Float); }
tag_list::tag_list(std::initializer_list<double> init) { buildFrom<tag_double>(init, tag_type::Double); }
tag_list::tag_list(std::initializer_list<std::string> init) { buildFrom<tag_string>(init, tag_type::String); }
tag_list::tag_list(std::initializer_list<tag_byte_array> init) { buildFrom<tag_byte_array>(init, tag_type::Byte_Array); }
tag_list::tag_list(std::initializer_list<tag_list> init) { buildFrom<tag_list>(init, tag_type::List); }
tag_list::tag_list(std::initializer_list<tag_compound> init) { buildFrom<tag_compound>(init, tag_type::Compound); }
tag_list::tag_list(std::initializer_list<tag_int_array> init) { buildFrom<tag_int_array>(init, tag_type::Int_Array); }
tag_list::tag_list(std::initializer_list<tag_long_array> init) { buildFrom<tag_long_array>(init, tag_type::Long_Array); }

tag_list::tag_list(std::initializer_list<value> init)
{
    // With no value to take a type from, m_type keeps its default.
    if (init.size() == 0)
        return;
    const tag_type first = init.begin()->getType();
    // The whole input is checked before anything is stored. An int followed by a long throws, as
    // does an empty value.
    for (const value& val : init) {
        if (!val || val.getType() != first)
            throw std::invalid_argument("The values are not all the same type");
    }
    m_type = first;
    m_values.reserve(init.size());
    // Elements of an initializer_list are const, so they are copied, not moved.
    for (const value& val : init)
        m_values.push_back(val);
}

void tag_list::set(std::size_t i, value&& val)
{
    // Unlike pushBack, this does not settle an undecided list: an int tag is refused while m_type
    // is Null.
    if (val.getType() != m_type)
        throw std::invalid_argument("The tag type does not match the list's content type");
    // at() throws std::out_of_range for a bad index before the assignment, so val is then left
    // untouched.
    m_values.at(i) = std::move(val);
}

void tag_list::pushBack(value&& val)
{
    if (!val)
        throw std::invalid_argument("The value must not be null");
    // The first value decides: after an int, a long is refused. The type is read before val is
    // moved from below.
    if (m_type == tag_type::Null)
        m_type = val.getType();
    else if (m_type != val.getType())
        throw std::invalid_argument("The tag type does not match the list's content type");
    m_values.push_back(std::move(val));
}

void tag_list::reset(tag_type type)
{
    // Old elements must go along with the old type, or they would no longer match it. Passing Null
    // lets the next pushBack choose again.
    m_values.clear();
    m_type = type;
}

void tag_list::readPayload(io::tag_reader& reader)
{
    // Type and length are both read before the list changes, so a failure in either keeps the old
    // contents.
    const tag_type type = reader.readType(true);
    std::int32_t length = 0;
    reader.readNumber(length);
    if (length < 0)
        reader.getStream().setstate(std::ios::failbit);
    if (!reader.getStream())
        throw io::input_error("Error reading length of tag_list");

    m_values.clear();
    // End has no payload to read, so the length is ignored: End with a length of 3 gives an empty,
    // undecided list. A length of 0 with type Int keeps Int.
    if (type == tag_type::End) {
        m_type = tag_type::Null;
        return;
    }
    m_type = type;
    // No room is reserved for the declared count (the input may not hold it):
    // elements are gathered as they arrive and taken at their final number.
    std::vector<value>& elements = reader.listElements();
    // The vector belongs to the reader and outlives this call; a read that threw partway may have
    // left elements in it.
    elements.clear();
    // If an element throws, this list stays empty but already has the new type.
    for (std::int32_t i = 0; i < length; ++i)
        elements.emplace_back(reader.readPayload(type));
    m_values.assign(std::make_move_iterator(elements.begin()), std::make_move_iterator(elements.end()));
    // Drops the moved-from values while keeping the capacity for later use.
    elements.clear();
}

void tag_list::writePayload(io::tag_writer& writer) const
{
    writer.checkCount(m_values.size(), "List is too large for NBT");
    writer.writeType(m_type == tag_type::Null ? tag_type::End : m_type);
    writer.writeNumber(static_cast<std::int32_t>(m_values.size()));
    for (const value& val : m_values) {
        // The header and earlier elements are already written when a mismatch shows up: a wrong
        // third element leaves two in the stream. The failbit marks that output as incomplete even
        // if the exception is caught.
        if (val.getType() != m_type) {
            writer.getStream().setstate(std::ios::failbit);
            throw std::logic_error("The tags in the list do not all match the content type");
        }
        writer.writePayload(val.get());
    }
}

bool operator==(const tag_list& lhs, const tag_list& rhs)
{
    // The content type counts even without elements: an empty Int list differs from an empty
    // undecided one.
    return lhs.m_type == rhs.m_type && lhs.m_values == rhs.m_values;
}

} // namespace nbt
