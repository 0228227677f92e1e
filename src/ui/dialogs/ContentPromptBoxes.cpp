/*
 * Asks the toggle questions in message boxes and turns the clicked button into the caller's
 * answer. Each question first checks that a box can be shown at all and otherwise passes to the
 * base class. A shared table, filled by setWindowFor, links a model to the page that shows it, and
 * so gives the box its parent window. The box is opened through openGuardedDialog, with one
 * callback for a finished box and another that gives the negative answer.
 */
#include "ui/dialogs/ContentPromptBoxes.h"

#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/GuardedDialog.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QPushButton>
#include <QThread>

namespace {

// The cast fails when there is no application object or only a non-widget one. It comes first, so
// the thread test never reaches through a null instance.
bool canShowBoxes()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance())
           && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The table is keyed by the model's address and made on first use. The QPointer values turn null
// by themselves when a page is deleted.
QHash<const QObject*, QPointer<QWidget>>& pages()
{
    // Never destroyed: models held by other statics may still go after it
    // at exit, and each takes itself out as it goes.
    static auto* known = new QHash<const QObject*, QPointer<QWidget>>;
    return *known;
}

QWidget* windowFor(const QObject* context)
{
    // An unknown model gives a null QPointer, the same as a page that has gone, so both end in a
    // box without a parent.
    const QPointer<QWidget> page = pages().value(context);
    return page ? page->window() : nullptr;
}

} // namespace

void ContentPromptBoxes::setWindowFor(QObject* context, QWidget* page)
{
    if (!context)
        return;
    // Connects only for a model not yet in the table: naming a second page for the same model
    // replaces the entry without adding another connection. Removal on destruction also keeps a
    // later object at the same address from inheriting the page.
    if (!pages().contains(context))
        QObject::connect(context, &QObject::destroyed, [context] { pages().remove(context); });
    pages().insert(context, page);
}

void ContentPromptBoxes::confirmToggleWhileRunning(QObject* context, std::function<void(bool)> answer)
{
    if (!canShowBoxes()) {
        ContentPrompts::confirmToggleWhileRunning(context, std::move(answer));
        return;
    }
    QMessageBox* box = makeSelectableMessageBox(
        windowFor(context), QCoreApplication::translate("ResourceFolderModel", "Confirm toggle"),
        QCoreApplication::translate("ResourceFolderModel",
                                    "If you enable/disable this resource while the game is running it may crash "
                                    "your game.\nAre you sure you want to do this?"),
        QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    box->setObjectName(QStringLiteral("confirmToggleWhileRunningBox"));
    box->setTextFormat(Qt::PlainText);
    // answer is copied into both callbacks, because either may be the one to run. Anything but
    // Yes, such as closing the box, counts as no.
    openGuardedDialog(
        box, context, [box, answer](int) { answer(box->clickedButton() == box->button(QMessageBox::Yes)); },
        [answer] { answer(false); });
}

void ContentPromptBoxes::askToggleRelated(const QString& text, const QString& details, QObject* context,
                                          std::function<void(ToggleRelatedChoice)> answer)
{
    if (!canShowBoxes()) {
        ContentPrompts::askToggleRelated(text, details, context, std::move(answer));
        return;
    }
    QMessageBox* box = makeSelectableMessageBox(windowFor(context), QCoreApplication::translate("ModFolderModel", "Confirm toggle"),
                                                text, QMessageBox::Warning,
                                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
    box->setObjectName(QStringLiteral("toggleRelatedModsBox"));
    // The details name the mods as their files call themselves.
    box->setTextFormat(Qt::PlainText);
    box->setDetailedText(details);
    // Only the labels change; the buttons remain Yes and No, which is how the handler below tells
    // them apart.
    box->button(QMessageBox::Yes)->setText(QCoreApplication::translate("ModFolderModel", "Toggle Required Mods"));
    box->button(QMessageBox::No)->setText(QCoreApplication::translate("ModFolderModel", "Only Toggle Selected"));
    openGuardedDialog(
        box, context,
        [box, answer](int) {
            // A click on "Only Toggle Selected" is the No button and gives OnlySelected. Cancel,
            // or no clicked button, falls through to Cancel, so closing the box toggles nothing by
            // accident.
            const QAbstractButton* clicked = box->clickedButton();
            if (clicked && clicked == box->button(QMessageBox::Yes))
                answer(ToggleRelatedChoice::ToggleRelated);
            else if (clicked && clicked == box->button(QMessageBox::No))
                answer(ToggleRelatedChoice::OnlySelected);
            else
                answer(ToggleRelatedChoice::Cancel);
        },
        [answer] { answer(ToggleRelatedChoice::Cancel); });
}
