/*
 * Unpacks crafted tar and zip files with ExtractZipTask and compares the reported outcome with
 * what is on disk. The rule behind nearly all tests is that a run either succeeds with all files
 * in place or fails, aborts or is destroyed and leaves no file behind. Archives come from the
 * Fixture helpers, and some are then patched byte by byte so that their declared sizes are false
 * or absent. The worker runs on its own thread, so the tests wait for the finished signal, or for
 * the worker pool when the task is already gone, before they look at the disk.
 */
#include "ArchiveFixtures.h"
#include "core/archives/ArchiveReader.h"
#include "core/archives/ExtractZipTask.h"
#include "core/WorkerPool.h"
#include "support/FullDisk.h"

#include <QDir>
#include <QDirIterator>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTest>

#include <memory>

using namespace VRKZip;
using Fixture::Entry;

namespace {
// Lists files relative to the folder, hidden ones and broken links included, and sorts them so
// that lists can be compared. Folders are not listed, so an empty result means no file is left,
// not that the folder is gone. A missing folder gives an empty list too.
QStringList filesBelow(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

// Sets the inflated size the central directory declares for one entry of a
// zip, as a lying archive does; false when the entry is not found.
bool declareSize(const QString& zip, const QByteArray& name, quint32 size, bool directoryOnly = false)
{
    QFile file(zip);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // The whole zip is patched in memory. The length does not change, so offsets stored elsewhere
    // in the zip stay right and the bytes can be written back over the old ones.
    QByteArray bytes = file.readAll();
    bool found = false;
    // Finds central directory headers by their signature. The search resumes 4 bytes on, past the
    // signature just seen, so it cannot find the same header again.
    for (qsizetype at = bytes.indexOf("PK\x01\x02"); at >= 0; at = bytes.indexOf("PK\x01\x02", at + 4)) {
        // Zip numbers are little endian. The shift binds tighter than the or, so bytes 0x10 0x20
        // give 0x2010.
        const auto u16 = [&](qsizetype offset) { return quint8(bytes[offset]) | quint8(bytes[offset + 1]) << 8; };
        // The header has a fixed part of 46 bytes with the name's length at offset 28; the name
        // follows the fixed part.
        const int nameLength = u16(at + 28);
        if (bytes.mid(at + 46, nameLength) != name)
            continue;
        const auto u32 = [&](qsizetype offset) { return quint32(u16(offset)) | quint32(u16(offset + 2)) << 16; };
        // Writes the false size as four little endian bytes: 16 becomes 10 00 00 00 and 8192
        // becomes 00 20 00 00 in hex.
        const auto put = [&](qsizetype offset) {
            for (int i = 0; i < 4; ++i)
                bytes[offset + i] = char((size >> (8 * i)) & 0xff);
        };
        // The directory, the entry's own header and its data descriptor all tell the same lie.
        put(at + 24);
        found = true;
        // Stopping here leaves the entry's own header truthful, so the two disagree and the reader
        // can notice the difference.
        if (directoryOnly)
            continue;
        // Offset 42 holds where the entry's own header starts, and that header keeps the inflated
        // size at offset 22.
        const qsizetype local = u32(at + 42);
        put(local + 22);
        // The data begins after 30 fixed bytes, the name and the extra field. Both lengths are
        // taken from the local header, since its extra field may differ in length from the one in
        // the directory.
        const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
        // The compressed size is read from the directory, at offset 20. The data descriptor, if
        // there is one, follows directly after the compressed data.
        const qsizetype descriptor = data + qsizetype(u32(at + 20));
        // The descriptor is patched only when its signature is found. After the signature come the
        // checksum and the compressed size, 4 bytes each, so the inflated size is at offset 12.
        if (bytes.mid(descriptor, 4) == "PK\x07\x08")
            put(descriptor + 12);
        found = true;
    }
    file.seek(0);
    file.write(bytes);
    return found;
}

// Blocks until the task has ended, with a longer limit because some archives inflate to hundreds
// of megabytes. The count covers a task that finished before the wait began.
void extractZipTaskRunToEnd(Task& task)
{
    QSignalSpy finished(&task, &Task::finished);
    task.start();
    QVERIFY(finished.wait(120000) || finished.count() == 1);
}
}  // namespace

class ExtractZipTaskTest : public QObject {
    Q_OBJECT

private slots:
    void extracts_data()
    {
        QTest::addColumn<QList<Entry>>("entries");
        QTest::addColumn<QString>("subfolder");
        QTest::addColumn<QStringList>("expected");
        // "ab/c" is there to catch a subfolder match by plain text: it starts with "a" but does
        // not lie in the folder a.
        const QList<Entry> tree{Fixture::folder("a/"), Fixture::file("a/b/c.txt", "c"), Fixture::file("x/y", "y"),
                                Fixture::file("ab/c", "no")};
        QTest::newRow("whole") << tree << "" << QStringList{"a/b/c.txt", "ab/c", "x/y"};
        QTest::newRow("subfolder with slash") << tree << "a/" << QStringList{"b/c.txt"};
        QTest::newRow("subfolder compares segments") << tree << "a" << QStringList{"b/c.txt"};
        // With odd names not refused, a leading slash is dropped and the file lands in the target.
        // The test for hostile archives turns the refusal on and expects the opposite.
        QTest::newRow("leading slash stays inside") << QList<Entry>{Fixture::file("/top.txt", "t")} << ""
                                                    << QStringList{"top.txt"};
    }
    void extracts()
    {
        QFETCH(QList<Entry>, entries);
        QFETCH(QString, subfolder);
        QFETCH(QStringList, expected);
        QTemporaryDir tmp;
        QVERIFY(Fixture::write(tmp.filePath("in.tar"), entries, "pax"));
        ExtractZipTask task(tmp.filePath("in.tar"), QDir(tmp.filePath("out")), subfolder);
        // Unlike the export task, this one does not offer an abort before it has started.
        QVERIFY(!task.canAbort());
        extractZipTaskRunToEnd(task);
        QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
        QCOMPARE(filesBelow(tmp.filePath("out")), expected);
    }

