/*
 * Checks two settings editors by looking up their child widgets by object name and comparing what
 * is put in with what is handed back. For the commands editor that covers the form's texts, the
 * override check box and commands returned with their spaces intact. For the variables editor,
 * rows are added to the tree directly, through initialize() or with the Add button, and read back
 * through value(), which trims, filters and merges them into a map. Renaming a child widget breaks
 * these lookups, so the object names are part of what is tested.
 */
#include "ui/widgets/CustomCommands.h"
#include "ui/widgets/EnvironmentVariables.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

namespace {
using Rows = QList<QPair<QString, QString>>;

// Puts rows straight into the tree, past the editor's own Add button and initialize(), so that
// value() can be given names those paths might not produce. The list takes ownership of the items.
void addRows(EnvironmentVariables& editor, const Rows& rows)
{
    auto* list = editor.findChild<QTreeWidget*>(QStringLiteral("list"));
    for (const auto& [name, value] : rows) {
        auto* item = new QTreeWidgetItem({name, value});
        list->addTopLevelItem(item);
    }
}

// Returns null when no button has that object name, and callers use the result unchecked, so a
// renamed button ends the test run with a crash.
QPushButton* button(QWidget& widget, const char* name)
{
    return widget.findChild<QPushButton*>(QString::fromLatin1(name));
}
}  // namespace

// The launch commands editor and the environment variables editor of the
// game settings pages.
class CommandEditorsTest : public QObject {
    Q_OBJECT

private slots:
    void commandsForm()
    {
        CustomCommands editor;
        QCOMPARE(editor.objectName(), QStringLiteral("CustomCommands"));
        // Pairs a label with the line edit it must have as buddy. The texts below are matched to
        // these pairs by index, so both lists have to keep the same order.
        const QList<std::pair<const char*, const char*>> labels = {
            {"labelPreLoadCmd", "preLoadCmdTextBox"},
            {"labelPreLaunchCmd", "preLaunchCmdTextBox"},
            {"labelWrapperCmd", "wrapperCmdTextBox"},
            {"labelPostExitCmd", "postExitCmdTextBox"},
        };
        const QStringList texts = {"&Pre-load Command", "&Pre-launch Command", "&Wrapper Command",
                                   "P&ost-exit Command"};
        for (int i = 0; i < labels.size(); ++i) {
            auto* label = editor.findChild<QLabel*>(QString::fromLatin1(labels[i].first));
            QVERIFY(label);
            QCOMPARE(label->text(), texts[i]);
            // The buddy is what makes the label's mnemonic move focus to the line edit.
            QCOMPARE(label->buddy(), editor.findChild<QLineEdit*>(QString::fromLatin1(labels[i].second)));
        }
        auto* help = editor.findChild<QLabel*>(QStringLiteral("labelCustomCmdsDescription"));
        QVERIFY(help->text().contains(QStringLiteral("$INST_JAVA_ARGS")));
        auto* box = editor.findChild<QCheckBox*>(QStringLiteral("overrideCheckBox"));
        QCOMPARE(box->text(), QStringLiteral("Override &Global Settings"));
        // This is the state before initialize() has been called: overriding is on.
        QVERIFY(box->isChecked());
    }

    void commandsHandedBackUntrimmed_data()
    {
        QTest::addColumn<bool>("checkable");
        QTest::addColumn<bool>("checked");
        // The columns are independent: here the check box is hidden, but the editor still counts
        // as checked and its fields stay enabled.
        QTest::newRow("launcher page") << false << true;
        QTest::newRow("instance page, overriding") << true << true;
        QTest::newRow("instance page, not overriding") << true << false;
    }
    void commandsHandedBackUntrimmed()
    {
        QFETCH(bool, checkable);
        QFETCH(bool, checked);
        CustomCommands editor;
        // Leading, trailing and inner spaces and the quotes must all survive, as must the empty
        // last command.
        editor.initialize(checkable, checked, QStringLiteral(" pre load "), QStringLiteral("echo \"$INST_NAME\""),
                          QStringLiteral("optirun "), QString());
        auto* box = editor.findChild<QCheckBox*>(QStringLiteral("overrideCheckBox"));
        // isHidden() is used because the editor is never shown: isVisible() would be false in
        // either case and prove nothing.
        QCOMPARE(box->isHidden(), !checkable);
        QCOMPARE(editor.checked(), checked);
        // The container's enabled state follows the check, not whether the check box is on offer.
        QCOMPARE(editor.findChild<QWidget*>(QStringLiteral("customCommandsWidget"))->isEnabled(), checked);
        QCOMPARE(editor.preLoadCommand(), QStringLiteral(" pre load "));
        QCOMPARE(editor.preLaunchCommand(), QStringLiteral("echo \"$INST_NAME\""));
        QCOMPARE(editor.wrapperCommand(), QStringLiteral("optirun "));
        QCOMPARE(editor.postExitCommand(), QString());
    }

