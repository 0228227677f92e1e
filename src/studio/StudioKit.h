#pragma once

#include "tools/ToolRunner.h"

#include <QString>
#include <QStringList>

#include <optional>

class MinecraftInstance;
class QWidget;

namespace Quorvale::Studio {

class StudioPrompts;
class ToolDialog;

// Ready-made modal pages of the tool kit; each returns when its dialog has
// closed. Texts are shown as plain text.

// The title and a read-only text box with "COPY REPORT" and "DONE": the way a
// tool shows any result, message or error.
void report(QWidget* parent, const QString& title, const QString& text);

// The message with "CONTINUE" and "CANCEL"; true only for CONTINUE.
bool confirm(QWidget* parent, const QString& title, const QString& message);

// The windows of report and confirm, built but not shown; the caller owns them.
ToolDialog* makeReport(QWidget* parent, const QString& title, const QString& text);
ToolDialog* makeConfirm(QWidget* parent, const QString& title, const QString& message);

// One of items through the prompts; empty when cancelled. With no items it
// shows "There are no items to select." under the same title and asks nothing.
QString chooseItem(StudioPrompts* prompts, QWidget* parent, const QString& title, const QStringList& items);

// A line of text through the prompts, trimmed at both ends. Empty optional
// when cancelled; an emptied field gives an empty text.
std::optional<QString> askText(StudioPrompts* prompts, QWidget* parent,
                               const QString& title, const QString& label, const QString& initial);

// True when an instance is given and it is not running; otherwise shows
// "Stop Minecraft first" and returns false.
bool requireStopped(QWidget* parent, MinecraftInstance* instance);

// runBusy and readTail are the busy-window kit of the instance tools
// (tools/ToolRunner.h), which every tool page shares.

// The bytes of all regular files below path, hidden ones included; symbolic
// links are neither counted nor followed. 0 for a missing folder.
qint64 folderSize(const QString& path);

// Whether a name taken from the user or a list can be joined to a folder as
// one file name: not empty, not "." or "..", no slash or backslash.
bool isPlainFileName(const QString& name);

}  // namespace Quorvale::Studio
