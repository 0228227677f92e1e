/*
 * Builds small pages of group boxes, passes them to reflowSettingsPage() and inspects the deck of
 * cards that takes the boxes' place. The Page helper makes the input, while deckOf(), cards() and
 * cells() find the deck and its cards by object name and read their grid places. Most tests reflow
 * first and then show the page at a chosen width, because the number of columns follows from the
 * width the deck is given. Others cover pages that must stay as they are, scrolling, collapsing
 * and a repeated pass.
 */
#include "ui/dialogs/SettingsCardDeck.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A page of group boxes, each as wide at least as minWidth.
struct Page {
    // Held by value and declared before layout, whose initializer takes its address. It owns the
    // layout and the boxes, so destroying a Page frees them all.
    QWidget widget;
    QVBoxLayout* layout = new QVBoxLayout(&widget);
    // In the order added. The pointers stay usable after the reflow, which moves the same boxes
    // into cards instead of making new ones.
    QList<QGroupBox*> boxes;

    // Without margins the deck can be exactly as wide as the page, which the checks at 959 and 960
    // pixels depend on.
    Page() { layout->setContentsMargins(0, 0, 0, 0); }

    // The deck fills the page, so it gets this width once shown.
    void setWidth(int width)
    {
        widget.resize(width, 600);
        widget.show();
    }

    QGroupBox* box(const QString& title, int minWidth = 100, bool checkable = false)
    {
        auto* group = new QGroupBox(title, &widget);
        group->setCheckable(checkable);
        auto* inner = new QVBoxLayout(group);
        auto* field = new QLabel(QStringLiteral("field"), group);
        // The label's minimum width sets how narrow the box, and later its card, can get.
        field->setMinimumWidth(minWidth);
        inner->addWidget(field);
        layout->addWidget(group);
        boxes << group;
        return group;
    }
};

// Null when the page was not reflowed, which leftAlone() relies on.
Quorvale::SettingsCardDeck* deckOf(QWidget& page)
{
    return page.findChild<Quorvale::SettingsCardDeck*>(QStringLiteral("quorvaleSettingsDeck"));
}

QList<QFrame*> cards(Quorvale::SettingsCardDeck* deck)
{
    // Direct children only, so frames nested inside a card are not counted. They come in child
    // order, which the tests use as card order.
    return deck->findChildren<QFrame*>(QStringLiteral("quorvaleSettingsSection"), Qt::FindDirectChildrenOnly);
}

// Row and column of each card in the deck's grid.
QList<QPoint> cells(Quorvale::SettingsCardDeck* deck)
{
    auto* grid = qobject_cast<QGridLayout*>(deck->layout());
    QList<QPoint> out;
    for (QFrame* card : cards(deck)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(card), &row, &column, &rows, &columns);
        // The column is x and the row is y, so {1, 0} means second column, first row.
        out << QPoint(column, row);
    }
    return out;
}

}  // namespace

class SettingsCardDeckTest : public QObject {
    Q_OBJECT

private slots:
    // A group the page hid stays hidden and makes no card.
    void hiddenGroupGetsNoCard()
    {
        Page page;
        page.box("One");
        // Hidden explicitly before the page is shown. At that point no box is visible yet, so only
        // isHidden() tells this one from the others.
        page.box("Updater")->hide();
        page.box("Three");
        Quorvale::reflowSettingsPage(&page.widget);
        page.setWidth(600);
        auto* deck = deckOf(page.widget);
        QVERIFY(deck);
        QCOMPARE(cards(deck).size(), 2);
        QVERIFY(page.boxes[1]->isHidden());
        for (QFrame* card : cards(deck)) {
            auto* disclosure = card->findChild<QToolButton*>(QStringLiteral("quorvaleSectionDisclosure"));
            QVERIFY(disclosure->text() != QStringLiteral("Updater"));
        }
    }

