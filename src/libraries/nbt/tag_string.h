/*
 * Wraps a std::string as a tag that can be used much like the string itself, through implicit
 * conversions, get() and set(). References handed out point at the tag's own text, so they last
 * only as long as the tag, and writes through them change it.
 */
#pragma once

#include "libraries/nbt/tag.h"

#include <string>

namespace nbt {

// Text held as UTF-8; the stream layer converts to and from the game's
// modified UTF-8.
class tag_string final : public detail::crtp_tag<tag_string> {
public:
    static constexpr tag_type type = tag_type::String;

    tag_string() = default;
    tag_string(const std::string& str) : m_value(str) {}
    tag_string(std::string&& str) noexcept : m_value(std::move(str)) {}
    // str must not be null and must end in a zero byte, where std::string stops reading; text with
    // embedded zeros needs one of the std::string overloads.
    tag_string(const char* str) : m_value(str) {}

    operator std::string&() { return m_value; }
    operator const std::string&() const { return m_value; }
    std::string& get() { return m_value; }
    const std::string& get() const { return m_value; }

    tag_string& operator=(const std::string& str)
    {
        m_value = str;
        return *this;
    }
    tag_string& operator=(std::string&& str)
    {
        m_value = std::move(str);
        return *this;
    }
    void set(const std::string& str) { m_value = str; }
    void set(std::string&& str) { m_value = std::move(str); }

    void readPayload(io::tag_reader& reader) override;
    void writePayload(io::tag_writer& writer) const override;

    friend bool operator==(const tag_string& lhs, const tag_string& rhs) { return lhs.m_value == rhs.m_value; }
    friend bool operator!=(const tag_string& lhs, const tag_string& rhs) { return !(lhs == rhs); }

private:
    std::string m_value;
};

extern template class detail::crtp_tag<tag_string>;

} // namespace nbt
