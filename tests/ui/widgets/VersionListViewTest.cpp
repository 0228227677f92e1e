/*
 * Tests a version list that shows a note in place of its rows while its model is empty. The note
 * is checked in two ways: as the view's accessible description, and as pixels in a grab of the
 * viewport. Further cases check that row heights follow a style sheet when the list was scrolled
 * before its window appeared, and that scrolling goes by pixel.
 */
#include "ui/widgets/VersionListView.h"

#include <QApplication>
#include <QImage>
#include <QStandardItemModel>
#include <QTest>

#include <functional>

class VersionListViewTest : public QObject {
    Q_OBJECT

private slots:
    void placeholderText_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("emptyText");
        QTest::addColumn<QString>("shown");
        // Mode -1 means that setEmptyMode() is not called, and an empty second column that
        // setEmptyString() is not called, so this row sees the view's own defaults.
        QTest::newRow("default text at construction") << -1 << QString() << "No versions are currently available.";
        QTest::newRow("mode 1") << 1 << QString() << "No versions are currently available.";
        // Only mode 2 selects the error text. The test sets that text in each case, so the other
        // rows also show that it does not leak into them.
        QTest::newRow("mode 2 shows the error text") << 2 << QString() << "Could not load the list.";
        QTest::newRow("caller's empty text") << 1 << "No Java found." << "No Java found.";
        QTest::newRow("any other mode") << 0 << "No Java found." << "No Java found.";
    }
    void placeholderText()
    {
        QFETCH(int, mode);
        QFETCH(QString, emptyText);
        QFETCH(QString, shown);
        VersionListView view;
        view.setEmptyErrorString("Could not load the list.");
        if (!emptyText.isEmpty())
            view.setEmptyString(emptyText);
        if (mode >= 0)
            view.setEmptyMode(VersionListView::EmptyMode(mode));
        QCOMPARE(view.accessibleDescription(), shown);
    }

    // The placeholder stands in for the table while the model has no rows.
    void placeholderFollowsTheRows()
    {
        QStandardItemModel model;
        VersionListView view;
        view.resize(400, 300);
        view.setModel(&model);
        view.show();
        // The view has to be on screen and laid out at its final size before its pixels are
        // counted.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The placeholder is text in the placeholder colour, without a box
        // filled with the window-text colour behind it.
        const QRgb base = view.palette().color(QPalette::Base).rgb() | 0xff000000;
        const QRgb box = view.palette().color(QPalette::WindowText).rgb() | 0xff000000;
        // The middle third: rows start at the top, the note sits in the centre.
        const auto count = [&view](const std::function<bool(QRgb)>& match) {
            // grab() renders the viewport on the spot, so each count shows the current state
            // without waiting for events.
            const QImage image = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            int filled = 0;
            // In an image 300 pixels high this covers rows 100 to 199, which a single row at the
            // top does not reach.
            for (int y = image.height() / 3; y < image.height() * 2 / 3; ++y) {
                for (int x = 0; x < image.width(); ++x)
                    filled += match(image.pixel(x, y) | 0xff000000);
            }
            return filled;
        };
        // More than 20 pixels unlike the background count as text, so a few stray ones do not.
        const auto noteShown = [&] { return count([base](QRgb pixel) { return pixel != base; }) > 20; };
        QCOMPARE(count([box](QRgb pixel) { return pixel == box; }), 0);
        QVERIFY(noteShown());

        model.appendRow(new QStandardItem("1.21.11"));
        QVERIFY(!noteShown());
        model.removeRow(0);
        QVERIFY(noteShown());
        model.appendRow(new QStandardItem("1.21.11"));
        // A reset must look at the model again: it still holds a row, so the note stays away.
        view.reset();
        QVERIFY(!noteShown());

        QStandardItemModel empty;
        // The previous model still has its row, so the note returns only if the view goes by the
        // new model.
        view.setModel(&empty);
        QVERIFY(noteShown());
    }

    // A screen reader hears the placeholder only while the list is empty.
    void descriptionFollowsTheRows()
    {
        QStandardItemModel model;
        VersionListView view;
        view.setEmptyString("No versions are currently available for Minecraft 1.21.11");
        view.setModel(&model);
        QCOMPARE(view.accessibleDescription(), QString("No versions are currently available for Minecraft 1.21.11"));
        model.appendRow(new QStandardItem("0.16.14"));
        // With a row present the description must be empty, not merely different, or a reader
        // would announce the note along with the list.
        QCOMPARE(view.accessibleDescription(), QString());
        model.removeRow(0);
        QCOMPARE(view.accessibleDescription(), QString("No versions are currently available for Minecraft 1.21.11"));
    }

    // A list filled and scrolled to before its window showed (as the version
    // choosers preselect) lays its rows out as tall as the themed items.
    void rowsMeasuredBeforeTheStyleFollowIt()
    {
        // The style sheet belongs to the whole application, so the old one is kept and put back
        // for the tests that follow.
        const QString before = qApp->styleSheet();
        // Padding adds to the minimum height, so an item needs at least 6 + 22 + 6 = 34 pixels.
        qApp->setStyleSheet(QStringLiteral("QTreeView::item { padding:6px; border:0; min-height:22px; }"));
        QStandardItemModel model(0, 2);
        // Forty rows of 34 pixels make 1360, far more than the 300 of the view, so row 20 is
        // visible only if the scroll position is right.
        for (int i = 0; i < 40; ++i)
            model.appendRow({ new QStandardItem(QStringLiteral("0.%1.1").arg(i)), new QStandardItem(QStringLiteral("release")) });
        QWidget window;
        auto* view = new VersionListView(&window);
        view->setRootIsDecorated(false);
        view->setModel(&model);
        view->resize(400, 300);
        window.resize(400, 300);
        view->setCurrentIndex(model.index(20, 0));
        // Scrolling makes the view lay out its rows before the window is shown, so heights are
        // measured early and have to be corrected later.
        view->scrollTo(model.index(20, 0), QAbstractItemView::PositionAtCenter);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The measurements are taken while the style sheet is still in force. It is restored ahead
        // of the checks below, so a failure there does not leave it behind.
        const int needs = view->sizeHintForRow(1);
        const QRect first = view->visualRect(model.index(0, 0));
        const QRect second = view->visualRect(model.index(1, 0));
        const QRect current = view->visualRect(model.index(20, 0));
        qApp->setStyleSheet(before);
        QVERIFY2(second.height() >= needs, qPrintable(QStringLiteral("row %1 tall, item %2").arg(second.height()).arg(needs)));
        // The second row must begin exactly where the first ends, so positions and heights come
        // from the same measurement, with no gap or overlap.
        QCOMPARE(second.top() - first.top(), first.height());
        // The preselected row is still in view.
        QVERIFY(view->viewport()->rect().contains(current));
    }

    void scrollsByPixel()
    {
        VersionListView view;
        QCOMPARE(view.verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
    }
};

QTEST_MAIN(VersionListViewTest)
#include "VersionListViewTest.moc"
