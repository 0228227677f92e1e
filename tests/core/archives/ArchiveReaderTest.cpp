/*
 * Exercises ArchiveReader, the File handles it gives out, and InsideCheck, using archives made by
 * Fixture::write. The first tests look up names, walk entries and read data, including from
 * missing and cut archives. The later ones find an entry with goToFile and hand it to writeFile
 * together with a disk writer and a root folder, then check whether it landed below that root or
 * was refused. The last test sets a tree of links on disk and compares InsideCheck with an
 * independent calculation.
 */
#include "ArchiveFixtures.h"
#include "core/archives/ArchiveReader.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace VRKZip;

// The archives of all tests lie in m_tmp, which lives as long as the test object, so each test
// uses file names of its own. Rows of one table reuse a name, and the archive is written anew for
// each row.
class ArchiveReaderTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;

    QString path(const QString& name) const { return m_tmp.filePath(name); }

private slots:
    void exists_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("expected");
        // An empty query, "/" and "./" all mean the top of the archive, which exists although no
        // entry stands for it.
        QTest::newRow("empty") << "" << true;
        QTest::newRow("slash") << "/" << true;
        QTest::newRow("dot") << "./" << true;
        // This cleans to "..", which is above the top and so is not found, unlike the queries that
        // end at the top.
        QTest::newRow("dotdot") << "a/../.." << false;
        // The folder "a" is not in the archive. The row passes because "a/.." is cancelled as
        // text, without a lookup.
        QTest::newRow("dot segments cleaned") << "./a/../Config/Options.txt" << true;
        QTest::newRow("case ignored") << "config/options.txt" << true;
        QTest::newRow("folder prefix") << "CONFIG" << true;
        QTest::newRow("leading slash") << "/Config" << true;
        QTest::newRow("partial name") << "Conf" << false;
        QTest::newRow("missing") << "other.txt" << false;
    }
    void exists()
    {
        QFETCH(QString, query);
        QFETCH(bool, expected);
        const QString zip = path("exists.zip");
        // The archive has no entry for the folder Config. The rows that ask for it succeed only
        // because a file lies below it.
        QVERIFY(Fixture::write(zip, {Fixture::file("Config/Options.txt", "x")}));
        ArchiveReader reader(zip);
        QVERIFY(reader.collectFiles(true).has_value());
        QCOMPARE(reader.exists(query), expected);
    }

    void collectFiles()
    {
        const QString zip = path("folders.zip");
        QVERIFY(Fixture::write(zip, {Fixture::folder("a/"), Fixture::folder("a/b/"), Fixture::file("a/f", "1")}));
        ArchiveReader reader(zip);
        QVERIFY(reader.collectFiles(true).has_value());
        QCOMPARE(reader.getFiles(), QStringList{"a/f"});
        // The second call reads the archive from its start again and adds to the names already
        // collected, so "a/f" is there twice. With false the folder entries are taken as well,
        // with their trailing slash.
        QVERIFY(reader.collectFiles(false).has_value());
        QCOMPARE(reader.getFiles(), (QStringList{"a/f", "a/", "a/b/", "a/f"}));
    }

    void walkStopsWhenAsked()
    {
        const QString zip = path("walk.zip");
        QVERIFY(Fixture::write(zip, {Fixture::file("a", "1"), Fixture::file("b", "2")}));
        ArchiveReader reader(zip);
        int calls = 0;
        // Returning true ends the walk as a success, so the second of the two entries is not
        // visited.
        auto walked = reader.walkEntries([&](ArchiveReader::File*) -> std::expected<bool, QString> {
            ++calls;
            return true;
        });
        QVERIFY(walked.has_value());
        QCOMPARE(calls, 1);

        // An error from the callback ends the walk too, but becomes the result of parse(). The
        // same reader is used again here after a walk that stopped early.
        auto failed = reader.parse([](ArchiveReader::File* f) -> std::expected<void, QString> {
            if (f->filename() == "b")
                return std::unexpected(QStringLiteral("stop at b"));
            return {};
        });
        QCOMPARE(failed.error(), QStringLiteral("stop at b"));
    }

    void emptyArchiveWalksNothing()
    {
        const QString zip = path("empty.zip");
        QVERIFY(Fixture::write(zip, {}));
        // A zip without entries is nothing but its 22-byte end record. This is the size at which
        // emptyZipIsNeverOpened expects extraction to stop before opening.
        QCOMPARE(QFileInfo(zip).size(), 22);
        ArchiveReader reader(zip);
        int calls = 0;
        QVERIFY(reader.parse([&](ArchiveReader::File*) -> std::expected<void, QString> {
            ++calls;
            return {};
        }).has_value());
        QCOMPARE(calls, 0);
    }

    void openErrors()
    {
        // Making a reader for a missing file reports nothing; the error comes with the first call
        // that needs the archive.
        ArchiveReader reader(path("missing.zip"));
        auto result = reader.collectFiles(true);
        QVERIFY(!result);
        QVERIFY(result.error().startsWith("Failed to open archive file " + path("missing.zip") + ": "));
        QVERIFY(!reader.readFile("x"));
    }

    void readFileAndCase()
    {
        const QString zip = path("read.zip");
        QVERIFY(Fixture::write(zip, {Fixture::file("a.txt", "hello"), Fixture::file("zero", "")}));
        ArchiveReader reader(zip);
        QCOMPARE(reader.readFile("a.txt").value(), QByteArray("hello"));
        // A file of no bytes is a success with empty data, which a caller must tell apart from a
        // failure.
        QCOMPARE(reader.readFile("zero").value(), QByteArray());
        // Reading needs the exact case, whereas exists() ignores it. A name found by exists() may
        // therefore not be readable as it was typed.
        QCOMPARE(reader.readFile("A.txt").error(), QStringLiteral("File not found"));
    }

    void dateTimeTruncatesNanoseconds()
    {
        const QString tar = path("time.tar");
        auto entry = Fixture::file("t", "x");
        entry.mtime = 1700000000;
        // Just under a full second: cutting to milliseconds gives 999, while rounding would give
        // the next second. The pax format is used because it can store fractions of a second.
        entry.mtimeNsec = 999999999;
        QVERIFY(Fixture::write(tar, {entry}, "pax"));
        ArchiveReader reader(tar);
        auto file = reader.goToFile("t");
        QVERIFY(file.has_value());
        QCOMPARE((*file)->dateTime().toMSecsSinceEpoch(), 1700000000999LL);
        QVERIFY((*file)->isFile());
        QCOMPARE((*file)->size(), 1);
    }

    // A damaged archive must end the walk as a failure, never as a short success.
    void truncatedArchiveFails_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("keep");
        // The noise in "big" does not compress, so even in the zip 5000 bytes end inside its
        // 20000. A buffer of equal letters would shrink so far that the cut could miss it.
        QTest::newRow("zip in data") << "zip" << 5000;
        QTest::newRow("tar in data") << "pax" << 5000;
        // Tar is made of 512-byte blocks. 700 bytes are one whole block and 188 bytes of the next,
        // so the cut is met long before "big".
        QTest::newRow("tar in header") << "pax" << 700;
    }
    void truncatedArchiveFails()
    {
        QFETCH(QString, format);
        QFETCH(int, keep);
        const QString full = path("full." + format);
        QByteArray big(20000, 'x');
        quint32 seed = 12345;
        for (char& c : big) {
            seed = seed * 1664525u + 1013904223u;
            c = char(seed >> 24);
        }
        QVERIFY(Fixture::write(full, {Fixture::file("a", "first"), Fixture::file("big", big), Fixture::file("c", "3")},
                               format.toLatin1().constData()));
        QByteArray bytes = Fixture::readAll(full);
        const QString cut = path("cut." + format);
        Fixture::writeFile(cut, bytes.left(keep));

        ArchiveReader reader(cut);
        // Collecting names must fail as well, although it asks for no data; a short list would
        // otherwise pass for the whole archive.
        QVERIFY(!reader.collectFiles(false).has_value());
        // The data itself is dropped. Only a reading error matters, and it is passed on so that
        // parse() ends with it.
        auto readEach = [](ArchiveReader::File* f) -> std::expected<void, QString> {
            if (auto data = f->readAll(); !data)
                return std::unexpected(data.error());
            return {};
        };
        QVERIFY(!reader.parse(readEach).has_value());
    }

    void rootCheck_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("allowed");
        // Read from d, "../x" is x at the root and stays inside. The next row has the same text at
        // the root itself, where it leads out.
        QTest::newRow("link in folder to sibling of folder") << "d/l" << "../x" << true;
        QTest::newRow("link above root") << "l" << "../x" << false;
        QTest::newRow("absolute link") << "l" << "/etc" << false;
        // "." read from the root is the root. Inside means strictly below, so it is refused.
        QTest::newRow("link to root itself") << "l" << "." << false;
        QTest::newRow("deep link stays inside") << "a/b/l" << "../../c" << true;
    }
    void rootCheck()
    {
        QFETCH(QString, entry);
        QFETCH(QString, link);
        QFETCH(bool, allowed);
        QTemporaryDir root;
        const QString zip = path("root.tar");
        QVERIFY(Fixture::write(zip, {Fixture::symlink(entry, link)}, "pax"));
        ArchiveReader reader(zip);
        auto file = reader.goToFile(entry);
        QVERIFY(file.has_value());
        auto writer = makeDiskWriter();
        const QString target = QDir(root.path()).filePath(entry);
        // The parent folder is made beforehand, so a refusal can come only from where the link
        // leads.
        QDir().mkpath(QFileInfo(target).absolutePath());
        auto written = (*file)->writeFile(writer.get(), target, QDir(root.path()), false);
        QCOMPARE(written.has_value(), allowed);
        if (!allowed) {
            QCOMPARE(written.error(), QStringLiteral("File is outside root"));
            QVERIFY(!QFileInfo(target).isSymLink());
        } else {
            // symLinkTarget() gives an absolute, cleaned path and not the text of the link. The
            // expected value is built the same way: for "d/l" with "../x" it is x at the root.
            QCOMPARE(QFileInfo(target).symLinkTarget(), QDir::cleanPath(QFileInfo(target).absolutePath() + "/" + link));
        }
    }

    void plainFilesPassRootCheck()
    {
        QTemporaryDir root;
        const QString zip = path("plain.zip");
        // 0750 is full access for the owner, read and run for the group and nothing for others.
        QVERIFY(Fixture::write(zip, {Fixture::file("f", "data", 0750)}));
        ArchiveReader reader(zip);
        auto file = reader.goToFile("f");
        auto writer = makeDiskWriter();
        const QString target = root.filePath("out");
        QVERIFY((*file)->writeFile(writer.get(), target, QDir(root.path()), false).has_value());
        QCOMPARE(Fixture::readAll(target), QByteArray("data"));
        // Qt reports the current user's rights beside the owner's, so the owner's three bits are
        // expected twice. The mask covers the rights of others too, so a bit too many there would
        // fail.
        QCOMPARE(int(QFile::permissions(target) & 0x7777), int(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                                | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser
                                                                | QFile::ReadGroup | QFile::ExeGroup));
    }

    // A plain entry is held to the root like a link: an absolute own name is
    // placed below the root, as every extraction places it; a name that still
    // leads out is refused. Nothing reaches the file beside the root.
    void plainEntryStaysBelowRoot_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("landsAt");
        // "@" stands for the canary's folder, "#" for the root; an empty
        // target keeps the entry's own name, an empty landsAt means refused.
        QTest::newRow("absolute own name") << "@/canary" << "" << "#/@/canary";
        QTest::newRow("own name with two slashes") << "/@/canary" << "" << "#/@/canary";
        QTest::newRow("relative own name") << "x" << "" << "#/x";
        QTest::newRow("own name climbing out") << "../canary" << "" << "";
        QTest::newRow("own name climbing out of a folder") << "d/../../canary" << "" << "";
        QTest::newRow("absolute target outside") << "f" << "@/canary" << "";
        QTest::newRow("target climbing out") << "f" << "#/../canary" << "";
        QTest::newRow("target is the root") << "f" << "#" << "";
        // The test makes "up" in the root as a link to the canary's folder. The path is inside as
        // text, but on disk it is the canary itself.
        QTest::newRow("target through a link out") << "f" << "#/up/canary" << "";
        QTest::newRow("own name through a link out") << "up/canary" << "" << "";
        QTest::newRow("target inside") << "f" << "#/d/y" << "#/d/y";
    }
    void plainEntryStaysBelowRoot()
    {
        QFETCH(QString, entry);
        QFETCH(QString, target);
        QFETCH(QString, landsAt);
        QTemporaryDir tmp;
        const QString outside = tmp.path();
        const QString root = tmp.filePath("root");
        QVERIFY(QDir().mkpath(root));
        QVERIFY(QFile::link(outside, root + "/up"));
        Fixture::writeFile(tmp.filePath("canary"), "keep");
        // Takes the text by value because replace() changes it in place. "#/@/canary" becomes the
        // root followed by the whole absolute path of the canary; the double slash between them is
        // cleaned away before the file is read.
        const auto expand = [&](QString text) {
            return text.replace('#', root).replace('@', outside);
        };
        const QString entryName = expand(entry);
        const QString tar = path("plain-out.tar");
        QVERIFY(Fixture::write(tar, {Fixture::file(entryName, "evil")}, "pax"));
        ArchiveReader reader(tar);
        auto file = reader.goToFile(entryName);
        QVERIFY(file.has_value());
        auto writer = makeDiskWriter();
        auto written = (*file)->writeFile(writer.get(), expand(target), QDir(root), false);
        // Releases the writer before the disk is checked, so that anything it does only at its end
        // is covered too.
        writer.reset();
        // Checked for good and refused rows alike, and before the result is, since an error
        // returned after the canary was overwritten would be no protection.
        QCOMPARE(Fixture::readAll(tmp.filePath("canary")), QByteArray("keep"));
        QCOMPARE(written.has_value(), !landsAt.isEmpty());
        if (landsAt.isEmpty())
            QVERIFY(!written.error().isEmpty());
        else
            QCOMPARE(Fixture::readAll(QDir::cleanPath(expand(landsAt))), QByteArray("evil"));
    }

    void hardLinkTargetIsPlacedUnderRoot()
    {
        QTemporaryDir root;
        QDir(root.path()).mkpath("a");
        // The hard link's target a/b has to be on disk already, and it is found from the root, not
        // from the working folder of the process.
        Fixture::writeFile(root.filePath("a/b"), "linked");
        const QString tar = path("hard.tar");
        QVERIFY(Fixture::write(tar, {Fixture::hardlink("h", "a/b")}, "pax"));
        ArchiveReader reader(tar);
        auto file = reader.goToFile("h");
        QVERIFY(file.has_value());
        auto writer = makeDiskWriter();
        QVERIFY((*file)->writeFile(writer.get(), root.filePath("h"), QDir(root.path()), false).has_value());
        QCOMPARE(Fixture::readAll(root.filePath("h")), QByteArray("linked"));
    }

    // A link that is inside on paper but leaves through a link already on disk.
    void linkThroughExistingLinkIsRefused()
    {
        QTemporaryDir root;
        QDir(root.path()).mkpath("d");
        // d/up leads to the folder above the root, so d/up/x is x beside the root, though the text
        // never climbs.
        QVERIFY(QFile::link(root.path() + "/..", root.filePath("d/up")));
        const QString tar = path("through.tar");
        QVERIFY(Fixture::write(tar, {Fixture::symlink("l", "d/up/x")}, "pax"));
        ArchiveReader reader(tar);
        auto file = reader.goToFile("l");
        auto writer = makeDiskWriter();
        auto written = (*file)->writeFile(writer.get(), root.filePath("l"), QDir(root.path()), false);
        QCOMPARE(written.error(), QStringLiteral("File is outside root"));
    }

    // One root checked against many paths resolves the root once and each
    // path below it from there: the answers stay those of a walk from "/".
    void insideCheckOnDisk_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("inside");
        QTest::newRow("plain file") << "real/game" << "real/game/mods/a.jar" << true;
        // Folders that do not exist yet cannot lead away through a link, so the check must not
        // fail just because they are missing.
        QTest::newRow("missing folders") << "real/game" << "real/game/new/deep/a.jar" << true;
        QTest::newRow("link to a sibling outside") << "real/game" << "real/game/out/a.jar" << false;
        QTest::newRow("absolute link") << "real/game" << "real/game/abs/passwd" << false;
        QTest::newRow("link staying inside") << "real/game" << "real/game/in/a.jar" << true;
        // "up" leads to real, and game/mods/a.jar below it is back in the root. Leaving on the way
        // is allowed, as only the end of the path counts.
        QTest::newRow("link up and back in") << "real/game" << "real/game/up/game/mods/a.jar" << true;
        QTest::newRow("link up and out") << "real/game" << "real/game/up/x" << false;
        // Cleaned as text this is out/a, and "out" is a link that leaves the root.
        QTest::newRow("dot-dot onto a link") << "real/game" << "real/game/mods/../out/a" << false;
        QTest::newRow("root itself") << "real/game" << "real/game" << false;
        QTest::newRow("root reached by a link") << "linkedroot" << "linkedroot/mods/a.jar" << true;
        QTest::newRow("link out below a linked root") << "linkedroot" << "linkedroot/out/a.jar" << false;
        QTest::newRow("root with a trailing slash") << "linkedroot/" << "linkedroot/mods/a.jar" << true;
        QTest::newRow("other spelling of the root") << "real/game" << "real/./game/mods/a.jar" << true;
        QTest::newRow("other spelling, link out") << "real/game" << "real/./game/out/a.jar" << false;
        // "real/gameX" begins with the letters of "real/game", so the comparison must end at a
        // slash.
        QTest::newRow("name sharing the root's start") << "real/game" << "real/gameX/a.jar" << false;
        // On disk this is the same folder as the root, but the text of the path is not below the
        // text of the root. Both must hold, so the answer is no.
        QTest::newRow("the root's link target, written apart") << "linkedroot" << "real/game/mods/a.jar" << false;
        // The last name of a path is resolved like its folders: writing to this one would reach
        // /etc/hostname.
        QTest::newRow("file that is a link out") << "real/game" << "real/game/mods/escape.jar" << false;
    }
    void insideCheckOnDisk()
    {
        QFETCH(QString, root);
        // This local hides the member function path() for the rest of the test, so paths are built
        // from base instead.
        QFETCH(QString, path);
        QFETCH(bool, inside);
        QTemporaryDir base;
        QDir dir(base.path());
        QVERIFY(dir.mkpath("real/game/mods") && dir.mkpath("elsewhere"));
        QVERIFY(QFile::link(base.filePath("real/game"), base.filePath("linkedroot")));
        // The text is read from real/game, so two steps up lead to the folder elsewhere beside
        // real.
        QVERIFY(QFile::link("../../elsewhere", base.filePath("real/game/out")));
        QVERIFY(QFile::link("..", base.filePath("real/game/up")));
        QVERIFY(QFile::link("/etc", base.filePath("real/game/abs")));
        QVERIFY(QFile::link("mods", base.filePath("real/game/in")));
        QVERIFY(QFile::link("/etc/hostname", base.filePath("real/game/mods/escape.jar")));
        const QString rootPath = base.path() + "/" + root;
        const QString target = base.path() + "/" + path;

        // One object serves all the calls below, so they also show that an answer does not change
        // with what was asked before.
        const InsideCheck check(rootPath);
        QCOMPARE(check.contains(target), inside);
        QCOMPARE(check.contains(target), inside);  // asked again, as a pack's loop does
        // With the folders of paths judged before kept, the first time and after.
        InsideCheck::FolderCache folders;
        QCOMPARE(check.contains(target, folders), inside);
        QCOMPARE(check.contains(target, folders), inside);
        QCOMPARE(isStrictlyInside(rootPath, target), inside);
        // The same answer from both paths resolved whole, from "/".
        const bool textually = QUrl::fromLocalFile(rootPath).isParentOf(QUrl::fromLocalFile(QDir::cleanPath(target)));
        // isParentOf() is false for equal paths, which matches the row for the root itself. Each
        // half decides some rows alone: "out" is inside as text only, and the link target written
        // apart is inside on disk only.
        const bool physically =
            QUrl::fromLocalFile(resolvedPath(rootPath)).isParentOf(QUrl::fromLocalFile(resolvedPath(target)));
        QCOMPARE(textually && physically, inside);
    }
};

QTEST_GUILESS_MAIN(ArchiveReaderTest)
#include "ArchiveReaderTest.moc"
