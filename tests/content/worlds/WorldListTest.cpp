/*
 * Checks the table model that lists the worlds in a saves folder, using real folders, links and
 * zips in a temporary directory. The tests follow how data reaches a row: reload() finds the
 * worlds and fills the rows at once, background jobs then read the level data, and the event loop
 * brings the results back as dataChanged. Tests that need level data therefore call settle() or
 * wait on a signal first, while folder names, links and row counts are checked straight after
 * reload(). Watching, drops, task factories and destruction during a load are covered too.
 */
#include "WorldFixtures.h"

#include "content/worlds/CopyWorldTask.h"
#include "content/worlds/DeleteWorldTask.h"
#include "content/worlds/InstallWorldTask.h"
#include "content/worlds/World.h"
#include "content/worlds/WorldList.h"
#include "core/settings/INISettingsObject.h"
#include "instances/NullInstance.h"
#include "core/WorkerPool.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QThreadPool>
#include <QUrl>

using namespace WorldFixtures;

// One object runs all the slots, so m_dir is shared by the whole run. Names placed directly under
// it, such as "drops" or "elsewhere", must not be reused by another test.
class WorldListTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Lists get this as a raw pointer, so it has to outlive them. They are locals of the tests and
    // are gone before cleanup() resets it.
    std::unique_ptr<NullInstance> m_instance;
    QString m_saves;

    std::unique_ptr<WorldList> makeList()
    {
        return std::make_unique<WorldList>(m_saves, m_instance.get());
    }

    // Lets every load job finish and delivers its result.
    static void settle()
    {
        // This blocks the main thread, so results handed over meanwhile only queue up.
        // processEvents() has to come after it for the model to take them in.
        workerPool()->waitForDone();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Reads through data() from the top row down, so a comparison with the result checks the row
    // order as well as the values.
    static QStringList column(const WorldList& list, int column, int role = Qt::DisplayRole)
    {
        QStringList out;
        for (int row = 0; row < list.rowCount(); ++row)
            out.append(list.data(list.index(row, column), role).toString());
        return out;
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The function name keeps worlds made by one test out of the listing of the next. For
        // sizes() the root is inst-sizes and the list looks at inst-sizes/minecraft/saves.
        const QString root = m_dir.filePath(QString("inst-%1").arg(QTest::currentTestFunction()));
        QDir().mkpath(root);
        m_instance = std::make_unique<NullInstance>(nullptr, std::make_shared<INISettingsObject>(root + "/instance.cfg"), root);
        m_saves = root + "/minecraft/saves";
    }

    void cleanup()
    {
        // A failed QVERIFY returns from the test early and can leave load jobs behind. They are
        // drained here so that none runs on into the next test.
        settle();
        m_instance.reset();
    }

    // Only A counts as a world: B has no level.dat, .hidden has one but is a hidden folder, and
    // C.zip is an archive.
    void listsOnlyWorldFolders()
    {
        auto list = makeList();
        // Listens to the model for the rest of the test and reports inconsistent rows or signals
        // as a test failure.
        QAbstractItemModelTester tester(list.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The folder must exist as soon as the list is built, before the first reload().
        QVERIFY(QFileInfo(m_saves).isDir());
        QCOMPARE(list->rowCount(), 0);
        makeWorldFolder(m_saves, "A", levelDat("Level A"));
        QDir().mkpath(m_saves + "/B");
        makeWorldFolder(m_saves, ".hidden", levelDat("Hidden"));
        QVERIFY(makeZip(m_saves + "/C.zip", { { "level.dat", levelDat("Zip") } }));
        QVERIFY(list->reload());
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(list->columnCount(), 4);
        // The table is flat, so a valid parent index has to report no children.
        QCOMPARE(list->rowCount(list->index(0, 0)), 0);
        settle();
        QCOMPARE(column(*list, WorldList::NameColumn), QStringList{ "Level A" });
    }

    void orderIgnoresCase()
    {
        for (const char* name : { "b", "A", "c" })
            makeWorldFolder(m_saves, name, levelDat(name));
        auto list = makeList();
        list->reload();
        // The name column's tooltip holds the folder name, which is known right after reload(), so
        // the order can be checked without waiting for the level data.
        QCOMPARE(column(*list, WorldList::NameColumn, Qt::ToolTipRole), (QStringList{ "A", "b", "c" }));
    }

    void rowsBeforeAndAfterLoading()
    {
        // The arguments come back in the checks below: 1 as Creative, the milliseconds as the last
        // played time and 99 as the seed.
        makeWorldFolder(m_saves, "W", levelDat("The World", 1, 1700000000000, 99));
        TestFiles::write(m_saves + "/W/icon.png", "png");
        auto list = makeList();
        QAbstractItemModelTester tester(list.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(list.get(), &QAbstractItemModel::dataChanged);
        list->reload();
        const QModelIndex name = list->index(0, WorldList::NameColumn);
        // No events have been processed since reload(), so the row still shows its placeholders:
        // an empty name, Undefined and a size of 0.
        QCOMPARE(name.data().toString(), QString());
        QCOMPARE(list->index(0, WorldList::GameModeColumn).data().toString(), QString("Undefined"));
        QCOMPARE(list->index(0, WorldList::SizeColumn).data().toString(), QLocale().formattedDataSize(0, 2, QLocale::DataSizeIecFormat));
        QVERIFY(changed.wait());
        // One signal spans columns 0 to 3, so a view refreshes the whole row when its world has
        // been read.
        QCOMPARE(changed.first().at(0).toModelIndex(), list->index(0, 0));
        QCOMPARE(changed.first().at(1).toModelIndex(), list->index(0, 3));
        // The index taken before the load can be used again because the load announces changed
        // data, not a model reset.
        QCOMPARE(name.data().toString(), QString("The World"));
        QCOMPARE(list->index(0, WorldList::GameModeColumn).data().toString(), QString("Creative"));
        QCOMPARE(list->index(0, WorldList::LastPlayedColumn).data().toDateTime(), QDateTime::fromMSecsSinceEpoch(1700000000000));
        QCOMPARE(name.data(WorldList::SeedRole).toLongLong(), qint64(99));
        QCOMPARE(name.data(WorldList::LevelNameRole).toString(), QString("The World"));
        QCOMPARE(name.data(WorldList::IconPathRole).toString(), QFileInfo(m_saves + "/W/icon.png").absoluteFilePath());
        QCOMPARE(name.data(WorldList::FolderPathRole).toString(), QDir::toNativeSeparators(QFileInfo(m_saves + "/W").absoluteFilePath()));
        QCOMPARE(name.data(WorldList::SymbolicLinkRole).toBool(), false);
        QCOMPARE(name.data(Qt::ToolTipRole).toString(), QString("W"));
        // A role the model does not answer gives an invalid value, not an empty string.
        QVERIFY(!name.data(261).isValid());
        // The pointer travels as void*, so the cast must name the very type that was stored. The
        // record stays with the list and must not be deleted here.
        auto* record = static_cast<World*>(name.data(WorldList::WorldRecordRole).value<void*>());
        QVERIFY(record);
        QCOMPARE(record->levelName(), QString("The World"));
        // With one row there is no row 5: index() returns an invalid index, and reading from that
        // yields an invalid value.
        QVERIFY(!list->index(5, 0).data().isValid());
        QCOMPARE(list->headerData(WorldList::SizeColumn, Qt::Horizontal).toString(), QString("Size"));
        QCOMPARE(list->headerData(WorldList::GameModeColumn, Qt::Vertical, Qt::ToolTipRole).toString(), QString("Game mode of the world."));
    }

    // The size adds up nested files, so the 5000 bytes in deep/er count. The 100000 hidden bytes
    // and the 200000 behind the link stay out, or a link could charge a world for data stored
    // elsewhere.
    void sizes()
    {
        const QString big = makeWorldFolder(m_saves, "Big", levelDat("Big"));
        TestFiles::write(big + "/deep/er/file", QByteArray(5000, 'x'));
        TestFiles::write(big + "/.hidden", QByteArray(100000, 'h'));
        const QString outside = m_dir.filePath("outside-sizes");
        TestFiles::write(outside + "/huge", QByteArray(200000, 'o'));
        QVERIFY(QFile::link(outside, big + "/linked"));
        const QString small = makeWorldFolder(m_saves, "Small", levelDat("Small"));
        auto list = makeList();
        list->reload();
        settle();
        const qint64 expected = QFileInfo(big + "/level.dat").size() + 3000 + 5000;
        QCOMPARE(list->index(0, 0).data(WorldList::SizeBytesRole).toLongLong(), expected);
        QCOMPARE(list->index(0, WorldList::SizeColumn).data(WorldList::SortKeyRole).toLongLong(), expected);
        // The sort key has to be a number. Compared as text, 10000 would come before 9000.
        QCOMPARE(list->index(0, WorldList::SizeColumn).data(WorldList::SortKeyRole).userType(), QMetaType::LongLong);
        QVERIFY(list->index(1, WorldList::SizeColumn).data(WorldList::SortKeyRole).toLongLong() < expected);
        QCOMPARE(list->index(0, WorldList::SizeColumn).data().toString(), QLocale().formattedDataSize(expected, 2, QLocale::DataSizeIecFormat));
        Q_UNUSED(small);
    }

    void linkTooltips()
    {
        const QString original = makeWorldFolder(m_dir.filePath("elsewhere"), "Real", levelDat("Real"));
        QDir().mkpath(m_saves);
        QVERIFY(QFile::link(original, m_saves + "/Linked"));
        const QString hard = makeWorldFolder(m_saves, "Hard", levelDat("Hard"));
        // A second name raises the link count of level.dat to 2, the only trace a hard link leaves
        // on the file. Both names lie under m_dir because a hard link cannot cross file systems.
        QVERIFY(::link(QFile::encodeName(hard + "/level.dat").constData(), QFile::encodeName(m_dir.filePath("second-link")).constData()) == 0);
        auto list = makeList();
        list->reload();
        // Link state comes with the listing, so there is no settle(). Hard sorts before Linked,
        // which makes them rows 0 and 1.
        QCOMPARE(list->rowCount(), 2);
        QCOMPARE(list->index(0, 0).data(Qt::ToolTipRole).toString(),
                 QString("This world is hard linked elsewhere. Editing it will also change the original."));
        QCOMPARE(list->index(1, 0).data(Qt::ToolTipRole).toString(),
                 QString("This world is symbolically linked from elsewhere. Editing it will also change the original.\nCanonical Path: %1")
                     .arg(QFileInfo(original).canonicalFilePath()));
        QCOMPARE(list->index(1, 0).data(WorldList::SymbolicLinkRole).toBool(), true);
        // Column 2 gives the bare folder name even for a linked world; the warning belongs to the
        // name column.
        QCOMPARE(list->index(1, 2).data(Qt::ToolTipRole).toString(), QString("Linked"));
    }

    // Qt shows a tooltip as rich text when it looks like markup, so folder names have to be
    // escaped. Unescaped, the img part of this name would turn into an image and disappear from
    // the text.
    void markupInFolderNamesStaysText()
    {
        const QString name = "<img src=pipe> & <i>x";
        makeWorldFolder(m_saves, name, levelDat("Level"));
        auto list = makeList();
        list->reload();
        QCOMPARE(list->rowCount(), 1);
        for (int column : { int(WorldList::NameColumn), int(WorldList::LastPlayedColumn) }) {
            const QString tip = list->index(0, column).data(Qt::ToolTipRole).toString();
            QVERIFY2(!tip.contains("<img") && !tip.contains("<i>"), qPrintable(tip));
            QTextDocument shown;
            // Rendering undoes the escaping, &lt; becoming < again, so the result equals the
            // folder name only if it was escaped exactly once.
            shown.setHtml(tip);
            QCOMPARE(shown.toPlainText(), name);
        }
    }

    void dragGivesOneUrlPerRow()
    {
        for (const char* name : { "A", "B", "C" })
            makeWorldFolder(m_saves, name, levelDat(name));
        auto list = makeList();
        list->reload();
        // Two rows of four cells make eight indexes, as a view passes them when whole rows are
        // selected. One URL per index would list A and C four times each.
        QModelIndexList indexes;
        for (int row : { 0, 2 })
            for (int col = 0; col < 4; ++col)
                indexes.append(list->index(row, col));
        // mimeData() returns a new object that the caller has to delete.
        std::unique_ptr<QMimeData> data(list->mimeData(indexes));
        QCOMPARE(data->urls(), (QList<QUrl>{ QUrl::fromLocalFile(QFileInfo(m_saves + "/A").absoluteFilePath()),
                                             QUrl::fromLocalFile(QFileInfo(m_saves + "/C").absoluteFilePath()) }));
        QCOMPARE(list->mimeTypes(), QStringList{ "text/uri-list" });
        QCOMPARE(list->supportedDragActions(), Qt::MoveAction);
        QCOMPARE(list->supportedDropActions(), Qt::CopyAction | Qt::MoveAction);
        // The invalid index stands for the area outside the rows, where a dropped world must be
        // accepted as well.
        QVERIFY(list->flags(QModelIndex()) & Qt::ItemIsDropEnabled);
        QVERIFY(!(list->flags(QModelIndex()) & Qt::ItemIsDragEnabled));
        QVERIFY(list->flags(list->index(0, 0)) & Qt::ItemIsDragEnabled);
    }

    void drops()
    {
        makeWorldFolder(m_saves, "Inside", levelDat("Inside"));
        const QString outside = makeWorldFolder(m_dir.filePath("drops"), "Outside", levelDat("Dropped"));
        auto list = makeList();
        list->startWatching();
        QVERIFY(list->isWatchingForTests());

        QMimeData text;
        text.setText("hello");
        QVERIFY(!list->dropMimeData(&text, Qt::CopyAction, -1, -1, {}));
        // An ignored drop counts as handled whatever it carries, while the same text fails as a
        // copy because it has no URLs.
        QVERIFY(list->dropMimeData(&text, Qt::IgnoreAction, -1, -1, {}));
        QVERIFY(!list->dropMimeData(nullptr, Qt::CopyAction, -1, -1, {}));

        QMimeData inside;
        inside.setUrls({ QUrl::fromLocalFile(QFileInfo(m_saves + "/Inside").absoluteFilePath()) });
        // A world that already lies in the saves folder is accepted but not imported again, so no
        // second folder appears.
        QVERIFY(list->dropMimeData(&inside, Qt::CopyAction, -1, -1, {}));
        QCOMPARE(QDir(m_saves).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{ "Inside" });

        QMimeData external;
        // The web address is passed over without failing the drop. The folder lands under its
        // level name, Dropped, and not under its folder name, Outside.
        external.setUrls({ QUrl::fromLocalFile(outside), QUrl("https://example.invalid/x.zip") });
        QVERIFY(!list->dropMimeData(&external, Qt::LinkAction, -1, -1, {}));
        QVERIFY(list->dropMimeData(&external, Qt::CopyAction, -1, -1, {}));
        QCOMPARE(QDir(m_saves).entryList(QDir::Dirs | QDir::NoDotAndDotDot), (QStringList{ "Dropped", "Inside" }));
        // When the drop returns, watching is on and both worlds are listed, with no reload() call
        // by the test.
        QVERIFY(list->isWatchingForTests());
        QCOMPARE(list->rowCount(), 2);
        QVERIFY(QFileInfo::exists(outside + "/level.dat"));
    }

    void factoriesCheckRows()
    {
        makeWorldFolder(m_saves, "A", levelDat("A"));
        auto list = makeList();
        list->reload();
        // With one world, 0 is the only valid row. The neighbours -1 and 1 must give a null task,
        // not one that works on some other world.
        QVERIFY(!list->makeCopyWorldTask(-1, "x"));
        QVERIFY(!list->makeCopyWorldTask(1, "x"));
        QVERIFY(!list->makeDeleteWorldTask(-1));
        QVERIFY(!list->makeDeleteWorldTask(1));
        QVERIFY(list->makeCopyWorldTask(0, "x"));
        QVERIFY(list->makeDeleteWorldTask(0));
        // No row is involved and the file is not looked for yet, so even a name that does not
        // exist gets a task.
        QVERIFY(list->makeInstallWorldTask(QFileInfo("nothing.zip")));
    }

    void resetIcon()
    {
        makeWorldFolder(m_saves, "A", levelDat("A"));
        makeWorldFolder(m_saves, "B", levelDat("B"));
        TestFiles::write(m_saves + "/B/icon.png", "png");
        auto list = makeList();
        list->reload();
        // The spy starts after reload() and no events are processed below, so late load results
        // cannot add to its count.
        QSignalSpy changed(list.get(), &QAbstractItemModel::dataChanged);
        // World A has no icon and row 7 does not exist. Both calls return false and must not
        // signal a change.
        QVERIFY(!list->resetIcon(0));
        QVERIFY(!list->resetIcon(7));
        QCOMPARE(changed.count(), 0);
        QVERIFY(list->resetIcon(1));
        QCOMPARE(changed.count(), 1);
        // Only the icon role is named, which tells views that the rest of the row is unchanged.
        QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{ WorldList::IconPathRole });
        QVERIFY(!QFileInfo::exists(m_saves + "/B/icon.png"));
    }

    void watching()
    {
        makeWorldFolder(m_saves, "A", levelDat("A"));
        auto list = makeList();
        QSignalSpy resets(list.get(), &QAbstractItemModel::modelReset);
        list->stopWatching();
        QVERIFY(!list->isWatchingForTests());
        list->startWatching();
        list->startWatching();
        // The first start lists the worlds, which is the one reset. The second finds watching
        // already on and must not list again.
        QCOMPARE(resets.count(), 1);
        list->stopWatching();
        QVERIFY(!list->isWatchingForTests());
        // Stopping ends the watch but keeps the rows.
        QCOMPARE(list->rowCount(), 1);
    }

    void unusableFolder()
    {
        auto list = makeList();
        // The folder exists once a list has been built, so it has to be removed afterwards to get
        // an unusable one.
        QDir(m_saves).removeRecursively();
        QVERIFY(!list->isUsable());
        QVERIFY(!list->reload());
        // A plain file stands where the parent folder would be, so blocker/saves cannot be created
        // at all.
        TestFiles::write(m_dir.filePath("blocker"), "x");
        WorldList blocked(m_dir.filePath("blocker/saves"), m_instance.get());
        QVERIFY(!blocked.reload());
    }

    void reloadsDuringLoadsNeverMixWorlds()
    {
        // The leading zero makes name order equal number order, so W02 sorts before W10 and row i
        // starts out as world i.
        for (int i = 0; i < 12; ++i)
            makeWorldFolder(m_saves, QString("W%1").arg(i, 2, 10, QChar('0')), levelDat(QString("Level W%1").arg(i, 2, 10, QChar('0'))));
        auto list = makeList();
        list->reload();
        QDir(m_saves + "/W03").removeRecursively();
        QDir(m_saves + "/W07").removeRecursively();
        // Rows shift while earlier reads may still be pending: row 3 was W03 and is now W04. A
        // late result stored by row number would give W04 the name "Level W03".
        list->reload();
        QDir(m_saves + "/W00").removeRecursively();
        list->reload();
        settle();
        QCOMPARE(list->rowCount(), 9);
        for (int row = 0; row < list->rowCount(); ++row) {
            // The folder name comes from the listing and the level name from the background read,
            // so comparing them shows whether a result reached its own row.
            const QString folder = list->index(row, 1).data(Qt::ToolTipRole).toString();
            QCOMPARE(list->index(row, 0).data().toString(), "Level " + folder);
        }
    }

    // The load ends once every read has come back, a read that a later
    // reload made stale included: the list is loading until then.
    void loadEndsWhenEveryReadCameBack()
    {
        for (int i = 0; i < 12; ++i)
            makeWorldFolder(m_saves, QString("W%1").arg(i, 2, 10, QChar('0')), levelDat(QString("Level %1").arg(i)));
        auto list = makeList();
        QSignalSpy loaded(list.get(), &WorldList::worldsLoaded);
        QVERIFY(!list->isLoading());
        list->reload();
        QDir(m_saves + "/W03").removeRecursively();
        // The first round of reads has not been delivered yet, so the two loads overlap.
        list->reload();
        QVERIFY(list->isLoading());
        settle();
        // Overlapping reloads form one load, so its end is announced once and not once per reload.
        QCOMPARE(loaded.count(), 1);
        QVERIFY(!list->isLoading());
        // This starts a load without a reload(), and it too ends with exactly one signal.
        list->loadWorldsAsync();
        QVERIFY(list->isLoading());
        QVERIFY(loaded.wait());
        settle();
        QCOMPARE(loaded.count(), 2);
        QVERIFY(!list->isLoading());
    }

    void destroyedWhileJobsRun()
    {
        for (int i = 0; i < 8; ++i)
            makeWorldFolder(m_saves, QString::number(i), levelDat("x"));
        auto list = makeList();
        list->reload();
        // No check follows: the test passes if jobs that outlive the list can finish without
        // touching it. settle() makes their late deliveries happen here.
        list.reset();
        settle();
    }

    void renameThroughTheListedRecord()
    {
        makeWorldFolder(m_saves, "Fixture", levelDat("Fixture World"));
        auto list = makeList();
        list->reload();
        settle();
        QCOMPARE(list->index(0, 0).data().toString(), QString("Fixture World"));
        auto* record = static_cast<World*>(list->index(0, 0).data(WorldList::WorldRecordRole).value<void*>());
        QVERIFY(record->rename("Renamed"));
        // The rename changes the disk, and the list is brought up to date by this reload. The
        // record is not used past this point, since the rows are rebuilt.
        QVERIFY(list->reload());
        settle();
        QCOMPARE(list->index(0, 0).data().toString(), QString("Renamed"));
        QCOMPARE(list->index(0, 1).data(Qt::ToolTipRole).toString(), QString("Renamed"));
        auto tree = parseLevelDat(TestFiles::read(m_saves + "/Renamed/level.dat"));
        auto expected = levelTree("Fixture World");
        // Only LevelName differs from the original tree, so a rename that lost or altered another
        // tag would fail the comparison.
        expected.valueAt("Data").get().as<nbt::tag_compound>().put("LevelName", nbt::value("Renamed"));
        QVERIFY(tree && *tree == expected);
    }

    void removeWorldRow()
    {
        makeWorldFolder(m_saves, "A", levelDat("A"));
        makeWorldFolder(m_saves, "B", levelDat("B"));
        auto list = makeList();
        list->reload();
        QSignalSpy changed(list.get(), &WorldList::changed);
        // Rows are found by folder, not by number. The unknown Z returns false without a signal,
        // so the single signal counted below belongs to A.
        QVERIFY(!list->removeWorldRow(QFileInfo(m_saves + "/Z")));
        QVERIFY(list->removeWorldRow(QFileInfo(m_saves + "/A")));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(list->rowCount(), 1);
    }
};

// Qt Test calls init() before and cleanup() after each test slot. The class with Q_OBJECT is
// defined in this source file, which is why the moc output is included below.
QTEST_MAIN(WorldListTest)
#include "WorldListTest.moc"