    void threeBoxesAndSpacer()
    {
        Page page;
        page.box("One");
        page.box("Two");
        page.box("Three");
        page.layout->addStretch();
        Quorvale::reflowSettingsPage(&page.widget);
        auto* deck = deckOf(page.widget);
        QVERIFY(deck);
        // Four items, three boxes and the stretch, have become two: one scroll area in place of
        // the boxes, with the stretch still behind it.
        QCOMPARE(page.layout->count(), 2);
        auto* scroll = qobject_cast<QScrollArea*>(page.layout->itemAt(0)->widget());
        QVERIFY(scroll);
        QCOMPARE(scroll->widget(), deck);
        QVERIFY(page.layout->itemAt(1)->spacerItem());
        QCOMPARE(cards(deck).size(), 3);
        for (QGroupBox* box : page.boxes) {
            QCOMPARE(box->parentWidget()->objectName(), QStringLiteral("quorvaleSettingsSection"));
            QVERIFY(box->property("quorvaleCardBody").toBool());
        }
        page.setWidth(1200);
        // Holds only if neither the scroll area's frame nor a margin takes any width from the
        // deck.
        QCOMPARE(deck->width(), 1200);
        // Cards fill the grid row by row: One and Two share the first row, and Three starts the
        // second.
        QCOMPARE(cells(deck), (QList<QPoint>{ { 0, 0 }, { 1, 0 }, { 0, 1 } }));
    }

