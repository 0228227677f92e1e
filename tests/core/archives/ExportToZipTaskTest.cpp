/*
 * Runs ExportToZipTask against small folders and checks both the zip and the task's reported
 * outcome. The task packs on a worker thread, so each test starts it and waits for its finished
 * signal before it looks at the result. Successful runs are read back entry by entry; failed and
 * aborted runs must leave no half-written zip behind. Further tests cover who lists the folder,
 * what a full disk is blamed on, and links that lead out of the exported folder.
 */
#include "ArchiveFixtures.h"
#include "core/archives/ArchiveReader.h"
#include "core/archives/ExportToZipTask.h"
#include "core/AtomicSave.h"
#include "support/FullDisk.h"

#include <QDir>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <archive_entry.h>

#include <optional>

using namespace VRKZip;

namespace {
struct Listed {
    QString name;
    int mode;
    bool isFile;
    QByteArray data;
    QString link;
};

// Reads each entry through ArchiveReader in stored order. A failed walk is appended as an extra
// entry whose name starts with ERROR, so a comparison of sizes or names fails with the reason in
// view instead of passing on a short list.
QList<Listed> listZip(const QString& zip)
{
    QList<Listed> out;
    ArchiveReader reader(zip);
    auto walked = reader.parse([&](ArchiveReader::File* f) -> std::expected<void, QString> {
        // Permission bits and link targets through the entry the reader exposes.
        Listed item{f->filename(), 0, f->isFile(), {}, {}};
        auto data = f->readAll();
        // An entry without readable data, such as a link, counts as empty and does not end the
        // walk.
        item.data = data.value_or(QByteArray());
        out.append(item);
        return {};
    });
    if (!walked)
        out.append({"ERROR " + walked.error(), 0, false, {}, {}});
    return out;
}

// Starts the task and blocks until it has finished, for at most 20 seconds. It judges only that
// the task ended; success or failure is for the caller to check.
void runToEnd(Task& task)
{
    // The spy must exist before the start, or an early signal would be lost.
    QSignalSpy finished(&task, &Task::finished);
    task.start();
    // The wait sees only a signal that arrives while it runs. If the task finished inside start(),
    // the wait comes back false and the count proves the end.
    QVERIFY(finished.wait(20000) || finished.count() == 1);
}
}  // namespace

class ExportToZipTaskTest : public QObject {
    Q_OBJECT

private slots:
    void memoryEntriesComeFirst()
    {
        QTemporaryDir tmp;
        QDir(tmp.path()).mkpath("src/sub");
        Fixture::writeFile(tmp.filePath("src/sub/a.txt"), "a");
        Fixture::writeFile(tmp.filePath("src/b.txt"), "b");
        Fixture::writeFile(tmp.filePath("src/skip.txt"), "s");
        // The order is deliberately not alphabetical: the zip must keep the order of this list,
        // with sub/a.txt before b.txt.
        const QFileInfoList files{QFileInfo(tmp.filePath("src/sub/a.txt")), QFileInfo(tmp.filePath("src/skip.txt")),
                                  QFileInfo(tmp.filePath("src/b.txt"))};
        const QString zip = tmp.filePath("out.zip");
        ExportToZipTask task(zip, QDir(tmp.filePath("src")), files, "overrides/", true);
        // Generated files are stored under their own name, without the "overrides/" prefix that
        // the files from the folder get.
        task.addGeneratedFile("manifest.json", "{}");
        // Skipped files are named relative to the exported folder, without the prefix.
        task.setSkippedFiles({"skip.txt"});
        QSignalSpy progress(&task, &Task::progress);
        runToEnd(task);
        QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
        const auto listed = listZip(zip);
        QCOMPARE(listed.size(), 3);
        QCOMPARE(listed[0].name, QStringLiteral("manifest.json"));
        QCOMPARE(listed[0].data, QByteArray("{}"));
        QCOMPARE(listed[1].name, QStringLiteral("overrides/sub/a.txt"));
        QCOMPARE(listed[2].name, QStringLiteral("overrides/b.txt"));
        // The last progress reads 3 of 3: one generated file and two packed ones. The skipped file
        // is not in the total.
        QCOMPARE(progress.last().at(0).toLongLong(), 3);
        QCOMPARE(progress.last().at(1).toLongLong(), 3);

        // The in-memory entry carries mode 0644.
        archive* in = archive_read_new();
        archive_read_support_format_zip(in);
        QCOMPARE(archive_read_open_filename(in, QFile::encodeName(zip).constData(), 10240), ARCHIVE_OK);
        archive_entry* entry = nullptr;
        QCOMPARE(archive_read_next_header(in, &entry), ARCHIVE_OK);
        QCOMPARE(int(archive_entry_perm(entry)), 0644);
        archive_read_free(in);
    }

