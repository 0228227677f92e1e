/*
 * Runs the data, resource, texture and shader pack folder models on real folders and checks
 * headers, item creation, cell data, decorations, filtering, scanning, folder watching and
 * metadata migration. Tests that need rows write packs into a folder of their own, build a model
 * on it, let it scan and then read the rows. A scan and the parsing after it finish later than the
 * call that starts them, so settle() comes before checks on parsed data, while scan() can return
 * with parse tasks still open. One pixmap cache and one icon theme, set up before the first test,
 * serve the whole run.
 */
#include "ContentFixtures.h"

#include "content/DataPackFolderModel.h"
#include "content/PixmapCache.h"
#include "content/ResourcePackFolderModel.h"
#include "content/ShaderPackFolderModel.h"
#include "content/TexturePackFolderModel.h"
#include "tasks/Task.h"
#include "platforms/Packwiz.h"
#include "support/FolderModelWait.h"
#include "support/TestFiles.h"

#include <QAbstractItemModelTester>
#include <QDirIterator>
#include <QIcon>
#include <QFileSystemWatcher>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Fixture::file;
using FolderModelWait::scan;
using FolderModelWait::settle;
using Icons = QList<DecorationIcon>;

namespace {

// Both %1 marks take the same number, so mcmeta(15) gives pack_format 15 and the description "Pack
// 15".
QByteArray mcmeta(int format)
{
    return QStringLiteral(R"({"pack":{"pack_format":%1,"description":"Pack %1"}})").arg(format).toUtf8();
}

// Builds the model for a data row's kind, owned by the caller and without an instance. Both flags
// are false here; the tests that work with metadata build their shader model themselves and pass
// true for the first one.
std::unique_ptr<ResourceFolderModel> makeModel(const QString& kind, const QString& folder)
{
    if (kind == "data")
        return std::make_unique<DataPackFolderModel>(folder, nullptr, false, false);
    if (kind == "resource")
        return std::make_unique<ResourcePackFolderModel>(QDir(folder), nullptr, false, false);
    if (kind == "texture")
        return std::make_unique<TexturePackFolderModel>(QDir(folder), nullptr, false, false);
    // Any kind not matched above ends up here, so a misspelt kind in a data row would test the
    // shader model.
    return std::make_unique<ShaderPackFolderModel>(QDir(folder), nullptr, false, false);
}

// Finds a row by file name, because the tests make no assumption about the order in which a scan
// lists files. The result is -1 when no row has that name, which a test can also use to show that
// a file is not listed.
int rowOf(const ResourceFolderModel& model, const QString& fileName)
{
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.at(row)->fileinfo().fileName() == fileName)
            return row;
    return -1;
}

// Fills in a metadata record whose ids follow from the slug: "zipped" gives "P-zipped" and
// "F-zipped". The hash is a fixed text and is not computed from the pack file.
Packwiz::V1::Mod record(const QString& slug, const QString& fileName)
{
    Packwiz::V1::Mod mod;
    mod.slug = slug;
    mod.name = slug;
    mod.filename = fileName;
    mod.provider = ModPlatform::ResourceProvider::Modrinth;
    mod.projectId = "P-" + slug;
    mod.fileId = "F-" + slug;
    mod.hashFormat = "sha1";
    mod.hash = "00";
    return mod;
}

}  // namespace

class PackFolderModelsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    // Installed by address in initTestCase(), so it has to live as long as the tests do and be
    // uninstalled before this object goes away.
    PixmapCache m_cache;
    int m_case = 0;

    // The counter goes up on each call, giving packs1, packs2 and so on. A test function runs once
    // per data row, so each row gets an empty folder and sees no files from an earlier one.
    QString freshFolder()
    {
        const QString folder = m_tmp.filePath(QStringLiteral("packs%1").arg(++m_case));
        QDir().mkpath(folder);
        return folder;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        PixmapCache::install(&m_cache);
        // A small theme, so the fallback icons can be told apart by name.
        const QString theme = m_tmp.filePath("icons/packs-test");
        // The Directories entry, the [32] group and the folder the pictures are written to must
        // all carry the same name, or the theme lookup finds no picture.
        TestFiles::write(theme + "/index.theme", "[Icon Theme]\nName=packs-test\nDirectories=32\n\n[32]\nSize=32\n");
        for (const char* name : {"datapacks", "resourcepacks"})
            TestFiles::write(theme + "/32/" + name + ".png", ContentFixtures::image("PNG", {32, 32}));
        // The search path is the parent of the theme folder, and the theme name is the name of
        // that folder: icons/packs-test is found as "packs-test" inside "icons".
        QIcon::setThemeSearchPaths({m_tmp.filePath("icons")});
        QIcon::setThemeName("packs-test");
    }
    // Takes the pointer back out while m_cache still exists, since the member is destroyed only
    // with the test object.
    void cleanupTestCase() { PixmapCache::install(nullptr); }

    void headers_data()
    {
        // The length of titles doubles as the expected column count. An empty formatTip marks the
        // kinds that have no Pack Format column, and the tooltip check is skipped for them.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("formatTip");
        QTest::newRow("data") << "data"
                              << QStringList{"", "Name", "Version", "Pack Format", "Last Modified", "Size", "File Name"}
                              << "datapacks"
                              << "The data pack format ID, as well as the Minecraft versions it was designed for.";
        QTest::newRow("resource") << "resource"
                                  << QStringList{"", "Name", "Version", "Pack Format", "Last Modified", "Provider",
                                                 "Size", "File Name"}
                                  << "resourcepacks"
                                  << "The resource pack format ID, as well as the Minecraft versions it was designed for.";
        QTest::newRow("texture") << "texture"
                                 << QStringList{"", "Name", "Version", "Last Modified", "Provider", "Size", "File Name"}
                                 << "texturepacks" << QString();
        QTest::newRow("shader") << "shader"
                                << QStringList{"", "Name", "Version", "Last Modified", "Provider", "Size", "File Name"}
                                << "shaderpacks" << QString();
    }
    void headers()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, titles);
        QFETCH(QString, formatTip);
        auto model = makeModel(kind, freshFolder());
        // Watches the model's signals and structure for as long as it lives and reports a broken
        // model rule as a test failure. It is declared after the model, so it is destroyed first.
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTEST(model->id(), "id");
        QCOMPARE(model->columnCount(), titles.size());
        for (int section = 0; section < titles.size(); ++section)
            QCOMPARE(model->headerData(section, Qt::Horizontal).toString(), titles.at(section));
        // The sections just outside the valid range on both sides: with 7 titles these are -1 and
        // 7. The cast gives both values the same type, which the braced list needs.
        for (int section : {-1, int(titles.size())}) {
            QVERIFY(!model->headerData(section, Qt::Horizontal, Qt::DisplayRole).isValid());
            QVERIFY(!model->headerData(section, Qt::Horizontal, Qt::ToolTipRole).isValid());
        }
        QVERIFY(!model->headerData(1, Qt::Horizontal, Qt::DecorationRole).isValid());
        // Shader packs are the one kind without pictures, so they are also absent from the
        // fallback icon test.
        QCOMPARE(model->supportsImages(), kind != "shader");
        if (!formatTip.isEmpty())
            QCOMPARE(model->headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString(), formatTip);
        if (kind == "data") {
            // Asked with the vertical orientation on purpose: the tooltip is expected there as
            // well, not only for the horizontal header.
            QCOMPARE(model->headerData(0, Qt::Vertical, Qt::ToolTipRole).toString(),
                     QStringLiteral("Is the data pack enabled? (Only valid for ZIPs)"));
            // Sorting a proxy by column 3 depends on this key; filterAndSortByPackFormat() shows
            // the resulting order.
            QCOMPARE(model->columnSortKey(3), ResourceSortKey::PACK_FORMAT);
            // One flag per column, in title order. The untitled first column and Name cannot be
            // hidden.
            QCOMPARE(model->columnsHideable(), (QList<bool>{false, false, true, true, true, true, true}));
        }
        if (kind == "resource")
            QCOMPARE(model->headerData(5, Qt::Horizontal, Qt::ToolTipRole).toString(),
                     QStringLiteral("The source provider of the resource pack."));
        if (kind == "texture")
            QCOMPARE(model->headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString(),
                     QStringLiteral("The date and time this texture pack was last changed (or added)."));
    }

    // Each model makes items of its own kind, on the file given, and owns none.
    void createResourceMakesTheModelsKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("data") << "data";
        QTest::newRow("resource") << "resource";
        QTest::newRow("texture") << "texture";
        QTest::newRow("shader") << "shader";
    }
    void createResourceMakesTheModelsKind()
    {
        QFETCH(QString, kind);
        const QString folder = freshFolder();
        auto model = makeModel(kind, folder);
        // No such file is written. The item is made from the path alone, so this test needs no
        // scan.
        const QFileInfo info(folder + "/pack.zip");
        // The caller takes ownership of the returned item. If the model kept it too, it would be
        // deleted twice.
        std::unique_ptr<Resource> item(model->createResource(info));
        QVERIFY(item);
        QCOMPARE(item->fileinfo().absoluteFilePath(), info.absoluteFilePath());
        // Making an item does not add a row; rows come from a scan.
        QCOMPARE(model->rowCount(), 0);
        if (kind == "data")
            QVERIFY(dynamic_cast<DataPack*>(item.get()));
        else if (kind == "resource")
            QVERIFY(dynamic_cast<ResourcePack*>(item.get()));
        else if (kind == "texture")
            QVERIFY(dynamic_cast<TexturePack*>(item.get()));
        else
            QCOMPARE(dynamic_cast<ShaderPack*>(item.get())->packFormat(), ShaderPackState::INVALID);
    }

    void packRowsShowFormatAndMapColumns_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("formatText");
        // The position is a column of the pack model, the value is the matching column of the
        // plain ResourceFolderModel, and -1 marks Pack Format, which the plain model lacks. For
        // data packs, column 4 (Last Modified) maps to 3 and column 5 (Size) to 5, because base
        // column 4, the provider, is left out.
        QTest::addColumn<QList<int>>("baseColumns");
        QTest::newRow("data") << "data" << "15 (1.20 - 1.20.1)" << QList<int>{0, 1, 2, -1, 3, 5, 6};
        QTest::newRow("resource") << "resource" << "15 (1.20 - 1.20.1)" << QList<int>{0, 1, 2, -1, 3, 4, 5, 6};
    }
    void packRowsShowFormatAndMapColumns()
    {
        QFETCH(QString, kind);
        QFETCH(QList<int>, baseColumns);
        const QString folder = freshFolder();
        // The picture is twice as wide as high, so the check at the end can tell a picture that
        // keeps its shape from one stretched to a square.
        QVERIFY(Fixture::write(folder + "/fifteen.zip", {file("pack.mcmeta", mcmeta(15)),
                                                         file("pack.png", ContentFixtures::image("PNG", {128, 64}))}));
        auto model = makeModel(kind, folder);
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // A plain model on the same folder is the reference for the columns that the pack model
        // passes on.
        ResourceFolderModel base(QDir(folder), nullptr, false, false);
        QVERIFY(settle(*model));
        QVERIFY(scan(base));
        QCOMPARE(model->rowCount(), 1);

        // Pack Format is column 3 in both kinds tested here.
        const QModelIndex format = model->index(0, 3);
        QTEST(format.data(Qt::DisplayRole).toString(), "formatText");
        // The cell repeats the header's tooltip instead of having a text of its own.
        QCOMPARE(format.data(Qt::ToolTipRole).toString(), model->headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString());
        QVERIFY(format.data(Qt::BackgroundRole).isValid());
        // The format cell must answer these roles with nothing. A valid check state, for example,
        // would make a view draw a check box in this column too.
        for (int role : {int(Qt::CheckStateRole), int(Qt::DecorationRole), int(Qt::SizeHintRole), int(Qt::EditRole)})
            QVERIFY2(!format.data(role).isValid(), qPrintable(QString::number(role)));

        // Compares display text, tooltip and check state with the base column. An error in the
        // mapping would show another column's data under the right title.
        for (int column = 0; column < baseColumns.size(); ++column) {
            if (baseColumns.at(column) < 0)
                continue;
            for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::CheckStateRole)})
                QCOMPARE(model->index(0, column).data(role), base.index(0, baseColumns.at(column)).data(role));
        }
        // There is one row, so row 1 is already out of range.
        QVERIFY(!model->index(1, 0).data().isValid());
        // The model is a flat table: a valid index used as parent has no columns below it.
        QCOMPARE(model->columnCount(model->index(0, 0)), 0);

        // The pack picture leads the decorations, served at 32 by 16.
        const Icons icons = model->statusIcons(0);
        // Checked before first(), which must not be called on an empty list.
        QVERIFY(!icons.isEmpty());
        // The decoration reserves a 32 by 32 box even though the picture inside is only 16 high.
        QCOMPARE(icons.first().size, QSize(32, 32));
        QCOMPARE(icons.first().icon.availableSizes().value(0), QSize(32, 16));
    }

    void fallbackIconsAndImagesOff_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fallback");
        QTest::newRow("data") << "data" << "datapacks";
        QTest::newRow("resource") << "resource" << "resourcepacks";
        QTest::newRow("texture") << "texture" << "resourcepacks";
    }
    void fallbackIconsAndImagesOff()
    {
        QFETCH(QString, kind);
        QFETCH(QString, fallback);
        const QString folder = freshFolder();
        // The texture model reads pack.txt where the other two read pack.mcmeta. Neither zip has a
        // picture, so the fallback icon has to step in.
        if (kind == "texture")
            QVERIFY(Fixture::write(folder + "/p.zip", {file("pack.txt", "no picture")}));
        else
            QVERIFY(Fixture::write(folder + "/p.zip", {file("pack.mcmeta", mcmeta(15))}));
        auto model = makeModel(kind, folder);
        QVERIFY(settle(*model));
        QCOMPARE(model->rowCount(), 1);
        // The qualified call runs the base class version on the same model and row. It gives the
        // decorations without the pack picture, whatever their number is.
        const Icons base = model->ResourceFolderModel::statusIcons(0);
        Icons icons = model->statusIcons(0);
        QCOMPARE(icons.size(), base.size() + 1);
        QCOMPARE(icons.first().size, QSize(32, 32));
        // The name is that of the theme icon, which is why the test theme carries these names.
        // Texture packs share the resource pack icon.
        QCOMPARE(icons.first().icon.name(), fallback);
        // With images off, neither the pack picture nor its fallback is added, so the count drops
        // back to the base count.
        model->setShowImages(false);
        QCOMPARE(model->statusIcons(0).size(), base.size());
    }

    void filterAndSortByPackFormat()
    {
        const QString folder = freshFolder();
        // Written out of order and with numbers of different length. Sorted as text, 100 would
        // come before 15 and 4, so only a numeric comparison gives the order expected below.
        for (int format : {48, 100, 4, 15})
            QVERIFY(Fixture::write(folder + QStringLiteral("/f%1.zip").arg(format), {file("pack.mcmeta", mcmeta(format))}));
        DataPackFolderModel model(folder, nullptr, false, false);
        QVERIFY(settle(model));
        ResourceFolderModel::ProxyModel proxy;
        proxy.setSourceModel(&model);
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        proxy.sort(3, Qt::AscendingOrder);
        QStringList order;
        // Column 6 is the file name, from which the format of each row can be read.
        for (int row = 0; row < proxy.rowCount(); ++row)
            order << proxy.index(row, 6).data().toString();
        QCOMPARE(order, (QStringList{"f4.zip", "f15.zip", "f48.zip", "f100.zip"}));

        // The text stands in no file name or description. It matches because format 15 covers 1.20
        // to 1.20.1 in the format table, so the filter has to look at the versions as well.
        proxy.setFilterRegularExpression(QRegularExpression("1\\.20\\.1"));
        QCOMPARE(proxy.rowCount(), 1);
        QCOMPARE(proxy.index(0, 6).data().toString(), QStringLiteral("f15.zip"));
    }

    void nonPacksLeaveTheList_data()
    {
        // The kept column lists the files expected to have a row after scanning and parsing.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("data") << "data" << QStringList{};
        QTest::newRow("resource") << "resource" << QStringList{};
        // A zip without pack.txt reads fine; the row stays, as a pack that is not valid.
        QTest::newRow("texture") << "texture" << QStringList{"empty.zip"};
        QTest::newRow("shader") << "shader" << QStringList{};
    }
    void nonPacksLeaveTheList()
    {
        QFETCH(QString, kind);
        const QString folder = freshFolder();
        // One plain text file and one readable zip with nothing a pack needs: the first is no pack
        // container at all, the second fails only on its contents.
        TestFiles::write(folder + "/notes.txt", "not a pack");
        QVERIFY(Fixture::write(folder + "/empty.zip", {file("readme.md", "nothing here")}));
        auto model = makeModel(kind, folder);
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(settle(*model));
        QStringList rows;
        for (Resource* item : model->allResources()) {
            rows << item->fileinfo().fileName();
            // Whatever stays in the list must at least be marked as not valid.
            QVERIFY(!item->valid());
        }
        QTEST(rows, "kept");
    }

    void shaderPacksAndTheirMetadata()
    {
        const QString folder = freshFolder();
        // Three accepted layouts follow: shaders/ at the top of a zip, shaders/ one folder down in
        // a zip, and an unpacked folder.
        QVERIFY(Fixture::write(folder + "/zipped.zip", {file("shaders/final.fsh", "void main(){}")}));
        QVERIFY(Fixture::write(folder + "/nested.zip", {file("Nested/shaders/final.fsh", "void main(){}")}));
        TestFiles::write(folder + "/Loose/shaders/final.fsh", "void main(){}");
        // The record goes into the pack folder itself, because the shader model keeps its metadata
        // beside the packs; indexDir() is compared with that folder below.
        QVERIFY(Packwiz::V1::writeModMetadata(QDir(folder), record("zipped", "zipped.zip")));
        ShaderPackFolderModel model(QDir(folder), nullptr, true, false);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.indexDir().absolutePath(), QDir(folder).absolutePath());
        QVERIFY(settle(model));
        QCOMPARE(model.rowCount(), 3);
        // The metadata file lies in the scanned folder, so the model has to leave it out of the
        // rows.
        QCOMPARE(rowOf(model, "zipped.pw.toml"), -1);
        const int zipped = rowOf(model, "zipped.zip");
        QVERIFY(zipped >= 0);
        // The record names zipped.zip as its file, and this is the only row with a record, so only
        // here is the status checked.
        QCOMPARE(model.at(zipped)->status(), ResourceStatus::INSTALLED);
        for (Resource* item : model.allResources())
            QVERIFY2(item->valid(), qPrintable(item->fileinfo().fileName()));
        // A second scan keeps them, and still lists no metadata file.
        QVERIFY(settle(model));
        QCOMPARE(model.rowCount(), 3);
    }

    void shaderModelWatchesItsFolderOnly()
    {
        const QString folder = freshFolder();
        ShaderPackFolderModel model(QDir(folder), nullptr, true, false);
        // Attached before watching starts, so that no signal from the update is missed.
        QSignalSpy finished(&model, &ResourceFolderModel::updateFinished);
        QVERIFY(model.startWatching());
        auto* watcher = model.findChild<QFileSystemWatcher*>();
        QVERIFY(watcher);
        // Exactly one directory is expected. A separate index folder would show up here as a
        // second entry.
        QCOMPARE(watcher->directories(), QStringList{QDir(folder).absolutePath()});
        // No call to update() is made here: starting to watch also sets off an update, which ends
        // later in the event loop.
        QVERIFY(finished.wait(10000));
        QVERIFY(model.stopWatching());
        QVERIFY(watcher->directories().isEmpty());
    }

    void shaderIndexMigration_data()
    {
        // Names are relative to the test folder. A trailing slash in inIndex asks for an empty
        // folder, and after lists the files left at the end in sorted order.
        QTest::addColumn<QStringList>("inIndex");
        QTest::addColumn<QStringList>("inFolder");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("no index") << QStringList{} << QStringList{"a.zip"} << true << QStringList{"a.zip"};
        // The stray notes.txt is not carried over. It disappears with the index folder, so only
        // the two records are left.
        QTest::newRow("two records and a stray file")
            << QStringList{".index/a.pw.toml", ".index/b.pw.toml", ".index/notes.txt"} << QStringList{} << true
            << QStringList{"a.pw.toml", "b.pw.toml"};
        QTest::newRow("empty index") << QStringList{".index/"} << QStringList{} << true << QStringList{};
        // On a name clash the record from the index replaces the one beside it; the file contents
        // are compared at the end to prove it.
        QTest::newRow("name in both places")
            << QStringList{".index/a.pw.toml"} << QStringList{"a.pw.toml"} << true << QStringList{"a.pw.toml"};
        // The record a.pw.toml cannot be placed because a folder has its name. The other record is
        // still moved, the task fails, and the index stays with the one that was left.
        QTest::newRow("folder in the way")
            << QStringList{".index/a.pw.toml", ".index/b.pw.toml"} << QStringList{"a.pw.toml/a.pw.toml/keep.txt"}
            << false << QStringList{".index/a.pw.toml", "a.pw.toml/a.pw.toml/keep.txt", "b.pw.toml"};
    }
    void shaderIndexMigration()
    {
        QFETCH(QStringList, inIndex);
        QFETCH(QStringList, inFolder);
        QFETCH(bool, succeeds);
        QFETCH(QStringList, after);
        const QString folder = freshFolder();
        for (const QString& name : inIndex) {
            if (name.endsWith('/'))
                QDir().mkpath(folder + "/" + name);
            else
                TestFiles::write(folder + "/" + name, "from index");
        }
        // The text differs from the one used for index files, so the survivor of a name clash can
        // be identified.
        for (const QString& name : inFolder)
            TestFiles::write(folder + "/" + name, "beside");

        ShaderPackFolderModel model(QDir(folder), nullptr, true, false);
        // The caller owns the task and runs it directly, without an update or scan of the model
        // around it.
        std::unique_ptr<Task> migration(model.createPreUpdateTask());
        QVERIFY(migration);
        // An expected message that does not arrive fails the test, so it is announced only for the
        // row without an index folder. The "empty index" row does create the folder and must not
        // log it.
        if (inIndex.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("\\.index\" does not exist; nothing to migrate$"));
        // The spy has to exist before start(), since the task is already finished when start()
        // returns; the result is read on the next line without waiting.
        QSignalSpy failed(migration.get(), &Task::failed);
        migration->start();
        QCOMPARE(migration->wasSuccessful(), succeeds);
        if (!succeeds)
            QCOMPARE(failed.value(0).value(0).toString(), QStringLiteral("Failed to migrate shaderpack metadata from .index"));
        // The index folder goes away only on success. After a failure it still holds records that
        // have no other copy.
        QCOMPARE(QFileInfo::exists(folder + "/.index"), !succeeds);

        QStringList files;
        // Names starting with a dot count as hidden on Unix-like systems. Without the Hidden
        // filter, a record left in .index would not be found.
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(folder).relativeFilePath(it.next());
        // The iterator promises no order, while the expected list is sorted.
        files.sort();
        QCOMPARE(files, after);
        // Looks only at records that came from the index, wherever they are now. In the failing
        // row this includes the one still in .index, which must be unchanged.
        for (const QString& name : after)
            if (name.endsWith(".pw.toml") && inIndex.contains(".index/" + QFileInfo(name).fileName()))
                QCOMPARE(TestFiles::read(folder + "/" + name), QByteArray("from index"));
    }

    // A failed migration ends the update; the next one tries again and scans.
    void failedMigrationEndsTheUpdate()
    {
        const QString folder = freshFolder();
        // A valid pack, so that an empty list after the first update can only mean that the scan
        // did not take place.
        QVERIFY(Fixture::write(folder + "/s.zip", {file("shaders/final.fsh", "x")}));
        TestFiles::write(folder + "/.index/a.pw.toml", "from index");
        // A folder of that name holding one of that name: neither a rename nor a copy can place the file.
        TestFiles::write(folder + "/a.pw.toml/a.pw.toml/keep.txt", "in the way");
        ShaderPackFolderModel model(QDir(folder), nullptr, true, false);
        // The closing quote is optional in the pattern because debug streams put quotes around
        // strings.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("Failed to migrate shaderpack metadata from \\.index\"?$"));
        // The update still reports its end, so waiting for it works although the migration failed.
        QVERIFY(scan(model));
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(QFileInfo::exists(folder + "/.index/a.pw.toml"));

        // Removes the obstacle. The next update starts the migration again, moves the record and
        // goes on to the scan.
        QVERIFY(QDir(folder + "/a.pw.toml").removeRecursively());
        QVERIFY(settle(model));
        QCOMPARE(model.rowCount(), 1);
        QVERIFY(!QFileInfo::exists(folder + "/.index"));
        QCOMPARE(TestFiles::read(folder + "/a.pw.toml"), QByteArray("from index"));
    }

    // The instance drops its data pack model when its settings change, maybe mid-scan.
    void modelDeletedWhileScanningAndParsing()
    {
        const QString folder = freshFolder();
        // Each pack has a picture as well as metadata, which leaves parse work open when the scan
        // ends.
        for (int i = 0; i < 8; ++i)
            QVERIFY(Fixture::write(folder + QStringLiteral("/p%1.zip").arg(i),
                                   {file("pack.mcmeta", mcmeta(15)), file("pack.png", ContentFixtures::image())}));
        auto model = std::make_unique<DataPackFolderModel>(folder, nullptr, false, false);
        QVERIFY(scan(*model));
        // Makes sure the case is really the intended one: with all parses finished, deleting the
        // model would prove nothing.
        QVERIFY(model->hasOutstandingParseTasks());
        // Starts another scan while parse tasks are still open, so that both kinds of work are
        // under way when the model is deleted.
        model->update();
        model.reset();
        // Late results of the scan and the parses reach nothing.
        QTest::qWait(0);
        // Delivers what is still queued. There is no value to compare; the test passes if nothing
        // touches the deleted model.
        QCoreApplication::processEvents();
    }
};

// The icons and pixmaps used here need a GUI application, which this macro sets up.
QTEST_MAIN(PackFolderModelsTest)
#include "PackFolderModelsTest.moc"
