/*
 * Lets code act on a tag by its concrete type without casts of its own: a visitor overrides the
 * overloads it cares about, and the tag's visit passes itself back as that type. One interface
 * takes tags that may be changed, the other read-only ones. The crtp_tag bodies stand here because
 * they need the visitor classes to be complete. Dispatch does not descend into lists or compounds,
 * so a visitor that wants the children must visit them itself.
 */
#pragma once

#include "libraries/nbt/tag.h"
#include "libraries/nbt/tag_primitive.h"
#include "libraries/nbt/tag_array.h"
#include "libraries/nbt/tag_string.h"

namespace nbt {

class tag_list;
class tag_compound;

// Every overload does nothing by default.
class nbt_visitor {
public:
    virtual ~nbt_visitor() noexcept = default;
    virtual void visit(tag_byte&) {}
    virtual void visit(tag_short&) {}
    virtual void visit(tag_int&) {}
    virtual void visit(tag_long&) {}
    virtual void visit(tag_float&) {}
    virtual void visit(tag_double&) {}
    virtual void visit(tag_byte_array&) {}
    virtual void visit(tag_string&) {}
    virtual void visit(tag_list&) {}
    virtual void visit(tag_compound&) {}
    virtual void visit(tag_int_array&) {}
    virtual void visit(tag_long_array&) {}
};

class const_nbt_visitor {
public:
    virtual ~const_nbt_visitor() noexcept = default;
    virtual void visit(const tag_byte&) {}
    virtual void visit(const tag_short&) {}
    virtual void visit(const tag_int&) {}
    virtual void visit(const tag_long&) {}
    virtual void visit(const tag_float&) {}
    virtual void visit(const tag_double&) {}
    virtual void visit(const tag_byte_array&) {}
    virtual void visit(const tag_string&) {}
    virtual void visit(const tag_list&) {}
    virtual void visit(const tag_compound&) {}
    virtual void visit(const tag_int_array&) {}
    virtual void visit(const tag_long_array&) {}
};

namespace detail {
template <class Sub>
void crtp_tag<Sub>::visit(nbt_visitor& visitor)
{
    // The cast is unchecked, so Sub must be the class that derives from this crtp_tag. Its static
    // type then selects the overload.
    visitor.visit(static_cast<Sub&>(*this));
}
template <class Sub>
void crtp_tag<Sub>::visit(const_nbt_visitor& visitor) const
{
    visitor.visit(static_cast<const Sub&>(*this));
}
} // namespace detail
} // namespace nbt
