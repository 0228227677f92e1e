#pragma once

#include <QString>

#include <functional>

class BaseInstance;
class QObject;
class QWidget;

// After an instance got a new display name: lets its folder follow the name as
// the setting "InstRenamingMode" says, asking the user where it must. `done`
// gets the new root folder, or empty when the folder keeps its name, once, on
// this thread: at once or when the questions are answered, and never once
// `context` (the window that asked) is destroyed. The display name itself is
// not changed here.
void askToUpdateInstanceDirName(BaseInstance* instance, const QString& oldName, const QString& newName,
                                QWidget* parent, QObject* context, std::function<void(const QString& newRoot)> done);

// Whether to go on with what verb names ("Renaming", already translated):
// true at once when no other instance links to this one, else the user's
// answer. Answers as askToUpdateInstanceDirName does.
void confirmLinkedInstances(const QString& id, QWidget* parent, const QString& verb, QObject* context,
                            std::function<void(bool proceed)> answer);
