#pragma once

#include <QString>

#include <functional>
#include <stop_token>

class QDialog;
class QPlainTextEdit;
class QThreadPool;
class QWidget;

namespace Quorvale {

// The busy-window kit every instance tool and studio tool runs its blocking
// work with. The work runs on toolWorkPool() behind an application-modal busy
// window titled "Quorvale / <title>" with a CANCEL button; it must not touch
// widgets. Each form opens the window and returns at once; the window follows
// the work and, once it has ended, closes and hands its outcome to done on
// the GUI thread. done never runs once parent is gone (the window goes with
// it, and stoppable work is then asked to stop).

// What busy work gave back: its text, and whether the user cancelled it.
struct BusyOutcome {
    QString text;
    bool cancelled = false;
};
using BusyDone = std::function<void(const BusyOutcome& outcome)>;

// Work that cannot stop part-way (a read, a probe): CANCEL or Escape closes
// the window and calls done at once with a null text and cancelled set; the
// work then runs to its end unseen and its text is dropped, so it must own
// what it touches (capture by value, or shared state), never a caller's
// locals.
void runBusy(QWidget* parent, const QString& title, std::function<QString()> work, BusyDone done = {});

// The pool the tools' file work (copies, restores, removals) runs on. Not
// the global pool: Qt's painting splits large fills and image conversions
// over that one and the GUI thread waits for them, so long work there would
// freeze every window until it ends.
QThreadPool* toolWorkPool();

// Work that changes files and stops when asked: CANCEL or Escape requests the
// stop through the token and the window stays until the work has returned,
// so nothing runs on once done is called. done gets the work's text, with
// cancelled telling whether the stop was requested.
void runBusy(QWidget* parent, const QString& title, std::function<QString(std::stop_token)> work, BusyDone done = {});

// The work that cannot stop part-way, behind the busy window titled after the
// message: runBusy's first form, handing done the text alone (null when
// cancelled).
void runWithProgress(QWidget* parent, const QString& message, std::function<QString()> work,
                     std::function<void(const QString& text)> done = {});

// The busy window alone, built but not shown; the caller owns it. A
// cancellable one has a CANCEL button and takes Escape and its close button,
// each rejecting it; the caller then stops its work. One that is not refuses
// them until the caller accepts it.
QDialog* buildBusyWindow(QWidget* parent, const QString& message, bool cancellable = false);

// The result window, opened window-modal without waiting; title and message
// are shown as plain text.
void showSummary(QWidget* parent, const QString& title, const QString& message);
// The same window, built but not shown; the caller owns it.
QDialog* buildSummary(QWidget* parent, const QString& title, const QString& message);

// How much of a log a log view shows: its last 256 KiB.
inline constexpr qint64 logTailBytes = 262144;

// The last maxBytes of a regular file decoded as UTF-8 (the whole file when
// shorter); empty when it cannot be opened or is no regular file (a FIFO or a
// device never blocks nor floods the reader), and, with within given, when a
// link leads out of that folder. Blocking on slow disks: call from a worker.
QString readTail(const QString& path, qint64 maxBytes, const QString& within = {});

// readTail of the log view's length: the last logTailBytes of a regular file.
// Blocking on slow disks: call from a worker.
QString readLogTail(const QString& path, const QString& within = {});

// Fills view with the last logTailBytes of path, read on a worker, and
// scrolls to its end; one read per view at a time, and a view gone by then
// drops the text.
void showTail(QPlainTextEdit* view, const QString& path, const QString& within = {});

}  // namespace Quorvale
