/*
 * Walks JSON text in place and stops for good at the first thing it does not accept. A caller
 * opens an object or array, asks nextKey or nextElement before each item, and must read or skip
 * that item's value before asking again. Both return false at the end and on failure, so failed()
 * has to be checked after the loop. The views handed out point into the caller's buffer, which
 * must outlive them. Some valid JSON is refused too, such as escaped surrogates or keys with
 * escapes, so a failure does not prove the text malformed.
 */
#include "platforms/JsonCursor.h"

#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace PlatformJson {

namespace {

// Far below the JSON parser's own nesting limit.
constexpr int cursorDepthLimit = 256;

bool isJsonDigit(char c)
{
    return c >= '0' && c <= '9';
}

int jsonHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The code point of \uXXXX at `at` (after the 'u'), or -1. Surrogates and
// non-characters are left to the ordinary parser.
int escapedUnit(const char* at, const char* end)
{
    if (end - at < 4)
        return -1;
    int unit = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = jsonHexValue(at[i]);
        if (digit < 0)
            return -1;
        // For "00e9" the unit goes 0, 0, 14, and then 14 * 16 + 9 = 233.
        unit = unit * 16 + digit;
    }
    if ((unit >= 0xD800 && unit <= 0xDFFF) || (unit >= 0xFDD0 && unit <= 0xFDEF) || unit >= 0xFFFE)
        return -1;
    return unit;
}

// The length of the well-formed UTF-8 sequence at `at` (its first byte at
// least 0x80), or 0. Overlong forms, surrogates, code points past U+10FFFF
// and non-characters are refused.
int utf8Length(const unsigned char* at, const unsigned char* end)
{
    const unsigned char lead = at[0];
    int length = 0;
    std::uint32_t point = 0;
    // C0 and C1 could only begin overlong forms, and F5 upwards would pass U+10FFFF. Those and a
    // stray continuation byte (80 to BF) end in the 0 below.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07;
    } else {
        return 0;
    }
    if (end - at < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((at[i] & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        point = point << 6 | (at[i] & 0x3F);
    }
    if ((length == 3 && point < 0x800) || (length == 4 && (point < 0x10000 || point > 0x10FFFF)))
        return 0;
    // The mask finds the last two code points of every plane, U+1FFFE as well as U+FFFE.
    if ((point >= 0xD800 && point <= 0xDFFF) || (point >= 0xFDD0 && point <= 0xFDEF) || (point & 0xFFFE) == 0xFFFE)
        return 0;
    return length;
}

// Bytes that end the plain run of a string: the quote, the backslash,
// control characters and every byte of a multi-byte sequence.
constexpr std::array<bool, 256> stringStops = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = c < 0x20 || c == '"' || c == '\\' || c >= 0x80;
    return table;
}();

}  // namespace

// Returns false so that callers can write "return fail()". Moving to the end leaves nothing for
// later reads to take.
bool Cursor::fail()
{
    m_failed = true;
    m_at = m_end;
    return false;
}

bool Cursor::open(char bracket)
{
    // endOfContainer lowers the depth again at the closing bracket. The limit also bounds the
    // recursion of skipValue.
    if (peek() != bracket || ++m_depth > cursorDepthLimit)
        return fail();
    ++m_at;
    m_first = true;
    return true;
}

// Before a member or an element: the closing bracket (false, read), or the
// comma that must stand between two (true, read).
bool Cursor::endOfContainer(char close, bool& first)
{
    first = m_first;
    // One flag serves all depths. It is false again by the time an inner container has closed, so
    // the outer one rightly expects a comma next.
    m_first = false;
    const char c = peek();
    if (c == close) {
        ++m_at;
        --m_depth;
        return true;
    }
    if (!first) {
        // fail() yields false, which here would mean that an item follows; the result is turned
        // into true so that the caller stops.
        if (c != ',')
            return fail() || true;
        // A closing bracket is not looked for after the comma, so in [1,] reading the next value
        // fails on the bracket.
        ++m_at;
    }
    return false;
}

bool Cursor::nextKey(std::string_view& key)
{
    bool first = false;
    if (endOfContainer('}', first) || m_failed)
        return false;
    bool plain = true;
    // The key is handed out undecoded, and callers compare it byte for byte. One with an escape is
    // refused, since it could spell a known name and go unnoticed.
    if (peek() != '"' || !scanString(key, plain) || !plain)
        return fail();
    if (peek() != ':')
        return fail();
    ++m_at;
    return true;
}

