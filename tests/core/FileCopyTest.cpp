/*
 * Runs the path filters, FS::copy, FS::move, FS::removeFiles and FS::resolveExecutable against
 * real files and compares what lands on disk with what the calls report. A copy test builds a
 * source folder, sets options on an FS::copy object, attaches signal spies, runs the object and
 * then checks its counters, failed paths and the destination tree. Options and spies have to be in
 * place before the run, because the result fields describe the latest run while a spy keeps adding
 * up. Tests share no files: those that touch the disk make their own temporary folder, which goes
 * away when the function returns.
 */
#include "support/FullDisk.h"
#include "support/TestFiles.h"

#include "core/FileSystem.h"
#include "core/Filters.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <cerrno>

namespace {

// Takes the list by value, so the caller's list keeps its order. The order is plain QString
// comparison, which puts ".hidden" ahead of names that start with a letter; expected lists have to
// be written in that order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Collects the first argument of each recorded signal, here the path relative to the source. The
// result is sorted because the order in which a folder is walked is not something the tests want
// to depend on.
QStringList argumentsOf(const QSignalSpy& spy)
{
    QStringList result;
    for (const auto& call : spy)
        result.append(call.at(0).toString());
    return sorted(result);
}

// The usual source: a small instance folder.
void makeInstance(const QString& root)
{
    // A failing QVERIFY returns from this helper but not from its caller. The test is still marked
    // as failed, though its remaining lines run on an incomplete folder.
    QVERIFY(TestFiles::write(root + "/options.txt", "options"));
    QVERIFY(TestFiles::write(root + "/.hidden", "hidden"));
    QVERIFY(TestFiles::write(root + "/mods/a.jar", "a"));
    QVERIFY(TestFiles::write(root + "/saves/w/level.dat", "level"));
    // Has the same file name as the top-level options.txt, so a filter on "options.txt" shows
    // whether it is matched against the whole relative path or just the last part.
    QVERIFY(TestFiles::write(root + "/config/options.txt", "nested options"));
}

}  // namespace

// QtTest runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot it is named after, which then runs once for each row.
class FileCopyTest : public QObject {
    Q_OBJECT

private slots:
    // Rows give a filter, a path and the answer expected from calling the filter with that path.
    // QFETCH looks columns up by name and type, so both must agree with filters().
    void filters_data()
    {
        QTest::addColumn<PathFilter>("filter");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("expected");
        QTest::newRow("equals") << Filters::equals("x") << "x" << true;
        // Equality covers the path itself and not what lies below it; startsWith with a trailing
        // slash is the way to select a folder's content.
        QTest::newRow("equals other") << Filters::equals("x") << "x/y" << false;
        QTest::newRow("equals is case-sensitive") << Filters::equals("x") << "X" << false;
        QTest::newRow("equalsAny hit") << Filters::equalsAny({ "a", "b" }) << "b" << true;
        QTest::newRow("equalsAny miss") << Filters::equalsAny({ "a", "b" }) << "c" << false;
        // An empty equalsAny list accepts every path, while an empty any() further down accepts
        // none. The two must not be swapped for one another when a list may turn out empty.
        QTest::newRow("equalsAny empty list") << Filters::equalsAny({}) << "anything" << true;
        QTest::newRow("equalsOrEmpty empty") << Filters::equalsOrEmpty("x") << "" << true;
        QTest::newRow("equalsOrEmpty same") << Filters::equalsOrEmpty("x") << "x" << true;
        QTest::newRow("equalsOrEmpty other") << Filters::equalsOrEmpty("x") << "y" << false;
        QTest::newRow("contains") << Filters::contains("/w/") << "saves/w/level.dat" << true;
        QTest::newRow("startsWith") << Filters::startsWith("saves/") << "saves/w" << true;
        QTest::newRow("startsWith not inside") << Filters::startsWith("saves/") << "x/saves/w" << false;
        QTest::newRow("regexp partial") << Filters::regexp(QRegularExpression("\\.jar")) << "mods/a.jar" << true;
        // The expression is searched for within the path, so ".jar" is found in "mods/a.jar"
        // above. With both anchors the path would have to be exactly ".jar", and "a.jar" fails.
        QTest::newRow("regexp anchored") << Filters::regexp(QRegularExpression("^\\.jar$")) << "a.jar" << false;
        QTest::newRow("any empty") << Filters::any({}) << "x" << false;
        QTest::newRow("any hit")
            << Filters::any({ Filters::equals("a"), Filters::startsWith("b") }) << "bc" << true;
        // A default-constructed PathFilter holds nothing to ask, so any() has to pass over it and
        // go on to the next element, which matches "a".
        QTest::newRow("any skips unset elements")
            << Filters::any({ PathFilter(), Filters::equals("a") }) << "a" << true;
        QTest::newRow("any miss") << Filters::any({ Filters::equals("a"), Filters::startsWith("b") }) << "c"
                                  << false;
    }

