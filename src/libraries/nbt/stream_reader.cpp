/*
 * Parses binary NBT from a stream into a tree of tags. A root is read as type, name and payload,
 * in that order; for the payload an empty tag of the type is made and fills itself through the
 * same reader. The reader carries the nesting depth and the tag count across those calls, and
 * breaking either limit or meeting malformed data throws input_error.
 */
#include "libraries/nbt/stream_reader.h"

#include "libraries/nbt/mutf8.h"
#include "libraries/nbt/tag_compound.h"

#include <cstdint>
#include <cstring>

namespace nbt::io {

namespace {
// Keeps the depth count right whether the payload read ends or throws.
struct DepthGuard {
    explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    int& m_depth;
};
} // namespace

void tag_reader::countTag()
{
    // The count lasts as long as the reader and is not reset between roots. Callers here count
    // before they make the tag, so the one over the limit is not allocated.
    if (++m_tagCount > m_maxTags)
        throw input_error("Too many tags");
}

tag_type tag_reader::readType(bool allowEnd)
{
    std::uint8_t byte = 0;
    readNumber(byte);
    if (!m_is)
        throw input_error("Error reading tag type");
    const int type = byte;
    if (!isValidType(type, allowEnd)) {
        // Set besides the throw, so that the stream still shows the failure after the exception is
        // caught.
        m_is.setstate(std::ios::failbit);
        throw input_error("Invalid tag type: " + std::to_string(type));
    }
    return static_cast<tag_type>(type);
}

namespace {
// Whether any byte has its high bit set: only such text can hold the stream
// encoding's forms of NUL or of a supplementary character.
bool hasHighBytes(const char* at, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, at + i, 8);
        // The mask holds the top bit of each of the eight bytes, so one test covers them all; 20
        // bytes take two words and four single steps.
        if (word & 0x8080808080808080u)
            return true;
    }
    for (; i < n; ++i) {
        if (static_cast<unsigned char>(at[i]) & 0x80)
            return true;
    }
    return false;
}
} // namespace

std::string tag_reader::readString()
{
    std::string text;
    readStringInto(text);
    return text;
}

void tag_reader::readStringInto(std::string& text)
{
    // The prefix counts encoded bytes, not characters, and is at most 65535: C0 80 counts as two
    // and decodes to one NUL.
    std::uint16_t length = 0;
    readNumber(length);
    if (!m_is)
        throw input_error("Error reading string");
    if (m_memory) {
        const char* const at = m_memory->take(length);
        if (!at) {
            m_is.setstate(std::ios::failbit | std::ios::eofbit);
            throw input_error("Error reading string");
        }
        // Cheaper than assign(), which allows for bytes within the string.
        text.clear();
        text.append(at, length);
        // Plain ASCII, as most names are, needs no decoding.
        if (hasHighBytes(at, length))
            detail::fromModifiedUtf8(text);
        return;
    }
    text.assign(length, '\0');
    if (!readRaw(text.data(), length))
        throw input_error("Error reading string");
    detail::fromModifiedUtf8(text);
}

std::unique_ptr<tag> tag_reader::readPayload(tag_type type)
{
    // Counts this level before the test, so depth 1024 passes and 1025 throws. The limit keeps
    // deeply nested input from using up the call stack.
    DepthGuard guard(m_depth);
    if (m_depth > maxDepth)
        throw input_error("Too deeply nested");
    countTag();
    std::unique_ptr<tag> t = tag::create(type);
    t->readPayload(*this);
    return t;
}

std::pair<std::string, std::unique_ptr<tag>> tag_reader::readTag()
{
    const tag_type type = readType(false);
    std::string name = readString();
    return { std::move(name), readPayload(type) };
}

std::pair<std::string, std::unique_ptr<tag_compound>> tag_reader::readCompound()
{
    const tag_type type = readType(false);
    if (type != tag_type::Compound) {
        m_is.setstate(std::ios::failbit);
        throw input_error("Tag is not a compound");
    }
    std::string name = readString();
    // The root is made here and not by the reader's readPayload, so it must be counted by hand; it
    // does not add to the depth.
    countTag();
    auto root = std::make_unique<tag_compound>();
    root->readPayload(*this);
    return { std::move(name), std::move(root) };
}

std::pair<std::string, std::unique_ptr<tag_compound>> readCompound(std::istream& is, endian::byte_order order)
{
    return tag_reader(is, order).readCompound();
}

std::pair<std::string, std::unique_ptr<tag>> readTag(std::istream& is, endian::byte_order order)
{
    return tag_reader(is, order).readTag();
}

} // namespace nbt::io
