/*
 * Implements a holder for one optional tag, with conversions that may widen a number but refuse to
 * narrow its class. Reads and writes of numbers go through readAs and assignNumber, which compare
 * ranks from numericRank before they cast. Strings, compounds and lists are reached through held,
 * which checks the class at run time. Assigning a number, a string or a tag writes into the tag
 * already held, whereas assigning another value replaces it.
 */
#include "libraries/nbt/value.h"

#include "libraries/nbt/tag_compound.h"
#include "libraries/nbt/tag_list.h"
#include "libraries/nbt/tag_primitive.h"
#include "libraries/nbt/tag_string.h"

#include <typeinfo>

namespace nbt {

namespace {
// Width rank of the numeric classes, -1 for anything else.
int numericRank(tag_type type)
{
    // The order matters more than the numbers: both helpers below treat a higher rank as able to
    // take a lower one.
    switch (type) {
    case tag_type::Byte: return 0;
    case tag_type::Short: return 1;
    case tag_type::Int: return 2;
    case tag_type::Long: return 3;
    case tag_type::Float: return 4;
    case tag_type::Double: return 5;
    default: return -1;
    }
}

// The held number as T, when its class is T's or narrower.
template <class T>
T readAs(const std::unique_ptr<tag>& held)
{
    if (!held)
        throw std::bad_cast();
    const int rank = numericRank(held->typeId());
    // The rank of T is the upper limit. asInt32() on a Short passes (1 against 2), on a Long it
    // throws (3 against 2). Long to float also passes (3 against 4), though large integers are
    // rounded: 16777217 reads as 16777216.
    if (rank < 0 || rank > numericRank(tag_primitive<T>::type))
        throw std::bad_cast();
    // The static casts rely on typeId() naming the real class of the tag. Only Double can reach
    // the default branch, because the rank test has already turned away non-numeric tags.
    switch (held->typeId()) {
    case tag_type::Byte: return static_cast<T>(static_cast<const tag_byte&>(*held).get());
    case tag_type::Short: return static_cast<T>(static_cast<const tag_short&>(*held).get());
    case tag_type::Int: return static_cast<T>(static_cast<const tag_int&>(*held).get());
    case tag_type::Long: return static_cast<T>(static_cast<const tag_long&>(*held).get());
    case tag_type::Float: return static_cast<T>(static_cast<const tag_float&>(*held).get());
    default: return static_cast<T>(static_cast<const tag_double&>(*held).get());
    }
}

// Stores v in a held tag of T's class or a wider one.
template <class T>
void assignNumber(std::unique_ptr<tag>& held, T v)
{
    // An empty value has no class to keep, so it takes the one that belongs to T.
    if (!held) {
        held = std::make_unique<tag_primitive<T>>(v);
        return;
    }
    // Rank -1 lies below every numeric rank, so this one comparison rejects non-numeric tags as
    // well as narrower ones. Assigning a std::int32_t to a held Long stores it as a Long (3
    // against 2); assigning it to a Short throws and leaves the tag unchanged.
    const int rank = numericRank(held->typeId());
    if (rank < numericRank(tag_primitive<T>::type))
        throw std::bad_cast();
    // Each case has to compile for each T, hence the casts to narrower types; at run time the rank
    // test keeps those branches from being taken.
    switch (held->typeId()) {
    case tag_type::Byte: static_cast<tag_byte&>(*held).set(static_cast<std::int8_t>(v)); break;
    case tag_type::Short: static_cast<tag_short&>(*held).set(static_cast<std::int16_t>(v)); break;
    case tag_type::Int: static_cast<tag_int&>(*held).set(static_cast<std::int32_t>(v)); break;
    case tag_type::Long: static_cast<tag_long&>(*held).set(static_cast<std::int64_t>(v)); break;
    case tag_type::Float: static_cast<tag_float&>(*held).set(static_cast<float>(v)); break;
    default: static_cast<tag_double&>(*held).set(static_cast<double>(v)); break;
    }
}

template <class T>
T& held(const std::unique_ptr<tag>& t)
{
    // Tested first because dereferencing an empty pointer is undefined. A tag of another class
    // makes the reference dynamic_cast throw std::bad_cast too, so callers see one kind of error.
    if (!t)
        throw std::bad_cast();
    return dynamic_cast<T&>(*t);
}
} // namespace

value::value(tag&& t) : m_tag(std::move(t).moveCopy()) {}

value::value(const value& rhs) : m_tag(rhs.m_tag ? rhs.m_tag->copy() : nullptr) {}

value& value::operator=(const value& rhs)
{
    // The copy is finished before the old tag is destroyed, so rhs may lie inside this value's own
    // tag, as in v = v[0]. The held class may change here, unlike in set().
    if (this != &rhs)
        m_tag = rhs.m_tag ? rhs.m_tag->copy() : nullptr;
    return *this;
}

// The C++ type of the argument alone decides the tag class, so value(5) holds an Int where int is
// 32 bits wide, and a Byte needs an explicit std::int8_t.
value::value(std::int8_t v) : m_tag(std::make_unique<tag_byte>(v)) {}
value::value(std::int16_t v) : m_tag(std::make_unique<tag_short>(v)) {}
value::value(std::int32_t v) : m_tag(std::make_unique<tag_int>(v)) {}
value::value(std::int64_t v) : m_tag(std::make_unique<tag_long>(v)) {}
value::value(float v) : m_tag(std::make_unique<tag_float>(v)) {}
value::value(double v) : m_tag(std::make_unique<tag_double>(v)) {}
value::value(const std::string& str) : m_tag(std::make_unique<tag_string>(str)) {}
value::value(std::string&& str) : m_tag(std::make_unique<tag_string>(std::move(str))) {}
value::value(const char* str) : m_tag(std::make_unique<tag_string>(str)) {}

value& value::operator=(tag&& t)
{
    set(std::move(t));
    return *this;
}

void value::set(tag&& t)
{
    // A held tag is assigned in place, so references obtained from get() still refer to it
    // afterwards.
    if (m_tag)
        m_tag->assignFrom(std::move(t));
    else
        m_tag = std::move(t).moveCopy();
}

value& value::operator=(std::int8_t v) { assignNumber(m_tag, v); return *this; }
value& value::operator=(std::int16_t v) { assignNumber(m_tag, v); return *this; }
value& value::operator=(std::int32_t v) { assignNumber(m_tag, v); return *this; }
value& value::operator=(std::int64_t v) { assignNumber(m_tag, v); return *this; }
value& value::operator=(float v) { assignNumber(m_tag, v); return *this; }
value& value::operator=(double v) { assignNumber(m_tag, v); return *this; }

value& value::operator=(const std::string& str)
{
    // Makes a temporary so that the rvalue overload below does the work and the class check stays
    // in one place.
    return *this = std::string(str);
}

value& value::operator=(std::string&& str)
{
    // An empty value becomes a string tag. A held tag of another class makes the dynamic_cast
    // throw; numbers are not turned into text.
    if (!m_tag)
        m_tag = std::make_unique<tag_string>(std::move(str));
    else
        dynamic_cast<tag_string&>(*m_tag).set(std::move(str));
    return *this;
}

tag& value::get()
{
    if (!m_tag)
        throw std::bad_cast();
    return *m_tag;
}

const tag& value::get() const
{
    if (!m_tag)
        throw std::bad_cast();
    return *m_tag;
}

std::int8_t value::asInt8() const { return readAs<std::int8_t>(m_tag); }
std::int16_t value::asInt16() const { return readAs<std::int16_t>(m_tag); }
std::int32_t value::asInt32() const { return readAs<std::int32_t>(m_tag); }
std::int64_t value::asInt64() const { return readAs<std::int64_t>(m_tag); }
float value::asFloat() const { return readAs<float>(m_tag); }
double value::asDouble() const { return readAs<double>(m_tag); }

std::string& value::asString() { return held<tag_string>(m_tag).get(); }
// The constness of a unique_ptr does not extend to what it points at, so held can return a mutable
// tag here; the return type adds const again.
const std::string& value::asString() const { return held<tag_string>(m_tag).get(); }

value& value::at(const std::string& key) { return held<tag_compound>(m_tag).valueAt(key); }
const value& value::at(const std::string& key) const { return held<const tag_compound>(m_tag).valueAt(key); }
value& value::operator[](const std::string& key) { return held<tag_compound>(m_tag)[key]; }
value& value::operator[](const char* key) { return held<tag_compound>(m_tag)[key]; }

value& value::at(std::size_t index) { return held<tag_list>(m_tag).at(index); }
const value& value::at(std::size_t index) const { return held<const tag_list>(m_tag).at(index); }
// The index goes to tag_list unchecked and must be below its size, whereas at() throws
// std::out_of_range. A missing or different tag still throws std::bad_cast.
value& value::operator[](std::size_t index) { return held<tag_list>(m_tag)[index]; }
const value& value::operator[](std::size_t index) const { return held<const tag_list>(m_tag)[index]; }

bool operator==(const value& lhs, const value& rhs)
{
    // Two empty values are equal, an empty and a filled one are not; past this test both pointers
    // can be dereferenced.
    if (!lhs.m_tag || !rhs.m_tag)
        return !lhs.m_tag && !rhs.m_tag;
    return *lhs.m_tag == *rhs.m_tag;
}

} // namespace nbt
