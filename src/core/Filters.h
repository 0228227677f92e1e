#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <functional>

// A path filter is asked with a path relative to the root of a copy, link or
// clone run ("/" separated, no leading slash; empty for a single file).
using PathFilter = std::function<bool(const QString&)>;

namespace Filters {
PathFilter equals(QString pattern);
PathFilter equalsAny(QList<QString> patterns);
PathFilter equalsOrEmpty(QString pattern);
PathFilter contains(QString pattern);
PathFilter startsWith(QString pattern);
PathFilter regexp(QRegularExpression pattern);
// True when one element matches; unset elements and an empty list match nothing.
PathFilter any(QList<PathFilter> filters);
}  // namespace Filters
