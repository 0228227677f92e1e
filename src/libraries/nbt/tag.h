#pragma once

#include <cstdint>
#include <iosfwd>
#include <cstddef>
#include <memory>
#include <typeinfo>

namespace nbt {

enum class tag_type : std::uint8_t {
    End = 0,
    Byte = 1,
    Short = 2,
    Int = 3,
    Long = 4,
    Float = 5,
    Double = 6,
    Byte_Array = 7,
    String = 8,
    List = 9,
    Compound = 10,
    Int_Array = 11,
    Long_Array = 12,
    Null = 255,
};

// 1..12, or 0..12 when end is allowed.
bool isValidType(int type, bool allowEnd = false);

// "byte", "list", ..., "null"; "invalid" for anything else.
const char* typeName(tag_type type);
std::ostream& operator<<(std::ostream& os, tag_type type);

class nbt_visitor;
class const_nbt_visitor;
namespace io {
class tag_reader;
class tag_writer;
}

class tag {
public:
    virtual ~tag() noexcept = default;

    // Tags come from blocks of many, filled in turn by each thread: a tree
    // read from a file costs an allocation per block rather than per tag.
    // A block is given back once its last tag is gone (from any thread).
    static void* operator new(std::size_t size);
    static void operator delete(void* at, std::size_t size) noexcept;

    virtual tag_type typeId() const noexcept = 0;
    virtual std::unique_ptr<tag> copy() const = 0;
    // A new tag that takes over this one's contents.
    virtual std::unique_ptr<tag> moveCopy() = 0;
    // Same class only (std::bad_cast otherwise); takes over the other's contents.
    virtual tag& assignFrom(tag&& rhs) = 0;
    virtual void visit(nbt_visitor& visitor) = 0;
    virtual void visit(const_nbt_visitor& visitor) const = 0;
    virtual void readPayload(io::tag_reader& reader) = 0;
    virtual void writePayload(io::tag_writer& writer) const = 0;

    std::unique_ptr<tag> clone() const& { return copy(); }
    std::unique_ptr<tag> clone() && { return moveCopy(); }

    // A default tag of the type; std::invalid_argument outside 1..12.
    static std::unique_ptr<tag> create(tag_type type);

    // The tag as its concrete class; std::bad_cast for another class.
    template <class T>
    T& as()
    {
        return dynamic_cast<T&>(*this);
    }
    template <class T>
    const T& as() const
    {
        return dynamic_cast<const T&>(*this);
    }

    friend bool operator==(const tag& lhs, const tag& rhs);
    friend bool operator!=(const tag& lhs, const tag& rhs) { return !(lhs == rhs); }

    // Value equality with a tag of the same class.
    virtual bool equals(const tag& rhs) const = 0;

protected:
    tag() = default;
    tag(const tag&) = default;
    tag(tag&&) = default;
    tag& operator=(const tag&) = default;
    tag& operator=(tag&&) = default;
};

// Prints as nbt::text::printAsJson does.
std::ostream& operator<<(std::ostream& os, const tag& t);

namespace detail {

// Implements the virtual operations once for every concrete tag class.
template <class Sub>
class crtp_tag : public tag {
public:
    tag_type typeId() const noexcept override { return Sub::type; }
    std::unique_ptr<tag> copy() const override { return std::make_unique<Sub>(sub()); }
    std::unique_ptr<tag> moveCopy() override { return std::make_unique<Sub>(std::move(sub())); }
    tag& assignFrom(tag&& rhs) override
    {
        Sub& other = dynamic_cast<Sub&>(rhs);
        if (&other != this)
            sub() = std::move(other);
        return *this;
    }
    void visit(nbt_visitor& visitor) override;
    void visit(const_nbt_visitor& visitor) const override;
    bool equals(const tag& rhs) const override { return sub() == static_cast<const Sub&>(rhs); }

private:
    Sub& sub() { return static_cast<Sub&>(*this); }
    const Sub& sub() const { return static_cast<const Sub&>(*this); }
};

} // namespace detail
} // namespace nbt
