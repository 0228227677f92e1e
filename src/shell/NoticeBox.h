#pragma once

#include "ui/dialogs/GuardedDialog.h"

#include <QDialog>

// Opens a box that only tells something, window-modal over its parent and
// without waiting; nothing follows its answer. It goes when closed.
inline void showNoticeBox(QDialog* box)
{
    openGuardedDialog(box, box, [](int) {}, {});
}
