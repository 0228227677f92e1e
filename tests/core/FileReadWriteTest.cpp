/*
 * Checks reading, writing, appending and the small file helpers, above all that a save that fails
 * or is killed leaves the old content whole and no temporary file behind. Failures are provoked
 * with a size limit, with a tiny file system filled to the brim, and with a child process killed
 * in the middle of a write. That child is this same program, started with an environment variable
 * that main looks at first. The tests share one table of paths being saved, installed before the
 * first test and removed after the last, so a registration that one save leaves behind can be
 * seen.
 */
#include "support/FullDisk.h"
#include "support/NamespaceTmpfs.h"
#include "support/TestFiles.h"

#include "core/AtomicSave.h"
#include "core/FileSystem.h"
#include "core/KvSaveFile.h"
#include "core/SavingPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// The message of a failed result; empty on success (QVERIFY2 evaluates its
// message even when the check passes).
template <typename T>
QByteArray errorOf(const std::expected<T, QString>& result)
{
    return result ? QByteArray() : result.error().toLocal8Bit();
}

// Started as a child: writes a large file over and over until killed, and says
// "ready" once the first write is in place.
constexpr auto kWriteForeverEnv = "QUORVALE_TEST_WRITE_FOREVER";

// Returns only when a write fails; otherwise the parent has to kill the process.
int writeForever(const QString& path)
{
    // 32 MiB, so that each write takes a while and the kill is likely to land inside one.
    const QByteArray big(32 << 20, 'x');
    for (bool first = true;; first = false) {
        if (!FS::write(path, big))
            return 1;
        if (first) {
            // Output to a pipe is buffered, so without the flush the parent would wait for a line
            // that stays in this process.
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
        }
    }
}

}  // namespace

class FileReadWriteTest : public QObject {
    Q_OBJECT

private:
    // install() is given a pointer to this member, so the table must outlive its use.
    // cleanupTestCase takes it out again before the test object is destroyed.
    SavingPaths m_table;

private slots:
    void initTestCase() { SavingPaths::install(&m_table); }
    void cleanupTestCase() { SavingPaths::install(nullptr); }

