/*
 * Makes small archives in a temporary folder and checks what the mod metadata code reads from
 * them: which entry decides id, version and loader, which zip directories the index accepts or
 * leaves to the general walk, and how parsing and icon loading report trouble. Archives come from
 * Fixture::write, or from the byte-level helpers of ContentFixtures when the layout of the zip
 * itself matters. ModUtils::processZIP then fills a Mod, whose details are compared, often through
 * summary(). Expected warnings are announced before the call that logs them, and the pixmap cache
 * set in initTestCase has to be in place before the icon tests.
 */
#include "ContentFixtures.h"

#include "content/ContentArchive.h"
#include "content/LocalModParseTask.h"
#include "content/Mod.h"
#include "content/ModUtils.h"
#include "content/PixmapCache.h"
#include "content/ZipIndex.h"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Fixture::file;
using Entries = ContentFixtures::Entries;

namespace {

// The version is a placeholder that the manifest's Implementation-Version fills in: together with
// kManifest it becomes 1.2.3.
const QByteArray kJarVersionToml = "[[mods]]\nmodId=\"forgemod\"\nversion=\"${file.jarVersion}\"\n";
const QByteArray kPlainToml = "[[mods]]\nmodId=\"forgemod\"\nversion=\"2.0\"\n";
const QByteArray kModParseFabric = R"({"schemaVersion":1,"id":"fabricmod","version":"3.0"})";
const QByteArray kManifest = "Manifest-Version: 1.0\r\nImplementation-Version: 1.2.3\r\n";
// Has a name and a version but no id. The expected ids come from the path of the sheet instead:
// x/a.nilmod.css gives "x/a".
const QByteArray kNilCss = "@nilmod { name: Nil; version: 0.1; }";

// id/version/loader of what the pass set, or "-" when it set nothing.
QString summary(const Mod& mod, bool processed)
{
    if (!processed)
        return QStringLiteral("-");
    const ModDetails& d = mod.details();
    // The loader is written as its enum number. In the rows below 1 goes with neoforge.mods.toml,
    // 2 with mods.toml and mcmod.info, 16 with fabric.mod.json, 32 with quilt.mod.json and 0 with
    // the nil sheets. Renumbering the enum would break these expectations.
    return QStringLiteral("%1/%2/%3").arg(d.modId, d.version).arg(int(d.loader));
}

}  // namespace

class ModParseTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    // Installed by address in initTestCase, so it is a member and lives as long as the test
    // object.
    PixmapCache m_cache;

    QString path(const QString& name) const { return m_tmp.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        PixmapCache::install(&m_cache);
    }

    // Entries are listed in archive order, because order decides: the first complete metadata
    // wins. A toml that still waits for the manifest's version, or a nil marker without its sheet,
    // is not complete, and the pass reads on.
    void archivePass_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<QString>("expected");

        QTest::newRow("manifest before jar-version toml")
            << Entries{file("META-INF/MANIFEST.MF", kManifest), file("META-INF/mods.toml", kJarVersionToml)}
            << "forgemod/1.2.3/2";
        // The toml comes first here, so its version has to stay open until the manifest is met.
        QTest::newRow("manifest after jar-version toml")
            << Entries{file("META-INF/mods.toml", kJarVersionToml), file("META-INF/MANIFEST.MF", kManifest)}
            << "forgemod/1.2.3/2";
        QTest::newRow("lower-case manifest key")
            << Entries{file("META-INF/MANIFEST.MF", "implementation-version: 4.5\n"),
                       file("META-INF/mods.toml", kJarVersionToml)}
            << "forgemod/4.5/2";
        // Text left behind by an unresolved Gradle property counts as no version, so the result is
        // NONE and not the text itself.
        QTest::newRow("gradle placeholder version")
            << Entries{file("META-INF/mods.toml", kJarVersionToml),
                       file("META-INF/MANIFEST.MF", "Implementation-Version: task ':jar' property 'archiveVersion'\n")}
            << "forgemod/NONE/2";
        QTest::newRow("manifest without version")
            << Entries{file("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\n"), file("META-INF/mods.toml", kJarVersionToml)}
            << "forgemod/NONE/2";
        // Without a manifest nothing replaces the placeholder and it stays in the version as
        // written. A manifest that lacks a version, as in the row above, gives NONE.
        QTest::newRow("no manifest") << Entries{file("META-INF/mods.toml", kJarVersionToml), file("a.class", "x")}
                                     << "forgemod/${file.jarVersion}/2";
        QTest::newRow("fabric before toml")
            << Entries{file("fabric.mod.json", kModParseFabric), file("META-INF/mods.toml", kPlainToml)} << "fabricmod/3.0/16";
        QTest::newRow("toml before fabric")
            << Entries{file("META-INF/mods.toml", kPlainToml), file("fabric.mod.json", kModParseFabric)} << "forgemod/2.0/2";
        // The toml is still waiting for a manifest when fabric.mod.json turns up, so the fabric
        // data takes over. In the row above, the toml had its version and ended the pass.
        QTest::newRow("jar-version toml then fabric")
            << Entries{file("META-INF/mods.toml", kJarVersionToml), file("fabric.mod.json", kModParseFabric)}
            << "fabricmod/3.0/16";
        QTest::newRow("neoforge") << Entries{file("META-INF/neoforge.mods.toml", kPlainToml)} << "forgemod/2.0/1";
        QTest::newRow("quilt") << Entries{file("quilt.mod.json", R"({"schema_version":1,"quilt_loader":{"id":"q","version":"1"}})")}
                               << "q/1/32";
        QTest::newRow("mcmod.info") << Entries{file("mcmod.info", R"([{"modid":"old","version":"1.7"}])")} << "old/1.7/2";
        QTest::newRow("forge version file")
            << Entries{file("forgeversion.properties", "forge.major.number=1\n")} << "Forge/1.0.0.0/2";
        // mcmod.info counts only in the root of the archive and, as the next row shows, only in
        // lower case.
        QTest::newRow("mcmod.info in subfolder") << Entries{file("sub/mcmod.info", R"([{"modid":"old"}])")} << "-";
        QTest::newRow("mcmod.info in capitals") << Entries{file("MCMOD.INFO", R"([{"modid":"old"}])")} << "-";
        // A sheet needs the marker META-INF/nil/mappings.json somewhere in the jar; this row and
        // the next show that either may come first.
        QTest::newRow("nil marker then sheet")
            << Entries{file("META-INF/nil/mappings.json", "{}"), file("nilmod.nilmod.css", kNilCss)} << "nilmod/0.1/0";
        QTest::newRow("nil sheet then marker")
            << Entries{file("x/a.nilmod.css", kNilCss), file("META-INF/nil/mappings.json", "{}")} << "x/a/0.1/0";
        // Sheet and marker together settle the result, so the fabric.mod.json behind them changes
        // nothing.
        QTest::newRow("nil sheet replaces fabric")
            << Entries{file("a.nilmod.css", kNilCss), file("META-INF/nil/mappings.json", "{}"), file("fabric.mod.json", kModParseFabric)}
            << "a/0.1/0";
        QTest::newRow("nil marker alone keeps fabric")
            << Entries{file("META-INF/nil/mappings.json", "{}"), file("fabric.mod.json", kModParseFabric)} << "fabricmod/3.0/16";
        // The marker alone still counts as processed: the id is empty and the version "?", where a
        // jar with no metadata at all gives "-".
        QTest::newRow("nil marker alone, no metadata") << Entries{file("META-INF/nil/mappings.json", "{}")} << "/?/0";
        QTest::newRow("nil behind fabric never reached")
            << Entries{file("fabric.mod.json", kModParseFabric), file("META-INF/nil/mappings.json", "{}"), file("a.nilmod.css", kNilCss)}
            << "fabricmod/3.0/16";
        // In the root, nilloader.nilmod.css is passed over and the result is that of a marker
        // alone. The next row has the same file name in a folder, where it is taken like any other
        // sheet.
        QTest::newRow("loader's own sheet skipped")
            << Entries{file("nilloader.nilmod.css", kNilCss), file("META-INF/nil/mappings.json", "{}")} << "/?/0";
        QTest::newRow("loader's sheet in folder taken")
            << Entries{file("META-INF/nil/mappings.json", "{}"), file("s/nilloader.nilmod.css", kNilCss)}
            << "s/nilloader/0.1/0";
        QTest::newRow("no metadata") << Entries{file("a.class", "x"), Fixture::folder("b/")} << "-";
        // A name met again is passed over: the first record of each counts.
        QTest::newRow("repeated manifest")
            << Entries{file("META-INF/MANIFEST.MF", kManifest), file("META-INF/MANIFEST.MF", "Implementation-Version: 9\n"),
                       file("META-INF/mods.toml", kJarVersionToml)}
            << "forgemod/1.2.3/2";
        QTest::newRow("repeated jar-version toml")
            << Entries{file("META-INF/mods.toml", kJarVersionToml),
                       file("META-INF/mods.toml", "[[mods]]\nmodId=\"other\"\nversion=\"${file.jarVersion}\"\n"),
                       file("META-INF/MANIFEST.MF", kManifest)}
            << "forgemod/1.2.3/2";
        QTest::newRow("repeated nil sheet")
            << Entries{file("a.nilmod.css", kNilCss), file("a.nilmod.css", "@nilmod { name: Other; version: 9; }"),
                       file("META-INF/nil/mappings.json", "{}")}
            << "a/0.1/0";
        // A lone carriage return ends a line as well; otherwise the version would run on into "X:
        // y".
        QTest::newRow("manifest with bare carriage returns")
            << Entries{file("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\rImplementation-Version: 7.1\rX: y"),
                       file("META-INF/mods.toml", kJarVersionToml)}
            << "forgemod/7.1/2";
    }

    // Every row reads the same through the zip directory and through the general walk (a tar named .jar).
    void archivePass()
    {
        QFETCH(Entries, entries);
        QFETCH(QString, expected);
        for (const char* format : {"zip", "gnutar"}) {
            const QString jar = path(QStringLiteral("%1-%2.jar").arg(QTest::currentDataTag(), format));
            QVERIFY(Fixture::write(jar, entries, format));
            // Makes sure the two formats really take different readers: the index opens the zip
            // and has to refuse the tar, which leaves the tar to the general walk.
            QCOMPARE(ZipIndex::open(jar).has_value(), QByteArrayView(format) == "zip");
            Mod mod{QFileInfo(jar)};
            const bool processed = ModUtils::processZIP(mod, ModUtils::ProcessingLevel::Full);
            QCOMPARE(summary(mod, processed), expected);
        }
    }

    void validate_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<bool>("valid");
        QTest::newRow("fabric") << Entries{file("fabric.mod.json", kModParseFabric)} << true;
        // An empty JSON object is well formed but yields no id, and a mod without an id is not
        // valid.
        QTest::newRow("empty id") << Entries{file("fabric.mod.json", "{}")} << false;
        QTest::newRow("plain zip") << Entries{file("a.txt", "x")} << false;
    }
    void validate()
    {
        QFETCH(Entries, entries);
        QFETCH(bool, valid);
        const QString jar = path(QStringLiteral("validate-%1.jar").arg(QTest::currentDataTag()));
        QVERIFY(Fixture::write(jar, entries));
        QCOMPARE(ModUtils::validate(QFileInfo(jar)), valid);
    }

    // An empty warning means that none is announced. Rows with a warning expect an empty mod id,
    // since nothing could be read.
    void parseTask_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("warning");  // a pattern
        QTest::addColumn<QString>("modId");
        QTest::newRow("jar") << "ok.jar" << QString() << "fabricmod";
        QTest::newRow("disabled jar") << "off.jar.disabled" << QString() << "fabricmod";
        QTest::newRow("nilmod file") << "x.nilmod" << QString() << "fabricmod";
        // The litemod.json written for this row has a name and no id, so the name serves as the
        // id.
        QTest::newRow("litemod") << "lite.litemod" << QString() << "Lite";
        QTest::newRow("not an archive") << "broken.jar" << "^Could not parse mod zip: \"Failed to open archive file .*broken.jar: "
                                        << QString();
        QTest::newRow("folder") << "folder.jar" << "^Invalid type FOLDER for mod parse task!$" << QString();
        QTest::newRow("vanished") << "gone.jar" << "^Invalid type UNKNOWN for mod parse task!$" << QString();
        QTest::newRow("plain file") << "notes.txt" << "^Invalid type SINGLEFILE for mod parse task!$" << QString();
    }
    // The name of the row picks what is put on disk: a folder, plain text, a litemod, a jar with
    // fabric metadata, or nothing at all for gone.jar.
    void parseTask()
    {
        QFETCH(QString, name);
        QFETCH(QString, warning);
        QFETCH(QString, modId);
        const QString target = path("task/" + name);
        QDir().mkpath(path("task"));
        if (name == "folder.jar")
            QDir().mkpath(target);
        else if (name == "broken.jar" || name == "notes.txt")
            Fixture::writeFile(target, "not a zip");
        else if (name == "lite.litemod")
            QVERIFY(Fixture::write(target, {file("litemod.json", R"({"name":"Lite","version":"1"})")}));
        else if (name != "gone.jar")
            QVERIFY(Fixture::write(target, {file("fabric.mod.json", kModParseFabric)}));
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));

        // ZIPFILE is passed for each target, yet the expected warnings name FOLDER, UNKNOWN and
        // SINGLEFILE: the type they report comes from the file on disk and not from this argument.
        LocalModParseTask task(7, ResourceLayout::ZIPFILE, QFileInfo(target));
        QSignalSpy succeeded(&task, &Task::succeeded);
        QSignalSpy failed(&task, &Task::failed);
        task.start();
        // A file that cannot be parsed does not fail the task. It succeeds with empty details, and
        // the warning is what tells the difference.
        QCOMPARE(succeeded.size(), 1);
        QCOMPARE(failed.size(), 0);
        QCOMPARE(task.result()->details.modId, modId);
        // The token is handed back as given, so a caller can match a result to its request.
        QCOMPARE(task.token(), 7);
    }

    void abortStillFillsResult()
    {
        const QString jar = path("abort.jar");
        QVERIFY(Fixture::write(jar, {file("fabric.mod.json", kModParseFabric)}));
        LocalModParseTask task(1, ResourceLayout::ZIPFILE, QFileInfo(jar));
        QVERIFY(task.canAbort());
        QVERIFY(task.abort());
        // Both spies are created after abort(), so the signals they count come from start(). An
        // abort before the start still lets the parse run and fill the result, but the task ends
        // as aborted.
        QSignalSpy aborted(&task, &Task::aborted);
        QSignalSpy finished(&task, &Task::finished);
        task.start();
        QCOMPARE(aborted.size(), 1);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(task.result()->details.modId, QStringLiteral("fabricmod"));
    }

    void litemodWithoutMetadataKeepsDetails()
    {
        const QString lite = path("empty.litemod");
        QVERIFY(Fixture::write(lite, {file("a.txt", "x")}));
        Mod mod{QFileInfo(lite)};
        ModDetails before;
        before.modId = "kept";
        mod.setDetails(before);
        // When no metadata is found the call returns false and leaves the details set earlier
        // untouched.
        QVERIFY(!ModUtils::processLitemod(mod, ModUtils::ProcessingLevel::Full));
        QCOMPARE(mod.details().modId, QStringLiteral("kept"));
    }

    // A zero-filled 100 MB metadata entry is refused while inflating, long before it is all in memory.
    void hugeMetadataEntryGivesNoDetails()
    {
        const QString jar = path("huge.jar");
        QVERIFY(Fixture::write(jar, {Fixture::zeros("fabric.mod.json", 100 * 1024 * 1024)}));
        // The directory itself is fine, so the refusal below comes from reading the entry and not
        // from opening the archive.
        QVERIFY(ZipIndex::open(jar).has_value());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Could not parse mod zip: .*too large"));
        Mod mod{QFileInfo(jar)};
        QVERIFY(!ModUtils::processZIP(mod, ModUtils::ProcessingLevel::Full));
        QVERIFY(mod.details().modId.isEmpty());
    }

    void localOrderUnlikeDirectoryOrder()
    {
        const QString jar = path("reordered.jar");
        // Local order: mods.toml (plain), fabric.mod.json; the directory lists fabric first.
        Fixture::writeFile(jar, ContentFixtures::storedZip({{"META-INF/mods.toml", kPlainToml}, {"fabric.mod.json", kModParseFabric}},
                                                           {1, 0}));
        QVERIFY(ZipIndex::open(jar).has_value());
        QStringList viaIndex;
        QStringList viaWalk;
        // Makes a visitor that keeps a reference to the given list, so the list has to outlive the
        // walk. An entry that cannot be read is noted as "?", which makes a failure in one of the
        // two walks show as a difference.
        auto collect = [](QStringList& into) {
            return [&into](ContentArchive::Entry& entry) -> std::expected<bool, QString> {
                into << entry.filename() + "=" + QString::fromUtf8(entry.readAll().value_or("?"));
                return false;
            };
        };
        QVERIFY(ContentArchive::walk(jar, collect(viaIndex)));
        QVERIFY(ContentArchive::walkWithLibarchive(jar, collect(viaWalk)));
        QCOMPARE(viaIndex, viaWalk);
        // Both walks go by the position of the entries in the file, not by the order of the
        // directory. If the index followed the directory, the jar would read as fabricmod here and
        // as forgemod through the other walk.
        QVERIFY(viaIndex.first().startsWith("META-INF/mods.toml="));
        Mod mod{QFileInfo(jar)};
        QVERIFY(ModUtils::processZIP(mod, ModUtils::ProcessingLevel::Full));
        QCOMPARE(mod.details().modId, QStringLiteral("forgemod"));
    }

    // The end record is found behind a comment of any length, and only when its
    // comment reaches exactly to the end of the file; otherwise the general walk reads the jar.
    void archiveComment_data()
    {
        QTest::addColumn<int>("classes");
        QTest::addColumn<QByteArray>("comment");
        QTest::addColumn<QByteArray>("trailing");
        QTest::addColumn<QString>("readBy");  // "index", "walk" or "nothing"
        // Signature plus 18 zero bytes make 22, the size of an end record without a comment. Its
        // zero counts describe an archive with no entries.
        const QByteArray fakeEnd = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
        QTest::newRow("small jar, no comment") << 0 << QByteArray() << QByteArray() << "index";
        QTest::newRow("no comment") << 200 << QByteArray() << QByteArray() << "index";
        QTest::newRow("short comment") << 200 << QByteArray(40, 'c') << QByteArray() << "index";
        QTest::newRow("comment past a kilobyte") << 200 << QByteArray(3000, 'c') << QByteArray() << "index";
        // 65,535 is the largest length that the 16-bit comment field can hold.
        QTest::newRow("longest comment") << 200 << QByteArray(65535, 'c') << QByteArray() << "index";
        // These five bytes are not part of the comment length, so the end record does not reach
        // the end of the file and the index declines the jar.
        QTest::newRow("bytes after the end record") << 200 << QByteArray() << QByteArray(5, 't') << "walk";
        // The last record from the end counts, for the index as for libarchive: it lists no entries.
        QTest::newRow("empty end record ending the comment") << 200 << QByteArray(2000, 'c') + fakeEnd << QByteArray()
                                                             << "nothing";
    }
    void archiveComment()
    {
        QFETCH(int, classes);
        QFETCH(QByteArray, comment);
        QFETCH(QByteArray, trailing);
        QFETCH(QString, readBy);
        QList<QPair<QByteArray, QByteArray>> entries;
        QList<int> order;
        // The class entries come before fabric.mod.json, so the metadata is the last record and a
        // directory that is not read to its end would miss it.
        for (int i = 0; i < classes; ++i)
            entries.append({QStringLiteral("com/example/p%1/Class%1.class").arg(i).toUtf8(), "x"});
        entries.append({"fabric.mod.json", kModParseFabric});
        for (int i = 0; i < entries.size(); ++i)
            order.append(i);
        QByteArray zip = ContentFixtures::storedZip(entries, order);
        // An end record without a comment finishes with its two-byte comment length. Those bytes
        // are cut off and written again with the real length, 3000 for example, before the comment
        // is added. The trailing bytes are left out of that length on purpose.
        zip.chop(2);
        ContentFixtures::put16(zip, quint16(comment.size()));
        zip += comment + trailing;
        const QString jar = path(QStringLiteral("comment-%1.jar").arg(QTest::currentDataTag()));
        Fixture::writeFile(jar, zip);

        const auto index = ZipIndex::open(jar);
        QCOMPARE(index.has_value(), readBy == "index");
        if (index) {
            QCOMPARE(index->entries().size(), entries.size());
            QCOMPARE(index->entries().last().name, QByteArrayView("fabric.mod.json"));
        }
        Mod mod{QFileInfo(jar)};
        const bool processed = ModUtils::processZIP(mod, ModUtils::ProcessingLevel::Full);
        // Rows read by the index and by the walk have to give the same result; just the row with
        // the empty end record finds nothing.
        QCOMPARE(summary(mod, processed), readBy == "nothing" ? QStringLiteral("-") : QStringLiteral("fabricmod/3.0/16"));
    }

    void hostileDirectory_data()
    {
        // Counted back from the end of a file whose 22-byte end record has no comment: 6 is where
        // the directory offset starts, 10 the directory size and 12 the total number of entries.
        QTest::addColumn<int>("patchAt");  // offset from the end
        QTest::addColumn<QByteArray>("bytes");
        // The bytes are little-endian, so ff ff ff 7f reads as 2,147,483,647, far beyond this
        // small file.
        QTest::newRow("directory offset past the file") << 6 << QByteArray("\xff\xff\xff\x7f", 4);
        QTest::newRow("directory size past the file") << 10 << QByteArray("\xff\xff\xff\x7f", 4);
        // Reads as 32,767 entries, while the directory holds one.
        QTest::newRow("count beyond the directory") << 12 << QByteArray("\xff\x7f", 2);
    }
    void hostileDirectory()
    {
        QFETCH(int, patchAt);
        QFETCH(QByteArray, bytes);
        QByteArray zip = ContentFixtures::storedZip({{"fabric.mod.json", kModParseFabric}}, {0});
        // As many bytes go in as are taken out, so the file keeps its size and the other fields
        // stay where they are.
        zip.replace(zip.size() - patchAt, bytes.size(), bytes);
        QVERIFY(!ZipIndex::fromBytes(zip).has_value());
        const QString jar = path(QStringLiteral("hostile-%1.jar").arg(QTest::currentDataTag()));
        Fixture::writeFile(jar, zip);
        // The general walk takes over (libarchive recovers these from the local headers).
        Mod mod{QFileInfo(jar)};
        QVERIFY(ModUtils::processZIP(mod, ModUtils::ProcessingLevel::Full));
        QCOMPARE(mod.details().modId, QStringLiteral("fabricmod"));
    }

    // Fuzz-found shape: a small jar whose directory repeats one record, under
    // the names the metadata pass reads, all pointing at one local entry.
    void repeatedRecordsAreRefused_data()
    {
        QTest::addColumn<int>("records");
        QTest::newRow("1,000 records") << 1000;
        // One below 65,535, the count that the zip format uses as the sign of a Zip64 record.
        QTest::newRow("65,534 records") << 65534;
    }
    void repeatedRecordsAreRefused()
    {
        QFETCH(int, records);
        const QList<QByteArrayView> names{"META-INF/MANIFEST.MF", "META-INF/mods.toml", "x.nilmod.css"};
        QList<QByteArray> recordNames;
        for (int i = 0; i < records; ++i)
            recordNames.append(names.at(i % names.size()).toByteArray());
        // The shared entry is a little over 16 KB. Read again for each of 65,534 records it would
        // come to about 1 GB from a small file, which is why the jar has to be refused before any
        // entry is read.
        const QByteArray zip = ContentFixtures::repeatedRecordZip(kManifest + QByteArray(16 * 1024, 'x'), recordNames);
        const auto index = ZipIndex::fromBytes(zip);
        QVERIFY(index.has_value());
        QCOMPARE(index->entries().size(), qsizetype(records));
        // Opening succeeds and lists all the records; the overlap shows only in this flag. Code
        // that uses the index directly has to ask for it, while ContentArchive::walk turns it into
        // an error.
        QVERIFY(index->isDamaged());

        const QString jar = path(QStringLiteral("repeated-%1.jar").arg(records));
        Fixture::writeFile(jar, zip);
        int visited = 0;
        const auto walked = ContentArchive::walk(jar, [&](ContentArchive::Entry&) -> std::expected<bool, QString> {
            ++visited;
            return false;
        });
        QVERIFY(!walked);
        QCOMPARE(walked.error(), QStringLiteral("The archive is damaged: entries of its central directory overlap"));
        // The refusal comes before the first entry, so the visitor is not called even once.
        QCOMPARE(visited, 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Could not parse mod zip: .*damaged"));
        Mod mod{QFileInfo(jar)};
        QVERIFY(!ModUtils::processZIP(mod, ModUtils::ProcessingLevel::Full));
    }

    // Records that share no bytes are sound, whatever their names.
    void neighbouringRecordsAreSound()
    {
        // The two empty entries are the edge case: they have headers but no data, so their
        // neighbours follow closely. Records that merely touch must not be taken for overlapping
        // ones.
        const QByteArray zip = ContentFixtures::storedZip({{"META-INF/MANIFEST.MF", kManifest}, {"a", ""}, {"b", ""},
                                                           {"META-INF/mods.toml", kJarVersionToml}},
                                                          {0, 1, 2, 3});
        const auto index = ZipIndex::fromBytes(zip);
        QVERIFY(index.has_value());
        QVERIFY(!index->isDamaged());
        const QString jar = path("neighbours.jar");
        Fixture::writeFile(jar, zip);
        Mod mod{QFileInfo(jar)};
        QVERIFY(ModUtils::processZIP(mod, ModUtils::ProcessingLevel::Full));
        QCOMPARE(summary(mod, true), QStringLiteral("forgemod/1.2.3/2"));
    }

    void icon_data()
    {
        QTest::addColumn<QString>("iconFile");
        QTest::addColumn<QByteArray>("iconData");
        QTest::addColumn<QString>("warning");
        QTest::newRow("png") << "assets/icon.png" << ContentFixtures::image("PNG") << QString();
        // Not square, so it also shows that both sides stay within the 32 by 32 box asked for
        // below.
        QTest::newRow("jpeg") << "icon.jpg" << ContentFixtures::image("JPEG", {100, 50}) << QString();
        QTest::newRow("missing entry") << "nope.png" << QByteArray()
                                       << "Mod at \".*icon-missing entry.jar\" does not have a valid icon: \"Failed to set 'nope.png' as current file in zip archive\"";
        QTest::newRow("not an image") << "bad.png" << QByteArray("garbage")
                                      << "Mod at \".*\" does not have a valid icon: \"invalid png image\"";
    }
    void icon()
    {
        QFETCH(QString, iconFile);
        QFETCH(QByteArray, iconData);
        QFETCH(QString, warning);
        const QString jar = path(QStringLiteral("icon-%1.jar").arg(QTest::currentDataTag()));
        Entries entries{file("fabric.mod.json", R"({"schemaVersion":1,"id":"m","icon":")" + iconFile.toUtf8() + R"("})")};
        // Empty data means that the entry is left out of the jar while the metadata still names
        // it, which is the "missing entry" row.
        if (!iconData.isEmpty())
            entries << file(iconFile, iconData);
        QVERIFY(Fixture::write(jar, entries));
        Mod mod{QFileInfo(jar)};
        QVERIFY(ModUtils::processZIP(mod, ModUtils::ProcessingLevel::Full));
        // An image that cannot be decoded logs two warnings, this one and the one in the row's
        // pattern, so both are announced.
        if (iconFile == "bad.png")
            QTest::ignoreMessage(QtWarningMsg, "Failed to parse mod logo: \"bad.png\" from \"m\"");
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        const QPixmap pixmap = mod.icon({32, 32}, Qt::KeepAspectRatio);
        QCOMPARE(pixmap.isNull(), !warning.isEmpty());
        if (!pixmap.isNull()) {
            QVERIFY(pixmap.width() <= 32 && pixmap.height() <= 32);
            // An empty size returns the picture as the mod keeps it. It is 64 wide for the JPEG
            // made 100 wide as well, so what is kept is a reduced copy.
            QCOMPARE(mod.icon({0, 0}).size().width(), 64);
        } else {
            // A failed load is not tried again (no second warning).
            QVERIFY(mod.icon({32, 32}).isNull());
        }
    }

    void mcmodInfoIconFromTheRoot()
    {
        const QString jar = path("slash-logo.jar");
        QVERIFY(Fixture::write(jar, {file("mcmod.info", R"([{"modid":"old","logoFile":"/assets/old/logo.png"}])"),
                                     file("assets/old/logo.png", ContentFixtures::image("PNG"))}));
        Mod mod{QFileInfo(jar)};
        QVERIFY(ModUtils::processZIP(mod, ModUtils::ProcessingLevel::Full));
        // The details keep the leading slash from mcmod.info, while the entry in the jar has none.
        // Loading the icon has to bridge that difference, or the lookup by name would find
        // nothing.
        QCOMPARE(mod.details().iconFile, QStringLiteral("/assets/old/logo.png"));
        QVERIFY(!mod.icon({32, 32}).isNull());
    }

    void iconWithoutIconFile()
    {
        // none.jar is not created. The warning is about the icon name missing from the details,
        // not about the missing file.
        Mod mod{QFileInfo(path("none.jar"))};
        QTest::ignoreMessage(QtWarningMsg, "No Iconfile set, be sure to parse the mod first");
        QPixmap pixmap;
        QVERIFY(!ModUtils::loadIconFile(mod, &pixmap));
        QVERIFY(mod.icon({32, 32}).isNull());  // no icon file: nothing tried
    }

    void iconOfLitemodAndFolder()
    {
        const QString lite = path("i.litemod");
        QVERIFY(Fixture::write(lite, {file("litemod.json", "{}")}));
        ModDetails d;
        // The name is set by hand because an empty one would end in the "No Iconfile set" warning
        // before the kind of mod is looked at. Neither target holds an x.png; the litemod and the
        // folder are turned down for their type.
        d.iconFile = "x.png";
        Mod liteMod{QFileInfo(lite)};
        liteMod.setDetails(d);
        QPixmap pixmap;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("does not have a valid icon: \"litemods do not have icons\"$"));
        QVERIFY(!ModUtils::loadIconFile(liteMod, &pixmap));
        QDir().mkpath(path("folder-mod"));
        Mod folderMod{QFileInfo(path("folder-mod"))};
        folderMod.setDetails(d);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("does not have a valid icon: \"Invalid type for mod, can not load icon.\"$"));
        QVERIFY(!ModUtils::loadIconFile(folderMod, &pixmap));
    }
};

QTEST_MAIN(ModParseTest)
#include "ModParseTest.moc"
