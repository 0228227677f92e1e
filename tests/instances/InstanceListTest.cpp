/*
 * Runs InstanceList against real instance directories written under a temporary directory and
 * checks what the list, its model signals and the settings files look like afterwards. A typical
 * test writes instances to disk, builds a list through the shared helper, attaches spies or a
 * model tester, and only then calls loadList, because construction alone loads nothing. Qt Test
 * runs init before and cleanup after each test function and each data row, so cases share the
 * directory path but none of its contents. Play time tests also install a scoped set of services,
 * which has to be in place before the list loads.
 */
#include "InstanceFixtures.h"
#include "instances/InstanceList.h"
#include "instances/ListedInstance.h"
#include "support/FileWriteCount.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace fixtures;

namespace {
// Adds no behaviour. Its only use is to be a distinct type, so that a dynamic_cast can tell an
// instance built by the custom factory from one built any other way.
class ListedInstanceProbe : public ListedInstance {
public:
    using ListedInstance::ListedInstance;
};
}  // namespace

class InstanceListTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Lists receive this as a raw pointer, so it must outlive them. The tests keep their lists as
    // locals, which are gone before cleanup resets it.
    std::unique_ptr<INISettingsObject> m_global;

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    // Returns a list that has not been loaded yet, which leaves the caller time to attach spies or
    // set a factory. The group file is redirected into the temporary directory so that it is
    // removed along with everything else in cleanup.
    std::unique_ptr<InstanceList> makeList(const QStringList& roots)
    {
        auto list = std::make_unique<InstanceList>(m_global.get(), roots);
        list->setGroupFilePathForTests(path("instgroups.json"));
        return list;
    }

    // Gives the IDs in row order. Tests that span several instances sort the result before
    // comparing, so they do not depend on the order in which directories are found.
    static QStringList ids(const InstanceList& list)
    {
        QStringList result;
        for (int row = 0; row < list.count(); ++row)
            result << list.at(row)->id();
        return result;
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_global = makeGlobalSettings(path("global.cfg"));
    }

    void cleanup()
    {
        // The settings object is backed by a file in the directory, so it is released before that
        // file is deleted.
        m_global.reset();
        // The QTemporaryDir lives as long as the test object, so it has to be emptied by hand.
        // removeRecursively also deletes the directory itself, hence the mkpath that follows;
        // without it the next init would have no directory to work in.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void rootsAreCreatedCanonicalAndUnique()
    {
        QDir().mkpath(path("real"));
        QVERIFY(QFile::link(path("real"), path("alias")));
        // Four entries must shrink to two roots: the missing path is created, while the alias and
        // the path ending in a dot both resolve to the same real directory. The order of first
        // appearance is kept.
        InstanceList list(m_global.get(), { path("missing/inner"), path("real"), path("alias"), path("real/.") });
        // canonicalPath gives an empty string for a path that does not exist, so the expected
        // value can only be computed after the constructor has created the missing root.
        QCOMPARE(list.instanceRoots(), (QStringList{ QDir(path("missing/inner")).canonicalPath(),
                                                     QDir(path("real")).canonicalPath() }));
        QVERIFY(QFileInfo(path("missing/inner")).isDir());
    }

    void discoversAcrossRootsWithHiddenAndDuplicates()
    {
        makeInstance(path("a"), "one", "One");
        makeInstance(path("a"), ".hidden", "Hidden");
        makeInstance(path("b"), "two", "Two");
        // Has the same ID as an instance in the first root. Roots are searched in order, so the
        // earlier one wins and this one is skipped with a warning.
        makeInstance(path("b"), "one", "Shadowed");
        // Neither this directory nor the one under .tmp holds an instance, so both must stay out
        // of the list, although a hidden directory that does hold one is loaded.
        QDir().mkpath(path("a/not-an-instance"));
        QDir().mkpath(path("a/.tmp/abc123"));

        auto list = makeList({ path("a"), path("b") });
        // Must be registered before loadList. It also acts as a check, since Qt Test fails the
        // test if the expected warning never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Duplicate instance ID \"one\".*Skipping"));
        list->loadList();

        auto found = ids(*list);
        found.sort();
        QCOMPARE(found, (QStringList{ ".hidden", "one", "two" }));
        QCOMPARE(list->getInstanceById("one")->name(), QString("One"));
        QCOMPARE(list->rootForInstance("two"), QDir(path("b")).canonicalPath());
        // An unknown ID falls back to the first root instead of giving an empty path.
        QCOMPARE(list->rootForInstance("unknown"), QDir(path("a")).canonicalPath());
    }

    void symlinksIntoRootsAreLoadedOnce()
    {
        makeInstance(path("a"), "real", "Real");
        makeInstance(path("outside"), "far", "Far");
        // This link leads to a sibling that the same root already provides, so it must not add a
        // second row. The next link leads outside the root and is loaded under the name of the
        // link.
        QVERIFY(QFile::link(path("a/real"), path("a/link-to-real")));
        QVERIFY(QFile::link(path("outside/far"), path("a/link-out")));

        auto list = makeList({ path("a") });
        list->loadList();
        auto found = ids(*list);
        found.sort();
        QCOMPARE(found, (QStringList{ "link-out", "real" }));
        // The instance root keeps the path through the link and is not resolved to the target
        // directory.
        QCOMPARE(list->getInstanceById("link-out")->instanceRoot(),
                 QDir(path("a")).canonicalPath() + "/link-out");
    }

    // A missing type counts as loadable, while a type that is present must match exactly,
    // including case. The unparsable file yields no type and is therefore loaded as well.
    void instanceTypeDecidesLoading_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("no type") << QByteArray() << true;
        QTest::newRow("OneSix") << QByteArray("InstanceType=OneSix\n") << true;
        QTest::newRow("other case") << QByteArray("InstanceType=onesix\n") << false;
        QTest::newRow("legacy") << QByteArray("InstanceType=Legacy\n") << false;
        QTest::newRow("garbage file") << QByteArray("\x01\x02[[[=\n==\n[General\nname") << true;
    }

    void instanceTypeDecidesLoading()
    {
        QFETCH(QByteArray, config);
        QFETCH(bool, loaded);
        writeFile(path("a/inst/instance.cfg"), config);
        auto list = makeList({ path("a") });
        list->loadList();
        QCOMPARE(list->count(), loaded ? 1 : 0);
        // None of the configurations supplies a uuid, so a loaded instance must have been given
        // one. The condition also keeps at(0) from being called on an empty list.
        if (loaded)
            QVERIFY(!list->at(0)->uuid().isEmpty());
    }

    void reloadKeepsAddsAndRemovesInRuns()
    {
        for (int i = 0; i < 10; ++i)
            makeInstance(path("a"), QString("i%1").arg(i), QString("I %1").arg(i));
        auto list = makeList({ path("a") });
        QAbstractItemModelTester tester(list.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        list->loadList();
        QCOMPARE(list->count(), 10);

        const QStringList before = ids(*list);
        // Pointers are kept to prove that a reload reuses the objects of surviving instances.
        // Those of deleted instances dangle after the reload, so only kept[0] and kept[4] are
        // compared later.
        std::vector<BaseInstance*> kept;
        for (int row = 0; row < 10; ++row)
            kept.push_back(list->at(row));

        QSignalSpy removed(list.get(), &QAbstractItemModel::rowsAboutToBeRemoved);
        QSignalSpy inserted(list.get(), &QAbstractItemModel::rowsInserted);
        // Directories are chosen by the row they occupy, not by name, because the row order need
        // not follow the numbering. Rows 2 and 3 form one run and row 7 another.
        for (int row : { 2, 3, 7 })
            QVERIFY(QDir(path("a/" + before[row])).removeRecursively());
        makeInstance(path("a"), "new", "New");
        list->loadList();

        // Two runs give two removals, reported from the back: 7 to 7 first, then 2 to 3. Working
        // backwards keeps the lower row numbers valid while rows disappear.
        QCOMPARE(removed.size(), 2);
        QCOMPARE(removed[0][1].toInt(), 7);
        QCOMPARE(removed[0][2].toInt(), 7);
        QCOMPARE(removed[1][1].toInt(), 2);
        QCOMPARE(removed[1][2].toInt(), 3);
        QCOMPARE(inserted.size(), 1);
        // Ten minus three plus one gives eight. The new instance is appended at row 7, and the
        // former row 4 moves up to row 2.
        QCOMPARE(list->count(), 8);
        QCOMPARE(list->at(7)->id(), QString("new"));
        QCOMPARE(list->at(0), kept[0]);
        QCOMPARE(list->at(2), kept[4]);
    }

    void changingRootsRecreatesEverything()
    {
        makeInstance(path("a"), "one", "One");
        makeInstance(path("b"), "two", "Two");
        m_global->set("InstanceDir", path("a"));
        auto list = makeList({ path("a") });
        QAbstractItemModelTester tester(list.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        list->loadList();
        QCOMPARE(ids(*list), QStringList{ "one" });

        // Listens for rowsRemoved, so a count of one means the old rows were taken out in a single
        // step before the new roots were loaded.
        QSignalSpy reset(list.get(), &QAbstractItemModel::rowsRemoved);
        list->on_InstFolderChanged(*m_global->getSetting("InstanceDir"), {});
        QCOMPARE(reset.size(), 0);  // same roots: nothing happens

        m_global->set("AdditionalInstanceDirs", QStringList{ "", path("b") });
        list->on_InstFolderChanged(*m_global->getSetting("AdditionalInstanceDirs"), {});
        QCOMPARE(reset.size(), 1);
        QCOMPARE(list->instanceRoots().size(), 2);
        auto found = ids(*list);
        found.sort();
        QCOMPARE(found, (QStringList{ "one", "two" }));
    }

    void playTimeIsMigratedOnce()
    {
        makeInstance(path("a"), "one", "One", "totalTimePlayed=100\n");
        makeInstance(path("a"), "two", "Two", "totalTimePlayed=20\n");
        makeInstance(path("a"), "uncounted", "U", "totalTimePlayed=5000\nCountGameTime=false\n");
        auto playTime = makePlayTimeSettings(path("playtime.cfg"));
        playTime->set("TotalPlayTime", 3);
        TestServices services;
        services.playTime = playTime.get();
        InstanceServices::Scoped scoped(&services);

        auto list = makeList({ path("a") });
        list->loadList();
        // The stored 3 plus 100 plus 20 gives 123. The 5000 is left out because that instance has
        // CountGameTime turned off. A second load must not add the 120 again, which the migrated
        // flag records.
        QCOMPARE(playTime->get("TotalPlayTime").toLongLong(), 123);
        QVERIFY(playTime->get("TotalPlayTimeMigrated").toBool());
        list->loadList();
        QCOMPARE(playTime->get("TotalPlayTime").toLongLong(), 123);
    }

    // The first start saves the migrated store once; a later one, with
    // nothing new to count, leaves it as it is.
    void playTimeIsSavedOnlyWhenChanged_data()
    {
        QTest::addColumn<QString>("played");
        QTest::newRow("no instance played") << "";
        QTest::newRow("an instance played") << "totalTimePlayed=100\n";
    }

    void playTimeIsSavedOnlyWhenChanged()
    {
        QFETCH(QString, played);
        makeInstance(path("a"), "one", "One", played.toUtf8());
        {
            // The inner block stands for a first start. Its settings object is destroyed at the
            // end, so the second one has to read its values back from the file.
            auto first = makePlayTimeSettings(path("playtime.cfg"));
            TestServices services;
            services.playTime = first.get();
            InstanceServices::Scoped scoped(&services);
            FileWriteCount saves(path("playtime.cfg"));
            makeList({ path("a") })->loadList();
            // One save is expected even when nothing was played, since the fact that migration has
            // happened must be stored too.
            QCOMPARE(saves.count(), 1);
        }
        auto playTime = makePlayTimeSettings(path("playtime.cfg"));
        TestServices services;
        services.playTime = playTime.get();
        InstanceServices::Scoped scoped(&services);
        FileWriteCount saves(path("playtime.cfg"));
        // A watcher that is not running would also report zero writes, so this check gives the
        // zero below its meaning.
        QVERIFY(saves.watching());
        makeList({ path("a") })->loadList();
        QCOMPARE(saves.count(), 0);
        QVERIFY(playTime->get("TotalPlayTimeMigrated").toBool());
    }

    void roles()
    {
        makeInstance(path("a"), "one", "Survival", "iconKey=creeper\n");
        auto list = makeList({ path("a") });
        list->loadList();
        const QModelIndex index = list->index(0);
        QCOMPARE(index.data(Qt::DisplayRole).toString(), QString("Survival"));
        QCOMPARE(index.data(Qt::EditRole).toString(), QString("Survival"));
        QCOMPARE(index.data(Qt::DecorationRole).toString(), QString("creeper"));
        QCOMPARE(index.data(Qt::ToolTipRole).toString(), QDir(path("a")).canonicalPath() + "/one");
        QCOMPARE(index.data(Qt::AccessibleTextRole).toString(), QString("Survival Instance"));
        QCOMPARE(index.data(InstanceList::GroupRole).toString(), QString());
        QCOMPARE(index.data(InstanceList::InstanceIdRole).toString(), QString("one"));
        QCOMPARE(index.data(InstanceList::InstanceObjectRole).value<void*>(), static_cast<void*>(list->at(0)));
        QVERIFY(!index.data(Qt::WhatsThisRole).isValid());
        // 0x23 is selectable (0x01), editable (0x02) and enabled (0x20). Neither the drag nor the
        // drop flag is set.
        QCOMPARE(int(list->flags(index)), 0x23);
        QVERIFY(!list->index(1).isValid());
    }

    void rename_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("changes");
        // Line feeds become spaces and the ends are trimmed. Names are cut to 128 characters, a
        // blank name is refused, and a name equal to the current one after trimming is accepted
        // without a change signal.
        QTest::newRow("line feed and spaces") << QVariant("  New\nName ") << int(Qt::EditRole) << true
                                              << QString("New Name") << 1;
        QTest::newRow("too long") << QVariant(QString(200, 'x')) << int(Qt::EditRole) << true << QString(128, 'x') << 1;
        QTest::newRow("blank") << QVariant("   ") << int(Qt::EditRole) << false << QString("Old") << 0;
        QTest::newRow("same") << QVariant(" Old ") << int(Qt::EditRole) << true << QString("Old") << 0;
        QTest::newRow("display role") << QVariant("Other") << int(Qt::DisplayRole) << false << QString("Old") << 0;
    }

    void rename()
    {
        QFETCH(QVariant, value);
        QFETCH(int, role);
        QFETCH(bool, accepted);
        QFETCH(QString, name);
        QFETCH(int, changes);
        makeInstance(path("a"), "one", "Old");
        auto list = makeList({ path("a") });
        QAbstractItemModelTester tester(list.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        list->loadList();
        QSignalSpy changed(list.get(), &QAbstractItemModel::dataChanged);
        QCOMPARE(list->setData(list->index(0), value, role), accepted);
        QCOMPARE(list->at(0)->name(), name);
        QCOMPARE(changed.size(), changes);
        // The ID stays as it was, so renaming changes only the displayed name and anything that
        // refers to the instance by ID keeps working.
        QCOMPARE(list->at(0)->id(), QString("one"));
        // The new name is in the instance's file, not only in memory.
        QCOMPARE(INISettingsObject(path("a/one/instance.cfg")).getOrRegisterSetting("name").get()->get().toString(),
                 name);
    }

    void propertyChangeReachesOnlyItsRow()
    {
        makeInstance(path("a"), "one", "One");
        makeInstance(path("a"), "two", "Two");
        auto list = makeList({ path("a") });
        list->loadList();
        QSignalSpy changed(list.get(), &QAbstractItemModel::dataChanged);
        BaseInstance* second = list->at(1);
        second->setIconKey("flame");
        QCOMPARE(changed.size(), 1);
        // Arguments 0 and 1 are the first and last index of the changed range. Both must be row 1,
        // or views would refresh rows that did not change.
        QCOMPARE(changed[0][0].value<QModelIndex>().row(), 1);
        QCOMPARE(changed[0][1].value<QModelIndex>().row(), 1);
    }

    void dragAndDrop()
    {
        makeInstance(path("a"), "one", "One");
        makeInstance(path("a"), "two", "Two");
        auto list = makeList({ path("a") });
        list->loadList();
        // The caller owns the object returned by mimeData, hence the unique_ptr. The ID format is
        // present only when exactly one instance is dragged.
        std::unique_ptr<QMimeData> single(list->mimeData({ list->index(0) }));
        QCOMPARE(single->data("application/x-instanceid"), list->at(0)->id().toUtf8());
        std::unique_ptr<QMimeData> both(list->mimeData({ list->index(0), list->index(1) }));
        QVERIFY(!both->hasFormat("application/x-instanceid"));
        QVERIFY(list->mimeTypes().contains("application/x-instanceid"));

        QMimeData other;
        other.setText("x");
        QVERIFY(!list->canDropMimeData(&other, Qt::MoveAction, 0, 0, {}));
        QVERIFY(!list->canDropMimeData(nullptr, Qt::MoveAction, 0, 0, {}));
        QVERIFY(list->canDropMimeData(single.get(), Qt::MoveAction, 0, 0, {}));
        QVERIFY(list->dropMimeData(single.get(), Qt::MoveAction, 0, 0, {}));
        QCOMPARE(list->supportedDragActions(), Qt::MoveAction);
    }

    void lookups()
    {
        makeInstance(path("a"), "one", "One", "ManagedPackName=Pack\nuuid=abc\n");
        makeInstance(path("a"), "two", "Two");
        auto list = makeList({ path("a") });
        list->loadList();
        BaseInstance* one = list->getInstanceById("one");
        QVERIFY(one);
        one->setLinkedInstances({ "two" });
        // The entry in capitals must not make this instance count as linking to "two", so the
        // lookup below returns only "one".
        list->getInstanceById("two")->setLinkedInstances({ "TWO", "one" });
        // The lookup accepts a uuid as well as an ID; "abc" is the uuid written to the first
        // instance.
        QCOMPARE(list->getInstanceById("abc"), one);
        QCOMPARE(list->getInstanceById(""), nullptr);
        QCOMPARE(list->getInstanceByManagedName("Pack"), one);
        QCOMPARE(list->getInstanceByManagedName(""), nullptr);
        QVERIFY(!list->getInstanceIndexById("nope").isValid());
        QCOMPARE(list->getInstanceIndexById("abc").row(), list->getInstIndex(one));
        QCOMPARE(list->getInstIndex(nullptr), -1);
        QCOMPARE(list->instancesLinkingTo("two"), QStringList{ "one" });
        QCOMPARE(list->instancesLinkingTo("one"), QStringList{ "two" });
    }

    void factoryBuildsTheInstances()
    {
        makeInstance(path("a"), "one", "One");
        auto list = makeList({ path("a") });
        int built = 0;
        // Must be set before loadList, which is where instances are built. The factory takes over
        // the settings object and hands back an owned instance.
        list->setInstanceFactory([&](SettingsObject* global, SettingsObjectPtr settings, const QString& root) {
            ++built;
            return std::make_unique<ListedInstanceProbe>(global, std::move(settings), root);
        });
        list->loadList();
        QCOMPARE(built, 1);
        QVERIFY(dynamic_cast<ListedInstanceProbe*>(list->at(0)));
    }
};

// No GUI application is created, so the model must work without one. The moc include below is
// needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(InstanceListTest)
#include "InstanceListTest.moc"