bool Cursor::nextElement()
{
    bool first = false;
    return !endOfContainer(']', first) && !m_failed;
}

// The raw bytes between the quotes of the string at the cursor, checked;
// `plain` is cleared when they hold an escape.
bool Cursor::scanString(std::string_view& raw, bool& plain)
{
    // Expects the cursor on the opening quote, which callers check with peek().
    const char* start = ++m_at;
    while (m_at < m_end) {
#if defined(__SSE2__)
        // Sixteen bytes at a time: the quote, the backslash, and (as signed
        // bytes below 0x20) control characters and multi-byte sequences.
        while (m_end - m_at >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_at));
            const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                                                            _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))),
                                               _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)));
            const int mask = _mm_movemask_epi8(stops);
            if (mask != 0) {
                // The lowest set bit belongs to the first stop: five plain bytes and then a quote
                // set bit 5, and the cursor moves on by 5. The count is undefined for a zero mask,
                // hence the test above.
                m_at += __builtin_ctz(unsigned(mask));
                break;
            }
            m_at += 16;
        }
#endif
        // Covers the last bytes, fewer than sixteen, or the whole string without SSE2. After a
        // stop found above it ends at once.
        while (m_at < m_end && !stringStops[static_cast<unsigned char>(*m_at)])
            ++m_at;
        if (m_at == m_end)
            break;
        const unsigned char c = static_cast<unsigned char>(*m_at);
        if (c == '"') {
            raw = std::string_view(start, std::size_t(m_at - start));
            ++m_at;
            return true;
        }
        if (c < 0x20)
            return fail();
        if (c == '\\') {
            plain = false;
            if (m_end - m_at < 2)
                return fail();
            const char e = m_at[1];
            if (e == 'u') {
                if (escapedUnit(m_at + 2, m_end) < 0)
                    return fail();
                m_at += 6;
                continue;
            }
            if (e != '"' && e != '\\' && e != '/' && e != 'b' && e != 'f' && e != 'n' && e != 'r' && e != 't')
                return fail();
            m_at += 2;
            continue;
        }
        if (c >= 0x80) {
            const int length = utf8Length(reinterpret_cast<const unsigned char*>(m_at), reinterpret_cast<const unsigned char*>(m_end));
            if (length == 0)
                return fail();
            m_at += length;
            continue;
        }
    }
    return fail();
}

bool Cursor::readString(QString& out)
{
    std::string_view raw;
    bool plain = true;
    if (peek() != '"' || !scanString(raw, plain))
        return fail();
    if (plain) {
        out = QString::fromUtf8(raw.data(), qsizetype(raw.size()));
        return true;
    }
    out.clear();
    // Enough for the result: an escape of two or six bytes gives one unit, and UTF-8 gives no more
    // units than it has bytes.
    out.reserve(qsizetype(raw.size()));
    const char* at = raw.data();
    const char* end = at + raw.size();
    while (at < end) {
        const char* run = at;
        // Bytes of a multi-byte sequence are 0x80 or more, so a backslash found here does begin an
        // escape and no character is split.
        while (at < end && *at != '\\')
            ++at;
        if (at > run)
            out.append(QString::fromUtf8(run, qsizetype(at - run)));
        if (at == end)
            break;
        // scanString has checked the escapes, so this byte exists and escapedUnit below does not
        // return -1.
        const char e = at[1];
        switch (e) {
            case 'b': out.append(QChar(u'\b')); break;
            case 'f': out.append(QChar(u'\f')); break;
            case 'n': out.append(QChar(u'\n')); break;
            case 'r': out.append(QChar(u'\r')); break;
            case 't': out.append(QChar(u'\t')); break;
            // These 4 and the 2 after the switch step over the six bytes of the escape.
            case 'u': out.append(QChar(char16_t(escapedUnit(at + 2, end)))); at += 4; break;
            default: out.append(QLatin1Char(e)); break;
        }
        at += 2;
    }
    return true;
}

