#pragma once

#include <QString>

class LogModel;
class LogView;
class QCheckBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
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

// The view and the controls around it that both log pages show, and what
// they do to the view and to the log model shown (which may be null).
struct Panel {
    QCheckBox* trackLogCheckbox = nullptr;
    QCheckBox* wrapCheckbox = nullptr;
    QCheckBox* colorCheckbox = nullptr;
    LogView* text = nullptr;
    QLineEdit* searchBar = nullptr;
    QPushButton* findButton = nullptr;
    QFrame* line = nullptr;
    QPushButton* btnBottom = nullptr;

    // The three toggles ("Keep updating", wrap, colour), added to row in order.
    void addToggles(QWidget* page, QHBoxLayout* row);
    // The view in row 1 of grid and the find row in row 2: search bar, Find,
    // a line and Bottom, five columns in all.
    void addViewAndFindRow(QWidget* page, QGridLayout* grid);

    // The toggles and the view take the model's flags.
    void syncControlsFromModel(const LogModel* model);
    // The model takes the toggles' states.
    void syncModelFromControls(LogModel* model) const;
    void setTracking(LogModel* model, bool checked) const;
    void setWrap(LogModel* model, bool checked) const;
    void setColor(LogModel* model, bool checked) const;

    // The next match of the search text, backwards when Shift is held.
    void findFromButton() const;
    void findNext(bool backwards) const;
};

}  // namespace LogControls
