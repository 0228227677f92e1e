#pragma once

#include "core/PinnedGame.h"

#include <QByteArray>
#include <QSet>
#include <QString>

// The launch gate of the pin (core/PinnedGame.h). Each check answers an
// empty text when it passes, else the message to show and fail with.
namespace Fabric12111 {

// Refusals that both the component file and the loaded list give.
QString intermediaryRefusal();
QString unsupportedComponentRefusal(const QString& uid);

// Reads the instance's "vrk-pack.json" and checks it against the pin.
QString validateComponentFile(const QString& instanceRoot);

// The loader version written in the component file; empty when there is none.
QString readInstalledLoaderVersion(const QString& instanceRoot);

// The loader versions the metadata service lists for the pinned game version.
QSet<QString> parseCompatibleLoaderVersions(const QByteArray& body);

}  // namespace Fabric12111