    // An import on a full disk says so, naming the file, and takes back what it wrote.
    void fullDiskIsSaid()
    {
        QTemporaryDir tmp;
        // a.txt comes first and is a single byte, while big.jar needs 200000. The failure must
        // name big.jar, and a.txt has to be removed again although it was written without trouble.
        QVERIFY(Fixture::write(tmp.filePath("in.zip"), {Fixture::file("a.txt", "a"), Fixture::file("mods/big.jar", QByteArray(200000, 'j'))}));
        ExtractZipTask task(tmp.filePath("in.zip"), QDir(tmp.filePath("out")));
        {
            FullDisk full(4096);
            QVERIFY(full.active());
            extractZipTaskRunToEnd(task);
        }
        QVERIFY(!task.wasSuccessful());
        // The failed step's words lead, the full disk follows as their cause.
        QVERIFY2(QRegularExpression("^Failed (to write header|writing data block|to finish writing entry): The disk is full: ")
                     .match(task.failReason())
                     .hasMatch(),
                 qPrintable(task.failReason()));
        QVERIFY2(task.failReason().contains("big.jar"), qPrintable(task.failReason()));
        QCOMPARE(filesBelow(tmp.filePath("out")), QStringList());
    }

    // A failure takes back every file written, also past a folder entry.
    void failureRemovesEverythingWritten_data()
    {
        QTest::addColumn<QList<Entry>>("entries");
        // %1 stands for the target folder, which is known only once the temporary folder exists;
        // the test fills it in.
        QTest::addColumn<QString>("error");
        // The bad entry comes last, after files at two depths, so the clean-up has to reach back
        // past the folder entry a/d/.
        QTest::newRow("slip after folder")
            << QList<Entry>{Fixture::folder("a/"), Fixture::file("a/one", "1"), Fixture::folder("a/d/"),
                            Fixture::file("a/d/two", "2"), Fixture::file("a/../../evil", "x")}
            << "Extracting evil was cancelled, because it was effectively outside of the target path %1";
        // Unpacked from "a/", the link would be out/l, and "../../x" from there leads above the
        // target.
        QTest::newRow("symlink escape") << QList<Entry>{Fixture::folder("a/"), Fixture::file("a/one", "1"),
                                                        Fixture::symlink("a/l", "../../x")}
                                        << "Failed to extract file l to %1/l: File is outside root";
        QTest::newRow("hard link escape") << QList<Entry>{Fixture::file("a/one", "1"), Fixture::hardlink("a/h", "/etc/hostname")}
                                          << "Failed to extract file h to %1/h: File is outside root";
    }
    void failureRemovesEverythingWritten()
    {
        QFETCH(QList<Entry>, entries);
        QFETCH(QString, error);
        QTemporaryDir tmp;
        QVERIFY(Fixture::write(tmp.filePath("in.tar"), entries, "pax"));
        const QString target = tmp.filePath("out");
        // The subfolder "a/" is stripped from the names, so a/one is written as out/one before the
        // bad entry is met.
        ExtractZipTask task(tmp.filePath("in.tar"), QDir(target), "a/");
        extractZipTaskRunToEnd(task);
        QVERIFY(task.isFinished() && !task.wasSuccessful());
        QCOMPARE(task.failReason(), error.arg(target));
        QCOMPARE(filesBelow(target), QStringList());
        // The entry's path climbs out of the target, so a file beside the target folder would show
        // that it was written after all.
        QVERIFY(!QFileInfo::exists(tmp.filePath("evil")));
    }

