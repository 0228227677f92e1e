#pragma once

#include "core/TrashPortal.h"

// Moves files to the trash from inside a Flatpak sandbox through the desktop
// portal on the session bus.
class FlatpakTrashPortal : public TrashPortal {
public:
    // A portal that has not answered by then counts as a failure, so a trash
    // waiting on a stuck portal ends soon and falls back where its caller does.
    static constexpr int kTimeoutMs = 5000;

    std::expected<quint32, QString> trashFile(int fd) override;
};
