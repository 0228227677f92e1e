/*
 * Holds two steps for a pack that is already unpacked in the staging folder: repairing access to
 * its files, and running the pack processor as a plain function call. The first walks the tree and
 * collects the paths it could not repair instead of stopping at one. The second turns the
 * processor's signals into a return value.
 */
#include "modpacks/technic/TechnicInstallSteps.h"

#include "core/DirListing.h"
#include "core/archives/ArchiveReader.h"
#include "instances/InstanceTask.h"
#include "modpacks/technic/TechnicPackProcessor.h"

#include <QDebug>
#include <QFile>

#include <memory>

namespace Technic {

QStringList fixExtractedPermissions(const QString& stagingPath)
{
    qDebug() << "Fixing permissions for extracted pack files...";
    QStringList unfixed;
    const DirListing listing(stagingPath, DirListing::IteratorFlag::Recursive | DirListing::IteratorFlag::ResolveSymlinks);
    for (const QFileInfo& entry : listing) {
        const QString path = entry.absoluteFilePath();
        if (QFileInfo(path).isSymLink() || !VRKZip::isStrictlyInside(stagingPath, path))
            continue;
        // The "User" flags Qt reports are the caller's effective access (all
        // of it for root); judge and set by the owner's bits alone.
        const QFileDevice::Permissions userFlags = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
        const QFileDevice::Permissions current = QFile::permissions(path) & ~userFlags;
        // Bits are only added, and those of group and others stay as they are. A file with mode
        // 0444 becomes 0644; a folder with mode 0600 becomes 0700, because entering it takes the
        // execute bit.
        QFileDevice::Permissions wanted = current | QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (entry.isDir())
            wanted |= QFileDevice::ExeOwner;
        if (wanted == current)
            continue;
        if (QFile::setPermissions(path, wanted))
            qDebug() << "Fixed" << path;
        else
            unfixed << path;
    }
    return unfixed;
}

std::expected<void, QString> processPack(const InstanceTask& task, const QString& gameVersion, bool isSolder)
{
    std::shared_ptr<TechnicPackProcessor> processor(new TechnicPackProcessor, [](TechnicPackProcessor* p) {
        p->deleteLater();
    });
    // Starts as a failure without text, so only the succeeded signal can turn it into a success.
    // The lambdas write to this local by reference, which relies on run() emitting before it
    // returns.
    std::expected<void, QString> result = std::unexpected(QString());
    QObject::connect(processor.get(), &TechnicPackProcessor::succeeded, [&result] { result = {}; });
    QObject::connect(processor.get(), &TechnicPackProcessor::failed,
                     [&result](const QString& reason) { result = std::unexpected(reason); });
    processor->run(task.parentSettings(), task.name(), task.icon(), task.stagingPath(), gameVersion, isSolder);
    return result;
}

}  // namespace Technic