    // Cards taller than the page scroll; their fields keep their height.
    void tallDeckScrolls()
    {
        Page page;
        for (int i = 0; i < 6; ++i) {
            QGroupBox* group = page.box(QStringLiteral("Box %1").arg(i));
            for (int row = 0; row < 3; ++row)
                group->layout()->addWidget(new QCheckBox(QStringLiteral("Option %1").arg(row), group));
        }
        page.layout->addStretch();
        Quorvale::reflowSettingsPage(&page.widget);
        // A window's own minimum, as the settings window sets one.
        page.widget.setMinimumSize(200, 200);
        // At 500 pixels wide the six cards stack in one column, far taller than the 300 pixels the
        // page offers.
        page.widget.resize(500, 300);
        page.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page.widget));
        auto* deck = deckOf(page.widget);
        QVERIFY(deck->height() > 300);
        // Were the deck squeezed into the page instead of scrolled, the check boxes would fall
        // below their minimum height.
        for (QCheckBox* box : deck->findChildren<QCheckBox*>())
            QVERIFY(box->height() >= box->minimumSizeHint().height());
        // A scroll area puts its widget inside a viewport, so the area itself is two parents up.
        auto* scroll = deck->parentWidget()->parentWidget();
        QVERIFY(qobject_cast<QScrollArea*>(scroll));
        QVERIFY(static_cast<QScrollArea*>(scroll)->verticalScrollBar()->maximum() > 0);
    }

    // A page that scrolls itself keeps its cards in its own scroll area.
    void pageInScrollAreaKeepsTheDeck()
    {
        QScrollArea outer;
        auto* page = new Page;
        page->box("One");
        page->box("Two");
        // Done before the reflow, so the page already sits in a scroll area when it is looked at.
        outer.setWidget(&page->widget);
        Quorvale::reflowSettingsPage(&page->widget);
        // The deck is in the page's layout directly; a second scroll area of its own would be
        // found here instead.
        QCOMPARE(page->layout->itemAt(0)->widget(), deckOf(page->widget));
        // setWidget() gave the scroll area ownership of a widget that is a member of Page. It is
        // taken back before the delete, or it would be destroyed twice.
        outer.takeWidget();
        delete page;
    }

    // Two limits are tested at their edges. The deck must be at least 960 wide, so 959 gives one
    // column even with narrow cards. The cards must fit as well: at 960, two cards of 472 take 944
    // and leave 16, which is enough, while two of 473 leave 14, which is not.
    void columnRule_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("fieldWidth");
        QTest::addColumn<int>("columns");
        QTest::newRow("959 narrow") << 959 << 300 << 1;
        QTest::newRow("960 fits") << 960 << 300 << 2;
        QTest::newRow("card of 472 fits") << 960 << 472 << 2;
        QTest::newRow("card of 473 too wide") << 960 << 473 << 1;
    }
    void columnRule()
    {
        QFETCH(int, width);
        // The minimum width wanted for the whole card, not for the label inside it.
        QFETCH(int, fieldWidth);
        QFETCH(int, columns);
        // What a card adds around its field, measured on a first deck.
        int overhead = 0;
        {
            Page probe;
            probe.box("A");
            probe.box("B");
            Quorvale::reflowSettingsPage(&probe.widget);
            // The probe's label is 100 wide by default, so the rest is the card's own share, which
            // depends on style and font. If the card measured 130, the overhead would be 30, and a
            // wanted 300 would need a label of 270.
            overhead = cards(deckOf(probe.widget)).at(1)->minimumSizeHint().width() - 100;
        }
        Page page;
        page.box("A");
        page.box("B", fieldWidth - overhead);
        Quorvale::reflowSettingsPage(&page.widget);
        auto* deck = deckOf(page.widget);
        QFrame* card = cards(deck).at(1);
        // Makes sure the subtraction gave the exact card width before the column rule is judged by
        // it.
        QCOMPARE(card->minimumSizeHint().width(), fieldWidth);
        page.setWidth(width);
        QCOMPARE(deck->width(), width);
        const QList<QPoint> where = cells(deck);
        // The second card's cell is enough to tell: beside the first means two columns, below it
        // means one.
        QCOMPARE(where.at(1), columns == 2 ? QPoint(1, 0) : QPoint(0, 1));
    }

    void leftAlone_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::newRow("one box") << "one";
        QTest::newRow("label after boxes") << "label";
        QTest::newRow("checkable among plain") << "checkable";
    }
    void leftAlone()
    {
        QFETCH(QString, shape);
        Page page;
        page.box("A");
        if (shape != "one")
            page.box("B", 100, shape == "checkable");
        if (shape == "label")
            page.layout->addWidget(new QLabel("after", &page.widget));
        page.layout->addStretch();
        // Includes the stretch: 2 for one box, 4 with the label, 3 for the checkable case.
        const int before = page.layout->count();
        Quorvale::reflowSettingsPage(&page.widget);
        QVERIFY(!deckOf(page.widget));
        QCOMPARE(page.layout->count(), before);
        // The mark is set on pages left alone too, so it says that a page was looked at, not that
        // it has a deck.
        QVERIFY(page.widget.property("quorvaleCardsReflowed").toBool());
    }

    void ampersandsDropped()
    {
        Page page;
        page.box("&Java");
        page.box("Save && Load");
        Quorvale::reflowSettingsPage(&page.widget);
        auto buttons = deckOf(page.widget)->findChildren<QToolButton*>("quorvaleSectionDisclosure");
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons.at(0)->text(), QStringLiteral("Java"));
        // Every ampersand goes, the doubled one included, so the spaces on both sides of it remain
        // and stand next to each other.
        QCOMPARE(buttons.at(1)->text(), QStringLiteral("Save  Load"));
    }

    void collapseAndExpand()
    {
        Page page;
        page.box("A");
        page.box("B");
        Quorvale::reflowSettingsPage(&page.widget);
        page.widget.show();
        auto* button = cards(deckOf(page.widget)).at(0)->findChild<QToolButton*>("quorvaleSectionDisclosure");
        QCOMPARE(button->arrowType(), Qt::DownArrow);
        button->click();
        // Collapsing hides the group box itself; the button stays in the card so that it can be
        // opened again.
        QVERIFY(page.boxes.at(0)->isHidden());
        QCOMPARE(button->arrowType(), Qt::RightArrow);
        button->click();
        QVERIFY(!page.boxes.at(0)->isHidden());
        QCOMPARE(button->arrowType(), Qt::DownArrow);
    }

    void secondPassChangesNothing()
    {
        Page page;
        page.box("A");
        page.box("B");
        Quorvale::reflowSettingsPage(&page.widget);
        Quorvale::reflowSettingsPage(&page.widget);
        // The search goes through all levels, so a deck nested inside the first one would be
        // counted as well.
        QCOMPARE(page.widget.findChildren<QWidget*>("quorvaleSettingsDeck").size(), 1);
    }

    void widenKeepsGridNarrowStacks()
    {
        Page page;
        page.box("A");
        page.box("B");
        page.box("C");
        Quorvale::reflowSettingsPage(&page.widget);
        auto* deck = deckOf(page.widget);
        page.setWidth(1000);
        QCOMPARE(deck->width(), 1000);
        auto* grid = qobject_cast<QGridLayout*>(deck->layout());
        // The arguments are row, then column, the reverse of the points from cells(): this is the
        // second card, at the right of the first row.
        QLayoutItem* firstItem = grid->itemAtPosition(0, 1);
        QVERIFY(firstItem);
        page.setWidth(1400);
        QCOMPARE(deck->width(), 1400);
        // Not rebuilt: the very same layout item holds the cell.
        QCOMPARE(grid->itemAtPosition(0, 1), firstItem);
        page.setWidth(900);
        QCOMPARE(deck->width(), 900);
        // 900 is below the limit of 960, so the three cards go back to a single column.
        QCOMPARE(cells(deck), (QList<QPoint>{ { 0, 0 }, { 0, 1 }, { 0, 2 } }));
        // A stretch left on the emptied second column would still claim a share of the width and
        // keep the cards narrow.
        QCOMPARE(grid->columnStretch(1), 0);
    }
};

QTEST_MAIN(SettingsCardDeckTest)
#include "SettingsCardDeckTest.moc"