    void uncheckingKeepsTheCommands()
    {
        CustomCommands editor;
        editor.initialize(true, true, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                          QStringLiteral("d"));
        // click() toggles from checked to unchecked. That disables the fields but leaves their
        // text, so the command can still be read and is there when the override is turned on
        // again.
        editor.findChild<QCheckBox*>(QStringLiteral("overrideCheckBox"))->click();
        QVERIFY(!editor.checked());
        QVERIFY(!editor.findChild<QLineEdit*>(QStringLiteral("wrapperCmdTextBox"))->isEnabled());
        QCOMPARE(editor.wrapperCommand(), QStringLiteral("c"));
        editor.findChild<QCheckBox*>(QStringLiteral("overrideCheckBox"))->click();
        QVERIFY(editor.findChild<QLineEdit*>(QStringLiteral("wrapperCmdTextBox"))->isEnabled());
    }

    void variablesForm()
    {
        EnvironmentVariables editor;
        QCOMPARE(editor.objectName(), QStringLiteral("EnvironmentVariables"));
        QCOMPARE(button(editor, "add")->text(), QStringLiteral("&Add"));
        QCOMPARE(button(editor, "remove")->text(), QStringLiteral("&Remove"));
        QCOMPARE(button(editor, "clear")->text(), QStringLiteral("&Clear"));
        auto* list = editor.findChild<QTreeWidget*>(QStringLiteral("list"));
        QCOMPARE(list->headerItem()->text(0), QStringLiteral("Name"));
        QCOMPARE(list->headerItem()->text(1), QStringLiteral("Value"));
        // With sorting on, an item's index depends on its name and not on when it was added. The
        // tests that address rows by index count on this.
        QVERIFY(list->isSortingEnabled());
        QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
        QVERIFY(editor.value().isEmpty());
    }

