#pragma once

#include <QJsonObject>
#include <QString>

namespace Quorvale {

// The object of an instance's ".quorvale/features.json", read again only when
// the file's modification time changes. A missing, unreadable, malformed or
// oversized file reads as an empty object. GUI thread only.
QJsonObject cachedInstanceFeatures(const QString& instanceRoot);

// Files larger than this come from somewhere else than the feature studio
// (an imported folder) and are not parsed.
constexpr qint64 cachedFeaturesMaxSize = qint64(1) << 20;

}  // namespace Quorvale
