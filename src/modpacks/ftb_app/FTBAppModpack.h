#pragma once

#include "platforms/ModLoaderType.h"

#include <QIcon>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

namespace FTBImportAPP {

// One instance of the FTB App, as read from its folder.
struct Modpack {
    QString path;  // the FTB App instance folder
    QString uuid;
    int id = 0;
    int versionId = 0;
    QString name;
    QString version;  // the pack's own version
    QString mcVersion;
    int totalPlayTime = 0;  // milliseconds
    QVariant jvmArgs;  // the JSON value; may hold nothing
    std::optional<ModPlatform::ModLoaderType> loaderType;
    QString loaderVersion;
    QIcon icon;
};

}  // namespace FTBImportAPP

Q_DECLARE_METATYPE(FTBImportAPP::Modpack)
