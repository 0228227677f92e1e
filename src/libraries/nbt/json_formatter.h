#pragma once

#include "libraries/nbt/nbt_visitor.h"

#include <iosfwd>
#include <string>

#include "libraries/nbt/value.h"

namespace nbt::text {

// Readable, JSON-like text of a tree for logs: keys unquoted, strings unescaped.
class json_fmt_visitor : public const_nbt_visitor {
public:
    explicit json_fmt_visitor(std::ostream& os) : m_os(os) {}

    void visit(const tag_byte& t) override;
    void visit(const tag_short& t) override;
    void visit(const tag_int& t) override;
    void visit(const tag_long& t) override;
    void visit(const tag_float& t) override;
    void visit(const tag_double& t) override;
    void visit(const tag_byte_array& t) override;
    void visit(const tag_string& t) override;
    void visit(const tag_list& t) override;
    void visit(const tag_compound& t) override;
    void visit(const tag_int_array& t) override;
    void visit(const tag_long_array& t) override;

    const std::string indentString = "  ";

private:
    void writeIndent();
    void writeValue(const value& v);

    std::ostream& m_os;
    int indentLevel = 0;
};

// Holds no state: each call makes its own visitor.
class json_formatter {
public:
    void print(std::ostream& os, const tag& t) const;
};

void printAsJson(std::ostream& os, const tag& t);

} // namespace nbt::text
