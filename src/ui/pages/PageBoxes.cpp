/*
 * Builds the pages' message boxes and input dialogs and hands the boxes to the dialog helpers.
 * Answers arrive through a callback instead of a return value, so code that depends on one belongs
 * in the callback: askToConfirm() builds its box and leaves the comparison of the answer to
 * confirmThen().
 */
#include "ui/pages/PageBoxes.h"

#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/GuardedDialog.h"

#include <QInputDialog>
#include <QLineEdit>

#include <utility>

void showNotice(QMessageBox* box)
{
    openNotice(box);
}

void showNotice(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                Qt::TextFormat format)
{
    QMessageBox* box = makeSelectableMessageBox(parent, title, text, icon, QMessageBox::Ok);
    box->setTextFormat(format);
    showNotice(box);
}

void confirmThen(QMessageBox* box, QObject* context, std::function<void()> onAccepted,
                 QMessageBox::StandardButton accept)
{
    openGuardedDialog(
        box, context,
        [accept, onAccepted = std::move(onAccepted)](int answer) {
            // With accept left at Yes, an answer of No fails this comparison and onAccepted is
            // dropped unused.
            if (answer == accept)
                onAccepted();
        },
        {});
}

void askToConfirm(QWidget* parent, const QString& title, const QString& text, QObject* context,
                  std::function<void()> onYes, Qt::TextFormat format)
{
    QMessageBox* box = makeSelectableMessageBox(parent, title, text, QMessageBox::Warning,
                                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    box->setTextFormat(format);
    confirmThen(box, context, std::move(onYes));
}

QInputDialog* makeTextInput(QWidget* parent, const QString& title, const QString& label, const QString& text)
{
    // The caller still has to connect and open the dialog; a non-null parent deletes it along with
    // itself.
    auto* input = new QInputDialog(parent);
    input->setWindowTitle(title);
    input->setLabelText(label);
    input->setTextEchoMode(QLineEdit::Normal);
    input->setTextValue(text);
    return input;
}
