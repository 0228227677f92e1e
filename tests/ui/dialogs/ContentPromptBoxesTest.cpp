/*
 * Opens the toggle questions as real message boxes, answers them by click or close, and checks the
 * answers handed to the callbacks. A question returns with its box still open; openBox() finds it,
 * look() copies its properties, and give() answers it. The copy has to come first, because an
 * answered box goes away. Tests then wait for the box to disappear, as a leftover could be taken
 * for the next test's box. Other cases cover the parent window, a vanished context, a destroyed
 * box and a call from a worker thread.
 */
#include "ui/dialogs/ContentPromptBoxes.h"

#include "support/NestedLoop.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QThread>

namespace {

// Closed means dismissing the box without pressing any of its buttons.
enum class Answer { Yes, No, Cancel, Closed };

// button() returns null for a button the box does not have, so Answer::Cancel may be given only to
// a box with a Cancel button. The Yes/No question therefore has no such row.
void give(QMessageBox* box, Answer answer)
{
    switch (answer) {
    case Answer::Yes:
        box->button(QMessageBox::Yes)->click();
        break;
    case Answer::No:
        box->button(QMessageBox::No)->click();
        break;
    case Answer::Cancel:
        box->button(QMessageBox::Cancel)->click();
        break;
    case Answer::Closed:
        // Qt maps a close request to the box's escape button; a message box without one ignores
        // the request.
        box->close();
        break;
    }
}

// Holds plain values and no widget pointers, so it can still be compared after the box is deleted.
struct SeenBox {
    QString objectName;
    QString title;
    QString text;
    Qt::TextFormat textFormat = Qt::AutoText;
    QString details;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QStringList buttonTexts;
    // Starts as true, so the checks for a box without a parent pass only if look() has really
    // filled it in.
    bool hasParent = true;
};

SeenBox look(QMessageBox* box)
{
    SeenBox seen;
    seen.objectName = box->objectName();
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.textFormat = box->textFormat();
    // The details are shown in a text edit inside the box. Reading its plain text gives the
    // characters on display, so markup that was rendered would be missing its tags here. Without a
    // text edit the details stay empty.
    if (auto* edit = box->findChild<QTextEdit*>())
        seen.details = edit->toPlainText();
    seen.icon = box->icon();
    seen.buttons = box->standardButtons();
    // defaultButton() gives a widget or null; standardButton() turns the widget into the enum
    // value that tests compare.
    seen.defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
    // The fixed order gives the texts fixed places: Yes at 0, No at 1, Cancel at 2 when all three
    // exist. Absent buttons are skipped, so a Yes/No box yields two texts.
    for (QMessageBox::StandardButton which : { QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel })
        if (QAbstractButton* button = box->button(which))
            seen.buttonTexts.append(button->text());
    seen.hasParent = box->parentWidget() != nullptr;
    return seen;
}

// Counts hidden boxes too: one that is closed but not yet deleted is still left.
bool messageBoxLeft()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(widget))
            return true;
    return false;
}

// The box a question opened; it is open before the question returns.
QMessageBox* openBox()
{
    // Visibility matters because a closed box can remain among the top-level widgets until it is
    // deleted.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

} // namespace

// Lets test tables carry these enums in a QVariant. The macro has to stand at global scope,
// outside the anonymous namespace above.
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(ToggleRelatedChoice)

