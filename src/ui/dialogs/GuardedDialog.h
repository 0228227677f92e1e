#pragma once

#include <functional>

class QDialog;
class QObject;

// Opens `dialog` window-modal without blocking and deletes it once closed.
// `onFinished` gets its result once. When the dialog goes unanswered because
// its window went, `onGone` runs instead, from the event loop once the window
// is gone. Neither runs once `context` (the asking work) is destroyed, which
// closes the dialog unanswered.
void openGuardedDialog(QDialog* dialog, QObject* context, std::function<void(int)> onFinished,
                       std::function<void()> onGone);
