/*
 * Asks the tool pages' questions with Qt's standard dialogs. Each method creates and configures a
 * dialog and gives it to a helper, which opens it under a guard and turns its result code into one
 * call of the answer. Work that depends on the answer belongs in that callback.
 */
#include "studio/StudioPrompts.h"

#include "ui/dialogs/GuardedDialog.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>

namespace Quorvale::Studio {

StudioPrompts::~StudioPrompts() = default;

namespace {

// Opens the question over parent; the answer never comes once parent is gone.
void ask(QWidget* parent, QInputDialog* dialog, StudioPrompts::Answer answered)
{
    // Without a parent the dialog is its own context, so the guard still has an object to watch.
    QObject* context = parent ? static_cast<QObject*>(parent) : dialog;
    openGuardedDialog(dialog, context, [dialog, answered = std::move(answered)](int result) {
        // An accepted empty line arrives as an empty string and a cancel as nullopt, so callers
        // can tell the two apart.
        if (result == QDialog::Accepted)
            answered(dialog->textValue());
        else
            answered(std::nullopt);
    }, {});
}

// Opens the file dialog over parent; the answer (empty when cancelled) never
// comes once parent is gone.
void askForFile(QWidget* parent, QFileDialog* dialog, StudioPrompts::FileAnswer answered)
{
    QObject* context = parent ? static_cast<QObject*>(parent) : dialog;
    openGuardedDialog(dialog, context, [dialog, answered = std::move(answered)](int result) {
        const QStringList chosen = dialog->selectedFiles();
        // A path has no separate cancelled state, so a cancel and an empty selection both become
        // an empty string. The result is tested as well, since the dialog can still name a file
        // after a cancel.
        answered(result == QDialog::Accepted && !chosen.isEmpty() ? chosen.first() : QString());
    }, {});
}

}  // namespace

void StudioPrompts::getItem(QWidget* parent, const QString& title, const QString& label, const QStringList& items, Answer answered)
{
    auto* dialog = new QInputDialog(parent);
    dialog->setWindowTitle(title);
    dialog->setLabelText(label);
    dialog->setComboBoxItems(items);
    dialog->setComboBoxEditable(false);
    // value(0) gives an empty string for an empty list, where items[0] would be out of range.
    dialog->setTextValue(items.value(0));
    ask(parent, dialog, std::move(answered));
}

void StudioPrompts::getText(QWidget* parent, const QString& title, const QString& label, const QString& initial, Answer answered)
{
    auto* dialog = new QInputDialog(parent);
    dialog->setWindowTitle(title);
    dialog->setLabelText(label);
    dialog->setTextEchoMode(QLineEdit::Normal);
    dialog->setTextValue(initial);
    ask(parent, dialog, std::move(answered));
}

void StudioPrompts::openFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                                 FileAnswer answered)
{
    auto* dialog = new QFileDialog(parent, caption, folder, filter);
    // Limits the choice to a single file that exists, so a mistyped name is not accepted.
    dialog->setFileMode(QFileDialog::ExistingFile);
    askForFile(parent, dialog, std::move(answered));
}

void StudioPrompts::saveFileName(QWidget* parent, const QString& caption, const QString& file, const QString& filter,
                                 FileAnswer answered)
{
    auto* dialog = new QFileDialog(parent, caption, file, filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    askForFile(parent, dialog, std::move(answered));
}

}  // namespace Quorvale::Studio
