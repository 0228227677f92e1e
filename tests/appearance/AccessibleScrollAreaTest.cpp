/*
 * Checks which widgets get AccessibleScrollArea as their accessible interface and how that
 * interface counts and hands out children. The interface is installed once for the whole run, then
 * each test shows a real widget and queries it as an assistive tool would. The child order relied
 * on is the viewport first, then a holder for each visible scroll bar, then a visible corner
 * widget. The later tests hide one of these and check that count, index and lookup all follow.
 */
#include "appearance/AccessibleScrollArea.h"

#include <QAccessible>
#include <QColumnView>
#include <QGraphicsView>
#include <QListView>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>

#include <functional>
#include <memory>

using Quorvale::AccessibleScrollArea;

class AccessibleScrollAreaTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Must come before the first query, because Qt caches the interface it creates for an
        // object.
        Quorvale::installAccessibleScrollArea();
        QAccessible::setActive(true);
    }

    // Every widget Qt reads as a plain scroll area gets the checked reading;
    // the views with a reading of their own keep it.
    void servedWidgets_data()
    {
        using Make = std::function<QWidget*()>;
        // Rows carry a factory instead of a widget, so each widget is made and destroyed within
        // its own row.
        QTest::addColumn<Make>("make");
        QTest::addColumn<bool>("served");
        QTest::newRow("abstract scroll area") << Make([] { return new QAbstractScrollArea; }) << true;
        QTest::newRow("scroll area") << Make([] { return new QScrollArea; }) << true;
        QTest::newRow("graphics view") << Make([] { return new QGraphicsView; }) << true;
        QTest::newRow("column view") << Make([] { return new QColumnView; }) << true;
        QTest::newRow("text edit") << Make([] { return new QTextEdit; }) << false;
        QTest::newRow("plain text edit") << Make([] { return new QPlainTextEdit; }) << false;
        QTest::newRow("list view") << Make([] { return new QListView; }) << false;
        QTest::newRow("tree view") << Make([] { return new QTreeView; }) << false;
        QTest::newRow("mdi area") << Make([] { return new QMdiArea; }) << false;
    }
    void servedWidgets()
    {
        // The alias is local to the data function, so the type is spelled out here; it has to be
        // the same type as the column.
        QFETCH(std::function<QWidget*()>, make);
        QFETCH(bool, served);
        std::unique_ptr<QWidget> widget(make());
        widget->show();
        // The interface belongs to Qt's accessibility cache and is not deleted here.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget.get());
        QVERIFY(face);
        QCOMPARE(bool(dynamic_cast<AccessibleScrollArea*>(face)), served);
        if (served)
            QCOMPARE(face->role(), QAccessible::Client);
    }

    // A tool counted the children while the bar showed; the content shrank
    // and the bar hid. Asking for the child it counted gets nothing, and the
    // list it reads now holds only what is there.
    void childPastTheEndAfterTheBarHid()
    {
        QScrollArea area;
        area.setAccessibleName(QStringLiteral("Steps"));
        // With the horizontal bar off and content 2000 high in an area of 200, exactly one bar
        // shows, which makes two children: viewport and holder.
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* content = new QWidget;
        content->setMinimumSize(50, 2000);
        area.setWidget(content);
        area.resize(200, 200);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QVERIFY(QTest::qWaitFor([&] { return area.verticalScrollBar()->isVisible(); }));

        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&area);
        QVERIFY(dynamic_cast<AccessibleScrollArea*>(face));
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Steps"));
        QCOMPARE(face->childCount(), 2);
        // The bar is not a direct child: the holder stands in between and has the bar as its only
        // child.
        QAccessibleInterface* holder = face->child(1);
        QVERIFY(holder);
        QCOMPARE(face->indexOfChild(holder), 1);
        QCOMPARE(holder->childCount(), 1);
        QCOMPARE(holder->child(0)->role(), QAccessible::ScrollBar);
        QCOMPARE(face->child(0)->object(), area.viewport());

        // The minimum has to drop first or it would stop the resize, and the resize is needed
        // because the area does not resize its content by itself.
        content->setMinimumSize(50, 10);
        content->resize(50, 10);
        QVERIFY(QTest::qWaitFor([&] { return !area.verticalScrollBar()->isVisible(); }));
        QCOMPARE(face->childCount(), 1);
        // Index 1 was valid a moment ago; the others lie past the end or below zero.
        for (int index : { 1, 2, 3, 8, -1 })
            QVERIFY2(!face->child(index), qPrintable(QString::number(index)));
        // The holder kept from before is no longer among the children, so it has no index.
        QCOMPARE(face->indexOfChild(holder), -1);
        QCOMPARE(face->child(0)->object(), area.viewport());
        // childAt takes screen coordinates.
        const QPoint middle = area.viewport()->mapToGlobal(area.viewport()->rect().center());
        QAccessibleInterface* atMiddle = face->childAt(middle.x(), middle.y());
        QVERIFY(atMiddle);
        QCOMPARE(atMiddle->object(), area.viewport());
        QVERIFY(!face->childAt(-10000, -10000));
    }

    // A shown corner widget is read after the bars, and only while shown.
    void cornerWidget()
    {
        QScrollArea area;
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto* corner = new QWidget;
        area.setCornerWidget(corner);
        area.resize(200, 200);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&area);
        // Viewport, two bar holders and the corner widget make four.
        QVERIFY(QTest::qWaitFor([&] { return face->childCount() == 4; }));
        QCOMPARE(face->child(3)->object(), corner);
        QCOMPARE(face->indexOfChild(face->child(3)), 3);
        corner->hide();
        QCOMPARE(face->childCount(), 3);
        QVERIFY(!face->child(3));
        // The bars keep their places when the corner goes, so index 2 is still a holder with a
        // scroll bar in it.
        QCOMPARE(face->child(2)->child(0)->role(), QAccessible::ScrollBar);
    }
};

QTEST_MAIN(AccessibleScrollAreaTest)
#include "AccessibleScrollAreaTest.moc"
