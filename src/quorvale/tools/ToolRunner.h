#pragma once

#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace Quorvale {

// Runs work (returning an error text, empty on success) on the global thread
// pool behind an application-modal busy window titled "Quorvale / <message>".
// The window refuses Escape and its close button until the work is done; the
// result is read from the watcher once the work has finished.
QString runWithProgress(QWidget* parent, const QString& message, std::function<QString()> work);

// The busy window alone, built but not shown; the caller owns it. A
// cancellable one has a CANCEL button and takes Escape and its close button,
// each rejecting it; the caller then stops its work.
QDialog* buildBusyWindow(QWidget* parent, const QString& message, bool cancellable = false);

// The modal result window; title and message are shown as plain text.
void showSummary(QWidget* parent, const QString& title, const QString& message);
// The same window, built but not shown; the caller owns it.
QDialog* buildSummary(QWidget* parent, const QString& title, const QString& message);

// The last 256 KiB of a regular text file as UTF-8; empty when it cannot be
// read or is no regular file, and, with within given, when a link leads out
// of that folder.
QString readLogTail(const QString& path, const QString& within = {});

}  // namespace Quorvale
