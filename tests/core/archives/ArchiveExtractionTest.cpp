/*
 * Runs extractDir and extractFile on small archives built by Fixture::write, then checks both the
 * returned result and what is on disk afterwards. A test builds its archive in its own temporary
 * folder, extracts to a path below that folder, and looks for the files that should be there, for
 * leftovers, and for neighbours that must be unchanged. After a refusal, folders made on the way
 * may often stay, but files and links may not. The helpers in the unnamed namespace look at
 * entries without following links, so a stray link shows up as a leftover of its own.
 */
#include "ArchiveFixtures.h"
#include "core/archives/ArchiveExtraction.h"
#include "core/archives/ArchiveReader.h"
#include "support/FullDisk.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <archive_entry.h>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace VRKZip;
using Fixture::Entry;

namespace {
// Lists what is below folder as paths relative to it. Linked folders are listed but not entered,
// because QDirIterator follows links only when told to. A missing folder gives an empty list, so
// an empty result does not show that the folder exists.
QStringList everything(const QString& folder)
{
    QStringList found;
    // QDir::System brings in broken links and special files such as FIFOs, and QDir::Hidden brings
    // in dot files. Without them a leftover of that sort would go unseen.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    // The order of names in a folder depends on the file system, so the list is sorted before it
    // is compared with a fixed one.
    found.sort();
    return found;
}

// Counts what is not a folder below the folder open as fd, opening one folder
// at a time, so no path length limit applies. Takes the descriptor.
int nonFoldersBelow(int fd)
{
    // On success the DIR owns the descriptor and closedir() closes it. On failure the descriptor
    // still belongs to this function, which closes it before giving -1.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return -1;
    }
    int count = 0;
    while (dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat status;
        // A link is judged as itself, so a link to a folder counts as a non-folder and is not
        // entered.
        if (::fstatat(::dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISDIR(status.st_mode)) {
            ++count;
            continue;
        }
        // Opening relative to the parent's descriptor hands the system one name at a time, so each
        // step is short however deep the tree is. Each level keeps its own descriptor open until
        // its subfolders are counted.
        const int child = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child >= 0)
            count += nonFoldersBelow(child);
    }
    ::closedir(dir);
    return count;
}

// Gives -1 when the folder cannot be opened, so a comparison with 0 also demands that the folder
// exists. Only the path of the starting folder has to fit the system's limit.
int nonFoldersBelow(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd < 0 ? -1 : nonFoldersBelow(fd);
}

// Uses lstat, so a link put in a folder's place shows as a link, not as the folder it leads to. 0
// stands for a path that cannot be looked up; an existing file has its type bits set and so is
// never 0.
mode_t modeOf(const QString& path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode : 0;
}
}  // namespace

