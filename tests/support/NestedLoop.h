#pragma once

#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

// Whether the call ran an event loop of its own before returning: a zero timer
// posted just before it fires inside the call only then. A loop found that way
// is ended by closing the modal window it runs, so the test fails instead of
// waiting for a click.
inline bool spinsEventLoop(const std::function<void()>& call)
{
    bool inside = false;
    bool returned = false;
    QObject guard;
    QTimer::singleShot(0, &guard, [&inside, &returned] {
        if (returned)
            return;
        inside = true;
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(QDialog::Rejected);
        else if (modal)
            modal->close();
    });
    call();
    returned = true;
    return inside;
}
