#include "ui/dialogs/ShortcutBoxes.h"

#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/GuardedDialog.h"

#include <QCoreApplication>
#include <QFileDialog>

namespace {
void shortcutBoxesShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text)
{
    openNotice(makeSelectableMessageBox(parent, QCoreApplication::translate("ShortcutUtils", "Create Shortcut"), text,
                                        icon, QMessageBox::Ok));
}
}  // namespace

void ShortcutBoxes::critical(QWidget* parent, const QString& text)
{
    shortcutBoxesShowBox(parent, QMessageBox::Critical, text);
}

void ShortcutBoxes::information(QWidget* parent, const QString& text)
{
    shortcutBoxesShowBox(parent, QMessageBox::Information, text);
}

QString ShortcutBoxes::chooseSavePath(QWidget* parent, const QString& caption, const QString& proposedFile,
                                      const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, proposedFile, filter);
}
