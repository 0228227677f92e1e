#include "libraries/nbt/tag_compound.h"

#include "libraries/nbt/nbt_visitor.h"
#include "libraries/nbt/stream_reader.h"
#include "libraries/nbt/stream_writer.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace nbt {

namespace detail {

namespace {
// Position of a byte in the stream encoding's order: NUL is written C0 80 and
// a four-byte sequence (lead F0..F4) as a surrogate pair starting ED A0..AF,
// which sorts after every other ED sequence and before EE.
inline unsigned rank(unsigned char c)
{
    if (c == 0)
        return 0xC0u * 2;
    if (c >= 0xF0 && c <= 0xF4)
        return 0xEDu * 2 + 1;
    return c * 2u;
}
} // namespace

bool key_less::operator()(const std::string& lhs, const std::string& rhs) const noexcept
{
    const std::size_t n = std::min(lhs.size(), rhs.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto a = static_cast<unsigned char>(lhs[i]);
        const auto b = static_cast<unsigned char>(rhs[i]);
        if (a != b) {
            const unsigned ra = rank(a);
            const unsigned rb = rank(b);
            return ra != rb ? ra < rb : a < b;
        }
    }
    return lhs.size() < rhs.size();
}

} // namespace detail

tag_compound::tag_compound(std::initializer_list<std::pair<std::string, value>> init)
{
    for (const auto& [key, val] : init)
        insert(key, value(val));
}

tag_compound::map_t::iterator tag_compound::lowerBound(const std::string& key)
{
    return std::lower_bound(m_entries.begin(), m_entries.end(), key,
                            [](const auto& entry, const std::string& k) { return detail::key_less()(entry.first, k); });
}

tag_compound::map_t::iterator tag_compound::find(const std::string& key)
{
    auto at = lowerBound(key);
    return at != m_entries.end() && at->first == key ? at : m_entries.end();
}

tag_compound::map_t::const_iterator tag_compound::find(const std::string& key) const
{
    return const_cast<tag_compound*>(this)->find(key);
}

value& tag_compound::valueAt(const std::string& key)
{
    auto at = find(key);
    if (at == m_entries.end())
        throw std::out_of_range("No entry " + key + " in the compound");
    return at->second;
}

const value& tag_compound::valueAt(const std::string& key) const
{
    return const_cast<tag_compound*>(this)->valueAt(key);
}

value& tag_compound::operator[](const std::string& key)
{
    auto at = lowerBound(key);
    if (at == m_entries.end() || at->first != key)
        at = m_entries.emplace(at, key, value());
    return at->second;
}

std::pair<tag_compound::iterator, bool> tag_compound::insert(const std::string& key, value&& val)
{
    value taken(std::move(val));
    auto at = lowerBound(key);
    if (at != m_entries.end() && at->first == key)
        return { at, false };
    return { m_entries.emplace(at, key, std::move(taken)), true };
}

std::pair<tag_compound::iterator, bool> tag_compound::put(const std::string& key, value&& val)
{
    auto at = lowerBound(key);
    if (at != m_entries.end() && at->first == key) {
        at->second = std::move(val);
        return { at, false };
    }
    return { m_entries.emplace(at, key, std::move(val)), true };
}

bool tag_compound::erase(const std::string& key)
{
    auto at = find(key);
    if (at == m_entries.end())
        return false;
    m_entries.erase(at);
    return true;
}

bool tag_compound::hasKey(const std::string& key, tag_type type) const
{
    auto found = find(key);
    return found != m_entries.end() && found->second.getType() == type;
}

void tag_compound::readPayload(io::tag_reader& reader)
{
    m_entries.clear();
    // Gathered apart and taken at their final number, as a list's elements are.
    auto& entries = reader.compoundEntries();
    entries.clear();
    for (;;) {
        const tag_type type = reader.readType(true);
        if (type == tag_type::End) {
            m_entries.assign(std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
            entries.clear();
            sortEntries();
            return;
        }
        // The key is read into its entry, not moved there: with the move
        // into the compound below, each key is copied once less.
        auto& entry = entries.emplace_back();
        try {
            reader.readStringInto(entry.first);
        } catch (const io::input_error&) {
            throw io::input_error(std::string("Error reading key of tag_") + typeName(type));
        }
        entry.second = reader.readPayload(type);
    }
}

void tag_compound::sortEntries()
{
    const auto less = [](const auto& a, const auto& b) { return detail::key_less()(a.first, b.first); };
    // Files written by this library are sorted already, without repeats:
    // one pass over the keys shows it.
    if (std::adjacent_find(m_entries.begin(), m_entries.end(), [&](const auto& a, const auto& b) { return !less(a, b); }) ==
        m_entries.end())
        return;
    if (!std::is_sorted(m_entries.begin(), m_entries.end(), less))
        std::stable_sort(m_entries.begin(), m_entries.end(), less);
    // The entry read first wins; a repeat was read and is dropped.
    m_entries.erase(std::unique(m_entries.begin(), m_entries.end(),
                                [](const auto& a, const auto& b) { return a.first == b.first; }),
                    m_entries.end());
}

void tag_compound::writePayload(io::tag_writer& writer) const
{
    for (const auto& [key, val] : m_entries) {
        if (!val) {
            writer.getStream().setstate(std::ios::failbit);
            throw std::logic_error("The compound entry \"" + key + "\" holds no tag");
        }
        writer.writeTag(key, val.get());
    }
    writer.writeType(tag_type::End);
}

} // namespace nbt
