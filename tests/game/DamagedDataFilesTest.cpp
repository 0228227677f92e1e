// The instance's component list and feature store met damaged in each way a
// crash or a hand edit leaves them: the program's own reader names the file
// and what is wrong with it in the window's list of kept files, and the file
// stays exactly as the player had it.
#include "GameFixtures.h"

#include "core/KeptFiles.h"
#include "game/PackProfile.h"
#include "instances/FeatureStore.h"
#include "support/HangGuard.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace game_fixtures;

namespace {

// The first colon follows "formatVersion"; addCommonShapes() spoils that one, and the "newer
// format" row replaces the text of the same line, so its spacing must stay as it is.
const QByteArray kGoodComponents = R"({
    "formatVersion": 1,
    "components": [
        {"uid": "net.minecraft", "version": "1.21.11"},
        {"uid": "net.fabricmc.fabric-loader", "version": "0.16.9"}
    ]
})";

const QByteArray kGoodFeatures = R"({
    "notes": "Marker",
    "launchHistory": [{"state": "Requested", "time": "2026-01-01T00:00:00Z"}]
})";

// A marker, not file content: place() makes a named pipe when it sees this value, and unchanged()
// then checks for a pipe.
const QByteArray kFifo = "<fifo>";

// The rows both files share: the shapes a file takes when a write is cut
// short, a byte is spoiled or the top level is not an object.
void addCommonShapes(const QByteArray& good)
{
    // The copy detaches when its byte is written, so good stays intact for the truncated row. With
    // ';' in place of the first ':' the parser finds a key with no separator after it, hence the
    // expected wording.
    QByteArray wrongByte = good;
    wrongByte[good.indexOf(':')] = ';';
    // Each expected text is compared with startsWith(), so a row may give only the opening of the
    // message. Half of either document ends inside the still open outer object.
    QTest::newRow("truncated") << good.left(good.size() / 2) << "It ends early";
    QTest::newRow("one wrong byte") << wrongByte << "It is not valid JSON: missing name separator";
    QTest::newRow("empty") << QByteArray() << "It is empty.";
    QTest::newRow("blank") << QByteArray("\n  \n") << "It holds only blank space.";
    QTest::newRow("null") << QByteArray("null") << "It holds null where an object belongs.";
    QTest::newRow("array") << QByteArray("[]") << "It holds a list where an object belongs.";
    QTest::newRow("a number") << QByteArray("42") << "It holds a number where an object belongs.";
    // Opening a pipe for reading blocks until a writer appears, so a reader that opens first and
    // checks the file type later would hang on this row.
    QTest::newRow("fifo") << kFifo << "It is not a regular file";
}

}  // namespace

