/*
 * Prints a tag tree as indented text by walking it with a visitor. Scalars and arrays are written
 * on the spot, while lists and compounds write their brackets and pass each element to writeValue,
 * which visits it with the same visitor, so the recursion follows the tree. The indent level is
 * shared by the whole walk: a container that raises it lowers it again before its closing bracket.
 */
#include "libraries/nbt/json_formatter.h"

#include "libraries/nbt/tag_compound.h"
#include "libraries/nbt/tag_list.h"
#include "libraries/nbt/value.h"

#include <cmath>
#include <ostream>

namespace nbt::text {

namespace {
// Infinities and NaN are spelled out by hand, as the text a stream gives for them depends on the
// platform. The suffix follows them too: negative infinity as a float is -Infinityf.
template <class T>
void writeFloating(std::ostream& os, T v, int precision, char suffix)
{
    if (std::isfinite(v)) {
        os.precision(precision);
        os << v;
    } else if (std::isinf(v)) {
        if (std::signbit(v))
            os << '-';
        os << "Infinity";
    } else {
        os << "NaN";
    }
    os << suffix;
}

template <class A>
void writeArray(std::ostream& os, const A& array)
{
    os << '[';
    bool first = true;
    for (auto element : array) {
        if (!first)
            os << ", ";
        first = false;
        os << element;
    }
    os << ']';
}
} // namespace

// The cast keeps the stream from printing the byte as a character: 65 gives 65b and not Ab.
void json_fmt_visitor::visit(const tag_byte& t) { m_os << static_cast<int>(t.get()) << 'b'; }
void json_fmt_visitor::visit(const tag_short& t) { m_os << t.get() << 's'; }
void json_fmt_visitor::visit(const tag_int& t) { m_os << t.get(); }
void json_fmt_visitor::visit(const tag_long& t) { m_os << t.get() << 'l'; }
// 9 significant digits tell any two floats apart, and 17 any two doubles; the float 0.1 prints as
// 0.100000001f.
void json_fmt_visitor::visit(const tag_float& t) { writeFloating(m_os, t.get(), 9, 'f'); }
void json_fmt_visitor::visit(const tag_double& t) { writeFloating(m_os, t.get(), 17, 'd'); }
void json_fmt_visitor::visit(const tag_byte_array& t) { m_os << '[' << t.size() << " bytes]"; }
void json_fmt_visitor::visit(const tag_string& t) { m_os << '"' << t.get() << '"'; }
void json_fmt_visitor::visit(const tag_int_array& t) { writeArray(m_os, t); }
void json_fmt_visitor::visit(const tag_long_array& t) { writeArray(m_os, t); }

void json_fmt_visitor::writeIndent()
{
    for (int i = 0; i < indentLevel; ++i)
        m_os << indentString;
}

void json_fmt_visitor::writeValue(const value& v)
{
    // An empty value has no tag to visit.
    if (v)
        v.get().visit(*this);
    else
        m_os << "null";
}

void json_fmt_visitor::visit(const tag_list& t)
{
    // Only a list of lists or compounds gets a line for each element. Three ints stay on one line
    // as [1, 2, 3], and an empty list is [] whatever its content type.
    const bool multiLine = t.size() > 0 && (t.contentType() == tag_type::List || t.contentType() == tag_type::Compound);
    m_os << '[';
    if (multiLine) {
        m_os << '\n';
        ++indentLevel;
    }
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (multiLine)
            writeIndent();
        writeValue(t[i]);
        if (i + 1 != t.size())
            m_os << (multiLine ? "," : ", ");
        if (multiLine)
            m_os << '\n';
    }
    if (multiLine) {
        --indentLevel;
        writeIndent();
    }
    m_os << ']';
}

void json_fmt_visitor::visit(const tag_compound& t)
{
    if (t.size() == 0) {
        m_os << "{}";
        return;
    }
    m_os << "{\n";
    ++indentLevel;
    // Counts down because the iteration gives no index; at 0 the entry is the last and gets no
    // comma.
    std::size_t left = t.size();
    for (const auto& [key, val] : t) {
        writeIndent();
        m_os << key << ": ";
        writeValue(val);
        if (--left != 0)
            m_os << ',';
        m_os << '\n';
    }
    --indentLevel;
    writeIndent();
    m_os << '}';
}

void json_formatter::print(std::ostream& os, const tag& t) const
{
    json_fmt_visitor visitor(os);
    t.visit(visitor);
}

void printAsJson(std::ostream& os, const tag& t)
{
    json_formatter().print(os, t);
}

} // namespace nbt::text
