#include "ui/dialogs/InstancePromptBoxes.h"

#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/GuardedDialog.h"

#include <QCheckBox>
#include <QPushButton>

void InstancePromptBoxes::askUpdateOrCreate(QWidget* parent, const QString& versionSuffix, QObject* context,
                                            std::function<void(UpdateChoice)> answer)
{
    auto* box = new QMessageBox(QMessageBox::Information, QObject::tr("Similar modpack was found!"),
                                QObject::tr("One or more of your instances are from this same modpack%1. Do you want to create a separate instance, or update the existing one?\n\nNOTE: Make sure you made a backup of your important instance data before updating, as worlds can be corrupted and some configuration may be lost (due to pack overrides).")
                                    .arg(versionSuffix),
                                QMessageBox::Cancel, parent);
    box->setTextFormat(Qt::PlainText);
    QPushButton* update = box->addButton(QObject::tr("Update existing instance"), QMessageBox::AcceptRole);
    QPushButton* create = box->addButton(QObject::tr("Create new instance"), QMessageBox::ResetRole);
    box->setEscapeButton(QMessageBox::Cancel);
    openGuardedDialog(
        box, context,
        [box, update, create, answer](int) {
            if (box->clickedButton() == update)
                answer(UpdateChoice::Update);
            else if (box->clickedButton() == create)
                answer(UpdateChoice::CreateNew);
            else
                answer(UpdateChoice::Cancel);
        },
        [answer] { answer(UpdateChoice::Cancel); });
}

void InstancePromptBoxes::askRenameToNewVersion(QWidget* parent, const QString& oldName, const QString& newName,
                                                QObject* context, std::function<void(RenameChoice)> answer)
{
    QMessageBox* box = makeSelectableMessageBox(
        parent, QObject::tr("Change instance name"),
        QObject::tr("The instance's name seems to include the old version. Would you like to update it?\n\nOld name: %1\nNew name: %2")
            .arg(oldName, newName),
        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    // The names come from the pack.
    box->setTextFormat(Qt::PlainText);
    openGuardedDialog(
        box, context,
        [box, answer](int) {
            answer(box->clickedButton() == box->button(QMessageBox::Yes) ? RenameChoice::Change : RenameChoice::Keep);
        },
        [answer] { answer(RenameChoice::Cancel); });
}

void InstancePromptBoxes::askToDeleteSaves(QWidget* parent, QObject* context,
                                           std::function<void(SaveRemovalAnswer)> answer)
{
    QMessageBox* box = makeSelectableMessageBox(
        parent, QObject::tr("Delete Existing Save Files"),
        QObject::tr("An earlier version of this mod pack installed save files.\nWould you like to remove those existing saves as part of this update?"),
        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    openGuardedDialog(
        box, context,
        [box, answer](int) {
            answer(box->clickedButton() == box->button(QMessageBox::Yes) ? SaveRemovalAnswer::Remove
                                                                         : SaveRemovalAnswer::Keep);
        },
        [answer] { answer(SaveRemovalAnswer::Cancel); });
}

void InstancePromptBoxes::warn(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox* box =
        makeSelectableMessageBox(parent, title, text, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::NoButton);
    openNotice(box);
}

void InstancePromptBoxes::askYesNo(QWidget* parent, const YesNoQuestion& question, QObject* context,
                                   std::function<void(YesNoAnswer)> answer)
{
    QCheckBox* check = question.checkBoxText.isEmpty() ? nullptr : new QCheckBox(question.checkBoxText);
    QMessageBox* box = makeSelectableMessageBox(
        parent, question.title, question.text, question.warning ? QMessageBox::Warning : QMessageBox::Question,
        QMessageBox::Yes | QMessageBox::No, question.defaultNo ? QMessageBox::No : QMessageBox::NoButton, check);
    openGuardedDialog(
        box, context,
        [box, check, answer](int) {
            answer({ box->clickedButton() == box->button(QMessageBox::Yes), check && check->isChecked() });
        },
        [answer] { answer({}); });
}
