/*
 * Writes zips with ArchiveWriter and its helpers into temporary folders and reads them back to
 * compare. Entry kinds, permissions and link targets are looked at through plain libarchive calls,
 * so a mistake shared by the project's reader and writer cannot hide there; contents are read back
 * through ArchiveReader. A writer has to be opened before entries are added, and the zip is
 * complete only once it is closed or destroyed, so each test ends the writer before it reads. The
 * later tests feed the writer from another archive and from a folder walk.
 */
#include "ArchiveFixtures.h"
#include "core/archives/ArchiveReader.h"
#include "core/archives/ArchiveWriter.h"
#include "core/archives/ModdedJar.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <archive_entry.h>

using namespace VRKZip;

namespace {
// One entry as libarchive reports it. The link is empty for anything but a symbolic link, and perm
// holds the permission bits without the file type.
struct Header {
    QString name;
    int type;
    int perm;
    qint64 size;
    QString link;
    bool hasMtime;
};

// Walks the zip's headers in stored order, without reading any data. A zip that cannot be opened
// gives an empty list, and a damaged header ends the loop early, so callers compare the size
// before they index into the result.
QList<Header> headers(const QString& zip)
{
    QList<Header> out;
    archive* in = archive_read_new();
    archive_read_support_format_zip(in);
    if (archive_read_open_filename(in, QFile::encodeName(zip).constData(), 10240) == ARCHIVE_OK) {
        // The entry belongs to the archive handle and is reused by the next header, so its values
        // are copied into the list inside the loop.
        archive_entry* e = nullptr;
        while (archive_read_next_header(in, &e) == ARCHIVE_OK)
            out.append({QString::fromUtf8(archive_entry_pathname_utf8(e)), int(archive_entry_filetype(e)),
                        int(archive_entry_perm(e)), archive_entry_size(e),
                        QString::fromUtf8(archive_entry_symlink_utf8(e)), archive_entry_mtime_is_set(e) != 0});
    }
    // Freeing also closes the handle, and it runs after a failed open as well.
    archive_read_free(in);
    return out;
}
}  // namespace

class ArchiveWriterTest : public QObject {
    Q_OBJECT

private slots:
    void openWithoutName()
    {
        ArchiveWriter writer{QString()};
        QCOMPARE(writer.open().error(), QStringLiteral("'m_filename' not set."));
        // Closing a writer that never opened succeeds, and so does closing it a second time.
        QVERIFY(writer.close().has_value());
        QVERIFY(writer.close().has_value());
    }

