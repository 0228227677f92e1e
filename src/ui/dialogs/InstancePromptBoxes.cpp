#include "ui/dialogs/InstancePromptBoxes.h"

#include "ui/dialogs/CustomMessageBox.h"

#include <QCheckBox>

void InstancePromptBoxes::warn(QWidget* parent, const QString& title, const QString& text)
{
    std::unique_ptr<QMessageBox> box(
        makeSelectableMessageBox(parent, title, text, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::NoButton));
    box->exec();
}

bool InstancePromptBoxes::askYesNo(QWidget* parent, const YesNoQuestion& question, bool* checked)
{
    QCheckBox* check = question.checkBoxText.isEmpty() ? nullptr : new QCheckBox(question.checkBoxText);
    std::unique_ptr<QMessageBox> box(makeSelectableMessageBox(
        parent, question.title, question.text, question.warning ? QMessageBox::Warning : QMessageBox::Question,
        QMessageBox::Yes | QMessageBox::No, question.defaultNo ? QMessageBox::No : QMessageBox::NoButton, check));
    const bool yes = box->exec() == QMessageBox::Yes;
    if (checked)
        *checked = check && check->isChecked();
    return yes;
}
