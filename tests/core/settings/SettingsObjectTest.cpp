/*
 * Exercises a settings registry and the settings it hands out, with a map in place of a settings
 * file. Setting or resetting a value goes through the registry to the storage hooks and is then
 * announced by the registry and by the setting. Reading asks the storage first and falls back to
 * the default when that answer is invalid. The later tests lay an instance registry over a global
 * one, with a gate setting that decides which of the two counts. Registries are local to each test
 * function, and many tests write straight into the map to prepare a stored value without a signal
 * or a counted write.
 */
#include "core/settings/OverrideSetting.h"
#include "core/settings/PassthroughSetting.h"
#include "core/settings/SettingsObject.h"

#include "SettingSpy.h"

#include <QTest>

namespace {

// Storage kept in memory under each setting's id, counting writes.
class MemorySettings : public SettingsObject {
public:
    using SettingsObject::SettingsObject;

    // Nothing to hold back or flush: each hook below changes the map at once.
    void suspendSave() override {}
    void resumeSave() override {}

    // Public so that a test can plant or inspect values behind the registry's back. An insert made
    // here emits no signal and leaves the write counter alone.
    QMap<QString, QVariant> store;
    // Counts calls of both storage hooks, not changes of content. Tests set it back to 0 after
    // their preparation, so that only the step under test is counted.
    int writes = 0;

protected:
    void changeSetting(const Setting& setting, QVariant value) override
    {
        // Stores whatever arrives, even an invalid value. Such an entry then reads the same as a
        // missing one, because reading looks only at the value.
        store.insert(setting.id(), value);
        ++writes;
    }
    void resetSetting(const Setting& setting) override
    {
        // Removing an id that is not in the map does nothing, but the call still counts as a
        // write.
        store.remove(setting.id());
        ++writes;
    }
    // A missing id gives an invalid QVariant, and that is the sign for falling back to the
    // default. Only the id is looked up here, so a value planted under a synonym would not be
    // found.
    QVariant retrieveValue(const Setting& setting) override { return store.value(setting.id()); }
};

}  // namespace

// A slot whose name ends in _data fills a table for the slot of the same name, which then runs
// once per row and fetches the columns by their names.
class SettingsObjectTest : public QObject {
    Q_OBJECT

private slots:
    // The first key of the list becomes the id and the whole list is kept as config keys. Lookups
    // by get, contains and getSetting know the id alone, so the second key finds nothing.
    void synonymsAreNotIds()
    {
        MemorySettings settings;
        auto setting = settings.registerSetting({ "MinMemAlloc", "MinMemoryAlloc" }, 512);
        QVERIFY(setting);
        QCOMPARE(setting->id(), QString("MinMemAlloc"));
        QCOMPARE(setting->configKeys(), QStringList({ "MinMemAlloc", "MinMemoryAlloc" }));
        QCOMPARE(settings.get("MinMemAlloc"), QVariant(512));
        QVERIFY(!settings.get("MinMemoryAlloc").isValid());
        QVERIFY(!settings.contains("MinMemoryAlloc"));
        QCOMPARE(settings.getSetting("MinMemAlloc"), setting);
        QVERIFY(!settings.getSetting("MinMemoryAlloc"));

        QCOMPARE(settings.registerSetting({ "Solo" }, 1)->configKeys(), QStringList{ "Solo" });
    }

