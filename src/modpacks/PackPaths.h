#pragma once

#include "core/archives/ArchiveReader.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace Modpacks {

// gameFolder joined with a path taken from a pack, or nothing when the result
// is the folder itself or lies outside it, judged with the links already on
// disk resolved.
std::optional<QString> pathInside(const QString& gameFolder, const QString& relative);

// The same for the many paths of one pack below one folder: the folder's own
// links are resolved once, not again for every path.
class PathsInside {
public:
    explicit PathsInside(const QString& gameFolder);
    std::optional<QString> operator()(const QString& relative) const;
    // For the paths of one moment, nothing on disk changing between them:
    // each folder they lie in is resolved once (see VRKZip::InsideCheck).
    std::optional<QString> operator()(const QString& relative, VRKZip::InsideCheck::FolderCache& folders) const;

private:
    QString m_gameFolder;
    VRKZip::InsideCheck m_check;
};

// The first link below folder that resolves outside root, or nothing.
std::optional<QString> linkLeaving(const QString& root, const QString& folder);

// Every regular file below folder (links followed, each real folder visited
// once, hidden entries skipped), as paths relative to base.
QStringList filesBelow(const QString& base, const QString& folder);

// Removes each of paths that lies inside gameRoot with links resolved (a path
// leading out, or any path when gameRoot is empty, is skipped with a warning).
// False when a file could not be removed.
bool removeFilesInside(const QString& gameRoot, const QStringList& paths);

// Whether a path taken from a pack names a file exactly as written: relative,
// without control or unprintable characters (characters outside the basic
// plane judged whole). Such a name is refused, never repaired into another.
bool isPlainPackPath(const QString& path);

// The same for a bare file name: no folder part, not "." nor "..".
bool isPlainFileName(const QString& name);

// Removes every entry directly in folder whose name is not in keep (links as
// links, never what they lead to). A pack's archive is unpacked into the
// staging folder that becomes the instance: only the parts of the pack
// format may stay, never the instance's own files an archive could carry.
// False when an entry could not be removed.
bool keepOnly(const QString& folder, const QStringList& keep);

}  // namespace Modpacks
