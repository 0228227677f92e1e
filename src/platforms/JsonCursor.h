#pragma once

// A strict one-pass reader over the bytes of a JSON reply, for the readers
// that turn thousands of objects into records without building a QJson tree.
//
// It never decides that a reply is wrong: anything it does not take (bad
// JSON, a number it would have to round, an escaped key, a repeated member,
// deep nesting) only stops it, and the caller then reads the reply the
// ordinary way, which gives its own result or error. What it does take it
// takes exactly as QJsonDocument would read it.

#include <QString>

#include <array>
#include <cstddef>
#include <string_view>

namespace PlatformJson {

class Cursor {
public:
    Cursor(const char* begin, const char* end) : m_at(begin), m_end(end) {}
    explicit Cursor(std::string_view text) : Cursor(text.data(), text.data() + text.size()) {}

    bool failed() const { return m_failed; }
    // Stops the cursor: every later call fails.
    bool fail();

    // The first character of the next value ('"', '{', '[', 't', 'f', 'n', or
    // '-' or a digit for a number); 0 at the end or after a failure.
    char peek() { return skipSpace() ? *m_at : 0; }
    bool atEnd() { return !m_failed && !skipSpace(); }

    // Members of an object: beginObject, then nextKey until it returns false
    // (the closing brace read, or a failure); after each key the value is read
    // or skipped. Keys are the raw bytes between the quotes; one holding an
    // escape stops the cursor.
    bool beginObject() { return open('{'); }
    bool nextKey(std::string_view& key);
    // Elements of an array: beginArray, then nextElement before each element.
    bool beginArray() { return open('['); }
    bool nextElement();

    // A string value, decoded.
    bool readString(QString& out);
    // An integer written without fraction or exponent that fits an int.
    bool readInt(int& out);
    // Any value, checked and passed over; `raw` gets its bytes.
    bool skipValue();
    bool skipValue(std::string_view& raw);

private:
    // After a failure the cursor stands at the end.
    bool skipSpace()
    {
        while (m_at < m_end && static_cast<unsigned char>(*m_at) <= ' ' &&
               (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
        return m_at < m_end;
    }
    bool open(char bracket);
    bool literal(std::string_view word);
    bool scanString(std::string_view& raw, bool& plain);
    bool scanNumber();
    bool endOfContainer(char close, bool& first);

    const char* m_at;
    const char* m_end;
    int m_depth = 0;
    bool m_failed = false;
    // Whether the container just opened has had no element yet.
    bool m_first = false;
};

// The raw values of the members an object reader wants, found in one pass.
// A repeated wanted member stops the cursor.
template <std::size_t N>
struct Members {
    std::array<std::string_view, N> values{};
    std::array<bool, N> present{};

    bool has(std::size_t i) const { return present[i]; }
    Cursor at(std::size_t i) const { return Cursor(values[i]); }
};

template <std::size_t N>
bool readMembers(Cursor& cursor, const std::array<std::string_view, N>& names, Members<N>& out)
{
    if (!cursor.beginObject())
        return false;
    std::string_view key;
    while (cursor.nextKey(key)) {
        std::size_t index = N;
        for (std::size_t i = 0; i < N; ++i) {
            if (names[i] == key) {
                index = i;
                break;
            }
        }
        if (index == N) {
            if (!cursor.skipValue())
                return false;
            continue;
        }
        if (out.present[index])
            return cursor.fail();
        out.present[index] = true;
        if (!cursor.skipValue(out.values[index]))
            return false;
    }
    return !cursor.failed();
}

// What an element reader of eachObject says: read the next, stop reading
// (done), or stop the cursor.
enum class Step { Next, Done, Stop };

// Reads each element of an array member as an object of the named members;
// a member that is no array reads as empty (QJsonValue::toArray). False when
// the cursor stopped, an element's reader included.
template <std::size_t N, typename Read>
bool eachObject(std::string_view raw, bool present, const std::array<std::string_view, N>& names, Read read)
{
    if (!present || raw.front() != '[')
        return true;
    Cursor cursor(raw);
    cursor.beginArray();
    while (cursor.nextElement()) {
        Members<N> members;
        if (!readMembers(cursor, names, members))
            return false;
        const Step step = read(members);
        if (step == Step::Stop)
            return false;
        if (step == Step::Done)
            return true;
    }
    return !cursor.failed();
}

// QJsonValue::toString of a member: the string, or a null string for any
// other value or none. False only when the cursor stopped.
bool stringOrNull(const std::string_view& raw, bool present, QString& out);
// QJsonValue::toInt(fallback) of a member, for values the cursor takes.
bool intOr(const std::string_view& raw, bool present, int fallback, int& out);

}  // namespace PlatformJson