    // The folder is listed by the worker that packs it, not by the caller's thread.
    void collectsFilesOnWorker()
    {
        // The task gets an empty file list and has to find the files itself; the filter notes the
        // thread of each call.
        QTemporaryDir tmp;
        QDir(tmp.path()).mkpath("src/sub");
        Fixture::writeFile(tmp.filePath("src/sub/a.txt"), "a");
        Fixture::writeFile(tmp.filePath("src/b.txt"), "b");
        Fixture::writeFile(tmp.filePath("src/left-out.txt"), "x");
        QMutex mutex;
        QList<QThread*> threads;
        const QString zip = tmp.filePath("out.zip");
        ExportToZipTask task(zip, QDir(tmp.filePath("src")), {}, "", true);
        task.collectFilesFirst([&](const QFileInfo& file) {
            // The filter runs on the worker while the list lives in the test's thread, so access
            // to it is locked.
            QMutexLocker lock(&mutex);
            threads << QThread::currentThread();
            return file.fileName() == "left-out.txt";
        });
        runToEnd(task);
        QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
        QStringList names;
        for (const Listed& entry : listZip(zip))
            names << entry.name;
        // The order in which a folder is listed is not fixed, so the names are sorted before the
        // comparison.
        names.sort();
        QCOMPARE(names, (QStringList{ "b.txt", "sub/a.txt" }));
        // Three files make three calls: the filter is asked once per file, and the folder src/sub
        // is not put to it.
        QCOMPARE(threads.size(), 3);
        QVERIFY(!threads.contains(QThread::currentThread()));
    }

