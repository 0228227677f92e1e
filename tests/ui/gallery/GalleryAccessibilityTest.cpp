/*
 * Plants at most one fault in a small dialog, runs Gallery::accessibilityProblems() on it and
 * compares the answer with the data row. The row without a fault catches false alarms; the other
 * two catch a fault that is missed or reported more than once.
 */
#include "AccessibilityChecks.h"

#include "ui/AccessibleReadings.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

// The keyboard and screen-reader check that the gallery runs over every
// window (in GalleryTest's pass) sees what a user would miss.
class GalleryAccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // As the program does at start-up.
        Quorvale::installAccessibleReadings();
    }

    void seesWhatAKeyboardUserMisses_data()
    {
        QTest::addColumn<QString>("fault");
        // Part of the one expected message; empty means the window must give no problems.
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << "none" << QString();
        QTest::newRow("icon button without a name") << "unnamed" << "has no accessible name";
        QTest::newRow("field Tab skips") << "unreachable" << "cannot be reached by Tab";
    }
    void seesWhatAKeyboardUserMisses()
    {
        QFETCH(QString, fault);
        QFETCH(QString, expected);
        // On the stack: it deletes the widgets the layout hands to it, so each row starts afresh.
        QDialog window;
        auto* layout = new QVBoxLayout(&window);
        auto* field = new QLineEdit;
        field->setAccessibleName(QStringLiteral("Name"));
        layout->addWidget(field);
        auto* icon = new QToolButton;
        icon->setIcon(QIcon::fromTheme(QStringLiteral("settings")));
        icon->setFocusPolicy(Qt::StrongFocus);
        if (fault != QLatin1String("unnamed"))
            icon->setAccessibleName(QStringLiteral("Settings"));
        layout->addWidget(icon);
        auto* skipped = new QLineEdit;
        skipped->setAccessibleName(QStringLiteral("Notes"));
        // ClickFocus leaves out Tab but still lets a mouse click in; the field keeps its name, so
        // "unreachable" plants a single fault.
        if (fault == QLatin1String("unreachable"))
            skipped->setFocusPolicy(Qt::ClickFocus);
        layout->addWidget(skipped);
        layout->addWidget(new QPushButton(QStringLiteral("OK")));
        window.show();
        QApplication::processEvents();
        const QStringList problems = Gallery::accessibilityProblems(&window);
        if (expected.isEmpty()) {
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        } else {
            // QCOMPARE returns from the test on a mismatch, so first() below is not reached with
            // an empty list.
            QCOMPARE(problems.size(), 1);
            QVERIFY2(problems.first().contains(expected), qPrintable(problems.first()));
        }
    }
};

QTEST_MAIN(GalleryAccessibilityTest)
#include "GalleryAccessibilityTest.moc"