// QtTest runs each private slot as a test, and a slot with a partner named with _data once for
// each row of that table. The tests share no files, since each makes its own QTemporaryDir, which
// is removed with its contents when the test returns.
class ArchiveExtractionTest : public QObject {
    Q_OBJECT

private slots:
    // Every way out of the target folder is refused and nothing written stays.
    void escapesAreRefused_data()
    {
        QTest::addColumn<QList<Entry>>("entries");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("error");
        // arg() fills the lowest numbered marker, so outside.arg("evil") sets %1 and leaves %2 for
        // the target path, which is known only once the test runs.
        const QString outside = "Extracting %1 was cancelled, because it was effectively outside of the target path %2";
        // The rows put a harmless ok.txt first, so the refusal comes after something was written
        // and the clean-up has work to do.
        QTest::newRow("zip slip") << QList<Entry>{Fixture::file("ok.txt", "1"), Fixture::file("../../evil", "x")}
                                  << "zip" << outside.arg("evil");
        // Here "a/.." cancels out and leaves "../evil", one folder above the target. The name
        // starts harmlessly, so a look at its first segment would not find the climb.
        QTest::newRow("slip from a folder") << QList<Entry>{Fixture::file("ok.txt", "1"), Fixture::file("a/../../evil", "x")}
                                            << "zip" << outside.arg("evil");
        // Without its leading slash this name is "../evil", so making a name relative is not
        // enough: what remains must be checked for climbing too.
        QTest::newRow("absolute after slash") << QList<Entry>{Fixture::file("ok.txt", "1"), Fixture::file("/../evil", "x")}
                                              << "pax" << outside.arg("evil");
        QTest::newRow("absolute symlink") << QList<Entry>{Fixture::file("ok.txt", "1"), Fixture::symlink("l", "/etc")}
                                          << "pax" << "File is outside root";
        // A link's text is read from the folder that holds the link. From target/d, "../../x" is x
        // beside the target; with one ".." less it would stay inside.
        QTest::newRow("relative symlink escape")
            << QList<Entry>{Fixture::file("ok.txt", "1"), Fixture::symlink("d/l", "../../x")} << "pax"
            << "File is outside root";
        // The test writes outside.txt beside the target, so the file this link names does exist
        // and the link could really be made.
        QTest::newRow("hard link escape") << QList<Entry>{Fixture::file("ok.txt", "1"), Fixture::hardlink("h", "../outside.txt")}
                                          << "pax" << "File is outside root";
        QTest::newRow("absolute hard link") << QList<Entry>{Fixture::file("ok.txt", "1"), Fixture::hardlink("h", "/etc/hostname")}
                                            << "pax" << "File is outside root";
        // A hard link to a symlink is a second symlink with the same text,
        // which read from another folder leads elsewhere.
        QTest::newRow("hard link to an inside symlink")
            << QList<Entry>{Fixture::file("ok.txt", "1"), Fixture::symlink("d/l", "../x"), Fixture::hardlink("h", "d/l")}
            << "pax" << "File is outside root";
        // Inside when written, outside once the second link exists.
        QTest::newRow("link changed by a later link")
            << QList<Entry>{Fixture::file("ok.txt", "1"), Fixture::symlink("d/l1", "b/../../x"), Fixture::symlink("d/b", "../e")}
            << "pax" << "File is outside root";
        // Made as the link "sub" beside "sub/", where "../x" leads out.
        QTest::newRow("link name ending in a slash")
            << QList<Entry>{Fixture::file("ok.txt", "1"), Fixture::symlink("sub/", "../x")} << "pax"
            << "File is outside root";
        // The link is made as d/sub, so its text is read from d and "../../x" leads out. Read from
        // d/sub, as if the slashes made it a folder, the same text would seem to end at x inside
        // the target.
        QTest::newRow("deeper link name ending in a slash")
            << QList<Entry>{Fixture::file("ok.txt", "1"), Fixture::symlink("d/sub//", "../../x")} << "pax"
            << "File is outside root";
        // An inside link named "l/" goes again with the rest.
        QTest::newRow("link name ending in a slash, then a slip")
            << QList<Entry>{Fixture::file("ok.txt", "1"), Fixture::symlink("l/", "ok.txt"), Fixture::file("../../evil", "x")}
            << "pax" << outside.arg("evil");
    }
    void escapesAreRefused()
    {
        QFETCH(QList<Entry>, entries);
        QFETCH(QString, format);
        QFETCH(QString, error);
        QTemporaryDir tmp;
        const QString archivePath = tmp.filePath("a." + format);
        QVERIFY(Fixture::write(archivePath, entries, format.toLatin1().constData()));
        Fixture::writeFile(tmp.filePath("outside.txt"), "keep");
        const QString target = tmp.filePath("target");
        QDir().mkpath(target);

        auto result = extractDir(archivePath, target);
        QVERIFY(!result.has_value());
        // Rows about an entry name still carry %2 here and get the target path filled in. The
        // others are compared as they stand, since arg() on a text without a marker only gives a
        // warning.
        QCOMPARE(result.error(), error.contains("%2") ? error.arg(target) : error);
        for (const QString& left : everything(target))
            QVERIFY2(QFileInfo(QDir(target).filePath(left)).isDir(), qPrintable(left));
        QVERIFY(!QFileInfo::exists(tmp.filePath("evil")));
        QCOMPARE(Fixture::readAll(tmp.filePath("outside.txt")), QByteArray("keep"));
    }

