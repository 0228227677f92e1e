#pragma once

#include <QString>

class LogView;
class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QWidget;

// The parts the game log page and the other logs page share: their named
// controls, the view's look, and the find keys.
namespace LogControls {

QCheckBox* checkBox(QWidget* parent, const char* name);
QPushButton* button(QWidget* parent, const char* name);
// The read-only log view, named "text".
LogView* view(QWidget* parent);
QFrame* verticalLine(QWidget* parent);
QLineEdit* searchBar(QWidget* parent);

// Find, Find Next and Find Previous shortcuts on the page, calling the receiver's slots.
void addFindShortcuts(QWidget* page, QObject* receiver, const char* find, const char* next, const char* previous);

// Backwards when Shift is held.
bool shiftHeld();
// Gives the search bar the focus and selects its text, unless it has the focus.
void focusSearch(QLineEdit* searchBar);

}  // namespace LogControls