    // From a subfolder a hard link leads to where its target entry was put;
    // one to an entry outside the subfolder is refused. "sub/sub/a" and
    // "sub/top" land where an unmapped link would lead.
    void hardLinkInSubfolder_data()
    {
        QTest::addColumn<QString>("subfolder");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("error");
        QTest::newRow("with slash") << "sub/" << "sub/a" << QString();
        QTest::newRow("without slash") << "sub" << "sub/a" << QString();
        QTest::newRow("target outside subfolder") << "sub/" << "top" << "Failed to extract file b to %1/b: File is outside root";
    }
    void hardLinkInSubfolder()
    {
        QFETCH(QString, subfolder);
        QFETCH(QString, link);
        QFETCH(QString, error);
        QTemporaryDir tmp;
        // With "sub" stripped, sub/a lands at out/a, sub/sub/a at out/sub/a and sub/top at
        // out/top. The link sub/b names its target by the archive path sub/a, so using that path
        // unchanged would find out/sub/a with "wrong" in it.
        QVERIFY(Fixture::write(tmp.filePath("in.tar"),
                               {Fixture::file("top", "outer"), Fixture::file("sub/a", "right"),
                                Fixture::file("sub/sub/a", "wrong"), Fixture::file("sub/top", "inner"),
                                Fixture::hardlink("sub/b", link)},
                               "pax"));
        const QString target = tmp.filePath("out");
        ExtractZipTask task(tmp.filePath("in.tar"), QDir(target), subfolder);
        extractZipTaskRunToEnd(task);
        // The refused link also takes back a, sub/a and top, which were written before it.
        if (!error.isEmpty()) {
            QVERIFY(task.isFinished() && !task.wasSuccessful());
            QCOMPARE(task.failReason(), error.arg(target));
            QCOMPARE(filesBelow(target), QStringList());
            return;
        }
        QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
        // "right" and "wrong" are both five bytes long, so only the content tells which file the
        // link reached.
        QCOMPARE(Fixture::readAll(target + "/b"), QByteArray("right"));
        QCOMPARE(QFileInfo(target + "/b").size(), 5);
        // The "top" listed here is sub/top. The outer entry of that name lies outside the
        // subfolder and is not unpacked.
        QCOMPARE(filesBelow(target), (QStringList{"a", "b", "sub/a", "top"}));
    }