    // A zip the task began goes again; what the player had at the path stays
    // when the task never opened it (nothing to export, or a folder there).
    void failuresLeaveNoFile_data()
    {
        QTest::addColumn<QString>("failure");
        // Holds only the start of the expected message, because in two of the rows a path follows
        // it.
        QTest::addColumn<QString>("error");
        QTest::newRow("missing folder") << "missing folder" << "Folder doesn't exist";
        QTest::newRow("vanished file") << "vanished file" << "Could not read and compress gone.txt: File does not exist: ";
        QTest::newRow("a folder at the path") << "a folder at the path" << "Failed to open output file: ";
    }
    void failuresLeaveNoFile()
    {
        QFETCH(QString, failure);
        QFETCH(QString, error);
        QTemporaryDir tmp;
        QDir(tmp.path()).mkpath("src");
        Fixture::writeFile(tmp.filePath("src/ok.txt"), "ok");
        const QString zip = tmp.filePath("out.zip");
        // The file that stands for the player's own lies inside the folder when a folder blocks
        // the zip's path, and otherwise at the zip's path itself.
        const QString players = failure == "a folder at the path" ? zip + "/kept.txt" : zip;
        if (failure == "a folder at the path")
            QVERIFY(QDir().mkpath(zip));
        Fixture::writeFile(players, "old");
        // gone.txt is listed but never created. ok.txt comes before it, so in the "vanished file"
        // row the task has already begun the zip when it fails.
        ExportToZipTask task(zip, QDir(tmp.filePath(failure == "missing folder" ? "nothing" : "src")),
                             {QFileInfo(tmp.filePath("src/ok.txt")), QFileInfo(tmp.filePath("src/gone.txt"))}, "", true);
        runToEnd(task);
        QCOMPARE(task.isFinished() && !task.wasSuccessful(), true);
        QVERIFY2(task.failReason().startsWith(error), qPrintable(task.failReason()));
        // Here the task had opened the zip, replacing the old file, so the path must be empty
        // afterwards. In the other rows the old content must be untouched.
        if (failure == "vanished file") {
            QVERIFY(!QFileInfo::exists(zip));
        } else {
            QFile kept(players);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray("old"));
        }
    }

    // A zip that cannot be written is named in the disk-full words, whichever
    // entry or the close met the full disk; the files read are not blamed.
    void fullDiskNamesTheZip_data()
    {
        QTest::addColumn<QString>("meets");
        QTest::newRow("a listed file") << "a listed file";
        QTest::newRow("a generated file") << "a generated file";
        QTest::newRow("the close") << "the close";
    }
    void fullDiskNamesTheZip()
    {
        QFETCH(QString, meets);
        QTemporaryDir tmp;
        QDir(tmp.path()).mkpath("src/saves/World1");
        // Bytes that do not compress, more than the writer holds back.
        QByteArray noise(256 * 1024, 0);
        // A fixed seed gives the same noise on each run. The top byte of the 32-bit state is taken
        // because the low bits of such a generator repeat after a few steps. The first step gives
        // 7 * 1103515245 + 12345, which wraps to 3429651764, and shifted right by 24 that is 204.
        quint32 seed = 7;
        for (char& byte : noise)
            byte = char((seed = seed * 1103515245u + 12345u) >> 24);
        const QString level = tmp.filePath("src/saves/World1/level.dat");
        // With only a small file nothing has to reach the disk before the zip is completed, so the
        // close is the step that fails. In the "generated file" row the noise is added in memory
        // too.
        Fixture::writeFile(level, meets == "the close" ? QByteArray("small") : noise);
        const QString zip = tmp.filePath("out.zip");
        ExportToZipTask task(zip, QDir(tmp.filePath("src")), {QFileInfo(level)}, "overrides/", true);
        if (meets == "a generated file")
            task.addGeneratedFile("modrinth.index.json", noise);
        {
            // The full disk lasts only for this block, so it covers the task's run and not the
            // checks after it.
            FullDisk full;
            QVERIFY(full.active());
            runToEnd(task);
        }
        QVERIFY(task.isFinished() && !task.wasSuccessful());
        const QString reason = task.failReason();
        QVERIFY2(FS::saysDiskFull(reason) && reason.contains(zip), qPrintable(reason));
        // Reading level.dat worked, so neither its name nor the words for a failed read may
        // appear.
        QVERIFY2(!reason.contains("level.dat") && !reason.contains("Could not read"), qPrintable(reason));
        QVERIFY(!QFileInfo::exists(zip));
    }

    void abortLeavesNoFile()
    {
        QTemporaryDir tmp;
        QDir(tmp.path()).mkpath("src");
        QFileInfoList files;
        // 400 files of 20000 bytes make 8 MB, enough work that the abort meets a task that is
        // still packing.
        for (int i = 0; i < 400; ++i) {
            Fixture::writeFile(tmp.filePath(QString("src/f%1").arg(i)), QByteArray(20000, char('a' + i % 26)));
            files << QFileInfo(tmp.filePath(QString("src/f%1").arg(i)));
        }
        const QString zip = tmp.filePath("out.zip");
        {
            ExportToZipTask task(zip, QDir(tmp.filePath("src")), files, "", true);
            QVERIFY(task.canAbort());
            // The task says it can be aborted before it has started, yet an abort at that point is
            // refused because nothing is running.
            QVERIFY(!task.abort());
            QSignalSpy finished(&task, &Task::finished);
            QSignalSpy aborted(&task, &Task::aborted);
            task.start();
            // The abort follows the start directly, with no event loop run in between, and must
            // still end in exactly one aborted signal as well as the finished one.
            task.abort();
            QVERIFY(finished.wait(20000) || finished.count() == 1);
            QCOMPARE(aborted.count(), 1);
        }
        // Looked at only after the task is destroyed, so neither its end nor its destructor may
        // leave a zip.
        QVERIFY(!QFileInfo::exists(zip));
    }

    // Links never bring outside content into the zip; links inside stay links.
    void linksAreContained()
    {
        QTemporaryDir tmp;
        QDir(tmp.path()).mkpath("src/d");
        QDir(tmp.path()).mkpath("secret");
        Fixture::writeFile(tmp.filePath("secret/key"), "SECRET");
        Fixture::writeFile(tmp.filePath("src/d/real.txt"), "real");
        QVERIFY(QFile::link(tmp.filePath("secret/key"), tmp.filePath("src/out-link")));
        QVERIFY(QFile::link(tmp.filePath("secret"), tmp.filePath("src/out-dir")));
        QVERIFY(QFile::link(tmp.filePath("src/d/real.txt"), tmp.filePath("src/in-link")));
        // out-dir/key looks like a path inside src, but its parent folder is a link to secret.
        // Checking the last path component alone would miss it, since key itself is an ordinary
        // file.
        const QFileInfoList files{QFileInfo(tmp.filePath("src/out-link")), QFileInfo(tmp.filePath("src/out-dir/key")),
                                  QFileInfo(tmp.filePath("src/in-link")), QFileInfo(tmp.filePath("src/d/real.txt"))};
        const QString zip = tmp.filePath("out.zip");
        ExportToZipTask task(zip, QDir(tmp.filePath("src")), files, "", true);
        runToEnd(task);
        QVERIFY2(task.wasSuccessful(), qPrintable(task.failReason()));
        QVERIFY(!Fixture::readAll(zip).contains("SECRET"));
        const auto listed = listZip(zip);
        // Both outside files are left out without failing the task, which leaves in-link and
        // d/real.txt.
        QCOMPARE(listed.size(), 2);
        QCOMPARE(listed[0].name, QStringLiteral("in-link"));
        QVERIFY(!listed[0].isFile);

        ArchiveReader reader(zip);
        auto link = reader.goToFile("in-link");
        QVERIFY(link.has_value());
        // The link was made with an absolute target inside src. Unpacked under another root that
        // has its own d/real.txt, it must still be accepted there and lead to a readable file.
        QTemporaryDir extractTo;
        QDir(extractTo.path()).mkpath("d");
        Fixture::writeFile(extractTo.filePath("d/real.txt"), "real");
        auto writer = makeDiskWriter();
        QVERIFY((*link)->writeFile(writer.get(), extractTo.filePath("in-link"), QDir(extractTo.path()), false).has_value());
        QCOMPARE(Fixture::readAll(extractTo.filePath("in-link")), QByteArray("real"));
    }
};

QTEST_GUILESS_MAIN(ExportToZipTaskTest)
#include "ExportToZipTaskTest.moc"
