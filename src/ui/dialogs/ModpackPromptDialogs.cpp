#include "ui/dialogs/ModpackPromptDialogs.h"

#include "ui/dialogs/BlockedModsDialog.h"
#include "ui/dialogs/OptionalModDialog.h"
#include "ui/dialogs/UntrustedModsDialog.h"

#include <QDialog>
#include <QMessageBox>

#include <memory>

namespace {

// Opens the dialog and calls `onFinished` with its result once, unless the
// context goes away first, which closes the dialog unanswered.
void openGuarded(QDialog* dialog, QObject* context, std::function<void(int)> onFinished)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const auto answered = QObject::connect(dialog, &QDialog::finished, context, std::move(onFinished));
    QObject::connect(context, &QObject::destroyed, dialog, [dialog, answered] {
        QObject::disconnect(answered);
        dialog->close();
    });
    dialog->open();
}

}  // namespace

void ModpackPromptDialogs::chooseOptionalFiles(QWidget* parent, const QStringList& files, QObject* context,
                                               std::function<void(std::optional<QStringList>)> answer)
{
    auto* dialog = new OptionalModDialog(parent, files);
    openGuarded(dialog, context, [dialog, answer = std::move(answer)](int result) {
        if (result == QDialog::Accepted)
            answer(dialog->selectedMods());
        else
            answer(std::nullopt);
    });
}

void ModpackPromptDialogs::confirmUntrustedFiles(QWidget* parent, const QStringList& files, QObject* context,
                                                 std::function<void(bool)> answer)
{
    auto* dialog = new UntrustedModsDialog(files, parent);
    openGuarded(dialog, context,
                [answer = std::move(answer)](int result) { answer(result == QDialog::Accepted); });
}

void ModpackPromptDialogs::findBlockedMods(QWidget* parent, const QString& title, const QString& text,
                                           const QList<BlockedMod>& mods, const QString& hashType,
                                           QObject* context,
                                           std::function<void(std::optional<QList<BlockedMod>>)> answer)
{
    // The dialog edits the list in place; it lives as long as the dialog.
    auto list = std::make_shared<QList<BlockedMod>>(mods);
    auto* dialog = new BlockedModsDialog(parent, title, text, *list, hashType);
    openGuarded(dialog, context, [list, answer = std::move(answer)](int result) {
        if (result == QDialog::Accepted)
            answer(*list);
        else
            answer(std::nullopt);
    });
}

void ModpackPromptDialogs::askToContinue(QWidget* parent, const QString& title, const QString& text,
                                         QObject* context, std::function<void(bool)> answer)
{
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok | QMessageBox::Cancel, parent);
    box->setTextFormat(Qt::PlainText);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setEscapeButton(QMessageBox::Cancel);
    openGuarded(box, context, [box, answer = std::move(answer)](int) {
        answer(box->clickedButton() == box->button(QMessageBox::Ok));
    });
}
