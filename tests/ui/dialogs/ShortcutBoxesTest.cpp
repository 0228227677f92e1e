/*
 * Exercises the message boxes and the save-path question of ShortcutBoxes without a user. Each
 * answer is prepared first, either as a DialogAnswers callback or as a FakeFileChooser with a
 * preset path. The call is then made, and a QTRY check runs the event loop until the answer has
 * come through. What the dialog showed is copied into locals during the answer and compared
 * afterwards.
 */
#include "ui/dialogs/ShortcutBoxes.h"

#include "support/DialogAnswers.h"
#include "support/FakeFileChooser.h"
#include "support/NestedLoop.h"

#include <QFileDialog>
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
        // Declared after the locals that the callback writes to, so those outlive it. The callback
        // is queued before any box opens.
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
        // Zero pending answers means the callback has run; only then do title, text and icon hold
        // what the box showed.
        QTRY_COMPARE(answers.pending(), 0);
        QCOMPARE(title, QStringLiteral("Create Shortcut"));
        QCOMPARE(icon, critical ? QMessageBox::Critical : QMessageBox::Information);
        QVERIFY(!text.isEmpty());
    }

    void saveQuestionDoesNotWait()
    {
        QWidget parent;
        ShortcutBoxes boxes;
        QString caption, filter;
        DialogAnswers answers;
        answers.next<QFileDialog>([&](QFileDialog* dialog) {
            caption = dialog->windowTitle();
            filter = dialog->nameFilters().join(';');
            dialog->reject();
        });
        QStringList answered;
        // Passes only if chooseSavePath() returns without running an event loop, so the answer has
        // to arrive through the callback.
        QVERIFY(!spinsEventLoop([&] {
            boxes.chooseSavePath(&parent, QStringLiteral("Create Shortcut"), QStringLiteral("/tmp/My Pack.desktop"),
                                 QStringLiteral("Desktop Entries (*.desktop)"), &parent,
                                 [&answered](const QString& path) { answered << path; });
        }));
        // Rejecting the dialog still calls back, with an empty path, so the list holds one empty
        // string rather than nothing.
        QTRY_COMPARE(answered, QStringList{ QString() });
        QCOMPARE(caption, QStringLiteral("Create Shortcut"));
        QCOMPARE(filter, QStringLiteral("Desktop Entries (*.desktop)"));
    }

    void saveQuestionGoesToTheGivenChooser()
    {
        QWidget parent;
        FakeFileChooser chooser;
        chooser.savePath = QStringLiteral("/tmp/elsewhere/launch.desktop");
        // The chooser lives on the stack and the test keeps ownership. It is declared before
        // boxes, so the pointer stays valid for as long as boxes exists.
        ShortcutBoxes boxes([&chooser] { return &chooser; });
        QStringList answered;
        boxes.chooseSavePath(&parent, QStringLiteral("Create Shortcut"), QStringLiteral("/tmp/My Pack.desktop"),
                             QStringLiteral("Desktop Entries (*.desktop)"), &parent,
                             [&answered](const QString& path) { answered << path; });
        // The path handed back is the chooser's own, /tmp/elsewhere/launch.desktop, not the
        // proposed /tmp/My Pack.desktop.
        QTRY_COMPARE(answered, QStringList{ chooser.savePath });
        QCOMPARE(chooser.titles, QStringList{ QStringLiteral("Create Shortcut") });
        QCOMPARE(chooser.proposedFiles, QStringList{ QStringLiteral("/tmp/My Pack.desktop") });
        QCOMPARE(chooser.filters, QStringList{ QStringLiteral("Desktop Entries (*.desktop)") });
    }
};

QTEST_MAIN(ShortcutBoxesTest)
#include "ShortcutBoxesTest.moc"
