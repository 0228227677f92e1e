/*
 * Checks a tool bar that gives actions their own buttons and lets callers insert items next to
 * actions they already added. The tests build a bar, change it through its insert and remove
 * calls, and then read it back as a list of strings, once from the bar and often once from its
 * context menu, which must agree. Further cases follow a single button: how it mirrors its action,
 * how menus are presented and what remains after removal. The actions a, b, c and x are shared by
 * the tests, while every bar is local to one.
 */
#include "ui/widgets/WideBar.h"

#include "ui/widgets/ActionButton.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The bar's items in order: a button by its text, "|" for a separator,
// "<spacer>" for a spacer, "<widget>" for anything else.
QStringList barItems(WideBar& bar)
{
    QStringList items;
    for (QAction* item : bar.actions()) {
        if (item->isSeparator()) {
            items << "|";
        } else if (auto* button = qobject_cast<ActionButton*>(bar.widgetForAction(item))) {
            items << button->text();
        } else if (QWidget* widget = bar.widgetForAction(item)) {
            items << (widget->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding ? "<spacer>" : "<widget>");
        }
    }
    return items;
}

QStringList menuItems(QMenu& menu)
{
    QStringList items;
    for (QAction* action : menu.actions())
        items << (action->isSeparator() ? QStringLiteral("|") : action->text());
    return items;
}

// Matches by text or by default action, because a button is tied to its action in one of two ways
// depending on the bar's mode. With two actions of the same text, the first button found is
// returned.
ActionButton* buttonOf(WideBar& bar, QAction* action)
{
    for (ActionButton* button : bar.findChildren<ActionButton*>()) {
        if (button->text() == action->text() || button->defaultAction() == action)
            return button;
    }
    return nullptr;
}

} // namespace

// The four actions live as long as the test object, so a test that changes one must put it back
// for the tests after it.
class WideBarTest : public QObject {
    Q_OBJECT

    QAction a{ "A" };
    QAction b{ "B" };
    QAction c{ "C" };
    QAction x{ "X" };

    void fill(WideBar& bar)
    {
        bar.addAction(&a);
        bar.addAction(&b);
        bar.addAction(&c);
    }

private slots:
    void startsFixed()
    {
        WideBar bar("Actions");
        QCOMPARE(bar.windowTitle(), QStringLiteral("Actions"));
        QVERIFY(!bar.isFloatable());
        QVERIFY(!bar.isMovable());
        QCOMPARE(bar.property("useDefaultAction").toBool(), false);
    }