    void emptyArchiveWarns()
    {
        QTemporaryDir tmp;
        // An archive that holds only a folder counts as empty. The task succeeds with a warning
        // and does not even create the target.
        QVERIFY(Fixture::write(tmp.filePath("in.zip"), {Fixture::folder("only/")}));
        ExtractZipTask task(tmp.filePath("in.zip"), QDir(tmp.filePath("out")));
        extractZipTaskRunToEnd(task);
        QVERIFY(task.wasSuccessful());
        QCOMPARE(task.warnings(), QStringList{"Extracting empty archives seems odd..."});
        QVERIFY(!QFileInfo::exists(tmp.filePath("out")));
    }

    void openFailure()
    {
        QTemporaryDir tmp;
        ExtractZipTask task(tmp.filePath("missing.zip"), QDir(tmp.filePath("out")));
        extractZipTaskRunToEnd(task);
        // Only the start of the message is compared; what follows it is left open.
        QVERIFY(task.failReason().startsWith("Failed to open archive file"));
    }

    // The reported end matches the disk, whenever the cancel comes: aborted
    // leaves nothing, success leaves everything.
    void abortOutcomeMatchesDisk_data()
    {
        QTest::addColumn<int>("abortAt");
        QTest::newRow("first entry") << 1;
        QTest::newRow("middle entry") << 2;
        QTest::newRow("last entry") << 3;
    }
    void abortOutcomeMatchesDisk()
    {
        QFETCH(int, abortAt);
        QTemporaryDir tmp;
        // A large last entry keeps the worker busy after the last look at the cancel.
        QVERIFY(Fixture::write(tmp.filePath("in.tar"),
                               {Fixture::file("one", "1"), Fixture::file("two", "2"),
                                Fixture::file("big", QByteArray(32 * 1024 * 1024, 'b'))},
                               "pax"));
        const QString target = tmp.filePath("out");
        ExtractZipTask task(tmp.filePath("in.tar"), QDir(target));
        QSignalSpy finished(&task, &Task::finished);
        QSignalSpy aborted(&task, &Task::aborted);
        // Remembers whether a cancel was accepted. A refused one is tried again if the same
        // progress value is reported once more, and an accepted one is not repeated.
        bool cancelSent = false;
        // The worker reports progress from its own thread and the handler runs in the test's
        // thread, so the cancel may arrive well after the entry it is meant for. That is why both
        // outcomes are allowed below.
        connect(&task, &Task::progress, &task, [&](qint64 current, qint64) {
            if (current == abortAt && !cancelSent)
                cancelSent = task.abort();
        });
        task.start();
        QVERIFY(finished.wait(120000) || finished.count() == 1);
        // No outcome is demanded, only that the signal and the disk agree: aborted with no files,
        // or success with all three.
        if (aborted.count() == 1) {
            QCOMPARE(filesBelow(target), QStringList());
        } else {
            QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
            QCOMPARE(filesBelow(target), (QStringList{"big", "one", "two"}));
        }
    }

    // A cancel stops a single large entry between its data blocks and takes
    // back what was written of it.
    void abortStopsALargeEntry()
    {
        QTemporaryDir tmp;
        // 256 MiB of zeros stays below the 512 MiB bound, so the entry is not refused for its
        // size, yet it takes long enough to inflate for the cancel to arrive in the middle. As the
        // archive's only entry, it leaves no later entry at which a cancel could be noticed.
        QVERIFY(Fixture::write(tmp.filePath("in.zip"), { Fixture::zeros("big", qint64(256) << 20) }));
        const QString target = tmp.filePath("out");
        ExtractZipTask task(tmp.filePath("in.zip"), QDir(target));
        QSignalSpy finished(&task, &Task::finished);
        QSignalSpy aborted(&task, &Task::aborted);
        // The status names the entry being unpacked, so the cancel is sent when the large entry
        // has begun and not before.
        connect(&task, &Task::status, &task, [&](const QString& status) {
            if (status == QStringLiteral("Unpacking: big"))
                task.abort();
        });
        task.start();
        QVERIFY(finished.wait(120000) || finished.count() == 1);
        QCOMPARE(aborted.count(), 1);
        QCOMPARE(filesBelow(target), QStringList());
    }

