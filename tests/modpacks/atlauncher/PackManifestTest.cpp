/*
 * Short pack manifests go through loadPackManifest, and the result is squeezed into one line of
 * text that each row spells out in full. Rows that expect an error compare the message alone, so
 * what a failed read leaves in the manifest is not checked here. A shared expected line and a
 * helper that builds a one-mod manifest keep the rows short. Fields that the line does not show,
 * such as the main class and the messages, are checked one by one in a separate test.
 */
#include "modpacks/atlauncher/PackManifest.h"

#include <QJsonDocument>
#include <QTest>

using namespace ATLauncher;

namespace {

// The rows write JSON with single quotes.
QJsonObject packManifestObject(QByteArray json)
{
    // A root that is an array gives an empty object here, so the loader sees a manifest without
    // any keys.
    return QJsonDocument::fromJson(json.replace('\'', '"')).object();
}

// What a row checks, in one line.
QString summary(const PackManifest& m)
{
    QStringList mods;
    // One mod prints as name:type(raw type):extract folder:md5:download, plus ":hidden" where it
    // applies. "A:3(mods):::0" is therefore mod A of type 3, read from 'mods', with no folder, no
    // md5 and download 0.
    for (const VersionMod& mod : m.mods)
        mods << QStringLiteral("%1:%2(%3):%4:%5:%6%7")
                    .arg(mod.name)
                    .arg(int(mod.type))
                    .arg(mod.typeRaw, mod.extractFolder, mod.md5)
                    .arg(int(mod.download))
                    .arg(mod.effectivelyHidden ? ":hidden" : "");
    // Enums print as integers, so renumbering one changes the expected lines. Empty texts leave
    // their separators behind: with no loader version, "loader 0 |" keeps a blank before the bar,
    // and "loader 0  choose" has two blanks in a row.
    return QStringLiteral("%1|%2|loader %3 %4%5%6%7|libs %8|mods %9|colours %10|keeps %11/%12|configs %13 %14")
        .arg(m.version, m.minecraft)
        .arg(int(m.loader.type))
        .arg(m.loader.version)
        .arg(m.loader.choose ? " choose" : "")
        .arg(m.loader.latest ? " latest" : "")
        .arg(m.loader.recommended ? " recommended" : "")
        .arg(m.libraries.size())
        .arg(mods.join(','))
        .arg(m.colours.size())
        .arg(m.keeps.files.size())
        .arg(m.keeps.folders.size())
        .arg(m.configs.filesize)
        .arg(m.configs.sha1);
}

// The line for a manifest with nothing but version and minecraft. The blank at its end comes
// before the empty sha1 and must stay. Rows where a malformed optional part is ignored expect this
// same line.
const QString bare = "1.0|1.21.11|loader 0 |libs 0|mods |colours 0|keeps 0/0|configs 0 ";

QByteArray withMod(const QByteArray& extra)
{
    // The extra text is pasted straight after the download value, so it has to begin with a comma.
    // The mod has no type and no md5 of its own; a row that should load must add at least the
    // type.
    return "{'version':'1.0','minecraft':'1.21.11','mods':[{'name':'A','version':'1','url':'a','file':'a.jar',"
           "'download':'server'" + extra + "}]}";
}

}  // namespace

class PackManifestTest : public QObject {
    Q_OBJECT

private slots:
    void read_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("summary");

