#include "ui/dialogs/InstancePromptBoxes.h"

#include "ui/dialogs/CustomMessageBox.h"

#include <QCheckBox>
#include <QPushButton>

UpdateChoice InstancePromptBoxes::askUpdateOrCreate(QWidget* parent, const QString& versionSuffix)
{
    QMessageBox box(QMessageBox::Information, QObject::tr("Similar modpack was found!"),
                    QObject::tr("One or more of your instances are from this same modpack%1. Do you want to create a separate instance, or update the existing one?\n\nNOTE: Make sure you made a backup of your important instance data before updating, as worlds can be corrupted and some configuration may be lost (due to pack overrides).")
                        .arg(versionSuffix),
                    QMessageBox::Cancel, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton* update = box.addButton(QObject::tr("Update existing instance"), QMessageBox::AcceptRole);
    QPushButton* create = box.addButton(QObject::tr("Create new instance"), QMessageBox::ResetRole);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    if (box.clickedButton() == update)
        return UpdateChoice::Update;
    if (box.clickedButton() == create)
        return UpdateChoice::CreateNew;
    return UpdateChoice::Cancel;
}

RenameChoice InstancePromptBoxes::askRenameToNewVersion(QWidget* parent, const QString& oldName, const QString& newName)
{
    std::unique_ptr<QMessageBox> box(makeSelectableMessageBox(
        parent, QObject::tr("Change instance name"),
        QObject::tr("The instance's name seems to include the old version. Would you like to update it?\n\nOld name: %1\nNew name: %2")
            .arg(oldName, newName),
        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton));
    return box->exec() == QMessageBox::Yes ? RenameChoice::Change : RenameChoice::Keep;
}

SaveRemovalAnswer InstancePromptBoxes::askToDeleteSaves(QWidget* parent)
{
    std::unique_ptr<QMessageBox> box(makeSelectableMessageBox(
        parent, QObject::tr("Delete Existing Save Files"),
        QObject::tr("An earlier version of this mod pack installed save files.\nWould you like to remove those existing saves as part of this update?"),
        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton));
    return box->exec() == QMessageBox::Yes ? SaveRemovalAnswer::Remove : SaveRemovalAnswer::Keep;
}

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
