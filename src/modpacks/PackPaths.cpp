/*
 * Decides which paths a pack may name, and lists or removes files without following links out of
 * the game folder. Spelling and location are judged apart: isPlainPackPath() and isPlainFileName()
 * look only at the characters, while PathsInside and removeFilesInside() resolve what is on disk.
 * The two folder walks remember the canonical folders they have visited.
 */
#include "modpacks/PackPaths.h"

#include "core/FileSystem.h"
#include "core/archives/ArchiveReader.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace Modpacks {

// Resolves the game folder's links anew on every call; for many paths, keep one PathsInside
// instead.
std::optional<QString> pathInside(const QString& gameFolder, const QString& relative)
{
    return PathsInside(gameFolder)(relative);
}

PathsInside::PathsInside(const QString& gameFolder) : m_gameFolder(gameFolder), m_check(gameFolder) {}

std::optional<QString> PathsInside::operator()(const QString& relative) const
{
    const QString target = FS::combinePath(m_gameFolder, relative);
    if (!m_check.contains(target))
        return std::nullopt;
    // The joined path is returned as written, not with its links resolved.
    return target;
}

std::optional<QString> PathsInside::operator()(const QString& relative, VRKZip::InsideCheck::FolderCache& folders) const
{
    const QString target = FS::combinePath(m_gameFolder, relative);
    if (!m_check.contains(target, folders))
        return std::nullopt;
    return target;
}

namespace {

std::optional<QString> findLeaving(const QString& root, const QString& folder, QSet<QString>& seen)
{
    // The canonical path is empty for a folder that does not exist, which counts as nothing found.
    const QString real = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty() || seen.contains(real))
        return std::nullopt;
    seen.insert(real);
    // System is needed to have links with a missing target listed too.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        // A link is judged by its target but not entered, even when it stays inside root. The
        // result is the link's own path, not where it leads.
        if (entry.isSymLink() && !VRKZip::isStrictlyInside(root, entry.absoluteFilePath()))
            return entry.absoluteFilePath();
        if (entry.isDir() && !entry.isSymLink()) {
            if (auto found = findLeaving(root, entry.absoluteFilePath(), seen))
                return found;
        }
    }
    return std::nullopt;
}

void collect(const QDir& base, const QString& folder, QSet<QString>& seen, QStringList& out)
{
    const QString real = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty() || seen.contains(real))
        return;
    // Marked before descending: a link "a/loop" back to "a" resolves to a folder already seen and
    // ends there. Sorting by name settles which of two routes to one folder supplies the listed
    // paths.
    seen.insert(real);
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                                              QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir())
            collect(base, entry.filePath(), seen, out);
        else if (entry.isFile())
            out << base.relativeFilePath(entry.filePath());
    }
}

}  // namespace

std::optional<QString> linkLeaving(const QString& root, const QString& folder)
{
    QSet<QString> seen;
    return findLeaving(root, folder, seen);
}

QStringList filesBelow(const QString& base, const QString& folder)
{
    QSet<QString> seen;
    QStringList out;
    collect(QDir(base), folder, seen, out);
    return out;
}

bool removeFilesInside(const QString& gameRoot, const QStringList& paths)
{
    bool removedAll = true;
    for (const QString& path : paths) {
        // exists() follows links and is false for a dangling one, so isSymLink() keeps such links
        // from being passed over. A path that is already gone is no failure.
        if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
            continue;
        // Never through a link out of the installed game folder.
        if (gameRoot.isEmpty() || !VRKZip::isStrictlyInside(gameRoot, path)) {
            qWarning() << "Not removing" << path << "because it resolves outside" << gameRoot;
            // A skipped path leaves removedAll as it is, so true does not mean that every path is
            // gone.
            continue;
        }
        qDebug() << "Removing" << path;
        if (!QFile::remove(path)) {
            qCritical() << "Could not remove" << path;
            removedAll = false;
        }
    }
    return removedAll;
}

bool isPlainPackPath(const QString& path)
{
    // Where the path leads is not judged here: "../a" passes, and pathInside() has to refuse it.
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return false;
    for (auto it = path.cbegin(); it != path.cend(); ++it) {
        char32_t code = it->unicode();
        // U+1F600 is stored as D83D DE00. Neither half is printable alone, so the pair is joined
        // to 0x1F600 and the low half skipped.
        if (it->isHighSurrogate() && it + 1 != path.cend() && (it + 1)->isLowSurrogate()) {
            code = QChar::surrogateToUcs4(*it, *(it + 1));
            ++it;
        } else if (it->isSurrogate()) {
            return false;
        }
        if (code < 0x20 || !QChar::isPrint(code))
            return false;
    }
    return true;
}

bool isPlainFileName(const QString& name)
{
    return isPlainPackPath(name) && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

bool keepOnly(const QString& folder, const QStringList& keep)
{
    bool removedAll = true;
    const QDir dir(folder);
    // Names are compared with case: "Mods" goes when keep holds only "mods". An entry that cannot
    // be removed does not stop the others.
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (keep.contains(name))
            continue;
        qDebug() << "Not taking" << name << "from the pack's archive into the instance";
        if (!FS::deletePath(dir.filePath(name)))
            removedAll = false;
    }
    return removedAll;
}

}  // namespace Modpacks
