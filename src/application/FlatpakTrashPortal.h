#pragma once

#include "core/TrashPortal.h"

// Moves files to the trash from inside a Flatpak sandbox through the desktop
// portal on the session bus.
class FlatpakTrashPortal : public TrashPortal {
public:
    std::expected<quint32, QString> trashFile(int fd) override;
};
