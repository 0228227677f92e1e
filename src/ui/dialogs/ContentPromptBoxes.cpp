#include "ui/dialogs/ContentPromptBoxes.h"

#include "ui/dialogs/CustomMessageBox.h"

#include <QApplication>
#include <QPushButton>
#include <QThread>

#include <memory>

namespace {

bool canShowBoxes()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance())
           && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

bool ContentPromptBoxes::confirmToggleWhileRunning()
{
    if (!canShowBoxes())
        return ContentPrompts::confirmToggleWhileRunning();
    std::unique_ptr<QMessageBox> box(makeSelectableMessageBox(
        nullptr, QCoreApplication::translate("ResourceFolderModel", "Confirm toggle"),
        QCoreApplication::translate("ResourceFolderModel",
                                    "If you enable/disable this resource while the game is running it may crash "
                                    "your game.\nAre you sure you want to do this?"),
        QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No));
    box->setObjectName(QStringLiteral("confirmToggleWhileRunningBox"));
    box->setTextFormat(Qt::PlainText);
    box->exec();
    return box->clickedButton() == box->button(QMessageBox::Yes);
}

ToggleRelatedChoice ContentPromptBoxes::askToggleRelated(const QString& text, const QString& details)
{
    if (!canShowBoxes())
        return ContentPrompts::askToggleRelated(text, details);
    std::unique_ptr<QMessageBox> box(makeSelectableMessageBox(
        nullptr, QCoreApplication::translate("ModFolderModel", "Confirm toggle"), text, QMessageBox::Warning,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No));
    box->setObjectName(QStringLiteral("toggleRelatedModsBox"));
    // The details name the mods as their files call themselves.
    box->setTextFormat(Qt::PlainText);
    box->setDetailedText(details);
    box->button(QMessageBox::Yes)->setText(QCoreApplication::translate("ModFolderModel", "Toggle Required Mods"));
    box->button(QMessageBox::No)->setText(QCoreApplication::translate("ModFolderModel", "Only Toggle Selected"));
    box->exec();
    const QAbstractButton* clicked = box->clickedButton();
    if (clicked && clicked == box->button(QMessageBox::Yes))
        return ToggleRelatedChoice::ToggleRelated;
    if (clicked && clicked == box->button(QMessageBox::No))
        return ToggleRelatedChoice::OnlySelected;
    return ToggleRelatedChoice::Cancel;
}
