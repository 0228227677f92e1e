#pragma once

#include "ui/dialogs/GuardedDialog.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

struct SeenDialog {
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QString detailedText;
    bool isBox = false;  // a message box, not some other dialog
};

// Answers the program's questions at the seam they open by, as a user would:
// each answer runs from the event loop once its dialog is open, never from
// inside the call that opened it. While it lives it is the observer; one
// made during another's life (a helper's own) takes over until it goes, and
// then the other answers again.
//
// Queued answers (next<T>) take the next dialog of their type, in order;
// standing answers (every<T>) take each one of their type no queued answer
// took. Message boxes neither takes are answered by their title (Cancel
// when the title is not listed, Escape when it is in `escaped`). Other
// dialogs nobody answers stay open.
class DialogAnswers {
public:
    std::map<QString, QMessageBox::StandardButton> answers;
    QStringList escaped;
    QList<SeenDialog> seen;

    DialogAnswers() : m_outer(innermost())
    {
        innermost() = this;
        setDialogOpenedObserver([this](QDialog* dialog) { opened(dialog); });
    }
    ~DialogAnswers()
    {
        innermost() = m_outer;
        if (m_outer)
            setDialogOpenedObserver([outer = m_outer](QDialog* dialog) { outer->opened(dialog); });
        else
            setDialogOpenedObserver({});
    }
    DialogAnswers(const DialogAnswers&) = delete;
    DialogAnswers& operator=(const DialogAnswers&) = delete;

    template <class T>
    void next(std::function<void(T*)> act)
    {
        m_queued.append(taking<T>(std::move(act)));
    }
    template <class T>
    void every(std::function<void(T*)> act)
    {
        m_standing.append(taking<T>(std::move(act)));
    }

    // Dialogs opened so far, answered or not, newest last.
    QList<QPointer<QDialog>> openedDialogs;

    QStringList titles() const
    {
        QStringList out;
        for (const auto& dialog : seen)
            out << dialog.title;
        return out;
    }
    // The message boxes among the dialogs seen, in order.
    QList<SeenDialog> boxes() const
    {
        QList<SeenDialog> out;
        for (const auto& dialog : seen) {
            if (dialog.isBox)
                out << dialog;
        }
        return out;
    }
    // The newest dialog opened so far, while it is there and a T: a test may
    // look at it, or answer it itself, before the event loop turns.
    template <class T>
    T* newest() const
    {
        return openedDialogs.isEmpty() ? nullptr : qobject_cast<T*>(openedDialogs.last().data());
    }
    int pending() const { return int(m_queued.size()); }
    // Whether every dialog opened so far is gone: once answered, what its
    // answer leads to has run. Wait on it before checking that nothing happened.
    bool allClosed() const
    {
        for (const auto& dialog : openedDialogs) {
            if (dialog)
                return false;
        }
        return true;
    }

private:
    void opened(QDialog* dialog)
    {
        openedDialogs.append(dialog);
        auto* box = qobject_cast<QMessageBox*>(dialog);
        seen.append({ dialog->windowTitle(), box ? box->text() : QString(), box ? box->textFormat() : Qt::AutoText,
                      box ? box->detailedText() : QString(), box != nullptr });
        QPointer<QDialog> guard(dialog);
        // Bound to this object: an answer still queued when the test let go
        // of it is dropped, and the dialog stays as it is.
        QMetaObject::invokeMethod(
            &m_context, [this, guard] {
                if (guard && guard->isVisible())
                    answer(guard);
            },
            Qt::QueuedConnection);
    }

    template <class T>
    static std::function<bool(QDialog*)> taking(std::function<void(T*)> act)
    {
        return [act = std::move(act)](QDialog* dialog) {
            auto* typed = qobject_cast<T*>(dialog);
            if (!typed)
                return false;
            act(typed);
            return true;
        };
    }

    void answer(QDialog* dialog)
    {
        for (qsizetype i = 0; i < m_queued.size(); ++i) {
            auto act = m_queued.at(i);
            if (act(dialog)) {
                m_queued.removeAt(i);
                return;
            }
        }
        // A copy: a standing answer may add another.
        const auto standing = m_standing;
        for (const auto& act : standing) {
            if (act(dialog))
                return;
        }
        auto* box = qobject_cast<QMessageBox*>(dialog);
        if (!box)
            return;
        if (escaped.contains(box->windowTitle())) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box, &escape);
            return;
        }
        const auto it = answers.find(box->windowTitle());
        box->done(it == answers.end() ? QMessageBox::Cancel : it->second);
    }

    static DialogAnswers*& innermost()
    {
        static DialogAnswers* current = nullptr;
        return current;
    }

    QList<std::function<bool(QDialog*)>> m_queued;
    QList<std::function<bool(QDialog*)>> m_standing;
    DialogAnswers* m_outer;
    QObject m_context;
};
