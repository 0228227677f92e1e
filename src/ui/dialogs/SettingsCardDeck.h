#pragma once

#include <QList>
#include <QWidget>

class QFrame;
class QGridLayout;
class QGroupBox;

namespace Quorvale {

// Group boxes of a settings page shown as collapsible cards, in two columns
// when the deck is wide enough for them and one otherwise.
class SettingsCardDeck : public QWidget {
public:
    explicit SettingsCardDeck(QWidget* parent = nullptr);
    ~SettingsCardDeck() override;

    // Wraps box in a card under a disclosure button and lays the cards out again.
    void addCard(QGroupBox* box);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void reflowColumns(bool force);

    QList<QFrame*> m_cards;
    QGridLayout* m_grid = nullptr;
    int m_columns = 0;
};

// Turns each box layout of page that holds only plain group boxes (two or
// more) and spacers into a card deck. A page is handled once.
void reflowSettingsPage(QWidget* page);

}  // namespace Quorvale
