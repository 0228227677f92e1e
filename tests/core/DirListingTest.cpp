/*
 * Checks which entries DirListing yields for combinations of flags and name filters. One folder
 * tree with hidden entries, a fifo and several kinds of links is built once in initTestCase, and
 * the tests only read it. Most comparisons go through walk, which turns a listing into sorted
 * paths relative to the root. Tests about order, dot entries or repeated iteration use DirListing
 * directly.
 */
#include "support/TestFiles.h"

#include "core/DirListing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using Flag = DirListing::IteratorFlag;

namespace {

// The result is sorted so that comparisons do not depend on the order in which the file system
// returns entries. An entry whose path does not start with the given root ends the walk with a
// marker that names it.
QStringList walk(const QString& root, DirListing::IteratorFlags flags, const QStringList& nameFilters = {})
{
    QStringList result;
    const QDir base(root);
    for (const QFileInfo& entry : DirListing(root, nameFilters, flags)) {
        // Entry paths are built on the root as given.
        if (!entry.filePath().startsWith(root + "/"))
            return { "bad path: " + entry.filePath() };
        result.append(base.relativeFilePath(entry.filePath()));
    }
    result.sort();
    return result;
}

}  // namespace

class DirListingTest : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so the tree stays on disk for every test and is removed at
    // the end.
    QTemporaryDir m_tmp;
    QString m_root;