    // What no real archive does is refused, and nothing stays of it: a bomb
    // declaring more than the bound (before anything is written), a directory
    // lying about an entry's size either way, and for archives from outside
    // names that are absolute or hold control characters.
    void refusesHostileArchives_data()
    {
        QTest::addColumn<QList<Entry>>("entries");
        QTest::addColumn<quint32>("declared");  // for the entry "lie"; 0 leaves the directory alone
        QTest::addColumn<QString>("error");
        // The real size of "lie" is 4096 bytes; the rows declare 16 or 8192 for it. "ok" comes
        // first, so there is a written file to take back.
        const QList<Entry> lie{ Fixture::file("ok", "fine"), Fixture::file("lie", QByteArray(4096, 'x')) };
        // The entry's size is 64 MiB above the lower limit of the bound, and it is stated
        // truthfully, so the refusal can come from the declared size alone.
        QTest::newRow("bomb past the bound")
            << QList<Entry>{ Fixture::file("ok", "fine"),
                             Fixture::zeros("overrides/big", ExtractZipTask::minInflatedBound + (qint64(64) << 20)) }
            << quint32(0) << QString("The archive in.zip would unpack to more than 512.00 MiB by its entry overrides/big,");
        QTest::newRow("directory declares less") << lie << quint32(16)
                                                 << "Failed to extract file lie";
        QTest::newRow("directory declares more") << lie << quint32(8192)
                                                 << "Failed to extract file lie";
        // Only the central directory lies; the entry's own header tells the truth.
        QTest::newRow("only the directory declares less")
            << lie << quint32(16 | 0x80000000u)
            << "The archive is damaged: its directory declares 16 bytes for lie, which inflates to 4096";
        QTest::newRow("only the directory declares more")
            << lie << quint32(8192 | 0x80000000u)
            << "The archive is damaged: its directory declares 8192 bytes for lie, which inflates to 4096";
        QTest::newRow("absolute name") << QList<Entry>{ Fixture::file("ok", "fine"), Fixture::file("/instance.cfg", "x") }
                                       << quint32(0) << "Extracting /instance.cfg was cancelled";
        // The name holds a raw escape character. The message must show it as the four visible
        // characters \x1b, so that it cannot steer a terminal or log that prints the reason.
        QTest::newRow("control characters")
            << QList<Entry>{ Fixture::file("ok", "fine"), Fixture::file("mods/qvl-\x1b[31m.jar", "x") } << quint32(0)
            << "Extracting mods/qvl-\\x1b[31m.jar was cancelled";
    }
    void refusesHostileArchives()
    {
        QFETCH(QList<Entry>, entries);
        QFETCH(quint32, declared);
        QFETCH(QString, error);
        QTemporaryDir tmp;
        QVERIFY(Fixture::write(tmp.filePath("in.zip"), entries));
        // The top bit marks a lie told by the directory alone.
        if (declared)
            QVERIFY(declareSize(tmp.filePath("in.zip"), "lie", declared & 0x7fffffffu, declared & 0x80000000u));
        const QString target = tmp.filePath("out");
        ExtractZipTask task(tmp.filePath("in.zip"), QDir(target));
        // Needed for the rows with odd names; without it a leading slash is only dropped. The size
        // checks have to hold either way, as the test for undeclared sizes shows.
        task.setRefuseOddNames(true);
        extractZipTaskRunToEnd(task);
        QVERIFY(!task.wasSuccessful());
        QVERIFY2(task.failReason().contains(error), qPrintable(task.failReason()));
        QCOMPARE(filesBelow(target), QStringList());
    }

