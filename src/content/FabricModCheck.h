#pragma once

#include <QJsonValue>
#include <QString>

// The launcher takes only Fabric mods for its pinned game version, 1.21.11.
namespace Quorvale {

// Empty when the file is a Fabric mod declaring support for 1.21.11, else the reason.
QString checkFabricModFile(const QString& path);
// Whether a "minecraft" dependency range of Fabric metadata admits 1.21.11.
bool acceptsSupportedVersion(const QJsonValue& range);

}  // namespace Quorvale
