/*
 * Runs the Packwiz record code against real files in a temporary folder and checks what ends up on
 * disk. Most cases build a record from pack and version fixtures, write it to the index folder,
 * then read it back or inspect the raw bytes. Lookups by project id go through a record cache that
 * is installed for one case at a time, while RecordIndex is tested as a snapshot taken once. The
 * remaining cases provoke refused, failed, killed and concurrent writes, and check that the old
 * record survives and no stray file is left. Setup must wipe the folder and install a new cache
 * before each case.
 */
#include "platforms/Packwiz.h"
#include "platforms/RecordCache.h"
#include "platforms/RecordIndex.h"
#include "core/SavingPaths.h"
#include "net/DownloadSaveFile.h"
#include "support/KilledWrite.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

using namespace Packwiz::V1;
using ModPlatform::ResourceProvider;

namespace {

// Ids are text here and numbers in flamePack, so the two fixtures cover both kinds of project id.
// The side is set on the pack and not on modrinthVersion, so a record with side Client must have
// taken it from the pack.
ModPlatform::IndexedPack modrinthPack()
{
    ModPlatform::IndexedPack pack;
    pack.projectId = QStringLiteral("AANobbMI");
    pack.provider = ResourceProvider::Modrinth;
    pack.name = QStringLiteral("Sodium");
    pack.slug = QStringLiteral("sodium");
    pack.side = ModPlatform::Side::Client;
    return pack;
}

// Holds no side of its own, and its hash, loaders and release type differ from those of
// flameVersion, so a value mixed up between the two providers would show in the round trips.
ModPlatform::IndexedVersion modrinthVersion()
{
    ModPlatform::IndexedVersion version;
    version.projectId = QStringLiteral("AANobbMI");
    version.fileId = QStringLiteral("yaoBL9D9");
    version.version = QStringLiteral("Sodium 0.6.0");
    version.versionNumber = QStringLiteral("mc1.21.11-0.6.0-fabric");
    version.versionType = ModPlatform::IndexedVersionType::Beta;
    // Unsorted and with 1.21.2 twice on purpose: the built record must hold 1.20, 1.21.2, 1.21.11.
    // Sorting as plain text would put 1.21.11 before 1.21.2.
    version.gameVersions = { "1.21.11", "1.21.2", "1.21.2", "1.20" };
    version.downloadUrl = QStringLiteral("https://cdn.example/sodium.jar");
    version.fileName = QStringLiteral("sodium.jar");
    version.loaders = ModPlatform::Fabric | ModPlatform::Quilt;
    version.hashType = QStringLiteral("sha512");
    version.hash = QStringLiteral("abcdef");
    // One dependency names a version and the other has an empty one, so both forms reach the file:
    // the first with a version key, the second without it.
    version.dependencies = { { QStringLiteral("P7dR8mSH"), ModPlatform::DependencyType::Required, QStringLiteral("v1") },
                             { QStringLiteral("gvQqBUqZ"), ModPlatform::DependencyType::Optional, QString() } };
    return version;
}

// Leaves the side unset, the reverse of modrinthPack; the side of the finished record then has to
// come from flameVersion.
ModPlatform::IndexedPack flamePack()
{
    ModPlatform::IndexedPack pack;
    pack.projectId = 238222;
    pack.provider = ResourceProvider::CurseForge;
    pack.name = QStringLiteral("JEI");
    pack.slug = QStringLiteral("jei");
    return pack;
}

// The version number is not set, and flameRoundTrip expects the version text in its place. The
// download address is set although the record must not keep it for this provider.
ModPlatform::IndexedVersion flameVersion()
{
    ModPlatform::IndexedVersion version;
    version.projectId = 238222;
    version.fileId = 5101366;
    version.version = QStringLiteral("jei-1.21.11-fabric-19.0.jar");
    version.gameVersions = { "1.21.11" };
    version.fileName = QStringLiteral("jei.jar");
    version.downloadUrl = QStringLiteral("https://edge.example/jei.jar");
    version.loaders = ModPlatform::Fabric;
    version.versionType = ModPlatform::IndexedVersionType::Release;
    version.hashType = QStringLiteral("sha1");
    version.hash = QStringLiteral("0123");
    version.side = ModPlatform::Side::Both;
    version.dependencies = { { 306612, ModPlatform::DependencyType::Optional, QString() } };
    return version;
}

// Gives an empty string when no python3 is on the search path, which the caller uses to skip its
// test.
QString python()
{
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

}  // namespace

class PackwizTest : public QObject {
    Q_OBJECT

private:
    // One folder object serves the whole run. Its path stays the same, and init empties the folder
    // between cases.
    QTemporaryDir m_tmp;
    // Each case starts with nothing parsed.
    std::unique_ptr<RecordCache> m_cache;
    // Points at the object held by m_cache, so it must go first. Declaring it after m_cache gives
    // that order on destruction too, as members are destroyed in reverse.
    std::unique_ptr<RecordCache::Scoped> m_installedCache;
    // Names a folder that init does not create. The first record write of a case therefore has to
    // make mods/.index itself, and a case that skips this write must make it by other means.
    QDir index() { return QDir(m_tmp.filePath(QStringLiteral("mods/.index"))); }
    QString indexPath(const QString& name) { return index().filePath(name); }

private slots:
    // Qt Test calls this before each test function and again before each data row, so rows cannot
    // see each other's files or parsed records.
    void init()
    {
        QVERIFY(m_tmp.isValid());
        // Deletes the folder itself along with its content, which is why the next line has to
        // create it again at the same path.
        QDir(m_tmp.path()).removeRecursively();
        QDir().mkpath(m_tmp.path());
        m_cache = std::make_unique<RecordCache>();
        // Installed after the cache exists, since it takes a raw pointer to it. From here on,
        // lookups that ask for the current cache get this one.
        m_installedCache = std::make_unique<RecordCache::Scoped>(m_cache.get());
    }
    void cleanup()
    {
        // The installation ends before the cache it points to is destroyed; the other order would
        // leave a dangling pointer installed for a moment.
        m_installedCache.reset();
        m_cache.reset();
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("plain") << "sodium" << "sodium.pw.toml";
        QTest::newRow("already a file name") << "sodium.pw.toml" << "sodium.pw.toml";
        // The ending is matched by exact case. An upper-case ending counts as part of the slug, so
        // sodium.PW.TOML gets the suffix added once more.
        QTest::newRow("upper-case ending") << "sodium.PW.TOML" << "sodium.PW.TOML.pw.toml";
    }
    void fileNames()
    {
        QFETCH(QString, slug);
        QFETCH(QString, fileName);
        QCOMPARE(indexFileName(slug), fileName);
    }

