/*
 * Checks how version files are read, judged, written and loaded from disk. JSON text goes through
 * doc into versionFileFromJson, which either fails with a message or yields a file that may carry
 * problems of its own. Files that were read are then passed to versionFileToJson and often read
 * again, to pin down which keys survive. The last slots go through real files in temporary
 * folders, where loadVersionFile turns failures into a file holding one problem. Slots share only
 * the helpers in the anonymous namespace, so they don't depend on each other's order.
 */
#include "ProblemSeverityMetaType.h"
#include "meta/GameVersionFormat.h"
#include "meta/VersionFileFormat.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Parses a fixture and aborts the whole run if it isn't valid JSON, so that a typo in a test can't
// pass for a reader error. Malformed text is therefore tested in loadErrors, which writes raw
// bytes to disk and bypasses this helper.
QJsonDocument doc(const QByteArray& json)
{
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture: %s", qPrintable(error.errorString()));
    return document;
}

// Reduces the reader's result to a plain pointer, null on a read error. The message is logged
// first, because a failing QVERIFY(file) would only tell that the pointer was null.
VersionFile::Ptr read(const QByteArray& json, bool requireOrder = false)
{
    auto file = versionFileFromJson(doc(json), QStringLiteral("test.json"), requireOrder);
    if (!file)
        qWarning() << "unexpected read error" << file.error();
    return file ? *file : VersionFile::Ptr();
}

// Keeps the order in which the problems were recorded, so comparing the list also fixes the order
// of the reader's checks.
QStringList problemTexts(const VersionFile::Ptr& file)
{
    QStringList out;
    for (const auto& problem : file->getProblems())
        out << problem.description;
    return out;
}

} // namespace

class VersionFileFormatTest : public QObject {
    Q_OBJECT

private slots:
    // Rows for input that yields no file at all. Input that is odd but still gives a file belongs
    // in problems_data.
    void readErrors_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");

