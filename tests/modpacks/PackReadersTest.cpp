/*
 * Feeds small pack files to the Modrinth index reader, the override list functions and the Flame
 * manifest reader, then checks the values or the exact error text they give. Inputs are built as
 * JSON objects or raw text, written into one temporary folder shared by the tests, and read back
 * by path. For the error cases a _data slot supplies rows and the slot of the same name runs once
 * per row. The error strings are compared whole, so rewording a message in a reader means changing
 * its row here.
 */
#include "support/TestFiles.h"

#include "modpacks/OverrideLists.h"
#include "modpacks/flame/FlameManifest.h"
#include "modpacks/modrinth/PackFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Has the length of a SHA-512 digest in hex: 128 digits for 64 bytes. A letter is used because
// upper-casing it must change the text while leaving the bytes the same, which a decimal digit
// could not show.
const QString sha512(128, QLatin1Char('a'));

// Gives a file entry that reads without error unless an argument spoils it, so a row can fail for
// one reason at a time. There is no "env" key, which puts the entry among the required files;
// tests add one where they need it.
QJsonObject entry(const QString& path, const QJsonValue& downloads = QJsonArray{ "https://cdn.example/a.jar" },
                  const QString& hash = sha512)
{
    return QJsonObject{ { "path", path },
                        { "hashes", QJsonObject{ { "sha1", QString(40, 'b') }, { "sha512", hash } } },
                        { "downloads", downloads },
                        { "fileSize", 3 } };
}

// The default dependencies are the pair that passes the target check, so an index with an empty
// file list reads cleanly until a test alters one key.
QJsonObject index(const QJsonArray& files,
                  const QJsonObject& dependencies = { { "minecraft", "1.21.11" }, { "fabric-loader", "0.16.10" } })
{
    return QJsonObject{ { "formatVersion", 1 }, { "game", "minecraft" }, { "versionId", "v1" },
                        { "name", "Pack" },    { "files", files },        { "dependencies", dependencies } };
}

}  // namespace

// The folder lives as long as the test object, so files from one test are still there in the next.
// Rows reuse names such as manifest.json, so each read has to follow its own write.
class PackReadersTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        TestFiles::write(path, bytes);
        return path;
    }
    QString writeJson(const QString& name, const QJsonObject& object)
    {
        return write(name, QJsonDocument(object).toJson());
    }