class ContentPromptBoxesTest : public QObject {
    Q_OBJECT

private slots:
    // Closing the box counts as No.
    void toggleWhileRunning_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("yes") << Answer::Yes << true;
        QTest::newRow("no") << Answer::No << false;
        QTest::newRow("closed") << Answer::Closed << false;
    }

    void toggleWhileRunning()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, confirmed);
        ContentPromptBoxes boxes;
        // Declared after boxes, so it is destroyed before the object it was given.
        ContentPrompts::Scoped installed(&boxes);
        QObject context;
        QList<bool> answers;
        // The question must return without spinning an event loop. That is why the box can be
        // examined next, while answers is still empty.
        QVERIFY(!spinsEventLoop([&] {
            ContentPrompts::get()->confirmToggleWhileRunning(&context, [&](bool yes) { answers << yes; });
        }));
        QMessageBox* box = openBox();
        QVERIFY(box);
        QVERIFY(answers.isEmpty());
        const SeenBox seen = look(box);
        // Answered before the copy is compared: a failing QCOMPARE leaves the function at once,
        // and the box would stay open for the following tests.
        give(box, answer);
        // No retry here, so the callback has to run during the click or close. A list with one
        // entry also proves that it ran once.
        QCOMPARE(answers, QList<bool>{ confirmed });
        QCOMPARE(seen.objectName, QStringLiteral("confirmToggleWhileRunningBox"));
        QCOMPARE(seen.title, QStringLiteral("Confirm toggle"));
        QCOMPARE(seen.text, QStringLiteral("If you enable/disable this resource while the game is running it may "
                                           "crash your game.\nAre you sure you want to do this?"));
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(seen.defaultButton, QMessageBox::No);
        QVERIFY(!seen.hasParent);
        // The box may be deleted later from the event loop, hence the retry.
        QTRY_VERIFY(!messageBoxLeft());
    }

    // Closing means Cancel here and not No, since No still toggles the selected mods.
    void toggleRelated_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<ToggleRelatedChoice>("choice");
        QTest::newRow("toggle required mods") << Answer::Yes << ToggleRelatedChoice::ToggleRelated;
        QTest::newRow("only toggle selected") << Answer::No << ToggleRelatedChoice::OnlySelected;
        QTest::newRow("cancel") << Answer::Cancel << ToggleRelatedChoice::Cancel;
        QTest::newRow("closed") << Answer::Closed << ToggleRelatedChoice::Cancel;
    }

    void toggleRelated()
    {
        QFETCH(Answer, answer);
        QFETCH(ToggleRelatedChoice, choice);
        const QString text = QStringLiteral("Toggling these mod(s) will cause changes to other mods.\n"
                                            "1 mod(s) will be enabled\n"
                                            "Do you want to automatically apply these related changes?\n"
                                            "Ignoring them may break the game.");
        const QString details = QStringLiteral("The following mods will be enabled:\n- Lib (lib.jar.disabled)");
        ContentPromptBoxes boxes;
        QObject context;
        QList<ToggleRelatedChoice> answers;
        QVERIFY(!spinsEventLoop([&] {
            boxes.askToggleRelated(text, details, &context, [&](ToggleRelatedChoice given) { answers << given; });
        }));
        QMessageBox* box = openBox();
        QVERIFY(box);
        const SeenBox seen = look(box);
        give(box, answer);
        QCOMPARE(answers, QList<ToggleRelatedChoice>{ choice });
        QCOMPARE(seen.objectName, QStringLiteral("toggleRelatedModsBox"));
        QCOMPARE(seen.title, QStringLiteral("Confirm toggle"));
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.details, details);
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // With No as the default, the Enter key toggles only the selected mods.
        QCOMPARE(seen.defaultButton, QMessageBox::No);
        QCOMPARE(seen.buttonTexts.size(), 3);
        QCOMPARE(seen.buttonTexts.at(0), QStringLiteral("Toggle Required Mods"));
        QCOMPARE(seen.buttonTexts.at(1), QStringLiteral("Only Toggle Selected"));
        QVERIFY(!seen.hasParent);
        QTRY_VERIFY(!messageBoxLeft());
    }

    // Mod names come from the files; markup in them is shown, never rendered.
    void modNamesStayPlainText()
    {
        // Under Qt's automatic text detection a string with such tags would count as rich text,
        // and the 1 would appear in bold without its tags.
        const QString text = QStringLiteral("<b>1</b> mod(s) will be disabled\n");
        const QString details = QStringLiteral("The following mods will be disabled:\n"
                                               "- <img src=\"/tmp/pipe\"><a href=\"file:///\">Evil</a> (evil.jar)");
        ContentPromptBoxes boxes;
        QObject context;
        boxes.askToggleRelated(text, details, &context, [](ToggleRelatedChoice) {});
        QMessageBox* box = openBox();
        QVERIFY(box);
        const SeenBox seen = look(box);
        give(box, Answer::Cancel);
        QCOMPARE(seen.textFormat, Qt::PlainText);
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.details, details);
        QTRY_VERIFY(!messageBoxLeft());
    }

    // A model shown by a page asks over the page's window, window-modal, so
    // that window takes no further click (and no second question) meanwhile.
    void questionsOpenOverThePagesWindow_data()
    {
        QTest::addColumn<bool>("related");
        QTest::newRow("while running") << false;
        QTest::newRow("related mods") << true;
    }
    void questionsOpenOverThePagesWindow()
    {
        QFETCH(bool, related);
        QWidget window;
        auto* page = new QWidget(&window);
        window.show();
        ContentPromptBoxes boxes;
        QObject model;
        // Registers the page for the model, which is a plain QObject with no window of its own.
        ContentPromptBoxes::setWindowFor(&model, page);
        if (related)
            boxes.askToggleRelated(QStringLiteral("text"), QStringLiteral("details"), &model, [](ToggleRelatedChoice) {});
        else
            boxes.confirmToggleWhileRunning(&model, [](bool) {});
        // Searched among the window's children, so a box opened without a parent would not be
        // found.
        QMessageBox* box = window.findChild<QMessageBox*>();
        QVERIFY(box);
        QVERIFY(box->isVisible());
        // The parent is the top-level window and not the page itself, so window modality covers
        // everything in that window.
        QCOMPARE(box->parentWidget(), &window);
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        QVERIFY(QApplication::activeModalWidget() == box || box->isModal());
        give(box, Answer::Closed);
        QTRY_VERIFY(!window.findChild<QMessageBox*>());
    }

    // The asking model went away: its box closes and nobody is answered.
    void contextGoneClosesTheBox()
    {
        ContentPromptBoxes boxes;
        int answers = 0;
        auto context = std::make_unique<QObject>();
        // Two questions share one context, so both boxes have to close when it is destroyed.
        boxes.confirmToggleWhileRunning(context.get(), [&](bool) { ++answers; });
        boxes.askToggleRelated(QStringLiteral("text"), QStringLiteral("details"), context.get(),
                               [&](ToggleRelatedChoice) { ++answers; });
        QVERIFY(openBox());
        context.reset();
        QTRY_VERIFY(!messageBoxLeft());
        // Gives a late callback the chance to run before the count is read; otherwise zero could
        // just mean too early.
        QCoreApplication::processEvents();
        QCOMPARE(answers, 0);
    }

    // A box destroyed with its window answers as a closed box, once.
    void boxGoneAnswersNo()
    {
        ContentPromptBoxes boxes;
        QObject context;
        QList<bool> answers;
        boxes.confirmToggleWhileRunning(&context, [&](bool yes) { answers << yes; });
        QMessageBox* box = openBox();
        QVERIFY(box);
        // Deleting the box skips both the click and the close path, so the answer has to come from
        // its destruction.
        delete box;
        QTRY_COMPARE(answers, QList<bool>{ false });
    }

    // A worker cannot show a box; it gets the answers of a closed one.
    void workerGetsClosedBoxAnswers()
    {
        ContentPromptBoxes boxes;
        // Both variables start at the opposite of the expected answer, so a callback that never
        // ran would fail the checks.
        bool confirmed = true;
        ToggleRelatedChoice choice = ToggleRelatedChoice::ToggleRelated;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            // Created inside the thread function, so the context belongs to the worker thread.
            QObject context;
            boxes.confirmToggleWhileRunning(&context, [&](bool yes) { confirmed = yes; });
            boxes.askToggleRelated(QStringLiteral("text"), QStringLiteral("details"), &context,
                                   [&](ToggleRelatedChoice given) { choice = given; });
        }));
        worker->start();
        // wait() blocks the main thread, so a question that needed its event loop would hang until
        // the 30 seconds are over. Once it returns true the worker has finished, and the captured
        // variables can be read.
        QVERIFY(worker->wait(QDeadlineTimer(30000)));
        QVERIFY(!confirmed);
        QCOMPARE(choice, ToggleRelatedChoice::Cancel);
        QVERIFY(!messageBoxLeft());
    }
};

QTEST_MAIN(ContentPromptBoxesTest)
#include "ContentPromptBoxesTest.moc"
