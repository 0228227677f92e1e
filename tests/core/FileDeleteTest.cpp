/*
 * Checks the calls that destroy or overwrite user data: FS::deletePath, FS::clearFolder,
 * FS::overrideFolder and moving files to the trash, directly or through a portal. Many tests put a
 * file outside the folder being worked on, link to it from inside and check that its content
 * survives. Unexpected warnings fail a test, so one that provokes a warning announces it first.
 * The trash tests change process-wide state, an environment variable or the installed portal, and
 * put it back before their first check on the result.
 */
#include "support/TestFiles.h"

#include "core/FileSystem.h"
#include "core/TrashPortal.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// QFileInfo::exists follows a link and answers for its target, so it is false for a dangling link
// that is still there. This asks about the link itself.
bool isLink(const QString& path)
{
    return QFileInfo(path).isSymLink();
}

// Hidden is needed for dot files and System for links that lead nowhere. Without them a folder
// with leftovers could pass as empty.
QStringList entriesOf(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Stands in for the portal: it gives a preset answer and records how it was called, so no D-Bus
// service is needed.
class FakePortal : public TrashPortal {
public:
    // The portal's result code, where 1 means trashed and 0 refused. The error side carries a
    // D-Bus failure as text.
    std::expected<quint32, QString> answer = 1u;
    int calls = 0;
    bool descriptorWasOpen = false;

    std::expected<quint32, QString> trashFile(int fd) override
    {
        ++calls;
        // Has to be checked during the call, as the caller may close the descriptor right
        // afterwards. fcntl gives -1 for a descriptor that is not open.
        descriptorWasOpen = ::fcntl(fd, F_GETFD) != -1;
        return answer;
    }
};

}  // namespace

class FileDeleteTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and each data row, which is necessary because the setting lasts for a
    // single test. Warnings announced with ignoreMessage are taken out first and do not count as
    // failures.
    void init() { QTest::failOnWarning(QRegularExpression(".*")); }

    // Deleting something that is not there counts as success, since the wanted state already
    // holds.
    void deletePath_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("missing") << "missing";
        QTest::newRow("file") << "tree/a.txt";
        QTest::newRow("tree") << "tree";
        QTest::newRow("link to a folder") << "tree/outlink";
        // A slash after a link's name would make it the folder it leads to.
        QTest::newRow("link to a folder, with a slash") << "tree/outlink/";
        QTest::newRow("link to a folder, with slashes") << "tree/outlink//";
        QTest::newRow("tree, with a slash") << "tree/";
    }

    void deletePath()
    {
        QFETCH(QString, target);
        QTemporaryDir tmp;
        QVERIFY(TestFiles::write(tmp.filePath("tree/a.txt")));
        QVERIFY(TestFiles::write(tmp.filePath("tree/sub/.hidden")));
        QVERIFY(TestFiles::write(tmp.filePath("outside/keep.txt"), "keep"));
        // Both links lie inside the tree and lead out of it. Deleting "tree" must remove them as
        // entries, without going into the folder behind outlink.
        QVERIFY(QFile::link(tmp.filePath("outside"), tmp.filePath("tree/outlink")));
        QVERIFY(QFile::link(tmp.filePath("outside/keep.txt"), tmp.filePath("tree/filelink")));

        QVERIFY(FS::deletePath(tmp.filePath(target)));
        // Both questions are needed, because exists() alone would be false for a link left behind
        // without a target.
        QVERIFY(!QFileInfo::exists(tmp.filePath(target)) && !isLink(tmp.filePath(target)));
        // Links are removed, never followed.
        QCOMPARE(TestFiles::read(tmp.filePath("outside/keep.txt")), QByteArray("keep"));
    }

    // Empties the folder but keeps the folder itself. Hidden files, nested folders and both kinds
    // of link have to go, and the file behind outlink has to stay.
    void clearFolder()
    {
        QTemporaryDir tmp;
        const QString folder = tmp.filePath("cache");
        QVERIFY(TestFiles::write(folder + "/a.txt"));
        QVERIFY(TestFiles::write(folder + "/.hidden"));
        QVERIFY(TestFiles::write(folder + "/sub/deep/b.txt"));
        QVERIFY(TestFiles::write(tmp.filePath("outside/keep.txt"), "keep"));
        QVERIFY(QFile::link(tmp.filePath("outside"), folder + "/outlink"));
        QVERIFY(QFile::link("nowhere", folder + "/dangling"));

        QVERIFY(FS::clearFolder(folder));
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(entriesOf(folder), QStringList());
        QCOMPARE(TestFiles::read(tmp.filePath("outside/keep.txt")), QByteArray("keep"));
    }

    // A missing folder has nothing to clear and is a success. A plain file is refused with a
    // warning and left alone. A dangling link is treated like a missing folder and stays in place.
    void clearFolderOddPaths()
    {
        QTemporaryDir tmp;
        QVERIFY(FS::clearFolder(tmp.filePath("missing")));

        QVERIFY(TestFiles::write(tmp.filePath("file"), "stay"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Attempted to delete contents of non-directory path: .*file\"$"));
        QVERIFY(!FS::clearFolder(tmp.filePath("file")));
        QCOMPARE(TestFiles::read(tmp.filePath("file")), QByteArray("stay"));

        QVERIFY(QFile::link("nowhere", tmp.filePath("dangling")));
        QVERIFY(FS::clearFolder(tmp.filePath("dangling")));
        QVERIFY(isLink(tmp.filePath("dangling")));
    }

    // The slash matters because the system resolves "cache/" to the folder behind the link, which
    // would then be the one emptied.
    void clearFolderThroughLinkLeavesTarget_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "cache";
        QTest::newRow("with a slash") << "cache/";
    }

    // When the folder to clear is itself a link, the link is removed and the shared folder behind
    // it keeps its content.
    void clearFolderThroughLinkLeavesTarget()
    {
        QFETCH(QString, name);
        QTemporaryDir tmp;
        QVERIFY(TestFiles::write(tmp.filePath("shared/keep.txt"), "keep"));
        QVERIFY(QFile::link(tmp.filePath("shared"), tmp.filePath("cache")));

        QVERIFY(FS::clearFolder(tmp.filePath(name)));
        QVERIFY(!isLink(tmp.filePath("cache")));
        QCOMPARE(TestFiles::read(tmp.filePath("shared/keep.txt")), QByteArray("keep"));
    }

    void clearFolderGoesOnAfterAFailure()
    {
        // Root may delete from a folder without write permission, so the failure this test needs
        // would not happen.
        if (::geteuid() == 0)
            QSKIP("permissions do not stop root from deleting");
        QTemporaryDir tmp;
        const QString folder = tmp.filePath("cache");
        QVERIFY(TestFiles::write(folder + "/a.txt"));
        QVERIFY(TestFiles::write(folder + "/locked/inner.txt"));
        QVERIFY(TestFiles::write(folder + "/z.txt"));
        // Deleting a file takes write permission on its folder. Without it inner.txt cannot be
        // removed, and so neither can "locked", while a.txt and z.txt beside it still can.
        QVERIFY(QFile::setPermissions(folder + "/locked", QFile::ReadOwner | QFile::ExeOwner));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Could not delete directory entry .*locked"));
        const bool cleared = FS::clearFolder(folder);
        // Given back before the checks, since a failing one returns at once and QTemporaryDir
        // could not remove the locked folder. The result is kept in cleared for the same reason.
        QFile::setPermissions(folder + "/locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!cleared);
        QCOMPARE(entriesOf(folder), QStringList{ "locked" });
    }

    // Lays one folder over another: files in both take the new content, files found only in the
    // target stay, and empty folders are created too.
    void overrideFolder()
    {
        QTemporaryDir tmp;
        const QString target = tmp.filePath("instance/.minecraft");
        const QString overrides = tmp.filePath("pack/overrides");
        QVERIFY(TestFiles::write(target + "/options.txt", "old options"));
        QVERIFY(TestFiles::write(target + "/saves/world/level.dat", "mine"));
        // In the pack this path is a link, so the file must give way to the link instead of being
        // written to or causing an error.
        QVERIFY(TestFiles::write(target + "/config/stale", "file where the pack has a link"));
        QVERIFY(TestFiles::write(overrides + "/options.txt", "pack options"));
        QVERIFY(TestFiles::write(overrides + "/config/mod.toml", "cfg"));
        QVERIFY(TestFiles::write(overrides + "/.hidden", "h"));
        QVERIFY(QDir().mkpath(overrides + "/emptydir"));
        QVERIFY(TestFiles::write(tmp.filePath("secret"), "outside content"));
        QVERIFY(QFile::link(tmp.filePath("secret"), overrides + "/config/stale"));
        QVERIFY(QFile::link(tmp.filePath("secret"), overrides + "/leak"));

        QVERIFY(FS::overrideFolder(target, overrides));
        QCOMPARE(TestFiles::read(target + "/options.txt"), QByteArray("pack options"));
        QCOMPARE(TestFiles::read(target + "/saves/world/level.dat"), QByteArray("mine"));
        QCOMPARE(TestFiles::read(target + "/config/mod.toml"), QByteArray("cfg"));
        QCOMPARE(TestFiles::read(target + "/.hidden"), QByteArray("h"));
        QVERIFY(QFileInfo(target + "/emptydir").isDir());
        // Links stay links: the content they point to is never copied in.
        QVERIFY(isLink(target + "/leak"));
        QCOMPARE(QFileInfo(target + "/leak").symLinkTarget(), tmp.filePath("secret"));
        QVERIFY(isLink(target + "/config/stale"));
        // The file behind the links must not have been written to either, as would happen if a
        // link were opened like a file.
        QCOMPARE(TestFiles::read(tmp.filePath("secret")), QByteArray("outside content"));

        // Again over the result: links and files are replaced in place.
        QVERIFY(FS::overrideFolder(target, overrides));
        QVERIFY(isLink(target + "/leak"));
    }

    // The target's parents do not exist yet and are created. The source is itself a link to a
    // folder and is followed, unlike the links found inside a source.
    void overrideFolderNewTargetAndLinkedSource()
    {
        QTemporaryDir tmp;
        QVERIFY(TestFiles::write(tmp.filePath("real/overrides/a/b.txt"), "b"));
        QVERIFY(QFile::link(tmp.filePath("real/overrides"), tmp.filePath("overrides")));
        QVERIFY(FS::overrideFolder(tmp.filePath("new/target"), tmp.filePath("overrides")));
        QCOMPARE(TestFiles::read(tmp.filePath("new/target/a/b.txt")), QByteArray("b"));
    }

    void overrideFolderFailure()
    {
        QTemporaryDir tmp;
        // These are critical messages, which the warning check in init() does not cover.
        // Announcing them makes their appearance part of the test.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^\"Failed to apply override from .*missing to .*target\"$"));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^Reason: "));
        QVERIFY(!FS::overrideFolder(tmp.filePath("target"), tmp.filePath("missing")));
    }

    // Where the source has a folder and the target a file of the same name, the file is replaced
    // by the folder and its content is lost.
    void overrideFolderFolderOverFile()
    {
        QTemporaryDir tmp;
        QVERIFY(TestFiles::write(tmp.filePath("target/thing"), "a file"));
        QVERIFY(TestFiles::write(tmp.filePath("over/thing/inner"), "inner"));
        QVERIFY(FS::overrideFolder(tmp.filePath("target"), tmp.filePath("over")));
        QCOMPARE(TestFiles::read(tmp.filePath("target/thing/inner")), QByteArray("inner"));
    }

    // The data folder need not exist yet; where no trash folder can be made
    // at all, trashing fails at once (Qt 6.4 alone would never return).
    void trashOutsideSandbox_data()
    {
        QTest::addColumn<QString>("dataFolder");
        QTest::addColumn<bool>("trashable");
        QTest::newRow("existing data folder") << "data" << true;
        QTest::newRow("data folder made on the way") << "new/share" << true;
        // "blocker" is a plain file, so no folder can be created below it and trashing has to
        // fail.
        QTest::newRow("no trash can be made") << "blocker/share" << false;
    }
    void trashOutsideSandbox()
    {
        QFETCH(QString, dataFolder);
        QFETCH(bool, trashable);
        QTemporaryDir tmp;
        // The variable belongs to the whole process and must be restored. A null value means it
        // was not set, which differs from set but empty, so the restoring code below asks
        // isNull().
        const QByteArray previous = qgetenv("XDG_DATA_HOME");
        QVERIFY(QDir().mkpath(tmp.filePath("data")));
        QVERIFY(TestFiles::write(tmp.filePath("blocker"), "a file where a folder would go"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(tmp.filePath(dataFolder)));
        if (!trashable)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^No trash folder can be made"));
        QVERIFY(TestFiles::write(tmp.filePath("doomed.txt"), "bye"));
        QString inTrash;
        const bool trashed = FS::trash(tmp.filePath("doomed.txt"), &inTrash);
        // Comes before the checks because a failing one returns at once and would leave later
        // tests with a data folder that has been deleted.
        if (previous.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", previous);
        QCOMPARE(trashed, trashable);
        // A file that cannot be trashed must stay where it was with its content, never be deleted
        // instead.
        if (!trashable) {
            QCOMPARE(TestFiles::read(tmp.filePath("doomed.txt")), QByteArray("bye"));
            return;
        }
        QVERIFY(!QFileInfo::exists(tmp.filePath("doomed.txt")));
        // The returned path has to be the file's place in the trash. For the row "data" it begins
        // with data/Trash/files/ under the temporary folder.
        QVERIFY2(inTrash.startsWith(tmp.filePath(dataFolder + "/Trash/files/")), qPrintable(inTrash));
        QCOMPARE(TestFiles::read(inTrash), QByteArray("bye"));
    }

    // The out parameter is emptied whenever the portal replied, even with a refusal, as the portal
    // does not tell where the file went. After a D-Bus error or for a missing path it keeps its
    // old value.
    void trashThroughPortal_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("answer");  // -1: D-Bus error
        QTest::addColumn<bool>("expected");
        QTest::addColumn<int>("calls");
        QTest::addColumn<QString>("outParameter");
        QTest::newRow("trashed") << true << 1 << true << 1 << "";
        QTest::newRow("portal says no") << true << 0 << false << 1 << "";
        QTest::newRow("D-Bus error") << true << -1 << false << 1 << "untouched";
        QTest::newRow("missing path, no call") << false << 1 << false << 0 << "untouched";
    }

    void trashThroughPortal()
    {
        QFETCH(bool, exists);
        QFETCH(int, answer);
        QFETCH(bool, expected);
        QFETCH(int, calls);
        QFETCH(QString, outParameter);
        QTemporaryDir tmp;
        const QString path = tmp.filePath("f");
        if (exists)
            QVERIFY(TestFiles::write(path));
        FakePortal portal;
        // The column is a signed int so that -1 can stand for an error, which the portal's
        // unsigned result code has no room for.
        if (answer < 0)
            portal.answer = std::unexpected(QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown: no portal"));
        else
            portal.answer = quint32(answer);
        TrashPortal::install(&portal);
        if (answer < 0)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^Error while trying to trash the file .*ServiceUnknown: no portal$"));
        QString out = "untouched";
        // The leading :: is needed because this test function has the same name and would hide the
        // free function.
        const bool result = ::trashThroughPortal(path, &out);
        // The portal lives on this function's stack. It is taken out before the checks, since an
        // early return would leave the installed pointer dangling.
        TrashPortal::install(nullptr);
        QCOMPARE(result, expected);
        QCOMPARE(portal.calls, calls);
        QCOMPARE(out, outParameter);
        // For the missing path no call was made, so there was no descriptor to look at.
        if (calls)
            QVERIFY(portal.descriptorWasOpen);
    }
};

QTEST_GUILESS_MAIN(FileDeleteTest)
#include "FileDeleteTest.moc"
