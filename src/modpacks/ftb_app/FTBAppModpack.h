#pragma once

#include "platforms/ModLoaderType.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace FTBImportAPP {

// One instance of the FTB App, as read from its "instance.json".
struct Modpack {
    QString path;  // the FTB App instance folder
    QString name;
    QString mcVersion;
    int totalPlayTime = 0;  // milliseconds
    QVariant jvmArgs;  // the JSON value; may hold nothing
    std::optional<ModPlatform::ModLoaderType> loaderType;
    QString version;  // the loader's version
};

}  // namespace FTBImportAPP