    void writeAndRead_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QByteArray>("old");  // "<missing>": no file before
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("new file") << "f.json" << QByteArray("<missing>") << QByteArray("{}\n");
        QTest::newRow("replace") << "f.json" << QByteArray("old content, longer") << QByteArray("new");
        QTest::newRow("empty creates") << "f.json" << QByteArray("<missing>") << QByteArray();
        QTest::newRow("empty empties") << "f.json" << QByteArray("old") << QByteArray();
        QTest::newRow("missing folders") << "a/b/c/f.json" << QByteArray("<missing>") << QByteArray("x");
        // The length is given because the data begins with a zero byte, where a plain C string
        // would end.
        QTest::newRow("binary") << "f.bin" << QByteArray("<missing>") << QByteArray("\0\1\2\xff", 4);
    }

    void writeAndRead()
    {
        QFETCH(QString, relative);
        QFETCH(QByteArray, old);
        QFETCH(QByteArray, data);
        QTemporaryDir tmp;
        const QString path = tmp.filePath(relative);
        // The marker stands for "no file", which an empty byte array could not do, as an empty old
        // file is a different case.
        if (old != "<missing>")
            QVERIFY(TestFiles::write(path, old));

        const auto written = FS::write(path, data);
        QVERIFY2(written, errorOf(written).constData());
        QCOMPARE(TestFiles::read(path), data);
        const auto read = FS::read(path);
        QVERIFY2(read, errorOf(read).constData());
        QCOMPARE(*read, data);
        // No temporary file left beside the target, and nothing registered.
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        QVERIFY(!SavingPaths::isSavingPath(path + ".tmp"));
    }

    void failedWriteKeepsOldFile()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath("f.json");
        QVERIFY(TestFiles::write(path, "old"));
        const QByteArray big(1 << 20, 'x');
        // Declared outside the block so that the result survives it. The limit ends with the
        // block, and the checks below run without it.
        std::expected<void, QString> result;
        {
            // The data is 1 MiB and the limit 4096 bytes, so the write cannot be completed.
            FullDisk limit(4096);
            result = FS::write(path, big);
        }
        QVERIFY(!result);
        QVERIFY2(result.error().contains(path), errorOf(result).constData());
        QCOMPARE(TestFiles::read(path), QByteArray("old"));
        // Hidden files are listed too, so a temporary file left under a dotted name would be
        // found.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{ "f.json" });
        // The registration has to be released when a save fails, not just when it succeeds.
        QVERIFY(!SavingPaths::isSavingPath(path + ".x"));
    }

    // A small file stays in the save file's buffer until commit(), whose own
    // flush fails unreported on a full disk; the old content must stay.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("ownerOnly");
        QTest::newRow("small") << QByteArray("{\"formatVersion\": 1}") << false;
        // Saving with explicit permissions is run through the same failure, so it has to keep the
        // old content as well.
        QTest::newRow("small, owner only") << QByteArray("{}") << true;
        QTest::newRow("larger than a buffer") << QByteArray(100000, 'x') << false;
    }

    void fullDiskKeepsTheOldFile()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, ownerOnly);
        QTemporaryDir tmp;
        const QString path = tmp.filePath("vrk-pack.json");
        QVERIFY(TestFiles::write(path, "old content"));
        FS::SaveOptions options;
        if (ownerOnly)
            options.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        std::expected<void, QString> result;
        {
            FullDisk full;
            // If the limit were not in force the save would simply succeed, and the checks below
            // would fail for a misleading reason.
            QVERIFY(full.active());
            result = FS::saveFile(path, data, options);
        }
        QVERIFY(!result);
        // The message must name the cause first and also contain the path, so that a user can tell
        // which file was not saved.
        QVERIFY2(result.error().startsWith("The disk is full: "), errorOf(result).constData());
        QVERIFY2(result.error().contains(path), errorOf(result).constData());
        QCOMPARE(TestFiles::read(path), QByteArray("old content"));
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{ "vrk-pack.json" });
        // Once there is room again, the same save goes through.
        QVERIFY2(FS::saveFile(path, data, options), "save after the disk has room");
        QCOMPARE(TestFiles::read(path), data);
    }

    // The same on a real full file system, a small tmpfs of the test's own
    // (in a user and mount namespace, so no root is needed): the system says
    // ENOSPC there, which a size limit never does.
    void realFullDiskKeepsTheOldFile_data() { fullDiskKeepsTheOldFile_data(); }
    void realFullDiskKeepsTheOldFile()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, ownerOnly);
        QTemporaryDir tmp;
        const QString path = tmp.filePath("vrk-pack.json");
        // The small file system exists only inside this call, so everything that looks at it has
        // to happen in the lambda. The findings come back as one text, since QVERIFY and QCOMPARE
        // cannot return from a function that yields a value.
        const auto run = NamespaceTmpfs::run(tmp.path(), 64 * 1024, [&] {
            if (!TestFiles::write(path, "old content"))
                return QByteArray("the old file could not be written");
            // Every block taken, as by a large download.
            QFile filler(tmp.filePath("filler"));
            // Unbuffered, so that each write reaches the file system at once and the first short
            // one is noticed. With a buffer, writes would seem to succeed after the space had run
            // out.
            if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
                return QByteArray("no filler");
            // The file system has 64 KiB, room for at most 16 such blocks, so the loop ends
            // quickly.
            const QByteArray block(4096, 'f');
            while (filler.write(block) == block.size()) {
            }
            filler.close();
            FS::SaveOptions options;
            if (ownerOnly)
                options.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
            const auto saved = FS::saveFile(path, data, options);
            // Listed while the file system is still in place, with hidden and system entries
            // included so that no temporary file goes unseen.
            const QStringList names = QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
            // Three parts joined by "|": the outcome or error text, what the file holds now, and
            // the names in the folder.
            return (saved ? QStringLiteral("saved") : saved.error()).toUtf8() + '|' + TestFiles::read(path) + '|' +
                   names.join(QLatin1Char(',')).toUtf8();
        });
        // Where the namespace cannot be set up the test is skipped. A run that started but broke
        // off is a failure, which the next check reports with its text.
        if (!run.skipReason.isEmpty())
            QSKIP(qPrintable(run.skipReason));
        QVERIFY2(run.ran, run.report.constData());
        // Taken from the system rather than written out, so the comparison holds whatever wording
        // strerror uses.
        const QString cause = QString::fromLocal8Bit(std::strerror(ENOSPC));
        QCOMPARE(QString::fromUtf8(run.report),
                 "The disk is full: " + path + " could not be saved (" + cause + ")|old content|filler,vrk-pack.json");
    }

    // A process killed while it writes leaves the last whole file and nothing
    // beside it.
    void killedWriteLeavesNoTemporaryFile()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath("f.bin");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The variable carries the path to write and at the same time tells the child not to run
        // the tests.
        env.insert(QString::fromLatin1(kWriteForeverEnv), path);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        // Before "ready" there may be no file at all. Waiting for a whole line ensures that at
        // least one complete file is in place before the kill.
        while (!child.canReadLine())
            QVERIFY(child.waitForReadyRead(60000));
        QCOMPARE(child.readLine(), QByteArray("ready\n"));
        // On Unix this sends SIGKILL, which a process cannot catch. No handler or destructor in
        // the child can tidy up, so the way the file is written must itself leave nothing behind.
        child.kill();
        QVERIFY(child.waitForFinished());
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{ "f.bin" });
        // Full length shows that the name always refers to a finished file: a write cut short
        // would give fewer than 33554432 bytes.
        QCOMPARE(QFileInfo(path).size(), qint64(32 << 20));
    }

    void failedAppendSafeKeepsOldFile()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath("log.txt");
        QVERIFY(TestFiles::write(path, "old"));
        std::expected<void, QString> result;
        {
            FullDisk limit(4096);
            // Appending 1 MiB to the three old bytes under a 4096-byte limit must leave exactly
            // "old", with no partial tail.
            result = FS::appendSafe(path, QByteArray(1 << 20, 'x'));
        }
        QVERIFY(!result);
        QCOMPARE(TestFiles::read(path), QByteArray("old"));
    }

    void writeRefusedWhereAFileBlocksTheFolder()
    {
        QTemporaryDir tmp;
        // An ordinary file takes the name that the folder would need, so creating the folder fails
        // before any data is written.
        QVERIFY(TestFiles::write(tmp.filePath("blocker"), "x"));
        const QString path = tmp.filePath("blocker/f.json");
        const auto result = FS::write(path, "data");
        QVERIFY(!result);
        // The message gives both the folder's name and its full path. The blocking file is checked
        // next, as it must not be replaced by a folder.
        QCOMPARE(result.error(), QString("Unable to create folder blocker (%1)").arg(tmp.filePath("blocker")));
        QCOMPARE(TestFiles::read(tmp.filePath("blocker")), QByteArray("x"));
    }

    void writeOntoAFolderFails()
    {
        QTemporaryDir tmp;
        // The target itself is a folder this time, so the failure comes from the file's own place
        // and not from a missing parent.
        QDir().mkpath(tmp.filePath("dir"));
        const auto result = FS::write(tmp.filePath("dir"), "data");
        QVERIFY(!result);
        QVERIFY(QFileInfo(tmp.filePath("dir")).isDir());
        QVERIFY(!SavingPaths::isSavingPath(tmp.filePath("dir") + ".x"));
    }

    void saveFileRegistersWhileAlive()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath("d/f.json");
        {
            // The folder "d" does not exist yet. Creating the object registers the path but does
            // not need the folder; only open() does.
            KvSaveFile file(path);
            // What is registered is the absolute path with a dot added, and it acts as a prefix:
            // "f.json.Xa1b2c" counts as being saved, while "f.json" itself does not.
            QCOMPARE(file.registeredPathForTests(), QFileInfo(path).absoluteFilePath() + ".");
            QVERIFY(SavingPaths::isSavingPath(path + "."));
            QVERIFY(SavingPaths::isSavingPath(path + ".Xa1b2c"));
            QVERIFY(!SavingPaths::isSavingPath(path));
            {
                // Two objects for the same path must be counted, not just noted once: when the
                // inner one goes, the path has to stay registered for the outer one.
                KvSaveFile second(path);
                QVERIFY(SavingPaths::isSavingPath(path + ".y"));
            }
            // Still registered by the first one.
            QVERIFY(SavingPaths::isSavingPath(path + ".y"));
            QDir().mkpath(tmp.filePath("d"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("abc");
            QVERIFY(file.commit());
            // commit() does not end the registration. It lasts as long as the object, which the
            // check after the block confirms.
            QVERIFY(SavingPaths::isSavingPath(path + ".y"));
        }
        QVERIFY(!SavingPaths::isSavingPath(path + ".y"));
        QCOMPARE(TestFiles::read(path), QByteArray("abc"));
    }

    void saveFileWithoutCommitLeavesTargetAlone()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath("f.txt");
        QVERIFY(TestFiles::write(path, "old"));
        {
            // The object is destroyed without commit(), which must throw the new data away and
            // leave neither a changed target nor a temporary file.
            KvSaveFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("new");
        }
        QCOMPARE(TestFiles::read(path), QByteArray("old"));
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{ "f.txt" });
    }

    void readErrors()
    {
        QTemporaryDir tmp;
        const QString missing = tmp.filePath("missing.txt");
        const auto result = FS::read(missing);
        QVERIFY(!result);
        QVERIFY2(result.error().startsWith("Unable to open " + missing + " for reading: "), errorOf(result).constData());

        QVERIFY(TestFiles::write(tmp.filePath("empty"), {}));
        const auto empty = FS::read(tmp.filePath("empty"));
        // An empty file is a success with no bytes, which callers can tell from a missing file,
        // whose result is an error.
        QVERIFY(empty);
        QVERIFY(empty->isEmpty());
    }

    // Only a regular file is read, within its bound, and nothing else in its
    // place blocks or fills the memory.
    void readDataFileKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("failure");  // -1: read
        QTest::newRow("regular file") << "file" << -1;
        QTest::newRow("link to a regular file") << "link" << -1;
        // Opening a FIFO for reading normally waits for a writer, and here there is none, so a
        // plain open would hang the test.
        QTest::newRow("FIFO") << "fifo" << int(FS::ReadFailure::NotRegularFile);
        // /dev/zero never ends, so a reader that followed the link and read to the end would not
        // finish.
        QTest::newRow("link to a device") << "device" << int(FS::ReadFailure::NotRegularFile);
        QTest::newRow("folder") << "folder" << int(FS::ReadFailure::NotRegularFile);
        QTest::newRow("over the bound") << "large" << int(FS::ReadFailure::TooLarge);
        QTest::newRow("missing") << "missing" << int(FS::ReadFailure::Missing);
    }
    void readDataFileKinds()
    {
        QFETCH(QString, kind);
        QFETCH(int, failure);
        QTemporaryDir dir;
        const QString path = dir.filePath("data.json");
        const QString target = dir.filePath("target.json");
        // Written for every kind, though only the link row points at it.
        QVERIFY(TestFiles::write(target, "{}"));
        if (kind == "file")
            QVERIFY(TestFiles::write(path, "{}"));
        else if (kind == "link")
            QVERIFY(QFile::link(target, path));
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == "device")
            QVERIFY(QFile::link("/dev/zero", path));
        else if (kind == "folder")
            QVERIFY(QDir().mkdir(path));
        else if (kind == "large")
            QVERIFY(TestFiles::write(path, QByteArray(17, 'x')));
        // The bound is 16 bytes: "{}" fits with its 2, and the "large" file is one byte over with
        // 17.
        const auto read = FS::readDataFile(path, 16);
        if (failure < 0) {
            QVERIFY(read);
            QCOMPARE(*read, QByteArray("{}"));
        } else {
            QVERIFY(!read);
            // The column holds plain numbers so that -1 can stand for "read", hence the cast of
            // the failure kind.
            QCOMPARE(int(read.error().kind), failure);
            QVERIFY2(read.error().message.contains(path), qPrintable(read.error().message));
        }
    }

    // The whole file up to its bound, whatever size it claims: read in one
    // go, over many reads, or from a pseudo file that claims none.
    void readDataFileSizes_data()
    {
        QTest::addColumn<QString>("pseudoFile");  // empty: a file of `size` bytes
        QTest::addColumn<int>("size");
        QTest::addColumn<qint64>("bound");
        QTest::addColumn<bool>("read");
        QTest::newRow("empty") << QString() << 0 << qint64(16) << true;
        QTest::newRow("at the bound") << QString() << 16 << qint64(16) << true;
        // The bound is inclusive: 16 bytes against a bound of 16 are read, 17 are refused whole
        // rather than cut.
        QTest::newRow("one byte over") << QString() << 17 << qint64(16) << false;
        QTest::newRow("a large file") << QString() << 300000 << (qint64(1) << 20) << true;
        QTest::newRow("a pseudo file") << "/proc/self/status" << 0 << (qint64(1) << 20) << true;
        // The file reports a size of 0, so a check of the size beforehand would let it through.
        // Only counting the bytes as they arrive can refuse it.
        QTest::newRow("a pseudo file over its bound") << "/proc/self/status" << 0 << qint64(64) << false;
    }
    void readDataFileSizes()
    {
        QFETCH(QString, pseudoFile);
        QFETCH(int, size);
        QFETCH(qint64, bound);
        QFETCH(bool, read);
        QTemporaryDir dir;
        QString path = pseudoFile;
        QByteArray content;
        if (path.isEmpty()) {
            // 251 is prime, so the pattern does not line up with power-of-two chunks: the byte at
            // 4096 is 80, not 0 again. A chunk lost, repeated or swapped would therefore change
            // the content.
            for (int i = 0; i < size; ++i)
                content.append(char(i % 251));
            path = dir.filePath("data.bin");
            QVERIFY(TestFiles::write(path, content));
        } else if (!QFileInfo::exists(path)) {
            QSKIP("no /proc here");
        }
        const auto result = FS::readDataFile(path, bound);
        if (!read) {
            QVERIFY(!result);
            // For a file over its bound the kind matters, as a caller may treat it differently
            // from a missing one.
            QCOMPARE(result.error().kind, FS::ReadFailure::TooLarge);
            return;
        }
        QVERIFY2(result, result ? "" : qPrintable(result.error().message));
        if (pseudoFile.isEmpty())
            QCOMPARE(*result, content);
        else
            QVERIFY(result->startsWith("Name:") && result->endsWith('\n'));
    }

    // A mode is changed by the file's own descriptor, never through a link.
    void restrictToOwner_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("outcome");  // "changed", "unchanged" or "refused"
        QTest::addColumn<int>("targetModeAfter");
        QTest::newRow("readable by others") << "file" << 0644 << "changed" << 0600;
        // A file that is already private is a success that changed nothing, kept apart from a
        // refusal.
        QTest::newRow("already private") << "file" << 0600 << "unchanged" << 0600;
        // The link is refused and the file it points to keeps 0644, so a link cannot be used to
        // alter a file elsewhere.
        QTest::newRow("link to an open file") << "link" << 0644 << "refused" << 0644;
        // When the target is already private there is nothing to change, so the link is no reason
        // to refuse.
        QTest::newRow("link to a private file") << "link" << 0600 << "unchanged" << 0600;
        QTest::newRow("FIFO") << "fifo" << 0644 << "refused" << 0644;
    }
    void restrictToOwner()
    {
        QFETCH(QString, kind);
        QFETCH(int, mode);
        QFETCH(QString, outcome);
        QFETCH(int, targetModeAfter);
        QTemporaryDir dir;
        const QString path = dir.filePath("accounts.json");
        // For anything but a link the target is the path itself, so the final check looks at the
        // right file in both cases.
        const QString target = kind == "link" ? dir.filePath("elsewhere.json") : path;
        if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        else
            QVERIFY(TestFiles::write(target, "{}", mode_t(mode)));
        if (kind == "link")
            QVERIFY(QFile::link(target, path));
        const auto restricted = FS::restrictToOwner(path);
        // The result has three outcomes: an error is "refused", the value true is "changed" and
        // false is "unchanged".
        QCOMPARE(restricted ? (*restricted ? "changed" : "unchanged") : "refused", outcome);
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &info), 0);
        // stat() reports the file type in the same field, so the mask keeps just the nine
        // permission bits.
        QCOMPARE(int(info.st_mode & 0777), targetModeAfter);
    }

    void readPseudoFile()
    {
        // Reports a size of 0 yet has content.
        const QString path = "/proc/self/status";
        if (!QFileInfo::exists(path))
            QSKIP("no /proc here");
        // Confirms the condition the test rests on. If the system gave a real size here, the read
        // below would prove nothing special.
        QCOMPARE(QFileInfo(path).size(), 0);
        const auto result = FS::read(path);
        QVERIFY2(result, errorOf(result).constData());
        QVERIFY(result->contains("Name:"));
    }

    void readAtMost_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("under the limit") << QByteArray("abc") << qint64(10) << QByteArray("abc");
        QTest::newRow("at the limit") << QByteArray("abcd") << qint64(4) << QByteArray("abcd");
        // One byte beyond the limit is returned on purpose: with limit 4, a result of 5 bytes says
        // the file is longer, while 4 bytes mean that it ends exactly there.
        QTest::newRow("over: one byte more tells") << QByteArray("abcdef") << qint64(4) << QByteArray("abcde");
        QTest::newRow("empty") << QByteArray() << qint64(4) << QByteArray();
        const QByteArray big(200000, 'x');
        // 200000 bytes under a limit of 300000, so the parts read have to be joined without loss.
        QTest::newRow("several chunks") << big << qint64(300000) << big;
    }

    void readAtMost()
    {
        QFETCH(QByteArray, content);
        QFETCH(qint64, limit);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("file");
        TestFiles::write(path, content);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = FS::readAtMost(file, limit);
        QCOMPARE(bytes, expected);
        // The buffer follows the file, not the limit.
        QVERIFY(bytes.capacity() <= qMax<qsizetype>(content.size() + 1, 65536) * 2);
    }

    void readAtMostPseudoFile()
    {
        // No size to go by: still read whole, and cut one byte past the limit.
        const QString path = "/proc/self/status";
        if (!QFileInfo::exists(path))
            QSKIP("no /proc here");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(FS::readAtMost(file, 1 << 20).contains("Name:"));
        // A second file object, because the first has already been read to its end.
        QFile again(path);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(FS::readAtMost(again, 3).size(), 4);
    }

    void regularFileTail_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("within");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("short file, whole") << "short" << true << QByteArray("0123");
        // The tests ask for 6 bytes: of "0123456789" these are "456789", while "0123" is shorter
        // and comes back whole.
        QTest::newRow("long file, its end") << "long" << true << QByteArray("456789");
        // A link is followed as long as its target lies inside the given folder.
        QTest::newRow("link inside the folder") << "inside link" << true << QByteArray("456789");
        // With within set to false no folder is passed, so containment is not checked. The pipe
        // must be turned away by its kind alone.
        QTest::newRow("named pipe") << "fifo" << false << QByteArray();
        QTest::newRow("named pipe inside the folder") << "fifo" << true << QByteArray();
        QTest::newRow("link to /dev/zero") << "zero link" << false << QByteArray();
        QTest::newRow("link to /dev/zero, folder given") << "zero link" << true << QByteArray();
        // The target is a file outside the given folder, so the folder check has to look at where
        // the link leads and not at where it stands.
        QTest::newRow("link out of the folder") << "outside link" << true << QByteArray();
        // Whatever cannot be read gives an empty result and no error, so callers cannot tell a
        // refused file from an empty one.
        QTest::newRow("a folder") << "folder" << false << QByteArray();
        QTest::newRow("missing") << "missing" << true << QByteArray();
    }

    // Nothing here may block or read without end; each row would hang or
    // grow without bound if the reader opened what it found blindly.
    void regularFileTail()
    {
        QFETCH(QString, kind);
        QFETCH(bool, within);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        // The links planted for some rows lead to a file beside this folder, so it is not the
        // temporary folder itself but one level below it.
        const QString root = dir.filePath("instance");
        const QString path = root + "/logs/latest.log";
        QVERIFY(QDir().mkpath(root + "/logs"));
        if (kind == "short")
            QVERIFY(TestFiles::write(path, "0123"));
        else if (kind == "long")
            QVERIFY(TestFiles::write(path, "0123456789"));
        else if (kind == "inside link")
            QVERIFY(TestFiles::write(root + "/real.log", "0123456789") && QFile::link(root + "/real.log", path));
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(path));
        else if (kind != "missing")
            QVERIFY(TestFiles::plant(path, kind, dir.filePath("outside.txt")));
        QCOMPARE(FS::readRegularFileTail(path, 6, within ? root : QString()), expected);
    }

    void regularFileTailOfPseudoFile()
    {
        // No size to go by: its start, bounded.
        if (!QFileInfo::exists("/proc/self/status"))
            QSKIP("no /proc here");
        QVERIFY(FS::readRegularFileTail("/proc/self/status", 1 << 20).startsWith("Name:"));
        // With no size there is no end to count back from, so the first bytes are returned: 3 of
        // "Name:" are "Nam".
        QCOMPARE(FS::readRegularFileTail("/proc/self/status", 3), QByteArray("Nam"));
    }

    void appendSafe()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath("sub/log.txt");
        // The folder "sub" is missing, so the first append has to create both the folder and the
        // file.
        QVERIFY(FS::appendSafe(path, "one\n"));
        QCOMPARE(TestFiles::read(path), QByteArray("one\n"));
        QVERIFY(FS::appendSafe(path, "two\n"));
        QCOMPARE(TestFiles::read(path), QByteArray("one\ntwo\n"));
    }

    void appendInPlace()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath("sub/log.txt");
        QVERIFY(FS::append(path, "one\n"));
        QVERIFY(FS::append(path, "two\n"));
        QCOMPARE(TestFiles::read(path), QByteArray("one\ntwo\n"));
        // "sub" became a folder through the first append, so opening it for writing must fail with
        // a message that names it.
        const auto refused = FS::append(tmp.filePath("sub"), "x");
        QVERIFY(!refused);
        QVERIFY(refused.error().startsWith("Couldn't open " + tmp.filePath("sub") + " for writing: "));
    }

    void makePath()
    {
        QTemporaryDir tmp;
        QVERIFY(FS::makePath(QDir(tmp.filePath("a/b"))));
        // Asking for a folder that is already there counts as success, so callers need not check
        // first.
        QVERIFY(FS::makePath(QDir(tmp.filePath("a/b"))));
        QVERIFY(QFileInfo(tmp.filePath("a/b")).isDir());
    }

    void updateTimestamp()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath("f");
        QVERIFY(TestFiles::write(path, "x"));
        QFile file(path);
        // ReadWrite keeps the content, and the file has to be open for setFileTime to work.
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QDateTime old = QDateTime::currentDateTime().addDays(-3);
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        file.close();
        QVERIFY(FS::updateTimestamp(path));
        // The old time is three days back, and anything more than a day newer passes. The wide
        // margin keeps clock precision out of the result.
        QVERIFY(QFileInfo(path).lastModified() > old.addDays(1));

        QVERIFY(!FS::updateTimestamp(tmp.filePath("missing")));
        // A missing file is reported and not created, unlike what the touch command does by
        // default.
        QVERIFY(!QFileInfo::exists(tmp.filePath("missing")));
    }

    void hardLinkCount()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath("f");
        QVERIFY(TestFiles::write(path, "x"));
        QCOMPARE(FS::hardLinkCount(path), 1u);
        // On Unix QFile::link makes a symbolic link, which is a file of its own and does not raise
        // the count.
        QVERIFY(QFile::link(path, tmp.filePath("soft")));
        QCOMPARE(FS::hardLinkCount(path), 1u);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to count hard links for .*missing"));
        // An existing file has at least one name, so 0 is free to mean that the count failed.
        QCOMPARE(FS::hardLinkCount(tmp.filePath("missing")), 0u);
    }
};

// Written out instead of using a QTest macro because the child's task has to be chosen before any
// test runs.
int main(int argc, char** argv)
{
    // Without this branch the killed-write test would start a child that runs the same tests,
    // which would start another child in turn.
    if (qEnvironmentVariableIsSet(kWriteForeverEnv))
        return writeForever(qEnvironmentVariable(kWriteForeverEnv));
    QCoreApplication app(argc, argv);
    FileReadWriteTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "FileReadWriteTest.moc"
