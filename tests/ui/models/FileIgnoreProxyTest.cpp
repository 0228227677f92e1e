/*
 * Checks the proxy that puts check boxes on a folder tree, and the icon provider used with it,
 * against real files in temporary folders. Most tests build a Tree, wait with loaded() until the
 * file-system model has listed a folder, change the blocked or ignored sets through the proxy, and
 * then compare the check states, the blocked paths or the exclusion results. The listing arrives
 * asynchronously, so loaded() has to come before a step that depends on a folder's rows. Blocked
 * paths are relative to the root, and one blocked folder stands for all that lies below it.
 */
#include "ui/models/FastFileIconProvider.h"
#include "ui/models/FileIgnoreProxy.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Lists nothing outside its root, so a model tester's walk stays in the test's folder.
class BoundedFileSystemModel : public QFileSystemModel {
public:
    // A folder above the root, such as "/", does not start with the root path and so reports
    // nothing to fetch.
    bool canFetchMore(const QModelIndex& parent) const override
    {
        return filePath(parent).startsWith(rootPath()) && QFileSystemModel::canFetchMore(parent);
    }
};

// An instance folder on disk shown through the proxy; folders are listed by
// the file-system model only once loaded().
struct Tree {
    // The member order matters: proxy is built from dir.path(), so dir has to be declared before
    // it. Destruction runs in reverse, so the proxy goes before its source model, and the folder
    // is removed after both.
    QTemporaryDir dir;
    BoundedFileSystemModel fsm;
    FileIgnoreProxy proxy{ dir.path() };

    // Files are filled with size bytes, and a name ending in a slash makes an empty folder
    // instead. Everything is written before setRootPath(), so the first listing already finds it.
    explicit Tree(const QStringList& files, qint64 size = 1)
    {
        for (const QString& file : files) {
            const QString path = dir.filePath(file);
            if (file.endsWith('/')) {
                QDir().mkpath(path);
                continue;
            }
            // Opening a file for writing does not create its folders, so they are made first.
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile out(path);
            if (out.open(QIODevice::WriteOnly))
                out.write(QByteArray(size, 'x'));
        }
        fsm.setIconProvider(&icons);
        // Starts a listing that runs in the background; the constructor returns before the rows
        // are there.
        fsm.setRootPath(dir.path());
        proxy.setSourceModel(&fsm);
    }

    // An empty rel means the root folder itself, which is how at() and loaded() are asked for the
    // root.
    QString abs(const QString& rel) const { return rel.isEmpty() ? dir.path() : dir.filePath(rel); }
    // The index is looked up in the source model and then mapped, so an entry that the proxy
    // filters out comes back invalid.
    QModelIndex at(const QString& rel) const { return proxy.mapFromSource(fsm.index(abs(rel))); }

    // Waits until the folder's entries are listed by the source model.
    bool loaded(const QString& rel)
    {
        const QModelIndex folder = fsm.index(abs(rel));
        // Counted on disk once, before the wait, so the folder's entries must exist by the time of
        // the call. An empty folder expects 0 rows and passes at once.
        const int expected = int(QDir(abs(rel)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                                          QDir::System)
                                     .size());
        // A folder that was already fetched offers nothing more, so a repeated call just waits for
        // the count.
        if (fsm.canFetchMore(folder))
            fsm.fetchMore(folder);
        // Runs the event loop while waiting, which lets the background listing deliver its rows.
        // It gives false if the count does not match within 60 seconds.
        return QTest::qWaitFor([&] { return fsm.rowCount(folder) == expected; }, 60000);
    }

    // Turns the check state into a word so that a failed comparison is readable. An invalid index
    // yields an empty variant, whose toInt() is 0, the value of Qt::Unchecked. A missing entry
    // therefore also reads as "unchecked".
    QString state(const QString& rel) const
    {
        switch (at(rel).data(Qt::CheckStateRole).toInt()) {
            case Qt::Unchecked:
                return QStringLiteral("unchecked");
            case Qt::PartiallyChecked:
                return QStringLiteral("partial");
            case Qt::Checked:
                return QStringLiteral("checked");
        }
        return QStringLiteral("?");
    }

