/*
 * Turns the group boxes of a settings page into collapsible cards on a grid. reflowSettingsPage
 * picks the layouts that qualify, makes one deck for each and moves their boxes in through
 * addCard, which wraps each box that is not hidden in a frame under a disclosure button. The deck
 * keeps its cards in the order they were added, and reflowColumns places them from that list when
 * a card arrives or a resize changes the column count.
 */
#include "ui/dialogs/SettingsCardDeck.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>

namespace Quorvale {

namespace {

constexpr int kTwoColumnWidth = 960;
constexpr int kSpacing = 16;

// The walk starts at the parent, so a widget that is itself a scroll area does not count by that
// alone.
bool insideScrollArea(const QWidget* widget)
{
    for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (qobject_cast<const QScrollArea*>(parent))
            return true;
    }
    return false;
}

}  // namespace

SettingsCardDeck::SettingsCardDeck(QWidget* parent) : QWidget(parent), m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(kSpacing);
    m_grid->setVerticalSpacing(kSpacing);
}

SettingsCardDeck::~SettingsCardDeck() = default;

void SettingsCardDeck::addCard(QGroupBox* box)
{
    // A group its page hid (the updater's options in a build without an
    // updater) gets no card: it would show as an empty frame, and its
    // disclosure would bring the hidden group back.
    if (box->isHidden()) {
        // isHidden is false for a box whose page has merely not been shown yet, so this also works
        // before the page opens. The deck owns the box but never lays it out.
        box->setParent(this);
        return;
    }
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("quorvaleSettingsSection"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(8);

    auto* disclosure = new QToolButton(card);
    disclosure->setObjectName(QStringLiteral("quorvaleSectionDisclosure"));
    QString title = box->title();
    // The title marks its mnemonic with '&', which a screen reader would get as part of the name:
    // "&Java" becomes "Java".
    title.remove(QLatin1Char('&'));
    disclosure->setText(title);
    disclosure->setAccessibleName(title);
    disclosure->setCheckable(true);
    // Checked before toggled is connected, so the slot does not run for the first state and the
    // arrow below is set by hand to match it.
    disclosure->setChecked(true);
    disclosure->setArrowType(Qt::DownArrow);
    disclosure->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    disclosure->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(disclosure);

    box->setProperty("quorvaleCardBody", true);
    // A dynamic property set after the style was applied changes nothing by itself; polishing
    // again lets style sheet rules that test it take effect.
    box->style()->unpolish(box);
    box->style()->polish(box);
    layout->addWidget(box);

    connect(disclosure, &QToolButton::toggled, card, [box, disclosure](bool checked) {
        box->setVisible(checked);
        disclosure->setArrowType(checked ? Qt::DownArrow : Qt::RightArrow);
    });

    m_cards.append(card);
    // Forced, because a new card needs a cell even when the column count stays the same.
    reflowColumns(true);
}

void SettingsCardDeck::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    reflowColumns(false);
}

// Two columns need both a deck of at least kTwoColumnWidth and cards that each fit half of it. At
// a width of 1000 the half is (1000 - 16) / 2 = 492, so a single card that needs 500 puts the
// whole deck in one column.
void SettingsCardDeck::reflowColumns(bool force)
{
    const int width = this->width();
    int columns = 1;
    if (width >= kTwoColumnWidth) {
        columns = 2;
        const int half = (width - kSpacing) / 2;
        for (QFrame* card : m_cards) {
            if (card->minimumSizeHint().width() > half) {
                columns = 1;
                break;
            }
        }
    }
    if (!force && columns == m_columns)
        return;
    m_columns = columns;
    // removeWidget only frees the cells; the cards stay children of the deck. They are then dealt
    // out row by row: with two columns, card 3 lands in row 1, column 1.
    for (QFrame* card : m_cards)
        m_grid->removeWidget(card);
    for (int i = 0; i < m_cards.size(); ++i)
        m_grid->addWidget(m_cards[i], i / columns, i % columns, Qt::AlignTop);
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, columns == 2 ? 1 : 0);
    // Spare height stays below the last row.
    for (int row = 0; row < m_grid->rowCount(); ++row)
        m_grid->setRowStretch(row, 0);
    // The division rounds up to the first free row: three cards in two columns fill rows 0 and 1,
    // and (3 + 2 - 1) / 2 = 2 takes the stretch. The loop before clears the stretch of an earlier
    // arrangement, since the grid's row count does not shrink.
    m_grid->setRowStretch((m_cards.size() + columns - 1) / columns, 1);
}

void reflowSettingsPage(QWidget* page)
{
    if (page->property("quorvaleCardsReflowed").toBool())
        return;
    page->setProperty("quorvaleCardsReflowed", true);

    // The list is taken before the first deck exists, so the layouts made for decks and cards are
    // not visited.
    const QList<QBoxLayout*> layouts = page->findChildren<QBoxLayout*>();
    for (QBoxLayout* layout : layouts) {
        QList<QGroupBox*> boxes;
        bool plain = true;
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            // A checkable box falls through to the next branch and disqualifies the layout, as
            // does any other widget or a nested layout.
            if (auto* box = qobject_cast<QGroupBox*>(item->widget()); box && !box->isCheckable()) {
                boxes << box;
            } else if (!item->spacerItem()) {
                plain = false;
                break;
            }
        }
        if (!plain || boxes.size() < 2)
            continue;
        auto* deck = new SettingsCardDeck(layout->parentWidget());
        deck->setObjectName(QStringLiteral("quorvaleSettingsDeck"));
        for (QGroupBox* box : boxes) {
            layout->removeWidget(box);
            deck->addCard(box);
        }
        if (insideScrollArea(page)) {
            // The page already scrolls as a whole, so the deck goes in directly, ahead of the
            // spacers left in the layout.
            layout->insertWidget(0, deck, 0);
            continue;
        }
        // Open cards in one column can be taller than the window: they
        // scroll rather than squeeze their fields.
        auto* scroll = new QScrollArea(layout->parentWidget());
        scroll->setObjectName(QStringLiteral("quorvaleSettingsDeckScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        // Only the controls inside take the focus; it scrolls to them.
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(deck);
        layout->insertWidget(0, scroll, 1);
    }
}

}  // namespace Quorvale
