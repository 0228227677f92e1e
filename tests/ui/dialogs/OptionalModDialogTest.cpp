/*
 * Checks the form of OptionalModDialog and how its rows turn into the result of selectedMods().
 * Each test builds its own dialog from the same four paths, two of them equal. The selection test
 * plays short scripts of steps on the rows and buttons, then accepts; the last test sends a real
 * key press to a shown window.
 */
#include "ui/dialogs/OptionalModDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {
QListWidget* rows(OptionalModDialog& dialog)
{
    return dialog.findChild<QListWidget*>(QStringLiteral("list"));
}

// Compares the whole visible text, so a reworded label or an added shortcut mark gives null.
QPushButton* optionalModDialogButtonWithText(QDialog& dialog, const QString& text)
{
    for (auto* button : dialog.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}
}  // namespace

class OptionalModDialogTest : public QObject {
    Q_OBJECT

    const QStringList m_mods = {"overrides/mods/a.jar", "mods/b.jar", "mods/c.jar", "mods/b.jar"};

private slots:
    void form()
    {
        OptionalModDialog dialog(nullptr, m_mods);
        QCOMPARE(dialog.objectName(), QStringLiteral("OptionalModDialog"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Optional Mods"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("label"))->text(),
                 QStringLiteral("Unchecked mods will be disabled."));
        QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("selectAllButton")));
        QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("clearAllButton")));
        // Four rows for three different paths: equal entries are not merged.
        QCOMPARE(rows(dialog)->count(), 4);
        for (int i = 0; i < m_mods.size(); ++i) {
            QListWidgetItem* item = rows(dialog)->item(i);
            QCOMPARE(item->text(), m_mods[i]);
            QCOMPARE(item->checkState(), Qt::Unchecked);
            QVERIFY(item->flags() & Qt::ItemIsUserCheckable);
        }
    }

    // Steps are separated by commas, and the last digit is the row, counted from 0, so a script
    // can address rows 0 to 9 only.
    void selection_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("accepted unchanged") << "" << QStringList{};
        // "all" ticks rows 0 to 3 and "untick2" clears mods/c.jar, which leaves a, b and b in list
        // order.
        QTest::newRow("all but one") << "all,untick2" << QStringList{"overrides/mods/a.jar", "mods/b.jar", "mods/b.jar"};
        QTest::newRow("equal texts both returned") << "activate1,activate3" << QStringList{"mods/b.jar", "mods/b.jar"};
        QTest::newRow("activation toggles back") << "activate0,activate0" << QStringList{};
        // Activating a partly checked row ticks it; only a fully checked one is cleared.
        QTest::newRow("partial becomes checked") << "partial2,activate2" << QStringList{"mods/c.jar"};
        QTest::newRow("deselect all") << "all,none" << QStringList{};
    }
    void selection()
    {
        QFETCH(QString, steps);
        QFETCH(QStringList, selected);
        OptionalModDialog dialog(nullptr, m_mods);
        QListWidget* list = rows(dialog);
        // Skipping empty parts makes "" a script of no steps. An empty step would reach the last
        // branch and ask for the last character of an empty string.
        for (const QString& step : steps.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (step == QLatin1String("all"))
                QTest::mouseClick(optionalModDialogButtonWithText(dialog, QStringLiteral("Select All")), Qt::LeftButton);
            else if (step == QLatin1String("none"))
                QTest::mouseClick(optionalModDialogButtonWithText(dialog, QStringLiteral("Deselect All")), Qt::LeftButton);
            else if (step.startsWith(QLatin1String("untick")))
                list->item(step.back().digitValue())->setCheckState(Qt::Unchecked);
            else if (step.startsWith(QLatin1String("partial")))
                list->item(step.back().digitValue())->setCheckState(Qt::PartiallyChecked);
            else
                emit list->itemActivated(list->item(step.back().digitValue()));
        }
        // open() returns at once, where exec() would block before the click on OK.
        dialog.open();
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.selectedMods(), selected);
    }

    void enterOnARowToggles()
    {
        OptionalModDialog dialog(nullptr, m_mods);
        dialog.show();
        // Key presses depend on focus, which needs a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QListWidget* list = rows(dialog);
        list->setFocus();
        list->setCurrentRow(2);
        QTest::keyClick(list, Qt::Key_Return);
        // Read while nothing has accepted the dialog, so the result follows the check marks
        // directly. Row 2 is mods/c.jar.
        QCOMPARE(dialog.selectedMods(), QStringList{"mods/c.jar"});
    }
};

QTEST_MAIN(OptionalModDialogTest)
#include "OptionalModDialogTest.moc"