    void entriesOfEveryKind()
    {
        QTemporaryDir tmp;
        Fixture::writeFile(tmp.filePath("plain.txt"), "plain");
        // Owner read, write and execute make mode 0700, which differs from the 0644 given to
        // in-memory entries, so the later checks can tell the two sources apart.
        QFile::setPermissions(tmp.filePath("plain.txt"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir(tmp.path()).mkpath("folder");
        QVERIFY(QFile::link(tmp.filePath("plain.txt"), tmp.filePath("file-link")));
        QVERIFY(QFile::link(tmp.filePath("folder"), tmp.filePath("dir-link")));
        // The link's target is never created, so the link exists but leads nowhere.
        QVERIFY(QFile::link(tmp.filePath("nothing"), tmp.filePath("dangling")));

        const QString zip = tmp.filePath("out.zip");
        {
            ArchiveWriter writer(zip);
            QVERIFY(writer.open().has_value());
            QVERIFY(writer.addFile(tmp.filePath("plain.txt"), QStringLiteral("plain.txt")).has_value());
            QVERIFY(writer.addFile(tmp.filePath("file-link"), QStringLiteral("file-link")).has_value());
            QVERIFY(writer.addFile(tmp.filePath("dir-link"), QStringLiteral("dir-link")).has_value());
            QVERIFY(writer.addFile("mem/äöü.json", QByteArray("{}")).has_value());
            QVERIFY(writer.addFile("empty", QByteArray()).has_value());
            // The same name is added twice on purpose: the writer neither refuses nor merges
            // duplicates, and both entries must show up below.
            QVERIFY(writer.addFile("empty", QByteArray("again")).has_value());
            // A refused entry must leave nothing in the zip and must not spoil the writer. Neither
            // "x" may appear among the entries.
            QCOMPARE(writer.addFile(tmp.filePath("dangling"), QStringLiteral("x")).error(), "File does not exist: " + tmp.filePath("dangling"));
            QCOMPARE(writer.addFile(tmp.filePath("folder"), QStringLiteral("x")).error(), "Unsupported file type: " + tmp.filePath("folder"));
            // No close: the destructor completes the zip.
        }
        const auto found = headers(zip);
        // Three entries from disk and three from memory; the two refused ones add nothing.
        QCOMPARE(found.size(), 6);
        QCOMPARE(found[0].name, QStringLiteral("plain.txt"));
        QCOMPARE(found[0].perm, 0700);
        QCOMPARE(found[0].size, 5);
        // Links are stored as links, whether they lead to a file or a folder, and keep the
        // absolute target they were made with.
        QCOMPARE(found[1].type, int(AE_IFLNK));
        QCOMPARE(found[1].link, tmp.filePath("plain.txt"));
        QCOMPARE(found[1].size, 0);
        // 07777 covers the nine permission bits plus setuid, setgid and sticky. A larger value
        // would mean file type bits had leaked into the permissions.
        QVERIFY(found[1].perm <= 07777);
        QCOMPARE(found[2].type, int(AE_IFLNK));
        QCOMPARE(found[2].link, tmp.filePath("folder"));
        QCOMPARE(found[3].name, QStringLiteral("mem/äöü.json"));
        QCOMPARE(found[3].perm, 0644);
        QCOMPARE(found[4].name, found[5].name);
        QCOMPARE(ArchiveReader(zip).readFile("mem/äöü.json").value(), QByteArray("{}"));
    }

    void emptyArchive()
    {
        QTemporaryDir tmp;
        ArchiveWriter writer(tmp.filePath("e.zip"));
        QVERIFY(writer.open().has_value());
        QVERIFY(writer.close().has_value());
        // A zip without entries consists of the end of central directory record alone, which is 22
        // bytes without a comment.
        QCOMPARE(QFileInfo(tmp.filePath("e.zip")).size(), 22);
    }

    void copiesEntriesOfAnotherArchive()
    {
        QTemporaryDir tmp;
        // The source is a tar and the copy a zip, so mode and link target have to survive a change
        // of format.
        QVERIFY(Fixture::write(tmp.filePath("src.tar"),
                               {Fixture::file("bin/run", "#!", 0755), Fixture::symlink("l", "bin/run")}, "pax"));
        const QString zip = tmp.filePath("copy.zip");
        // The set starts with a name the source does not hold. The merge must add the names it
        // copied and keep what was there.
        QSet<QString> contained{"skip"};
        ArchiveWriter writer(zip);
        QVERIFY(writer.open().has_value());
        QVERIFY(mergeZipFiles(writer, QFileInfo(tmp.filePath("src.tar")), contained).has_value());
        QVERIFY(writer.close().has_value());
        const auto found = headers(zip);
        QCOMPARE(found.size(), 2);
        QCOMPARE(found[0].perm, 0755);
        QCOMPARE(found[1].link, QStringLiteral("bin/run"));
        QCOMPARE(contained, (QSet<QString>{"skip", "bin/run", "l"}));
    }

    void collectFileList()
    {
        QTemporaryDir tmp;
        QDir root(tmp.filePath("root"));
        QDir().mkpath(root.filePath("a/b"));
        QDir().mkpath(root.filePath(".cache"));
        Fixture::writeFile(root.filePath("a/b/deep.txt"), "d");
        Fixture::writeFile(root.filePath("a/top.txt"), "t");
        Fixture::writeFile(root.filePath(".notes"), "n");
        Fixture::writeFile(root.filePath(".cache/c.txt"), "c");
        Fixture::writeFile(root.filePath("skip.log"), "s");
        // Links back into the folder's own parents must not make the walk endless.
        QVERIFY(QFile::link(root.path(), root.filePath("a/b/loop")));
        QVERIFY(QFile::link(root.filePath("a"), root.filePath("a/b/up")));

        // The filter answers true for a file to be left out, here only skip.log.
        QFileInfoList files;
        QVERIFY(collectFileListRecursively(root.path(), QString(), &files,
                                           [](const QFileInfo& f) { return f.suffix() == "log"; }));
        QStringList names;
        for (const QFileInfo& f : files)
            names << root.relativeFilePath(f.absoluteFilePath());
        names.sort();
        // .notes is missing although the filter lets it pass, while .cache/c.txt is present: the
        // walk drops a hidden file at the top but still enters a hidden folder. Neither link
        // appears.
        QCOMPARE(names, (QStringList{".cache/c.txt", "a/b/deep.txt", "a/top.txt"}));

        QFileInfoList none;
        // A missing folder is reported as a failure, not as an empty result.
        QVERIFY(!collectFileListRecursively(tmp.filePath("missing"), QString(), &none));
        QVERIFY(none.isEmpty());

        ArchiveWriter writer(tmp.filePath("dir.zip"));
        QVERIFY(writer.open().has_value());
        QVERIFY(compressDirFiles(writer, root.path(), files).has_value());
        // The refusal leaves the writer usable: the close after it still has to succeed, and the
        // file packed before it must be readable.
        QCOMPARE(compressDirFiles(writer, tmp.filePath("missing"), {}).error(), QStringLiteral("Directory does not exist"));
        QVERIFY(writer.close().has_value());
        QCOMPARE(ArchiveReader(tmp.filePath("dir.zip")).readFile("a/b/deep.txt").value(), QByteArray("d"));
    }
};

QTEST_GUILESS_MAIN(ArchiveWriterTest)
#include "ArchiveWriterTest.moc"
