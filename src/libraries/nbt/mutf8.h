#pragma once

#include <string>

// The game writes NBT strings in Java's modified UTF-8: NUL as C0 80 and
// characters outside the Basic Multilingual Plane as surrogate pairs of three
// bytes each. Strings are held as standard UTF-8 in memory.
namespace nbt::detail {

// Standard UTF-8 to the stream form. Bytes that are not valid UTF-8 pass unchanged.
bool needsModifiedUtf8(const std::string& text);
std::string toModifiedUtf8(const std::string& text);

// The stream form back to standard UTF-8, in place; four-byte sequences written
// by other tools are kept as they are.
void fromModifiedUtf8(std::string& text);

} // namespace nbt::detail
