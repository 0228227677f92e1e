#pragma once

#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QString>

#include <expected>
#include <functional>

namespace VRKZip {

class ArchiveWriter;

// How a jar mod is laid out on disk; the content layer maps its own kinds here.
enum class JarModLayout { Unknown = 0, ZipFile = 1, SingleFile = 2, Folder = 3, LiteMod = 4 };

// What the modded jar needs to know of one jar mod.
struct JarMod {
    QFileInfo fileinfo;
    JarModLayout layout = JarModLayout::Unknown;
    bool enabled = true;
};

// Copies the entries of source into writer, each path at most once.
std::expected<void, QString> mergeZipFiles(ArchiveWriter& into, QFileInfo from, QSet<QString>& contained,
                                           const std::function<bool(const QString&)>& filter = {});

// Lists every file below rootDir (depth first, subfolders before files). The
// filter answers true to leave a file out. A folder link that leads back into
// one of its own ancestors is not entered again. Once `cancelled` says so
// (asked at each folder) the walk stops and returns false.
bool collectFileListRecursively(const QString& rootDir, const QString& subDir, QFileInfoList* files,
                                std::function<bool(const QFileInfo&)> excludeFilter = {},
                                const std::function<bool()>& cancelled = {});

// Stops with "Cancelled" between files once `cancelled` says so.
std::expected<void, QString> compressDirFiles(ArchiveWriter& zip, const QString& dir, const QFileInfoList& files,
                                              const std::function<bool()>& cancelled = {});

// Lays the enabled mods over sourceJarPath, later mods winning, and writes
// targetJarPath. On failure, or once `cancelled` says so (error "Cancelled",
// checked between entries), no target jar is left. Logs one summary line.
std::expected<void, QString> createModdedJar(const QString& sourceJarPath, const QString& targetJarPath,
                                             const QList<JarMod>& mods, const std::function<bool()>& cancelled = {});

}  // namespace VRKZip