private slots:
    // The column names and types must match the QFETCH calls in modrinthIndexErrors. A string
    // literal streamed into a row is stored as a QString, which is why the "error" column has that
    // type.
    void modrinthIndexErrors_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("error");
        auto doc = [](QJsonObject object) { return QJsonDocument(object).toJson(); };
        QJsonObject twoFormat = index({});
        twoFormat["formatVersion"] = 2;
        QJsonObject halfFormat = index({});
        // JSON numbers are doubles, so 1.5 passes as a number and needs its own integer check; it
        // must not be cut down to the supported 1.
        halfFormat["formatVersion"] = 1.5;
        QJsonObject noFormat = index({});
        noFormat.remove("formatVersion");
        QJsonObject capital = index({});
        capital["game"] = "Minecraft";
        QTest::newRow("format 2") << doc(twoFormat) << "Unknown format version: 2";
        QTest::newRow("format 1.5") << doc(halfFormat) << "modrinth.index.json is not an integer";
        QTest::newRow("no format") << doc(noFormat) << "modrinth.index.json is missing from its parent object";
        QTest::newRow("game case") << doc(capital) << "Unknown game: Minecraft";
        QTest::newRow("not an object") << QByteArray("[]") << "modrinth.index.json is not an object";
        QTest::newRow("sha512 empty") << doc(index({ entry("mods/a.jar", QJsonArray{ "https://x/a" }, "") }))
                                      << "'sha512' is not a SHA-512 digest";
        // Right length, wrong digits. QByteArray::fromHex skips characters that are not hex, so
        // decoding alone would not report this one.
        QTest::newRow("sha512 not hex") << doc(index({ entry("mods/a.jar", QJsonArray{ "https://x/a" }, QString(128, 'z')) }))
                                        << "'sha512' is not a SHA-512 digest";
        // Right digits, one short. fromHex accepts an odd count: 127 digits still decode to 64
        // bytes, so the length has to be judged on the text and not on the decoded bytes.
        QTest::newRow("sha512 127 digits")
            << doc(index({ entry("mods/a.jar", QJsonArray{ "https://x/a" }, QString(127, 'a')) }))
            << "'sha512' is not a SHA-512 digest";
        QTest::newRow("no hashes") << doc(index({ QJsonObject{ { "path", "mods/a.jar" } } }))
                                   << "'hashes' is missing from its parent object";
        // With no other URL to fall back on, a malformed one fails the index. In
        // modrinthIndexEntries the same kind of URL is dropped because a good one stands beside
        // it.
        QTest::newRow("single bad url") << doc(index({ entry("mods/a.jar", QJsonArray{ "not a url at all ::" }) }))
                                        << "Download URL for mods/a.jar is not a correctly formatted URL";
        // These parse as URLs, but their schemes are not accepted for a download, and they get the
        // same message as malformed text.
        for (const char* scheme : { "file:///etc/passwd", "data:text/plain,hi", "qrc:/x", "ftp://h/x" })
            QTest::newRow(scheme) << doc(index({ entry("mods/a.jar", QJsonArray{ scheme }) }))
                                  << "Download URL for mods/a.jar is not a correctly formatted URL";
        QTest::newRow("wrong game version")
            << doc(index({}, { { "minecraft", "1.20.1" }, { "fabric-loader", "0.16.10" } }))
            << "Modpack must target Minecraft 1.21.11 with Fabric Loader.";
        // The key is present but empty, which counts the same as having no loader.
        QTest::newRow("empty loader") << doc(index({}, { { "minecraft", "1.21.11" }, { "fabric-loader", "" } }))
                                      << "Modpack must target Minecraft 1.21.11 with Fabric Loader.";
        QTest::newRow("no loader") << doc(index({}, { { "minecraft", "1.21.11" } }))
                                   << "Modpack must target Minecraft 1.21.11 with Fabric Loader.";
        // The accepted Minecraft and Fabric pair does not excuse further loaders. QJsonObject
        // keeps its keys sorted, so "forge" comes before "quilt-loader" whatever order they are
        // written in here.
        QTest::newRow("forge and quilt")
            << doc(index({}, { { "minecraft", "1.21.11" }, { "fabric-loader", "0.16.10" }, { "quilt-loader", "1" },
                               { "forge", "2" } }))
            << "Unsupported modpack loader or dependency: forge";
    }

    void modrinthIndexErrors()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, error);
        const auto read = Modrinth::readIndexFile(write("modrinth.index.json", document), true);
        // QVERIFY leaves the slot when it fails, so error() is asked for only after a read that
        // did fail.
        QVERIFY(!read);
        QCOMPARE(read.error(), error);
    }

    void modrinthIndexEntries()
    {
        const QString upper = sha512.toUpper();
        // Six entries go in and four come out: a.jar, b.jar and c.jar as required, opt.jar as
        // optional. The backslash in the first path must come out as a slash. serveronly.jar has
        // an "env" that names no client and is left out, and it carries no hashes, so it too must
        // be dropped before those are read.
        const QJsonArray files{
            entry("mods\\a.jar", QJsonArray{ "not a url ::", "https://cdn.example/a.jar" }),
            [] {
                auto e = entry("mods/opt.jar");
                e["env"] = QJsonObject{ { "client", "optional" }, { "server", "required" } };
                return e;
            }(),
            [] {
                // Skipped before its other keys are looked at.
                return QJsonObject{ { "path", "server.jar" }, { "env", QJsonObject{ { "client", "unsupported" } } } };
            }(),
            QJsonObject{ { "path", "serveronly.jar" }, { "env", QJsonObject{ { "server", "required" } } } },
            [&] {
                auto e = entry("mods/b.jar", QJsonArray{ "https://cdn.example/b.jar", "bad ::" }, upper);
                // An empty "env" is treated like none at all, so b.jar stays required, unlike
                // serveronly.jar whose "env" names just the server.
                e["env"] = QJsonObject{};
                return e;
            }(),
            entry("mods/c.jar", QJsonArray{}),
        };
        const auto read = Modrinth::readIndexFile(writeJson("modrinth.index.json", index(files)), true);
        QVERIFY2(read, qPrintable(read.error()));
        QCOMPARE(read->versionId, QStringLiteral("v1"));
        QCOMPARE(read->name, QStringLiteral("Pack"));
        QCOMPARE(read->minecraftVersion, QStringLiteral("1.21.11"));
        QCOMPARE(read->fabricVersion, QStringLiteral("0.16.10"));
        QCOMPARE(read->required.size(), size_t(3));
        QCOMPARE(read->required[0].path, QStringLiteral("mods/a.jar"));
        QCOMPARE(QList<QUrl>(read->required[0].downloads), QList<QUrl>{ QUrl("https://cdn.example/a.jar") });
        QCOMPARE(read->required[1].path, QStringLiteral("mods/b.jar"));
        QCOMPARE(QList<QUrl>(read->required[1].downloads), QList<QUrl>{ QUrl("https://cdn.example/b.jar") });
        // Upper-case digits are the same digest.
        QCOMPARE(read->required[1].hash, QByteArray::fromHex(sha512.toLatin1()));
        // An empty download list is not an error; the file is kept and simply has no URL.
        QCOMPARE(read->required[2].downloads.size(), 0);
        QCOMPARE(read->optional.size(), size_t(1));
        QCOMPARE(read->optional[0].path, QStringLiteral("mods/opt.jar"));
    }

    void modrinthIndexForUpdateSkipsTheGate()
    {
        // A Forge-only pack fails the target check, so the second argument alone decides between
        // the two results below.
        const QString file = writeJson("old.json", index({ entry("mods/a.jar") }, { { "forge", "1" } }));
        QVERIFY(Modrinth::readIndexFile(file, false));
        QVERIFY(!Modrinth::readIndexFile(file, true));
    }

    void overrideLists()
    {
        const QString folder = m_dir.filePath("ov");
        TestFiles::write(folder + "/config/a.txt", "a");
        TestFiles::write(folder + "/mods/b.jar", "b");
        TestFiles::write(folder + "/.hidden", "h");
        // The trailing space is part of the name, so neither the writer nor the reader may trim
        // lines.
        TestFiles::write(folder + "/trailing ", "t");
        // Lists hold files, so this folder must leave no line.
        QDir().mkpath(folder + "/empty");
        const QString parent = m_dir.filePath("mrpack");
        writeOverrideList("overrides", parent, folder);
        QStringList read = readOverrideList("overrides", parent);
        // The text ends with a line break, and the reader gives one empty item after the last
        // name. It is removed before sorting, which would otherwise move it to the front.
        QCOMPARE(read.last(), QString());
        read.removeLast();
        // The order in which a folder is walked is not fixed, so the names are sorted before
        // comparing.
        read.sort();
        QCOMPARE(read, (QStringList{ "config/a.txt", "mods/b.jar", "trailing " }));
        const QByteArray bytes = TestFiles::read(parent + "/overrides.txt", {});
        QVERIFY(bytes.endsWith('\n'));
        QVERIFY(!bytes.contains(".hidden"));

        // Only the line break goes; spaces and "\r" inside stay.
        TestFiles::write(parent + "/crlf.txt", "a \r\nb\n c");
        QCOMPARE(readOverrideList("crlf", parent), (QStringList{ "a ", "b", " c", "" }));
        // A missing list gives no items at all, not even the trailing empty one. In the list above
        // that item appears although the text has no final line break.
        QCOMPARE(readOverrideList("missing", parent), QStringList());
    }

    void overrideListLeavesOutLineBreaks()
    {
        const QString folder = m_dir.filePath("ov2");
        TestFiles::write(folder + "/good.txt", "g");
        // One line holds one name, so this file would read back as "bad" and "name", two files
        // that do not exist. The writer has to leave it out.
        TestFiles::write(folder + "/bad\nname", "b");
        const QString parent = m_dir.filePath("lists");
        writeOverrideList("overrides", parent, folder);
        QCOMPARE(readOverrideList("overrides", parent), (QStringList{ "good.txt", "" }));
    }

    void flameManifestErrors_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("error");
        QTest::newRow("type case") << QByteArray(R"({"manifestType":"MinecraftModpack","manifestVersion":1,"minecraft":{"version":"1.21.11"}})")
                                   << "Not a modpack manifest!";
        QTest::newRow("no type") << QByteArray(R"({"manifestVersion":1})")
                                 << "'manifestType' is missing from its parent object";
        // "minecraft" is missing as well, yet the version is what gets reported: it is checked
        // first, so a manifest of another version is not blamed for its layout.
        QTest::newRow("version 2") << QByteArray(R"({"manifestType":"minecraftModpack","manifestVersion":2})")
                                   << "Unknown manifest version (2)";
        QTest::newRow("version 1.5") << QByteArray(R"({"manifestType":"minecraftModpack","manifestVersion":1.5})")
                                     << "'manifestVersion' is not an integer";
        // Text is not converted to a number, even when it spells the supported version.
        QTest::newRow("version string") << QByteArray(R"({"manifestType":"minecraftModpack","manifestVersion":"1"})")
                                        << "'manifestVersion' is not a double";
        QTest::newRow("no minecraft") << QByteArray(R"({"manifestType":"minecraftModpack","manifestVersion":1})")
                                      << "'minecraft' is missing from its parent object";
        // One bad entry fails the whole manifest, although the first file is fine. The message
        // names project 7 because a file id of 0 could not identify the entry.
        QTest::newRow("file id zero")
            << QByteArray(R"({"manifestType":"minecraftModpack","manifestVersion":1,"minecraft":{"version":"1.21.11"},
                "files":[{"projectID":5,"fileID":10},{"projectID":7,"fileID":0}]})")
            << "The 'fileID' 0 of project 7 names no file";
        QTest::newRow("file id negative")
            << QByteArray(R"({"manifestType":"minecraftModpack","manifestVersion":1,"minecraft":{"version":"1.21.11"},
                "files":[{"projectID":7,"fileID":-3}]})")
            << "The 'fileID' -3 of project 7 names no file";
        QTest::newRow("loader without id")
            << QByteArray(R"({"manifestType":"minecraftModpack","manifestVersion":1,"minecraft":{"version":"1","modLoaders":[{}]}})")
            << "'id' is missing from its parent object";
    }

    void flameManifestErrors()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, error);
        Flame::Manifest manifest;
        const auto read = Flame::readManifestFile(manifest, write("manifest.json", document));
        QVERIFY(!read);
        QCOMPARE(read.error(), error);
        // The manifest is filled in place, so some rows fail after parts of it may have been read;
        // isLoaded is what must stay false for them all.
        QVERIFY(!manifest.isLoaded);
    }

    void flameManifestDefaultsAndFiles()
    {
        Flame::Manifest minimal;
        // Optional keys of the wrong type fall back to their defaults instead of failing: the
        // number as name gives "Unnamed", the text "4096" gives 0, and the text for modLoaders
        // gives an empty list. Required keys such as manifestVersion fail in that case.
        QVERIFY(Flame::readManifestFile(
            minimal, write("min.json", R"({"manifestType":"minecraftModpack","manifestVersion":1,"minecraft":{"version":"1.21.11","modLoaders":"x","recommendedRam":"4096"},"name":5})")));
        QVERIFY(minimal.isLoaded);
        QCOMPARE(minimal.name, QStringLiteral("Unnamed"));
        QCOMPARE(minimal.author, QStringLiteral("Anonymous"));
        QCOMPARE(minimal.overrides, QStringLiteral("overrides"));
        QCOMPARE(minimal.minecraft.recommendedRam, 0);
        QVERIFY(minimal.minecraft.modLoaders.isEmpty());

        Flame::Manifest full;
        // Files are keyed by file id, so the third entry replaces the first under 30 and project 3
        // remains. Its missing "required" means true, while the explicit false of file 10 is kept.
        QVERIFY(Flame::readManifestFile(full, write("full.json", R"({"manifestType":"minecraftModpack","manifestVersion":1,
            "minecraft":{"version":"1.21.11","modLoaders":[{"id":"fabric-0.16.10","primary":true}],"recommendedRam":4096},
            "name":"","files":[{"projectID":1,"fileID":30,"required":"false"},{"projectID":2,"fileID":10,"required":false},
            {"projectID":3,"fileID":30}]})")));
        // An empty name is a valid string and is kept; the default is for a name that is absent or
        // of another type.
        QCOMPARE(full.name, QString());
        QCOMPARE(full.minecraft.recommendedRam, 4096);
        QCOMPARE(full.minecraft.modLoaders.size(), 1);
        QCOMPARE(full.minecraft.modLoaders[0].id, QStringLiteral("fabric-0.16.10"));
        QCOMPARE(full.files.keys(), (QList<int>{ 10, 30 }));
        QVERIFY(!full.files[10].required);
        QCOMPARE(full.files[30].projectId, 3);
        QVERIFY(full.files[30].required);
        QCOMPARE(full.files[30].targetFolder, QStringLiteral("mods"));
    }
};

// Runs the slots on a QCoreApplication, since nothing here needs a display. The moc include below
// is needed because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(PackReadersTest)
#include "PackReadersTest.moc"
