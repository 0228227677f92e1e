#pragma once

#include "modpacks/ftb_app/FTBAppModpack.h"

#include <QIcon>
#include <QString>

#include <expected>
#include <functional>
#include <optional>

namespace FTBImportAPP {

// Reads one FTB App instance folder: its instance file, and the version file
// when the instance file does not name the mod loader, and its icon.
std::expected<Modpack, QString> readInstance(QString folder);
std::expected<void, QString> readVersionFile(QString folder, std::optional<ModPlatform::ModLoaderType>& loader,
                                             QString& loaderVersion);
// The ".ftbapp" logo: one byte naming the image format, then the image.
QIcon readIcon(QString file);
// The folder where the FTB App keeps its instances, from its own settings.
QString findDefaultInstancesPath();

// The user's home folder, under which the FTB App keeps its settings; tests
// replace it.
std::function<QString()>& homeFolder();

}  // namespace FTBImportAPP