    // Sends a record through build, write and read and compares the fields at both ends, then
    // looks at the text for details that a reader would hide, such as the order of the loaders.
    void modrinthRoundTrip()
    {
        Mod built = buildModMetadata(index(), modrinthPack(), modrinthVersion());
        QCOMPARE(built.mode, QStringLiteral("url"));
        QCOMPARE(built.url, QUrl(QStringLiteral("https://cdn.example/sodium.jar")));
        QCOMPARE(built.mcVersions, (QStringList{ "1.20", "1.21.2", "1.21.11" }));
        QCOMPARE(built.side, ModPlatform::Side::Client);
        QVERIFY(!built.lockUpdate);
        // A new record is unlocked, so the flag is turned on before writing. Otherwise a reader
        // that ignored the key would pass by returning the default.
        built.lockUpdate = true;
        QVERIFY(writeModMetadata(index(), built));

        const Mod read = readModMetadata(index(), QStringLiteral("sodium"));
        QVERIFY(read.isValid());
        // The slug is not stored data: it repeats the name the caller asked for. flameRoundTrip
        // shows the same with a full file name.
        QCOMPARE(read.slug, QStringLiteral("sodium"));
        QCOMPARE(read.name, built.name);
        QCOMPARE(read.filename, QStringLiteral("sodium.jar"));
        QCOMPARE(read.side, ModPlatform::Side::Client);
        QCOMPARE(read.loaders, ModPlatform::Fabric | ModPlatform::Quilt);
        QCOMPARE(read.mcVersions, built.mcVersions);
        QCOMPARE(read.releaseType, ModPlatform::IndexedVersionType::Beta);
        QCOMPARE(read.mode, built.mode);
        QCOMPARE(read.url, built.url);
        QCOMPARE(read.hashFormat, QStringLiteral("sha512"));
        QCOMPARE(read.hash, QStringLiteral("abcdef"));
        QCOMPARE(read.provider, ResourceProvider::Modrinth);
        // Comparing as QVariant checks the type as well as the value, so the id must come back as
        // text for this provider.
        QCOMPARE(read.projectId, QVariant(QStringLiteral("AANobbMI")));
        QCOMPARE(read.fileId, QVariant(QStringLiteral("yaoBL9D9")));
        QCOMPARE(read.versionNumber, QStringLiteral("mc1.21.11-0.6.0-fabric"));
        QVERIFY(read.lockUpdate);
        QCOMPARE(read.dependencies.size(), 2);
        QCOMPARE(read.dependencies[0].projectId, QVariant(QStringLiteral("P7dR8mSH")));
        QCOMPARE(read.dependencies[0].type, ModPlatform::DependencyType::Required);
        QCOMPARE(read.dependencies[0].version, QStringLiteral("v1"));
        QCOMPARE(read.dependencies[1].version, QString());

        const QByteArray text = TestFiles::read(indexPath(QStringLiteral("sodium.pw.toml")));
        // The loaders stand in a fixed order, quilt before fabric, although the fixture names
        // Fabric first. Both quote styles are accepted because TOML allows either for such
        // strings.
        QVERIFY(text.contains("x-dadidazarizer-loaders = [ 'quilt', 'fabric' ]") ||
                text.contains("x-dadidazarizer-loaders = [ \"quilt\", \"fabric\" ]"));
        QVERIFY(!text.contains("version = ''\n[[") );
    }

    // Covers what differs for CurseForge: numeric ids, a mode that refers to the provider's
    // metadata, and no stored address.
    void flameRoundTrip()
    {
        const Mod built = buildModMetadata(index(), flamePack(), flameVersion());
        QCOMPARE(built.mode, QStringLiteral("metadata:curseforge"));
        // The fixture does have a download address; it is dropped while building, and reading
        // gives an empty QUrl again.
        QVERIFY(built.url.isEmpty());
        QCOMPARE(built.versionNumber, QStringLiteral("jei-1.21.11-fabric-19.0.jar"));
        writeModMetadata(index(), built);
        // Asks with the complete file name in place of the slug. The lookup finds the same file,
        // and the slug of the result is the text that was passed in.
        const Mod read = readModMetadata(index(), QStringLiteral("jei.pw.toml"));
        QVERIFY(read.isValid());
        QCOMPARE(read.slug, QStringLiteral("jei.pw.toml"));
        QCOMPARE(read.provider, ResourceProvider::CurseForge);
        QCOMPARE(read.projectId, QVariant(238222));
        QCOMPARE(read.fileId, QVariant(5101366));
        QCOMPARE(read.url, QUrl());
        QCOMPARE(read.side, ModPlatform::Side::Both);
        QCOMPARE(read.dependencies.size(), 1);
        // Dependency ids are kept as text for both providers: 306612 goes in as a number and comes
        // out as "306612", while the record's own project id stays an integer.
        QCOMPARE(read.dependencies[0].projectId, QVariant(QStringLiteral("306612")));
        QCOMPARE(read.dependencies[0].type, ModPlatform::DependencyType::Optional);
    }

