#pragma once

#include "content/ModDetails.h"

#include <QByteArray>
#include <QFileInfo>
#include <QJsonArray>
#include <QString>

#include <expected>

class Mod;
class QPixmap;

// Reading what a mod file says about itself. Nothing here throws; unreadable
// input gives empty details and, where said, a warning.
namespace ModUtils {

enum class ProcessingLevel { Full = 0, BasicInfoOnly = 1 };

// By the mod's layout: archives and litemods are read, anything else is refused.
bool process(Mod& mod, ProcessingLevel level);
// One pass over the archive; the metadata file that ends it wins (see the table in the source).
bool processZIP(Mod& mod, ProcessingLevel level);
bool processLitemod(Mod& mod, ProcessingLevel level);
// Whether the file is a mod whose metadata names an id.
bool validate(const QFileInfo& file);

bool loadIconFile(const Mod& mod, QPixmap* pixmap);
bool processIconPNG(const Mod& mod, const QByteArray& data, QPixmap* pixmap);

// Forge and NeoForge
ModDetails readModsToml(const QByteArray& contents);
// readModsTomlDependencies, which takes a toml++ array, is in content/ModsToml.h.
ModDetails readMCModInfo(const QByteArray& contents);
ModDetails readMCModList(const QJsonArray& mods);
ModDetails readForgeInfo(const QByteArray& contents);

// Fabric and Quilt
ModDetails readFabricModInfo(const QByteArray& contents);
ModDetails readQuiltModInfo(const QByteArray& contents);
std::expected<void, QString> fillQuiltModDetails(ModDetails& details, const QByteArray& contents);

// LiteLoader and Nil
ModDetails readLiteModInfo(const QByteArray& contents);
ModDetails readNilModInfo(const QByteArray& contents, const QString& entryPath);

}  // namespace ModUtils
