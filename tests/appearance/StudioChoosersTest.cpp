/*
 * Drives the file and colour choosers through one helper that starts a dialog and records what its
 * callback delivers as text. A second helper finds the dialog below the parent, so a test can end
 * it itself without a user. One table-driven test ends the dialog and expects exactly one recorded
 * answer. The other destroys the context object first and expects the dialog to go without
 * answering.
 */
#include "appearance/StudioChoosers.h"
#include "support/NestedLoop.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QPointer>
#include <QTest>

#include <memory>

using Quorvale::Appearance::StudioChoosers;

// The default choosers open their dialogs and return at once; the answer comes
// when the dialog ends, and never after the asking object went.
class StudioChoosersTest : public QObject {
    Q_OBJECT

    // Opens the chooser of kind over parent, recording each answer as text.
    static void ask(StudioChoosers& choosers, const QString& kind, QWidget* parent, QObject* context,
        QStringList& answers)
    {
        // Keeps a reference, so answers must outlive the dialog. An empty path is recorded too,
        // which lets the tests tell a cancelled dialog from no answer at all.
        auto file = [&answers](const QString& path) { answers << path; };
        if (kind == "open")
            choosers.openFile(parent, QStringLiteral("Import theme"), QStringLiteral("Theme (*.json)"), context, file);
        else if (kind == "save")
            choosers.saveFile(parent, QStringLiteral("Export theme"), QStringLiteral("theme.json"),
                QStringLiteral("Theme (*.json)"), context, file);
        else
            choosers.color(parent, QColor(Qt::red), QStringLiteral("Choose accent"), context,
                [&answers](const QColor& color) { answers << (color.isValid() ? color.name() : QString()); });
    }

    // Finds the dialog only if the chooser made it a descendant of parent; otherwise the result is
    // null.
    static QDialog* opened(QWidget& parent, const QString& kind)
    {
        if (kind == "color")
            return parent.findChild<QColorDialog*>();
        return parent.findChild<QFileDialog*>();
    }

private slots:
    void answersOnceEnded_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("answer");
        QTest::newRow("open, cancelled") << "open" << false << QString();
        QTest::newRow("save, cancelled") << "save" << false << QString();
        QTest::newRow("colour, cancelled") << "color" << false << QString();
        // Nothing is picked in the dialog, so accepting it returns the starting colour ask passes:
        // Qt::red, whose name is #ff0000.
        QTest::newRow("colour, chosen") << "color" << true << "#ff0000";
    }

    void answersOnceEnded()
    {
        QFETCH(QString, kind);
        QFETCH(bool, accept);
        QFETCH(QString, answer);
        QWidget parent;
        parent.show();
        StudioChoosers choosers;
        QStringList answers;
        QVERIFY(!spinsEventLoop([&] { ask(choosers, kind, &parent, &parent, answers); }));
        QPointer<QDialog> dialog = opened(parent, kind);
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QVERIFY(answers.isEmpty());
        if (accept)
            dialog->accept();
        else
            dialog->reject();
        // Compared without running the event loop, so the answer has to arrive during accept() or
        // reject(). A second call would make the list too long.
        QCOMPARE(answers, QStringList{ answer });
        // The dialog may be deleted later from the event loop, so this waits for the QPointer to
        // become null.
        QTRY_VERIFY(!dialog);
    }

    void noAnswerAfterTheContextWent_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("open") << "open";
        QTest::newRow("save") << "save";
        QTest::newRow("colour") << "color";
    }

    void noAnswerAfterTheContextWent()
    {
        QFETCH(QString, kind);
        QWidget parent;
        parent.show();
        StudioChoosers choosers;
        QStringList answers;
        // Separate from parent, so that destroying it leaves the dialog's parent alive.
        auto context = std::make_unique<QObject>();
        ask(choosers, kind, &parent, context.get(), answers);
        QPointer<QDialog> dialog = opened(parent, kind);
        QVERIFY(dialog);
        context.reset();
        // Waits for the dialog to go before looking at answers, so an answer given while it closes
        // would be seen.
        QTRY_VERIFY(!dialog);
        QVERIFY(answers.isEmpty());
    }
};

QTEST_MAIN(StudioChoosersTest)
#include "StudioChoosersTest.moc"
