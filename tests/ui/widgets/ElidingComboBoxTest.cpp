/*
 * Checks that a combo box shortens a current text too wide for it, offers the full text as a
 * tooltip only then, and undoes both once it is wide enough.
 */
#include "ui/widgets/ElidingComboBox.h"

#include <QTest>

class ElidingComboBoxTest : public QObject {
    Q_OBJECT

private slots:
    void shortensWhatDoesNotFit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shortened");
        QTest::newRow("fits") << "/home/player" << false;
        // Twenty repeats make a path of 142 characters, far too wide for the 240 pixels set below.
        QTest::newRow("too wide") << "/home/player/" + QString("games/").repeated(20) + "instances" << true;
    }
    void shortensWhatDoesNotFit()
    {
        QFETCH(QString, text);
        QFETCH(bool, shortened);
        ElidingComboBox box;
        box.addItem("short");
        box.addItem(text);
        box.resize(240, box.sizeHint().height());
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.setCurrentIndex(1);
        const QString shown = box.shownText();
        QCOMPARE(shown != text, shortened);
        // The text must also be readable by name through the property system.
        QCOMPARE(box.property("shownText").toString(), shown);
        QVERIFY(box.fontMetrics().horizontalAdvance(shown) < box.width());
        // The whole text is in the tooltip only when the box shortens it.
        QCOMPARE(box.toolTip(), shortened ? text : QString());
        if (shortened) {
            // Both ends of the path survive, so the cut falls in the middle.
            QVERIFY(shown.startsWith("/home/"));
            QVERIFY(shown.endsWith("instances"));
            // Wide enough again, the text shows whole and the tooltip goes.
            box.resize(box.fontMetrics().horizontalAdvance(text) + 200, box.height());
            // Polls, so the resize may take effect through later events.
            QVERIFY(QTest::qWaitFor([&] { return box.shownText() == text; }));
            QCOMPARE(box.toolTip(), QString());
        }
    }
};

QTEST_MAIN(ElidingComboBoxTest)
#include "ElidingComboBoxTest.moc"
