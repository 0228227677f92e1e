/*
 * Orders installations by version, then bitness, then path, with both operators sharing one
 * comparison so that they cannot disagree. Against another kind of BaseVersion only the names are
 * compared, as text.
 */
#include "javainstall/JavaInstall.h"

namespace {
std::strong_ordering compare(const JavaInstall& a, const JavaInstall& b)
{
    if (auto c = a.id <=> b.id; c != 0)
        return c;
    // 64-bit counts as newer, so it precedes 32-bit in a newest-first list.
    if (a.is_64bit != b.is_64bit)
        return a.is_64bit ? std::strong_ordering::greater : std::strong_ordering::less;
    // A smaller path counts as newer, so the newest-first order lists paths alphabetically.
    return QString::compare(b.path, a.path) <=> 0;
}
}  // namespace

bool JavaInstall::operator<(const BaseVersion& other) const
{
    const auto* java = dynamic_cast<const JavaInstall*>(&other);
    return java ? compare(*this, *java) < 0 : name() < other.name();
}

bool JavaInstall::operator>(const BaseVersion& other) const
{
    const auto* java = dynamic_cast<const JavaInstall*>(&other);
    return java ? compare(*this, *java) > 0 : name() > other.name();
}
