/*
 * Opens the path as a bare handle, lends it to the installed portal caller and turns the answer
 * into a bool.
 */
#include "core/TrashPortal.h"

#include <QDebug>

#include <fcntl.h>
#include <unistd.h>

bool trashThroughPortal(const QString& path, QString* pathInTrash)
{
    const int fd = ::open(path.toUtf8().constData(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return false;

    auto* portal = TrashPortal::get();
    if (!portal) {
        ::close(fd);
        qWarning() << "Error while trying to trash the file" << path << "no desktop portal available";
        return false;
    }
    const auto reply = portal->trashFile(fd);
    ::close(fd);
    if (!reply) {
        QDebug warning = qWarning();
        warning << "Error while trying to trash the file" << path;
        warning.noquote() << reply.error();
        return false;
    }
    if (pathInTrash)
        *pathInTrash = QString();
    // An answer of 0 means the portal did not trash the file, though the call itself went through.
    return *reply != 0;
}
