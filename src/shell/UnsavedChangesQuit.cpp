/*
 * Holds back a quit while files are unsaved, and continues it through a stored callback. hold puts
 * the question, answered either lets the quit go or keeps its callback, and release runs that
 * callback once the last file has left the list. Nothing here waits in a loop, so callers must put
 * the rest of their quit into proceed.
 */
#include "shell/UnsavedChangesQuit.h"

#include "core/UnsavedFiles.h"
#include "shell/UnsavedFilesNotice.h"
#include "ui/dialogs/GuardedDialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

UnsavedChangesQuit::UnsavedChangesQuit(UnsavedFiles* files, Ask ask, QObject* parent)
    : QObject(parent), m_files(files), m_ask(std::move(ask))
{
    if (!m_ask)
        m_ask = [](const QList<UnsavedFile>& listed, QObject* context, std::function<void(Answer)> answer) {
            askWithBox(listed, QApplication::activeWindow(), context, std::move(answer));
        };
    if (m_files)
        connect(m_files, &UnsavedFiles::removed, this, [this] {
            // Saves that land while the first question is open do nothing here, as m_proceed is
            // still empty; answered checks the list again for that case.
            if (m_proceed && m_files->isEmpty())
                release();
        }, Qt::QueuedConnection);
}

bool UnsavedChangesQuit::hold(std::function<void()> proceed, std::function<void()> waiting)
{
    // After a release every later call passes, so proceed may itself start a quit that comes
    // through here again.
    if (m_released || !m_files || m_files->isEmpty())
        return false;
    // One question at a time; asked again while waiting, the player may now quit anyway.
    if (m_asking)
        return true;
    // Set before asking, because an Ask may answer at once and answered clears it. A second call
    // meanwhile is held too, but its own callbacks are dropped.
    m_asking = true;
    m_ask(m_files->all(), this, [this, proceed = std::move(proceed), waiting = std::move(waiting)](Answer answer) {
        answered(answer, proceed, waiting);
    });
    return true;
}

void UnsavedChangesQuit::answered(Answer answer, std::function<void()> proceed, const std::function<void()>& waiting)
{
    m_asking = false;
    m_proceed = std::move(proceed);
    if (answer == Answer::QuitAnyway || m_files->isEmpty()) {
        release();
        return;
    }
    if (waiting)
        waiting();
}

void UnsavedChangesQuit::release()
{
    // The flag comes first, since proceed may call hold again. The callback is taken out before it
    // runs, so a queued removal finds nothing to run twice.
    m_released = true;
    if (auto proceed = std::exchange(m_proceed, {}))
        proceed();
}

QMessageBox* UnsavedChangesQuit::makeQuestion(const QList<UnsavedFile>& files, QWidget* parent)
{
    // The notice's box, with the question and its own answers.
    QMessageBox* box = UnsavedFilesNotice::makeBox(files, parent);
    box->setObjectName(QStringLiteral("unsavedChangesQuit"));
    box->setText(tr("Some of your changes are not saved yet. Wait, and the program quits as soon as they are saved; "
                    "quit now, and they are lost."));
    // Takes away the notice's standard buttons, leaving just the two added below.
    box->setStandardButtons(QMessageBox::NoButton);
    QPushButton* wait = box->addButton(tr("&Wait and Quit When Saved"), QMessageBox::AcceptRole);
    wait->setObjectName(QStringLiteral("waitForSaves"));
    QPushButton* quit = box->addButton(tr("&Quit Anyway"), QMessageBox::DestructiveRole);
    // askWithBox finds the button by this name; change both together.
    quit->setObjectName(QStringLiteral("quitAnyway"));
    // Enter and Escape both wait, so losing changes takes a deliberate choice.
    box->setDefaultButton(wait);
    box->setEscapeButton(wait);
    return box;
}

void UnsavedChangesQuit::askWithBox(const QList<UnsavedFile>& files, QWidget* parent, QObject* context,
                                    std::function<void(Answer)> answer)
{
    QMessageBox* box = makeQuestion(files, parent);
    const QPointer<QPushButton> quitButton(box->findChild<QPushButton*>(QStringLiteral("quitAnyway")));
    const QPointer<QMessageBox> asked(box);
    // A box closed with its window leaves the quit held, as waiting would.
    openGuardedDialog(
        box, context,
        [answer, asked, quitButton](int) {
            const bool quitNow = asked && quitButton && asked->clickedButton() == quitButton;
            answer(quitNow ? Answer::QuitAnyway : Answer::Wait);
        },
        [answer] { answer(Answer::Wait); });
}
