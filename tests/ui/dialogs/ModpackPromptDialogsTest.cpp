/*
 * Puts four kinds of installer question to ModpackPromptDialogs through ask(), which records the
 * replies as strings. The tests then find the open dialog as a child of the window, end it by
 * deleting the window, clicking OK or deleting the task, and deliver posted events before
 * comparing the list.
 */
#include "ui/dialogs/ModpackPromptDialogs.h"

#include "support/WidgetLookup.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

// The pack installers' questions as dialogs: they open without blocking, and
// a dialog whose window goes answers as cancelled, so the install ends
// instead of waiting for an answer that never comes.
class ModpackPromptDialogsTest : public QObject {
    Q_OBJECT

    // Asks `question` over window; each answer lands in answers as "yes" or "cancelled".
    static void ask(const QString& question, QWidget* window, QObject* task, QStringList& answers)
    {
        // Destroyed when ask() returns, while the question is still open, so an opened dialog
        // cannot rely on this object. The caller's answers list is captured by reference and has
        // to outlive the question.
        ModpackPromptDialogs dialogs;
        // Generic because it only tests whether a result was given, whatever type the prompt
        // passes.
        const auto optional = [&answers](const auto& given) { answers << (given ? "yes" : "cancelled"); };
        const auto flag = [&answers](bool given) { answers << (given ? "yes" : "cancelled"); };
        // A name that matches none of the branches falls through to askToContinue().
        if (question == "optional")
            dialogs.chooseOptionalFiles(window, { "mods/a.jar" }, task, optional);
        else if (question == "untrusted")
            dialogs.confirmUntrustedFiles(window, { "mods/a.jar" }, task, flag);
        else if (question == "blocked")
            dialogs.findBlockedMods(window, "Blocked mods found", "Download them.", { BlockedMod{} }, "sha1", task,
                                    optional);
        else
            dialogs.askToContinue(window, "No index file.", "Continue?", task, flag);
    }

private slots:
    void windowClosedMidQuestionCancels_data()
    {
        QTest::addColumn<QString>("question");
        QTest::newRow("optional files") << "optional";
        QTest::newRow("untrusted files") << "untrusted";
        QTest::newRow("blocked files") << "blocked";
        QTest::newRow("continue") << "continue";
    }

    void windowClosedMidQuestionCancels()
    {
        QFETCH(QString, question);
        // A plain pointer, because deleting the window halfway is the step under test.
        auto* window = new QWidget;
        window->show();
        QObject task;
        QStringList answers;
        ask(question, window, &task, answers);
        QVERIFY(answers.isEmpty());
        QVERIFY(shownChild<QDialog>(*window));
        delete window;
        // The cancelled answer may be posted and not given during the delete, so posted events are
        // delivered before the comparison.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(answers, QStringList{ "cancelled" });
    }

    void continueAnswersOnceOk()
    {
        QWidget window;
        window.show();
        QObject task;
        QStringList answers;
        ask("continue", &window, &task, answers);
        auto* box = qobject_cast<QMessageBox*>(shownChild<QDialog>(window));
        QVERIFY(box);
        // Window modality blocks the owning window and leaves unrelated windows usable.
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        box->button(QMessageBox::Ok)->click();
        // Gives a second answer the chance to arrive, so the comparison also proves there was just
        // one.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(answers, QStringList{ "yes" });
    }

    void taskGoneClosesTheDialogUnanswered()
    {
        QWidget window;
        window.show();
        auto* task = new QObject;
        QStringList answers;
        ask("untrusted", &window, task, answers);
        QVERIFY(shownChild<QDialog>(window));
        delete task;
        // Deferred deletions are not carried out by a plain sendPostedEvents() outside an event
        // loop, so they are asked for by type. Otherwise a dialog closed with deleteLater() would
        // still exist below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
        QVERIFY(!shownChild<QDialog>(window));
        QVERIFY(answers.isEmpty());
    }
};

QTEST_MAIN(ModpackPromptDialogsTest)
#include "ModpackPromptDialogsTest.moc"