    void filters()
    {
        QFETCH(PathFilter, filter);
        QFETCH(QString, path);
        QFETCH(bool, expected);
        QCOMPARE(filter(path), expected);
    }

    // Changing the string after the filter is made must not change the filter. One that merely
    // referred to text would now compare with "b" and reject "a".
    void filterKeepsItsOwnCopy()
    {
        QString text = "a";
        const auto filter = Filters::equals(text);
        text = "b";
        QVERIFY(filter("a"));
    }

    // The filter means "skip what matches" when whitelist is false and "copy just what matches"
    // when it is true. The copied lists are in sorted order, since the test compares them position
    // by position.
    void copyWithFilters_data()
    {
        QTest::addColumn<PathFilter>("filter");
        QTest::addColumn<bool>("whitelist");
        QTest::addColumn<QStringList>("copied");
        const QStringList all{ ".hidden", "config/options.txt", "mods/a.jar", "options.txt", "saves/w/level.dat" };
        // An unset filter leaves nothing out, hidden files included.
        QTest::newRow("no filter") << PathFilter() << false << all;
        // config/options.txt stays in the expected list: its relative path differs from
        // "options.txt" although the file name is the same.
        QTest::newRow("skip top-level options") << Filters::equals("options.txt") << false
                                                << QStringList{ ".hidden", "config/options.txt", "mods/a.jar",
                                                                "saves/w/level.dat" };
        QTest::newRow("skip saves") << Filters::startsWith("saves/") << false
                                    << QStringList{ ".hidden", "config/options.txt", "mods/a.jar", "options.txt" };
        QTest::newRow("only mods") << Filters::startsWith("mods/") << true << QStringList{ "mods/a.jar" };
        // any({}) matches no path, so as a whitelist it lets nothing through. The run still counts
        // as a success, because leaving files out is not a failure.
        QTest::newRow("whitelist of nothing") << Filters::any({}) << true << QStringList{};
    }

    // Checks one run from several sides: the signals, the counter, the content of each file and
    // finally the whole destination, which would show a file copied without being reported.
    void copyWithFilters()
    {
        QFETCH(PathFilter, filter);
        QFETCH(bool, whitelist);
        QFETCH(QStringList, copied);
        QTemporaryDir tmp;
        makeInstance(tmp.filePath("src"));
        FS::copy copier(tmp.filePath("src"), tmp.filePath("dst"));
        copier.filter = filter;
        copier.whitelist = whitelist;
        QSignalSpy spy(&copier, &FS::copy::fileCopied);

        QVERIFY(copier());
        QCOMPARE(argumentsOf(spy), copied);
        QCOMPARE(copier.copiedCount.load(), copied.size());
        QVERIFY(copier.failedPaths.isEmpty());
        for (const QString& name : copied)
            QCOMPARE(TestFiles::read(tmp.filePath("dst/" + name)), TestFiles::read(tmp.filePath("src/" + name)));
        // tree() marks folders with a trailing slash. They are dropped here because copied names
        // files alone. The remaining entries are not sorted again, so the comparison relies on the
        // order tree() gives.
        QStringList files;
        for (const QString& entry : TestFiles::tree(tmp.filePath("dst")))
            if (!entry.endsWith("/"))
                files.append(entry);
        QCOMPARE(files, copied);
    }

    // A dry run reports and counts the same files as a real one without creating even the
    // destination folder. That lets a caller learn the total first and then use the same object
    // for the real run.
    void dryRunTouchesNothing()
    {
        QTemporaryDir tmp;
        QVERIFY(TestFiles::write(tmp.filePath("src/a")));
        QVERIFY(TestFiles::write(tmp.filePath("src/.b")));
        QVERIFY(TestFiles::write(tmp.filePath("src/sub/c")));
        FS::copy copier(tmp.filePath("src"), tmp.filePath("dst"));
        QSignalSpy spy(&copier, &FS::copy::fileCopied);
        QVERIFY(copier(true));
        QCOMPARE(spy.count(), 3);
        QCOMPARE(copier.copiedCount.load(), 3);
        QVERIFY(!QFileInfo::exists(tmp.filePath("dst")));

        // Then the real run, as callers do after learning the total.
        QVERIFY(copier(false));
        // The spy has 3 signals from the dry run plus 3 from the real one, whereas copiedCount
        // starts over with each run and is 3 again.
        QCOMPARE(spy.count(), 6);
        QCOMPARE(copier.copiedCount.load(), 3);
        QCOMPARE(TestFiles::tree(tmp.filePath("dst")), (QStringList{ ".b", "a", "sub/", "sub/c" }));
    }