    // An anchor the bar does not know leaves the bar as it was: nothing is appended instead.
    // "after the last" is listed separately because there is no following item to insert before.
    void insertsRelativeToKnownActions_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("before the first") << "before" << "A" << QStringList{ "X", "A", "B", "C" };
        QTest::newRow("before the middle") << "before" << "B" << QStringList{ "A", "X", "B", "C" };
        QTest::newRow("after the first") << "after" << "A" << QStringList{ "A", "X", "B", "C" };
        QTest::newRow("after the last") << "after" << "C" << QStringList{ "A", "B", "C", "X" };
        QTest::newRow("before an unknown action") << "before" << "none" << QStringList{ "A", "B", "C" };
        QTest::newRow("after an unknown action") << "after" << "none" << QStringList{ "A", "B", "C" };
        QTest::newRow("separator before the middle") << "separator" << "B" << QStringList{ "A", "|", "B", "C" };
        QTest::newRow("separator before unknown") << "separator" << "none" << QStringList{ "A", "B", "C" };
        QTest::newRow("spacer before the last") << "spacer" << "C" << QStringList{ "A", "B", "<spacer>", "C" };
        QTest::newRow("widget before the first") << "widget" << "A" << QStringList{ "<widget>", "A", "B", "C" };
        QTest::newRow("widget before unknown") << "widget" << "none" << QStringList{ "A", "B", "C" };
    }

    void insertsRelativeToKnownActions()
    {
        QFETCH(QString, how);
        QFETCH(QString, anchor);
        QFETCH(QStringList, items);
        WideBar bar;
        fill(bar);
        QAction unknown("none");
        // Any name other than A, B or C ends at `unknown`, an action that was never added to the
        // bar.
        QAction* at = anchor == "A" ? &a : anchor == "B" ? &b : anchor == "C" ? &c : &unknown;
        if (how == "before") {
            bar.insertActionBefore(at, &x);
        } else if (how == "after") {
            bar.insertActionAfter(at, &x);
        } else if (how == "separator") {
            bar.insertSeparator(at);
        } else if (how == "spacer") {
            bar.insertSpacer(at);
        } else {
            auto* widget = new QWidget;
            QAction* item = bar.insertWidgetBefore(at, widget);
            // A null result is the sign that nothing was inserted. The widget then still belongs
            // to the caller, so the test deletes it.
            QCOMPARE(item != nullptr, at != &unknown);
            if (!item)
                delete widget;
        }
        QCOMPARE(barItems(bar), items);

        // The context menu follows the entries: the inserted widget is no entry.
        std::unique_ptr<QMenu> menu(bar.createContextMenu(nullptr, "Menu"));
        QCOMPARE(menu->title(), QStringLiteral("Menu"));
        // The menu is derived from the bar's items: { "A", "B", "<spacer>", "C" } becomes A, B, |,
        // C, since a spacer appears as a separator, while a "<widget>" is dropped.
        QStringList expected = items;
        expected.removeAll("<widget>");
        expected.replaceInStrings("<spacer>", "|");
        QCOMPARE(menuItems(*menu), expected);
    }

    // An inserted action can serve as an anchor at once. X goes after C, Y after X, and then Y a
    // second time after A, which gives two entries for the same action.
    void insertAfterLastAppendsAfterLaterItems()
    {
        WideBar bar;
        fill(bar);
        bar.insertActionAfter(&c, &x);
        QAction y("Y");
        bar.insertActionAfter(&x, &y);
        bar.insertActionAfter(&a, &y);
        QCOMPARE(barItems(bar), QStringList({ "A", "Y", "B", "C", "X", "Y" }));
    }

    void separatorsAsAnchors()
    {
        WideBar bar;
        fill(bar);
        bar.addSeparator();
        QAction* appended = bar.actions().last();
        QVERIFY(appended->isSeparator());
        bar.insertActionBefore(appended, &x);
        // The separator from addSeparator() is not found as an anchor, so X is not inserted. The
        // one from insertSeparator() further down does work as an anchor.
        QCOMPARE(barItems(bar), QStringList({ "A", "B", "C", "|" }));

        bar.insertSeparator(&b);
        // Index 1 because the separator was put before B, directly after A.
        QAction* inserted = bar.actions().at(1);
        QVERIFY(inserted->isSeparator());
        bar.insertActionBefore(inserted, &x);
        QCOMPARE(barItems(bar), QStringList({ "A", "X", "|", "B", "C", "|" }));
        std::unique_ptr<QMenu> menu(bar.createContextMenu());
        // Both kinds of separator appear in the menu, including the appended one that cannot be an
        // anchor.
        QCOMPARE(menuItems(*menu), QStringList({ "A", "X", "|", "B", "C", "|" }));
    }

    void spacerExpands()
    {
        WideBar bar;
        fill(bar);
        bar.insertSpacer(&b);
        QWidget* spacer = bar.widgetForAction(bar.actions().at(1));
        QVERIFY(spacer);
        QCOMPARE(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    }

    void buttonsFollowTheirActions()
    {
        WideBar bar;
        bar.show();
        // The "&" marks a mnemonic in the text. The accessible name must come without it, or a
        // screen reader would meet the raw character.
        QAction action(QIcon(), "&Launch");
        action.setToolTip("Start the game");
        bar.addAction(&action);
        auto* button = bar.findChild<ActionButton*>();
        QVERIFY(button);
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        QCOMPARE(button->property("_kde_toolButton_alignment").toInt(), 1);
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QCOMPARE(button->toolTip(), QStringLiteral("Start the game"));
        QCOMPARE(button->accessibleName(), QStringLiteral("Launch"));

        action.setEnabled(false);
        QVERIFY(!button->isEnabled());
        // Enabled again before the click below, as a disabled button ignores click().
        action.setEnabled(true);
        action.setCheckable(true);
        action.setChecked(true);
        QVERIFY(button->isCheckable());
        QVERIFY(button->isChecked());
        action.setText("Stop");
        QCOMPARE(button->text(), QStringLiteral("Stop"));
        QCOMPARE(button->accessibleName(), QStringLiteral("Stop"));

        QSignalSpy triggered(&action, &QAction::triggered);
        button->click();
        // One click must reach the action once, which would fail if button and action were
        // connected twice.
        QCOMPARE(triggered.count(), 1);

        action.setVisible(false);
        QVERIFY(button->isHidden());
        action.setVisible(true);
        QVERIFY(!button->isHidden());
    }

    // The enum is stored as int so that it fits a plain data column. In the direct launch row the
    // button carries no menu even though the action has one.
    void menuPresentation_data()
    {
        QTest::addColumn<bool>("popupOnly");
        QTest::addColumn<bool>("directLaunch");
        QTest::addColumn<int>("popupMode");
        QTest::addColumn<bool>("hasMenu");
        QTest::newRow("plain menu action") << false << false << int(QToolButton::MenuButtonPopup) << true;
        QTest::newRow("popup only") << true << false << int(QToolButton::InstantPopup) << true;
        QTest::newRow("direct launch") << false << true << int(QToolButton::DelayedPopup) << false;
    }

    void menuPresentation()
    {
        QFETCH(bool, popupOnly);
        QFETCH(bool, directLaunch);
        QFETCH(int, popupMode);
        QFETCH(bool, hasMenu);
        WideBar bar;
        QMenu menu;
        menu.addAction("Entry");
        QAction action("Play");
        action.setMenu(&menu);
        // Both properties are set before the action is added, so they are in place when its button
        // is made.
        if (popupOnly)
            action.setProperty("quorvalePopupOnly", true);
        if (directLaunch)
            action.setProperty("quorvaleDirectLaunch", true);
        bar.addAction(&action);
        auto* button = bar.findChild<ActionButton*>();
        QCOMPARE(int(button->popupMode()), popupMode);
        QCOMPARE(button->menu() != nullptr, hasMenu);
        // Compares two booleans, so it also fails if a button without direct launch carries that
        // object name.
        QCOMPARE(button->objectName() == "quorvalePlayButton", directLaunch);
        if (directLaunch) {
            QCOMPARE(button->minimumSize(), QSize(160, 47));
            QVERIFY(bar.findChild<QToolButton*>("quorvalePlayButton"));
        }
    }

    void defaultActionMode()
    {
        WideBar bar;
        // The mode is switched before the action is added. The button then has the action as its
        // default action, and a click must still trigger it once.
        bar.setProperty("useDefaultAction", true);
        QAction action("Edit");
        bar.addAction(&action);
        auto* button = bar.findChild<ActionButton*>();
        QCOMPARE(button->defaultAction(), &action);
        QSignalSpy triggered(&action, &QAction::triggered);
        button->click();
        QCOMPARE(triggered.count(), 1);
    }

    void removeTakesTheButtonAway()
    {
        WideBar bar;
        fill(bar);
        // A QPointer turns null when the button is destroyed, which lets the test see the deletion
        // without touching freed memory.
        QPointer<ActionButton> button = buttonOf(bar, &b);
        QVERIFY(button);
        bar.removeAction(&b);
        QCOMPARE(barItems(bar), QStringList({ "A", "C" }));
        std::unique_ptr<QMenu> menu(bar.createContextMenu());
        QCOMPARE(menuItems(*menu), QStringList({ "A", "C" }));
        // No event loop runs between the removal and this check, so the button has to be deleted
        // directly and not through deleteLater().
        QVERIFY(!button);
        // The caller's action lives on, and changing it reaches no stray button.
        b.setVisible(false);
        b.setVisible(true);
        QVERIFY(bar.findChildren<ActionButton*>().size() == 2);

        // X was never added to this bar, so removing it must change nothing.
        bar.removeAction(&x);
        QCOMPARE(barItems(bar), QStringList({ "A", "C" }));
        // Removed actions no longer anchor inserts.
        bar.insertActionBefore(&b, &x);
        QCOMPARE(barItems(bar), QStringList({ "A", "C" }));
    }
};

QTEST_MAIN(WideBarTest)
#include "WideBarTest.moc"
