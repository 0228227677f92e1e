/*
 * Builds path predicates as lambdas that own their pattern or list, moved in, so a filter stays
 * valid after the caller's arguments are gone. Matching works on the path as plain text and is
 * case-sensitive unless a regular expression's options say otherwise.
 */
#include "core/Filters.h"

namespace Filters {

PathFilter equals(QString pattern)
{
    return [pattern = std::move(pattern)](const QString& path) { return path == pattern; };
}

// An empty list accepts every path here, the opposite of any(), where an empty list accepts none.
PathFilter equalsAny(QList<QString> patterns)
{
    return [patterns = std::move(patterns)](const QString& path) {
        return patterns.isEmpty() || patterns.contains(path);
    };
}

PathFilter equalsOrEmpty(QString pattern)
{
    return [pattern = std::move(pattern)](const QString& path) { return path.isEmpty() || path == pattern; };
}

PathFilter contains(QString pattern)
{
    return [pattern = std::move(pattern)](const QString& path) { return path.contains(pattern); };
}

// Compares characters, not folders: "mods" also accepts "mods2/a.jar"; end the pattern with a
// slash to stay inside one folder.
PathFilter startsWith(QString pattern)
{
    return [pattern = std::move(pattern)](const QString& path) { return path.startsWith(pattern); };
}

// Not anchored: a hit anywhere in the path is enough.
PathFilter regexp(QRegularExpression pattern)
{
    return [pattern = std::move(pattern)](const QString& path) { return pattern.match(path).hasMatch(); };
}

PathFilter any(QList<PathFilter> filters)
{
    return [filters = std::move(filters)](const QString& path) {
        for (const auto& filter : filters) {
            // An unset element matches nothing instead of throwing.
            if (filter && filter(path))
                return true;
        }
        return false;
    };
}

}  // namespace Filters