    // The request is a callback that the copier consults as it goes. Here it turns true once two
    // files are done, so of four files exactly two must exist afterwards, with no third one begun.
    void stopRequestEndsTheRunBetweenFiles()
    {
        QTemporaryDir tmp;
        for (const QString& name : QStringList{ "a", "b", "c", "d" })
            QVERIFY(TestFiles::write(tmp.filePath("src/" + name), name.toUtf8()));
        FS::copy copier(tmp.filePath("src"), tmp.filePath("dst"));
        // The callback refers to the copier that holds it, so it cannot outlive the object it
        // reads.
        copier.stopRequested = [&copier] { return copier.copiedCount == 2; };
        QVERIFY(!copier());
        QVERIFY(copier.stopped);
        QCOMPARE(copier.copiedCount.load(), 2);
        // Counts the files instead of naming them, since which two come first depends on how the
        // folder is walked.
        QCOMPARE(QDir(tmp.filePath("dst")).entryList(QDir::Files).size(), 2);

        // A dry run is stopped the same way, and a run without a request goes through.
        QVERIFY(!copier(true));
        QVERIFY(copier.stopped);
        // An empty callback means no stop is ever requested.
        copier.stopRequested = {};
        // The two files from the stopped run have to go first. replaceExisting is not set, so they
        // would make the next run fail.
        QVERIFY(QDir(tmp.filePath("dst")).removeRecursively());
        QVERIFY(copier());
        QVERIFY(!copier.stopped);
        QCOMPARE(QDir(tmp.filePath("dst")).entryList(QDir::Files).size(), 4);
    }

    // When the source is a file, the destination is the new file's own path and not a folder to
    // put it in. The missing parent "out" is created on the way. The reported relative path is
    // empty, because the source itself is the item.
    void singleFileGoesToTheDestinationPath()
    {
        QTemporaryDir tmp;
        QVERIFY(TestFiles::write(tmp.filePath("one.txt"), "one"));
        FS::copy copier(tmp.filePath("one.txt"), tmp.filePath("out/renamed.txt"));
        QSignalSpy spy(&copier, &FS::copy::fileCopied);
        QVERIFY(copier());
        QCOMPARE(argumentsOf(spy), QStringList{ "" });
        QCOMPARE(TestFiles::read(tmp.filePath("out/renamed.txt")), QByteArray("one"));
    }

    // A missing source is one failed item with an empty relative path. failedPaths holds full
    // destination paths, so the entry is the destination root itself.
    void missingSourceFails()
    {
        QTemporaryDir tmp;
        FS::copy copier(tmp.filePath("missing"), tmp.filePath("dst"));
        QSignalSpy failed(&copier, &FS::copy::copyFailed);
        // ignoreMessage also demands the message: the test fails if no warning matching the
        // pattern is printed.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to copy files: "));
        QVERIFY(!copier());
        QCOMPARE(argumentsOf(failed), QStringList{ "" });
        QCOMPARE(copier.failedPaths, QStringList{ tmp.filePath("dst") });
        QCOMPARE(copier.copiedCount.load(), 0);
        QCOMPARE(copier.failureText(), tmp.filePath("dst") + " could not be copied: No such file or directory");
        // The argument stands in for the destination root in the text, so a user can be shown a
        // friendlier location than the real one.
        QCOMPARE(copier.failureText("/shown"), QStringLiteral("/shown could not be copied: No such file or directory"));
    }

