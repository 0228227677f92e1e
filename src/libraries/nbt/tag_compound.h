#pragma once

#include "libraries/nbt/tag.h"
#include "libraries/nbt/value.h"

#include <initializer_list>
#include <vector>
#include <string>
#include <utility>

namespace nbt {

namespace detail {
// Orders keys as their stream encoding (modified UTF-8) compares byte by byte,
// so a sorted stream reads and writes back unchanged.
struct key_less {
    bool operator()(const std::string& lhs, const std::string& rhs) const noexcept;
};
} // namespace detail

// Entries are kept sorted by key in one vector: a compound read from a file
// costs no allocation per entry beyond its tag.
class tag_compound final : public detail::crtp_tag<tag_compound> {
    using map_t = std::vector<std::pair<std::string, value>>;

public:
    static constexpr tag_type type = tag_type::Compound;
    using iterator = map_t::iterator;
    using const_iterator = map_t::const_iterator;

    tag_compound() = default;
    // Values are copied; a repeated key keeps its first value.
    tag_compound(std::initializer_list<std::pair<std::string, value>> init);
    tag_compound(const tag_compound&) = default;
    tag_compound(tag_compound&&) noexcept = default;
    tag_compound& operator=(const tag_compound&) = default;
    tag_compound& operator=(tag_compound&&) noexcept = default;

    // std::out_of_range when the key is absent.
    value& valueAt(const std::string& key);
    const value& valueAt(const std::string& key) const;
    // Inserts an empty value for a new key.
    value& operator[](const std::string& key);

    std::pair<iterator, bool> insert(const std::string& key, value&& val);
    std::pair<iterator, bool> put(const std::string& key, value&& val);
    bool erase(const std::string& key);
    bool hasKey(const std::string& key) const { return find(key) != m_entries.end(); }
    bool hasKey(const std::string& key, tag_type type) const;

    std::size_t size() const { return m_entries.size(); }
    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    const_iterator cbegin() const { return m_entries.cbegin(); }
    const_iterator cend() const { return m_entries.cend(); }

    void readPayload(io::tag_reader& reader) override;
    void writePayload(io::tag_writer& writer) const override;

    friend bool operator==(const tag_compound& lhs, const tag_compound& rhs) { return lhs.m_entries == rhs.m_entries; }
    friend bool operator!=(const tag_compound& lhs, const tag_compound& rhs) { return !(lhs == rhs); }

private:
    map_t::iterator lowerBound(const std::string& key);
    // Orders entries read from a stream; a repeated key keeps its first value.
    void sortEntries();
    map_t::const_iterator find(const std::string& key) const;
    map_t::iterator find(const std::string& key);

    map_t m_entries;
};

extern template class detail::crtp_tag<tag_compound>;

} // namespace nbt
