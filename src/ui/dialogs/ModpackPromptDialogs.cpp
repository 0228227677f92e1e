/*
 * Turns the pack installers' questions into dialogs created on the heap and opened through
 * openGuardedDialog with the asker's context and two callbacks. The first callback translates the
 * dialog's result for the asker; the second covers the case without a result and gives the same
 * answer as a refusal. Since answers come by callback, what the callbacks need is captured by
 * value.
 */
#include "ui/dialogs/ModpackPromptDialogs.h"

#include "ui/dialogs/BlockedModsDialog.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/dialogs/OptionalModDialog.h"
#include "ui/dialogs/UntrustedModsDialog.h"

#include <QDialog>
#include <QMessageBox>

#include <memory>

void ModpackPromptDialogs::chooseOptionalFiles(QWidget* parent, const QStringList& files, QObject* context,
                                               std::function<void(std::optional<QStringList>)> answer)
{
    auto* dialog = new OptionalModDialog(parent, files);
    // nullopt means the question was refused, while an empty list would mean it was accepted with
    // nothing chosen, so the two must stay distinct.
    openGuardedDialog(
        dialog, context,
        [dialog, answer](int result) {
            if (result == QDialog::Accepted)
                answer(dialog->selectedMods());
            else
                answer(std::nullopt);
        },
        [answer] { answer(std::nullopt); });
}

void ModpackPromptDialogs::confirmUntrustedFiles(QWidget* parent, const QStringList& files, QObject* context,
                                                 std::function<void(bool)> answer)
{
    auto* dialog = new UntrustedModsDialog(files, parent);
    openGuardedDialog(
        dialog, context, [answer](int result) { answer(result == QDialog::Accepted); }, [answer] { answer(false); });
}

void ModpackPromptDialogs::findBlockedMods(QWidget* parent, const QString& title, const QString& text,
                                           const QList<BlockedMod>& mods, const QString& hashType,
                                           QObject* context,
                                           std::function<void(std::optional<QList<BlockedMod>>)> answer)
{
    // The dialog edits the list in place; it lives as long as the dialog.
    auto list = std::make_shared<QList<BlockedMod>>(mods);
    auto* dialog = new BlockedModsDialog(parent, title, text, *list, hashType, m_settings ? m_settings() : nullptr);
    // The callback's copy of the shared pointer keeps the edited entries alive until the result
    // arrives and they are copied into the answer.
    openGuardedDialog(
        dialog, context,
        [list, answer](int result) {
            if (result == QDialog::Accepted)
                answer(*list);
            else
                answer(std::nullopt);
        },
        [answer] { answer(std::nullopt); });
}

void ModpackPromptDialogs::askToContinue(QWidget* parent, const QString& title, const QString& text,
                                         QObject* context, std::function<void(bool)> answer)
{
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok | QMessageBox::Cancel, parent);
    // Plain text keeps Qt from reading characters such as < in the message as markup.
    box->setTextFormat(Qt::PlainText);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Escape and closing the window count as Cancel, so nothing but a click on OK answers true
    // below.
    box->setEscapeButton(QMessageBox::Cancel);
    openGuardedDialog(
        box, context, [box, answer](int) { answer(box->clickedButton() == box->button(QMessageBox::Ok)); },
        [answer] { answer(false); });
}
