/*
 * Checks how an InstanceList keeps instance groups in memory and in its JSON group file. init()
 * makes the instances "one", "two" and "three" under the root "a", and loadedList() builds a new
 * list over them, reading the group file that a test wrote or an earlier list saved. Group changes
 * are saved within the call that makes them, so savedFile() can parse the result straight away. A
 * second loadedList() plays the part of a restart. To show that a call saves nothing, a test
 * deletes the file first and then checks that it stays away.
 */
#include "InstanceFixtures.h"
#include "core/KeptFiles.h"
#include "instances/InstanceList.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace fixtures;

class InstanceGroupsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<INISettingsObject> m_global;

    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    // init() makes no "data" folder, so a first save has to cope with a missing one.
    QString groupFile() const { return path("data/instgroups.json"); }

    // The group file path is set before loadList(), which reads the groups along with the
    // instances; set afterwards, it would come too late for that read.
    std::unique_ptr<InstanceList> loadedList()
    {
        auto list = std::make_unique<InstanceList>(m_global.get(), QStringList{ path("a") });
        list->setGroupFilePathForTests(groupFile());
        list->loadList();
        return list;
    }

    // Text that does not parse gives an empty object, so a bad file shows up as missing keys in
    // the comparisons.
    QJsonObject savedFile() const { return QJsonDocument::fromJson(readFile(groupFile())).object(); }

    static QStringList sorted(QStringList list)
    {
        list.sort();
        return list;
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_global = makeGlobalSettings(path("global.cfg"));
        for (const char* id : { "one", "two", "three" })
            makeInstance(path("a"), id, id);
    }

    void cleanup()
    {
        m_global.reset();
        // Removes the directory too, and m_dir lasts for the whole class, so the path is made anew
        // for the next test.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void roundTrip()
    {
        {
            // The inner scope ends the first list before the file is examined, so the second half
            // of the test rests on the saved file alone.
            auto list = loadedList();
            // Checks the model's consistency whenever it signals a change and reports through
            // QtTest. Declared after the list, it is destroyed before it.
            QAbstractItemModelTester tester(list.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
            list->setInstanceGroup("one", "Modded");
            list->setInstanceGroup("two", "Modded");
            // Differs from "Modded" in case alone and must remain a group of its own, in memory,
            // in the file and in its collapsed state.
            list->setInstanceGroup("three", "modded");
            list->on_GroupStateChanged("Modded", true);
            QCOMPARE(list->getGroups(), (QStringList{ "Modded", "modded" }));
        }
        const QJsonObject file = savedFile();
        QCOMPARE(file.value("formatVersion").toString(), QString("1"));
        const QJsonObject modded = file.value("groups").toObject().value("Modded").toObject();
        QCOMPARE(modded.value("hidden").toBool(), true);
        QStringList members;
        for (const auto& id : modded.value("instances").toArray())
            members << id.toString();
        // Sorted first, because the order of the members in the file is not part of what is
        // promised here.
        QCOMPARE(sorted(members), (QStringList{ "one", "two" }));
        QVERIFY(!file.contains("ungrouped"));

        auto list = loadedList();
        QCOMPARE(list->getInstanceGroup("one"), QString("Modded"));
        QCOMPARE(list->getInstanceGroup("three"), QString("modded"));
        QCOMPARE(list->index(list->getInstIndex(list->getInstanceById("two"))).data(InstanceList::GroupRole).toString(),
                 QString("Modded"));
        QVERIFY(list->isGroupCollapsed("Modded"));
        QVERIFY(!list->isGroupCollapsed("modded"));
        // The count is not a field checked in the file; after a load it has to match the members
        // read, here "one" and "two".
        QCOMPARE(list->groupCountForTests("Modded"), 2);
    }

    void collapsedUngrouped()
    {
        auto list = loadedList();
        // An empty name stands for the instances without a group. Their collapsed state has its
        // own key beside "groups", and expanding them removes that key instead of storing false.
        list->on_GroupStateChanged(QString(), true);
        QCOMPARE(savedFile().value("ungrouped").toObject(), (QJsonObject{ { "hidden", true } }));
        list->on_GroupStateChanged(QString(), false);
        QVERIFY(!savedFile().contains("ungrouped"));
    }

    void movingEmitsAndCounts()
    {
        auto list = loadedList();
        QSignalSpy changed(list.get(), &QAbstractItemModel::dataChanged);
        list->setInstanceGroup("one", "G");
        QCOMPARE(changed.size(), 1);
        // The third argument of dataChanged lists the roles. Naming GroupRole alone tells views
        // that nothing else about the row has changed.
        QCOMPARE(changed[0][2].value<QList<int>>(), QList<int>{ InstanceList::GroupRole });

        // Deleted so that a save by the next call would be noticed by the file coming back.
        QFile::remove(groupFile());
        list->setInstanceGroup("one", "G");
        QCOMPARE(changed.size(), 1);
        QVERIFY(!QFileInfo::exists(groupFile()));  // nothing saved for a no-op move

        list->on_GroupStateChanged("G", true);
        // "one" was the sole member, so leaving takes the group away together with its collapsed
        // state; a later group "G" would start expanded.
        list->setInstanceGroup("one", "");
        QVERIFY(list->getGroups().isEmpty());
        QVERIFY(!list->isGroupCollapsed("G"));
        // An id that no instance has must not bring a group into being.
        list->setInstanceGroup("nobody", "G");
        QVERIFY(list->getGroups().isEmpty());
    }

    void renameAndDelete()
    {
        auto list = loadedList();
        list->setInstanceGroup("one", "Old");
        list->setInstanceGroup("two", "Old");
        list->setInstanceGroup("three", "Other");
        list->on_GroupStateChanged("Old", true);

        // "Old" is collapsed with two members and "Other" is expanded with one. The merged group
        // counts 2 + 1 = 3 and takes over the collapsed state.
        list->renameGroup("Old", "Other");  // merging into an existing group
        QCOMPARE(list->getGroups(), QStringList{ "Other" });
        QCOMPARE(list->groupCountForTests("Other"), 3);
        QVERIFY(list->isGroupCollapsed("Other"));
        QVERIFY(!list->isGroupCollapsed("Old"));

        list->renameGroup("Other", "New");
        QCOMPARE(list->getGroups(), QStringList{ "New" });
        QCOMPARE(list->getInstanceGroup("two"), QString("New"));

        list->deleteGroup("New");
        QVERIFY(list->getGroups().isEmpty());
        QCOMPARE(list->getInstanceGroup("one"), QString());
        // Deleting a group leaves its instances in place without a group, and the file is saved
        // with an empty "groups" object.
        QVERIFY(savedFile().value("groups").toObject().isEmpty());
    }

    void deletingAnUnusedGroupDoesNotSave()
    {
        auto list = loadedList();
        // Raises the count without moving an instance, which gives a group that has no members.
        // Deleting it changes no instance, so there is nothing to save.
        list->increaseGroupCount("Ghost");
        list->on_GroupStateChanged("Ghost", true);
        QFile::remove(groupFile());
        list->deleteGroup("Ghost");
        QVERIFY(list->getGroups().isEmpty());
        QVERIFY(!list->isGroupCollapsed("Ghost"));
        QVERIFY(!QFileInfo::exists(groupFile()));
    }

    // "groupOfOne" is the group in which "one" ends up, and "keptAside" tells whether the file as
    // a whole is refused and moved to a new name. Single bad entries do not lead to that.
    void reading_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("groupOfOne");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<bool>("keptAside");

        // The list writes the version as text, but the number 1 is read as well.
        QTest::newRow("numeric version")
            << QByteArray(R"({"formatVersion": 1, "groups": {"G": {"instances": ["one"]}}})") << "G"
            << QStringList{ "G" } << false;
        // A newer version's file is kept whole, not saved over in the old form.
        QTest::newRow("version 2") << QByteArray(R"({"formatVersion": "2", "groups": {"G": {"instances": ["one"]}}})")
                                   << "" << QStringList{} << true;
        // The group without a name, the number and the text in place of a list are passed over one
        // by one; "C" is still read.
        QTest::newRow("bad entries skipped")
            << QByteArray(R"({"formatVersion": "1", "groups": {"": {"instances": ["two"]}, "A": 5,
                              "B": {"instances": "one"}, "C": {"instances": ["one"]}}})")
            << "C" << QStringList{ "C" } << false;
        QTest::newRow("collapsed empty group")
            << QByteArray(R"({"formatVersion": "1", "groups": {"E": {"hidden": true, "instances": []}}})") << ""
            << QStringList{} << false;
        // The later group wins, so "one" leaves "A" for "B", and naming it twice in "B" counts
        // once. "A" keeps "two", which leaves one member in each group though both list two ids.
        QTest::newRow("id in two groups")
            << QByteArray(R"({"formatVersion": "1", "groups": {"A": {"instances": ["one", "two"]},
                              "B": {"instances": ["one", "one"]}}})")
            << "B" << QStringList{ "A", "B" } << false;
        QTest::newRow("not json") << QByteArray("{ nope") << "" << QStringList{} << true;
        QTest::newRow("groups not object") << QByteArray(R"({"formatVersion": "1", "groups": []})") << ""
                                           << QStringList{} << true;
    }

    void reading()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, groupOfOne);
        QFETCH(QStringList, groups);
        QFETCH(bool, keptAside);
        writeFile(groupFile(), content);

        auto list = loadedList();
        QCOMPARE(list->getInstanceGroup("one"), groupOfOne);
        QCOMPARE(list->getGroups(), groups);
        // The rows are chosen so that each group left has exactly one member; a new row must keep
        // to that.
        for (const auto& group : groups)
            QCOMPARE(list->groupCountForTests(group), 1);

        const QStringList aside = QDir(path("data")).entryList({ "instgroups.json.broken-*" }, QDir::Files);
        QCOMPARE(aside.size(), keptAside ? 1 : 0);
        if (keptAside) {
            // The file kept aside must hold the same bytes as before, not a form written anew from
            // what was understood.
            QCOMPARE(readFile(path("data/" + aside.first())), content);
            // The next save writes a fresh file beside the kept one.
            list->setInstanceGroup("two", "After");
            QCOMPARE(savedFile().value("formatVersion").toString(), QString("1"));
            QCOMPARE(readFile(path("data/" + aside.first())), content);
        }
    }

    // An entry of a form this version does not read stays in the file as it
    // was through the next save, and the window is told which and why.
    void unreadEntriesSurviveASave()
    {
        KeptFiles kept;
        // Has to be in force before the list loads, since the notices arise while the file is
        // read.
        KeptFiles::Scoped keptScope(&kept);
        writeFile(groupFile(), R"({"formatVersion": "1", "groups": {"A": 5, "B": {"instances": "one"},
                                   "C": {"instances": ["one"]}}})");
        auto list = loadedList();
        QCOMPARE(list->getGroups(), QStringList{ "C" });
        // Any change of group would do here; it makes the list write the file, with the new "D"
        // beside the entries it could not read.
        list->setInstanceGroup("two", "D");

        const QJsonObject groups = savedFile().value("groups").toObject();
        QCOMPARE(groups.value("A"), QJsonValue(5));
        QCOMPARE(groups.value("B"), QJsonValue(QJsonObject{ { "instances", "one" } }));
        QCOMPARE(groups.value("D").toObject().value("instances").toArray(), QJsonArray{ "two" });
        QStringList told;
        for (const KeptFile& file : kept.all()) {
            QCOMPARE(file.path, QFileInfo(groupFile()).absoluteFilePath());
            told << file.what;
        }
        // One notice each for "A" and "B". They are joined and searched, so their order does not
        // matter.
        QCOMPARE(told.size(), 2);
        QVERIFY2(told.join('\n').contains("\u201c" "A" "\u201d is a number where an object belongs."), qPrintable(told.join('\n')));
        QVERIFY2(told.join('\n').contains(R"(has a text as its "instances" where a list belongs.)"), qPrintable(told.join('\n')));

        // Read again, the entries are still there and still not taken.
        auto again = loadedList();
        QCOMPARE(again->getInstanceGroup("two"), QString("D"));
        again->setInstanceGroup("three", "D");
        // A second load and save must not lose the entry either, so it has to be carried along
        // from each load to the next save.
        QCOMPARE(savedFile().value("groups").toObject().value("A"), QJsonValue(5));
    }

    // A FIFO in the file's place is moved aside without being opened for a
    // read that would wait, and the notice says what it was.
    void fifoGroupFileIsToldWithItsCause()
    {
        KeptFiles kept;
        KeptFiles::Scoped keptScope(&kept);
        // mkfifo() makes no parent folders, so "data" has to exist beforehand.
        QVERIFY(QDir().mkpath(path("data")));
        QCOMPARE(::mkfifo(QFile::encodeName(groupFile()).constData(), 0600), 0);
        auto list = loadedList();
        QCOMPARE(kept.all().size(), 1);
        QVERIFY2(kept.all().first().what.startsWith("It is not a regular file"), qPrintable(kept.all().first().what));
        QVERIFY(!kept.all().first().keptAs.isEmpty());
    }

    void collapsedEmptyGroupIsNotWrittenBack()
    {
        writeFile(groupFile(), R"({"formatVersion": "1", "groups": {"E": {"hidden": true, "instances": []}}})");
        auto list = loadedList();
        // The collapsed state is read although the group has no members and is not listed; the
        // next save writes groups with members and so drops "E".
        QVERIFY(list->isGroupCollapsed("E"));
        list->setInstanceGroup("one", "G");
        QVERIFY(!savedFile().value("groups").toObject().contains("E"));
    }

    // The old place of the file is the instance root itself. It is read while the new file is
    // missing, and the old one is left where it was.
    void legacyFileIsMigrated()
    {
        writeFile(path("a/instgroups.json"), R"({"formatVersion": "1", "groups": {"L": {"instances": ["two"]}}})");
        {
            auto list = loadedList();
            QCOMPARE(list->getInstanceGroup("two"), QString("L"));
        }
        // No group was changed in the scope above, so it was loading alone that wrote the new
        // file.
        QVERIFY(QFileInfo::exists(groupFile()));
        QVERIFY(QFileInfo::exists(path("a/instgroups.json")));
        writeFile(path("a/instgroups.json"), R"({"formatVersion": "1", "groups": {"X": {"instances": ["two"]}}})");
        auto list = loadedList();
        // The old file now says "X", but once the new file exists it is the one that counts.
        QCOMPARE(list->getInstanceGroup("two"), QString("L"));
    }

    // loadList() has not run, so the list knows no instances yet; a save at this point would
    // replace the stored groups with ones that lack their members.
    void noSaveBeforeDiscovery()
    {
        InstanceList list(m_global.get(), { path("a") });
        list.setGroupFilePathForTests(groupFile());
        list.on_GroupStateChanged("G", true);
        QVERIFY(!QFileInfo::exists(groupFile()));
    }
};

QTEST_GUILESS_MAIN(InstanceGroupsTest)
#include "InstanceGroupsTest.moc"