    FastFileIconProvider icons;
};

}  // namespace

class FileIgnoreProxyTest : public QObject {
    Q_OBJECT

private slots:
    // Each step is "-path" (uncheck), "+path" (check) or "load path" (list a folder).
    void checkStates_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("blocked");
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<QString>("debugLine");

        const QStringList mods{ "mods/a.jar", "mods/b.jar", "mods/c.jar", "config/x.txt" };
        QTest::newRow("unchecking a folder")
            << mods << QStringList{ "-mods" } << QStringList{ "mods" }
            << QStringList{ "mods=unchecked", "mods/a.jar=unchecked", "config=checked" } << QString();
        // Blocking "mods" covers all three jars. Checking b.jar has to lift that cover, so the
        // block moves to the siblings a.jar and c.jar, and the folder becomes partial. The folder
        // is loaded first so that its siblings are known as rows.
        QTest::newRow("checking a file inside an unchecked folder")
            << mods << QStringList{ "load mods", "-mods", "+mods/b.jar" }
            << QStringList{ "mods/a.jar", "mods/c.jar" }
            << QStringList{ "mods=partial", "mods/a.jar=unchecked", "mods/b.jar=checked", "mods/c.jar=unchecked" }
            << QStringLiteral("Blocked by cover \"mods\"");
        QTest::newRow("checking again a file unchecked on its own")
            << mods << QStringList{ "load mods", "-mods/a.jar", "+mods/a.jar" } << QStringList{}
            << QStringList{ "mods=checked", "mods/a.jar=checked" } << QString();
        QTest::newRow("one file unchecked leaves its folder partial")
            << mods << QStringList{ "load mods", "-mods/a.jar" } << QStringList{ "mods/a.jar" }
            << QStringList{ "mods=partial", "mods/a.jar=unchecked", "mods/b.jar=checked" } << QString();
        // Blocking the folder replaces the two entries below it, so the set ends as "mods" alone.
        QTest::newRow("unchecking a folder after its files")
            << mods << QStringList{ "load mods", "-mods/a.jar", "-mods/b.jar", "-mods" } << QStringList{ "mods" }
            << QStringList{ "mods=unchecked", "mods/c.jar=unchecked" } << QString();
        // Guards against comparing paths by bare prefix: "mods/ab" is a prefix of "mods/abc" and
        // "mods/ab.jar" but is not their parent, so each must keep its own state.
        QTest::newRow("checking a sibling whose name starts like another")
            << QStringList{ "mods/ab", "mods/abc", "mods/ab.jar" }
            << QStringList{ "load mods", "-mods", "+mods/abc" } << QStringList{ "mods/ab", "mods/ab.jar" }
            << QStringList{ "mods=partial", "mods/abc=checked", "mods/ab=unchecked", "mods/ab.jar=unchecked" }
            << QStringLiteral("Blocked by cover \"mods\"");
        const QStringList nested{ "config/sub/a.txt", "config/sub/b.txt", "config/top.txt" };
        // Lifting the cover "config" blocks the files that were listed below it, including those
        // in the folder just checked. That is why config/sub is partial after this step and not
        // checked.
        QTest::newRow("checking a loaded folder inside an unchecked folder")
            << nested << QStringList{ "load config", "load config/sub", "-config", "+config/sub" }
            << QStringList{ "config/sub/a.txt", "config/sub/b.txt", "config/top.txt" }
            << QStringList{ "config=partial", "config/sub=partial", "config/sub/a.txt=unchecked",
                            "config/top.txt=unchecked" }
            << QStringLiteral("Blocked by cover \"config\"");
        QTest::newRow("checking that folder a second time")
            << nested << QStringList{ "load config", "load config/sub", "-config", "+config/sub", "+config/sub" }
            << QStringList{ "config/top.txt" }
            << QStringList{ "config=partial", "config/sub=checked", "config/sub/a.txt=checked",
                            "config/top.txt=unchecked" }
            << QStringLiteral("Blocked by cover \"config\"");
        // Needs a file system that tells case apart, since both folders must exist side by side.
        QTest::newRow("names differing in case are separate entries")
            << QStringList{ "Mods/a", "mods/a" } << QStringList{ "-Mods" } << QStringList{ "Mods" }
            << QStringList{ "Mods=unchecked", "mods=checked" } << QString();
    }
    void checkStates()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, blocked);
        QFETCH(QStringList, states);
        QFETCH(QString, debugLine);
        Tree tree(files);
        QVERIFY(tree.loaded(QString()));
        // Has to be registered before the steps run. QtTest fails the test if the announced
        // message never arrives, so this also proves that the cover was found.
        if (!debugLine.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, qPrintable(debugLine));
        for (const QString& step : steps) {
            if (step.startsWith("load ")) {
                // Cuts off the five characters of "load ", so "load config/sub" lists config/sub.
                QVERIFY(tree.loaded(step.mid(5)));
                continue;
            }
            // Looked up anew for each step, as earlier steps may have added rows. "-mods/a.jar"
            // without its sign gives "mods/a.jar".
            const QModelIndex index = tree.at(step.mid(1));
            QVERIFY2(index.isValid(), qPrintable(step));
            QVERIFY(tree.proxy.setData(index, step.startsWith('-') ? Qt::Unchecked : Qt::Checked,
                                       Qt::CheckStateRole));
        }
        // Compared as a list, so the order in which the set gives its paths is checked as well.
        QCOMPARE(tree.proxy.blockedPathsForTests().toStringList(), blocked);
        for (const QString& expected : states) {
            // Splits at the first equals sign: "mods=partial" asks for the state of "mods". Path
            // and state are joined again below so that a failure names the entry.
            const QString path = expected.section('=', 0, 0);
            QCOMPARE(path + '=' + tree.state(path), expected);
        }
    }

    void underTheModelTester()
    {
        Tree tree({ "mods/a.jar", "mods/b.jar", "config/sub/x.txt", "options.txt" });
        QVERIFY(tree.loaded(QString()));
        // Attached once the root is listed and kept to the end, so it checks the proxy's signals
        // and indexes through each later load, sort and change. In this mode a broken model rule
        // counts as a test failure.
        QAbstractItemModelTester tester(&tree.proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(tree.loaded("mods"));
        QVERIFY(tree.loaded("config"));
        tree.proxy.sort(0, Qt::AscendingOrder);
        QVERIFY(tree.proxy.setData(tree.at("mods"), Qt::Unchecked, Qt::CheckStateRole));
        // "mods" is blocked at this point, so checking a.jar has to lift the cover, which logs
        // this line.
        QTest::ignoreMessage(QtDebugMsg, "Blocked by cover \"mods\"");
        QVERIFY(tree.proxy.setData(tree.at("mods/a.jar"), Qt::Checked, Qt::CheckStateRole));
        // Replaces the whole set. Of config's contents just config/sub is blocked now, hence the
        // partial state expected below.
        tree.proxy.setBlockedPaths({ "config/sub", "options.txt" });
        tree.proxy.sort(1, Qt::DescendingOrder);
        QCOMPARE(tree.state("config"), QStringLiteral("partial"));
    }

    // A change announces the entry, each folder above it and what is below it.
    void checkingNotifiesTheRowsWhoseStateFollows()
    {
        Tree tree({ "mods/a.jar", "mods/b.jar" });
        QVERIFY(tree.loaded(QString()));
        // Rows for the two jars must exist before the change, or there would be nothing below
        // "mods" to announce.
        QVERIFY(tree.loaded("mods"));
        QSignalSpy changed(&tree.proxy, &QAbstractItemModel::dataChanged);
        QVERIFY(tree.proxy.setData(tree.at("mods"), Qt::Unchecked, Qt::CheckStateRole));
        QStringList names;
        for (const auto& args : changed) {
            names.append(args.at(0).toModelIndex().data().toString());
            // Naming the role lets views skip refreshing names, sizes and icons.
            QCOMPARE(args.at(2).value<QList<int>>(), QList<int>{ Qt::CheckStateRole });
        }
        // The changed entry itself is announced first; the order of the rows below it is left
        // open.
        QCOMPARE(names.first(), QStringLiteral("mods"));
        QVERIFY(names.contains("a.jar"));
        QVERIFY(names.contains("b.jar"));
    }

    void flagsAndOtherRoles()
    {
        Tree tree({ "mods/a.jar", "options.txt" });
        QVERIFY(tree.loaded(QString()));
        const QModelIndex folder = tree.at("mods");
        const QModelIndex file = tree.at("options.txt");
        QVERIFY(tree.proxy.flags(folder).testFlag(Qt::ItemIsUserCheckable));
        QVERIFY(tree.proxy.flags(folder).testFlag(Qt::ItemIsAutoTristate));
        QVERIFY(tree.proxy.flags(file).testFlag(Qt::ItemIsUserCheckable));
        QVERIFY(!tree.proxy.flags(file).testFlag(Qt::ItemIsAutoTristate));
        // The check box belongs to the name column; the size column beside it has none.
        QVERIFY(!tree.proxy.flags(file.siblingAtColumn(1)).testFlag(Qt::ItemIsUserCheckable));
        QCOMPARE(tree.proxy.flags(QModelIndex()), Qt::NoItemFlags);
        QCOMPARE(file.data().toString(), QStringLiteral("options.txt"));
        // Name and size only.
        QCOMPARE(tree.proxy.columnCount(tree.at(QString())), 2);
        // Any other state value changes nothing.
        QVERIFY(tree.proxy.setCheckState(file, 7));
        QCOMPARE(tree.state("options.txt"), QStringLiteral("checked"));
    }

    void withoutAFileSystemModelNothingChanges()
    {
        // With a source that is not a file-system model there are no paths to block, so the proxy
        // must refuse the change and leave its set empty.
        QStandardItemModel plain;
        plain.appendRow(new QStandardItem("a"));
        FileIgnoreProxy proxy(QDir::tempPath());
        proxy.setSourceModel(&plain);
        QVERIFY(!proxy.setCheckState(proxy.index(0, 0), Qt::Unchecked));
        QVERIFY(!proxy.hasBlockedChildren(proxy.index(0, 0)));
        QVERIFY(proxy.blockedPathsForTests().toStringList().isEmpty());
    }

    void ignoredEntries_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("ignored");
        QTest::newRow("name") << "name" << "thumbs.db" << "thumbs.db" << true;
        QTest::newRow("name, other case") << "name" << "thumbs.db" << "Thumbs.db" << false;
        QTest::newRow("suffix") << "suffix" << ".pw.toml" << "mods/a.pw.toml" << true;
        QTest::newRow("suffix, other case") << "suffix" << ".pw.toml" << "mods/a.PW.toml" << false;
        // An ignored path covers what lies below it, while the next row shows that "modsx" is not
        // below "mods".
        QTest::newRow("path") << "path" << "mods" << "mods/a.jar" << true;
        QTest::newRow("path, a sibling with a longer name") << "path" << "mods" << "modsx/a.jar" << false;
    }
    void ignoredEntries()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, file);
        QFETCH(bool, ignored);
        Tree tree({ file });
        // The accessors hand out the live containers, so the value is added in place.
        if (kind == "name")
            tree.proxy.ignoredNames().append(value);
        else if (kind == "suffix")
            tree.proxy.ignoredSuffixes().append(value);
        else
            tree.proxy.ignoredPaths().insert(value);
        // Editing the containers does not tell the proxy, so the filter has to be run again by
        // hand.
        tree.proxy.invalidate();
        // QFileInfo gives "." as the path of a bare file name. "thumbs.db" thus becomes the empty
        // string, meaning the root, while "mods/a.jar" gives "mods".
        const QString folder = QFileInfo(file).path() == "." ? QString() : QFileInfo(file).path();
        QVERIFY(tree.loaded(QString()));
        QVERIFY(tree.loaded(folder));
        const QFileInfo info(tree.abs(file));
        // The same answer is expected from four sides: the ignore rule, the combined exclusion,
        // the detached filter and the row's absence from the proxy.
        QCOMPARE(tree.proxy.isIgnored(info), ignored);
        QCOMPARE(tree.proxy.isExcluded(info), ignored);
        QCOMPARE(tree.proxy.exclusionFilter()(info), ignored);
        QCOMPARE(!tree.at(file).isValid(), ignored);
    }

    // The filter an export walks with on a worker holds the sets as they were
    // taken: later changes in the view do not reach it.
    void exclusionFilterKeepsItsCopy()
    {
        Tree tree({ "mods/a.jar", "config/c.txt", "notes.txt" });
        tree.proxy.ignoredNames().append("notes.txt");
        tree.proxy.setBlockedPaths({ "mods" });
        // Taken while "mods" is blocked and "notes.txt" is ignored. Both are changed next, so a
        // filter that looked at the live sets would let a.jar and notes.txt through.
        const auto filter = tree.proxy.exclusionFilter();
        tree.proxy.setBlockedPaths({ "config" });
        tree.proxy.ignoredNames().clear();
        QVERIFY(filter(QFileInfo(tree.abs("mods/a.jar"))));
        QVERIFY(!filter(QFileInfo(tree.abs("config/c.txt"))));
        QVERIFY(filter(QFileInfo(tree.abs("notes.txt"))));
        // The proxy itself answers from the current sets, so its results for mods and config are
        // the reverse of the copy's.
        QVERIFY(!tree.proxy.isExcluded(QFileInfo(tree.abs("mods/a.jar"))));
        QVERIFY(tree.proxy.isExcluded(QFileInfo(tree.abs("config/c.txt"))));
    }

    void excludedFollowsTheCheckState()
    {
        Tree tree({ "mods/a.jar", "mods/b.jar", "options.txt" });
        QVERIFY(tree.loaded(QString()));
        QVERIFY(tree.proxy.setData(tree.at("mods"), Qt::Unchecked, Qt::CheckStateRole));
        // b.jar is excluded through its folder, although mods has not been loaded and b.jar has no
        // entry of its own.
        QVERIFY(tree.proxy.isExcluded(QFileInfo(tree.abs("mods/b.jar"))));
        QVERIFY(!tree.proxy.isExcluded(QFileInfo(tree.abs("options.txt"))));
        // The block sits on "mods" itself and not below it, so the folder has no blocked children.
        // Unchecking a.jar later puts an entry below it and turns the answer to true.
        QVERIFY(!tree.proxy.hasBlockedChildren(tree.at("mods")));
        QVERIFY(tree.proxy.setData(tree.at("mods"), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(tree.loaded("mods"));
        QVERIFY(tree.proxy.setData(tree.at("mods/a.jar"), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(tree.proxy.hasBlockedChildren(tree.at("mods")));
        QVERIFY(!tree.proxy.isExcluded(QFileInfo(tree.abs("mods/b.jar"))));
    }

    // Written in list order; loading that file again keeps only the folder.
    void saveOrderAndReload()
    {
        Tree tree({ "config/sub.txt", "config/other.txt" });
        QVERIFY(tree.loaded(QString()));
        const QString file = tree.abs(".packignore");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("config\nconfig/sub.txt");
        out.close();
        tree.proxy.loadBlockedPathsFromFile(file);
        // The file named the folder first, yet the set lists the entry below it first.
        QCOMPARE(tree.proxy.blockedPathsForTests().toStringList(), (QStringList{ "config/sub.txt", "config" }));
        QCOMPARE(tree.state("config"), QStringLiteral("unchecked"));
        QCOMPARE(tree.state("config/sub.txt"), QStringLiteral("unchecked"));
        tree.proxy.saveBlockedPathsToFile(file);
        QVERIFY(out.open(QIODevice::ReadOnly));
        // Paths are joined by line feeds with none after the last. The entry now stands before its
        // folder, so the next load drops it and leaves "config".
        QCOMPARE(out.readAll(), QByteArray("config/sub.txt\nconfig"));
        out.close();
        tree.proxy.loadBlockedPathsFromFile(file);
        QCOMPARE(tree.proxy.blockedPathsForTests().toStringList(), QStringList{ "config" });
    }

    void fileReading_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("blocked");
        QTest::addColumn<QString>("configState");
        QTest::newRow("line feeds, empty lines skipped")
            << QByteArray("config\n\nmods\n") << QStringList{ "config", "mods" } << "unchecked";
        // Lines are split at the line feed alone, so the path read is "config" plus a carriage
        // return. It matches no folder, and config stays checked.
        QTest::newRow("carriage returns stay in the paths")
            << QByteArray("config\r\nmods\r\n") << QStringList{ "config\r", "mods\r" } << "checked";
        // The literal is split because a hex escape takes in all hex digits that follow, and the
        // "d" of "ds" would be one of them.
        QTest::newRow("UTF-8 names") << QByteArray("config\nm\xc3\xb6" "ds") << QStringList{ "config", "m\u00f6ds" }
                                     << "unchecked";
        // A path need not exist to be kept, so it survives a load and save even while its file is
        // absent.
        QTest::newRow("paths that name nothing are kept")
            << QByteArray("gone/x") << QStringList{ "gone/x" } << "checked";
    }
    void fileReading()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, blocked);
        QFETCH(QString, configState);
        Tree tree({ "config/a.txt", "mods/a.jar" });
        QVERIFY(tree.loaded(QString()));
        const QString file = tree.abs(".packignore");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
        out.close();
        QSignalSpy reset(&tree.proxy, &QAbstractItemModel::modelReset);
        tree.proxy.loadBlockedPathsFromFile(file);
        // The whole load must reach the views as one reset, however many lines the file has.
        QCOMPARE(reset.size(), 1);
        QCOMPARE(tree.proxy.blockedPathsForTests().toStringList(), blocked);
        QCOMPARE(tree.state("config"), configState);
        tree.proxy.saveBlockedPathsToFile(file);
        QVERIFY(out.open(QIODevice::ReadOnly));
        // Saving writes what was read, without the empty lines: "config\n\nmods\n" comes back as
        // "config\nmods".
        QCOMPARE(QString::fromUtf8(out.readAll()), blocked.join('\n'));
    }

    void missingOrUnwritableFiles()
    {
        Tree tree({ "a.txt" });
        tree.proxy.setBlockedPaths({ "a.txt" });
        // A file that cannot be read leaves the current set as it was and does not clear it.
        tree.proxy.loadBlockedPathsFromFile(tree.abs("missing"));
        QCOMPARE(tree.proxy.blockedPathsForTests().toStringList(), QStringList{ "a.txt" });
        // A folder stands where the file would go.
        QDir().mkpath(tree.abs("taken"));
        // The warning has to name the path, and must appear for the test to pass.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*taken.*"));
        tree.proxy.saveBlockedPathsToFile(tree.abs("taken"));
        QVERIFY(QFileInfo(tree.abs("taken")).isDir());
        tree.proxy.setBlockedPaths({});
        // An empty set still writes a file, of 0 bytes, so a saved "nothing blocked" can be told
        // from a file that was never saved.
        tree.proxy.saveBlockedPathsToFile(tree.abs("empty"));
        QCOMPARE(QFileInfo(tree.abs("empty")).size(), 0);
        QVERIFY(QFileInfo::exists(tree.abs("empty")));
    }

    void sorting_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<Qt::SortOrder>("order");
        QTest::addColumn<QStringList>("rows");
        // Folders come before files in all four rows, whatever the order. Digits in names compare
        // as numbers, so a2 stands before a10.
        QTest::newRow("name, ascending") << 0 << Qt::AscendingOrder
                                         << QStringList{ "a2", "a10", "e.txt", "f.txt", "g.txt" };
        QTest::newRow("name, descending") << 0 << Qt::DescendingOrder
                                          << QStringList{ "a10", "a2", "g.txt", "f.txt", "e.txt" };
        QTest::newRow("size, ascending") << 1 << Qt::AscendingOrder
                                         << QStringList{ "a2", "a10", "g.txt", "e.txt", "f.txt" };
        // e.txt and f.txt both have 10 bytes. Descending order puts them before g.txt with 5, but
        // between the two the name order is not reversed.
        QTest::newRow("size, descending: ties keep ascending names")
            << 1 << Qt::DescendingOrder << QStringList{ "a2", "a10", "e.txt", "f.txt", "g.txt" };
    }
    void sorting()
    {
        QFETCH(int, column);
        QFETCH(Qt::SortOrder, order);
        QFETCH(QStringList, rows);
        Tree tree({ "a10/", "a2/" });
        const auto files = { std::pair{ "f.txt", 10 }, std::pair{ "e.txt", 10 }, std::pair{ "g.txt", 5 } };
        // The model already watches the folder, and a change of a file's size
        // does not change the folder: each file arrives whole, by a rename,
        // or the model may keep the size it saw while the file was empty.
        QTemporaryDir staging;
        QVERIFY(staging.isValid());
        for (const auto& [name, size] : files) {
            QFile out(staging.filePath(name));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QByteArray(size, 'x'));
            out.close();
            QVERIFY(QFile::rename(out.fileName(), tree.abs(name)));
        }
        QVERIFY(tree.loaded(QString()));
        // A row can be listed before its size is known, so sorting waits until the model reports
        // the real sizes.
        for (const auto& [name, size] : files)
            QTRY_COMPARE(tree.fsm.size(tree.fsm.index(tree.abs(name))), qint64(size));
        tree.proxy.sort(column, order);
        // The model's top level lies above the test's folder, so the rows must be read under this
        // index and not under an invalid one.
        const QModelIndex root = tree.at(QString());
        QStringList shown;
        for (int row = 0; row < tree.proxy.rowCount(root); ++row)
            shown.append(tree.proxy.index(row, 0, root).data().toString());
        QCOMPARE(shown, rows);
    }

    void iconsFromTheKindAlone()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("folder"));
        QFile file(dir.filePath("file.jar"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // One link to a folder and one to a file: each must get the link icon of its target's
        // kind, not the plain icon.
        QVERIFY(QFile::link(dir.filePath("folder"), dir.filePath("folderlink")));
        QVERIFY(QFile::link(dir.filePath("file.jar"), dir.filePath("filelink")));
        const FastFileIconProvider icons;
        QStyle* style = QApplication::style();
        // QIcon has no equality operator, so both icons are drawn at 16 pixels and their images
        // compared.
        const auto same = [](const QIcon& a, const QIcon& b) {
            return a.pixmap(16).toImage() == b.pixmap(16).toImage();
        };
        QVERIFY(same(icons.icon(QFileInfo(dir.filePath("folder"))), style->standardIcon(QStyle::SP_DirIcon)));
        QVERIFY(same(icons.icon(QFileInfo(dir.filePath("file.jar"))), style->standardIcon(QStyle::SP_FileIcon)));
        QVERIFY(same(icons.icon(QFileInfo(dir.filePath("folderlink"))), style->standardIcon(QStyle::SP_DirLinkIcon)));
        QVERIFY(same(icons.icon(QFileInfo(dir.filePath("filelink"))), style->standardIcon(QStyle::SP_FileLinkIcon)));
    }
};

// Creates the application object before the tests run; the style and the pixmaps used above need
// one.
QTEST_MAIN(FileIgnoreProxyTest)
#include "FileIgnoreProxyTest.moc"