    // An absolute name, however many slashes lead it, lands below the target
    // like a relative one; the file it names outside stays untouched.
    void absoluteNamesStayBelowTarget_data()
    {
        // The canary's path is absolute already, so an empty prefix gives one leading slash and
        // "/" gives two.
        QTest::addColumn<QString>("prefix");
        QTest::newRow("one slash") << "";
        QTest::newRow("two slashes") << "/";
    }
    void absoluteNamesStayBelowTarget()
    {
        QFETCH(QString, prefix);
        QTemporaryDir tmp;
        const QString canary = tmp.filePath("canary");
        Fixture::writeFile(canary, "keep");
        const QString archivePath = tmp.filePath("a.tar");
        QVERIFY(Fixture::write(archivePath, {Fixture::file(prefix + canary, "evil")}, "pax"));
        // This folder is not made beforehand, so the extraction has to create it.
        const QString target = tmp.filePath("target");

        auto result = extractDir(archivePath, target);
        QVERIFY2(result.has_value(), qPrintable(result.error()));
        QCOMPARE(Fixture::readAll(canary), QByteArray("keep"));
        // Both paths begin with a slash, so joining them as text gives the place below the target:
        // /t/target and /t/canary make /t/target/t/canary.
        QCOMPARE(Fixture::readAll(target + canary), QByteArray("evil"));
    }

