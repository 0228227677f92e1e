#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace Modpacks {

// gameFolder joined with a path taken from a pack, or nothing when the result
// is the folder itself or lies outside it, judged with the links already on
// disk resolved.
std::optional<QString> pathInside(const QString& gameFolder, const QString& relative);

// The first link below folder that resolves outside root, or nothing.
std::optional<QString> linkLeaving(const QString& root, const QString& folder);

// Every regular file below folder (links followed, each real folder visited
// once, hidden entries skipped), as paths relative to base.
QStringList filesBelow(const QString& base, const QString& folder);

}  // namespace Modpacks
