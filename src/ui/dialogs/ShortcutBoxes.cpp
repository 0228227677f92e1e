/*
 * Sends both kinds of message through one helper, so they share a title and a single OK button,
 * and hands the save question with its answer callback to a file chooser.
 */
#include "ui/dialogs/ShortcutBoxes.h"

#include "ui/FileChooser.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/GuardedDialog.h"

#include <QCoreApplication>

namespace {
void shortcutBoxesShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& text)
{
    // A free function has no tr() of its own, so the translation context is spelled out.
    openNotice(makeSelectableMessageBox(parent, QCoreApplication::translate("ShortcutUtils", "Create Shortcut"), text,
                                        icon, QMessageBox::Ok));
}
}  // namespace

ShortcutBoxes::ShortcutBoxes(std::function<FileChooser*()> files)
    : m_files(std::move(files))
{
}

void ShortcutBoxes::critical(QWidget* parent, const QString& text)
{
    shortcutBoxesShowBox(parent, QMessageBox::Critical, text);
}

void ShortcutBoxes::information(QWidget* parent, const QString& text)
{
    shortcutBoxesShowBox(parent, QMessageBox::Information, text);
}

void ShortcutBoxes::chooseSavePath(QWidget* parent, const QString& caption, const QString& proposedFile,
                                   const QString& filter, QObject* context,
                                   std::function<void(const QString& path)> answer)
{
    static FileChooser plain;
    // Calling an empty std::function would throw, hence the test. The plain chooser steps in both
    // when no function was given and when the function returns null.
    FileChooser* files = m_files ? m_files() : nullptr;
    (files ? files : &plain)->saveFileName(parent, caption, proposedFile, filter, context, std::move(answer));
}
