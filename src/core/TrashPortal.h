#pragma once

#include "core/Installable.h"

#include <QString>

#include <expected>

// Inside a Flatpak sandbox files go to the trash through the desktop portal's
// "org.freedesktop.portal.Trash" "TrashFile" call over the session bus. The core
// library does not link D-Bus, so the application installs the caller.
class TrashPortal : public Installable<TrashPortal> {
public:
    virtual ~TrashPortal() = default;

    // Hands the open descriptor (an O_PATH handle) to the portal. The result is
    // the portal's answer, or the D-Bus error as "<name>: <message>". Called on
    // a worker thread; it waits for the answer, for a few seconds at most.
    virtual std::expected<quint32, QString> trashFile(int fd) = 0;
};

// The sandboxed half of FS::trash. The descriptor is closed before it returns;
// on success the path inside the trash is unknown and set empty.
bool trashThroughPortal(const QString& path, QString* pathInTrash);