    // An entry that declares no size (a zip read as a stream, its end record
    // cut off) is held to the bound by the sum of the blocks it inflates to,
    // over all entries; nothing stays of it.
    void refusesUndeclaredSizesPastTheBound_data()
    {
        QTest::addColumn<QList<Entry>>("entries");
        QTest::addColumn<QString>("passing");
        // Half the bound plus 16 MiB: with a bound of 512 MiB that is 272 MiB. One such entry
        // fits, but two make 544 MiB, so the limit is passed only if the sum runs on across
        // entries.
        const qint64 half = ExtractZipTask::minInflatedBound / 2 + (qint64(16) << 20);
        QTest::newRow("one entry past the bound")
            << QList<Entry>{ Fixture::file("ok", "fine"),
                             Fixture::streamedZeros("big", ExtractZipTask::minInflatedBound + (qint64(16) << 20)) }
            << "big";
        // The escape character in the second name checks that this message, too, shows it in
        // visible form.
        QTest::newRow("two entries past it together")
            << QList<Entry>{ Fixture::streamedZeros("first", half), Fixture::streamedZeros("second\x1b", half) }
            << "second\\x1b";
    }
    void refusesUndeclaredSizesPastTheBound()
    {
        QFETCH(QList<Entry>, entries);
        QFETCH(QString, passing);
        QTemporaryDir tmp;
        const QString zip = tmp.filePath("streamed.zip");
        QVERIFY(Fixture::write(zip, entries));
        QByteArray bytes = Fixture::readAll(zip);
        // Finds the end of central directory record. It is the last structure in a zip, hence the
        // search from the back; cutting there removes the reader's way to the directory, so the
        // sizes in it go unused.
        const qsizetype end = bytes.lastIndexOf("PK\x05\x06");
        QVERIFY(end > 0);
        bytes.truncate(end);
        QFile file(zip);
        // The shortened bytes replace the file, and truncating first makes sure nothing of the old
        // end remains.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        // The fixture holds what the row says: no entry of zeros tells its size.
        ArchiveReader reader(zip);
        int undeclared = 0;
        // Counts the files without a declared size. Returning false lets the walk go on, as the
        // row that has to count two of them needs.
        QVERIFY(reader.walkEntries([&](ArchiveReader::File* entry) -> std::expected<bool, QString> {
            undeclared += entry->isFile() && !entry->sizeDeclared();
            return false;
        }));
        // The row ending in "big" has one streamed entry beside the ordinary file "ok"; the other
        // row has two.
        QCOMPARE(undeclared, entries.last().name == "big" ? 1 : 2);

        const QString target = tmp.filePath("out");
        ExtractZipTask task(zip, QDir(target));
        // Odd names are let through here, or the name with the escape character would be refused
        // before the size was ever counted.
        task.setRefuseOddNames(false);
        extractZipTaskRunToEnd(task);
        QVERIFY(!task.wasSuccessful());
        QCOMPARE(task.failReason(), QString("The archive streamed.zip would unpack to more than 512.00 MiB by its entry %1, "
                                            "far more than an archive of its size holds; it is not extracted.")
                                        .arg(passing));
        QCOMPARE(filesBelow(target), QStringList());
    }

    // An entry that would be the target folder itself is refused.
    void targetItselfIsKept()
    {
        QTemporaryDir tmp;
        // With the subfolder "sub", the link named "sub" has nothing left of its name and so maps
        // to the target folder itself. sub/a is written first, so there is something to take back.
        QVERIFY(Fixture::write(tmp.filePath("in.tar"), { Fixture::file("sub/a", "1"), Fixture::symlink("sub", "elsewhere") },
                               "pax"));
        const QString target = tmp.filePath("out");
        // The target exists before the run, so the clean-up must leave the folder standing while
        // it removes the file inside.
        QVERIFY(QDir().mkpath(target));
        ExtractZipTask task(tmp.filePath("in.tar"), QDir(target), "sub");
        extractZipTaskRunToEnd(task);
        QVERIFY(task.isFinished() && !task.wasSuccessful());
        QVERIFY2(task.failReason().endsWith("would replace the target folder itself"), qPrintable(task.failReason()));
        // isDir() follows links, so the second check is needed to tell a real folder from a link
        // put in its place.
        QVERIFY(QFileInfo(target).isDir() && !QFileInfo(target).isSymLink());
        QCOMPARE(filesBelow(target), QStringList());
    }

