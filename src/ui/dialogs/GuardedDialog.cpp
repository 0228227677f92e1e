#include "ui/dialogs/GuardedDialog.h"

#include <QDialog>
#include <QMetaObject>

#include <memory>
#include <utility>

namespace {

std::function<void(QDialog*)>& dialogObserver()
{
    static std::function<void(QDialog*)> observer;
    return observer;
}

} // namespace

void setDialogOpenedObserver(std::function<void(QDialog*)> observer)
{
    dialogObserver() = std::move(observer);
}

void notifyDialogOpened(QDialog* dialog)
{
    if (const auto& observer = dialogObserver())
        observer(dialog);
}

void openGuardedDialog(QDialog* dialog, QObject* context, std::function<void(int)> onFinished,
                       std::function<void()> onGone)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Set by whichever end comes first: an answer, the dialog's window going,
    // or the asking work going.
    auto ended = std::make_shared<bool>(false);
    QObject::connect(dialog, &QDialog::finished, context,
                     [ended, onFinished = std::move(onFinished)](int result) {
                         if (!std::exchange(*ended, true))
                             onFinished(result);
                     });
    // A dialog destroyed with its window never finishes. The answer waits for
    // the event loop: the work must not go on from inside a window's destructor.
    QObject::connect(dialog, &QObject::destroyed, context, [ended, context, onGone = std::move(onGone)] {
        if (!std::exchange(*ended, true) && onGone)
            QMetaObject::invokeMethod(context, onGone, Qt::QueuedConnection);
    });
    QObject::connect(context, &QObject::destroyed, dialog, [dialog, ended] {
        *ended = true;
        dialog->close();
    });
    dialog->open();
    notifyDialogOpened(dialog);
}

void openNotice(QDialog* dialog)
{
    openGuardedDialog(dialog, dialog, [](int) {}, {});
}
