#include "core/archives/ModdedJar.h"

#include "core/FileSystem.h"
#include "core/archives/ArchiveReader.h"
#include "core/archives/ArchiveWriter.h"

#include <QDebug>
#include <QDir>

namespace VRKZip {

std::expected<void, QString> mergeZipFiles(ArchiveWriter& into, QFileInfo from, QSet<QString>& contained,
                                           const std::function<bool(const QString&)>& filter)
{
    ArchiveReader reader(from.absoluteFilePath());
    return reader.parse([&](ArchiveReader::File* file) -> std::expected<void, QString> {
        const QString path = file->filename();
        if (filter && !filter(path)) {
            qDebug() << "Skipping file" << path << "from" << from.fileName() << "- filtered";
            return file->skip();
        }
        if (contained.contains(path)) {
            qDebug() << "Skipping already contained file" << path << "from" << from.fileName();
            return file->skip();
        }
        contained.insert(path);
        return into.addFile(file);
    });
}

namespace {

bool collectFiles(const QString& rootDir, const QString& walked, QFileInfoList* files,
                  const std::function<bool(const QFileInfo&)>& excludeFilter, QStringList& ancestors)
{
    const QDir root(rootDir);
    QDir dir(walked);
    if (!dir.exists())
        return false;

    const QString real = QFileInfo(walked).canonicalFilePath();
    ancestors.append(real);
    const auto subDirs = dir.entryInfoList(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort);
    for (const QFileInfo& sub : subDirs) {
        if (ancestors.contains(sub.canonicalFilePath())) {
            qDebug() << "Skipping folder link back into its own parents" << root.relativeFilePath(sub.absoluteFilePath());
            continue;
        }
        if (!collectFiles(rootDir, sub.filePath(), files, excludeFilter, ancestors)) {
            ancestors.removeLast();
            return false;
        }
    }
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
                                std::function<bool(const QFileInfo&)> excludeFilter)
{
    if (!QDir(rootDir).exists())
        return false;
    QStringList ancestors;
    return collectFiles(rootDir, subDir.isEmpty() ? rootDir : subDir, files, excludeFilter, ancestors);
}

std::expected<void, QString> compressDirFiles(ArchiveWriter& zip, const QString& dir, const QFileInfoList& files)
{
    const QDir base(dir);
    if (!base.exists())
        return std::unexpected(QStringLiteral("Directory does not exist"));
    for (const QFileInfo& file : files) {
        const QString path = file.absoluteFilePath();
        if (auto added = zip.addFile(path, base.relativeFilePath(path)); !added)
            return added;
    }
    return {};
}

namespace {

std::expected<void, QString> addMod(ArchiveWriter& zip, const JarMod& mod, QSet<QString>& contained)
{
    switch (mod.layout) {
    case JarModLayout::ZipFile:
        return mergeZipFiles(zip, mod.fileinfo, contained);
    case JarModLayout::SingleFile: {
        auto added = zip.addFile(mod.fileinfo.absoluteFilePath(), mod.fileinfo.fileName());
        if (added)
            contained.insert(mod.fileinfo.fileName());
        return added;
    }
    case JarModLayout::Folder: {
        QFileInfoList files;
        collectFileListRecursively(mod.fileinfo.absoluteFilePath(), QString(), &files);
        QDir parent(mod.fileinfo.absoluteFilePath());
        parent.cdUp();
        const QString base = parent.absolutePath();
        // Entries a later mod already wrote win over this folder's copies, and
        // this folder's own paths win over earlier mods and the source jar.
        QFileInfoList fresh;
        QStringList names;
        for (const QFileInfo& file : files) {
            const QString name = parent.relativeFilePath(file.absoluteFilePath());
            if (contained.contains(name)) {
                qDebug() << "Skipping already contained file" << name << "from" << mod.fileinfo.fileName();
                continue;
            }
            fresh.append(file);
            names.append(name);
        }
        auto added = compressDirFiles(zip, base, fresh);
        if (!added)
            return added;
        for (const QString& name : names)
            contained.insert(name);
        qDebug() << "Adding folder" << mod.fileinfo.fileName() << "from" << mod.fileinfo.absoluteFilePath();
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
                                             const QList<JarMod>& mods)
{
    ArchiveWriter zip(targetJarPath);
    if (auto opened = zip.open(); !opened) {
        FS::deletePath(targetJarPath);
        return std::unexpected(QStringLiteral("Could not open minecraft.jar for modding: %1").arg(opened.error()));
    }

    auto fail = [&](const QString& reason) -> std::expected<void, QString> {
        if (auto closed = zip.close(); !closed)
            qCritical() << "Discarding failed result:" << closed.error();
        FS::deletePath(targetJarPath);
        return std::unexpected(reason);
    };

    QSet<QString> contained;
    for (auto it = mods.crbegin(); it != mods.crend(); ++it) {
        const JarMod& mod = *it;
        if (!mod.enabled)
            continue;
        if (mod.layout != JarModLayout::ZipFile && mod.layout != JarModLayout::SingleFile
            && mod.layout != JarModLayout::Folder)
            return fail(QStringLiteral("Failed to add unknown mod type %1 to the jar.").arg(mod.fileinfo.fileName()));
        if (auto added = addMod(zip, mod, contained); !added)
            return fail(QStringLiteral("Failed to add %1 to the jar: %2").arg(mod.fileinfo.fileName(), added.error()));
    }

    auto noSignatures = [](const QString& path) { return !path.contains(QLatin1String("META-INF")); };
    if (auto merged = mergeZipFiles(zip, QFileInfo(sourceJarPath), contained, noSignatures); !merged)
        return fail(QStringLiteral("Failed to insert minecraft.jar contents: %1").arg(merged.error()));

    if (auto closed = zip.close(); !closed) {
        FS::deletePath(targetJarPath);
        return std::unexpected(QStringLiteral("Failed to finalize minecraft.jar: %1").arg(closed.error()));
    }
    return {};
}

}  // namespace VRKZip
