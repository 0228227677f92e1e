/*
 * Wraps one number as a tag and ties its C++ type to a tag_type at compile time. The
 * primitive_type specializations supply that constant, and the tag converts implicitly from and to
 * T, so it can stand in for a plain number. The casts in value.cpp are chosen by typeId(), so they
 * depend on this pairing of constant and class.
 */
#pragma once

#include "libraries/nbt/tag.h"

#include <cstdint>

namespace nbt {

namespace detail {
// Declared without a body, so a tag_primitive of a type that has no specialization below, such as
// an unsigned integer, fails to compile.
template <class T>
struct primitive_type;
template <> struct primitive_type<std::int8_t> { static constexpr tag_type value = tag_type::Byte; };
template <> struct primitive_type<std::int16_t> { static constexpr tag_type value = tag_type::Short; };
template <> struct primitive_type<std::int32_t> { static constexpr tag_type value = tag_type::Int; };
template <> struct primitive_type<std::int64_t> { static constexpr tag_type value = tag_type::Long; };
template <> struct primitive_type<float> { static constexpr tag_type value = tag_type::Float; };
template <> struct primitive_type<double> { static constexpr tag_type value = tag_type::Double; };
} // namespace detail

// One number: byte, short, int, long, float or double.
template <class T>
class tag_primitive final : public detail::crtp_tag<tag_primitive<T>> {
public:
    using value_type = T;
    static constexpr tag_type type = detail::primitive_type<T>::value;

    // Being implicit, it lets a plain number be passed where a tag is expected; without an
    // argument the tag holds zero.
    constexpr tag_primitive(T v = 0) noexcept : m_value(v) {}

    // A non-const tag yields a reference, so writing through the conversion changes the tag; a
    // const one yields a copy.
    operator T&() { return m_value; }
    constexpr operator T() const { return m_value; }
    tag_primitive& operator=(T v)
    {
        m_value = v;
        return *this;
    }
    T& get() { return m_value; }
    constexpr T get() const { return m_value; }
    void set(T v) { m_value = v; }

    void readPayload(io::tag_reader& reader) override;
    void writePayload(io::tag_writer& writer) const override;

    // IEEE comparison for floating point: NaN is unequal to itself, 0.0 == -0.0.
    friend bool operator==(const tag_primitive& lhs, const tag_primitive& rhs) { return lhs.m_value == rhs.m_value; }
    friend bool operator!=(const tag_primitive& lhs, const tag_primitive& rhs) { return !(lhs == rhs); }

private:
    T m_value;
};

using tag_byte = tag_primitive<std::int8_t>;
using tag_short = tag_primitive<std::int16_t>;
using tag_int = tag_primitive<std::int32_t>;
using tag_long = tag_primitive<std::int64_t>;
using tag_float = tag_primitive<float>;
using tag_double = tag_primitive<double>;

// Keeps files that include this header from instantiating these classes implicitly; one source
// file has to hold the matching explicit instantiations, or linking fails.
extern template class detail::crtp_tag<tag_byte>;
extern template class detail::crtp_tag<tag_short>;
extern template class detail::crtp_tag<tag_int>;
extern template class detail::crtp_tag<tag_long>;
extern template class detail::crtp_tag<tag_float>;
extern template class detail::crtp_tag<tag_double>;
extern template class tag_primitive<std::int8_t>;
extern template class tag_primitive<std::int16_t>;
extern template class tag_primitive<std::int32_t>;
extern template class tag_primitive<std::int64_t>;
extern template class tag_primitive<float>;
extern template class tag_primitive<double>;

} // namespace nbt
