/*
 * Unpacks native jars one after another into a single folder. executeTask gathers what is needed
 * from the instance, then hands extractJars to a worker, which turns an error into a fatal
 * outcome. finalize deletes the "natives/" folder under the instance root.
 */
#include "game/steps/ExtractNatives.h"

#include "core/FileSystem.h"
#include "core/archives/ArchiveReader.h"
#include "game/MinecraftInstance.h"
#include "launch/LaunchTask.h"
#include "java/JavaVersion.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

std::expected<void, QString> ExtractNatives::extractJars(const QStringList& jars, const QString& nativesDir, bool libraryNameRule,
                                                         const std::function<bool()>& cancelled)
{
    int written = 0;
    // The first failing jar ends the loop, and files already written by it or by earlier jars stay
    // on disk.
    for (const QString& jar : jars) {
        VRKZip::ArchiveReader reader(jar);
        QDir target(nativesDir);
        // Links in the folder's own path are resolved first, so the containment check below works
        // on the real location. The existence test is needed because canonicalFilePath() is empty
        // for a missing path.
        if (target.exists())
            target.setPath(QFileInfo(nativesDir).canonicalFilePath());
        VRKZip::DiskWriter writer = VRKZip::makeDiskWriter();
        const auto walked = reader.parse([&](VRKZip::ArchiveReader::File* file) -> std::expected<void, QString> {
            if (cancelled && cancelled())
                return std::unexpected(QStringLiteral("Cancelled"));
            QString name = file->filename();
            // The suffix ".jnilib" has 7 characters: "libfoo.jnilib" keeps "libfoo" and becomes
            // "libfoo.dylib".
            if (libraryNameRule && name.endsWith(QLatin1String(".jnilib")))
                name = name.left(name.size() - 7) + QStringLiteral(".dylib");
            // cleanPath folds ".." parts before the check: "a/../../x" ends up beside the target
            // folder and is refused.
            const QString path = QDir::cleanPath(target.absoluteFilePath(name));
            // An absolute name would be taken as it is: judge every entry, not only links.
            if (!VRKZip::isStrictlyInside(target.absolutePath(), path))
                return std::unexpected(QStringLiteral("File is outside root"));
            auto result = file->writeFile(writer.get(), path, target, false);
            if (result)
                ++written;
            return result;
        });
        if (!walked)
            return std::unexpected(tr("Couldn't extract native jar '%1' to destination '%2': %3").arg(jar, nativesDir, walked.error()));
    }
    qDebug().noquote() << QStringLiteral("Extracted %1 entries of %2 native jars into %3").arg(written).arg(jars.size()).arg(nativesDir);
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
    // The renaming applies from Java 8 on; major version 7 and below keep the ".jnilib" names.
    const bool libraryNameRule = instance->javaVersion().major() > 7;
    // The values are captured by copy because the worker may still run after this function has
    // returned.
    runOnWorker([jars, nativesDir, libraryNameRule](const Cancelled& cancelled) -> Outcome {
        FS::ensureFolderPathExists(nativesDir);
        const auto extracted = extractJars(jars, nativesDir, libraryNameRule, cancelled);
        if (!extracted)
            return { false, extracted.error(), extracted.error(), MessageLevel::Fatal };
        return {};
    });
}

void ExtractNatives::finalize()
{
    FS::deletePath(FS::combinePath(m_parent->instance()->instanceRoot(), QStringLiteral("natives/")));
}
