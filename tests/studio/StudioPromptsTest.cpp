/*
 * Puts the open and save questions of StudioPrompts to a real QFileDialog and checks when the
 * answer callback runs. One test cancels the dialog and expects a single empty path, delivered
 * later; the other destroys the parent while the dialog is open and expects no answer at all. Both
 * go through ask() and use the same two data rows.
 */
#include "studio/StudioPrompts.h"
#include "support/DialogAnswers.h"
#include "support/NestedLoop.h"

#include <QFileDialog>
#include <QTest>

#include <memory>

using Quorvale::Studio::StudioPrompts;

// The default file questions open a window-modal dialog and return at once;
// the answer comes when it ends, never after the asking page went.
class StudioPromptsTest : public QObject {
    Q_OBJECT

    static void ask(StudioPrompts& prompts, bool save, QWidget* parent, QStringList& answers)
    {
        // Appends instead of assigning, so the list tells the outcomes apart: an empty list means
        // no answer yet, and a list holding one empty string means the question was cancelled.
        auto answered = [&answers](const QString& path) { answers << path; };
        if (save)
            prompts.saveFileName(parent, QStringLiteral("Support bundle"), QStringLiteral("quorvale-support.txt"),
                                 QStringLiteral("Text (*.txt)"), answered);
        else
            prompts.openFileName(parent, QStringLiteral("Preview skin"), QString(),
                                 QStringLiteral("Minecraft skins (*.png)"), answered);
    }

private slots:
    void fileQuestions_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("open") << false;
        QTest::newRow("save") << true;
    }

    void fileQuestions()
    {
        QFETCH(bool, save);
        QWidget parent;
        StudioPrompts prompts;
        QString title;
        QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
        DialogAnswers answers;
        // Set up before the question is asked. Title and mode are copied out because the dialog is
        // closed by the time they are compared.
        answers.next<QFileDialog>([&](QFileDialog* dialog) {
            title = dialog->windowTitle();
            mode = dialog->acceptMode();
            dialog->reject();
        });
        QStringList answered;
        // ask() has to return without running a nested event loop, so the dialog cannot have been
        // answered yet and the list is still empty on the next line.
        QVERIFY(!spinsEventLoop([&] { ask(prompts, save, &parent, answered); }));
        QVERIFY(answered.isEmpty());
        QTRY_COMPARE(answered, QStringList{ QString() });
        QCOMPARE(title, save ? QStringLiteral("Support bundle") : QStringLiteral("Preview skin"));
        QCOMPARE(mode, save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    }

    void noAnswerAfterTheParentWent_data() { fileQuestions_data(); }
    void noAnswerAfterTheParentWent()
    {
        QFETCH(bool, save);
        auto parent = std::make_unique<QWidget>();
        StudioPrompts prompts;
        DialogAnswers answers;
        // Leaves the dialog open, so that destroying the parent is what ends it.
        answers.next<QFileDialog>([](QFileDialog*) {});
        QStringList answered;
        ask(prompts, save, parent.get(), answered);
        QTRY_VERIFY(!answers.openedDialogs.isEmpty());
        parent.reset();
        QTRY_VERIFY(answers.allClosed());
        QVERIFY(answered.isEmpty());
    }
};

QTEST_MAIN(StudioPromptsTest)
#include "StudioPromptsTest.moc"