    // Destroying a running task stops its worker, which then reaches nothing of
    // the task and takes back what it wrote, as an abort does.
    void destroyedWhileRunning_data()
    {
        QTest::addColumn<bool>("waitForLargeEntry");
        // The first row destroys the task right after its start, when the worker may not have
        // begun; the second does it while a file is being written.
        QTest::newRow("as it starts") << false;
        QTest::newRow("during a large entry") << true;
    }
    void destroyedWhileRunning()
    {
        QFETCH(bool, waitForLargeEntry);
        QTemporaryDir tmp;
        // The first entry's status always comes; "after" keeps the walk going past it.
        QVERIFY(Fixture::write(tmp.filePath("in.zip"),
                               {Fixture::zeros("big", qint64(256) << 20), Fixture::file("after", "2")}));
        const QString target = tmp.filePath("out");
        // Held by pointer so that the task can be destroyed at a chosen moment while its worker is
        // still running.
        auto task = std::make_unique<ExtractZipTask>(tmp.filePath("in.zip"), QDir(target));
        bool unpackingBig = false;
        // The handler belongs to the test object and only sets a flag, which the wait below polls
        // while events are processed.
        connect(task.get(), &Task::status, this, [&](const QString& status) {
            if (status == QStringLiteral("Unpacking: big"))
                unpackingBig = true;
        });
        task->start();
        if (waitForLargeEntry) {
            QTRY_VERIFY_WITH_TIMEOUT(unpackingBig, 120000);
            // The status may come before the file is created, so the test also waits until
            // something is on disk. Otherwise there might be nothing to take back and the check
            // would prove little.
            QTRY_VERIFY_WITH_TIMEOUT(!filesBelow(target).isEmpty(), 120000);
        }
        task.reset();
        // With the task gone there is no finished signal to wait for, so the pool is asked
        // instead. Looking at the disk earlier could catch the worker in the middle of its
        // clean-up.
        QVERIFY(workerPool()->waitForDone(120000));
        // Delivers whatever the worker had queued, so a call that still reached for the destroyed
        // task would happen here, inside the test.
        QCoreApplication::processEvents();
        QCOMPARE(filesBelow(target), QStringList());
    }

    void abortRemovesWritten()
    {
        QTemporaryDir tmp;
        QList<Entry> entries;
        // 2000 files of 2000 bytes make 4 MB in many small entries, so here the cancel has plenty
        // of gaps between entries, unlike the test with a single large one.
        for (int i = 0; i < 2000; ++i)
            entries << Fixture::file(QString("f%1").arg(i), QByteArray(2000, 'x'));
        QVERIFY(Fixture::write(tmp.filePath("in.zip"), entries));
        ExtractZipTask task(tmp.filePath("in.zip"), QDir(tmp.filePath("out")));
        QSignalSpy finished(&task, &Task::finished);
        QSignalSpy aborted(&task, &Task::aborted);
        task.start();
        // Once started, the task accepts an abort at once, before the event loop has run. As it is
        // accepted, the outcome must be aborted and cannot turn into a success.
        QVERIFY(task.abort());
        QVERIFY(finished.wait(120000) || finished.count() == 1);
        QCOMPARE(aborted.count(), 1);
        QCOMPARE(filesBelow(tmp.filePath("out")), QStringList());
    }
};

QTEST_GUILESS_MAIN(ExtractZipTaskTest)
#include "ExtractZipTaskTest.moc"
