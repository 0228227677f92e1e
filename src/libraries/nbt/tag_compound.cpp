#include "libraries/nbt/tag_compound.h"

#include "libraries/nbt/nbt_visitor.h"
#include "libraries/nbt/stream_reader.h"
#include "libraries/nbt/stream_writer.h"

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
        m_entries.emplace(key, val);
}

std::pair<tag_compound::iterator, bool> tag_compound::insert(const std::string& key, value&& val)
{
    value taken(std::move(val));
    return m_entries.emplace(key, std::move(taken));
}

std::pair<tag_compound::iterator, bool> tag_compound::put(const std::string& key, value&& val)
{
    auto found = m_entries.find(key);
    if (found != m_entries.end()) {
        found->second = std::move(val);
        return { found, false };
    }
    return m_entries.emplace(key, std::move(val));
}

bool tag_compound::hasKey(const std::string& key, tag_type type) const
{
    auto found = m_entries.find(key);
    return found != m_entries.end() && found->second.getType() == type;
}

void tag_compound::readPayload(io::tag_reader& reader)
{
    m_entries.clear();
    for (;;) {
        const tag_type type = reader.readType(true);
        if (type == tag_type::End)
            return;
        std::string key;
        try {
            key = reader.readString();
        } catch (const io::input_error&) {
            throw io::input_error(std::string("Error reading key of tag_") + typeName(type));
        }
        std::unique_ptr<tag> t = reader.readPayload(type);
        // The entry read first wins; a repeat is read and dropped.
        m_entries.try_emplace(std::move(key), std::move(t));
    }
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
