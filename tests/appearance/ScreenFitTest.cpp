/*
 * Checks how windows are made to fit their screen and how layouts behave when space runs short.
 * The size arithmetic is tested on plain rectangles with fixed numbers, while the window tests
 * measure the primary screen and build content larger than it, so they hold on any screen size.
 * Those tests share one path: build the window, attach the fitting, show it, wait until it is
 * exposed, let the layouts settle, then measure. Measuring earlier would read geometry that later
 * layout passes still change.
 */
#include "appearance/ScreenFit.h"

#include "appearance/HeightForWidth.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Brings pending layout work to rest. One pass may resize a child and so post another layout
// request, hence several turns instead of one.
void settle()
{
    for (int turn = 0; turn < 3; ++turn) {
        // Sends the posted layout requests first, then handles what they and the window system
        // have queued.
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// A part that needs the given size, however small its window.
QWidget* needing(QSize size)
{
    // Created without a parent: the layout it is added to hands it to that layout's widget, which
    // then deletes it.
    auto* part = new QLabel(QStringLiteral("Content"));
    part->setMinimumSize(size);
    return part;
}

// Climbs the whole parent chain, because a scroll area's content is a child of its viewport and
// never has the area as direct parent.
bool insideScrollArea(const QWidget* widget)
{
    for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (qobject_cast<const QScrollArea*>(parent))
            return true;
    }
    return false;
}

}  // namespace

