#include "ui/instance/LaunchMenuActions.h"

#include "core/settings/INISettingsObject.h"
#include "instances/ListedInstance.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An instance whose launch choices are two plain entries.
class TwoChoiceInstance : public ListedInstance {
public:
    using ListedInstance::ListedInstance;
    void populateLaunchMenu(LaunchMenu& menu) override
    {
        for (const char* text : { "&Launch", "Launch &Offline" }) {
            LaunchMenuEntry entry;
            entry.text = text;
            menu.append(entry);
        }
    }
};

}  // namespace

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

    // The window's menu is filled from the instance's data, after what it holds.
    void menuFilledFromTheInstance()
    {
        QTemporaryDir dir;
        TwoChoiceInstance instance(nullptr, std::make_shared<INISettingsObject>(dir.filePath("instance.cfg")), dir.path());
        QCOMPARE(instance.launchMenu().size(), 2);
        QMenu menu;
        menu.addAction("kept");
        populateLaunchMenu(&menu, &instance);
        QStringList texts;
        for (QAction* action : menu.actions())
            texts << action->text();
        QCOMPARE(texts, QStringList({ "kept", "&Launch", "Launch &Offline" }));
        populateLaunchMenu(&menu, nullptr);
        QCOMPARE(menu.actions().size(), 3);
    }
};

QTEST_MAIN(LaunchMenuActionsTest)
#include "LaunchMenuActionsTest.moc"