bool Cursor::scanNumber()
{
    // Callers have already seen a minus or a digit here.
    if (*m_at == '-')
        ++m_at;
    const char* digits = m_at;
    // A leading zero stands alone: for 012 the scan ends after the 0, and the 1 fails as the next
    // token.
    if (m_at < m_end && *m_at == '0') {
        ++m_at;
    } else {
        while (m_at < m_end && isJsonDigit(*m_at))
            ++m_at;
    }
    // Bounded so that no number the cursor passes reads as infinite.
    const std::ptrdiff_t whole = m_at - digits;
    if (whole == 0 || whole > 200)
        return fail();
    if (m_at < m_end && *m_at == '.') {
        const char* fraction = ++m_at;
        while (m_at < m_end && isJsonDigit(*m_at))
            ++m_at;
        if (m_at == fraction)
            return fail();
    }
    if (m_at < m_end && (*m_at == 'e' || *m_at == 'E')) {
        ++m_at;
        if (m_at < m_end && (*m_at == '+' || *m_at == '-'))
            ++m_at;
        const char* exponent = m_at;
        while (m_at < m_end && isJsonDigit(*m_at))
            ++m_at;
        // With at most 200 whole digits and a two-digit exponent, a number stays below 1e299,
        // inside the range of a double (about 1.8e308).
        if (m_at == exponent || m_at - exponent > 2)
            return fail();
    }
    return true;
}

bool Cursor::readInt(int& out)
{
    const char c = peek();
    if (c != '-' && !isJsonDigit(c))
        return fail();
    const char* start = m_at;
    if (!scanNumber())
        return false;
    const char* at = start;
    const bool negative = *at == '-';
    at += negative ? 1 : 0;
    // The largest int, 2147483647, has ten digits. Longer text cannot fit, and stopping here also
    // keeps the 64-bit sum from overflowing.
    if (m_at - at > 10)
        return fail();
    std::int64_t value = 0;
    for (; at < m_at; ++at) {
        if (!isJsonDigit(*at))
            return fail();  // a fraction or an exponent
        value = value * 10 + (*at - '0');
    }
    // The sign is applied before the range test, so -2147483648 passes while 2147483648 fails.
    value = negative ? -value : value;
    if (value < INT32_MIN || value > INT32_MAX)
        return fail();
    out = int(value);
    return true;
}

bool Cursor::literal(std::string_view word)
{
    // Only the word itself is compared: nullx passes here and fails at the x when the next token
    // is read.
    if (std::size_t(m_end - m_at) < word.size() || std::string_view(m_at, word.size()) != word)
        return fail();
    m_at += word.size();
    return true;
}

// Checks everything it passes over, nested values included. The view keeps the quotes or brackets,
// and stringOrNull and intOr tell the kind of value by that first character.
bool Cursor::skipValue(std::string_view& raw)
{
    const char c = peek();
    const char* start = m_at;
    bool ok = false;
    switch (c) {
        case '"': {
            std::string_view inner;
            bool plain = true;
            ok = scanString(inner, plain);
            break;
        }
        case '{': {
            ok = beginObject();
            std::string_view key;
            while (ok && nextKey(key))
                ok = skipValue();
            // The loop also ends when nextKey fails, which leaves ok true; m_failed tells the two
            // apart.
            ok = ok && !m_failed;
            break;
        }
        case '[':
            ok = beginArray();
            while (ok && nextElement())
                ok = skipValue();
            ok = ok && !m_failed;
            break;
        case 't': ok = literal("true"); break;
        case 'f': ok = literal("false"); break;
        case 'n': ok = literal("null"); break;
        default:
            ok = (c == '-' || isJsonDigit(c)) && scanNumber();
            break;
    }
    if (!ok)
        return fail();
    raw = std::string_view(start, std::size_t(m_at - start));
    return true;
}

bool Cursor::skipValue()
{
    std::string_view raw;
    return skipValue(raw);
}

// A value of another kind, such as null or 5, gives a null string and true.
bool stringOrNull(const std::string_view& raw, bool present, QString& out)
{
    if (!present || raw.empty() || raw.front() != '"') {
        out = QString();
        return true;
    }
    Cursor cursor(raw);
    return cursor.readString(out);
}

// The fallback is for values that are no numbers. 1.5 is a number but no int, so it returns false
// instead of the fallback.
bool intOr(const std::string_view& raw, bool present, int fallback, int& out)
{
    if (!present || raw.empty() || (raw.front() != '-' && !isJsonDigit(raw.front()))) {
        out = fallback;
        return true;
    }
    Cursor cursor(raw);
    return cursor.readInt(out);
}

}  // namespace PlatformJson