    // A folder copied while the disk is full: the run fails and says which
    // file found no room, as a full disk.
    void fullDiskIsTheCause()
    {
        QTemporaryDir tmp;
        QVERIFY(TestFiles::write(tmp.filePath("src/a.txt"), "small"));
        // 200000 bytes cannot fit under the limit of 4096 set below, while the 5 bytes of a.txt
        // can. Just one file should therefore fail.
        QVERIFY(TestFiles::write(tmp.filePath("src/world/region/r.0.0.mca"), QByteArray(200000, 'r')));
        FS::copy copier(tmp.filePath("src"), tmp.filePath("dst"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to copy files: "));
        // Starts as true, the value the test rejects, so that the check after the block can pass
        // only if the run really reported failure.
        bool copied = true;
        {
            // The inner block destroys this object before the results are checked, even when the
            // QVERIFY in it returns early.
            FullDisk disk(4096);
            QVERIFY(disk.active());
            copied = copier();
        }
        QVERIFY(!copied);
        QCOMPARE(copier.failedPaths, QStringList{ tmp.filePath("dst/world/region/r.0.0.mca") });
        // EFBIG is the error for a file growing past a size limit, not the usual ENOSPC.
        // failureText has to report it as a full disk all the same.
        QCOMPARE(copier.firstFailedErrno, EFBIG);
        // The path below the destination is kept and its root is swapped:
        // dst/world/region/r.0.0.mca is shown as /saves/New World/world/region/r.0.0.mca.
        QVERIFY2(copier.failureText("/saves/New World")
                     .startsWith("The disk is full: /saves/New World/world/region/r.0.0.mca could not be copied ("),
                 qPrintable(copier.failureText()));
    }

    // The file in the way is once the first name and once the last, so a copier that gave up at
    // the first failure would be noticed whichever end it started from.
    void existingDestination_data()
    {
        QTest::addColumn<bool>("replaceExisting");
        QTest::addColumn<QString>("existing");
        QTest::newRow("first entry exists") << false << "a.txt";
        QTest::newRow("last entry exists") << false << "z.txt";
        QTest::newRow("replaced") << true << "a.txt";
    }

    // Without replaceExisting, the file in the way keeps its old content and is reported, while
    // the other two are still copied: copiedCount is 2 and one path has failed. With it, all three
    // are copied and nothing fails.
    void existingDestination()
    {
        QFETCH(bool, replaceExisting);
        QFETCH(QString, existing);
        QTemporaryDir tmp;
        for (const char* name : { "a.txt", "m.txt", "z.txt" })
            QVERIFY(TestFiles::write(tmp.filePath("src/") + name, "new"));
        QVERIFY(TestFiles::write(tmp.filePath("dst/" + existing), "old"));

        FS::copy copier(tmp.filePath("src"), tmp.filePath("dst"));
        copier.replaceExisting = replaceExisting;
        QSignalSpy failed(&copier, &FS::copy::copyFailed);
        // Expected just for the failing rows, since an expected message that never comes is itself
        // a failure.
        if (!replaceExisting)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to copy files: "));
        QCOMPARE(copier(), replaceExisting);

        QCOMPARE(TestFiles::read(tmp.filePath("dst/" + existing)), replaceExisting ? QByteArray("new") : QByteArray("old"));
        QCOMPARE(copier.copiedCount.load(), replaceExisting ? 3 : 2);
        QCOMPARE(copier.failedPaths, replaceExisting ? QStringList() : QStringList{ tmp.filePath("dst/" + existing) });
        QCOMPARE(argumentsOf(failed), replaceExisting ? QStringList() : QStringList{ existing });
        for (const char* name : { "a.txt", "m.txt", "z.txt" })
            QVERIFY(QFileInfo::exists(tmp.filePath("dst/") + name));
    }

    // In the tree lists a trailing @ marks a link. Neither row has dirlink or dangling: links to
    // folders and links leading nowhere are left out, and the run still succeeds.
    void links_data()
    {
        QTest::addColumn<bool>("followLinks");
        QTest::addColumn<QStringList>("tree");
        QTest::newRow("followed") << true << QStringList{ "file.txt", "filelink" };
        QTest::newRow("kept as links") << false << QStringList{ "file.txt", "filelink@" };
    }

    void links()
    {
        QFETCH(bool, followLinks);
        QFETCH(QStringList, tree);
        QTemporaryDir tmp;
        QVERIFY(TestFiles::write(tmp.filePath("src/file.txt"), "content"));
        QVERIFY(TestFiles::write(tmp.filePath("elsewhere/inner.txt")));
        // The target is relative, so it is resolved from the folder that holds the link. If kept
        // as a link, filelink leads to the file.txt beside it in the destination, and reading it
        // gives the same content in both rows.
        QVERIFY(QFile::link("file.txt", tmp.filePath("src/filelink")));
        QVERIFY(QFile::link(tmp.filePath("elsewhere"), tmp.filePath("src/dirlink")));
        QVERIFY(QFile::link("nowhere", tmp.filePath("src/dangling")));

        FS::copy copier(tmp.filePath("src"), tmp.filePath("dst"));
        copier.followLinks = followLinks;
        QVERIFY(copier());
        QCOMPARE(TestFiles::tree(tmp.filePath("dst")), tree);
        QCOMPARE(TestFiles::read(tmp.filePath("dst/filelink")), QByteArray("content"));
    }

    // Without folders, full/ appears because its file needs it, but it is not counted and empty/
    // is missing: count 1. With folders, each one is an item of its own: empty, full and full/f
    // make 3.
    void includeFolders_data()
    {
        QTest::addColumn<bool>("includeFolders");
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<int>("count");
        QTest::newRow("files only") << false << QStringList{ "full/", "full/f" } << 1;
        QTest::newRow("with folders") << true << QStringList{ "empty/", "full/", "full/f" } << 3;
    }

    void includeFolders()
    {
        QFETCH(bool, includeFolders);
        QFETCH(QStringList, tree);
        QFETCH(int, count);
        QTemporaryDir tmp;
        QVERIFY(QDir().mkpath(tmp.filePath("src/empty")));
        QVERIFY(TestFiles::write(tmp.filePath("src/full/f")));
        FS::copy copier(tmp.filePath("src"), tmp.filePath("dst"));
        copier.includeFolders = includeFolders;
        QVERIFY(copier());
        QCOMPARE(copier.copiedCount.load(), count);
        QCOMPARE(TestFiles::tree(tmp.filePath("dst")), tree);
    }

    // A named pipe cannot be copied like a file, and opening one to read waits until somebody
    // writes to it. The copier must report it as failed and still copy the ordinary file next to
    // it.
    void specialFileFailsWithFolders()
    {
        QTemporaryDir tmp;
        QVERIFY(TestFiles::write(tmp.filePath("src/f")));
        QCOMPARE(::mkfifo(QFile::encodeName(tmp.filePath("src/pipe")).constData(), 0600), 0);
        FS::copy copier(tmp.filePath("src"), tmp.filePath("dst"));
        copier.includeFolders = true;
        QSignalSpy failed(&copier, &FS::copy::copyFailed);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to copy files: "));
        QVERIFY(!copier());
        QCOMPARE(argumentsOf(failed), QStringList{ "pipe" });
        QVERIFY(QFileInfo::exists(tmp.filePath("dst/f")));
    }

    void offsetCopiesASubtree()
    {
        QTemporaryDir tmp;
        makeInstance(tmp.filePath("src"));
        FS::copy copier(tmp.filePath("src"), tmp.filePath("dst"));
        QSignalSpy spy(&copier, &FS::copy::fileCopied);
        // The argument has to be a QString. A bare string literal would sooner convert to bool and
        // start a dry run of the whole source.
        QVERIFY(copier(QStringLiteral("saves")));
        // Reported paths are relative to the offset, hence no "saves/" here, while the destination
        // keeps that folder, as the next check shows.
        QCOMPARE(argumentsOf(spy), QStringList{ "w/level.dat" });
        QCOMPARE(TestFiles::tree(tmp.filePath("dst")), (QStringList{ "saves/", "saves/w/", "saves/w/level.dat" }));
    }

    // Moving a file replaces one already at the destination. Moving a folder to a new place
    // creates the missing parents, here new/parents.
    void moveFile()
    {
        QTemporaryDir tmp;
        QVERIFY(TestFiles::write(tmp.filePath("a.txt"), "new"));
        QVERIFY(TestFiles::write(tmp.filePath("b/target.txt"), "old"));
        QVERIFY(FS::move(tmp.filePath("a.txt"), tmp.filePath("b/target.txt")));
        QCOMPARE(TestFiles::read(tmp.filePath("b/target.txt")), QByteArray("new"));
        QVERIFY(!QFileInfo::exists(tmp.filePath("a.txt")));

        QVERIFY(FS::move(tmp.filePath("b"), tmp.filePath("new/parents/c")));
        QCOMPARE(TestFiles::read(tmp.filePath("new/parents/c/target.txt")), QByteArray("new"));
    }

    // A rename cannot replace a folder that has content, so the move falls back to copying, and
    // the expected messages trace that path. The copy is refused at dst/a, which exists, though
    // src/b may already have been copied by then.
    void moveOntoNonEmptyFolderFails()
    {
        QTemporaryDir tmp;
        QVERIFY(TestFiles::write(tmp.filePath("src/a"), "src a"));
        QVERIFY(TestFiles::write(tmp.filePath("src/b"), "src b"));
        QVERIFY(TestFiles::write(tmp.filePath("dst/a"), "dst a"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to copy files: "));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Source file: "));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Destination file: "));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Copy of .*src\" to .*dst\" failed!$"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Move of .*src\" to .*dst\" failed!$"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to move file: \".*\" \\d+$"));
        QVERIFY(!FS::move(tmp.filePath("src"), tmp.filePath("dst")));
        // The part already copied goes again; both sides are as they were.
        QCOMPARE(TestFiles::tree(tmp.filePath("dst")), QStringList{ "a" });
        QCOMPARE(TestFiles::read(tmp.filePath("dst/a")), QByteArray("dst a"));
        QCOMPARE(TestFiles::tree(tmp.filePath("src")), (QStringList{ "a", "b" }));
    }

