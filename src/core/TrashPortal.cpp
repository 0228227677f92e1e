#include "core/TrashPortal.h"

#include <QDebug>

#include <atomic>

#include <fcntl.h>
#include <unistd.h>

namespace {
std::atomic<TrashPortal*> s_portal{ nullptr };
}

void TrashPortal::install(TrashPortal* portal)
{
    s_portal.store(portal);
}

TrashPortal* TrashPortal::installed()
{
    return s_portal.load();
}

bool trashThroughPortal(const QString& path, QString* pathInTrash)
{
    const int fd = ::open(path.toUtf8().constData(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return false;

    auto* portal = TrashPortal::installed();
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
    return *reply != 0;
}