    // An independent TOML reader sees the keys and types of both providers' files.
    void pythonReadsWrittenFiles()
    {
        // QSKIP leaves the function, so nothing is written or compared without an interpreter.
        if (python().isEmpty())
            QSKIP("python3 is not installed");
        writeModMetadata(index(), buildModMetadata(index(), modrinthPack(), modrinthVersion()));
        writeModMetadata(index(), buildModMetadata(index(), flamePack(), flameVersion()));
        // With -c, sys.argv[0] is the option itself and the two file paths are argv[1] and
        // argv[2]. Each assert carries the parsed table as its message, so a failure prints the
        // whole record to standard error, which the test then shows. The script relies on tomllib
        // being part of the interpreter's standard library.
        const QString script = QStringLiteral(R"(
import sys, tomllib
m = tomllib.load(open(sys.argv[1], 'rb'))
f = tomllib.load(open(sys.argv[2], 'rb'))
assert m['name'] == 'Sodium' and m['filename'] == 'sodium.jar' and m['side'] == 'client', m
assert m['x-dadidazarizer-loaders'] == ['quilt', 'fabric'], m
assert m['x-dadidazarizer-mc-versions'] == ['1.20', '1.21.2', '1.21.11'], m
assert m['x-dadidazarizer-release-type'] == 'Beta' and m['x-dadidazarizer-lock-update'] is False, m
assert m['download'] == {'mode': 'url', 'url': 'https://cdn.example/sodium.jar', 'hash-format': 'sha512', 'hash': 'abcdef'}, m
assert m['update'] == {'modrinth': {'mod-id': 'AANobbMI', 'version': 'yaoBL9D9'}}, m
assert m['x-dadidazarizer-dependencies'] == [{'addonId': 'P7dR8mSH', 'type': 'REQUIRED', 'version': 'v1'}, {'addonId': 'gvQqBUqZ', 'type': 'OPTIONAL'}], m
assert f['download']['url'] == '' and f['download']['mode'] == 'metadata:curseforge', f
assert f['update'] == {'curseforge': {'file-id': 5101366, 'project-id': 238222}}, f
assert f['x-dadidazarizer-dependencies'] == [{'addonId': '306612', 'type': 'OPTIONAL'}], f
print('ok')
)");
        QProcess process;
        process.start(python(), { QStringLiteral("-c"), script, indexPath(QStringLiteral("sodium.pw.toml")),
                                  indexPath(QStringLiteral("jei.pw.toml")) });
        // Also false when the process could not start, so the exit code below is read just for a
        // process that ran and ended within 30 seconds.
        QVERIFY(process.waitForFinished(30000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
        // The final print proves that the script got to its end, which an exit code of zero alone
        // would not.
        QCOMPARE(process.readAllStandardOutput().trimmed(), QByteArray("ok"));
    }

    // Each row gives the file's content, whether it must count as a record, and a keyword that
    // readingCases turns into one further comparison. An empty keyword means validity is the whole
    // check.
    void readingCases_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("check");

        // Joined after the row's own key because in TOML a top-level key has to come before the
        // first table header; placed later it would belong to that table.
        const QByteArray tail = "[download]\nmode='url'\nurl=''\nhash-format='sha1'\nhash='1'\n"
                                "[update.modrinth]\nmod-id='abc'\nversion='v'\n";
        // A non-zero integer counts as true, while the text 'true' in the next row is not
        // converted and leaves the record unlocked.
        QTest::newRow("lock as integer 2") << ("x-dadidazarizer-lock-update = 2\n" + tail) << true << "lock";
        QTest::newRow("lock as string") << ("x-dadidazarizer-lock-update = 'true'\n" + tail) << true << "unlocked";
        // Side names are matched by exact case, so 'Client' becomes None without making the record
        // invalid. Release types are more lenient: 'beta' is accepted although files are written
        // with 'Beta'.
        QTest::newRow("side Client reads None") << ("side = 'Client'\n" + tail) << true << "sideNone";
        QTest::newRow("release type beta") << ("x-dadidazarizer-release-type = 'beta'\n" + tail) << true << "beta";
        QTest::newRow("both providers: curseforge wins")
            << QByteArray("[download]\nmode=''\nurl=''\nhash-format=''\nhash=''\n"
                          "[update.modrinth]\nmod-id='abc'\nversion='v'\n[update.curseforge]\nfile-id=3\nproject-id=4\n")
            << true << "flame";
        // 4294967296 is 2^32 and does not fit a 32-bit integer. The id becomes 0 instead of a
        // truncated number, and the record still counts as valid. The empty download table also
        // shows that its keys are optional.
        QTest::newRow("file id beyond 32 bits")
            << QByteArray("[download]\n[update.curseforge]\nfile-id=4294967296\nproject-id=4\n") << true << "fileIdZero";
        QTest::newRow("float project id") << QByteArray("[download]\n[update.curseforge]\nfile-id=1\nproject-id=7.0\n")
                                          << true << "project7";
        // A record needs a download table and an update table holding a known provider. This row
        // and the next four each break one of these conditions or the syntax itself.
        QTest::newRow("no download table") << QByteArray("name='x'\n[update.modrinth]\nmod-id='a'\nversion='b'\n") << false << "";
        QTest::newRow("download is a string")
            << QByteArray("download='x'\n[update.modrinth]\nmod-id='a'\nversion='b'\n") << false << "";
        QTest::newRow("no update table") << QByteArray("[download]\nmode='url'\n") << false << "";
        QTest::newRow("no provider") << QByteArray("[download]\n[update.other]\nid=1\n") << false << "";
        QTest::newRow("not toml") << QByteArray("this is = = not toml [") << false << "";
        // Reading asks for the provider's table and not for usable ids in it. Writing is stricter,
        // as missingInformationKeepsOldFile shows.
        QTest::newRow("empty modrinth id is still valid") << QByteArray("[download]\n[update.modrinth]\nmod-id=''\n") << true << "";
        // Goes after the tail, unlike the other additions, because it opens a table of its own.
        QTest::newRow("dependency type lower case")
            << (tail + "[[x-dadidazarizer-dependencies]]\naddonId='x'\ntype='optional'\n") << true << "depOptional";
        // Unknown loader names and empty versions are dropped and repeats are merged: three loader
        // entries leave Fabric, and four versions leave 1.20 and 1.21.11 in numeric order.
        QTest::newRow("unknown loaders and duplicate versions")
            << ("x-dadidazarizer-loaders=['fabric','Fabric','bogus']\nx-dadidazarizer-mc-versions=['1.21.11','','1.20','1.21.11']\n" + tail)
            << true << "loadersVersions";
    }
    void readingCases()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, valid);
        QFETCH(QString, check);
        QVERIFY(TestFiles::write(indexPath(QStringLiteral("thing.pw.toml")), content));
        const Mod mod = readModMetadata(index(), QStringLiteral("thing"));
        QCOMPARE(mod.isValid(), valid);
        if (!valid) {
            // The row without a download table does contain a name. It must not leak into the
            // result, so an invalid record comes back empty and not half filled.
            QCOMPARE(mod.name, QString());
            return;
        }
        if (check == "lock")
            QVERIFY(mod.lockUpdate);
        else if (check == "unlocked")
            QVERIFY(!mod.lockUpdate);
        else if (check == "sideNone")
            QCOMPARE(mod.side, ModPlatform::Side::None);
        else if (check == "beta")
            QCOMPARE(mod.releaseType, ModPlatform::IndexedVersionType::Beta);
        else if (check == "flame")
            QCOMPARE(mod.provider, ResourceProvider::CurseForge);
        else if (check == "fileIdZero")
            QCOMPARE(mod.fileId, QVariant(0));
        else if (check == "project7")
            QCOMPARE(mod.projectId, QVariant(7));
        else if (check == "depOptional")
            QCOMPARE(mod.dependencies.value(0).type, ModPlatform::DependencyType::Optional);
        else if (check == "loadersVersions") {
            QCOMPARE(mod.loaders, ModPlatform::ModLoaderTypes(ModPlatform::Fabric));
            QCOMPARE(mod.mcVersions, (QStringList{ "1.20", "1.21.11" }));
        }
    }

