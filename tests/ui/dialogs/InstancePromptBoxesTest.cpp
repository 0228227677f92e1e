/*
 * Checks that the instance prompts open message boxes without blocking and hand their answers to a
 * callback. Each test asks a question over a parent widget, finds the box among that parent's
 * children, presses a button and compares the answer. The other half concerns lifetimes: when the
 * parent window is deleted, the question still answers once, through a posted event, and when the
 * asking object is deleted, the box goes away without answering. Those tests deliver the posted
 * events by hand, as no event loop runs between the steps.
 */
#include "ui/dialogs/InstancePromptBoxes.h"

#include "support/NestedLoop.h"
#include "support/WidgetLookup.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <optional>

class InstancePromptBoxesTest : public QObject {
    Q_OBJECT

private slots:
    void question_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("tick");
        QTest::newRow("yes, ticked") << true << true;
        QTest::newRow("no") << false << false;
    }

    void question()
    {
        QFETCH(bool, yes);
        QFETCH(bool, tick);
        QWidget parent;
        QObject window;
        InstancePromptBoxes boxes;
        // The last member is the text of the check box; a question with an empty one gets no check
        // box, as the next test shows.
        YesNoQuestion question{ "Rename instance folder", "Rename it?", false, false, "&Remember my choice" };
        std::optional<YesNoAnswer> answer;
        // The call has to return while the box is still open, so the answer can only come through
        // the callback.
        QVERIFY(!spinsEventLoop([&] {
            boxes.askYesNo(&parent, question, &window, [&answer](YesNoAnswer given) { answer = given; });
        }));
        QVERIFY(!answer);
        auto* box = shownChild<QMessageBox>(parent);
        QVERIFY(box);
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        QCOMPARE(box->icon(), QMessageBox::Question);
        // An ordinary question suggests neither button.
        QVERIFY(!box->defaultButton());
        QVERIFY(box->checkBox());
        box->checkBox()->setChecked(tick);
        // The callback runs within the click, so the answer can be checked on the next line
        // without handling events.
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        QVERIFY(answer);
        QCOMPARE(answer->yes, yes);
        QCOMPARE(answer->checked, tick);
    }

    void warningQuestionDefaultsToNo()
    {
        QWidget parent;
        QObject window;
        InstancePromptBoxes boxes;
        // Unlike the question above, both flags are set and there is no check box text.
        YesNoQuestion question{ "There are linked instances", "Go on?", true, true, {} };
        std::optional<YesNoAnswer> answer;
        boxes.askYesNo(&parent, question, &window, [&answer](YesNoAnswer given) { answer = given; });
        auto* box = shownChild<QMessageBox>(parent);
        QVERIFY(box);
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
        QVERIFY(!box->checkBox());
        box->button(QMessageBox::Yes)->click();
        // Without a check box the answer reports it as not ticked.
        QVERIFY(answer && answer->yes && !answer->checked);
    }

    // The question's window goes: it answers No, once the window is gone;
    // the asking window goes first: the box closes and never answers.
    void questionEnds_data()
    {
        QTest::addColumn<QString>("gone");
        QTest::newRow("window") << "window";
        QTest::newRow("asker") << "asker";
    }
    void questionEnds()
    {
        // Both objects are on the heap because each row deletes one of them halfway through.
        QFETCH(QString, gone);
        auto* window = new QWidget;
        window->show();
        auto* asker = new QObject;
        InstancePromptBoxes boxes;
        // A list and not a single value, so that a second answer would show up as well.
        QList<bool> answers;
        YesNoQuestion question{ "Rename instance folder", "Rename it?", false, false, "&Remember my choice" };
        boxes.askYesNo(window, question, asker, [&answers](YesNoAnswer given) { answers << given.yes; });
        // Turns null when the box is destroyed, which makes the later check possible without
        // touching a deleted object.
        QPointer<QMessageBox> box = shownChild<QMessageBox>(*window);
        QVERIFY(box);
        box->checkBox()->setChecked(true);
        if (gone == "window")
            delete window;
        else
            delete asker;
        // The answer for a deleted window is posted rather than given during the deletion, so it
        // arrives only here.
        QCoreApplication::sendPostedEvents();
        // Outside an event loop the call above leaves deferred deletions waiting; they have to be
        // requested by their event type.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!box);
        // A deleted window gives one answer, No. A deleted asker gives none, since nobody is left
        // to receive it.
        QCOMPARE(answers, gone == "window" ? QList<bool>{ false } : QList<bool>{});
        // Deletes the object that this row has kept; the other is already gone.
        if (gone == "window")
            delete asker;
        else
            delete window;
    }

    void warning()
    {
        QWidget parent;
        InstancePromptBoxes boxes;
        QVERIFY(!spinsEventLoop([&] { boxes.warn(&parent, "Cannot rename instance", "Only the metadata will be renamed."); }));
        // A warning has no callback, so its end is followed through the box itself: after OK it
        // must delete itself, which the null pointer at the end proves.
        QPointer<QMessageBox> box = shownChild<QMessageBox>(parent);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Cannot rename instance"));
        QCOMPARE(box->icon(), QMessageBox::Warning);
        box->button(QMessageBox::Ok)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!box);
    }

    // An empty button text stands for the Escape key. The choice travels as an int and is turned
    // back into the enum for the comparison.
    void updateOrCreate_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("choice");
        QTest::newRow("update") << "Update existing instance" << int(UpdateChoice::Update);
        QTest::newRow("create") << "Create new instance" << int(UpdateChoice::CreateNew);
        QTest::newRow("escape") << "" << int(UpdateChoice::Cancel);
    }

    void updateOrCreate()
    {
        QFETCH(QString, button);
        QFETCH(int, choice);
        QWidget parent;
        QObject task;
        InstancePromptBoxes boxes;
        std::optional<UpdateChoice> answer;
        // The version text is put into the sentence as given, so it brings its own leading space
        // and brackets.
        boxes.askUpdateOrCreate(&parent, " (version 1.0)", &task, [&](UpdateChoice given) { answer = given; });
        // The call returns with the box open: no event loop ran inside it.
        QVERIFY(!answer);
        QMessageBox* box = shownChild<QMessageBox>(parent);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Similar modpack was found!"));
        QVERIFY(box->text().startsWith("One or more of your instances are from this same modpack (version 1.0). Do you want"));
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        if (button.isEmpty())
            QTest::keyClick(box, Qt::Key_Escape);
        // buttons() returns a list of its own, so a click that closes the box does not disturb the
        // loop. In the Escape row nothing is clicked here.
        for (QAbstractButton* b : box->buttons())
            if (!button.isEmpty() && b->text() == button)
                b->click();
        // Compared as an optional, so a callback that never ran fails the test too.
        QCOMPARE(answer, std::optional(UpdateChoice(choice)));
    }

    void rename_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }

    void rename()
    {
        QFETCH(bool, yes);
        QWidget parent;
        QObject task;
        InstancePromptBoxes boxes;
        std::optional<RenameChoice> answer;
        // The names contain tags on purpose, to show that the box leaves them as text.
        boxes.askRenameToNewVersion(&parent, "<b>Pack</b> 1", "<b>Pack</b> 2", &task,
                                    [&](RenameChoice given) { answer = given; });
        QVERIFY(!answer);
        QMessageBox* box = shownChild<QMessageBox>(parent);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Change instance name"));
        // The names come from the pack: shown as they are, never as markup.
        QVERIFY(box->text().endsWith("Old name: <b>Pack</b> 1\nNew name: <b>Pack</b> 2"));
        QCOMPARE(box->textFormat(), Qt::PlainText);
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        QCOMPARE(answer, std::optional(yes ? RenameChoice::Change : RenameChoice::Keep));
    }

    // The same two rows, yes and no, fit both questions.
    void saves_data() { rename_data(); }

    void saves()
    {
        QFETCH(bool, yes);
        QWidget parent;
        QObject task;
        InstancePromptBoxes boxes;
        std::optional<SaveRemovalAnswer> answer;
        boxes.askToDeleteSaves(&parent, &task, [&](SaveRemovalAnswer given) { answer = given; });
        QVERIFY(!answer);
        QMessageBox* box = shownChild<QMessageBox>(parent);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Delete Existing Save Files"));
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        // Yes removes the saves and No keeps them; Cancel is a separate answer, tested below.
        QCOMPARE(answer, std::optional(yes ? SaveRemovalAnswer::Remove : SaveRemovalAnswer::Keep));
    }

    // The window the question was asked over goes: the question answers
    // Cancel, once the window is gone.
    void windowClosedMidQuestionCancels_data()
    {
        QTest::addColumn<QString>("question");
        QTest::newRow("update or create") << "update";
        QTest::newRow("rename") << "rename";
        QTest::newRow("saves") << "saves";
    }

    void windowClosedMidQuestionCancels()
    {
        QFETCH(QString, question);
        auto* window = new QWidget;
        window->show();
        QObject task;
        InstancePromptBoxes boxes;
        // The three questions answer with different enum types, so each callback reduces its
        // answer to a word, and one comparison serves all rows.
        QStringList answers;
        if (question == "update")
            boxes.askUpdateOrCreate(window, QString(), &task, [&](UpdateChoice given) {
                answers << (given == UpdateChoice::Cancel ? "cancel" : "other");
            });
        else if (question == "rename")
            boxes.askRenameToNewVersion(window, "Pack 1", "Pack 2", &task, [&](RenameChoice given) {
                answers << (given == RenameChoice::Cancel ? "cancel" : "other");
            });
        else
            boxes.askToDeleteSaves(window, &task, [&](SaveRemovalAnswer given) {
                answers << (given == SaveRemovalAnswer::Cancel ? "cancel" : "other");
            });
        // Without an open box at this point the deletion below would test nothing.
        QVERIFY(shownChild<QMessageBox>(*window));
        delete window;
        // Nothing may be answered while the window is still being destroyed; the answer comes with
        // the posted events, and exactly once.
        QVERIFY(answers.isEmpty());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(answers, QStringList{ "cancel" });
    }

    // The asking task goes first: its box closes and never answers.
    void taskGoneClosesTheBox()
    {
        QWidget parent;
        // On the heap, so that it can go while the parent window stays.
        auto* task = new QObject;
        InstancePromptBoxes boxes;
        int answers = 0;
        boxes.askUpdateOrCreate(&parent, QString(), task, [&](UpdateChoice) { ++answers; });
        QVERIFY(shownChild<QMessageBox>(parent));
        // The asker's end is what closes the box here; its deletion may be deferred, so the
        // deferred deletions are run before looking for it.
        delete task;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!shownChild<QMessageBox>(parent));
        // Delivers whatever might still be queued, so that a late answer would be counted before
        // the check for zero.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(answers, 0);
    }
};

QTEST_MAIN(InstancePromptBoxesTest)
#include "InstancePromptBoxesTest.moc"
