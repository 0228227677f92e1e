/*
 * Converts strings between standard UTF-8 and the modified form used in the stream, scanning the
 * bytes from left to right. Two helpers recognise the sequences that differ for supplementary
 * characters; they check the bounds themselves, so the converters can ask at any index. Bytes that
 * belong to no such form are copied one at a time, which lets malformed text through unchanged.
 * needsModifiedUtf8 is the cheap test that spares a caller the conversion and its copy.
 */
#include "libraries/nbt/mutf8.h"

namespace nbt::detail {

namespace {
inline bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Length of a valid four-byte sequence at i (F0..F4 lead, code point in
// U+10000..U+10FFFF), else 0.
std::size_t fourByteAt(const std::string& s, std::size_t i)
{
    if (i + 4 > s.size())
        return 0;
    const auto b0 = static_cast<unsigned char>(s[i]);
    const auto b1 = static_cast<unsigned char>(s[i + 1]);
    if (b0 < 0xF0 || b0 > 0xF4 || !isContinuation(b1) || !isContinuation(static_cast<unsigned char>(s[i + 2]))
        || !isContinuation(static_cast<unsigned char>(s[i + 3])))
        return 0;
    // F0 followed by less than 90 would be an overlong form of a code point below U+10000, and F4
    // followed by 90 or more would lie above U+10FFFF.
    if ((b0 == 0xF0 && b1 < 0x90) || (b0 == 0xF4 && b1 >= 0x90))
        return 0;
    return 4;
}

// A surrogate pair at i in its three-byte-each form, else 0.
std::size_t surrogatePairAt(const std::string& s, std::size_t i)
{
    if (i + 6 > s.size())
        return 0;
    const auto* b = reinterpret_cast<const unsigned char*>(s.data() + i);
    // High surrogates D800..DBFF encode as ED A0..AF xx and low ones DC00..DFFF as ED B0..BF xx. A
    // lone half, or a pair in the wrong order, does not match and gets copied as it is.
    if (b[0] != 0xED || (b[1] & 0xF0) != 0xA0 || !isContinuation(b[2]))
        return 0;
    if (b[3] != 0xED || (b[4] & 0xF0) != 0xB0 || !isContinuation(b[5]))
        return 0;
    return 6;
}
} // namespace

// May answer true for text that toModifiedUtf8 then leaves unchanged, such as a stray FF byte;
// that costs a copy but does not alter the result.
bool needsModifiedUtf8(const std::string& text)
{
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0 || b >= 0xF0)
            return true;
    }
    return false;
}

std::string toModifiedUtf8(const std::string& text)
{
    std::string out;
    // A NUL grows by one byte and a four-byte character by two, so the spare room covers a few of
    // them without a second allocation.
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == 0) {
            out += '\xC0';
            out += '\x80';
            ++i;
        } else if (fourByteAt(text, i)) {
            const char32_t cp = ((b & 0x07u) << 18) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 12)
                                | ((static_cast<unsigned char>(text[i + 2]) & 0x3Fu) << 6)
                                | (static_cast<unsigned char>(text[i + 3]) & 0x3Fu);
            const char32_t v = cp - 0x10000;
            // For U+1F600 v is F600, the units are D83D and DE00, and the bytes written are ED A0
            // BD ED B8 80.
            for (const char32_t unit : { char32_t(0xD800 + (v >> 10)), char32_t(0xDC00 + (v & 0x3FF)) }) {
                out += static_cast<char>(0xE0 | (unit >> 12));
                out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (unit & 0x3F));
            }
            i += 4;
        } else {
            out += text[i];
            ++i;
        }
    }
    return out;
}

void fromModifiedUtf8(std::string& text)
{
    std::size_t i = 0;
    // Most strings hold neither form: leave them alone.
    for (; i < text.size(); ++i) {
        // Both stream forms start with one of these bytes, so all before the first can be kept as
        // a block. ED also leads the ordinary characters U+D000..U+D7FF, so the loop below still
        // checks the whole sequence.
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == 0xC0 || b == 0xED)
            break;
    }
    if (i == text.size())
        return;

    std::string out(text, 0, i);
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == 0xC0 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80) {
            out += '\0';
            i += 2;
        } else if (surrogatePairAt(text, i)) {
            const auto* p = reinterpret_cast<const unsigned char*>(text.data() + i);
            const char32_t hi = ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
            const char32_t lo = ((p[3] & 0x0Fu) << 12) | ((p[4] & 0x3Fu) << 6) | (p[5] & 0x3Fu);
            // D83D and DE00 give 10000 + F400 + 200 = 1F600, all in hex.
            const char32_t cp = 0x10000 + ((hi - 0xD800) << 10) + (lo - 0xDC00);
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
            i += 6;
        } else {
            out += text[i];
            ++i;
        }
    }
    text = std::move(out);
}

} // namespace nbt::detail