    // A side of None becomes an empty string in the file and not a missing key, and reading turns
    // it back into None.
    void sideNoneIsWrittenEmpty()
    {
        Mod mod = buildModMetadata(index(), modrinthPack(), modrinthVersion());
        mod.side = ModPlatform::Side::None;
        // DataPack is a loader flag that has no entry in the written list, so the list is present
        // but empty.
        mod.loaders = ModPlatform::DataPack;
        writeModMetadata(index(), mod);
        const QByteArray text = TestFiles::read(indexPath(QStringLiteral("sodium.pw.toml")));
        QVERIFY(text.contains("side = ''") || text.contains("side = \"\""));
        QVERIFY(text.contains("x-dadidazarizer-loaders = []"));
        QCOMPARE(readModMetadata(index(), QStringLiteral("sodium")).side, ModPlatform::Side::None);
    }

    // Follows one record through read, rewrite and removal while its file name differs from the
    // slug in case.
    void caseInsensitiveResolveAndRewrite()
    {
        writeModMetadata(index(), buildModMetadata(index(), modrinthPack(), modrinthVersion()));
        QVERIFY(QFile::rename(indexPath("sodium.pw.toml"), indexPath("Sodium.PW.toml")));
        Mod read = readModMetadata(index(), QStringLiteral("sodium"));
        QVERIFY(read.isValid());
        QCOMPARE(read.slug, QStringLiteral("sodium"));

        read.lockUpdate = true;
        writeModMetadata(index(), read);
        // The rewrite stores the record under its own lower-case name and drops the old
        // Sodium.PW.toml. Two files left here would mean two records for one mod.
        QCOMPARE(index().entryList(QDir::Files), QStringList{ "sodium.pw.toml" });
        QVERIFY(readModMetadata(index(), QStringLiteral("sodium")).lockUpdate);

        removeModMetadata(index(), QStringLiteral("SODIUM"));
        QCOMPARE(index().entryList(QDir::Files), QStringList{});
    }

