/*
 * Runs a PageContainer over a RecordingProvider, whose pages note their opening and closing in a
 * journal, and checks what the workspace shell does to layout, tabs and current page. Most tests
 * build journal, provider and container in that order, enable the shell, act on it, then compare
 * active tabs, listed pages, current id and journal. Clearing the journal just before an action
 * leaves only that action's notices to compare. Functions ending in _data supply rows for the test
 * of the same name, which Qt Test runs once per row.
 */
#include "RecordingPages.h"

#include "ui/pages/PageContainer.h"
#include "ui/pages/PageView.h"
#include "ui/pages/WorkspaceGroups.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Entries are "id=name": tests select pages by id, while the strip is compared by name. The order
// counts too. "version" comes first, so a new container starts in group 0, and "screenshots"
// precedes "worlds", so entering group 2 lands on screenshots first.
const QStringList instancePages{ "version=Version", "notes=Notes",   "screenshots=Screenshots", "worlds=Worlds",
                                 "mods=Mods",       "log=Minecraft Log" };

// Finds the tabs by object name at any depth below the container. Tests index the result by group
// number; layout() checks that position and "group" property agree.
QList<QToolButton*> tabs(PageContainer& container)
{
    return container.findChildren<QToolButton*>(QStringLiteral("quorvaleWorkspaceTab"));
}

// The groups whose tabs say they are active.
QList<int> activeTabs(PageContainer& container)
{
    // Every tab is asked, not just the expected one, so comparing with a one-element list also
    // proves that no second tab is still marked active.
    QList<int> groups;
    for (QToolButton* tab : tabs(container)) {
        if (tab->property("active").toBool())
            groups.append(tab->property("group").toInt());
    }
    return groups;
}

int gridRowOf(PageContainer& container, QWidget* widget)
{
    // Rows refer to the container's own top-level grid. A widget that is absent from it, or sits
    // inside another widget's layout, gives -1.
    auto* grid = qobject_cast<QGridLayout*>(container.layout());
    const int index = grid->indexOf(widget);
    if (index < 0)
        return -1;
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    return row;
}

} // namespace

// The temporary settings directory is a member so that it lasts through all the test functions; it
// is deleted with the test object.
class WorkspaceShellTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_settings;

