#include "ui/instance/LaunchMenuActions.h"

#include <QAction>
#include <QMenu>
#include <QTest>

class LaunchMenuActionsTest : public QObject {
    Q_OBJECT
private slots:
    void buildsSectionsSubmenusAndGroups()
    {
        QStringList triggered;
        LaunchMenu entries;
        const auto add = [&](const QString& text, const QString& what = {}) -> LaunchMenuEntry& {
            LaunchMenuEntry entry;
            entry.text = text;
            if (!what.isEmpty())
                entry.trigger = [&triggered, what] { triggered << what; };
            entries.append(entry);
            return entries.last();
        };
        add("&Launch", "launch").shortcut = QKeySequence(QKeySequence::Open);
        add("Launch &Demo", "demo").enabled = false;
        add("Alice", "alice").submenu = "Launch &As";
        add("Bob", "bob").submenu = "Launch &As";
        add("Profilers").kind = LaunchMenuEntry::Kind::Section;
        for (const char* name : { "&No Profiler", "JProfiler", "VisualVM" }) {
            LaunchMenuEntry& entry = add(name, QString(name).remove('&'));
            entry.group = "profiler";
            entry.checked = entry.text != "VisualVM";
        }
        QMenu menu;
        addLaunchMenuActions(&menu, entries);

        const QList<QAction*> actions = menu.actions();
        QCOMPARE(actions.size(), 7);
        QCOMPARE(actions.at(0)->shortcut(), QKeySequence(QKeySequence::Open));
        QVERIFY(!actions.at(1)->isEnabled());
        QMenu* launchAs = actions.at(2)->menu();
        QVERIFY(launchAs);
        QCOMPARE(actions.at(2)->text(), QStringLiteral("Launch &As"));
        QCOMPARE(launchAs->actions().size(), 2);
        QVERIFY(actions.at(3)->isSeparator());
        QCOMPARE(actions.at(3)->text(), QStringLiteral("Profilers"));

        // One exclusive group: the later checked entry wins.
        QAction* none = actions.at(4);
        QAction* jprofiler = actions.at(5);
        QAction* visualvm = actions.at(6);
        QVERIFY(none->isCheckable() && jprofiler->isCheckable() && visualvm->isCheckable());
        QVERIFY(!none->isChecked());
        QVERIFY(jprofiler->isChecked());
        visualvm->trigger();
        QVERIFY(visualvm->isChecked());
        QVERIFY(!jprofiler->isChecked());

        actions.at(0)->trigger();
        launchAs->actions().at(1)->trigger();
        QCOMPARE(triggered, QStringList({ "VisualVM", "launch", "bob" }));
    }
};

QTEST_MAIN(LaunchMenuActionsTest)
#include "LaunchMenuActionsTest.moc"