    // An incomplete record must be refused before the existing file is touched.
    void missingInformationKeepsOldFile()
    {
        writeModMetadata(index(), buildModMetadata(index(), modrinthPack(), modrinthVersion()));
        const QByteArray before = TestFiles::read(indexPath("sodium.pw.toml"));
        Mod broken = buildModMetadata(index(), modrinthPack(), modrinthVersion());
        broken.fileId = QString();
        // A second change beside the cleared id: had the refused record been written after all,
        // the new name would show up in the bytes.
        broken.name = QStringLiteral("changed");
        QVERIFY(!writeModMetadata(index(), broken));
        QCOMPARE(TestFiles::read(indexPath("sodium.pw.toml")), before);

        Mod flame = buildModMetadata(index(), flamePack(), flameVersion());
        // Zero counts as a missing id for CurseForge, just as an empty string does for Modrinth
        // above.
        flame.fileId = 0;
        QVERIFY(!writeModMetadata(index(), flame));
        QVERIFY(!QFile::exists(indexPath("jei.pw.toml")));
        QVERIFY(!writeModMetadata(index(), Mod()));
        QCOMPARE(index().entryList(QDir::Files), QStringList{ "sodium.pw.toml" });
    }

    void failedWriteKeepsOldFile()
    {
        // The superuser is not bound by the folder's permission bits, so the write would succeed
        // and the case would prove nothing.
        if (::geteuid() == 0)
            QSKIP("root writes into read-only folders");
        writeModMetadata(index(), buildModMetadata(index(), modrinthPack(), modrinthVersion()));
        const QByteArray before = TestFiles::read(indexPath("sodium.pw.toml"));
        // Without write permission on the folder no file can be created or renamed in it, while
        // the record in it can still be read.
        QVERIFY(QFile::setPermissions(index().path(), QFile::ReadOwner | QFile::ExeOwner));
        Mod changed = buildModMetadata(index(), modrinthPack(), modrinthVersion());
        changed.name = QStringLiteral("changed");
        writeModMetadata(index(), changed);
        // Restored before the comparison, because a failing QCOMPARE returns at once and the next
        // init could not empty a read-only folder.
        QFile::setPermissions(index().path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(TestFiles::read(indexPath("sodium.pw.toml")), before);
    }

    // A write that cannot be put in place (the name is taken by a folder) leaves
    // nothing behind and keeps a differently cased old file.
    void failedCommitKeepsCasedOldFile()
    {
        writeModMetadata(index(), buildModMetadata(index(), modrinthPack(), modrinthVersion()));
        QVERIFY(QFile::rename(indexPath("sodium.pw.toml"), indexPath("SODIUM.pw.toml")));
        const QByteArray before = TestFiles::read(indexPath("SODIUM.pw.toml"));
        // A folder that is not empty now holds the wanted name, so a finished temporary file
        // cannot be renamed onto it.
        QVERIFY(QDir().mkpath(indexPath("sodium.pw.toml/blocker")));
        Mod changed = buildModMetadata(index(), modrinthPack(), modrinthVersion());
        changed.name = QStringLiteral("changed");
        QVERIFY(!writeModMetadata(index(), changed));
        QCOMPARE(TestFiles::read(indexPath("SODIUM.pw.toml")), before);
        // QDir::Files leaves out the blocking folder, so the old record in its other case is the
        // one expected entry.
        QCOMPARE(index().entryList(QDir::Files), QStringList{ "SODIUM.pw.toml" });
    }

    // Slugs that would lead out of the folder, into a subfolder or to no usable name.
    // "../../victim", taken from mods/.index, is exactly the victim file planted at the top of the
    // temporary folder.
    void hostileSlugsTouchNothing_data()
    {
        QTest::addColumn<QString>("slug");
        QTest::newRow("empty") << "";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("parent path") << "../../victim";
        QTest::newRow("slash") << "a/b";
        QTest::newRow("backslash") << "a\\b";
        QTest::newRow("control") << QStringLiteral("a\nb");
        QTest::newRow("absolute") << "/tmp/victim";
    }
    void hostileSlugsTouchNothing()
    {
        QFETCH(QString, slug);
        const QString victim = m_tmp.filePath(QStringLiteral("victim.pw.toml"));
        Mod mod = buildModMetadata(index(), modrinthPack(), modrinthVersion());
        writeModMetadata(index(), mod);
        QVERIFY(QFile::copy(indexPath("sodium.pw.toml"), victim));
        QVERIFY(QDir().mkpath(index().filePath("a")));
        // Gives the slug "a/b" a real record to hit; without it, a read that followed the slash
        // would fail for the wrong reason.
        QVERIFY(QFile::copy(indexPath("sodium.pw.toml"), index().filePath("a/b.pw.toml")));
        // Taken once the setup is complete, so a later difference anywhere in the temporary folder
        // comes from the three calls under test.
        const QStringList before = TestFiles::tree(m_tmp.path());

        // The rest of the record stays valid, which leaves the slug as the reason for the refusal.
        mod.slug = slug;
        QVERIFY(!writeModMetadata(index(), mod));
        QVERIFY(!readModMetadata(index(), slug).isValid());
        removeModMetadata(index(), slug);
        QCOMPARE(TestFiles::tree(m_tmp.path()), before);
        QVERIFY(QFile::exists(victim));
    }

    void findByProjectId()
    {
        writeModMetadata(index(), buildModMetadata(index(), modrinthPack(), modrinthVersion()));
        writeModMetadata(index(), buildModMetadata(index(), flamePack(), flameVersion()));
        // A file that is not a record is passed over.
        QVERIFY(TestFiles::write(indexPath("notes.txt"), "hello"));
        const Mod found = findModMetadataByProjectId(index(), QVariant(238222));
        QCOMPARE(found.name, QStringLiteral("JEI"));
        // An id that no record has gives an invalid Mod and not an error.
        QVERIFY(!findModMetadataByProjectId(index(), QVariant(QStringLiteral("nope"))).isValid());
        QCOMPARE(readAllModMetadata(index()).size(), 2);
    }

    // Lookups by project id see every change of the folder since the last one.
    void findSeesChanges()
    {
        Mod mod = buildModMetadata(index(), modrinthPack(), modrinthVersion());
        QVERIFY(writeModMetadata(index(), mod));
        QCOMPARE(findModMetadataByProjectId(index(), QVariant("AANobbMI")).name, QStringLiteral("Sodium"));
        mod.name = QStringLiteral("Renamed");
        QVERIFY(writeModMetadata(index(), mod));
        QCOMPARE(findModMetadataByProjectId(index(), QVariant("AANobbMI")).name, QStringLiteral("Renamed"));

        // Edited in place by another program, same size.
        QByteArray text = TestFiles::read(indexPath("sodium.pw.toml"));
        // Both ids have eight characters, so the file size stays the same and cannot give the
        // change away.
        text.replace("AANobbMI", "ZZNobbMI");
        QVERIFY(TestFiles::write(indexPath("sodium.pw.toml"), text));
        QVERIFY(!findModMetadataByProjectId(index(), QVariant("AANobbMI")).isValid());
        QCOMPARE(findModMetadataByProjectId(index(), QVariant("ZZNobbMI")).name, QStringLiteral("Renamed"));

        removeModMetadata(index(), QStringLiteral("sodium"));
        QVERIFY(!findModMetadataByProjectId(index(), QVariant("ZZNobbMI")).isValid());
    }

    // A task's index answers from one read of the folder and from what the
    // task wrote since; files changed behind it are not looked at again.
    void recordIndexReadsOnce()
    {
        writeModMetadata(index(), buildModMetadata(index(), modrinthPack(), modrinthVersion()));
        writeModMetadata(index(), buildModMetadata(index(), flamePack(), flameVersion()));
        RecordIndex records(index());
        QCOMPARE(records.find(QVariant(238222)).name, QStringLiteral("JEI"));
        // Integer ids match by value whatever their integer type, but the text "238222" on the
        // next line is another id.
        QCOMPARE(records.find(QVariant(qlonglong(238222))).name, QStringLiteral("JEI"));
        QVERIFY(!records.find(QVariant(QStringLiteral("238222"))).isValid());
        QCOMPARE(records.find(QVariant("AANobbMI")).name, QStringLiteral("Sodium"));
        // An unset id matches nothing, so a caller without an id does not get some arbitrary
        // record.
        QVERIFY(!records.find(QVariant()).isValid());

        Mod lithium = buildModMetadata(index(), modrinthPack(), modrinthVersion());
        lithium.slug = "lithium";
        lithium.projectId = "gvQqBUqZ";
        lithium.name = "Lithium";
        QVERIFY(writeModMetadata(index(), lithium));
        // The file is on disk, yet the index does not know it until put is called. A task has to
        // report each write itself.
        QVERIFY(!records.find(QVariant("gvQqBUqZ")).isValid());
        records.put(lithium);
        QCOMPARE(records.find(QVariant("gvQqBUqZ")).name, QStringLiteral("Lithium"));
        // The folder is not listed again: a record removed behind the index is still known.
        QVERIFY(QFile::remove(indexPath("jei.pw.toml")));
        QCOMPARE(records.find(QVariant(238222)).name, QStringLiteral("JEI"));
    }

    // The index knows the folder's files, so a task's writes find a file of
    // another case without listing the folder again, as a plain write does.
    void recordIndexResolvesOtherCases()
    {
        writeModMetadata(index(), buildModMetadata(index(), modrinthPack(), modrinthVersion()));
        QVERIFY(QFile::rename(indexPath("sodium.pw.toml"), indexPath("Sodium.PW.toml")));
        writeModMetadata(index(), buildModMetadata(index(), flamePack(), flameVersion()));
        RecordIndex records(index());
        QCOMPARE(records.resolveFileName("sodium.pw.toml"), QStringLiteral("Sodium.PW.toml"));
        QCOMPARE(records.resolveFileName("jei.pw.toml"), QStringLiteral("jei.pw.toml"));
        // A name with no file in any case comes back as it was given, so the result can be used
        // directly for a new record.
        QCOMPARE(records.resolveFileName("lithium.pw.toml"), QStringLiteral("lithium.pw.toml"));

        Mod sodium = buildModMetadata(index(), modrinthPack(), modrinthVersion());
        sodium.lockUpdate = true;
        // Yields Sodium.PW.toml. Handing it to the write lets the old file be replaced, and
        // handing it to put makes the index forget that name; the lookups at the end depend on
        // both.
        const QString resolved = records.resolveFileName(indexFileName(sodium.slug));
        QVERIFY(writeModMetadata(index(), sodium, resolved));
        records.put(sodium, resolved);
        QCOMPARE(index().entryList(QDir::Files), (QStringList{ "jei.pw.toml", "sodium.pw.toml" }));
        QVERIFY(readModMetadata(index(), QStringLiteral("sodium")).lockUpdate);
        QCOMPARE(records.resolveFileName("SODIUM.pw.toml"), QStringLiteral("sodium.pw.toml"));
        QCOMPARE(records.resolveFileName("sodium.pw.toml"), QStringLiteral("sodium.pw.toml"));
    }

    // A known name that is not the record's own in another case replaces nothing.
    void writeWithForeignResolvedNameTouchesOnlyItsFile_data()
    {
        QTest::addColumn<QString>("resolved");
        QTest::newRow("another record") << "jei.pw.toml";
        // Taken from the index folder this is mods/Sodium.pw.toml, the canary file. It differs
        // from the record's own name in case and folder, so a check of the last path part alone
        // would accept it.
        QTest::newRow("outside the folder") << "../Sodium.pw.toml";
        QTest::newRow("empty") << "";
    }
    void writeWithForeignResolvedNameTouchesOnlyItsFile()
    {
        QFETCH(QString, resolved);
        writeModMetadata(index(), buildModMetadata(index(), flamePack(), flameVersion()));
        TestFiles::write(m_tmp.filePath("mods/Sodium.pw.toml"), "canary");
        // The write succeeds under the record's own name; the unsuitable known name is ignored and
        // is no reason to fail.
        QVERIFY(writeModMetadata(index(), buildModMetadata(index(), modrinthPack(), modrinthVersion()), resolved));
        QCOMPARE(index().entryList(QDir::Files), (QStringList{ "jei.pw.toml", "sodium.pw.toml" }));
        QCOMPARE(TestFiles::read(m_tmp.filePath("mods/Sodium.pw.toml")), QByteArray("canary"));
    }

    // The cache in use is the installed one: a fresh one parses again.
    void installedCacheIsUsed()
    {
        writeModMetadata(index(), buildModMetadata(index(), modrinthPack(), modrinthVersion()));
        QCOMPARE(m_cache->records(index()).size(), 1);
        RecordCache other;
        // Declared after the cache it points to, so it is destroyed first.
        RecordCache::Scoped scoped(&other);
        QCOMPARE(RecordCache::get(), &other);
        // The new cache has parsed nothing yet, so finding the record proves that it reads the
        // folder for itself.
        QCOMPARE(findModMetadataByProjectId(index(), QVariant("AANobbMI")).name, QStringLiteral("Sodium"));
    }

    // A record over the size bound is not read, and a write never replaces it.
    void oversizedRecordRefused_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("exact name") << "sodium.pw.toml";
        QTest::newRow("other case") << "Sodium.pw.toml";
    }
    void oversizedRecordRefused()
    {
        QFETCH(QString, fileName);
        Mod mod = buildModMetadata(index(), modrinthPack(), modrinthVersion());
        QVERIFY(writeModMetadata(index(), mod));
        QByteArray huge = TestFiles::read(indexPath("sodium.pw.toml"));
        // In the row with another case the normal file would otherwise stay beside the oversized
        // one and be found in its place.
        QVERIFY(QFile::remove(indexPath("sodium.pw.toml")));
        // Still a well-formed record, padded with a comment past the bound.
        huge.append("# ");
        huge.append(QByteArray(maxRecordSize, 'x'));
        huge.append("\n");
        QVERIFY(TestFiles::write(indexPath(fileName), huge));

        QVERIFY(!readModMetadata(index(), QStringLiteral("sodium")).isValid());
        QVERIFY(!findModMetadataByProjectId(index(), QVariant("AANobbMI")).isValid());
        QVERIFY(readAllModMetadata(index()).isEmpty());
        mod.name = QStringLiteral("Replaced");
        // Refused in both rows, so the bound also holds when the existing file differs from the
        // record's name in case.
        QVERIFY(!writeModMetadata(index(), mod));
        QCOMPARE(TestFiles::read(indexPath(fileName)), huge);
        QCOMPARE(index().entryList(QDir::Files | QDir::Hidden), QStringList{ fileName });
    }

