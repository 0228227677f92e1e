/*
 * Asks the low-memory question through the launch step services and settles it either by a click
 * on the box or by deleting the window below it. The services hand the answer to a callback, which
 * here writes into a local variable, so a test can tell "not answered yet" from "no". The box is
 * found through its window, as it would be on screen.
 */
#include "application/ApplicationLaunchStepServices.h"

#include "support/WidgetLookup.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <optional>

// The low-memory question as the launch asks it: over the launching window,
// without blocking, cancelled when that window goes.
class ApplicationLaunchStepServicesTest : public QObject {
    Q_OBJECT

private slots:
    void answers_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("button");
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << QMessageBox::Yes << true;
        QTest::newRow("no") << QMessageBox::No << false;
    }

    void answers()
    {
        QFETCH(QMessageBox::StandardButton, button);
        QFETCH(bool, yes);
        QWidget window;
        window.show();
        QObject step;
        ApplicationLaunchStepServices services(nullptr);
        std::optional<bool> answer;
        // A control of the window launched: the box belongs to its window.
        auto* control = new QWidget(&window);
        services.askLaunchWithLowMemory(control, "Launch anyway?", &step, [&](bool given) { answer = given; });
        // Still empty: the call has come back while the box is open, so the answer can arrive by
        // the callback alone.
        QVERIFY(!answer);
        QMessageBox* box = shownChild<QMessageBox>(window);
        QVERIFY(box);
        QCOMPARE(box->parentWidget(), &window);
        QCOMPARE(box->windowTitle(), QStringLiteral("Low free memory"));
        QCOMPARE(box->text(), QStringLiteral("Launch anyway?"));
        // No is the default button, so a stray Enter does not launch. The cast gives both sides
        // the type QCOMPARE needs.
        QCOMPARE(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::No));
        box->button(button)->click();
        QCOMPARE(answer, std::optional(yes));
    }

    void windowClosedMidQuestionAnswersNo()
    {
        auto* window = new QWidget;
        window->show();
        QObject step;
        ApplicationLaunchStepServices services(nullptr);
        // A list, so that a callback called twice would show as two entries.
        QList<bool> answers;
        services.askLaunchWithLowMemory(window, "Launch anyway?", &step, [&](bool given) { answers << given; });
        QVERIFY(shownChild<QMessageBox>(*window));
        delete window;
        // Delivers what the deletion left in the event queue before the answers are counted.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(answers, QList<bool>{ false });
    }
};

QTEST_MAIN(ApplicationLaunchStepServicesTest)
#include "ApplicationLaunchStepServicesTest.moc"