    // A rename does not work between file systems, so the move has to copy the tree and then
    // remove the source. The hidden file in a subfolder shows that the whole tree comes along.
    void moveAcrossFileSystems()
    {
        QTemporaryDir tmp;
        QTemporaryDir other("/dev/shm/FileCopyTest-XXXXXX");
        // On a single device a rename would do and the fallback would go untested, so the test is
        // skipped rather than passing for the wrong reason.
        if (!other.isValid() || QStorageInfo(other.path()).device() == QStorageInfo(tmp.path()).device())
            QSKIP("needs a second file system at /dev/shm");
        QVERIFY(TestFiles::write(tmp.filePath("tree/a"), "a"));
        QVERIFY(TestFiles::write(tmp.filePath("tree/sub/.b"), "b"));
        QVERIFY(FS::move(tmp.filePath("tree"), other.filePath("moved")));
        QVERIFY(!QFileInfo::exists(tmp.filePath("tree")));
        QCOMPARE(TestFiles::tree(other.filePath("moved")), (QStringList{ "a", "sub/", "sub/.b" }));
    }

    // Files are removed in the order given, up to the first that cannot be: a goes, b is missing,
    // and c is never reached. Earlier removals are not undone. An empty list is a success.
    void removeFiles()
    {
        QTemporaryDir tmp;
        QVERIFY(TestFiles::write(tmp.filePath("a")));
        QVERIFY(TestFiles::write(tmp.filePath("c")));
        QVERIFY(!FS::removeFiles({ tmp.filePath("a"), tmp.filePath("b"), tmp.filePath("c") }));
        QVERIFY(!QFileInfo::exists(tmp.filePath("a")));
        QVERIFY(QFileInfo::exists(tmp.filePath("c")));
        QVERIFY(FS::removeFiles({ tmp.filePath("c") }));
        QVERIFY(FS::removeFiles({}));
    }

