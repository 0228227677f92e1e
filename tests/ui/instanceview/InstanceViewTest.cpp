/*
 * Drives a real tile view through the GridView fixture and checks its layout, scrolling, mouse,
 * keyboard, focus painting and drops. A typical test adds instances to grid.library, calls
 * grid.build() with a width, then compares tile rectangles, signal counts or the current index.
 * Rectangles come back in viewport coordinates, so they shift with the scroll bar, and a tile in a
 * collapsed group has a null one. Tests that need a grid build their own, so they share just the
 * settings directory and the application font, which the font test puts back.
 */
#include "GridView.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMimeData>
#include <QStandardItemModel>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTest>

// Qt Test runs the private slots as test functions. A slot whose name ends in _data runs before
// its namesake and fills the table that QFETCH reads; the namesake then runs once per row.
class InstanceViewTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_settings;

private slots:
    // Runs once before the first test, so no grid is created before QSettings points at the
    // temporary directory. m_settings is a member because QTemporaryDir removes its directory when
    // destroyed, and the path has to last for the whole run.
    void initTestCase()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }

    void widthToColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        // The switch to two columns comes at 32 + 2 * 372 = 776 pixels: 32 for the margins and 372
        // per column. 775 is one pixel short and stays at one column, and 120 shows that a view
        // narrower than a tile still gets one.
        QTest::newRow("404") << 404 << false;
        QTest::newRow("775") << 775 << false;
        QTest::newRow("776") << 776 << true;
        QTest::newRow("narrow") << 120 << false;
    }

    void widthToColumns()
    {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        GridView grid;
        grid.library.add("a", "A");
        grid.library.add("b", "B");
        grid.build(width);
        const QRect first = grid.rect("a");
        const QRect second = grid.rect("b");
        // The first tile starts 12 pixels in and below the group header, which has 5 pixels above
        // it and 5 below.
        QCOMPARE(first.topLeft(), QPoint(12, 5 + GridView::headerHeight() + 5));
        QCOMPARE(second.top() == first.top(), sideBySide);
        // The column pitch is 372, so the second tile starts at x = 384 when it shares the row and
        // at 12 when it wraps.
        QCOMPARE(second.left(), sideBySide ? 12 + 372 : 12);
        // QRect::bottom() is the last row of pixels inside the rectangle, so the + 1 steps out of
        // the tile and the 5 is the gap between rows.
        if (!sideBySide)
            QCOMPARE(second.top(), first.bottom() + 1 + 5);
    }

    // A tile's row as its group laid it out: every tile of a row shares its top and height.
    // The group headers follow the application's font.
    void headerHeightFollowsTheFont()
    {
        const QFont before = QApplication::font();
        // A failing QCOMPARE or QVERIFY returns from the function at once. The guard restores the
        // font on that path too; otherwise the tripled font would leak into the tests that follow.
        const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
        QFont bold = before;
        bold.setWeight(QFont::Bold);
        const int measured = GridView::headerHeight();
        // The header is as tall as the bold variant of the application font plus 12 pixels, so the
        // expected value has to be measured with a bold copy and not with the font itself.
        QCOMPARE(measured, QFontMetrics(bold).height() + 12);
        QFont larger = before;
        larger.setPointSizeF(before.pointSizeF() * 3);
        QApplication::setFont(larger);
        larger.setWeight(QFont::Bold);
        // The height is asked for again after the font change. A value cached from the first call
        // would still match the smaller font and fail here.
        QCOMPARE(GridView::headerHeight(), QFontMetrics(larger).height() + 12);
        QVERIFY(GridView::headerHeight() > measured);
    }

    void rowOfATile()
    {
        QStandardItemModel model(3, 1);
        VisualGroup group(QStringLiteral("G"), nullptr);
        // A row is given as its tiles, its height and its top. The second row's top of 85 is the
        // first row's height of 80 plus the 5 pixel gap. The group has no view, since these
        // lookups need nothing but the rows.
        group.rows = { VisualRow{ { model.index(0, 0), model.index(1, 0) }, 80, 0 },
                       VisualRow{ { model.index(2, 0) }, 60, 85 } };
        QCOMPARE(group.rowTopOf(model.index(1, 0)), 0);
        QCOMPARE(group.rowHeightOf(model.index(1, 0)), 80);
        QCOMPARE(group.rowTopOf(model.index(2, 0)), 85);
        QCOMPARE(group.rowHeightOf(model.index(2, 0)), 60);
    }

    // The group without a name comes before the named ones, whatever the locale. The order of "a"
    // and "B" is taken from the running locale, so the test passes under both kinds of collation.
    void groupOrder()
    {
        GridView grid;
        grid.library.add("big", "One", "B");
        grid.library.add("small", "Two", "a");
        grid.library.add("none", "Three");
        grid.build(600);
        QVERIFY(grid.rect("none").top() < grid.rect("small").top());
        QVERIFY(grid.rect("none").top() < grid.rect("big").top());
        // Named groups follow the locale's order ("a" before "B" in English;
        // the C locale compares code points).
        const bool aFirst = QString::localeAwareCompare("a", "B") < 0;
        QCOMPARE(grid.rect("small").top() < grid.rect("big").top(), aFirst);
        // The point lies in the topmost header, which belongs to the unnamed group: a header
        // answers with its group's name just as a tile does.
        QCOMPARE(grid.view->groupNameAt(QPoint(40, 10)), QString());
        QCOMPARE(grid.view->groupNameAt(grid.rect("small").center()), QString("a"));
        QCOMPARE(grid.view->groupNameAt(grid.rect("none").center()), QString());
    }

    void callbackAskedForNewNamesOnly()
    {
        GridView grid;
        grid.library.add("one", "One", "g");
        grid.library.add("two", "Two", "g");
        QStringList asked;
        // The callback decides whether a group starts collapsed. It returns true for "g" alone, so
        // "g" starts collapsed and "h" will start expanded.
        grid.build(600, 600, [&](const QString& name) {
            asked << name;
            return name == "g";
        });
        // Called for its effect, with the result dropped: the query makes the view bring its
        // groups up to date, which is when the callback runs. Without it the list of asked names
        // could be checked too early.
        grid.view->groupNameAt({});
        // Two instances share "g", yet the name is asked once: the question is put per group, not
        // per tile.
        QCOMPARE(asked, QStringList{ "g" });
        // A null rectangle confirms that the callback's true was applied as collapsed.
        QVERIFY(grid.rect("one").isNull());

        // A known group keeps its state over relayouts; a new name is asked.
        grid.library.list->setInstanceGroup("one", "h");
        // The instance "two" stays in "g" throughout, so that group never disappears while "one"
        // moves to "h" and back. That is why the second move adds no further question.
        grid.view->groupNameAt({});
        grid.library.list->setInstanceGroup("one", "g");
        grid.view->groupNameAt({});
        QCOMPARE(asked, (QStringList{ "g", "h" }));
    }

    void collapsedGroupHidesTiles()
    {
        GridView grid;
        for (int i = 0; i < 8; ++i)
            grid.library.add(QString("a%1").arg(i), QString("A%1").arg(i), "a");
        grid.library.add("b", "B", "b");
        // At 404 pixels there is one column, so the eight tiles of "a" stack to far more than the
        // 300 pixel height and the scroll bar has a range to shrink later.
        grid.build(404, 300);
        const QRect open = grid.rect("a3");
        QVERIFY(!open.isNull());
        const int openRange = grid.view->verticalScrollBar()->maximum();
        // The step is the first expanded group's mean row pitch.
        QCOMPARE(grid.view->verticalScrollBar()->singleStep(), (7 * 93 + 88) / 8);

        // Press and release both land on the first header, which is what toggles a group. The tile
        // rectangle and scroll range were saved beforehand because they can't be read once the
        // group is closed.
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, grid.headerPoint(5));
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, grid.headerPoint(5));
        QVERIFY(grid.rect("a3").isNull());
        // After the collapse "b" moves up and may now cover the spot where a3 was. Either nothing
        // or "b" is right there; a hit on a hidden tile of "a" is not.
        QVERIFY(!grid.view->indexAt(open.center()).isValid() || grid.view->indexAt(open.center()) == grid.index("b"));
        QVERIFY(grid.view->verticalScrollBar()->maximum() < openRange);
        // With "a" reduced to its header, "b" has the header at position 1, and its tile follows
        // after that header's height and the 5 pixel gap.
        QCOMPARE(grid.rect("b").top(), GridView::collapsedHeaderTop(1) + GridView::headerHeight() + 5);
        // The click also reaches the instance list, which holds the collapsed state outside the
        // view.
        QVERIFY(grid.library.list->isGroupCollapsed("a"));
    }

    // With both groups collapsed there is no expanded group to take a mean row pitch from, so the
    // scroll step falls back to 64.
    void allCollapsedStepIs64()
    {
        GridView grid;
        grid.library.add("a", "A", "a");
        grid.library.add("b", "B", "b");
        grid.build(600, 600, [](const QString&) { return true; });
        grid.view->groupNameAt({});
        QCOMPARE(grid.view->verticalScrollBar()->singleStep(), 64);
    }

    void manyRectanglesStayCorrect()
    {
        GridView grid;
        // The numbers are padded to three digits so that sorting by text gives the numeric order,
        // i009 before i010. The position formulas below rely on proxy row n being tile n.
        for (int i = 0; i < 150; ++i)
            grid.library.add(QString("i%1").arg(i, 3, 10, QChar('0')), QString("I%1").arg(i, 3, 10, QChar('0')));
        grid.build(776);
        QList<QRect> first;
        for (int row = 0; row < grid.proxy.rowCount(); ++row)
            first << grid.view->visualRect(grid.proxy.index(row, 0));
        // The second pass asks for the same 150 rectangles again, so an answer that depends on
        // earlier queries shows up as a difference from the first pass. The absolute formulas then
        // catch an error that both passes share.
        for (int row = 0; row < grid.proxy.rowCount(); ++row) {
            const QRect again = grid.view->visualRect(grid.proxy.index(row, 0));
            QCOMPARE(again, first.at(row));
            // Two tiles share a row, so the integer division gives the row and the remainder the
            // column. Tile 5 is in row 2, 186 pixels below the first, and in column 1 at x = 12 +
            // 372 = 384.
            QCOMPARE(again.top(), 5 + GridView::headerHeight() + 5 + (row / 2) * 93);
            QCOMPARE(again.left(), 12 + (row % 2) * 372);
        }
    }

    void scrollTo_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("viewHeight");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("expect");
        // The cases cover a tile fully in view, one below the view, one above it, and one that
        // can't fit. In the last, 88 pixels plus a 12 pixel margin on both sides make 112, more
        // than the 100 available, so the top edge wins.
        QTest::newRow("visible stays") << "i01" << 400 << 0 << "unchanged";
        QTest::newRow("cut at bottom") << "i05" << 400 << 0 << "bottom";
        QTest::newRow("above") << "i00" << 400 << 200 << "top";
        QTest::newRow("taller than viewport") << "i05" << 100 << 0 << "top";
    }

    void scrollTo()
    {
        QFETCH(QString, id);
        QFETCH(int, viewHeight);
        QFETCH(int, start);
        QFETCH(QString, expect);
        GridView grid;
        for (int i = 0; i < 10; ++i)
            grid.library.add(QString("i%1").arg(i, 2, 10, QChar('0')), QString("I%1").arg(i, 2, 10, QChar('0')));
        grid.build(404, viewHeight);
        QScrollBar* bar = grid.view->verticalScrollBar();
        bar->setValue(start);
        // QScrollBar clamps to its range, so the value is read back instead of trusting that start
        // was taken as given.
        const int before = bar->value();
        grid.view->scrollTo(grid.index(id));
        // The rectangle is fetched after scrolling because it is relative to the viewport; one
        // fetched earlier would describe the old position.
        const QRect r = grid.rect(id);
        const int last = grid.viewport()->height() - 1;
        if (expect == "unchanged")
            QCOMPARE(bar->value(), before);
        else if (expect == "bottom")
            QCOMPARE(r.bottom() + 12, last);
        else
            QCOMPARE(r.top() - 12, 0);
    }

    void headerToggle_data()
    {
        QTest::addColumn<int>("pressX");
        QTest::addColumn<QString>("releaseOn");
        QTest::addColumn<bool>("toggles");
        // A toggle needs a press on the header and a release in the same group, be it on the
        // header or on a tile. A release in another group cancels it, and a press at x = 17
        // doesn't count as one on the header.
        QTest::newRow("same header") << 40 << "header" << true;
        QTest::newRow("same group body") << 40 << "body" << true;
        QTest::newRow("other group") << 40 << "other" << false;
        QTest::newRow("2-pixel edge") << 17 << "header" << false;
    }

    void headerToggle()
    {
        QFETCH(int, pressX);
        QFETCH(QString, releaseOn);
        QFETCH(bool, toggles);
        GridView grid;
        grid.library.add("u", "Loose");
        grid.library.add("b", "In B", "B");
        grid.build(600);
        QSignalSpy changed(grid.view.get(), &InstanceView::groupStateChanged);
        // The ungrouped tile "u" puts the unnamed group on top, so the first header is that
        // group's, and "b" serves as the tile in another group.
        QPoint release = grid.headerPoint(5);
        if (releaseOn == "body")
            release = grid.rect("u").center();
        else if (releaseOn == "other")
            release = grid.rect("b").center();
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, grid.headerPoint(5, pressX));
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, release);
        QCOMPARE(changed.count(), toggles ? 1 : 0);
        if (toggles) {
            // The signal carries the group's name, empty for the unnamed group, and then the new
            // state, true for collapsed.
            QCOMPARE(changed.at(0).at(0).toString(), QString());
            QCOMPARE(changed.at(0).at(1).toBool(), true);
            QVERIFY(grid.rect("u").isNull());
        } else {
            QVERIFY(!grid.rect("u").isNull());
        }
    }

    void rightPressSelects()
    {
        GridView grid;
        grid.library.add("a", "A");
        grid.library.add("b", "B");
        grid.build(600);
        // Selection and current index are checked between press and release, so the change has to
        // come from the press itself. A context menu opened by that press would then already act
        // on the tile under the mouse.
        QTest::mousePress(grid.viewport(), Qt::RightButton, {}, grid.rect("b").center());
        QCOMPARE(grid.view->selectionModel()->selectedIndexes(), QModelIndexList{ grid.index("b") });
        QCOMPARE(grid.view->currentIndex(), grid.index("b"));
        QTest::mouseRelease(grid.viewport(), Qt::RightButton, {}, grid.rect("b").center());
    }

    void pressOnEmptySpaceKeepsSelection()
    {
        GridView grid;
        grid.library.add("a", "A");
        grid.build(600);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.rect("a").center());
        // The single tile sits near the top, so this point is below it and hits nothing. The view
        // must leave the earlier selection as it was.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(300, 580));
        QCOMPARE(grid.view->selectionModel()->selectedIndexes(), QModelIndexList{ grid.index("a") });
    }

    void doubleClickAfterPressOnAnotherTile()
    {
        GridView grid;
        grid.library.add("a", "A");
        grid.library.add("b", "B");
        grid.build(600);
        QSignalSpy doubled(grid.view.get(), &QAbstractItemView::doubleClicked);
        QSignalSpy pressed(grid.view.get(), &QAbstractItemView::pressed);
        // The event is built by hand because QTest::mouseDClick sends its own press and release at
        // the same spot. Here the preceding click has to be free to land on a different tile.
        const auto doubleClick = [&](const QString& id) {
            const QPoint at = grid.rect(id).center();
            QMouseEvent event(QEvent::MouseButtonDblClick, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(grid.viewport(), &event);
        };
        // A real double click: press and release, then the double-click event.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.rect("b").center());
        doubleClick("b");
        QCOMPARE(doubled.count(), 1);

        pressed.clear();
        doubled.clear();
        // The fast sequence of a click on "a" and a double-click event on "b" must not open "b".
        // It counts as a plain press on "b": the two presses are the click on "a" and this one,
        // and "b" becomes current.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.rect("a").center());
        doubleClick("b");
        QCOMPARE(doubled.count(), 0);
        QCOMPARE(pressed.count(), 2);
        QCOMPARE(pressed.at(1).at(0).value<QModelIndex>(), grid.index("b"));
        QCOMPARE(grid.view->currentIndex(), grid.index("b"));
    }

    void listModePlayZone_data()
    {
        QTest::addColumn<int>("fromRight");
        QTest::addColumn<bool>("plays");
        // The zone reaches 120 pixels in from the tile's right edge, that pixel included; 121 is
        // the first one outside it.
        QTest::newRow("inside the chip zone") << 120 << true;
        QTest::newRow("left of it") << 121 << false;
    }

    void listModePlayZone()
    {
        QFETCH(int, fromRight);
        QFETCH(bool, plays);
        GridView grid;
        grid.library.add("a", "A");
        grid.build(800);
        grid.view->setListMode(true);
        // Taken after the switch to list mode, since the click position is derived from the tile's
        // right edge in that layout.
        const QRect r = grid.rect("a");
        QSignalSpy play(grid.view.get(), &InstanceView::playRequested);
        QSignalSpy clicked(grid.view.get(), &QAbstractItemView::clicked);
        QSignalSpy activated(grid.view.get(), &QAbstractItemView::activated);
        const QPoint at(r.right() - fromRight, r.center().y());
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(play.count(), plays ? 1 : 0);
        // A click in the zone must not activate the item as well, or one click would trigger two
        // actions. Outside the zone activation isn't checked, because the style decides whether a
        // single click activates.
        if (plays)
            QCOMPARE(activated.count(), 0);
    }

    void cursorMovement()
    {
        GridView grid;
        // Four columns; groups of 4 + 3 tiles, 2 tiles, a collapsed one, then 1.
        for (int i = 0; i < 7; ++i)
            grid.library.add(QString("a%1").arg(i), QString("A%1").arg(i), "a");
        grid.library.add("b0", "B0", "b");
        grid.library.add("b1", "B1", "b");
        grid.library.add("c0", "C0", "c");
        grid.library.add("d0", "D0", "d");
        // The width of 32 + 4 * 372 = 1520 gives exactly four columns. That puts a0 to a3 in the
        // first row and a4 to a6 in the second.
        grid.build(32 + 372 * 4, 900, [](const QString& name) { return name == "c"; });
        grid.view->setFocus();
        const auto key = [&](Qt::Key k) { QTest::keyClick(grid.view.get(), k); };
        grid.view->setCurrentIndex(grid.index("a4"));
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        QCOMPARE(grid.view->currentIndex(), grid.index("a6"));
        key(Qt::Key_Up);
        QCOMPARE(grid.view->currentIndex(), grid.index("a2"));
        key(Qt::Key_Down);
        QCOMPARE(grid.view->currentIndex(), grid.index("a6"));
        key(Qt::Key_Down);
        // The move started in column 2, but the row of "b" has just two tiles, so the cursor lands
        // on the last one, b1.
        QCOMPARE(grid.view->currentIndex(), grid.index("b1"));
        // The collapsed group is skipped.
        key(Qt::Key_Down);
        QCOMPARE(grid.view->currentIndex(), grid.index("d0"));
        key(Qt::Key_Down);
        // There is no row below d0, so Down leaves the cursor where it is.
        QCOMPARE(grid.view->currentIndex(), grid.index("d0"));
        key(Qt::Key_Left);
        // Left from the first tile of a row goes to the last tile of the row before it, and this
        // too passes over the collapsed group.
        QCOMPARE(grid.view->currentIndex(), grid.index("b1"));
        key(Qt::Key_Home);
        // Home goes to the start of the current row, not to the first tile of the grid, which
        // would be a0.
        QCOMPARE(grid.view->currentIndex(), grid.index("b0"));
        key(Qt::Key_Left);
        QCOMPARE(grid.view->currentIndex(), grid.index("a6"));
        key(Qt::Key_Right);
        QCOMPARE(grid.view->currentIndex(), grid.index("b0"));
    }

    // The current tile shows whether the keyboard is in the grid: the same
    // tile differs between a focused and an unfocused grid, selected or not.
    void currentTileShowsKeyboardFocus_data()
    {
        QTest::addColumn<bool>("cards");
        QTest::addColumn<bool>("selected");
        QTest::newRow("card, selected") << true << true;
        QTest::newRow("card, not selected") << true << false;
        QTest::newRow("classic, selected") << false << true;
        QTest::newRow("classic, not selected") << false << false;
    }
    void currentTileShowsKeyboardFocus()
    {
        QFETCH(bool, cards);
        QFETCH(bool, selected);
        GridView grid;
        grid.library.add("a0", "Survival");
        grid.library.add("a1", "Creative");
        grid.build(900, 500);
        grid.delegate.cardMode = cards;
        // The tile size depends on the delegate's mode, so the view has to lay out again before
        // any rectangle is read.
        grid.view->doItemsLayout();
        QVERIFY(QTest::qWaitForWindowExposed(grid.view.get()));
        // Clear makes the tile current without selecting it, while ClearAndSelect does both. This
        // separates the mark for the keyboard from the mark for the selection.
        grid.view->selectionModel()->setCurrentIndex(grid.index("a1"), selected ? QItemSelectionModel::ClearAndSelect
                                                                                : QItemSelectionModel::Clear);
        const QRect tile = grid.rect("a1");
        QVERIFY(!tile.isEmpty());
        const auto picture = [&] {
            grid.viewport()->repaint();
            return grid.viewport()->grab(tile).toImage();
        };
        grid.view->activateWindow();
        grid.view->setFocus();
        // Focus arrives through the window system after the call returns, so the test waits for
        // it. A picture taken right away could still show the old state.
        QTRY_VERIFY(grid.view->hasFocus());
        const QImage focused = picture();
        grid.view->clearFocus();
        QTRY_VERIFY(!grid.view->hasFocus());
        const QImage unfocused = picture();
        // Images of different sizes compare as unequal, so without this check the next line could
        // pass for the wrong reason.
        QCOMPARE(focused.size(), unfocused.size());
        QVERIFY(focused != unfocused);
        // The other tile is not the current one: focus leaves it alone.
        grid.view->setFocus();
        QTRY_VERIFY(grid.view->hasFocus());
        const QImage other = grid.viewport()->grab(grid.rect("a0")).toImage();
        grid.view->clearFocus();
        QTRY_VERIFY(!grid.view->hasFocus());
        QCOMPARE(grid.viewport()->grab(grid.rect("a0")).toImage(), other);
    }

    void dropTwoFilesEmitsOnce()
    {
        GridView grid;
        grid.library.add("a", "A");
        grid.build(600);
        // Both files must arrive in a single signal, as one list in the original order, not as one
        // signal per file.
        QSignalSpy dropped(grid.view.get(), &InstanceView::droppedURLs);
        QMimeData data;
        const QList<QUrl> urls{ QUrl::fromLocalFile("/tmp/one.jar"), QUrl::fromLocalFile("/tmp/two.zip") };
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &drop);
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(dropped.at(0).at(0).value<QList<QUrl>>(), urls);
        QVERIFY(drop.isAccepted());
    }

    // A tile dropped onto another group's tile moves there, and only when
    // the drag may move it: a copy or link drop leaves it where it was.
    void ownTileDroppedOnAGroup_data()
    {
        QTest::addColumn<int>("possible");
        QTest::addColumn<QString>("group");
        // The actions are kept as int and turned back into flags when the event is built. Copy is
        // 1, move is 2 and link is 4, so "copy and link" is 5, and 5 & 2 is 0: the tile stays in
        // "One".
        QTest::newRow("move") << int(Qt::MoveAction) << "Two";
        QTest::newRow("copy and link") << int(Qt::CopyAction | Qt::LinkAction) << "One";
        QTest::newRow("copy") << int(Qt::CopyAction) << "One";
    }
    void ownTileDroppedOnAGroup()
    {
        QFETCH(int, possible);
        GridView grid;
        grid.library.add("a", "A", "One");
        grid.library.add("b", "B", "Two");
        grid.build(600);
        QVERIFY(QTest::qWaitForWindowExposed(grid.view.get()));
        std::unique_ptr<QMimeData> data(grid.library.list->mimeData({ grid.library.list->getInstanceIndexById("a") }));
        QVERIFY(data);
        const QPoint onB = grid.rect("b").center();
        QVERIFY(grid.view->groupNameAt(onB) == "Two");
        QDropEvent drop(onB, Qt::DropActions(possible), data.get(), Qt::LeftButton, Qt::NoModifier);
        // The event starts out ignored, so if it ends up accepted, dropOwnTile() did it.
        drop.ignore();
        grid.view->dropOwnTile(&drop);
        // QTEST compares the value with the "group" column of the current row.
        QTEST(grid.library.list->getInstanceGroup("a"), "group");
        QCOMPARE(drop.isAccepted(), possible & Qt::MoveAction ? true : false);
    }

    // Plain text from elsewhere carries neither URLs nor a tile, so the drop must not announce any
    // files.
    void foreignDropWithoutUrlsIgnored()
    {
        GridView grid;
        grid.library.add("a", "A");
        grid.build(600);
        QSignalSpy dropped(grid.view.get(), &InstanceView::droppedURLs);
        QMimeData data;
        data.setText("hello");
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &enter);
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        drop.ignore();
        QApplication::sendEvent(grid.viewport(), &drop);
        QCOMPARE(dropped.count(), 0);
    }

    void dragPixmapCarriesId()
    {
        GridView grid;
        grid.library.add("a", "A");
        grid.build(600);
        // The caller owns what mimeData() returns, hence the unique_ptr. The index is the proxy's,
        // so the id has to be found through the sorting layer, and it travels as UTF-8 bytes.
        std::unique_ptr<QMimeData> data(grid.proxy.mimeData({ grid.index("a") }));
        QVERIFY(data);
        QCOMPARE(QString::fromUtf8(data->data("application/x-instanceid")), QString("a"));
    }
};

QTEST_MAIN(InstanceViewTest)
#include "InstanceViewTest.moc"