private slots:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        // setPath doesn't affect QSettings objects that already exist, so the redirection is done
        // here, before the first test function runs.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }

    void groupOf_data()
    {
        QTest::addColumn<QString>("pageId");
        QTest::addColumn<int>("group");
        // The id serves as both row name and test value, so a failure report names the page
        // concerned.
        for (const char* id : { "version", "managed_pack", "settings", "notes" })
            QTest::newRow(id) << id << 0;
        for (const char* id : { "mods", "coremods", "nilmods", "resourcepacks", "texturepacks", "shaderpacks", "datapacks" })
            QTest::newRow(id) << id << 1;
        for (const char* id : { "worlds", "servers", "screenshots" })
            QTest::newRow(id) << id << 2;
        // Group 3 is also the fallback. Matching is exact and case-sensitive: "mods" gives 1,
        // while "Mods" and the empty id end up in 3.
        QTest::newRow("log page") << "log" << 3;
        QTest::newRow("other case") << "Mods" << 3;
        QTest::newRow("empty id") << "" << 3;
    }

    void groupOf()
    {
        QFETCH(QString, pageId);
        QFETCH(int, group);
        QCOMPARE(workspaceGroupOf(pageId), group);
    }

    void layout()
    {
        QStringList journal;
        // Locals are destroyed in reverse order, so the container goes before the provider it
        // points to, and the provider before its journal.
        RecordingProvider provider(instancePages, &journal);
        PageContainer container(&provider);
        // isVisible() is true only if the ancestors are shown as well, so without this the
        // visibility checks below would fail.
        container.show();
        container.enableWorkspaceShell(QStringLiteral("Survival <b>one</b>"));

        auto* bar = container.findChild<QFrame*>(QStringLiteral("quorvaleGroupBar"));
        QVERIFY(bar->isVisible());
        QCOMPARE(gridRowOf(container, bar), 0);
        QCOMPARE(gridRowOf(container, container.findChild<PageView*>(QStringLiteral("quorvalePageNav"))), 1);
        auto* canvas = container.findChild<QFrame*>(QStringLiteral("quorvaleContentCanvas"));
        QVERIFY(canvas);
        QCOMPARE(gridRowOf(container, canvas), 2);
        auto* header = container.findChild<QFrame*>(QStringLiteral("quorvalePageHeader"));
        // With the shell on, the page header is hidden and also out of the grid, hence row -1, so
        // it takes up no row beside bar, strip and canvas at 0, 1 and 2.
        QVERIFY(!header->isVisible());
        QCOMPARE(gridRowOf(container, header), -1);

        // The instance's name is shown as it is, never as markup.
        auto* title = bar->findChild<QLabel*>(QStringLiteral("quorvalePanelSelected"));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("Survival <b>one</b>"));
        QCOMPARE(title->textFormat(), Qt::PlainText);
        QCOMPARE(title->maximumWidth(), 250);
        auto* caption = bar->findChild<QLabel*>(QStringLiteral("quorvalePanelCaption"));
        QVERIFY(caption);
        QCOMPARE(caption->text(), QStringLiteral("Version"));
        QVERIFY(!container.findChild<QLabel*>(QStringLiteral("quorvaleSettingsTitle")));

        const QList<QToolButton*> buttons = tabs(container);
        QCOMPARE(buttons.size(), 4);
        const QStringList texts{ "OVERVIEW", "CONTENT", "WORLDS & MEDIA", "DIAGNOSTICS" };
        for (int group = 0; group < 4; ++group) {
            QCOMPARE(buttons[group]->property("group").toInt(), group);
            // The accessible name holds a single '&', as it isn't parsed for mnemonics.
            QCOMPARE(buttons[group]->accessibleName(), texts[group]);
            // '&' is doubled so that the button shows it instead of a mnemonic.
            QCOMPARE(buttons[group]->text().replace(QLatin1String("&&"), QLatin1String("&")), texts[group]);
            QVERIFY(buttons[group]->isVisible());
        }
        QCOMPARE(activeTabs(container), QList<int>{ 0 });
        // The strip is filtered to the active group: of the six pages, just the two of group 0 are
        // listed.
        QCOMPARE(listed(container), (QStringList{ "Version", "Notes" }));

        // Tabbing runs over the tabs, then the strip, then the page.
        QList<QWidget*> chain;
        QWidget* widget = buttons[0];
        // The focus chain is a ring, so the walk ends on returning to the first tab. It also
        // passes through widgets that can't take focus, which is why positions are only compared
        // for order and not expected to be adjacent.
        do {
            chain.append(widget);
            widget = widget->nextInFocusChain();
        } while (widget != buttons[0]);
        auto* strip = container.findChild<PageView*>(QStringLiteral("quorvalePageNav"));
        const qsizetype stripAt = chain.indexOf(strip);
        for (int group = 1; group < 4; ++group)
            QVERIFY(chain.indexOf(buttons[group - 1]) < chain.indexOf(buttons[group]));
        // This also catches a strip missing from the chain: its index would be -1, which no tab's
        // index is below.
        QVERIFY(chain.indexOf(buttons[3]) < stripAt);
        QVERIFY(stripAt < chain.indexOf(provider.page(QStringLiteral("version"))));
    }

    void enableWhileCurrent_data()
    {
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("notices");
        // Enabling the shell activates the group of the current page, then shows that group's
        // first page. In this row "mods" is already the first of group 1, so nothing closes or
        // opens.
        QTest::newRow("first of its group stays")
            << QStringList{ "version", "mods", "resourcepacks", "log" } << "mods" << 1 << "mods" << QStringList{};
        // Here "coremods" precedes "mods" in group 1, so the current page changes although the
        // group is the right one.
        QTest::newRow("group's first page takes over") << QStringList{ "version", "coremods", "mods", "log" } << "mods" << 1
                                                       << "coremods" << QStringList{ "close:mods", "open:coremods" };
        QTest::newRow("diagnostics page") << QStringList{ "version", "log", "mods" } << "log" << 3 << "log" << QStringList{};
    }

    void enableWhileCurrent()
    {
        QFETCH(QStringList, pages);
        QFETCH(QString, current);
        QFETCH(int, group);
        QFETCH(QString, expected);
        QFETCH(QStringList, notices);
        QStringList journal;
        RecordingProvider provider(pages, &journal);
        PageContainer container(&provider, current);
        QCOMPARE(currentId(container), current);
        // Drops the notices from constructing the container, leaving those caused by enabling the
        // shell.
        journal.clear();
        container.enableWorkspaceShell(QStringLiteral("Instance"));
        QCOMPARE(activeTabs(container), QList<int>{ group });
        QCOMPARE(currentId(container), expected);
        QCOMPARE(journal, notices);
    }

    void selectAcrossGroups()
    {
        QStringList journal;
        RecordingProvider provider(instancePages, &journal);
        PageContainer container(&provider);
        container.enableWorkspaceShell(QStringLiteral("Instance"));
        journal.clear();

        QVERIFY(container.selectPage(QStringLiteral("worlds")));
        QCOMPARE(currentId(container), QStringLiteral("worlds"));
        QCOMPARE(activeTabs(container), QList<int>{ 2 });
        QVERIFY(tabs(container)[2]->property("active").toBool());
        QCOMPARE(listed(container), (QStringList{ "Screenshots", "Worlds" }));
        // Crossing groups takes two steps: switching to group 2 opens its first page, screenshots,
        // and only then is the requested page selected. The page in between therefore gets a full
        // open and close.
        QCOMPARE(journal, (QStringList{ "close:version", "open:screenshots", "close:screenshots", "open:worlds" }));

        // A page of the active group switches within it.
        journal.clear();
        QVERIFY(container.selectPage(QStringLiteral("screenshots")));
        QCOMPARE(journal, (QStringList{ "close:worlds", "open:screenshots" }));
    }

    void tabClicks()
    {
        QStringList journal;
        // No page here belongs to group 3, which the last step needs.
        RecordingProvider provider({ "version", "notes", "mods", "resourcepacks", "worlds" }, &journal);
        PageContainer container(&provider);
        container.show();
        container.enableWorkspaceShell(QStringLiteral("Instance"));
        const QList<QToolButton*> buttons = tabs(container);
        journal.clear();

        QTest::mouseClick(buttons[1], Qt::LeftButton);
        QCOMPARE(activeTabs(container), QList<int>{ 1 });
        QCOMPARE(currentId(container), QStringLiteral("mods"));
        QCOMPARE(journal, (QStringList{ "close:version", "open:mods" }));

        // The active group's tab again: nothing.
        journal.clear();
        QTest::mouseClick(buttons[1], Qt::LeftButton);
        QVERIFY(journal.isEmpty());

        // Enter on a tab chooses it too.
        QTest::keyClick(buttons[2], Qt::Key_Return);
        QCOMPARE(activeTabs(container), QList<int>{ 2 });
        QCOMPARE(currentId(container), QStringLiteral("worlds"));

        // A group without pages: an empty strip, the page stays.
        journal.clear();
        // Active group and current page can thus differ: tab 3 is active while "worlds", a page of
        // group 2, stays open.
        QTest::mouseClick(buttons[3], Qt::LeftButton);
        QCOMPARE(activeTabs(container), QList<int>{ 3 });
        QVERIFY(listed(container).isEmpty());
        QCOMPARE(currentId(container), QStringLiteral("worlds"));
        QVERIFY(journal.isEmpty());
    }

    void secondEnableIgnored()
    {
        QStringList journal;
        RecordingProvider provider(instancePages, &journal);
        PageContainer container(&provider);
        container.enableWorkspaceShell(QStringLiteral("First"));
        // Moves away from the initial group, so that a second call which started over at group 0
        // would be noticed.
        container.setWorkspaceGroup(1);
        container.enableWorkspaceShell(QStringLiteral("Second"));
        QCOMPARE(container.findChild<QLabel*>(QStringLiteral("quorvalePanelSelected"))->text(), QStringLiteral("First"));
        QCOMPARE(container.findChildren<QLabel*>(QStringLiteral("quorvalePanelSelected")).size(), 1);
        QCOMPARE(tabs(container).size(), 4);
        QCOMPARE(activeTabs(container), QList<int>{ 1 });
    }

    void buttonRows_data()
    {
        QTest::addColumn<bool>("shell");
        QTest::addColumn<bool>("asLayout");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("footer");
        // The row depends on the shell alone, 3 without and 4 with it. The footer frame needs both
        // the shell and a layout; a bare widget never gets one.
        QTest::newRow("widget, plain") << false << false << 3 << false;
        QTest::newRow("layout, plain") << false << true << 3 << false;
        QTest::newRow("widget, shell") << true << false << 4 << false;
        QTest::newRow("layout, shell") << true << true << 4 << true;
    }

    void buttonRows()
    {
        QFETCH(bool, shell);
        QFETCH(bool, asLayout);
        QFETCH(int, row);
        QFETCH(bool, footer);
        QStringList journal;
        RecordingProvider provider(instancePages, &journal);
        PageContainer container(&provider);
        if (shell)
            container.enableWorkspaceShell(QStringLiteral("Instance"));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
        auto* grid = qobject_cast<QGridLayout*>(container.layout());
        int found = -1, column = -1, rowSpan = 0, columnSpan = 0;
        if (asLayout) {
            auto* layout = new QHBoxLayout;
            layout->addWidget(buttons);
            container.addButtons(layout);
        } else {
            container.addButtons(buttons);
        }
        auto* frame = container.findChild<QFrame*>(QStringLiteral("quorvaleInstanceFooter"));
        // findChild gives null when there is no such frame, so this checks its absence as well as
        // its presence.
        QCOMPARE(bool(frame), footer);
        if (frame) {
            QVERIFY(frame->isAncestorOf(buttons));
            // Inside a footer the box is no direct item of the grid, so the frame's position is
            // taken instead.
            grid->getItemPosition(grid->indexOf(frame), &found, &column, &rowSpan, &columnSpan);
        } else {
            for (int i = 0; i < grid->count(); ++i) {
                QLayoutItem* item = grid->itemAt(i);
                // The box may be a grid item itself or sit in a nested layout. layout() is null
                // for a widget item, hence the test before indexOf. If neither matches, found
                // stays -1 and the final comparison fails.
                if (item->widget() == buttons || (item->layout() && item->layout()->indexOf(buttons) >= 0))
                    grid->getItemPosition(i, &found, &column, &rowSpan, &columnSpan);
            }
        }
        QCOMPARE(found, row);
    }
};

// The generated .moc is included below because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(WorkspaceShellTest)
#include "WorkspaceShellTest.moc"