    // The kind picks which of the three ways to register is tried against an id that is already
    // taken.
    void registerTakenId_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("plain") << "plain";
        QTest::newRow("override") << "override";
        QTest::newRow("passthrough") << "passthrough";
    }
    void registerTakenId()
    {
        QFETCH(QString, kind);
        MemorySettings global;
        MemorySettings settings;
        // This one lives in another registry, so its id does not clash yet. An override or
        // passthrough takes over the id of the setting it wraps, which is how "Java" collides in
        // the second registry.
        auto wrapped = global.registerSetting("Java", "java");
        auto gate = settings.registerSetting("OverrideJava", false);
        auto first = settings.registerSetting("Java", "first");

        // Has to come before the call that logs. It is also a check: Qt Test fails the test if the
        // message does not turn up.
        QTest::ignoreMessage(QtCriticalMsg, "Failed to register setting Java. ID already exists.");
        std::shared_ptr<Setting> second;
        if (kind == "plain")
            second = settings.registerSetting({ "Java", "OldJava" }, "second");
        else if (kind == "override")
            second = settings.registerOverride(wrapped, gate);
        else
            second = settings.registerPassthrough(wrapped, gate);

        // The refused registration returns null and must leave the first setting in place, with
        // its own default still in force.
        QVERIFY(!second);
        QCOMPARE(settings.getSetting("Java"), first);
        QCOMPARE(settings.get("Java"), QVariant("first"));
    }

    void registerEmptyListGivesNothing()
    {
        // Without a first key there is no id, so both spellings of an empty list give a null
        // pointer.
        MemorySettings settings;
        QVERIFY(!settings.registerSetting(QStringList(), 1));
        QVERIFY(!settings.registerSetting({}, 1));
    }

    void getOrRegisterKeepsExisting()
    {
        MemorySettings settings;
        auto first = settings.registerSetting({ "A", "OldA" }, 1);
        // The id is taken, so the existing setting comes back and the new default 2 is dropped:
        // the value stays 1.
        QCOMPARE(settings.getOrRegisterSetting("A", 2), first);
        QCOMPARE(settings.get("A"), QVariant(1));

        // An unknown id is registered on the spot, with the id as its only config key.
        auto fresh = settings.getOrRegisterSetting("B", 3);
        QVERIFY(fresh);
        QCOMPARE(fresh->configKeys(), QStringList{ "B" });
        QCOMPARE(settings.get("B"), QVariant(3));
    }

    void getFallsBackToDefault_data()
    {
        // An invalid "stored" stands for nothing stored. Only an invalid value gives way to the
        // default: an empty string or a 0 is valid and wins over the default 5.
        QTest::addColumn<QVariant>("defaultValue");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("nothing stored") << QVariant(5) << QVariant() << QVariant(5);
        QTest::newRow("stored wins") << QVariant(5) << QVariant(7) << QVariant(7);
        QTest::newRow("empty text is a value") << QVariant(5) << QVariant(QString()) << QVariant(QString());
        QTest::newRow("zero is a value") << QVariant(5) << QVariant(0) << QVariant(0);
        QTest::newRow("invalid default") << QVariant() << QVariant() << QVariant();
    }
    void getFallsBackToDefault()
    {
        QFETCH(QVariant, defaultValue);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, expected);
        MemorySettings settings;
        auto setting = settings.registerSetting("A", defaultValue);
        if (stored.isValid())
            settings.store.insert("A", stored);
        QCOMPARE(setting->get(), expected);
        // Compared on its own, so that the result does not hang on how QVariant equality treats an
        // invalid value against an empty one.
        QCOMPARE(setting->get().isValid(), expected.isValid());
    }

    void setOnlyAnnouncesChanges_data()
    {
        // The default is 5 in every row. With 7 stored, setting 7 is silent and setting 8 is
        // announced. With nothing stored, setting 5 is announced too, although get already
        // returned 5, because the value now becomes a stored one.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("announced");
        QTest::newRow("same as stored") << QVariant(7) << QVariant(7) << false;
        QTest::newRow("differs from stored") << QVariant(7) << QVariant(8) << true;
        // Compared with what is stored, not with the default.
        QTest::newRow("default while nothing stored") << QVariant() << QVariant(5) << true;
        QTest::newRow("default while other value stored") << QVariant(7) << QVariant(5) << true;
        QTest::newRow("invalid while nothing stored") << QVariant() << QVariant() << false;
        QTest::newRow("invalid while value stored") << QVariant(7) << QVariant() << true;
    }
    void setOnlyAnnouncesChanges()
    {
        QFETCH(QVariant, stored);
        QFETCH(QVariant, value);
        QFETCH(bool, announced);
        MemorySettings settings;
        auto setting = settings.registerSetting("A", 5);
        if (stored.isValid())
            settings.store.insert("A", stored);
        // Attached after the preparation, one to the setting and one to the registry, since both
        // announce a change.
        SettingSpy own(setting.get());
        SettingSpy registry(&settings);

        setting->set(value);

        // Signals and writes go together: a silent set must not touch the storage, and an
        // announced one writes exactly once.
        QCOMPARE(own.changes.size(), announced ? 1 : 0);
        QCOMPARE(registry.changes.size(), announced ? 1 : 0);
        QCOMPARE(settings.writes, announced ? 1 : 0);
        if (announced) {
            QCOMPARE(registry.changes.first().setting, setting.get());
            QCOMPARE(registry.changes.first().value, value);
            QCOMPARE(settings.store.value("A"), value);
        }
    }

    void listenerSeesStoredValue()
    {
        MemorySettings settings;
        auto setting = settings.registerSetting("A", 5);
        QVariant seen;
        // The listener reads the setting from inside the signal. It sees 9 only because the value
        // is stored before the signal goes out; in the opposite order it would still read the
        // default 5.
        connect(&settings, &SettingsObject::SettingChanged, this, [&] { seen = setting->get(); });
        setting->set(9);
        QCOMPARE(seen, QVariant(9));

        // The same rule for a reset: the stored 9 must be gone before the signal, so that the
        // listener reads 5.
        connect(&settings, &SettingsObject::settingReset, this, [&] { seen = setting->get(); });
        setting->reset();
        QCOMPARE(seen, QVariant(5));
    }

    // The setting's own listeners come after the store and the registry's.
    void settingListenersComeLast()
    {
        MemorySettings settings;
        auto setting = settings.registerSetting("A", 5);
        QStringList order;
        QVariant seen;
        // Connected before the registry's listener, so the expected order cannot be a mere effect
        // of which connection was made first.
        connect(setting.get(), &Setting::SettingChanged, this, [&] {
            order << "setting";
            seen = setting->get();
        });
        connect(&settings, &SettingsObject::SettingChanged, this, [&] { order << "registry"; });
        connect(setting.get(), &Setting::settingReset, this, [&] {
            order << "setting reset";
            seen = setting->get();
        });
        connect(&settings, &SettingsObject::settingReset, this, [&] { order << "registry reset"; });
        setting->set(9);
        QCOMPARE(seen, QVariant(9));
        setting->reset();
        QCOMPARE(seen, QVariant(5));
        QCOMPARE(order, QStringList({ "registry", "setting", "registry reset", "setting reset" }));
    }

    // Unlike set, a reset is announced even when there was nothing to remove.
    void resetAlwaysAnnounces_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("value stored") << true;
        QTest::newRow("nothing stored") << false;
    }
    void resetAlwaysAnnounces()
    {
        QFETCH(bool, stored);
        MemorySettings settings;
        auto setting = settings.registerSetting("A", 5);
        if (stored)
            setting->set(8);
        // Created after the set above, so the spies see the reset alone.
        SettingSpy own(setting.get());
        SettingSpy registry(&settings);

        settings.reset("A");

        QCOMPARE(own.resets.size(), 1);
        // The effective value may go from 8 back to 5, yet listeners get one reset and no change.
        // Code that follows a value has to listen to both signals.
        QCOMPARE(registry.resets, QList<const Setting*>{ setting.get() });
        QVERIFY(registry.changes.isEmpty());
        QVERIFY(!settings.store.contains("A"));
        QCOMPARE(setting->get(), QVariant(5));
    }

    void unknownIds()
    {
        MemorySettings settings;
        SettingSpy spy(&settings);

        // Setting an unknown id logs this message and returns false. Resetting one has no effect,
        // and reading one gives an invalid value.
        QTest::ignoreMessage(QtCriticalMsg, "Error changing setting Nope. Setting doesn't exist.");
        QVERIFY(!settings.set("Nope", 1));
        settings.reset("Nope");
        QVERIFY(!settings.get("Nope").isValid());

        QVERIFY(spy.changes.isEmpty());
        QVERIFY(spy.resets.isEmpty());
        // Still 0, so an unknown id never gets as far as the storage hooks.
        QCOMPARE(settings.writes, 0);
    }

    void setByIdReachesTheSetting()
    {
        MemorySettings settings;
        auto setting = settings.registerSetting("A", 5);
        // Watches the setting, not the registry: a set by id must be heard by those who hold only
        // the setting itself.
        SettingSpy own(setting.get());
        QVERIFY(settings.set("A", 6));
        QCOMPARE(own.changes.size(), 1);
        QCOMPARE(settings.get("A"), QVariant(6));
    }

    // A reload writes the default of a setting that has nothing stored and announces it. Here 10
    // is already stored for the first setting, the second gets its default 2, and the third has no
    // default to write, which makes one change and one write.
    void reloadAnnouncesOnlyMissingValues()
    {
        MemorySettings settings;
        auto stored = settings.registerSetting("Stored", 1);
        auto missing = settings.registerSetting("Missing", 2);
        auto noDefault = settings.registerSetting("NoDefault");
        stored->set(10);
        // The set above counted as a write, which would spoil the count of 1 expected from the
        // reload.
        settings.writes = 0;
        SettingSpy changed(&settings);

        QVERIFY(settings.reload());

        QCOMPARE(changed.changes.size(), 1);
        QCOMPARE(changed.changes.first().setting, missing.get());
        QCOMPARE(changed.changes.first().value, QVariant(2));
        QCOMPARE(settings.store.value("Missing"), QVariant(2));
        QVERIFY(!settings.store.contains("NoDefault"));
        QCOMPARE(settings.writes, 1);

        // Now everything with a value is stored: nothing more to say.
        changed.clear();
        // The first reload stored the 2, so a second one finds nothing missing and stays silent.
        QVERIFY(settings.reload());
        QVERIFY(changed.changes.isEmpty());
    }

    // Callers may hold the shared pointer longer than the registry exists. The setting then has no
    // storage to ask: it reads its default 5, not the 6 set earlier, and set and reset must simply
    // return.
    void settingOutlivesItsRegistry()
    {
        std::shared_ptr<Setting> setting;
        {
            MemorySettings settings;
            setting = settings.registerSetting("A", 5);
            setting->set(6);
        }
        QCOMPARE(setting->get(), QVariant(5));
        setting->set(7);
        setting->reset();
    }

    // Layering: an instance registry over a global one.

    void overrideFollowsGate()
    {
        MemorySettings global;
        MemorySettings instance;
        auto globalJava = global.registerSetting("JavaPath", "java");
        auto gate = instance.registerSetting("OverrideJava", false);
        auto java = instance.registerOverride(globalJava, gate);
        QVERIFY(java);
        QCOMPARE(java->id(), QString("JavaPath"));
        instance.store.insert("JavaPath", "/opt/java");
        instance.writes = 0;

        // The instance has a value of its own, but the gate is off, so the global value is read.
        QCOMPARE(java->get(), QVariant("java"));
        // Turning the gate on uncovers the value planted earlier; nothing is copied between the
        // registries.
        gate->set(true);
        QCOMPARE(java->get(), QVariant("/opt/java"));
        QCOMPARE(instance.get("JavaPath"), QVariant("/opt/java"));
        QCOMPARE(instance.writes, 1);  // the gate only
    }

    void overrideSetStoresForInstanceWhateverTheGate()
    {
        MemorySettings global;
        MemorySettings instance;
        auto globalJava = global.registerSetting("JavaPath", "java");
        auto gate = instance.registerSetting("OverrideJava", false);
        auto java = instance.registerOverride(globalJava, gate);
        SettingSpy instanceSpy(&instance);
        SettingSpy globalSpy(&global);

        // The gate decides what is read, not where an override writes. With the gate off the value
        // goes into the instance's storage and is announced there, while reading still gives the
        // global "java".
        java->set("/opt/java");

        QCOMPARE(instanceSpy.changes.size(), 1);
        QCOMPARE(instanceSpy.changes.first().setting, java.get());
        QVERIFY(globalSpy.changes.isEmpty());
        QCOMPARE(instance.store.value("JavaPath"), QVariant("/opt/java"));
        QCOMPARE(java->get(), QVariant("java"));

        java->reset();
        QVERIFY(!instance.store.contains("JavaPath"));
        // Neither the set nor the reset of the override reached the global registry.
        QCOMPARE(global.writes, 0);
    }

    // With the gate on but nothing stored, an override uses the wrapped setting's current value as
    // its default. That is looked up at each read, so a later global change shows through until
    // the instance stores a value of its own.
    void overrideWithoutOwnValueFollowsGlobal()
    {
        MemorySettings global;
        MemorySettings instance;
        auto globalJava = global.registerSetting("JavaPath", "java");
        auto gate = instance.registerSetting("OverrideJava", true);
        auto java = instance.registerOverride(globalJava, gate);

        QCOMPARE(java->get(), QVariant("java"));
        globalJava->set("/usr/bin/java");
        QCOMPARE(java->get(), QVariant("/usr/bin/java"));
        QCOMPARE(java->defValue(), QVariant("/usr/bin/java"));
        java->set("/opt/java");
        QCOMPARE(java->get(), QVariant("/opt/java"));
        // The instance now has its own value, which hides this change.
        globalJava->set("/elsewhere");
        QCOMPARE(java->get(), QVariant("/opt/java"));
    }

    // The wrapped setting's config keys come along, older names included, not just its id.
    void overrideKeepsWrappedSynonyms()
    {
        MemorySettings global;
        MemorySettings instance;
        auto wrapped = global.registerSetting({ "MinMemAlloc", "MinMemoryAlloc" }, 512);
        auto gate = instance.registerSetting("OverrideMemory", false);
        QCOMPARE(instance.registerOverride(wrapped, gate)->configKeys(), wrapped->configKeys());
        QCOMPARE(instance.registerPassthrough(global.registerSetting({ "B", "OldB" }))->configKeys(),
                 QStringList({ "B", "OldB" }));
    }

    void gateValueConvertsToBool_data()
    {
        // The text "false" must count as off, although it is a string that is not empty. An
        // invalid gate value counts as off as well.
        QTest::addColumn<QVariant>("gateValue");
        QTest::addColumn<bool>("on");
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("false") << QVariant(false) << false;
        // Values read back from a file are text.
        QTest::newRow("text true") << QVariant("true") << true;
        QTest::newRow("text false") << QVariant("false") << false;
        QTest::newRow("one") << QVariant(1) << true;
        QTest::newRow("zero") << QVariant(0) << false;
        QTest::newRow("invalid") << QVariant() << false;
    }
    void gateValueConvertsToBool()
    {
        QFETCH(QVariant, gateValue);
        QFETCH(bool, on);
        MemorySettings global;
        MemorySettings instance;
        auto wrapped = global.registerSetting("A", "global");
        // Registered without a default, so the planted value alone decides, and the invalid row
        // really leaves the gate without any value.
        auto gate = instance.registerSetting("OverrideA");
        instance.store.insert("OverrideA", gateValue);
        instance.store.insert("A", "instance");
        auto over = instance.registerOverride(wrapped, gate);
        QCOMPARE(over->get(), QVariant(on ? "instance" : "global"));
    }

    void passthroughWithoutGateActsOnGlobalOnly()
    {
        MemorySettings global;
        MemorySettings instance;
        auto globalLines = global.registerSetting("ConsoleMaxLines", 100000);
        // With a null gate the passthrough reads, writes and resets the global setting, and the
        // instance's storage plays no part.
        auto lines = instance.registerPassthrough(globalLines, nullptr);
        QVERIFY(lines);
        instance.store.insert("ConsoleMaxLines", 5);  // left over in the instance file: ignored
        instance.writes = 0;
        SettingSpy instanceSpy(&instance);
        SettingSpy globalSpy(&global);

        QCOMPARE(lines->get(), QVariant(100000));
        lines->set(200);
        QCOMPARE(global.store.value("ConsoleMaxLines"), QVariant(200));
        QCOMPARE(lines->get(), QVariant(200));
        QCOMPARE(globalSpy.changes.size(), 1);
        // Listeners of the global registry are told about the global setting, not about the
        // passthrough that was used to change it.
        QCOMPARE(globalSpy.changes.first().setting, globalLines.get());
        lines->reset();
        QVERIFY(!global.store.contains("ConsoleMaxLines"));

        QCOMPARE(instance.writes, 0);
        // Even the reset leaves the instance's leftover value where it was.
        QCOMPARE(instance.store.value("ConsoleMaxLines"), QVariant(5));
        QVERIFY(instanceSpy.changes.isEmpty());
        QVERIFY(instanceSpy.resets.isEmpty());
    }

    // With the gate on, a set stores the value in both registries and a reset removes it from
    // both. This differs from an override, which writes to the instance alone.
    void passthroughWithGateOnWritesBoth()
    {
        MemorySettings global;
        MemorySettings instance;
        auto wrapped = global.registerSetting("Wrapper", "");
        auto gate = instance.registerSetting("OverrideCommands", true);
        auto wrapper = instance.registerPassthrough(wrapped, gate);

        wrapper->set("nice");
        QCOMPARE(instance.store.value("Wrapper"), QVariant("nice"));
        QCOMPARE(global.store.value("Wrapper"), QVariant("nice"));

        wrapper->reset();
        QVERIFY(!instance.store.contains("Wrapper"));
        QVERIFY(!global.store.contains("Wrapper"));
    }

    // With the gate off the instance is left out, so the value ends up in the global storage only.
    void passthroughWithGateOffWritesGlobalOnly()
    {
        MemorySettings global;
        MemorySettings instance;
        auto wrapped = global.registerSetting("Wrapper", "");
        auto gate = instance.registerSetting("OverrideCommands", false);
        auto wrapper = instance.registerPassthrough(wrapped, gate);
        instance.writes = 0;

        wrapper->set("nice");
        QCOMPARE(global.store.value("Wrapper"), QVariant("nice"));
        QVERIFY(!instance.store.contains("Wrapper"));
        QCOMPARE(instance.writes, 0);
    }

    // With the gate off the default is the wrapped setting's own default. With it on, the default
    // is the global value in force, since that is what the instance reads while it stores nothing
    // itself.
    void passthroughDefault_data()
    {
        QTest::addColumn<bool>("gateOn");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("gate off: global default") << false << QVariant("default");
        QTest::newRow("gate on: global value") << true << QVariant("current");
    }
    void passthroughDefault()
    {
        QFETCH(bool, gateOn);
        QFETCH(QVariant, expected);
        MemorySettings global;
        MemorySettings instance;
        auto wrapped = global.registerSetting("A", "default");
        // Makes the global value differ from the global default, so that the two rows can be told
        // apart.
        wrapped->set("current");
        auto gate = instance.registerSetting("OverrideA", gateOn);
        auto through = instance.registerPassthrough(wrapped, gate);
        QCOMPARE(through->defValue(), expected);
        if (gateOn)
            QCOMPARE(through->get(), expected);  // nothing stored for the instance
    }

    // Reloading an instance refreshes its own values but must never push
    // anything into the global registry.
    void instanceReloadLeavesGlobalAlone_data()
    {
        // An invalid gate value means that no gate is registered. The last column tells whether
        // the reload should store the default for the instance: overrides do so whatever their
        // gate says, passthroughs only with the gate on.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("gateValue");
        QTest::addColumn<bool>("instanceStoresValue");
        QTest::newRow("passthrough without gate") << "passthrough" << QVariant() << false;
        QTest::newRow("passthrough, gate off") << "passthrough" << QVariant(false) << false;
        QTest::newRow("passthrough, gate on") << "passthrough" << QVariant(true) << true;
        QTest::newRow("override, gate off") << "override" << QVariant(false) << true;
        QTest::newRow("override, gate on") << "override" << QVariant(true) << true;
    }
    void instanceReloadLeavesGlobalAlone()
    {
        QFETCH(QString, kind);
        QFETCH(QVariant, gateValue);
        QFETCH(bool, instanceStoresValue);
        MemorySettings global;
        MemorySettings instance;
        auto wrapped = global.registerSetting("A", "default");
        std::shared_ptr<Setting> gate;
        if (gateValue.isValid()) {
            gate = instance.registerSetting("OverrideA", false);
            // Stored explicitly, even when it equals the default false, so the gate has a stored
            // value before the reload starts.
            gate->set(gateValue);
        }
        auto layered = kind == "override" ? instance.registerOverride(wrapped, gate) : instance.registerPassthrough(wrapped, gate);
        QVERIFY(layered);
        SettingSpy globalSpy(&global);

        QVERIFY(instance.reload());

        QVERIFY(globalSpy.changes.isEmpty());
        QCOMPARE(global.writes, 0);
        // The telling row is the passthrough with its gate on. An ordinary set there writes to
        // both registries, but a reload must store "default" for the instance and leave the global
        // storage empty.
        QVERIFY(global.store.isEmpty());
        QCOMPARE(instance.store.contains("A"), instanceStoresValue);
        if (instanceStoresValue)
            QCOMPARE(instance.store.value("A"), QVariant("default"));
        QCOMPARE(layered->get(), QVariant("default"));
    }
};

// Runs without a GUI application. The include after it is needed because the Q_OBJECT class is
// declared in this source file.
QTEST_GUILESS_MAIN(SettingsObjectTest)
#include "SettingsObjectTest.moc"
