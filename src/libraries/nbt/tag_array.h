/*
 * Holds a run of numbers in one vector and gives it the tag interface through crtp_tag. The
 * element type selects the tag type at compile time, and the stream code is instantiated
 * elsewhere, as the extern declarations at the end state. Callers may change the vector freely
 * through get() or the forwarding methods, since no other state has to follow it.
 */
#pragma once

#include "libraries/nbt/tag.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace nbt {

namespace detail {
// No general definition, so tag_array<T> compiles just for the element types listed below.
template <class T>
struct array_type;
template <> struct array_type<std::int8_t> { static constexpr tag_type value = tag_type::Byte_Array; };
template <> struct array_type<std::int32_t> { static constexpr tag_type value = tag_type::Int_Array; };
template <> struct array_type<std::int64_t> { static constexpr tag_type value = tag_type::Long_Array; };
} // namespace detail

// A sequence of bytes, ints or longs.
template <class T>
class tag_array final : public detail::crtp_tag<tag_array<T>> {
public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;
    static constexpr tag_type type = detail::array_type<T>::value;

    tag_array() = default;
    // Braces list elements: tag_int_array{3} holds the single number 3, not three zeros.
    tag_array(std::initializer_list<T> init) : m_data(init) {}
    // Takes over the vector's storage without copying; an lvalue has to be passed with std::move.
    explicit tag_array(std::vector<T>&& data) noexcept : m_data(std::move(data)) {}

    std::vector<T>& get() { return m_data; }
    const std::vector<T>& get() const { return m_data; }

    // Throws std::out_of_range for a bad index, while operator[] below does no check and needs i <
    // size().
    T& at(std::size_t i) { return m_data.at(i); }
    T at(std::size_t i) const { return m_data.at(i); }
    T& operator[](std::size_t i) { return m_data[i]; }
    T operator[](std::size_t i) const { return m_data[i]; }
    // May reallocate, which invalidates iterators and references obtained earlier.
    void push_back(T v) { m_data.push_back(v); }
    std::size_t size() const { return m_data.size(); }
    iterator begin() { return m_data.begin(); }
    iterator end() { return m_data.end(); }
    const_iterator begin() const { return m_data.begin(); }
    const_iterator end() const { return m_data.end(); }

    void readPayload(io::tag_reader& reader) override;
    void writePayload(io::tag_writer& writer) const override;

    friend bool operator==(const tag_array& lhs, const tag_array& rhs) { return lhs.m_data == rhs.m_data; }
    friend bool operator!=(const tag_array& lhs, const tag_array& rhs) { return !(lhs == rhs); }

private:
    // Elements are in native byte order; conversion happens while reading and writing. The size is
    // not limited here but checked in writePayload.
    std::vector<T> m_data;
};

using tag_byte_array = tag_array<std::int8_t>;
using tag_int_array = tag_array<std::int32_t>;
using tag_long_array = tag_array<std::int64_t>;

extern template class detail::crtp_tag<tag_byte_array>;
extern template class detail::crtp_tag<tag_int_array>;
extern template class detail::crtp_tag<tag_long_array>;
extern template class tag_array<std::int8_t>;
extern template class tag_array<std::int32_t>;
extern template class tag_array<std::int64_t>;

} // namespace nbt
