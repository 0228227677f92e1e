#include "ui/widgets/VersionListView.h"

#include <QApplication>
#include <QImage>
#include <QStandardItemModel>
#include <QTest>

class VersionListViewTest : public QObject {
    Q_OBJECT

private slots:
    void placeholderText_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("emptyText");
        QTest::addColumn<QString>("shown");
        QTest::newRow("default text at construction") << -1 << QString() << "No versions are currently available.";
        QTest::newRow("mode 1") << 1 << QString() << "No versions are currently available.";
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
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The placeholder's box is a large area filled with the window-text colour.
        const QRgb box = QApplication::palette().color(QPalette::WindowText).rgb();
        const auto boxShown = [&view, box] {
            const QImage image = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            int filled = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    filled += (image.pixel(x, y) | 0xff000000) == (box | 0xff000000);
            }
            return filled > 5000;
        };
        QVERIFY(boxShown());

        model.appendRow(new QStandardItem("1.21.11"));
        QVERIFY(!boxShown());
        model.removeRow(0);
        QVERIFY(boxShown());
        model.appendRow(new QStandardItem("1.21.11"));
        view.reset();
        QVERIFY(!boxShown());

        QStandardItemModel empty;
        view.setModel(&empty);
        QVERIFY(boxShown());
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
        QCOMPARE(view.accessibleDescription(), QString());
        model.removeRow(0);
        QCOMPARE(view.accessibleDescription(), QString("No versions are currently available for Minecraft 1.21.11"));
    }

    void scrollsByPixel()
    {
        VersionListView view;
        QCOMPARE(view.verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
    }
};

QTEST_MAIN(VersionListViewTest)
#include "VersionListViewTest.moc"
