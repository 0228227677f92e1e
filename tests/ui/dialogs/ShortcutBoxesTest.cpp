#include "ui/dialogs/ShortcutBoxes.h"

#include "support/DialogAnswers.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

class ShortcutBoxesTest : public QObject {
    Q_OBJECT

private slots:
    void boxes_data()
    {
        QTest::addColumn<bool>("critical");
        QTest::newRow("critical") << true;
        QTest::newRow("information") << false;
    }

    void boxes()
    {
        QFETCH(bool, critical);
        QWidget parent;
        ShortcutBoxes boxes;
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        DialogAnswers answers;
        answers.next<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->button(QMessageBox::Ok)->click();
        });
        if (critical)
            boxes.critical(&parent, QStringLiteral("Failed to create instance shortcut!"));
        else
            boxes.information(&parent, QStringLiteral("Created a shortcut to this instance!"));
        QTRY_COMPARE(answers.pending(), 0);
        QCOMPARE(title, QStringLiteral("Create Shortcut"));
        QCOMPARE(icon, critical ? QMessageBox::Critical : QMessageBox::Information);
        QVERIFY(!text.isEmpty());
    }
};

QTEST_MAIN(ShortcutBoxesTest)
#include "ShortcutBoxesTest.moc"
