#include "javainstall/ArchiveDownloadTask.h"

#include "core/FileSystem.h"
#include "core/archives/ArchiveExtraction.h"
#include "core/archives/ArchiveReader.h"
#include "net/ChecksumValidator.h"
#include "net/Environment.h"

#include <QDir>
#include <QFileInfo>

namespace Java {

namespace {
// The extraction keeps every entry inside the folder on its own; a runtime
// archive that even tries to leave it is refused as a whole.
std::expected<void, QString> checkEntryNames(const QString& archive)
{
    VRKZip::ArchiveReader reader(archive);
    if (auto listed = reader.collectFiles(false); !listed)
        return std::unexpected(listed.error());
    for (const QString& name : reader.getFiles()) {
        if (name.startsWith(QLatin1Char('/')) || name.split(QLatin1Char('/')).contains(QStringLiteral("..")))
            return std::unexpected(QObject::tr("The Java runtime archive has an entry outside its folder: %1").arg(name));
    }
    return {};
}

// Whether a link entry's target, read from where the entry lies in the
// archive, leaves the archive's top.
bool leadsOutside(const QString& entry, const QString& target, bool hardLink)
{
    if (target.isEmpty())
        return false;
    if (QDir::isAbsolutePath(target))
        return true;
    const QString from = hardLink ? QString() : QFileInfo(QDir::cleanPath(entry)).path();
    const QString reached = QDir::cleanPath(from.isEmpty() || from == QLatin1String(".") ? target : from + QLatin1Char('/') + target);
    return reached == QLatin1String("..") || reached.startsWith(QLatin1String("../"));
}

// The first link entry whose own target leaves the archive: the one a refused
// extraction is about. Empty when none does on its own (a chain of links).
QString firstOutwardLink(const QString& archive)
{
    QString found;
    VRKZip::ArchiveReader reader(archive);
    (void)reader.walkEntries([&found](VRKZip::ArchiveReader::File* file) -> std::expected<bool, QString> {
        const QString name = file->filename();
        if (leadsOutside(name, file->symlinkTarget(), false) || leadsOutside(name, file->hardlinkTarget(), true)) {
            found = name;
            return true;
        }
        if (auto skipped = file->skip(); !skipped)
            return std::unexpected(skipped.error());
        return false;
    });
    return found;
}

std::expected<QString, QString> unpack(const QString& archive, const QString& root)
{
    if (auto names = checkEntryNames(archive); !names)
        return std::unexpected(QObject::tr("Could not extract the Java runtime: %1").arg(names.error()));
    if (auto extracted = VRKZip::extractDir(archive, root); !extracted) {
        // The extraction's refusal of a link names no entry.
        const QString link = extracted.error() == QLatin1String("File is outside root") ? firstOutwardLink(archive) : QString();
        if (!link.isEmpty())
            return std::unexpected(QObject::tr("Could not extract the Java runtime: the link %1 leads outside its folder.").arg(link));
        return std::unexpected(QObject::tr("Could not extract the Java runtime: %1").arg(extracted.error()));
    }
    const QFileInfoList top =
        QDir(root).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const QString runtime =
        top.size() == 1 && top.first().isDir() && !top.first().isSymLink() ? top.first().absoluteFilePath() : root;
    // An archive of refused entries alone (an outward link, say) extracts to
    // nothing without failing, so the result is judged by its program. Links
    // were checked to stay inside, so bin/java may be one.
    if (!QFileInfo(FS::combinePath(runtime, QStringLiteral("bin/java"))).isFile())
        return std::unexpected(QObject::tr("The Java runtime archive holds no Java runtime (no bin/java)."));
    return runtime;
}
}  // namespace

void ArchiveDownloadTask::startDownload()
{
    setStatus(tr("Downloading Java runtime..."));
    const QString archive = FS::combinePath(workFolder(), QStringLiteral("runtime.archive"));
    auto request = Net::Request::makeFile(m_url, archive);
    // Known by the server's name for it, not by the work file's.
    if (!m_url.fileName().isEmpty())
        request->setDisplayName(m_url.fileName());
    request->addValidator(new Net::ChecksumValidator(m_algorithm, m_checksumHash));
    auto job = makeShared<NetJob>(tr("Java runtime"), Net::Environment::get()->network());
    job->addNetAction(request);
    runJob(job, [this, archive, root = runtimeFolder()] {
        finishOnWorker([archive, root](const std::atomic_bool&) { return unpack(archive, root); });
    });
}

}  // namespace Java
