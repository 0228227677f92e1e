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

// A notice nothing waits on: opened like a question (so tests see it too),
// deleted once closed or with its parent.
void openNotice(QDialog* dialog);

// Every question the program asks opens through here (and the progress window
// through ProgressDialog::runTask), so this one seam sees them all: tests set
// an observer to answer them as a user would. One observer at a time; an
// empty function removes it.
void setDialogOpenedObserver(std::function<void(QDialog*)> observer);
// Tells the observer, if any, that dialog has just opened.
void notifyDialogOpened(QDialog* dialog);
