// NBT bytes in both byte orders: whatever reads must write, and what it writes
// must read back and write the same bytes again.
#include "libraries/nbt/nbt_tags.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {
// The written bytes of a tree, or empty when the format cannot hold it.
std::string written(const nbt::tag& root, nbt::endian::byte_order order)
{
    std::ostringstream os;
    try {
        nbt::io::writeTag("", root, os, order);
    } catch (const std::length_error&) {
        return {};
    }
    if (!os)
        abort();
    return os.str();
}

void roundTrip(const std::string& bytes, nbt::endian::byte_order order)
{
    std::unique_ptr<nbt::tag> root;
    try {
        std::istringstream is(bytes);
        root = nbt::io::readTag(is, order).second;
    } catch (const nbt::io::input_error&) {
        return;
    }
    const std::string first = written(*root, order);
    if (first.empty())
        return;
    std::istringstream again(first);
    auto back = nbt::io::readTag(again, order).second; // must not throw
    if (written(*back, order) != first)
        abort();
    std::ostringstream text;
    text << *back;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    roundTrip(bytes, nbt::endian::big);
    roundTrip(bytes, nbt::endian::little);
    return 0;
}
