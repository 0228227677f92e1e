#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <optional>

class WorldSave;

// A world save is a zip or folder with a world folder holding "level.dat",
// at the top or inside "saves"; only names are looked at.
namespace WorldSaveUtils {

struct LevelDat {
    bool insideSaves = false;
    QString folderName;
};

bool process(WorldSave& save);
bool processZIP(WorldSave& save);
bool processFolder(WorldSave& save);
// The first folder of dir (by name, letter case ignored) that holds a level.dat;
// a "saves" folder is searched instead when not already inside one.
std::optional<LevelDat> findLevelDat(const QDir& dir, bool insideSaves);
bool validate(const QFileInfo& file);

}  // namespace WorldSaveUtils
