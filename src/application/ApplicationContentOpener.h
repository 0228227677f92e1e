#pragma once

#include "ui/dialogs/ContentDownloadOpener.h"

// The content library's dialogs, with the instance studio's snapshot as the
// safety copy taken before content changes.
class ApplicationContentOpener : public ContentLibraryOpener {
public:
    using ContentLibraryOpener::ContentLibraryOpener;

    void backupInstance(QWidget* parent, MinecraftInstance* instance, std::function<void(bool written)> done) override;
};