    // Anything that cannot be run gives an empty string: an empty name, a file without the execute
    // permission, a missing path or an unknown program. A bare name is looked up in PATH, while a
    // name with a slash is taken as a path.
    void resolveExecutable()
    {
        QTemporaryDir tmp;
        QVERIFY(TestFiles::write(tmp.filePath("plain")));
        QVERIFY(TestFiles::write(tmp.filePath("tool")));
        QVERIFY(QFile::setPermissions(tmp.filePath("tool"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        QCOMPARE(FS::resolveExecutable(""), QString());
        QCOMPARE(FS::resolveExecutable(tmp.filePath("plain")), QString());
        QCOMPARE(FS::resolveExecutable(tmp.filePath("missing")), QString());
        QCOMPARE(FS::resolveExecutable(tmp.filePath("tool")), tmp.filePath("tool"));
        QCOMPARE(FS::resolveExecutable("no-such-program-here-1234"), QString());
        const QString sh = FS::resolveExecutable("sh");
        QVERIFY(QFileInfo(sh).isAbsolute());
        QCOMPARE(sh, QStandardPaths::findExecutable("sh"));

        // The current folder belongs to the whole process. It is set back before the comparison,
        // because a failing QCOMPARE returns at once and would leave later tests in a deleted
        // folder.
        const QString previous = QDir::currentPath();
        QDir::setCurrent(tmp.path());
        const QString relative = FS::resolveExecutable("./tool");
        QDir::setCurrent(previous);
        // The result is absolute, so it stays valid after the current folder has changed.
        QCOMPARE(relative, tmp.filePath("tool"));
    }
};

// A core application is enough here, so no display is needed. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(FileCopyTest)
#include "FileCopyTest.moc"