        QTest::newRow("only version and minecraft") << QByteArray("{'version':'1.0','minecraft':'1.21.11'}") << "" << bare;
        QTest::newRow("no minecraft") << QByteArray("{'version':'1.0'}")
                                      << "'minecraft' is missing from its parent object" << "";
        QTest::newRow("numeric version") << QByteArray("{'version':1,'minecraft':'1.21.11'}")
                                         << "'version' is not a string" << "";
        // The version inside the array element is not looked at. Both required keys are missing
        // from the empty object, and version is the one named because it is read first.
        QTest::newRow("array root") << QByteArray("[{'version':'1.0'}]") << "'version' is missing from its parent object"
                                    << "";
        // Both keys are present so that the choice shows: fabric takes its version from 'loader'
        // (0.18.1) and ignores 'version' (x).
        QTest::newRow("fabric takes loader")
            << QByteArray("{'version':'1.0','minecraft':'1.21.11','loader':{'type':'fabric','metadata':{'loader':'0.18.1','version':'x','latest':true}}}")
            << "" << "1.0|1.21.11|loader 16 0.18.1 latest|libs 0|mods |colours 0|keeps 0/0|configs 0 ";
        // The reverse of the fabric row: forge takes 14.23 from 'version' and ignores 'loader'.
        QTest::newRow("forge takes version")
            << QByteArray("{'version':'1.0','minecraft':'1.21.11','loader':{'type':'forge','metadata':{'loader':'0.18.1','version':'14.23','recommended':true}}}")
            << "" << "1.0|1.21.11|loader 2 14.23 recommended|libs 0|mods |colours 0|keeps 0/0|configs 0 ";
        QTest::newRow("neoforge takes version")
            << QByteArray("{'version':'1.0','minecraft':'1.21.11','loader':{'type':'neoforge','metadata':{'version':'21.1'}}}")
            << "" << "1.0|1.21.11|loader 1 21.1|libs 0|mods |colours 0|keeps 0/0|configs 0 ";
        // An empty type is valid and means no loader. The version in the metadata is not taken
        // over, but the choose flag is.
        QTest::newRow("empty loader type")
            << QByteArray("{'version':'1.0','minecraft':'1.21.11','loader':{'type':'','choose':true,'metadata':{'version':'1'}}}")
            << "" << "1.0|1.21.11|loader 0  choose|libs 0|mods |colours 0|keeps 0/0|configs 0 ";
        // For forge the metadata object must exist, although it may be empty when the loader is
        // left to choose, as the "forge to choose" row shows.
        QTest::newRow("loader without metadata")
            << QByteArray("{'version':'1.0','minecraft':'1.21.11','loader':{'type':'forge'}}")
            << "'metadata' is missing from its parent object" << "";
        // A loader name that is not known stops the load, whereas an unknown mod type, further
        // down, does not.
        QTest::newRow("quilt loader")
            << QByteArray("{'version':'1.0','minecraft':'1.21.11','loader':{'type':'quilt','metadata':{}}}")
            << "unknown launcher: quilt" << "";
        // The type is looked up on the loader object itself; one nested in the metadata does not
        // count.
        QTest::newRow("type inside metadata")
            << QByteArray("{'version':'1.0','minecraft':'1.21.11','loader':{'metadata':{'type':'forge'}}}")
            << "'type' is missing from its parent object" << "";
        QTest::newRow("forge to choose")
            << QByteArray("{'version':'1.0','minecraft':'1.21.11','loader':{'type':'forge','choose':true,'metadata':{}}}")
            << "" << "1.0|1.21.11|loader 2  choose|libs 0|mods |colours 0|keeps 0/0|configs 0 ";
        // The md5 is required for a library but optional for a mod, as "mod without md5" shows.
        QTest::newRow("library without md5")
            << QByteArray("{'version':'1.0','minecraft':'1.21.11','libraries':[{'url':'u','file':'f.jar','download':'server'}]}")
            << "'md5' is missing from its parent object" << "";
        QTest::newRow("library not an object")
            << QByteArray("{'version':'1.0','minecraft':'1.21.11','libraries':['x']}") << "Value is not an object" << "";
        QTest::newRow("mod without md5") << withMod(",'type':'mods'") << ""
                                         << "1.0|1.21.11|loader 0 |libs 0|mods A:3(mods):::0|colours 0|keeps 0/0|configs 0 ";
        QTest::newRow("mod without type") << withMod(",'md5':'m'") << "'type' is missing from its parent object" << "";
        // A jar mod with exactly this name is turned into the forge type: the number becomes 1,
        // and the raw text changes from 'jar' to 'forge' as well. The next two rows show that both
        // conditions are needed: the same name with type 'mods' stays 3, and another name with
        // type 'jar' stays 2.
        QTest::newRow("forge rewrite")
            << QByteArray("{'version':'1.0','minecraft':'1.12.2','mods':[{'name':'Minecraft Forge','version':'14','url':'f',"
                          "'file':'f.jar','download':'direct','type':'jar'}]}")
            << "" << "1.0|1.12.2|loader 0 |libs 0|mods Minecraft Forge:1(forge):::2|colours 0|keeps 0/0|configs 0 ";
        QTest::newRow("forge named mod of type mods")
            << QByteArray("{'version':'1.0','minecraft':'1.12.2','mods':[{'name':'Minecraft Forge','version':'14','url':'f',"
                          "'file':'f.jar','download':'browser','type':'mods'}]}")
            << "" << "1.0|1.12.2|loader 0 |libs 0|mods Minecraft Forge:3(mods):::1|colours 0|keeps 0/0|configs 0 ";
        QTest::newRow("other jar mod") << withMod(",'type':'jar'") << ""
                                       << "1.0|1.21.11|loader 0 |libs 0|mods A:2(jar):::0|colours 0|keeps 0/0|configs 0 ";
        // Each "%s%" in the folder stands for a slash, so "%s%config%s%" is stored as "/config/".
        QTest::newRow("extract folder")
            << withMod(",'type':'extract','extractTo':'root','extractFolder':'%s%config%s%'") << ""
            << "1.0|1.21.11|loader 0 |libs 0|mods A:11(extract):/config/::0|colours 0|keeps 0/0|configs 0 ";
        // Without extractTo the folder is not read at all and stays empty, even though the
        // manifest gives one.
        QTest::newRow("extract folder without extractTo")
            << withMod(",'type':'extract','extractFolder':'%s%config%s%'") << ""
            << "1.0|1.21.11|loader 0 |libs 0|mods A:11(extract):::0|colours 0|keeps 0/0|configs 0 ";
        // Both spellings map to type 5, while the raw text keeps whichever one the manifest used.
        QTest::newRow("depandency") << withMod(",'type':'depandency'") << ""
                                    << "1.0|1.21.11|loader 0 |libs 0|mods A:5(depandency):::0|colours 0|keeps 0/0|configs 0 ";
        QTest::newRow("dependency") << withMod(",'type':'dependency'") << ""
                                    << "1.0|1.21.11|loader 0 |libs 0|mods A:5(dependency):::0|colours 0|keeps 0/0|configs 0 ";
        // Matching is by exact case. 'Forge' and 'Server' are not recognised and end as 19 and 3
        // without an error, and the raw type keeps its capital.
        QTest::newRow("capital type and download")
            << QByteArray("{'version':'1.0','minecraft':'1','mods':[{'name':'A','version':'1','url':'a','file':'a',"
                          "'download':'Server','type':'Forge'}]}")
            << "" << "1.0|1|loader 0 |libs 0|mods A:19(Forge):::3|colours 0|keeps 0/0|configs 0 ";
        QTest::newRow("decomp without file") << withMod(",'type':'decomp','decompType':'mods'")
                                             << "'decompFile' is missing from its parent object" << "";
        // One bad element fails the whole manifest, even after a good one such as 'B'.
        QTest::newRow("depends not strings") << withMod(",'type':'mods','depends':['B',2]") << "Value is not a string" << "";
        // An explicit hidden:false does not win over library:true; either flag is enough to hide
        // the mod.
        QTest::newRow("library flag hides") << withMod(",'type':'mods','hidden':false,'library':true") << ""
                                            << "1.0|1.21.11|loader 0 |libs 0|mods A:3(mods):::0:hidden|colours 0|keeps 0/0|configs 0 ";
        // Unlike most type errors, this message does not name the key at fault.
        QTest::newRow("colour not a string")
            << QByteArray("{'version':'1.0','minecraft':'1.21.11','colours':{'red':1}}") << "colour is not a string" << "";
        QTest::newRow("warning not a string")
            << QByteArray("{'version':'1.0','minecraft':'1.21.11','warnings':{'w':null}}") << "warning is not a string" << "";
        // The container is lenient where its entries are strict: a number in place of the colours
        // object is ignored, but a colour that is not a string fails the load.
        QTest::newRow("colours a number") << QByteArray("{'version':'1.0','minecraft':'1.21.11','colours':5}") << "" << bare;
        QTest::newRow("colours read")
            << QByteArray("{'version':'1.0','minecraft':'1.21.11','colours':{'a':'#fff','b':'#000'}}") << ""
            << "1.0|1.21.11|loader 0 |libs 0|mods |colours 2|keeps 0/0|configs 0 ";
        QTest::newRow("keep without target")
            << QByteArray("{'version':'1.0','minecraft':'1.21.11','keeps':{'files':[{'base':'root'}]}}")
            << "'target' is missing from its parent object" << "";
        // Leniency ends at the outer object. A keeps value that is not an object is skipped, as
        // the next row shows, but inside a real one 'files' has to be an array.
        QTest::newRow("keep files a string")
            << QByteArray("{'version':'1.0','minecraft':'1.21.11','keeps':{'files':'x'}}") << "'files' is not an array" << "";
        QTest::newRow("keeps an array") << QByteArray("{'version':'1.0','minecraft':'1.21.11','keeps':[1]}") << "" << bare;
        // The counts are files first, then folders, so one file and two folders give "1/2".
        QTest::newRow("keeps read")
            << QByteArray("{'version':'1.0','minecraft':'1.21.11','keeps':{'files':[{'base':'root','target':'a'}],"
                          "'folders':[{'base':'config','target':'b%s%'},{'base':'root','target':'c%s%'}]}}")
            << "" << "1.0|1.21.11|loader 0 |libs 0|mods |colours 0|keeps 1/2|configs 0 ";
        // Deletes do not appear in the summary line, so this error is what shows that they are
        // read and checked.
        QTest::newRow("deletes folder not an object")
            << QByteArray("{'version':'1.0','minecraft':'1.21.11','deletes':{'folders':[1]}}") << "Value is not an object" << "";
        QTest::newRow("fractional filesize")
            << QByteArray("{'version':'1.0','minecraft':'1.21.11','configs':{'filesize':1.5,'sha1':'s'}}")
            << "'filesize' is not an integer" << "";
        // A number written as a string is refused for its type, before the check for a whole
        // number that the row above fails.
        QTest::newRow("string filesize")
            << QByteArray("{'version':'1.0','minecraft':'1.21.11','configs':{'filesize':'1','sha1':'s'}}")
            << "'filesize' is not a double" << "";
        QTest::newRow("configs read")
            << QByteArray("{'version':'1.0','minecraft':'1.21.11','configs':{'filesize':12,'sha1':'abc'}}") << ""
            << "1.0|1.21.11|loader 0 |libs 0|mods |colours 0|keeps 0/0|configs 12 abc";
        QTest::newRow("mainClass not an object")
            << QByteArray("{'version':'1.0','minecraft':'1.21.11','mainClass':'x'}") << "'mainClass' is not an object" << "";
    }

    void read()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        PackManifest manifest;
        const auto result = loadPackManifest(manifest, packManifestObject(json));
        QCOMPARE(result ? QString() : result.error(), error);
        // Rows that expect an error carry an empty summary as a filler, and comparing a partly
        // filled manifest with it would fail them.
        if (error.isEmpty())
            QTEST(summary(manifest), "summary");
    }

    void messagesAndArguments()
    {
        PackManifest manifest;
        // Two values have the wrong type on purpose, 'depends':5 and 'update':3. The load must
        // still succeed, because these texts are optional.
        QVERIFY(loadPackManifest(manifest, packManifestObject("{'version':'1','minecraft':'2','noConfigs':true,"
                                                  "'mainClass':{'mainClass':'a.B','depends':'Foo'},"
                                                  "'extraArguments':{'arguments':'--tweakClass x','depends':5},"
                                                  "'messages':{'install':'hi','update':3}}")));
        QVERIFY(manifest.noConfigs);
        QCOMPARE(manifest.mainClass.mainClass, QStringLiteral("a.B"));
        QCOMPARE(manifest.mainClass.depends, QStringLiteral("Foo"));
        QCOMPARE(manifest.extraArguments.arguments, QStringLiteral("--tweakClass x"));
        // The number given for depends reads as empty text and leaves the arguments beside it
        // intact.
        QCOMPARE(manifest.extraArguments.depends, QString());
        QCOMPARE(manifest.messages.install, QStringLiteral("hi"));
        QCOMPARE(manifest.messages.update, QString());
    }
};

QTEST_GUILESS_MAIN(PackManifestTest)
#include "PackManifestTest.moc"