// Windows larger than their screen's available area: their size, minimum and
// place inside it, and the content that scrolls.
class ScreenFitTest : public QObject {
    Q_OBJECT

private slots:
    void fitWindow_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QMargins>("margins");
        // A default QSize() is -1 by -1, which stands for a window with no minimum of its own.
        QTest::addColumn<QSize>("ownMinimum");
        QTest::addColumn<QSize>("contentMinimum");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("framePos");
        QTest::addColumn<bool>("scrolls");
        // Left 1, top 30, right 1, bottom 1: a frame of 1042 by 751 holds a window of 1040 by 720.
        const QMargins title(1, 30, 1, 1);
        // A frame 751 high that starts at y 40 would end at 791, past 770, so it moves up to 770 -
        // 751 = 19.
        const QRect laptop(0, 0, 1280, 770);
        // The largest window here is 1024 - 2 = 1022 wide and 572 - 31 = 541 high, and a frame can
        // start no higher than y 28.
        const QRect small(0, 28, 1024, 572);
        QTest::newRow("room: kept as it is") << QRect(100, 40, 1042, 751) << title << QSize(1040, 720) << QSize(700, 300)
                                             << QRect(0, 0, 1600, 1000) << QSize(1040, 720) << QSize(1040, 720)
                                             << QPoint(100, 40) << false;
        // The title bar counted: the frame's foot comes up to the area's.
        QTest::newRow("title bar past the foot") << QRect(100, 40, 1042, 751) << title << QSize(1040, 720)
                                                 << QSize(700, 300) << laptop << QSize(1040, 720) << QSize(1040, 720)
                                                 << QPoint(100, 19) << false;
        // The window's own minimum of 1060 by 700 is cut to the 1022 by 541 that fits. The content
        // needs just 700 by 300, so nothing has to scroll.
        QTest::newRow("minimum past a small screen, content fits")
            << QRect(0, 0, 1062, 731) << title << QSize(1060, 700) << QSize(700, 300) << small << QSize(1022, 541)
            << QSize(1022, 541) << QPoint(0, 28) << false;
        // Only the direction short of room gives way.
        QTest::newRow("content past a small screen") << QRect(0, 0, 762, 791) << title << QSize() << QSize(430, 700)
                                                     << small << QSize(430, 0) << QSize(760, 541) << QPoint(0, 28) << true;
        // 1100 is more than the 1022 available, so the minimum width drops to 0 and the content
        // scrolls; the height of 300 fits and stays as the minimum.
        QTest::newRow("content wider than a small screen")
            << QRect(0, 0, 1202, 331) << title << QSize() << QSize(1100, 300) << small << QSize(0, 300)
            << QSize(1022, 300) << QPoint(0, 28) << true;
        // Only x changes, from -300 to 0. The frame's foot at 100 + 331 = 431 lies above the
        // area's foot at 600, so y stays.
        QTest::newRow("left of the area") << QRect(-300, 100, 502, 331) << title << QSize() << QSize(100, 100) << small
                                          << QSize(100, 100) << QSize(500, 300) << QPoint(0, 100) << false;
    }
    void fitWindow()
    {
        QFETCH(QRect, frame);
        QFETCH(QMargins, margins);
        QFETCH(QSize, ownMinimum);
        QFETCH(QSize, contentMinimum);
        QFETCH(QRect, area);
        // Takes numbers alone, so the rows can describe screens this machine doesn't have.
        const Quorvale::Appearance::WindowFit fit =
            Quorvale::Appearance::fitWindow(frame, margins, ownMinimum, contentMinimum, area);
        // QTEST compares with the current row's column of that name, so a failure names the row.
        QTEST(fit.minimum, "minimum");
        QTEST(fit.size, "size");
        QTEST(fit.framePos, "framePos");
        QTEST(fit.scrolls, "scrolls");
    }

    // A dialog taller than its screen fits it: its content scrolls, its row
    // of buttons stays in view below it.
    void dialogContentScrollsButtonsStay()
    {
        // The real area, not a fixed one, so the content below is too tall on whatever screen runs
        // the test.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(needing(QSize(300, area.height() + 200)));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
        layout->addWidget(buttons);
        Quorvale::Appearance::fitToScreen(&dialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        settle();
        // frameGeometry() includes the title bar and borders; the dialog's own rectangle could fit
        // while its frame hangs over the edge.
        QVERIFY2(area.contains(dialog.frameGeometry()), qPrintable(QStringLiteral("%1x%2").arg(dialog.width()).arg(dialog.height())));
        QVERIFY(dialog.findChild<QScrollArea*>());
        QVERIFY(!insideScrollArea(buttons));
        QVERIFY(buttons->isVisible());
        // isVisible() stays true for a widget that lies outside its parent's rectangle, so the
        // position is checked too, mapped to the dialog through whatever parents lie between.
        const QRect shown(buttons->mapTo(&dialog, QPoint(0, 0)), buttons->size());
        QVERIFY(dialog.rect().contains(shown));
    }

    // A dialog too tall for its screen but not too wide: made as small as it
    // goes, its content keeps its width and scrolls only down.
    void tallDialogKeepsItsContentWidth()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        // Half the screen's width leaves room for margins and a vertical scroll bar, so height is
        // the one direction short of room.
        QWidget* content = needing(QSize(area.width() / 2, area.height() + 200));
        layout->addWidget(content);
        layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok));
        Quorvale::Appearance::fitToScreen(&dialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        settle();
        // The smallest allowed size is the hardest case: a minimum width that left out the
        // vertical bar would push the content into scrolling sideways.
        dialog.resize(dialog.minimumSize());
        settle();
        auto* scroll = dialog.findChild<QScrollArea*>();
        QVERIFY(scroll);
        // Strictly wider than the content, since the layout's margins and the bar come on top of
        // it.
        QVERIFY2(dialog.width() > area.width() / 2, qPrintable(QString::number(dialog.width())));
        QVERIFY(scroll->verticalScrollBar()->isVisible());
        QVERIFY2(!scroll->horizontalScrollBar()->isVisible(), qPrintable(QString::number(scroll->horizontalScrollBar()->maximum())));
        QVERIFY(content->width() >= area.width() / 2);
    }

    // A text that wraps onto more lines than the screen holds, in a dialog
    // whose minimum follows it: the dialog fits and the text scrolls.
    void wrappedTextTallerThanTheScreen()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        // The text grows with the screen: an area 770 high gives 385 copies of 28 characters,
        // 10780 in all.
        auto* text = new QLabel(QStringLiteral("A line of words that wraps. ").repeated(area.height() / 2));
        text->setWordWrap(true);
        layout->addWidget(text);
        layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok));
        dialog.resize(400, 300);
        // The minimum height that follows the wrapped text and the limit set by the screen pull
        // against each other here; the screen has to win.
        Quorvale::Appearance::followHeightForWidth(&dialog);
        Quorvale::Appearance::fitToScreen(&dialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        settle();
        QVERIFY2(area.contains(dialog.frameGeometry()), qPrintable(QStringLiteral("%1x%2").arg(dialog.width()).arg(dialog.height())));
        QVERIFY(insideScrollArea(text));
    }

    // In a main window, the part that asked for it scrolls; the rest stays.
    void mainWindowMarkedPartScrolls()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QMainWindow window;
        // A minimum 100 past the area in both directions: unless it is lowered, the window can't
        // be made to fit.
        window.setMinimumSize(area.size() + QSize(100, 100));
        auto* central = new QWidget;
        auto* layout = new QVBoxLayout(central);
        auto* heading = new QPushButton(QStringLiteral("Heading"));
        layout->addWidget(heading);
        QWidget* pages = needing(QSize(200, area.height() + 100));
        // A dynamic property is looked up by its string, so a misspelt name compiles and simply
        // marks nothing.
        pages->setProperty("quorvaleScrollsWhenCramped", true);
        layout->addWidget(pages, 1);
        window.setCentralWidget(central);
        Quorvale::Appearance::fitToScreen(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
        QVERIFY(area.contains(window.frameGeometry()));
        QVERIFY(insideScrollArea(pages));
        QVERIFY(!insideScrollArea(heading));
        // The scroll area has to go in around the marked part, inside the central widget, and must
        // not replace it.
        QCOMPARE(window.centralWidget(), central);
    }

    // A box's gaps keep their size with room; short of it they shrink,
    // never below the least, and the labels keep their height.
    void gapsGiveWayWhenShort_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("fewestGap");
        QTest::addColumn<int>("mostGap");
        QTest::newRow("room") << 400 << 14 << 14;
        // A height of 0 is raised to the layout's own minimum below, where the gaps should be down
        // to exactly 4.
        QTest::newRow("short") << 0 << 4 << 4;
    }
    void gapsGiveWayWhenShort()
    {
        QFETCH(int, height);
        QFETCH(int, fewestGap);
        QFETCH(int, mostGap);
        QWidget panel;
        auto* layout = new QVBoxLayout(&panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(14);
        QList<QLabel*> labels;
        for (int i = 0; i < 4; ++i) {
            labels << new QLabel(QStringLiteral("Line %1").arg(i), &panel);
            layout->addWidget(labels.last());
        }
        // Takes up the surplus height. Without it the labels would share the spare room and grow
        // past their size hints.
        layout->addStretch(1);
        Quorvale::Appearance::giveSpaceWhenShort(layout, 4);
        // Read after the call above, so that it reflects the gaps' least size and not the full 14.
        const int least = panel.minimumSizeHint().height();
        panel.resize(200, std::max(height, least));
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        settle();
        for (int i = 1; i < labels.size(); ++i) {
            // bottom() is the last row inside a rectangle, hence the extra 1: a label at y 0 and
            // 16 high has bottom 15, and with the next at y 30 the gap is 30 - 15 - 1 = 14.
            const int gap = labels[i]->y() - labels[i - 1]->geometry().bottom() - 1;
            QVERIFY2(gap >= fewestGap && gap <= mostGap, qPrintable(QString::number(gap)));
            QCOMPARE(labels[i]->height(), labels[i]->sizeHint().height());
        }
    }

    // In a fitting scroll area the content fills the view where it fits,
    // shows no scroll bar, and where it does not, it gets all its wrapped
    // text needs at the view's width.
    void fittingAreaScrollsOnlyWhatDoesNotFit_data()
    {
        QTest::addColumn<int>("words");
        QTest::addColumn<bool>("scrolls");
        // Five words fit easily in the 300 by 200 holder; four hundred wrap onto far more lines
        // than it can show.
        QTest::newRow("fits") << 5 << false;
        QTest::newRow("too long") << 400 << true;
    }
    void fittingAreaScrollsOnlyWhatDoesNotFit()
    {
        QFETCH(int, words);
        QFETCH(bool, scrolls);
        QWidget holder;
        auto* outer = new QVBoxLayout(&holder);
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        auto* text = new QLabel(QStringLiteral("word ").repeated(words));
        text->setWordWrap(true);
        layout->addWidget(text);
        layout->addStretch(1);
        QScrollArea* area = Quorvale::Appearance::fittingScrollArea(content, &holder);
        outer->addWidget(area);
        holder.resize(300, 200);
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));
        settle();
        QCOMPARE(area->verticalScrollBar()->isVisible(), scrolls);
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        // With the content exactly as wide as the viewport there is nothing to scroll sideways,
        // and the text wraps at the width that is seen.
        QCOMPARE(content->width(), area->viewport()->width());
        QVERIFY(content->height() >= area->viewport()->height());
        // A wrapped label's need depends on its width, so its height is checked against the width
        // it really got.
        QVERIFY(text->height() >= text->heightForWidth(text->width()));
    }
};

QTEST_MAIN(ScreenFitTest)
#include "ScreenFitTest.moc"
