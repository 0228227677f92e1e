#include "game/steps/ExtractNatives.h"

#include "core/FileSystem.h"
#include "core/archives/ArchiveReader.h"
#include "game/MinecraftInstance.h"
#include "game/launch/LaunchTask.h"
#include "java/JavaVersion.h"

#include <QDir>
#include <QFileInfo>

std::expected<void, QString> ExtractNatives::extractJars(const QStringList& jars, const QString& nativesDir, bool libraryNameRule)
{
    for (const QString& jar : jars) {
        VRKZip::ArchiveReader reader(jar);
        QDir target(nativesDir);
        if (target.exists())
            target.setPath(QFileInfo(nativesDir).canonicalFilePath());
        VRKZip::DiskWriter writer = VRKZip::makeDiskWriter();
        const auto walked = reader.parse([&](VRKZip::ArchiveReader::File* file) -> std::expected<void, QString> {
            QString name = file->filename();
            if (libraryNameRule && name.endsWith(QLatin1String(".jnilib")))
                name = name.left(name.size() - 7) + QStringLiteral(".dylib");
            const QString path = QDir::cleanPath(target.absoluteFilePath(name));
            // An absolute name would be taken as it is: judge every entry, not only links.
            if (!VRKZip::isStrictlyInside(target.absolutePath(), path))
                return std::unexpected(QStringLiteral("File is outside root"));
            return file->writeFile(writer.get(), path, target, false);
        });
        if (!walked)
            return std::unexpected(tr("Couldn't extract native jar '%1' to destination '%2': %3").arg(jar, nativesDir, walked.error()));
    }
    return {};
}

void ExtractNatives::executeTask()
{
    auto* instance = static_cast<MinecraftInstance*>(m_parent->instance());
    const QStringList jars = instance->nativeJars();
    if (jars.isEmpty()) {
        emitSucceeded();
        return;
    }
    const QString nativesDir = instance->getNativePath();
    FS::ensureFolderPathExists(nativesDir);
    const bool libraryNameRule = instance->javaVersion().major() > 7;
    const auto extracted = extractJars(jars, nativesDir, libraryNameRule);
    if (!extracted) {
        emit logLine(extracted.error(), MessageLevel::Fatal);
        emitFailed(extracted.error());
        return;
    }
    emitSucceeded();
}

void ExtractNatives::finalize()
{
    FS::deletePath(FS::combinePath(m_parent->instance()->instanceRoot(), QStringLiteral("natives/")));
}
