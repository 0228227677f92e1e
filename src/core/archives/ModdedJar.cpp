/*
 * Builds a jar by writing the strongest layer first: the mods from last to first, then the source
 * jar. Archives and folders leave out any path that is already in the shared set of written entry
 * names, so each step must record what it wrote under the exact name used in the zip. Archives are
 * copied entry by entry, while folders are listed first and then packed from disk. Errors travel
 * up as text to createModdedJar, which deletes the target before it returns them. Cancelling is
 * polled through a callback, and an empty callback means the work can't be cancelled.
 */
#include "core/archives/ModdedJar.h"

#include "core/FileSystem.h"
#include "core/archives/ArchiveReader.h"
#include "core/archives/ArchiveWriter.h"

#include <QDebug>
#include <QDir>

namespace VRKZip {

namespace {

// Entries left out of a merge, counted for one summary line instead of a line each.
struct Skipped {
    int filtered = 0;
    int contained = 0;
};

const QString cancelledText = QStringLiteral("Cancelled");

// Both into and contained carry over between calls: the first archive to bring a path keeps it,
// and a repeat within the same archive is passed over too. The counts in skipped add up over the
// calls.
std::expected<void, QString> mergeEntries(ArchiveWriter& into, const QFileInfo& from, QSet<QString>& contained,
                                          const std::function<bool(const QString&)>& filter,
                                          const std::function<bool()>& cancelled, Skipped& skipped)
{
    ArchiveReader reader(from.absoluteFilePath());
    return reader.parse([&](ArchiveReader::File* file) -> std::expected<void, QString> {
        if (cancelled && cancelled())
            return std::unexpected(cancelledText);
        const QString path = file->filename();
        // Asked before the lookup in contained, so a filtered path is never recorded as written
        // and a later merge may still supply it.
        if (filter && !filter(path)) {
            ++skipped.filtered;
            return file->skip();
        }
        if (contained.contains(path)) {
            ++skipped.contained;
            return file->skip();
        }
        // Recorded before the write, so a failed addFile leaves the name in the set; the error is
        // returned, and the zip is not meant to be used after that.
        contained.insert(path);
        return into.addFile(file);
    });
}

void logSkipped(const QString& from, const Skipped& skipped)
{
    if (skipped.filtered > 0 || skipped.contained > 0)
        qDebug().noquote() << QStringLiteral("Skipped %1 filtered and %2 already contained files from %3")
                                  .arg(skipped.filtered)
                                  .arg(skipped.contained)
                                  .arg(from);
}

}  // namespace

std::expected<void, QString> mergeZipFiles(ArchiveWriter& into, QFileInfo from, QSet<QString>& contained,
                                           const std::function<bool(const QString&)>& filter)
{
    Skipped skipped;
    auto merged = mergeEntries(into, from, contained, filter, {}, skipped);
    // Logged on failure as well, with the counts reached by then.
    logSkipped(from.fileName(), skipped);
    return merged;
}

namespace {

// Works on a stack: ancestors holds the canonical paths from the starting folder down to the
// current one, and each call takes its own entry off again on every return after adding it. The
// root serves only to shorten the logged paths.
bool collectFiles(const QString& rootDir, const QString& walked, QFileInfoList* files,
                  const std::function<bool(const QFileInfo&)>& excludeFilter, QStringList& ancestors,
                  const std::function<bool()>& cancelled)
{
    if (cancelled && cancelled())
        return false;
    const QDir root(rootDir);
    QDir dir(walked);
    if (!dir.exists())
        return false;

    const QString real = QFileInfo(walked).canonicalFilePath();
    ancestors.append(real);
    const auto subDirs = dir.entryInfoList(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort);
    for (const QFileInfo& sub : subDirs) {
        // Compares canonical paths, so a link is recognised by where it leads. With a/b/link
        // pointing to a, the stack holds a and a/b, and link is passed over. Two sibling links to
        // one outside folder are both walked, since neither is an ancestor of the other.
        if (ancestors.contains(sub.canonicalFilePath())) {
            qDebug() << "Skipping folder link back into its own parents" << root.relativeFilePath(sub.absoluteFilePath());
            continue;
        }
        if (!collectFiles(rootDir, sub.filePath(), files, excludeFilter, ancestors, cancelled)) {
            ancestors.removeLast();
            return false;
        }
    }
    // Subfolders are done, and listing this folder's own files needs no ancestors.
    ancestors.removeLast();

    const auto entries = dir.entryInfoList(QDir::Files, QDir::NoSort);
    for (const QFileInfo& file : entries) {
        if (!excludeFilter || !excludeFilter(file))
            files->append(file);
        else
            qDebug() << "Skipping file" << root.relativeFilePath(file.absoluteFilePath());
    }
    return true;
}

}  // namespace

bool collectFileListRecursively(const QString& rootDir, const QString& subDir, QFileInfoList* files,
                                std::function<bool(const QFileInfo&)> excludeFilter, const std::function<bool()>& cancelled)
{
    if (!QDir(rootDir).exists())
        return false;
    QStringList ancestors;
    // A given subDir is opened as it stands, not joined to rootDir.
    return collectFiles(rootDir, subDir.isEmpty() ? rootDir : subDir, files, excludeFilter, ancestors, cancelled);
}

// Entry names are the paths relative to dir, so the files should lie below it; one outside would
// get a name starting with "..". Nothing is checked against or added to a set of written names
// here, so the caller does both.
std::expected<void, QString> compressDirFiles(ArchiveWriter& zip, const QString& dir, const QFileInfoList& files,
                                              const std::function<bool()>& cancelled)
{
    const QDir base(dir);
    if (!base.exists())
        return std::unexpected(QStringLiteral("Directory does not exist"));
    for (const QFileInfo& file : files) {
        if (cancelled && cancelled())
            return std::unexpected(cancelledText);
        const QString path = file.absoluteFilePath();
        if (auto added = zip.addFile(path, base.relativeFilePath(path)); !added)
            return added;
    }
    return {};
}

namespace {

std::expected<void, QString> addMod(ArchiveWriter& zip, const JarMod& mod, QSet<QString>& contained,
                                    const std::function<bool()>& cancelled, Skipped& skipped)
{
    switch (mod.layout) {
    case JarModLayout::ZipFile:
        return mergeEntries(zip, mod.fileinfo, contained, {}, cancelled, skipped);
    case JarModLayout::SingleFile: {
        auto added = zip.addFile(mod.fileinfo.absoluteFilePath(), mod.fileinfo.fileName());
        if (added)
            contained.insert(mod.fileinfo.fileName());
        return added;
    }
    // Names are taken relative to the folder's parent, so the folder itself stays in them: for
    // /mods/foo holding a/b.class the entry is foo/a/b.class.
    case JarModLayout::Folder: {
        QFileInfoList files;
        collectFileListRecursively(mod.fileinfo.absoluteFilePath(), QString(), &files);
        QDir parent(mod.fileinfo.absoluteFilePath());
        parent.cdUp();
        const QString base = parent.absolutePath();
        // Entries a later mod already wrote win over this folder's copies, and
        // this folder's own paths win over earlier mods and the source jar.
        QFileInfoList fresh;
        // Kept apart from contained until packing has succeeded. These names match the entries
        // because compressDirFiles derives its own from the same base.
        QStringList names;
        for (const QFileInfo& file : files) {
            const QString name = parent.relativeFilePath(file.absoluteFilePath());
            if (contained.contains(name)) {
                ++skipped.contained;
                continue;
            }
            fresh.append(file);
            names.append(name);
        }
        auto added = compressDirFiles(zip, base, fresh, cancelled);
        if (!added)
            return added;
        for (const QString& name : names)
            contained.insert(name);
        return {};
    }
    case JarModLayout::Unknown:
    case JarModLayout::LiteMod:
        break;
    }
    return std::unexpected(QStringLiteral("unknown"));
}

}  // namespace

std::expected<void, QString> createModdedJar(const QString& sourceJarPath, const QString& targetJarPath,
                                             const QList<JarMod>& mods, const std::function<bool()>& cancelled)
{
    ArchiveWriter zip(targetJarPath);
    if (auto opened = zip.open(); !opened) {
        FS::deletePath(targetJarPath);
        return std::unexpected(QStringLiteral("Could not open minecraft.jar for modding: %1").arg(opened.error()));
    }

    // Closes the writer before deleting its file. A close error is only logged, so the caller gets
    // the reason that stopped the build.
    auto fail = [&](const QString& reason) -> std::expected<void, QString> {
        if (auto closed = zip.close(); !closed)
            qCritical() << "Discarding failed result:" << closed.error();
        FS::deletePath(targetJarPath);
        return std::unexpected(reason);
    };

    QSet<QString> contained;
    Skipped skipped;
    int added = 0;
    // Backwards, because the first copy written stays. If mods A and B, in that order, are
    // archives that both hold x.class, B's copy is written, then A's and the source jar's are
    // skipped, which adds 2 to skipped.contained.
    for (auto it = mods.crbegin(); it != mods.crend(); ++it) {
        const JarMod& mod = *it;
        if (!mod.enabled)
            continue;
        if (cancelled && cancelled())
            return fail(cancelledText);
        if (mod.layout != JarModLayout::ZipFile && mod.layout != JarModLayout::SingleFile
            && mod.layout != JarModLayout::Folder)
            return fail(QStringLiteral("Failed to add unknown mod type %1 to the jar.").arg(mod.fileinfo.fileName()));
        if (auto result = addMod(zip, mod, contained, cancelled, skipped); !result) {
            // Asked again so that a cancel comes back as the plain "Cancelled" text, not wrapped
            // in a message about the mod.
            if (cancelled && cancelled())
                return fail(cancelledText);
            return fail(QStringLiteral("Failed to add %1 to the jar: %2").arg(mod.fileinfo.fileName(), result.error()));
        }
        ++added;
    }

    // Signature files describe the original contents and would no longer match the merged classes.
    // The filter applies to the source jar alone; the mods' own META-INF entries are copied.
    auto noSignatures = [](const QString& path) { return !path.contains(QLatin1String("META-INF")); };
    if (auto merged = mergeEntries(zip, QFileInfo(sourceJarPath), contained, noSignatures, cancelled, skipped); !merged) {
        if (cancelled && cancelled())
            return fail(cancelledText);
        return fail(QStringLiteral("Failed to insert minecraft.jar contents: %1").arg(merged.error()));
    }

    // The jar counts as built only once closing succeeds, so a failure here also removes the
    // target.
    if (auto closed = zip.close(); !closed) {
        FS::deletePath(targetJarPath);
        return std::unexpected(QStringLiteral("Failed to finalize minecraft.jar: %1").arg(closed.error()));
    }
    qDebug().noquote() << QStringLiteral("Built %1 from %2 jar mods over %3: %4 files, %5 filtered, %6 replaced")
                              .arg(targetJarPath)
                              .arg(added)
                              .arg(sourceJarPath)
                              .arg(contained.size())
                              .arg(skipped.filtered)
                              .arg(skipped.contained);
    return {};
}

}  // namespace VRKZip