    void value_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QVariantMap>("expected");
        // Both the name and the value lose their outer spaces.
        QTest::newRow("trimmed") << Rows{{"  JAVA_TOOL  ", "  -Xss4m "}} << QVariantMap{{"JAVA_TOOL", "-Xss4m"}};
        // "B " trims to "B" and so collides with the first row, whose "2" gives way to "3". The
        // order A, B comes from QVariantMap, which sorts by key.
        QTest::newRow("later equal name wins, in name order")
            << Rows{{"B", "2"}, {"A", "1"}, {"B ", "3"}} << QVariantMap{{"A", "1"}, {"B", "3"}};
        // The name is judged after trimming: three spaces become an empty name, and the row is
        // dropped.
        QTest::newRow("name of spaces left out") << Rows{{"   ", "x"}, {"OK", "y"}} << QVariantMap{{"OK", "y"}};
        QTest::newRow("empty name left out") << Rows{{"", "x"}} << QVariantMap{};
        // An equals sign rules out a name, even when it is the whole name, but is allowed in a
        // value: "a=b" comes through unchanged.
        QTest::newRow("name with equals sign left out")
            << Rows{{"LD_PRELOAD=/tmp/evil.so", "x"}, {"=", "y"}, {"GOOD", "a=b"}}
            << QVariantMap{{"GOOD", "a=b"}};
        // Only an empty name drops a row. A value of spaces is trimmed to an empty string and
        // kept.
        QTest::newRow("empty value kept") << Rows{{"EMPTY", "  "}} << QVariantMap{{"EMPTY", ""}};
    }
    void value()
    {
        // The Rows alias is needed here, since the comma in the written-out type would be taken as
        // a separator between macro arguments.
        QFETCH(Rows, rows);
        QFETCH(QVariantMap, expected);
        EnvironmentVariables editor;
        addRows(editor, rows);
        QCOMPARE(editor.value(), expected);
    }

    void initializeInKeyOrder()
    {
        EnvironmentVariables editor;
        // This row must be gone after initialize(), which replaces the list's contents instead of
        // adding to them.
        addRows(editor, {{"OLD", "gone"}});
        // Z is written first but A comes out on top, and the integer 1 turns into the text "1"
        // both in the row and in value().
        editor.initialize(true, false, {{"Z", "26"}, {"A", 1}});
        auto* list = editor.findChild<QTreeWidget*>(QStringLiteral("list"));
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("A"));
        QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("1"));
        QVERIFY(list->topLevelItem(1)->flags() & Qt::ItemIsEditable);
        QVERIFY(!editor.checked());
        QVERIFY(!editor.findChild<QWidget*>(QStringLiteral("settingsWidget"))->isEnabled());
        // Disabled, the rows are still handed back.
        QCOMPARE(editor.value(), (QVariantMap{{"A", "1"}, {"Z", "26"}}));

        // An empty map clears the rows. With checkable false the check box is hidden, and checked
        // true enables the settings again.
        editor.initialize(false, true, {});
        QCOMPARE(list->topLevelItemCount(), 0);
        QVERIFY(editor.findChild<QCheckBox*>(QStringLiteral("overrideCheckBox"))->isHidden());
        QVERIFY(editor.findChild<QWidget*>(QStringLiteral("settingsWidget"))->isEnabled());
    }

    // The name column starts at 200 pixels and grows to show long names whole.
    void longNamesShowWhole()
    {
        EnvironmentVariables editor;
        auto* list = editor.findChild<QTreeWidget*>(QStringLiteral("list"));
        editor.initialize(false, true, {{"A", "1"}});
        // The short name "A" leaves the column at its starting width.
        QCOMPARE(list->header()->sectionSize(0), 200);
        const QString name = QStringLiteral("MESA_LOADER_DRIVER_OVERRIDE_FOR_THE_DISCRETE_CARD");
        editor.initialize(false, true, {{name, "zink"}});
        QVERIFY(list->header()->sectionSize(0) >= list->fontMetrics().horizontalAdvance(name));
    }

    void addTwiceGivesOneEntry()
    {
        EnvironmentVariables editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        auto* list = editor.findChild<QTreeWidget*>(QStringLiteral("list"));
        // Both clicks add a row with the same default name and value. The list then has two rows,
        // but value() merges them into one entry because they share a key.
        QTest::mouseClick(button(editor, "add"), Qt::LeftButton);
        QTest::mouseClick(button(editor, "add"), Qt::LeftButton);
        QCOMPARE(list->topLevelItemCount(), 2);
        // Only one of the two rows stays selected after the second click.
        QCOMPARE(list->selectedItems().size(), 1);
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("ENV_VAR"));
        QCOMPARE(list->topLevelItem(1)->text(1), QStringLiteral("value"));
        // The new row's name is being edited.
        auto* nameEditor = list->viewport()->findChild<QLineEdit*>();
        // An item view places its open editor inside its viewport, so finding a line edit there
        // shows that editing has begun.
        QVERIFY(nameEditor);
        QCOMPARE(nameEditor->text(), QStringLiteral("ENV_VAR"));
        QCOMPARE(editor.value(), (QVariantMap{{"ENV_VAR", "value"}}));
    }

    void removeAndClear()
    {
        EnvironmentVariables editor;
        editor.initialize(false, true, {{"A", "1"}, {"B", "2"}, {"C", "3"}});
        auto* list = editor.findChild<QTreeWidget*>(QStringLiteral("list"));
        // Rows 0 and 2 are A and C. Removing two rows that are not adjacent shows that the whole
        // selection goes and B, between them, stays.
        list->topLevelItem(0)->setSelected(true);
        list->topLevelItem(2)->setSelected(true);
        QTest::mouseClick(button(editor, "remove"), Qt::LeftButton);
        QCOMPARE(editor.value(), (QVariantMap{{"B", "2"}}));
        QTest::mouseClick(button(editor, "clear"), Qt::LeftButton);
        QCOMPARE(list->topLevelItemCount(), 0);
    }

    void deleteKey_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QVariantMap>("left");
        // Delete with no selection must leave both rows alone, although the key is still consumed
        // and the Remove button still clicked.
        QTest::newRow("nothing selected") << QList<int>{} << QVariantMap{{"A", "1"}, {"B", "2"}};
        QTest::newRow("one selected") << QList<int>{1} << QVariantMap{{"A", "1"}};
    }
    void deleteKey()
    {
        QFETCH(QList<int>, selected);
        QFETCH(QVariantMap, left);
        EnvironmentVariables editor;
        editor.initialize(false, true, {{"A", "1"}, {"B", "2"}});
        auto* list = editor.findChild<QTreeWidget*>(QStringLiteral("list"));
        // Starts from no selection, whatever initialize() may have left selected.
        list->clearSelection();
        for (int row : selected)
            list->topLevelItem(row)->setSelected(true);
        // The spy shows that the Delete key goes through the Remove button's click, so both ways
        // of removing share one path.
        QSignalSpy removeClicked(button(editor, "remove"), &QPushButton::clicked);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QVERIFY(editor.eventFilter(list, &press));
        QCOMPARE(removeClicked.size(), 1);
        QCOMPARE(editor.value(), left);

        // A key other than Delete must be left to the list, which is why the filter returns false.
        QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        QVERIFY(!editor.eventFilter(list, &other));
    }
};

QTEST_MAIN(CommandEditorsTest)
#include "CommandEditorsTest.moc"