    // Temporary files of an interrupted save are removed; records, a
    // person's copies, older versions' unmarked files and a save under way
    // are left alone.
    void staleTemporaryFilesRemoved()
    {
        QVERIFY(writeModMetadata(index(), buildModMetadata(index(), modrinthPack(), modrinthVersion())));
        // The first two are swept: a record name, the marker and eight characters. The sweep does
        // not need a record beside them, as jei shows. The third has that form too but is being
        // saved, notes.txt is not a record name, and toolong12 is nine characters long.
        for (const char* name : { "sodium.pw.toml.quorvale-save-Ab12Cd34", "jei.pw.toml.quorvale-save-zzzzzzzz",
                                  "iris.pw.toml.quorvale-save-busy0123", "notes.txt.quorvale-save-Ab12Cd34",
                                  "sodium.pw.toml.bak", "sodium.pw.toml.Backup", "sodium.pw.toml.Ab12Cd",
                                  "sodium.pw.toml.quorvale-save-toolong12" })
            QVERIFY(TestFiles::write(indexPath(QString::fromLatin1(name)), "partial"));
        SavingPaths saving;
        SavingPaths::Scoped installed(&saving);
        // Registers the start of the name, up to the dot, since the random ending of a temporary
        // file is not known beforehand.
        saving.add(indexPath("iris.pw.toml."));

        QCOMPARE(removeStaleTemporaryFiles(index()), 2);
        auto names = index().entryList(QDir::Files | QDir::Hidden);
        // Plain character order puts capitals first, hence Ab12Cd, Backup, bak in the expected
        // list. The folder's own listing order could differ.
        names.sort();
        QCOMPARE(names, (QStringList{ "iris.pw.toml.quorvale-save-busy0123", "notes.txt.quorvale-save-Ab12Cd34",
                                      "sodium.pw.toml", "sodium.pw.toml.Ab12Cd", "sodium.pw.toml.Backup",
                                      "sodium.pw.toml.bak", "sodium.pw.toml.quorvale-save-toolong12" }));
        QCOMPARE(readModMetadata(index(), QStringLiteral("sodium")).name, QStringLiteral("Sodium"));
    }