        QTest::newRow("array document") << QByteArray("[]") << "test.json is not an object";
        QTest::newRow("format 2") << QByteArray(R"({"formatVersion":2})") << "format version is not supported";
        // The number must be a JSON number; the text "1" is refused even though 1 is a supported
        // format.
        QTest::newRow("format text") << QByteArray(R"({"formatVersion":"1"})") << "format version is not a number";
        QTest::newRow("tweaker number") << QByteArray(R"({"+tweakers":[1]})") << "Value is not a string";
        QTest::newRow("traits not array") << QByteArray(R"({"+traits":"x"})") << "Value is not an array";
        QTest::newRow("applet class number") << QByteArray(R"({"appletClass":1})") << "Value is not a string";
        QTest::newRow("jar mods element") << QByteArray(R"({"jarMods":[1]})") << "Value is not an object";
        QTest::newRow("legacy jar mod without name")
            << QByteArray(R"({"+jarMods":[{"originalName":"x"}]})")
            << "test.json contains a jarmod that doesn't have a 'name' field";
        // The raw string passes \/ on to the JSON parser unchanged, which reads it as a plain
        // slash.
        QTest::newRow("library without name") << QByteArray(R"({"libraries":[{"url":"https:\/\/x/"}]})")
                                              << "test.json contains a library that doesn't have a 'name' field";
        QTest::newRow("hint not string") << QByteArray(R"({"libraries":[{"name":"a:b:1","VRK-hint":3}]})")
                                         << "Value is not a string";
        QTest::newRow("agent argument number") << QByteArray(R"({"+agents":[{"name":"a:b:1","argument":1}]})")
                                               << "Value is not a string";
        QTest::newRow("main jar not object") << QByteArray(R"({"mainJar":"a:b:1"})") << "'mainJar' is not an object";
        QTest::newRow("volatile string") << QByteArray(R"({"volatile":"yes"})") << "'volatile' is not a bool";
        QTest::newRow("requires not array") << QByteArray(R"({"requires":{}})") << "'requires' is not an array";
        QTest::newRow("conflict without uid") << QByteArray(R"({"conflicts":[{"equals":"1"}]})")
                                              << "'uid' is missing from its parent object";
        QTest::newRow("runtime checksum not object") << QByteArray(R"({"runtimes":[{"checksum":"abc"}]})")
                                                     << "'checksum' is not an object";
        // The text fails as not being a double, while 1.5 in the next row passes that step and
        // fails on being whole. Both rows need the order to be asked for, which is why readErrors
        // passes true.
        QTest::newRow("order string") << QByteArray(R"({"order":"5"})") << "Value is not a double";
        QTest::newRow("order fraction") << QByteArray(R"({"order":1.5})") << "Value is not an integer";
        QTest::newRow("asset index without sha1")
            << QByteArray(R"({"assetIndex":{"id":"x","size":1,"totalSize":2,"url":"https:\/\/x"}})")
            << "'sha1' is missing from its parent object";
        QTest::newRow("launcher version fraction") << QByteArray(R"({"minimumLauncherVersion":18.5})")
                                                   << "Value is not an integer";
        // A missing "exclude" is reported just like one of the wrong type.
        QTest::newRow("extract without exclude")
            << QByteArray(R"({"libraries":[{"name":"a:b:1","extract":{}}]})") << "Value is not an array";
        QTest::newRow("download size text")
            << QByteArray(R"({"downloads":{"client":{"sha1":"a","size":"1","url":"https:\/\/x"}}})")
            << "'size' is not a double";
    }

    void readErrors()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        auto file = versionFileFromJson(doc(json), QStringLiteral("test.json"), true);
        QVERIFY(!file);
        // The whole message is compared, so rewording a reader error means changing its row too.
        QCOMPARE(file.error(), error);
    }

    // Rows where reading succeeds and the findings are attached to the file. All of them but those
    // about the uid set a valid one, since a missing uid is an error in itself and would add a
    // second text.
    void problems_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<ProblemSeverity>("severity");
        QTest::addColumn<QStringList>("texts");

        const QString illegalUid =
            QStringLiteral("The component's 'uid' contains illegal characters! This can cause security issues.");
        // Hyphens and single dots inside a uid are allowed; this is the counterpart to the refused
        // forms below.
        QTest::newRow("clean") << QByteArray(R"({"uid":"net.fabricmc.fabric-loader"})") << ProblemSeverity::None
                               << QStringList();
        // A missing uid gets the same text as one with illegal characters.
        QTest::newRow("no uid") << QByteArray(R"({})") << ProblemSeverity::Error << QStringList{illegalUid};
        QTest::newRow("uid with space") << QByteArray(R"({"uid":"net.a b"})") << ProblemSeverity::Error
                                        << QStringList{illegalUid};
        QTest::newRow("uid leading dot") << QByteArray(R"({"uid":".net"})") << ProblemSeverity::Error
                                         << QStringList{illegalUid};
        QTest::newRow("uid trailing dot") << QByteArray(R"({"uid":"net."})") << ProblemSeverity::Error
                                          << QStringList{illegalUid};
        QTest::newRow("uid with slash") << QByteArray(R"({"uid":"../net"})") << ProblemSeverity::Error
                                        << QStringList{illegalUid};
        // Having both keys is only a warning: the entries of both lists are still taken over, as
        // traitsAndLists checks.
        QTest::newRow("both library keys")
            << QByteArray(R"({"uid":"a","libraries":[{"name":"a:b:1"}],"+libraries":[{"name":"a:c:1"}]})")
            << ProblemSeverity::Warning
            << QStringList{QStringLiteral(
                   "Version file has both '+libraries' and 'libraries'. This is no longer supported.")};
        // The expected order is neither that of the fixture nor the sorted key order of
        // QJsonObject, but the order in which the reader reports. Empty arrays are reported too,
        // so the presence of the key is enough.
        QTest::newRow("unsupported keys")
            << QByteArray(R"({"uid":"a","+minecraftArguments":"x","tweakers":[],"-libraries":[]})")
            << ProblemSeverity::Error
            << QStringList{QStringLiteral("Version file contains unsupported element 'tweakers'"),
                           QStringLiteral("Version file contains unsupported element '-libraries'"),
                           QStringLiteral("Version file contains unsupported element '+minecraftArguments'")};
        // 18 is the highest value accepted without a warning; 19 in the next row is the first to
        // exceed it.
        QTest::newRow("launcher version 18") << QByteArray(R"({"uid":"a","minimumLauncherVersion":18})")
                                             << ProblemSeverity::None << QStringList();
        QTest::newRow("launcher version 19")
            << QByteArray(R"({"uid":"a","minimumLauncherVersion":19})") << ProblemSeverity::Warning
            << QStringList{QStringLiteral("The 'minimumLauncherVersion' value of this version (19) is higher than "
                                          "supported by Quorvale Launcher (18). It might not work properly!")};
        // A name that can't be parsed leaves the file readable and adds an error, whereas a
        // missing name in readErrors_data makes the whole read fail.
        QTest::newRow("broken library name")
            << QByteArray(R"({"uid":"a","libraries":[{"name":"not a coordinate"}]})") << ProblemSeverity::Error
            << QStringList{QStringLiteral("Library not a coordinate name is broken and cannot be processed.")};
        // The "id" asks for a main jar to be made up, and that needs the client download.
        // mainJarFallback covers the same case with the download present.
        QTest::newRow("main jar without client download")
            << QByteArray(R"({"uid":"a","id":"1.21.11"})") << ProblemSeverity::Error
            << QStringList{QStringLiteral(
                   "URL for the main jar could not be determined - Mojang removed the server that we used as fallback.")};
        // The override must be a plain file name. One that climbs out of its folder is reported
        // with both the library and the offending name.
        QTest::newRow("file name override leaving its folder")
            << QByteArray(R"({"uid":"a","mods":[{"name":"a:b:1","VRK-filename":"../../b.jar"}]})")
            << ProblemSeverity::Error
            << QStringList{QStringLiteral(
                   "Library a:b:1 has the file name ../../b.jar, which is not a plain file name and cannot be used.")};
    }

    void problems()
    {
        QFETCH(QByteArray, json);
        QFETCH(ProblemSeverity, severity);
        QFETCH(QStringList, texts);
        auto file = read(json);
        // A null pointer has to stop the row here, since the following lines dereference it.
        QVERIFY(file);
        QCOMPARE(file->getProblemSeverity(), severity);
        QCOMPARE(problemTexts(file), texts);
    }

    // A legacy jar mod's name becomes its file name, so the plain-name rule applies here too. The
    // entry stays in the list, but its storage suffix is null and it has no place on disk.
    void legacyJarModPathIsRefused()
    {
        auto file = read(R"({"uid":"a","name":"X","+jarMods":[{"name":"../escape.jar"}]})");
        QVERIFY(file);
        QCOMPARE(file->getProblemSeverity(), ProblemSeverity::Error);
        QVERIFY(file->jarMods.at(0)->storageSuffix(RuntimeContext{}).isNull());
    }

    void uidFromFileId()
    {
        // "fileId" stands in for the uid only while "uid" is missing; with both present, "uid"
        // wins.
        QCOMPARE(read(R"({"fileId":"org.lwjgl3"})")->uid, QStringLiteral("org.lwjgl3"));
        QCOMPARE(read(R"({"uid":"a","fileId":"b"})")->uid, QStringLiteral("a"));
        QVERIFY(isValidComponentUid(QStringLiteral("net.fabricmc.fabric-loader")));
        QVERIFY(!isValidComponentUid(QString()));
        // Two dots in a row are refused, although single dots between parts are fine.
        QVERIFY(!isValidComponentUid(QStringLiteral("a..b")));
    }

    void order_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("requireOrder");
        QTest::addColumn<int>("order");
        // Without requireOrder the value 5 in the file is ignored and the order stays 0.
        QTest::newRow("not asked") << QByteArray(R"({"uid":"a","order":5})") << false << 0;
        QTest::newRow("asked") << QByteArray(R"({"uid":"a","order":5})") << true << 5;
        QTest::newRow("asked but missing") << QByteArray(R"({"uid":"a"})") << true << 0;
    }

    void order()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, requireOrder);
        QFETCH(int, order);
        // A missing order is logged as critical but adds no problem to the file. The expectation
        // must be registered before the read, and Qt Test fails the row if the message never
        // comes. The search runs over the raw bytes, so a row may not mention "order" elsewhere in
        // its JSON.
        if (requireOrder && !json.contains("order"))
            QTest::ignoreMessage(QtCriticalMsg, "\"test.json\" doesn't contain an order field");
        auto file = read(json, requireOrder);
        QCOMPARE(file->order, order);
        QCOMPARE(file->getProblemSeverity(), ProblemSeverity::None);
    }

    void traitsAndLists()
    {
        auto file = read(R"({"uid":"a","+traits":["t","t"],"+tweakers":["x","y"],"+jvmArgs":["-Da=1"],
                            "libraries":[{"name":"a:first:1"}],"+libraries":[{"name":"a:second:1"}],
                            "jarMods":[{"name":"j:a:1"}],"+jarMods":[{"name":"ignored.jar"}]})");
        // Traits form a set, so the repeated "t" counts once, while the tweakers below keep their
        // order.
        QCOMPARE(file->traits, QSet<QString>{QStringLiteral("t")});
        QCOMPARE(file->addedTweakers, (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
        QCOMPARE(file->libraries.size(), 2);
        // Entries of "libraries" come before those of "+libraries". QJsonObject sorts its keys and
        // would put "+libraries" first, so the reader can't simply walk through the keys.
        QCOMPARE(file->libraries.at(0)->name.artifact, QStringLiteral("first"));
        QCOMPARE(file->libraries.at(1)->name.artifact, QStringLiteral("second"));
        // With "jarMods" present the legacy "+jarMods" is left out altogether rather than
        // appended, hence one entry and not two.
        QCOMPARE(file->jarMods.size(), 1);
        QCOMPARE(file->jarMods.at(0)->name.serialize(), QStringLiteral("j:a:1"));
    }

    void legacyJarMod()
    {
        const QByteArray json = "{\"uid\":\"a\",\"name\":\"Cool Mod (jar mod)\",\"+jarMods\":[{\"name\":\"cool.jar\"}]}";
        // The same text is read twice because the artifact name is generated on each read. Its
        // value can't be predicted, so only its length and the difference between the two reads
        // are checked.
        auto first = read(json);
        auto second = read(json);
        const auto& jarMod = first->jarMods.at(0);
        QCOMPARE(jarMod->filenameOverride, QStringLiteral("cool.jar"));
        QCOMPARE(jarMod->hint, QStringLiteral("local"));
        // Without an "originalName" the display name comes from the file's own name, minus the "
        // (jar mod)" ending: "Cool Mod (jar mod)" becomes "Cool Mod".
        QCOMPARE(jarMod->displayNameOverride, QStringLiteral("Cool Mod"));
        QCOMPARE(jarMod->name.group, QStringLiteral("org.zentrik.jarmods"));
        QCOMPARE(jarMod->name.version, QStringLiteral("1"));
        QCOMPARE(jarMod->name.artifact.size(), 36);
        QVERIFY(jarMod->name.artifact != second->jarMods.at(0)->name.artifact);

        auto named = read(R"({"uid":"a","+jarMods":[{"name":"c.jar","originalName":"Original"}]})");
        // An "originalName" in the entry takes precedence; this file has no name to fall back on.
        QCOMPARE(named->jarMods.at(0)->displayNameOverride, QStringLiteral("Original"));

        // Written back as an ordinary jar mod library.
        const QJsonObject written = versionFileToJson(first).object();
        QVERIFY(!written.contains(u"+jarMods"));
        // The former "name" now lives in the file name override, which is how the jar is still
        // found after the conversion.
        QCOMPARE(written.value(u"jarMods").toArray().at(0).toObject().value(u"VRK-filename").toString(),
                 QStringLiteral("cool.jar"));
    }

    void requirements()
    {
        auto file = read(R"({"uid":"a","mcVersion":"1.21.11"})");
        // "mcVersion" is turned into a requirement on net.minecraft with that exact version. The
        // size_t cast gives QCOMPARE the same type on both sides.
        QCOMPARE(file->requirements.size(), size_t(1));
        QCOMPARE(file->requirements.begin()->uid, QStringLiteral("net.minecraft"));
        QCOMPARE(file->requirements.begin()->equalsVersion, QStringLiteral("1.21.11"));

        // An explicit requirement on net.minecraft blocks the one from "mcVersion". The result is
        // a single entry with 1.20 suggested and no exact version, so 1.21.11 is dropped and not
        // merged in.
        auto named = read(R"({"uid":"a","mcVersion":"1.21.11","requires":[{"uid":"net.minecraft","suggests":"1.20"}]})");
        QCOMPARE(named->requirements.size(), size_t(1));
        QCOMPARE(named->requirements.begin()->equalsVersion, QString());
        QCOMPARE(named->requirements.begin()->suggests, QStringLiteral("1.20"));
    }

    // The misspelled key is still read for files that carry it, but loses to the properly spelled
    // one when both are there.
    void absoluteUrlKeys_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("url");
        QTest::newRow("misspelled only") << QByteArray(R"({"name":"a:b:1","VRK-absulute_url":"https:\/\/old"})")
                                         << "https://old";
        QTest::newRow("both") << QByteArray(R"({"name":"a:b:1","VRK-absulute_url":"https:\/\/old","VRK-absoluteUrl":"https:\/\/new"})")
                              << "https://new";
        QTest::newRow("neither") << QByteArray(R"({"name":"a:b:1"})") << QString();
    }

    void absoluteUrlKeys()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, url);
        ProblemContainer problems;
        // The library reader adds its findings to a container passed in by the caller, so this
        // slot can run it without a whole version file.
        auto library = versionLibraryFromJson(problems, doc(json).object(), QStringLiteral("x"));
        QVERIFY(library);
        QCOMPARE((*library)->absoluteUrl, url);
        // Only the proper spelling is written, so a file is converted the first time it is saved.
        // The result wraps a shared pointer, and library->get() reaches the raw one the writer
        // takes.
        QVERIFY(!versionLibraryToJson(library->get()).contains(u"VRK-absulute_url"));
    }

    // Without a "mainJar" the reader builds one from "id" and the client download; for id 1.21.11
    // the name becomes com.mojang:minecraft:1.21.11:client.
    void mainJarFallback()
    {
        auto file = read(R"({"uid":"net.minecraft","id":"1.21.11",
                            "downloads":{"client":{"sha1":"0123","size":10,"url":"https:\/\/x/client.jar"}}})");
        QCOMPARE(file->getProblemSeverity(), ProblemSeverity::None);
        QVERIFY(file->mainJar);
        QCOMPARE(file->mainJar->name.serialize(), QStringLiteral("com.mojang:minecraft:1.21.11:client"));
        // The made-up library must carry the same download as the file's own "client" entry.
        QCOMPARE(file->mainJar->mojangDownloads->artifact, file->downloads.value(QStringLiteral("client")));
        // Without an "id" nothing is built, and the main jar stays null.
        QVERIFY(!read(R"({"uid":"a"})")->mainJar);
    }

    void volatileFlag()
    {
        auto file = read(R"({"uid":"a","volatile":false})");
        QVERIFY(!file->isVolatile);
        // False is the default and is left out on writing, so a missing key and an explicit false
        // end up the same.
        QVERIFY(!versionFileToJson(file).object().contains(u"volatile"));
        auto set = read(R"({"uid":"a","volatile":true})");
        QCOMPARE(versionFileToJson(set).object().value(u"volatile"), QJsonValue(true));
    }

    void roundTrip()
    {
        // A broad fixture that mixes keys which must survive with ones that are only read, such as
        // "order", "fileId" and "runtimes". The two times name the same instant with different
        // offsets, and the client download has an empty "path"; both are details that a careless
        // writer would lose. A new key in the format should be added here as well.
        const QByteArray json = R"({
            "formatVersion": 1, "order": 7, "name": "Fabric Loader", "uid": "net.fabricmc.fabric-loader",
            "version": "0.17.3", "fileId": "ignored", "mcVersion": "1.21.11",
            "id": "1.21.11", "mainClass": "net.fabricmc.loader.impl.launch.knot.KnotClient",
            "minecraftArguments": "--username ${auth_player_name}", "type": "release",
            "assets": "27", "assetIndex": {"id": "27", "sha1": "ab", "size": 5, "totalSize": 9, "url": "https:\/\/x/27.json"},
            "releaseTime": "2025-12-09T10:00:00+00:00", "time": "2025-12-09T11:00:00+01:00",
            "minimumLauncherVersion": 14, "compatibleJavaMajors": [21, 22], "compatibleJavaName": "java-runtime-delta",
            "downloads": {"client": {"sha1": "cd", "size": 3, "url": "https:\/\/x/c.jar", "path": ""}},
            "mainJar": {"name": "com.mojang:minecraft:1.21.11:client", "downloads": {"artifact": {"sha1": "cd", "size": 3, "url": "https:\/\/x/c.jar"}}},
            "appletClass": "net.minecraft.client.MinecraftApplet",
            "+tweakers": ["a.Tweaker"], "+traits": ["FirstThreadOnMacOS"], "+jvmArgs": ["-Dx=1"],
            "+agents": [{"name": "a:agent:1", "argument": "opt"}, {"name": "a:agent2:1"}],
            "libraries": [{"name": "org.lwjgl:lwjgl:3.3.3", "url": "https:\/\/maven/",
                           "natives": {"linux": "natives-linux"}, "extract": {"exclude": ["META-INF/"]},
                           "rules": [{"action": "allow", "os": {"name": "linux"}}],
                           "downloads": {"classifiers": {"natives-linux": {"sha1": "ee", "size": 1, "url": "https:\/\/x/n.jar"}}},
                           "VRK-hint": "always-stale", "VRK-absoluteUrl": "https:\/\/abs/x.jar",
                           "VRK-filename": "x.jar", "VRK-displayname": "X"}],
            "mavenFiles": [{"name": "a:maven:1"}], "jarMods": [{"name": "a:jar:1"}], "mods": [{"name": "a:mod:1"}],
            "conflicts": [{"uid": "org.quiltmc.quilt-loader"}], "volatile": true,
            "runtimes": [{"name": "java-runtime-delta"}]
        })";
        // The order is asked for, so its absence from the output below comes from the writer and
        // not from skipping it on reading.
        auto file = read(json, true);
        QVERIFY(file);
        QCOMPARE(file->getProblemSeverity(), ProblemSeverity::None);
        QCOMPARE(file->runtimes.size(), 1);

        const QJsonObject written = versionFileToJson(file).object();
        // "mcVersion" lives on inside "requires", and the two "+" keys must not come back as
        // output names. The key doubles as the failure message, so a failing run tells which one
        // was written.
        for (const char* key : {"order", "runtimes", "fileId", "+libraries", "+jarMods", "mcVersion"})
            QVERIFY2(!written.contains(QLatin1String(key)), key);
        QCOMPARE(written.value(u"formatVersion"), QJsonValue(1));
        QCOMPARE(written.value(u"requires").toArray().at(0).toObject(),
                 (QJsonObject{{"uid", "net.minecraft"}, {"equals", "1.21.11"}}));
        QCOMPARE(written.value(u"releaseTime").toString(), QStringLiteral("2025-12-09T10:00:00+00:00"));
        // An empty path stays an empty string. Were the key dropped, value() would give an
        // undefined value, which differs from "".
        QCOMPARE(written.value(u"downloads").toObject().value(u"client").toObject().value(u"path"), QJsonValue(""));

        // What the writer emits reads back to the same document.
        auto again = read(QJsonDocument(written).toJson(), false);
        QVERIFY(again);
        // The comparison is with the first output, not with the fixture, because the first write
        // has already dropped and converted keys. From then on reading and writing must change
        // nothing.
        QCOMPARE(versionFileToJson(again).object(), written);
        QCOMPARE(again->agents.size(), 2);
        QCOMPARE(again->agents.at(0).argument, QStringLiteral("opt"));
        QCOMPARE(again->libraries.at(0)->extractExcludes, QStringList{QStringLiteral("META-INF/")});
        QCOMPARE(again->releaseTime, file->releaseTime);
        // The offset is checked on its own since equal instants compare as equal whatever their
        // offset.
        QCOMPARE(again->updateTime.offsetFromUtc(), 3600);
    }

    // Starts from an empty file so that a filled "jarMods" can be seen without a "mods" key beside
    // it; an empty list is not written. With both filled, each library must appear under its own
    // key.
    void writesModListsUnderTheirOwnKeys()
    {
        auto file = VersionFile::Ptr::create();
        file->jarMods.append(Library::Ptr::create(QStringLiteral("a:jar:1")));
        QJsonObject written = versionFileToJson(file).object();
        QVERIFY(written.contains(u"jarMods"));
        QVERIFY(!written.contains(u"mods"));
        file->mods.append(Library::Ptr::create(QStringLiteral("a:mod:1")));
        written = versionFileToJson(file).object();
        QCOMPARE(written.value(u"jarMods").toArray().at(0).toObject().value(u"name").toString(), QStringLiteral("a:jar:1"));
        QCOMPARE(written.value(u"mods").toArray().at(0).toObject().value(u"name").toString(), QStringLiteral("a:mod:1"));
    }

    void loadErrors_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // The column counts the bytes of the line before the parser's error offset,
        // which Qt places just after the byte it could not take.
        QTest::newRow("empty file") << QByteArray("")
                                    << "Unable to process the version file net.minecraft.json: illegal value at line 1 column 0.";
        QTest::newRow("first byte") << QByteArray("x{}")
                                    << "Unable to process the version file net.minecraft.json: illegal value at line 1 column 1.";
        QTest::newRow("third line")
            << QByteArray("{\n\"a\": 1,\n\"b\"x}")
            << "Unable to process the version file net.minecraft.json: missing name separator at line 3 column 4.";
        QTest::newRow("array") << QByteArray("[]") << QString(); // filled in below with the path
        // The JSON is well formed but fails in the version file reader, so its message is passed
        // on without the "Unable to process" opening.
        QTest::newRow("bad format") << QByteArray(R"({"formatVersion": 3})") << "format version is not supported";
    }

    void loadErrors()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("net.minecraft.json"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
        // Closing flushes the buffered bytes, which loadVersionFile needs as it opens the file by
        // its path.
        out.close();
        // The array row can't know its message in advance because it contains the random temporary
        // path. An empty cell marks that case.
        if (message.isEmpty())
            message = QFileInfo(path).absoluteFilePath() + QStringLiteral(" is not an object");

        // Loading gives a file even when the content is unusable. Its uid and name come from the
        // file name with just the last suffix removed, so net.minecraft.json becomes
        // net.minecraft, and the one problem tells what went wrong.
        auto file = loadVersionFile(QFileInfo(path), false);
        QVERIFY(file);
        QCOMPARE(file->uid, QStringLiteral("net.minecraft"));
        QCOMPARE(file->name, QStringLiteral("net.minecraft"));
        QCOMPARE(file->getProblemSeverity(), ProblemSeverity::Error);
        QCOMPARE(problemTexts(file), QStringList{message});
    }

    void loadMissingFile()
    {
        QTemporaryDir dir;
        auto file = loadVersionFile(QFileInfo(dir.filePath(QStringLiteral("org.lwjgl3.json"))), false);
        QCOMPARE(file->uid, QStringLiteral("org.lwjgl3"));
        QCOMPARE(file->getProblems().size(), 1);
        // Only the beginning is compared, because the rest is the system's own error text and
        // differs between platforms and languages.
        QVERIFY(file->getProblems().at(0).description.startsWith(
            QStringLiteral("Unable to open the version file org.lwjgl3.json: ")));
    }

    void saveAndLoad()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.json"));
        auto file = read(R"({"uid":"a","name":"A","version":"1","+traits":["t"]})");
        QVERIFY(saveVersionFile(versionFileToJson(file), path));
        auto loaded = loadVersionFile(QFileInfo(path), false);
        QCOMPARE(loaded->getProblemSeverity(), ProblemSeverity::None);
        // Compares what both files write, which covers every written key without listing the
        // fields.
        QCOMPARE(versionFileToJson(loaded), versionFileToJson(file));

        // A folder that does not exist cannot be written; nothing is left behind.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Couldn't open .* for writing:")));
        // Saving doesn't create missing parent folders; it logs a warning and returns false.
        QVERIFY(!saveVersionFile(versionFileToJson(file), dir.filePath(QStringLiteral("missing/a.json"))));
    }

    void createErrorFile()
    {
        auto file = createErrorVersionFile(QStringLiteral("x"), QStringLiteral("broken"));
        QCOMPARE(file->uid, QStringLiteral("x"));
        QCOMPARE(file->name, QStringLiteral("x"));
        QCOMPARE(file->getProblems().size(), 1);
        QCOMPARE(file->getProblemSeverity(), ProblemSeverity::Error);
    }
};

// Runs with a QCoreApplication, so no display is needed. The .moc include has to follow because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(VersionFileFormatTest)
#include "VersionFileFormatTest.moc"
