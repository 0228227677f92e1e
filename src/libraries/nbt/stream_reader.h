#pragma once

#include "libraries/nbt/endian_str.h"
#include "libraries/nbt/memory_stream.h"
#include "libraries/nbt/tag.h"
#include "libraries/nbt/value.h"

#include <cstddef>
#include <cstring>
#include <deque>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace nbt {

class tag_compound;

namespace io {

// Unreadable or malformed data.
class input_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class tag_reader {
public:
    static constexpr int maxDepth = 1024;
    // A small input cannot build a huge tree: an empty compound costs one
    // byte to read and about a hundred of memory.
    static constexpr std::size_t defaultMaxTags = std::size_t(1) << 21;

    explicit tag_reader(std::istream& is, endian::byte_order order = endian::big) : m_is(is), m_order(order)
    {
        // Bytes already in memory are read straight from there.
        auto* memory = dynamic_cast<memory_istream*>(&is);
        m_memory = memory && memory->readsOwnBuffer() ? memory : nullptr;
    }

    std::pair<std::string, std::unique_ptr<tag_compound>> readCompound();
    std::pair<std::string, std::unique_ptr<tag>> readTag();
    std::unique_ptr<tag> readPayload(tag_type type);
    tag_type readType(bool allowEnd = false);
    std::string readString();
    // The same into a string the caller holds (an entry being read in place).
    void readStringInto(std::string& text);

    // One number in the reader's byte order; failbit set when the data ends.
    template <class T>
    void readNumber(T& x)
    {
        if (m_memory && m_is) {
            if (const char* at = m_memory->take(sizeof(T)))
                x = endian::detail::fromBytes<T>(at, m_order);
            else
                m_is.setstate(std::ios::failbit | std::ios::eofbit);
            return;
        }
        char bytes[sizeof(T)];
        if (readRaw(bytes, sizeof(T)))
            x = endian::detail::fromBytes<T>(bytes, m_order);
    }

    // Exactly n bytes, or false with failbit (and eofbit) set.
    bool readRaw(char* out, std::size_t n)
    {
        if (!m_is)
            return false;
        if (n == 0)
            return true;
        if (m_memory) {
            if (const char* at = m_memory->take(n)) {
                std::memcpy(out, at, n);
                return true;
            }
        } else if (static_cast<std::size_t>(m_is.rdbuf()->sgetn(out, static_cast<std::streamsize>(n))) == n) {
            return true;
        }
        m_is.setstate(std::ios::failbit | std::ios::eofbit);
        return false;
    }

    std::istream& getStream() { return m_is; }
    endian::byte_order getByteOrder() const { return m_order; }

    // Reading fails with input_error once more tags than this were made.
    void setMaxTagsForTests(std::size_t maxTags) { m_maxTags = maxTags; }
    std::size_t maxTags() const { return m_maxTags; }
    // Counts one tag against the limit.
    void countTag();

    // Where a list or compound at the current depth gathers its elements before
    // it takes them at their final size: one allocation each instead of one per
    // doubling. Reused by the siblings at that depth; the caller clears it.
    std::vector<value>& listElements() { return scratchAt(m_listElements); }
    std::vector<std::pair<std::string, value>>& compoundEntries() { return scratchAt(m_compoundEntries); }

private:
    // Deques, so that a deeper level added keeps the shallower ones in place.
    template <class T>
    std::vector<T>& scratchAt(std::deque<std::vector<T>>& levels)
    {
        const auto depth = static_cast<std::size_t>(m_depth);
        while (levels.size() <= depth)
            levels.emplace_back();
        return levels[depth];
    }

    std::deque<std::vector<value>> m_listElements;
    std::deque<std::vector<std::pair<std::string, value>>> m_compoundEntries;
    std::istream& m_is;
    memory_istream* m_memory = nullptr;
    endian::byte_order m_order;
    int m_depth = 0;
    std::size_t m_tagCount = 0;
    std::size_t m_maxTags = defaultMaxTags;
};

// One named root tag that must be a compound; bytes after it are not read.
std::pair<std::string, std::unique_ptr<tag_compound>> readCompound(std::istream& is, endian::byte_order order = endian::big);
std::pair<std::string, std::unique_ptr<tag>> readTag(std::istream& is, endian::byte_order order = endian::big);

} // namespace io
} // namespace nbt