    // A record write killed half-way over an older record leaves its marked
    // temporary file; the next reader of the whole folder (an install's or
    // an update's record index, reading every record) sweeps it, and nothing
    // else.
    void killedRecordWriteIsSweptByTheNextReader_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::newRow("record index") << "index";
        QTest::newRow("all records") << "all";
    }
    void killedRecordWriteIsSweptByTheNextReader()
    {
        QFETCH(QString, reader);
        const Mod mod = buildModMetadata(index(), modrinthPack(), modrinthVersion());
        QVERIFY(writeModMetadata(index(), mod));
        const QByteArray old = TestFiles::read(indexPath("sodium.pw.toml"));
        QVERIFY(TestFiles::write(indexPath("sodium.pw.toml.Backup"), "mine"));
        QVERIFY(KilledWrite::run([&] { writeModMetadata(index(), mod); }));
        // The record, the person's copy and the temporary file of the killed write. Without this
        // count the sweep below could pass with nothing to remove.
        QCOMPARE(index().entryList(QDir::Files | QDir::Hidden).size(), 3);

        if (reader == "index")
            QVERIFY(RecordIndex(index()).find(mod.projectId).isValid());
        else
            QCOMPARE(readAllModMetadata(index()).size(), 1);
        auto names = index().entryList(QDir::Files | QDir::Hidden);
        names.sort();
        QCOMPARE(names, (QStringList{ "sodium.pw.toml", "sodium.pw.toml.Backup" }));
        // The killed write never reached the old record, so its bytes are unchanged.
        QCOMPARE(TestFiles::read(indexPath("sodium.pw.toml")), old);
    }

    // A scan sweeps the folder on its own thread while a record is being
    // saved; the save is never cut, with or without a table installed.
    void sweepDuringASaveKeepsIt()
    {
        QVERIFY(!SavingPaths::installed());
        // No record is written before this point, so the folder is made by hand for the temporary
        // file.
        QVERIFY(QDir().mkpath(index().path()));
        Net::DownloadSaveFile file(indexPath("sodium.pw.toml"));
        QVERIFY(file.openTemporary());
        QCOMPARE(file.write("name = \"Sodium\"\n"), qint64(16));
        // The temporary file is open and has the marked form, yet it must not be counted or
        // removed. The commit below needs it to be there still.
        QCOMPARE(removeStaleTemporaryFiles(index()), 0);
        QVERIFY2(file.commit(), qPrintable(file.errorString()));
        QCOMPARE(index().entryList(QDir::Files | QDir::Hidden), QStringList{ "sodium.pw.toml" });
    }

    void removeMissingWarns()
    {
        // Has to be set before the call. Qt Test also fails the case if the announced warning does
        // not come.
        QTest::ignoreMessage(QtWarningMsg, "Tried to delete non-existent mod metadata for ghost!");
        removeModMetadata(index(), QStringLiteral("ghost"));
    }

    void gameVersionOrder()
    {
        QVERIFY(gameVersionLess("1.21.2", "1.21.11"));
        QVERIFY(!gameVersionLess("1.21.11", "1.21.2"));
        // Equal versions must not count as less, which sorting with this function as its
        // comparison requires.
        QVERIFY(!gameVersionLess("1.20", "1.20"));
    }

    // Readers never see a partial file while another thread keeps rewriting it.
    void readerRacingRewrites()
    {
        Mod mod = buildModMetadata(index(), modrinthPack(), modrinthVersion());
        writeModMetadata(index(), mod);
        const QDir dir = index();
        std::atomic<bool> done{ false };
        std::atomic<int> invalid{ 0 };
        std::atomic<int> reads{ 0 };
        // Captures the locals by reference. The record itself is changed and used by the writing
        // thread alone; the two threads share the atomics, the constant folder object and the
        // file.
        std::thread reader([&] {
            while (!done.load()) {
                if (!readModMetadata(dir, QStringLiteral("sodium")).isValid())
                    ++invalid;
                ++reads;
            }
        });
        for (int i = 0; i < 1000; ++i) {
            mod.name = QStringLiteral("Sodium %1").arg(i);
            // The flag flips on each round, so the text changes in more places than the name and a
            // mix of two versions is easier to notice.
            mod.lockUpdate = i % 2;
            writeModMetadata(dir, mod);
        }
        done = true;
        // Joined before the first check: a failing check returns at once, and destroying a thread
        // that has not been joined ends the program.
        reader.join();
        // Shows that the reader got a turn at all; with no reads the count of invalid ones would
        // be zero for nothing.
        QVERIFY(reads.load() > 0);
        QCOMPARE(invalid.load(), 0);
        QCOMPARE(readModMetadata(dir, QStringLiteral("sodium")).name, QStringLiteral("Sodium 999"));
        QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden), QStringList{ "sodium.pw.toml" });
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc output is included below because
// the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(PackwizTest)
#include "PackwizTest.moc"
