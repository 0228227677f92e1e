/*
 * Runs MainWindow::runModalTask with a task that the test ends by hand, and checks what the user
 * would be told. The data rows choose the ending. For each one the call must come back while the
 * task is still open, the window's ended signal must fire once with the right outcome, and the
 * recorded message boxes must match.
 */
#include "shell/MainWindow.h"

#include "support/DialogAnswers.h"
#include "support/EndedByTest.h"
#include "support/NestedLoop.h"
#include "ui/dialogs/ProgressDialog.h"

#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The main window's way to run an instance task (create, copy): its window
// follows the task without waiting and tells its end once.
class ModalTaskTest : public QObject {
    Q_OBJECT

private slots:
    void endsAreToldOnce_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("titles");  // the message boxes, in order
        QTest::addColumn<QString>("text");
        QTest::newRow("success") << "succeed" << QStringList() << QString();
        QTest::newRow("success with warnings") << "warn" << QStringList{ "Warnings" } << "first\nsecond";
        QTest::newRow("failure, as plain text") << "fail" << QStringList{ "Error" } << "<b>disk</b> full";
    }
    void endsAreToldOnce()
    {
        QFETCH(QString, end);
        QFETCH(QStringList, titles);
        QFETCH(QString, text);
        DialogAnswers answers;
        answers.answers["Error"] = QMessageBox::Ok;
        answers.answers["Warnings"] = QMessageBox::Ok;
        QWidget parent;
        parent.show();
        auto owned = std::make_unique<EndedByTest>();
        // Ownership moves into runModalTask below, so the test keeps a QPointer: it turns null
        // when the task is deleted, which the later wait relies on.
        QPointer<EndedByTest> task = owned.get();
        if (end == "warn")
            task->carried = QStringList{ "first", "second" };

        ProgressDialog* window = nullptr;
        // Returns with the window open over parent and the task under way.
        QVERIFY(!spinsEventLoop([&] { window = MainWindow::runModalTask(std::move(owned), &parent, nullptr); }));
        QVERIFY(window);
        // Connected before the task is ended, because a signal emitted earlier would not be
        // counted.
        QSignalSpy ended(window, &ProgressDialog::ended);
        QTRY_VERIFY(task->isRunning());
        QVERIFY(window->isVisible());
        if (end == "fail")
            task->fail(text);
        else
            task->succeed();
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended[0][0].toBool(), end != "fail");
        // The window goes, and the task with it.
        QTRY_VERIFY(!task);

        QStringList boxes;
        // Seen dialogs without text are skipped here and below, so a plain success must leave this
        // list empty.
        for (const SeenDialog& seen : answers.seen)
            if (!seen.text.isEmpty())
                boxes << seen.title;
        QCOMPARE(boxes, titles);
        for (const SeenDialog& seen : answers.seen) {
            if (seen.text.isEmpty())
                continue;
            QCOMPARE(seen.text, text);
            // The failure text contains bold tags; in plain format they show as typed and are not
            // interpreted.
            QCOMPARE(seen.format, Qt::PlainText);
        }
    }

    void noTaskOpensNothing()
    {
        DialogAnswers answers;
        QWidget parent;
        QCOMPARE(MainWindow::runModalTask(nullptr, &parent, nullptr), nullptr);
        QVERIFY(answers.seen.isEmpty());
    }
};

QTEST_MAIN(ModalTaskTest)
#include "ModalTaskTest.moc"