// Each data-driven test places the bytes, runs the program's reader under HangGuard, then compares
// the notice through toldAbout() and the file through unchanged(). QtTest calls init() and
// cleanup() around every data row, so no notice or file carries over from one row to the next.
class DamagedDataFilesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<KeptFiles> m_kept;
    // The readers under test are never handed m_kept. This scope object is what ties their notices
    // to it, and it holds a bare pointer, so it has to go before the list does.
    std::unique_ptr<KeptFiles::Scoped> m_keptScope;
    std::unique_ptr<INISettingsObject> m_global;

    // Puts the bytes (or a FIFO) at path.
    static bool place(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        // mkfifo() fails when the path already exists, so this branch works only for a path not
        // yet taken. The ordinary branch writes the bytes as a regular file.
        if (bytes == kFifo)
            return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        return TestFiles::write(path, bytes);
    }

    // What the window's list says about path, one line per notice.
    QString toldAbout(const QString& path) const
    {
        QStringList told;
        // Paths are compared in absolute form, so the notice must carry an absolute path to be
        // found. The result is empty when nothing was said about the file.
        for (const KeptFile& kept : m_kept->all())
            if (kept.path == QFileInfo(path).absoluteFilePath())
                told << kept.what;
        return told.join('\n');
    }

    static bool unchanged(const QString& path, const QByteArray& bytes)
    {
        if (bytes == kFifo) {
            // A pipe's content cannot be compared without blocking, so only its type is checked.
            // lstat() does not follow links, so a symbolic link put in its place would count as a
            // change.
            struct stat info {};
            return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
        }
        return TestFiles::read(path) == bytes;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_kept = std::make_unique<KeptFiles>();
        m_keptScope = std::make_unique<KeptFiles::Scoped>(m_kept.get());
        m_global = makeGlobalSettings(m_dir->filePath("global.cfg"));
    }

    void cleanup()
    {
        // This is the reverse of the order in init(): the scope is released before the list it
        // points to, and the directory goes last, once nothing that uses files in it is left.
        m_global.reset();
        m_keptScope.reset();
        m_kept.reset();
        m_dir.reset();
    }

    void componentFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("cause");
        addCommonShapes(kGoodComponents);
        QTest::newRow("format version as text")
            << QByteArray(R"({"formatVersion": "1", "components": []})")
            << R"(Its "formatVersion" is a text where a whole number belongs.)";
        // Only the number changes, and the components stay well formed, so the version alone must
        // cause the refusal.
        QTest::newRow("newer format")
            << QByteArray(kGoodComponents).replace(R"("formatVersion": 1)", R"("formatVersion": 2)")
            << "It is in format 2, newer than this version of the program reads (1).";
        QTest::newRow("components an object") << QByteArray(R"({"formatVersion": 1, "components": {}})")
                                              << R"(Its "components" is an object where a list belongs.)";
        QTest::newRow("component a number") << QByteArray(R"({"formatVersion": 1, "components": [7]})")
                                            << "Component 1 of its list is a number where an object belongs.";
        // Positions in the message count from one. The first entry here has a proper uid, so the
        // fault lies at index 1 and is reported as component 2.
        QTest::newRow("uid a number")
            << QByteArray(R"({"formatVersion": 1, "components": [{"uid": "net.minecraft"}, {"uid": 3}]})")
            << R"(Component 2 of its list has a number as its "uid" where a text belongs.)";
    }
    void componentFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, cause);
        const QString folder = makeInstanceFolder(m_dir->filePath("instances"), "inst");
        const QString path = folder + "/vrk-pack.json";
        QVERIFY(place(path, bytes));

        QString error;
        // A path is passed to the guard only for the pipe row, the one case where opening can
        // block. The instance lives and dies inside the callback, so its loading and its teardown
        // both fall under the guard.
        const bool ended = HangGuard::ends(
            [&] {
                // As the list loads it to show the instance, then drops it.
                auto instance = makeInstance(m_global.get(), folder);
                const auto loaded = instance->getPackProfile()->load();
                error = loaded ? QString() : loaded.error();
            },
            bytes == kFifo ? path : QString());
        // Whether the reader ended is checked before error is looked at, because after a hang
        // error would still be empty and the failure would point to the wrong cause.
        QVERIFY2(ended, "the component list's reader hung");
        QVERIFY(!error.isEmpty());

        const QString told = toldAbout(path);
        QVERIFY2(told.startsWith(cause), qPrintable(told));
        QVERIFY2(told.contains("left as it is"), qPrintable(told));
        QVERIFY(unchanged(path, bytes));
    }

    void featureStore_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("cause");
        addCommonShapes(kGoodFeatures);
        // One byte over the limit, and all spaces: a reader that looked at the content first would
        // say "It holds only blank space." The expected text therefore also shows that size is
        // judged before content.
        QTest::newRow("too large") << QByteArray(FeatureStore::maxFileSize + 1, ' ') << "It is larger than 8 MiB.";
    }
    // The launch history is the one writer that leaves a store it cannot use
    // alone: it says so once, and why.
    void featureStore()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, cause);
        const QString folder = makeInstanceFolder(m_dir->filePath("instances"), "inst");
        const QString path = FeatureStore::filePath(folder);
        QVERIFY(place(path, bytes));

        const QJsonObject entry{ { "state", "Requested" } };
        // Starting at true means a callback that never got through cannot pass for a refused
        // write.
        bool written = true;
        const bool ended = HangGuard::ends(
            [&] {
                written = appendFeatureHistoryEntries(folder, "launchHistory", { entry }, UnreadableStore::Skip);
                // The call stands left of the ||, so the second append runs whatever the first
                // returned, and written ends up true if either one succeeded.
                written = appendFeatureHistoryEntries(folder, "launchHistory", { entry }, UnreadableStore::Skip) || written;
            },
            bytes == kFifo ? path : QString());
        QVERIFY2(ended, "the feature store's reader hung");
        QVERIFY(!written);

        // Two refused appends must leave a single notice, so the second has to recognise that the
        // player was already told.
        QCOMPARE(m_kept->all().size(), 1);
        const QString told = toldAbout(path);
        QVERIFY2(told.startsWith(cause), qPrintable(told));
        QVERIFY2(told.contains("the launch history is not being kept"), qPrintable(told));
        QVERIFY(unchanged(path, bytes));
    }

    // An instance folder that cannot be written to: the launch history says
    // once that it is not being kept, and why.
    void unwritableHistoryIsTold()
    {
        // Root ignores permission bits, so the write would succeed and there would be nothing to
        // report.
        if (::geteuid() == 0)
            QSKIP("Permissions do not hold for root");
        const QString folder = makeInstanceFolder(m_dir->filePath("instances"), "inst");
        // The folder can still be entered and listed, but nothing can be created in it.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const QJsonObject entry{ { "state", "Requested" } };
        // The second append runs only if the first returned false. When the test passes, both have
        // therefore run and failed, which is what gives the count of one notice its meaning.
        const bool written = appendFeatureHistoryEntries(folder, "launchHistory", { entry }, UnreadableStore::Skip) ||
                             appendFeatureHistoryEntries(folder, "launchHistory", { entry }, UnreadableStore::Skip);
        // Write permission comes back before the first check, because a failing QVERIFY returns at
        // once and the temporary directory could then not be fully removed.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!written);
        QCOMPARE(m_kept->all().size(), 1);
        const QString told = toldAbout(FeatureStore::filePath(folder));
        QVERIFY2(told.startsWith("It could not be written (its folder cannot be made: Permission denied)."), qPrintable(told));
        QVERIFY2(told.contains("The launch history is not being kept"), qPrintable(told));
    }
};

// The guiless main creates a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(DamagedDataFilesTest)
#include "DamagedDataFilesTest.moc"