private slots:
    void initTestCase()
    {
        // root/
        //   a.txt  .hidden  sub/b.txt  sub/.h/c.txt  .hdir/d.txt  empty/
        //   fifo  linkfile -> a.txt  linkdir -> sub  dangling -> nowhere  loop -> .
        //   outlink -> <outside folder> (holds out.txt)
        QVERIFY(m_tmp.isValid());
        m_root = m_tmp.filePath("root");
        // Nothing creates root, sub or .hdir beforehand, so the setup relies on touch making
        // missing parent folders. Only "empty" needs its own mkpath.
        QVERIFY(TestFiles::touch(m_root + "/a.txt"));
        QVERIFY(TestFiles::touch(m_root + "/.hidden"));
        QVERIFY(TestFiles::touch(m_root + "/sub/b.txt"));
        QVERIFY(TestFiles::touch(m_root + "/sub/.h/c.txt"));
        QVERIFY(TestFiles::touch(m_root + "/.hdir/d.txt"));
        QVERIFY(TestFiles::touch(m_tmp.filePath("outside/out.txt")));
        QVERIFY(QDir().mkpath(m_root + "/empty"));
        // A fifo is neither a file, a folder nor a link, which makes it the plain example of a
        // special entry.
        QCOMPARE(::mkfifo(QFile::encodeName(m_root + "/fifo").constData(), 0600), 0);
        // A relative target is resolved from the folder that holds the link, not from the working
        // directory.
        QVERIFY(QFile::link("a.txt", m_root + "/linkfile"));
        QVERIFY(QFile::link("sub", m_root + "/linkdir"));
        QVERIFY(QFile::link("nowhere", m_root + "/dangling"));
        // Points back at root itself, so a walk that followed it without noticing the cycle would
        // descend again and again.
        QVERIFY(QFile::link(".", m_root + "/loop"));
        QVERIFY(QFile::link(m_tmp.filePath("outside"), m_root + "/outlink"));
    }

    void flags_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QStringList>("expected");

        // What the copy walks: file links as their target, folder links and
        // dangling links left out, no descent into linked folders, hidden included.
        QTest::newRow("recursive files, hidden, resolved")
            << int(Flag::Recursive | Flag::IncludeHidden | Flag::ResolveSymlinks | Flag::FilesOnly)
            << QStringList{ ".hdir/d.txt", ".hidden", "a.txt", "linkfile", "sub/.h/c.txt", "sub/b.txt" };
        // Without FilesOnly, folders, the fifo and links to folders appear as well. The linked
        // folders are listed but not entered, so there is no linkdir/b.txt.
        QTest::newRow("recursive all, hidden, resolved")
            << int(Flag::Recursive | Flag::IncludeHidden | Flag::ResolveSymlinks)
            << QStringList{ ".hdir", ".hdir/d.txt", ".hidden", "a.txt", "empty", "fifo", "linkdir", "linkfile",
                            "loop", "outlink", "sub", "sub/.h", "sub/.h/c.txt", "sub/b.txt" };
        // Leaving out hidden entries also keeps the walk out of hidden folders: .hdir/d.txt and
        // sub/.h/c.txt are gone although their own names are not hidden.
        QTest::newRow("recursive files, not hidden")
            << int(Flag::Recursive | Flag::ResolveSymlinks | Flag::FilesOnly)
            << QStringList{ "a.txt", "linkfile", "sub/b.txt" };
        QTest::newRow("recursive, not hidden")
            << int(Flag::Recursive | Flag::ResolveSymlinks)
            << QStringList{ "a.txt", "empty", "fifo", "linkdir", "linkfile", "loop", "outlink", "sub", "sub/b.txt" };
        // Not recursive, so only the top level is listed. A link to a folder counts as a folder
        // here because links are resolved.
        QTest::newRow("folders only, following links")
            << int(Flag::DirsOnly | Flag::IncludeHidden | Flag::ResolveSymlinks | Flag::FollowDirSymlinks)
            << QStringList{ ".hdir", "empty", "linkdir", "loop", "outlink", "sub" };
        // linkfile is missing because a link is judged as a link, not by the file it leads to.
        QTest::newRow("unresolved links count as special")
            << int(Flag::FilesOnly) << QStringList{ "a.txt" };
        // Drops the fifo and all five visible links, whether they lead to a file, a folder or
        // nowhere.
        QTest::newRow("unresolved, no special")
            << int(Flag::ExcludeSpecial) << QStringList{ "a.txt", "empty", "sub" };
        QTest::newRow("default lists dangling links")
            << int(Flag::Default)
            << QStringList{ "a.txt", "dangling", "empty", "fifo", "linkdir", "linkfile", "loop", "outlink", "sub" };
        // Resolved links are excluded along with the files and folders they lead to, and the
        // dangling one is left out too, so the fifo alone remains.
        QTest::newRow("files excluded keeps special")
            << int(Flag::ExcludeFiles | Flag::ExcludeDirs | Flag::ResolveSymlinks) << QStringList{ "fifo" };
    }

    void flags()
    {
        QFETCH(int, flags);
        QFETCH(QStringList, expected);
        QCOMPARE(walk(m_root, DirListing::IteratorFlags(flags)), expected);
    }

    void followsLinkedFoldersWithoutLooping()
    {
        const QStringList entries =
            walk(m_root, Flag::Recursive | Flag::FollowDirSymlinks | Flag::ResolveSymlinks | Flag::FilesOnly);
        // Content of a linked folder is listed under the link's path, so b.txt appears twice.
        // outlink is followed out of the root, while loop adds nothing because it leads back to
        // it.
        QCOMPARE(entries, (QStringList{ "a.txt", "linkdir/b.txt", "linkfile", "outlink/out.txt", "sub/b.txt" }));
    }

    void nameFilters_data()
    {
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QStringList>("expected");
        const int recursiveFiles = int(Flag::Recursive | Flag::ResolveSymlinks | Flag::FilesOnly);
        // Filters choose what is listed, not where the walk goes: "sub" does not match *.txt, yet
        // its b.txt is found.
        QTest::newRow("txt") << QStringList{ "*.txt" } << recursiveFiles
                             << QStringList{ "a.txt", "sub/b.txt" };
        QTest::newRow("case-insensitive by default") << QStringList{ "A.*" } << recursiveFiles
                                                     << QStringList{ "a.txt" };
        QTest::newRow("case-sensitive") << QStringList{ "A.*" } << (recursiveFiles | int(Flag::CaseSensitive))
                                        << QStringList{};
        // Matching one filter is enough. linkdir matches link* as well but is dropped by
        // FilesOnly.
        QTest::newRow("several") << QStringList{ "b*", "link*" } << recursiveFiles
                                 << QStringList{ "linkfile", "sub/b.txt" };
    }

    void nameFilters()
    {
        QFETCH(QStringList, filters);
        QFETCH(int, flags);
        QFETCH(QStringList, expected);
        QCOMPARE(walk(m_root, DirListing::IteratorFlags(flags), filters), expected);
    }

    void folderComesBeforeItsContent()
    {
        // Uses the raw order of the listing, since walk sorts its result and would hide a wrong
        // order.
        QStringList order;
        for (const QFileInfo& entry : DirListing(m_root + "/sub", Flag::Recursive | Flag::IncludeHidden))
            order.append(QDir(m_root + "/sub").relativeFilePath(entry.filePath()));
        QVERIFY(order.indexOf(".h") < order.indexOf(".h/c.txt"));
    }

    void missingOrFileRootListsNothing()
    {
        // Neither root is an error for the caller: the listing is simply empty.
        QCOMPARE(DirListing(m_root + "/missing", Flag::Recursive).entries().size(), 0);
        QCOMPARE(DirListing(m_root + "/a.txt", Flag::Recursive).entries().size(), 0);
    }

    void dotAndDotDot()
    {
        const QStringList names = [&] {
            QStringList result;
            for (const QFileInfo& entry : DirListing(m_root + "/empty", Flag::IncludeDotAndDotDot))
                result.append(entry.fileName());
            result.sort();
            return result;
        }();
        QCOMPARE(names, (QStringList{ ".", ".." }));
    }

    void iteratingTwiceStartsAgain()
    {
        const DirListing listing(m_root + "/sub", Flag::Recursive);
        // The one entry is b.txt, as the hidden .h is not asked for. A second pass that carried on
        // from the end of the first would give 0.
        QCOMPARE(listing.entries().size(), 1);
        QCOMPARE(listing.entries().size(), 1);
    }
};

QTEST_GUILESS_MAIN(DirListingTest)
#include "DirListingTest.moc"
