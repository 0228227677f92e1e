#pragma once

#include <QObject>

class QGridLayout;
class QMenu;
class QToolButton;

// The keyboard in the navigation grid's popup: it opens with the focus on
// the button of the page shown (else the first one), the arrows move between
// the visible buttons by their cells, and Return or Enter presses the focused
// button as Space does. Escape closes the popup, as in any menu.
class CommandGridKeys : public QObject {
    Q_OBJECT
public:
    CommandGridKeys(QMenu* popup, QGridLayout* grid);

    void watch(QToolButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* neighbour(QToolButton* from, int key) const;
    void focusOnOpening();

    QMenu* m_popup;
    QGridLayout* m_grid;
};
