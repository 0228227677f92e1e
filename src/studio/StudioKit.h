#pragma once

#include "tools/ToolRunner.h"

#include <QString>
#include <QStringList>

#include <functional>

class MinecraftInstance;
class QDialog;
class QObject;
class QWidget;

namespace Quorvale::Studio {

class StudioPrompts;
class ToolDialog;

// Ready-made pages of the tool kit. Each opens window-modal and returns at
// once; the ones that ask call back with the answer, never once the window
// they were asked over (parent) is gone. Texts are shown as plain text.

// Opens a tool page without waiting and deletes it once closed. onFinished
// gets its result, never once context (the page itself when null) is gone;
// a page whose context goes closes unanswered.
void openPage(QDialog* page, QObject* context = nullptr, std::function<void(int result)> onFinished = {});

// The title and a read-only text box with "COPY REPORT" and "DONE": the way a
// tool shows any result, message or error. onClosed, when given, runs once it
// has closed (what a tool shows next waits for it).
void report(QWidget* parent, const QString& title, const QString& text, std::function<void()> onClosed = {});

// The message with "CONTINUE" and "CANCEL"; onContinue runs only for
// CONTINUE, closing it otherwise counts as cancel.
void confirm(QWidget* parent, const QString& title, const QString& message, std::function<void()> onContinue);

// The windows of report and confirm, built but not shown; the caller owns them.
ToolDialog* makeReport(QWidget* parent, const QString& title, const QString& text);
ToolDialog* makeConfirm(QWidget* parent, const QString& title, const QString& message);

// One of items through the prompts; onChosen gets it, and is not called when
// cancelled. With no items it shows "There are no items to select." under
// the same title and asks nothing.
void chooseItem(StudioPrompts* prompts, QWidget* parent, const QString& title, const QStringList& items,
                std::function<void(const QString& item)> onChosen);

// A line of text through the prompts, trimmed at both ends; onAnswered is not
// called when cancelled, and an emptied field gives an empty text.
void askText(StudioPrompts* prompts, QWidget* parent, const QString& title, const QString& label, const QString& initial,
             std::function<void(const QString& text)> onAnswered);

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
