/*
 * Announces the dialog before exec(), which returns only once it is closed.
 */
#include "application/StartupQuestion.h"

#include "ui/dialogs/GuardedDialog.h"

#include <QDialog>

int askBeforeStartupGoesOn(QDialog& dialog)
{
    notifyDialogOpened(&dialog);
    return dialog.exec();
}
