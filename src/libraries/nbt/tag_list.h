/*
 * Holds a sequence of nbt values together with one tag type that describes them. The vector and
 * m_type are separate state: size, iteration and element access touch only the vector, while
 * contentType() reports only m_type, so an empty list can still carry a type. Values enter through
 * the constructors, set() and pushBack(), and the payload methods work on a reader or writer.
 */
#pragma once

#include "libraries/nbt/tag.h"
#include "libraries/nbt/value.h"
#include "libraries/nbt/tag_array.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace nbt {

// A declaration is enough here, since a constructor may be declared with an initializer_list of an
// incomplete type; code that calls that constructor needs the full class.
class tag_compound;

// Unnamed tags of one type. The content type is Null until the list has one.
class tag_list final : public detail::crtp_tag<tag_list> {
public:
    static constexpr tag_type type = tag_type::List;
    using iterator = std::vector<value>::iterator;
    using const_iterator = std::vector<value>::const_iterator;

    tag_list() = default;
    explicit tag_list(tag_type contentType) : m_type(contentType) {}

    tag_list(std::initializer_list<std::int8_t> init);
    tag_list(std::initializer_list<std::int16_t> init);
    tag_list(std::initializer_list<std::int32_t> init);
    tag_list(std::initializer_list<std::int64_t> init);
    tag_list(std::initializer_list<float> init);
    tag_list(std::initializer_list<double> init);
    tag_list(std::initializer_list<std::string> init);
    tag_list(std::initializer_list<tag_byte_array> init);
    tag_list(std::initializer_list<tag_list> init);
    tag_list(std::initializer_list<tag_compound> init);
    tag_list(std::initializer_list<tag_int_array> init);
    tag_list(std::initializer_list<tag_long_array> init);
    // All values of one type (std::invalid_argument otherwise); Null when empty.
    tag_list(std::initializer_list<value> init);

    tag_list(const tag_list&) = default;
    tag_list(tag_list&&) noexcept = default;
    tag_list& operator=(const tag_list&) = default;
    // Clears the source by hand because a vector that was move-assigned from is only promised to
    // be valid, not empty. The source keeps its m_type, so it ends as an empty list of the same
    // type.
    tag_list& operator=(tag_list&& rhs) noexcept
    {
        m_values = std::move(rhs.m_values);
        rhs.m_values.clear();
        m_type = rhs.m_type;
        return *this;
    }

    tag_type contentType() const { return m_type; }

    value& at(std::size_t i) { return m_values.at(i); }
    const value& at(std::size_t i) const { return m_values.at(i); }
    // Unchecked, so i must be below size(); at() throws std::out_of_range instead. Assigning a
    // whole value through the returned reference does not consult m_type.
    value& operator[](std::size_t i) { return m_values[i]; }
    const value& operator[](std::size_t i) const { return m_values[i]; }

    void set(std::size_t i, value&& val);
    void pushBack(value&& val);
    // Removes all elements and sets the content type.
    void reset(tag_type type = tag_type::Null);

    std::size_t size() const { return m_values.size(); }
    iterator begin() { return m_values.begin(); }
    iterator end() { return m_values.end(); }
    const_iterator begin() const { return m_values.begin(); }
    const_iterator end() const { return m_values.end(); }
    const_iterator cbegin() const { return m_values.cbegin(); }
    const_iterator cend() const { return m_values.cend(); }

    void readPayload(io::tag_reader& reader) override;
    void writePayload(io::tag_writer& writer) const override;

    friend bool operator==(const tag_list& lhs, const tag_list& rhs);
    friend bool operator!=(const tag_list& lhs, const tag_list& rhs) { return !(lhs == rhs); }

private:
    // T occurs in no parameter, so callers have to name it, while Arg is deduced from init.
    template <class T, class Arg>
    void buildFrom(std::initializer_list<Arg> init, tag_type type);

    std::vector<value> m_values;
    tag_type m_type = tag_type::Null;
};

extern template class detail::crtp_tag<tag_list>;

} // namespace nbt