    // No entry writes, replaces or removes the target folder itself: a folder
    // entry for it is skipped, anything else refuses the archive.
    void targetItselfIsKept_data()
    {
        QTest::addColumn<QList<Entry>>("entries");
        QTest::addColumn<QString>("subfolder");
        QTest::addColumn<QString>("outcome");
        // Mode 0700 differs from the 0755 that the test gives the target, so applying this entry
        // to the target would show in the target's mode.
        const Entry privateFolder{ "sub/", {}, Fixture::Kind::Folder, {}, 0700 };
        // With the subfolder "sub" taken off, the name "sub" leaves nothing, which is the target
        // itself. The file sub/a comes first, so there is already something to take back when the
        // link is met.
        QTest::newRow("link named as the subfolder")
            << QList<Entry>{ Fixture::file("sub/a", "1"), Fixture::symlink("sub", "out") } << "sub" << "refused";
        QTest::newRow("link named as the subfolder with a slash")
            << QList<Entry>{ Fixture::file("sub/a", "1"), Fixture::symlink("sub/", "out") } << "sub/" << "refused";
        QTest::newRow("file named as the subfolder") << QList<Entry>{ Fixture::file("sub", "x") } << "sub" << "refused";
        QTest::newRow("dot slash link")
            << QList<Entry>{ Fixture::file("a", "1"), Fixture::symlink("./", "out") } << "" << "refused";
        // "a/../" comes down to an empty path, so it names the target just as "./" and "/" do in
        // the neighbouring rows.
        QTest::newRow("dot dot link")
            << QList<Entry>{ Fixture::file("a", "1"), Fixture::symlink("a/../", "out") } << "" << "refused";
        QTest::newRow("root link") << QList<Entry>{ Fixture::file("a", "1"), Fixture::symlink("/", "out") } << ""
                                   << "refused";
        QTest::newRow("folder named as the subfolder")
            << QList<Entry>{ privateFolder, Fixture::file("sub/a", "1") } << "sub/" << "skipped";
        QTest::newRow("dot slash folder")
            << QList<Entry>{ Entry{ "./", {}, Fixture::Kind::Folder, {}, 0700 }, Fixture::file("a", "1") } << ""
            << "skipped";
    }
    void targetItselfIsKept()
    {
        QFETCH(QList<Entry>, entries);
        QFETCH(QString, subfolder);
        QFETCH(QString, outcome);
        QTemporaryDir tmp;
        const QString tar = tmp.filePath("in.tar");
        QVERIFY(Fixture::write(tar, entries, "pax"));
        const QString target = tmp.filePath("target");
        QVERIFY(QDir().mkpath(target));
        // mkpath leaves the mode to the umask. Setting it outright makes the later comparison with
        // 0755 hold on any machine.
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0755) == 0);

        auto result = extractDir(tar, subfolder, target);
        QVERIFY(S_ISDIR(modeOf(target)));
        QCOMPARE(modeOf(target) & 07777, mode_t(0755));
        // The links in the rows carry the text "out". Standing in the target's place, such a link
        // would lead to this path, so nothing may have been made here.
        QVERIFY(!QFileInfo::exists(tmp.filePath("out")));
        if (outcome == "refused") {
            QVERIFY(!result.has_value());
            // The beginning of the message is left open, as the entry's name differs from row to
            // row.
            QVERIFY2(result.error().endsWith("would replace the target folder itself"), qPrintable(result.error()));
            QCOMPARE(nonFoldersBelow(target), 0);
        } else {
            QVERIFY2(result.has_value(), qPrintable(result.error()));
            // Written folders are listed with a trailing slash, as subfolderExtraction shows, so a
            // target taken for an ordinary entry would appear as exactly this string.
            QVERIFY(!result->contains(target + "/"));
            QCOMPARE(Fixture::readAll(target + "/a"), QByteArray("1"));
        }
    }

    // FIFOs, devices and sockets are never made: a FIFO named like a settings
    // file would block whatever reads it.
    void specialEntriesAreRefused_data()
    {
        QTest::addColumn<qint64>("type");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << qint64(AE_IFIFO) << "pax" << "FIFO";
        QTest::newRow("fifo in cpio") << qint64(AE_IFIFO) << "newc" << "FIFO";
        QTest::newRow("character device") << qint64(AE_IFCHR) << "pax" << "character device";
        QTest::newRow("block device") << qint64(AE_IFBLK) << "pax" << "block device";
        // Tar has no entry type for sockets, so this row needs cpio's newc format.
        QTest::newRow("socket") << qint64(AE_IFSOCK) << "newc" << "socket";
    }
    void specialEntriesAreRefused()
    {
        QFETCH(qint64, type);
        QFETCH(QString, format);
        QFETCH(QString, kind);
        QTemporaryDir tmp;
        const QString path = tmp.filePath("in.archive");
        QVERIFY(Fixture::write(path, { Fixture::file("ok.txt", "1"), Fixture::special("instance.cfg", type) },
                               format.toLatin1().constData()));
        const QString message = QStringLiteral("instance.cfg is a %1; only files, folders and links are extracted").arg(kind);
        const QString target = tmp.filePath("target");
        auto result = extractDir(path, target);
        QVERIFY(!result.has_value());
        QCOMPARE(result.error(), message);
        // The 0 also says that the target folder is still there, since a missing one would give
        // -1.
        QCOMPARE(nonFoldersBelow(target), 0);

        // Asking for the entry by name must meet the same refusal, in the same words, as
        // extracting the whole archive.
        auto single = extractFile(path, "instance.cfg", tmp.filePath("single"));
        QVERIFY(!single.has_value());
        QCOMPARE(single.error(), message);
        // Looking with lstat opens nothing. Had a FIFO been made, reading it here would hang the
        // test until something wrote to it.
        QVERIFY(modeOf(tmp.filePath("single")) == 0);
    }

    // A failure also removes a written file whose full path is longer than
    // the system's path limit.
    void failureRemovesFilesBeyondThePathLimit()
    {
        QTemporaryDir tmp;
        QString deep;
        // 24 names of 200 letters, each with its slash, make 4824 characters, beyond the 4096 that
        // PATH_MAX is on Linux. Each single name stays under the usual limit of 255 bytes, so the
        // tree can still be made step by step.
        for (int i = 0; i < 24; ++i)
            deep += QString(200, QChar('a' + i % 26)) + "/";
        QVERIFY(deep.size() > PATH_MAX);
        const QString tar = tmp.filePath("deep.tar");
        // The deep file must come first: the slip after it makes the extraction fail once that
        // file is on disk.
        QVERIFY(Fixture::write(tar, { Fixture::file(deep + "f", "deep"), Fixture::file("../../evil", "x") }, "pax"));
        const QString target = tmp.filePath("target");
        auto result = extractDir(tar, target);
        QVERIFY(!result.has_value());
        // everything() hands out full paths, which are too long here, so the count that goes
        // folder by folder is used.
        QCOMPARE(nonFoldersBelow(target), 0);
    }

    void subfolderExtraction()
    {
        QTemporaryDir tmp;
        const QString zip = tmp.filePath("jdk.zip");
        // Only names that begin with exactly "jdk/" belong to the subfolder. "jdkx/a" fails at the
        // slash and "JDK/bin/java" at the case. The colon in "we:ird" is there to be replaced by a
        // dash.
        QVERIFY(Fixture::write(zip, {Fixture::folder("jdk/"), Fixture::file("jdk/bin/java", "#!", 0755),
                                     Fixture::folder("jdk/lib/sub/"), Fixture::file("jdkx/a", "no"),
                                     Fixture::file("JDK/bin/java", "no"), Fixture::file("jdk/we:ird", "w")}));
        const QString target = tmp.filePath("out");
        auto result = extractDir(zip, "jdk/", target);
        QVERIFY2(result.has_value(), qPrintable(result ? QString() : result.error()));
        // The list follows the order of the archive. Entries are named in it, but not the parents
        // made for them, so lib/sub/ is there while bin and lib are not. The entry "jdk/" is the
        // target itself and is left out.
        QCOMPARE(*result, (QStringList{target + "/bin/java", target + "/lib/sub/", target + "/we-ird"}));
        QCOMPARE(everything(target), (QStringList{"bin", "bin/java", "lib", "lib/sub", "we-ird"}));
        QCOMPARE(QFile::permissions(target + "/bin/java") & QFile::ExeOwner, QFile::ExeOwner);
    }

    // A subfolder without a trailing slash still names a whole folder.
    void subfolderComparesWholeSegments()
    {
        QTemporaryDir tmp;
        const QString zip = tmp.filePath("seg.zip");
        // As plain text "ab/c" also starts with "a", so a comparison by characters would let it
        // through.
        QVERIFY(Fixture::write(zip, {Fixture::file("a/in", "1"), Fixture::file("ab/c", "2")}));
        auto result = extractDir(zip, "a", tmp.filePath("out"));
        QVERIFY(result.has_value());
        QCOMPARE(everything(tmp.filePath("out")), QStringList{"in"});
    }

    // A hard link names its target by the archive path; from a subfolder it
    // must lead to where that entry was put, not to the same path below the
    // target. "sub/sub/a" lands where the unmapped link would lead.
    void hardLinkInSubfolder_data()
    {
        QTest::addColumn<QString>("subfolder");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("error");
        QTest::newRow("with slash") << "sub/" << "sub/a" << QString();
        QTest::newRow("without slash") << "sub" << "sub/a" << QString();
        QTest::newRow("deeper") << "sub/" << "sub/d/c" << QString();
        // "top" would be met at <target>/top, written there by "sub/top".
        QTest::newRow("target outside subfolder") << "sub/" << "top" << "File is outside root";
        // "subx/a" starts with the letters of the subfolder "sub", so it is refused only if the
        // comparison ends at a slash.
        QTest::newRow("target in a sibling folder") << "sub" << "subx/a" << "File is outside root";
    }
    void hardLinkInSubfolder()
    {
        QFETCH(QString, subfolder);
        QFETCH(QString, link);
        QFETCH(QString, error);
        QTemporaryDir tmp;
        const QString tar = tmp.filePath("in.tar");
        // Two candidates exist for each good link. For "sub/a" the right file lands at <target>/a,
        // while "sub/sub/a" lands at <target>/sub/a, where the link's text would lead if its
        // subfolder were kept. Their contents tell which one was linked.
        QVERIFY(Fixture::write(tar,
                               {Fixture::file("top", "outer"), Fixture::file("subx/a", "sibling"),
                                Fixture::file("sub/a", "right"), Fixture::file("sub/d/c", "right"),
                                Fixture::file("sub/sub/a", "wrong"), Fixture::file("sub/sub/d/c", "wrong"),
                                Fixture::file("sub/top", "inner"), Fixture::hardlink("sub/b", link)},
                               "pax"));
        const QString target = tmp.filePath("out");
        auto result = extractDir(tar, subfolder, target);
        if (!error.isEmpty()) {
            QVERIFY(!result.has_value());
            QCOMPARE(result.error(), error);
            for (const QString& left : everything(target))
                QVERIFY2(QFileInfo(QDir(target).filePath(left)).isDir(), qPrintable(left));
            return;
        }
        QVERIFY2(result.has_value(), qPrintable(result ? QString() : result.error()));
        QCOMPARE(Fixture::readAll(target + "/b"), QByteArray("right"));
        struct stat linked, original;
        QCOMPARE(::stat(QFile::encodeName(target + "/b").constData(), &linked), 0);
        // mid(4) drops "sub/" from the link text: "sub/d/c" becomes "d/c", the place where that
        // entry was put.
        QCOMPARE(::stat(QFile::encodeName(target + "/" + link.mid(4)).constData(), &original), 0);
        // Equal contents could come from a copy. The same inode number shows that both names are
        // one file.
        QCOMPARE(linked.st_ino, original.st_ino);
    }

    void permissionsAreKept_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("0600") << 0600;
        QTest::newRow("0755") << 0755;
        QTest::newRow("0640") << 0640;
    }
    void permissionsAreKept()
    {
        QFETCH(int, mode);
        QTemporaryDir tmp;
        const QString zip = tmp.filePath("perm.zip");
        QVERIFY(Fixture::write(zip, {Fixture::file("f", "x", mode)}));
        QVERIFY(extractDir(zip, tmp.filePath("out")).has_value());
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(tmp.filePath("out/f")).constData(), &status), 0);
        // The mask drops the file type and keeps the permission, set-ID and sticky bits, so a
        // regular file of mode 0100600 compares as 0600.
        QCOMPARE(int(status.st_mode & 07777), mode);
    }

    void emptyZipIsNeverOpened()
    {
        QTemporaryDir tmp;
        const QString fake = tmp.filePath("fake.zip");
        // An empty zip is 22 bytes long, as emptyArchiveWalksNothing checks. These bytes are no
        // archive at all, so the calls below can succeed only by going by the size.
        Fixture::writeFile(fake, QByteArray(22, 'z'));
        QCOMPARE(extractDir(fake, tmp.filePath("out")).value(), QStringList());
        QVERIFY(extractFile(fake, "x", tmp.filePath("x")).has_value());
        // The single-file call succeeds as well, but without making a file, so success alone does
        // not promise that the target exists.
        QVERIFY(!QFileInfo::exists(tmp.filePath("x")));
        // A path that does not exist is not taken for an empty archive; it fails at opening.
        QVERIFY(extractDir(tmp.filePath("missing.zip"), tmp.filePath("out")).error().startsWith("Failed to open archive file"));
    }

    void onlyFoldersExtractNothing()
    {
        QTemporaryDir tmp;
        const QString zip = tmp.filePath("dirs.zip");
        QVERIFY(Fixture::write(zip, {Fixture::folder("a/"), Fixture::folder("a/b/")}));
        // With no file in the archive the call succeeds with an empty list, and the folder entries
        // are not made either.
        QCOMPARE(extractDir(zip, tmp.filePath("out")).value(), QStringList());
        QVERIFY(!QFileInfo::exists(tmp.filePath("out/a")));
    }

    // A damaged archive fails and takes back what it had written.
    void truncatedArchiveFailsAndCleansUp()
    {
        QTemporaryDir tmp;
        QByteArray big(200000, 'x');
        quint32 seed = 7;
        // Fills the buffer with noise from a fixed seed, the same on each run. The arithmetic
        // wraps at 32 bits, and the top byte of each step is used.
        for (char& c : big) {
            seed = seed * 1664525u + 1013904223u;
            c = char(seed >> 24);
        }
        const QString full = tmp.filePath("full.tar");
        QVERIFY(Fixture::write(full, {Fixture::file("first", "1"), Fixture::file("big", big)}, "pax"));
        const QString cut = tmp.filePath("cut.tar");
        // Tar stores data uncompressed, so the first 100000 bytes hold "first" whole and only part
        // of the 200000 bytes of "big". The extraction has therefore written something before it
        // meets the end.
        Fixture::writeFile(cut, Fixture::readAll(full).left(100000));
        const QString target = tmp.filePath("out");
        auto result = extractDir(cut, target);
        QVERIFY(!result.has_value());
        QVERIFY(everything(target).isEmpty());
    }

    // An import on a full disk says so, names the file, and leaves nothing.
    void fullDiskIsSaidAndCleansUp_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("zip") << "zip";
        QTest::newRow("tar") << "pax";
    }

    void fullDiskIsSaidAndCleansUp()
    {
        QFETCH(QString, format);
        QTemporaryDir tmp;
        const QString archive = tmp.filePath("pack");
        QVERIFY(Fixture::write(archive, {Fixture::file("first", "1"), Fixture::file("mods/big.jar", QByteArray(200000, 'j'))},
                               format.toLatin1().constData()));
        const QString target = tmp.filePath("out");
        // Declared outside the block so that the result outlives FullDisk, whose lifetime covers
        // the extraction alone. The archive is built before it and the checks run after it.
        std::expected<QStringList, QString> result;
        {
            FullDisk full(4096);
            QVERIFY(full.active());
            result = extractDir(archive, target);
        }
        QVERIFY(!result.has_value());
        // The failed step's words lead, the full disk follows as their cause.
        QVERIFY2(QRegularExpression("^Failed (to write header|writing data block|to finish writing entry): The disk is full: ")
                     .match(result.error())
                     .hasMatch(),
                 qPrintable(result.error()));
        // "first" was written before the trouble began, so the message must name the entry that
        // failed and not just the archive.
        QVERIFY2(result.error().contains("big.jar"), qPrintable(result.error()));
        QCOMPARE(nonFoldersBelow(target), 0);
    }

    void extractFileWritesExactTarget()
    {
        QTemporaryDir tmp;
        const QString zip = tmp.filePath("one.zip");
        // The path ends in .zip but the content is pax, so extractFile has to go by the content.
        // The entry's folder "dir" must not appear in the result, as the caller's path is used as
        // it is.
        QVERIFY(Fixture::write(zip, {Fixture::file("dir/one.txt", "one", 0600), Fixture::symlink("l", "/etc/passwd")}, "pax"));
        QVERIFY(extractFile(zip, "dir/one.txt", tmp.filePath("copy.txt")).has_value());
        QCOMPARE(Fixture::readAll(tmp.filePath("copy.txt")), QByteArray("one"));
        // This is the default time that Fixture::file gives an entry, so the file keeps the time
        // from the archive and not that of the extraction.
        QCOMPARE(QFileInfo(tmp.filePath("copy.txt")).lastModified().toSecsSinceEpoch(), 1700000000);
        QCOMPARE(extractFile(zip, "DIR/one.txt", tmp.filePath("x")).error(), QStringLiteral("File not found"));
        QCOMPARE(extractFile(zip, "l", tmp.filePath("l")).error(), QStringLiteral("File is outside root"));
        // isSymLink() looks at the link itself. exists() would follow it and so report on
        // /etc/passwd.
        QVERIFY(!QFileInfo(tmp.filePath("l")).isSymLink());
    }

    // Links between entries inside the folder are fine.
    void linksInsideAreWritten()
    {
        QTemporaryDir tmp;
        const QString tar = tmp.filePath("in.tar");
        // The two links name the same file in different ways: the symlink's "f" is read from its
        // own folder a, while the hard link's "a/f" is a path from the top of the archive.
        QVERIFY(Fixture::write(tar, {Fixture::file("a/f", "data"), Fixture::symlink("a/l", "f"), Fixture::hardlink("h", "a/f")},
                               "pax"));
        const QString target = tmp.filePath("out");
        auto result = extractDir(tar, target);
        QVERIFY2(result.has_value(), qPrintable(result ? QString() : result.error()));
        QCOMPARE(Fixture::readAll(target + "/a/l"), QByteArray("data"));
        QCOMPARE(Fixture::readAll(target + "/h"), QByteArray("data"));
    }

    void targetBelowLinkedFolder()
    {
        QTemporaryDir tmp;
        QDir(tmp.path()).mkpath("real");
        // Only links below the target are kept from leading out. A link on the way to the target
        // was there by the caller's choice of path and is followed.
        QVERIFY(QFile::link(tmp.filePath("real"), tmp.filePath("linked")));
        const QString zip = tmp.filePath("x.zip");
        QVERIFY(Fixture::write(zip, {Fixture::file("d/f", "1")}));
        auto result = extractDir(zip, tmp.filePath("linked/out"));
        QVERIFY2(result.has_value(), qPrintable(result ? QString() : result.error()));
        QCOMPARE(Fixture::readAll(tmp.filePath("real/out/d/f")), QByteArray("1"));
    }

    // The extraction moves only its own thread into the target folder: the
    // process keeps its working folder, and a relative target means the same
    // folder before and after.
    void workingFolderStaysPut()
    {
        QTemporaryDir tmp;
        const QString zip = tmp.filePath("w.zip");
        QVERIFY(Fixture::write(zip, {Fixture::folder("d/"), Fixture::file("d/e/f", "1"), Fixture::file("top", "2")}));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(tmp.path()));
        // The relative target must mean the same folder throughout, although the extracting thread
        // changes its own working folder meanwhile.
        auto result = extractDir(zip, "out");
        const QString during = QDir::currentPath();
        // Goes back before any result is checked. A failing check returns at once and would leave
        // the later tests in a folder that is about to be deleted.
        QVERIFY(QDir::setCurrent(before));
        QVERIFY2(result.has_value(), qPrintable(result ? QString() : result.error()));
        // The system reports the working folder with links resolved, so the temporary path is
        // resolved too before the comparison.
        QCOMPARE(during, QDir(tmp.path()).canonicalPath());
        QCOMPARE(everything(tmp.filePath("out")), (QStringList{"d", "d/e", "d/e/f", "top"}));
        QCOMPARE(Fixture::readAll(tmp.filePath("out/d/e/f")), QByteArray("1"));
    }

    // A link already in the target folder is not followed to make folders
    // for the entries below it, nor written through.
    void folderLinkInTargetIsNotFollowed()
    {
        QTemporaryDir tmp;
        QVERIFY(QDir(tmp.path()).mkpath("outside"));
        QVERIFY(QDir(tmp.path()).mkpath("target"));
        // "d" leads out of the target, so making the folder x for "d/x/f" through it would create
        // outside/x.
        QVERIFY(QFile::link(tmp.filePath("outside"), tmp.filePath("target/d")));
        const QString zip = tmp.filePath("l.zip");
        QVERIFY(Fixture::write(zip, {Fixture::file("ok.txt", "1"), Fixture::file("d/x/f", "x")}));
        auto result = extractDir(zip, tmp.filePath("target"));
        QVERIFY(!result.has_value());
        QVERIFY(everything(tmp.filePath("outside")).isEmpty());
        // ok.txt came before the refused entry and must have been taken back.
        QVERIFY(!QFileInfo::exists(tmp.filePath("target/ok.txt")));
    }
};

QTEST_GUILESS_MAIN(ArchiveExtractionTest)
#include "ArchiveExtractionTest.moc"
