#pragma once

#include "libraries/nbt/tag.h"

#include <cstdint>
#include <memory>
#include <string>

namespace nbt {

// Owns at most one tag. Every conversion and access of an empty value
// raises std::bad_cast.
class value {
public:
    value() noexcept = default;
    value(std::unique_ptr<tag>&& t) noexcept : m_tag(std::move(t)) {}
    value(tag&& t);

    value(const value& rhs);
    value(value&&) noexcept = default;
    value& operator=(const value& rhs);
    value& operator=(value&&) noexcept = default;

    value(std::int8_t v);
    value(std::int16_t v);
    value(std::int32_t v);
    value(std::int64_t v);
    value(float v);
    value(double v);
    value(const std::string& str);
    value(std::string&& str);
    value(const char* str);

    // Same class as the held tag (std::bad_cast otherwise), or any tag when empty.
    value& operator=(tag&& t);
    void set(tag&& t);

    // Keeps a held numeric tag of the same or a wider class; std::bad_cast otherwise.
    value& operator=(std::int8_t v);
    value& operator=(std::int16_t v);
    value& operator=(std::int32_t v);
    value& operator=(std::int64_t v);
    value& operator=(float v);
    value& operator=(double v);

    value& operator=(const std::string& str);
    value& operator=(std::string&& str);
    value& operator=(const char* str) { return *this = std::string(str); }

    explicit operator bool() const { return m_tag != nullptr; }

    tag& get();
    const tag& get() const;

    tag_type getType() const { return m_tag ? m_tag->typeId() : tag_type::Null; }

    // The held number widened to the asked type; std::bad_cast for a wider class.
    std::int8_t asInt8() const;
    std::int16_t asInt16() const;
    std::int32_t asInt32() const;
    std::int64_t asInt64() const;
    float asFloat() const;
    double asDouble() const;

    std::string& asString();
    const std::string& asString() const;

    // Into a held compound.
    value& at(const std::string& key);
    const value& at(const std::string& key) const;
    value& operator[](const std::string& key);
    value& operator[](const char* key);

    // Into a held list.
    value& at(std::size_t index);
    const value& at(std::size_t index) const;
    value& operator[](std::size_t index);
    const value& operator[](std::size_t index) const;
    // So that v[0] is an index, not a null key.
    value& operator[](int index) { return (*this)[static_cast<std::size_t>(index)]; }
    const value& operator[](int index) const { return (*this)[static_cast<std::size_t>(index)]; }

    friend bool operator==(const value& lhs, const value& rhs);
    friend bool operator!=(const value& lhs, const value& rhs) { return !(lhs == rhs); }

private:
    std::unique_ptr<tag> m_tag;
};

} // namespace nbt
