/*
 * Builds the progress row and inspects its child widgets, which are found by object name, so those
 * names are part of what is tested. The cases cover the layout and initial values, the handling of
 * markup in task texts, and the moment at which the bar repaints. The last of these shows the
 * widget and counts paint events on the bar.
 */
#include "ui/widgets/SubTaskProgressBar.h"

#include "EventCount.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QVBoxLayout>

class SubTaskProgressBarTest : public QObject {
    Q_OBJECT

private slots:
    void formAsBuilt()
    {
        SubTaskProgressBar row;
        QCOMPARE(row.objectName(), QStringLiteral("SubTaskProgressBar"));
        QCOMPARE(row.size(), QSize(312, 86));
        QCOMPARE(row.windowTitle(), QStringLiteral("Form"));
        QCOMPARE(row.sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
        QCOMPARE(row.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

        auto* vertical = row.findChild<QVBoxLayout*>("verticalLayout");
        auto* horizontal = row.findChild<QHBoxLayout*>("horizontalLayout");
        auto* status = row.findChild<QLabel*>("statusLabel");
        auto* details = row.findChild<QLabel*>("statusDetailsLabel");
        auto* bar = row.findChild<QProgressBar*>("progressBar");
        // findChild() returns null when no child has both the name and the type, and a failed
        // check leaves the function, so the lines below may use the pointers freely.
        QVERIFY(vertical && horizontal && status && details && bar);
        QCOMPARE(vertical->spacing(), 0);
        QCOMPARE(horizontal->spacing(), 8);
        // Item order is the visible order: the two labels share the first line and the bar lies
        // beneath them.
        QCOMPARE(vertical->itemAt(0)->layout(), horizontal);
        QCOMPARE(vertical->itemAt(1)->widget(), bar);
        QCOMPARE(horizontal->itemAt(0)->widget(), status);
        // The status label takes the spare width, and the details beside it are aligned to the
        // right.
        QCOMPARE(horizontal->stretch(0), 1);
        QCOMPARE(horizontal->itemAt(1)->widget(), details);

        QCOMPARE(status->text(), QStringLiteral("Sub Task Status..."));
        QCOMPARE(details->text(), QStringLiteral("Status Details"));
        QCOMPARE(bar->value(), 24);
        QVERIFY(bar->isTextVisible());
        QVERIFY(status->wordWrap());
        QCOMPARE(details->alignment(), Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(details->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        // The casts give the list one element type, which the compiler cannot deduce from two
        // labels and a bar.
        for (QWidget* widget : { static_cast<QWidget*>(status), static_cast<QWidget*>(details),
                                 static_cast<QWidget*>(bar) })
            QCOMPARE(widget->font().pointSize(), 8);
        for (QLabel* label : { status, details }) {
            const Qt::TextInteractionFlags flags = label->textInteractionFlags();
            QVERIFY(flags.testFlag(Qt::TextSelectableByMouse));
            QVERIFY(flags.testFlag(Qt::TextSelectableByKeyboard));
            QVERIFY(flags.testFlag(Qt::LinksAccessibleByMouse));
            QVERIFY(flags.testFlag(Qt::LinksAccessibleByKeyboard));
        }
    }

    // Task texts name pack files, which may hold markup; Qt's rich text would
    // read the file an <img> names.
    void taskTextsStayPlain_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("image") << "Installing <img src=\"/tmp/pack/fifo\">.zip";
        QTest::newRow("bold") << "<b>pack</b>.zip";
        QTest::newRow("plain") << "pack.zip";
    }

    void taskTextsStayPlain()
    {
        QFETCH(QString, text);
        SubTaskProgressBar row;
        row.setStatus(text);
        row.setDetails(text);
        row.setRange(0, 10);
        row.setValue(3);
        for (const char* name : { "statusLabel", "statusDetailsLabel" }) {
            auto* label = row.findChild<QLabel*>(name);
            // Both checks are needed: text() returns the string as it was set even for a label
            // that would render it as rich text.
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QCOMPARE(label->text(), text);
        }
        auto* bar = row.findChild<QProgressBar*>("progressBar");
        QCOMPARE(bar->maximum(), 10);
        QCOMPARE(bar->value(), 3);
        // The bar shows no task name itself, so the text is also handed to screen readers through
        // its accessible name.
        QCOMPARE(bar->accessibleName(), text);
    }

    // A new range or value is painted with the rest of the window, never at
    // once: a busy range resets the bar, and a reset paints (and flushes the
    // window) on the spot, once per file of a download job.
    void changesPaintWithTheWindow_data()
    {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::newRow("busy") << 0 << -1;
        // A value of -1 means that setValue() is not called. The bar is built with the value 24,
        // so a maximum of 10 puts the range below it and forces a reset.
        QTest::newRow("range below the value") << 10 << -1;
        QTest::newRow("value") << 100 << 60;
    }

    void changesPaintWithTheWindow()
    {
        QFETCH(int, maximum);
        QFETCH(int, value);
        SubTaskProgressBar row;
        row.show();
        // The first paint belongs to showing the window. Waiting for it before the counter is
        // created keeps it out of the count.
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        auto* bar = row.findChild<QProgressBar*>("progressBar");
        EventCount paints(bar, QEvent::Paint);
        row.setRange(0, maximum);
        if (value >= 0)
            row.setValue(value);
        // No events have been processed since the change, so a paint counted here could only have
        // been made inside setRange() or setValue().
        QCOMPARE(paints.count(), 0);
        QCOMPARE(bar->maximum(), maximum);
        if (value >= 0)
            QCOMPARE(bar->value(), value);
        // Now the event loop runs and the pending update arrives. Qt may merge several updates
        // into one paint, so only a minimum is asked for.
        QTRY_VERIFY(paints.count() >= 1);
    }
};

QTEST_MAIN(SubTaskProgressBarTest)
#include "SubTaskProgressBarTest.moc"
