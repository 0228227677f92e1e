#pragma once

#include <QString>

class QMessageBox;
class QWidget;

// A warning box that lists the player's files, one paragraph each, not
// opened. Paths are the player's own names: nothing in it is rich text, and
// its text can be selected to copy a path.
QMessageBox* makeFileListBox(const QString& objectName, const QString& title, const QString& text,
                             const QString& list, QWidget* parent);
