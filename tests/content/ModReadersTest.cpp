#include "content/ModUtils.h"

#include <QRegularExpression>
#include <QTest>

Q_DECLARE_METATYPE(ModDetails)

namespace {

using ModPlatform::ModLoaderType;

ModDetails details(ModLoaderType loader, std::function<void(ModDetails&)> fill = {})
{
    ModDetails d;
    d.loader = loader;
    if (fill)
        fill(d);
    return d;
}

QString describe(const ModDetails& d)
{
    QStringList licenses;
    for (const ModLicense& l : d.licenses)
        licenses << QStringLiteral("{%1|%2|%3|%4}").arg(l.name, l.id, l.url, l.description);
    return QStringLiteral("id=%1 name=%2 version=%3 game=%4 home=%5 desc=%6 authors=[%7] issues=%8 licenses=[%9] "
                          "icon=%10 deps=[%11] loader=%12")
        .arg(d.modId, d.name, d.version, d.gameVersion, d.homeUrl, d.description, d.authors.join(','), d.issueTracker,
             licenses.join(','), d.iconFile, d.dependencies.join(','))
        .arg(int(d.loader));
}

void addColumns()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<ModDetails>("expected");
    QTest::addColumn<QStringList>("warnings");
}

void expectWarnings(const QStringList& warnings)
{
    for (const QString& warning : warnings)
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
}

#define COMPARE_DETAILS(actual, expected) QCOMPARE(describe(actual), describe(expected))

}  // namespace

class ModReadersTest : public QObject {
    Q_OBJECT
private slots:
    void init() { QTest::failOnWarning(QRegularExpression(".*")); }

    void modsToml_data()
    {
        addColumns();
        const QByteArray mod = "[[mods]]\nmodId=\"examplemod\"\nversion=\"1.2\"\ndisplayName=\"Example\"\n"
                               "description=\"Desc\"\n";
        QTest::newRow("basic") << mod + "authors=\"A, B\"\ndisplayURL=\"example.org\"\nlogoFile=\"logo.png\"\n"
                                        "issueTrackerURL=\"https://x/issues\"\nlicense=\"MIT\"\n"
                               << details(ModPlatform::Forge, [](ModDetails& d) {
                                      d.modId = "examplemod", d.version = "1.2", d.name = "Example", d.description = "Desc";
                                      d.authors = {"A, B"};
                                      d.homeUrl = "http://example.org";
                                      d.iconFile = "logo.png";
                                      d.issueTracker = "https://x/issues";
                                      d.licenses = {ModLicense("MIT")};
                                  })
                               << QStringList{};
        QTest::newRow("top-level authors win") << "authors=\"Top\"\n" + mod + "authors=\"Inner\"\n"
                                               << details(ModPlatform::Forge, [](ModDetails& d) {
                                                      d.modId = "examplemod", d.version = "1.2", d.name = "Example",
                                                      d.description = "Desc";
                                                      d.authors = {"Top"};
                                                  })
                                               << QStringList{};
        QTest::newRow("empty top-level authors hide") << "authors=\"\"\n" + mod + "authors=\"Inner\"\n"
                                                      << details(ModPlatform::Forge, [](ModDetails& d) {
                                                             d.modId = "examplemod", d.version = "1.2",
                                                             d.name = "Example", d.description = "Desc";
                                                         })
                                                      << QStringList{};
        QTest::newRow("jar version kept") << QByteArray("[[mods]]\nmodId=\"m\"\nversion=\"${file.jarVersion}\"\n")
                                          << details(ModPlatform::Forge, [](ModDetails& d) {
                                                 d.modId = "m", d.version = "${file.jarVersion}";
                                             })
                                          << QStringList{};
        QTest::newRow("numeric version") << QByteArray("[[mods]]\nmodId=\"m\"\nversion=3\n")
                                         << details(ModPlatform::Forge, [](ModDetails& d) { d.modId = "m"; })
                                         << QStringList{};
        QTest::newRow("capital scheme gets http") << QByteArray("[[mods]]\nmodId=\"m\"\ndisplayURL=\"HTTPS://x\"\n")
                                                  << details(ModPlatform::Forge, [](ModDetails& d) {
                                                         d.modId = "m", d.homeUrl = "http://HTTPS://x";
                                                     })
                                                  << QStringList{};
        QTest::newRow("dependency array")
            << QByteArray("[[mods]]\nmodId=\"m\"\n"
                          "[[dependencies.m]]\nmodId=\"forge\"\nmandatory=true\n"
                          "[[dependencies.m]]\nmodId=\"minecraft\"\ntype=\"required\"\n"
                          "[[dependencies.m]]\nmodId=\"a\"\ntype=\"required\"\nmandatory=false\n"
                          "[[dependencies.m]]\nmodId=\"b\"\ntype=\"optional\"\nmandatory=true\n"
                          "[[dependencies.m]]\nmodId=\"c\"\ntype=\"optional\"\n"
                          "[[dependencies.m]]\nmodId=\"\"\nmandatory=true\n"
                          "[[dependencies.m]]\nmodId=\"d\"\nmandatory=true\n")
            << details(ModPlatform::Forge, [](ModDetails& d) { d.modId = "m", d.dependencies = {"a", "b", "d"}; })
            << QStringList{};
        QTest::newRow("dependency table of another key")
            << QByteArray("[[mods]]\nmodId=\"m\"\n[[dependencies.zz]]\nmodId=\"z\"\nmandatory=true\n"
                          "[[dependencies.other]]\nmodId=\"o\"\nmandatory=true\n")
            << details(ModPlatform::Forge, [](ModDetails& d) { d.modId = "m", d.dependencies = {"o"}; })
            << QStringList{};
        QTest::newRow("root dependency array")
            << QByteArray("dependencies=[{modId=\"x\", mandatory=true}]\n[[mods]]\nmodId=\"m\"\n")
            << details(ModPlatform::Forge, [](ModDetails& d) { d.modId = "m", d.dependencies = {"x"}; })
            << QStringList{};
        QTest::newRow("not toml") << QByteArray("[[mods]\nmodId=") << ModDetails{} << QStringList{};
        QTest::newRow("no mods") << QByteArray("modLoader=\"javafml\"\n") << ModDetails{}
                                 << QStringList{"Corrupted mods.toml? Couldn't find [[mods]] array!"};
        QTest::newRow("mods not array") << QByteArray("mods=1\n") << ModDetails{}
                                        << QStringList{"Corrupted mods.toml? Couldn't find [[mods]] array!"};
        QTest::newRow("empty mods") << QByteArray("mods=[]\n") << ModDetails{}
                                    << QStringList{"Corrupted mods.toml? [[mods]] didn't have an element at index 0!"};
        QTest::newRow("mods element not table") << QByteArray("mods=[1]\n") << ModDetails{}
                                                << QStringList{"Corrupted mods.toml? [[mods]] was not a table!"};
    }
    void modsToml()
    {
        QFETCH(QByteArray, input);
        QFETCH(ModDetails, expected);
        QFETCH(QStringList, warnings);
        expectWarnings(warnings);
        COMPARE_DETAILS(ModUtils::readModsToml(input), expected);
    }

    void mcmodInfo_data()
    {
        addColumns();
        QTest::newRow("array form")
            << QByteArray("[{\"modid\":\"mod_example\",\"name\":\"Example\",\"version\":\"1\",\"url\":\"  example.org \","
                          "\"description\":\"D\",\"authorList\":[],\"authors\":[\"A\",\"B\"],\"logoFile\":\"logo.png\","
                          "\"requiredMods\":[\"Forge\",\"mod_MinecraftForge\",\"Forge@[10.13,)\",\"required-after:Forge@[10,)\","
                          "\"after:mod_other@[1,)\",\"plain\"]}]")
            << details(ModPlatform::Forge, [](ModDetails& d) {
                   d.modId = "example", d.name = "Example", d.version = "1", d.homeUrl = "http://example.org";
                   d.description = "D", d.authors = {"A", "B"}, d.iconFile = "logo.png";
                   d.dependencies = {"Forge", "other", "plain"};
               })
            << QStringList{};
        QTest::newRow("example mod name") << QByteArray(R"j([{"modid":"m","name":"Example Mod"}])j")
                                          << details(ModPlatform::Forge, [](ModDetails& d) { d.modId = "m"; })
                                          << QStringList{};
        QTest::newRow("dependencies key") << QByteArray(R"j([{"modid":"m","dependencies":["x@1", 3]}])j")
                                          << details(ModPlatform::Forge, [](ModDetails& d) {
                                                 d.modId = "m", d.dependencies = {"x", ""};
                                             })
                                          << QStringList{};
        QTest::newRow("object form, text version") << QByteArray(R"j({"modListVersion":"2","modList":[{"modid":"m"}]})j")
                                                   << details(ModPlatform::Forge, [](ModDetails& d) { d.modId = "m"; })
                                                   << QStringList{};
        QTest::newRow("lower-case keys first")
            << QByteArray(R"j({"modinfoversion":2,"modListVersion":3,"modlist":[{"modid":"a"}],"modList":[{"modid":"b"}]})j")
            << details(ModPlatform::Forge, [](ModDetails& d) { d.modId = "a"; }) << QStringList{};
        const QByteArray version3 = R"j({"modListVersion":3,"modList":[{"modid":"m"}]})j";
        QTest::newRow("version 3 warns") << version3
                                         << details(ModPlatform::Forge, [](ModDetails& d) { d.modId = "m"; })
                                         << QStringList{
                                                "The value of 'modListVersion' is \"3\" (expected \"2\")! The file may be corrupted.",
                                                "The contents of 'mcmod.info' are as follows:",
                                                "\"{\\\"modListVersion\\\":3,\\\"modList\\\":[{\\\"modid\\\":\\\"m\\\"}]}\""};
        QTest::newRow("object without list") << QByteArray(R"j({"modListVersion":2})j") << ModDetails{} << QStringList{};
        QTest::newRow("first not object") << QByteArray(R"j([1,{"modid":"m"}])j") << ModDetails{} << QStringList{};
        QTest::newRow("not json") << QByteArray("{") << ModDetails{} << QStringList{};
        QTest::newRow("scalar") << QByteArray("3") << ModDetails{} << QStringList{};
    }
    void mcmodInfo()
    {
        QFETCH(QByteArray, input);
        QFETCH(ModDetails, expected);
        QFETCH(QStringList, warnings);
        expectWarnings(warnings);
        COMPARE_DETAILS(ModUtils::readMCModInfo(input), expected);
    }

    void forgeInfo_data()
    {
        addColumns();
        auto forge = [](const QString& version) {
            return details(ModPlatform::Forge, [version](ModDetails& d) {
                d.modId = "Forge", d.name = "Minecraft Forge", d.homeUrl = "http://www.minecraftforge.net/forum/";
                d.version = version;
            });
        };
        QTest::newRow("all four") << QByteArray("forge.major.number=14\nforge.minor.number=23\nforge.revision.number=5\n"
                                                "forge.build.number=2860\n")
                                  << forge("14.23.5.2860") << QStringList{};
        QTest::newRow("major and minor") << QByteArray("forge.major.number=10\nforge.minor.number=13\n")
                                         << forge("10.13.0.0") << QStringList{};
    }
    void forgeInfo()
    {
        QFETCH(QByteArray, input);
        QFETCH(ModDetails, expected);
        COMPARE_DETAILS(ModUtils::readForgeInfo(input), expected);
    }

    void fabric_data()
    {
        addColumns();
        const auto fabric = [](std::function<void(ModDetails&)> fill) { return details(ModPlatform::Fabric, fill); };
        const QByteArray schema1Extras = R"j("authors":["S",{"name":"O","contact":{}},3],)j"
            R"j("contact":{"homepage":"https://h","issues":"https://i"},)j"
            R"j("license":["MIT",{"name":"N","id":"I","url":"U","description":"D"},7],)j"
            R"j("icon":{"16":"a.png","128":"b.png","32x32":"c.png"},)j"
            R"j("depends":{"fabric":"*","fabric-api":"*","fabricloader":">=0.14","minecraft":"1.20","java":">=17",)j"
                       R"j("sodium":"*","Fabricloader":"*","fabric-rendering-v1":"*"})j";
        QTest::newRow("schema 1") << "{\"schemaVersion\":1,\"id\":\"m\",\"version\":\"1\",\"name\":\"M\",\"description\":\"D\"," + schema1Extras + "}"
                                  << fabric([](ModDetails& d) {
                                         d.modId = "m", d.version = "1", d.name = "M", d.description = "D";
                                         d.authors = {"S", "O", ""};
                                         d.homeUrl = "https://h", d.issueTracker = "https://i";
                                         d.licenses = {ModLicense("MIT"), ModLicense("N", "I", "U", "D")};
                                         d.iconFile = "b.png";
                                         d.dependencies = {"Fabricloader", "fabric", "fabric-api", "sodium"};
                                     })
                                  << QStringList{};
        for (const char* schema : {"", "\"schemaVersion\":0,", "\"schemaVersion\":-1,", "\"schemaVersion\":1.5,",
                                   "\"schemaVersion\":\"1\","})
            QTest::addRow("schema level 0 (%s)", schema)
                << QByteArray("{") + schema + "\"id\":\"m\",\"version\":\"1\"," + schema1Extras + "}"
                << fabric([](ModDetails& d) { d.modId = "m", d.version = "1", d.name = "m"; }) << QStringList{};
        QTest::newRow("schema 2 like 1") << QByteArray(R"j({"schemaVersion":2,"id":"m","authors":["A"]})j")
                                         << fabric([](ModDetails& d) { d.modId = d.name = "m", d.authors = {"A"}; })
                                         << QStringList{};
        QTest::newRow("null name") << QByteArray(R"j({"id":"m","name":null})j")
                                   << fabric([](ModDetails& d) { d.modId = "m"; }) << QStringList{};
        QTest::newRow("authors as string") << QByteArray(R"j({"schemaVersion":1,"id":"m","authors":"A"})j")
                                           << fabric([](ModDetails& d) { d.modId = d.name = "m"; }) << QStringList{};
        QTest::newRow("license string") << QByteArray(R"j({"schemaVersion":1,"id":"m","license":"Apache 2.0"})j")
                                        << fabric([](ModDetails& d) {
                                               d.modId = d.name = "m", d.licenses = {ModLicense("Apache 2.0")};
                                           })
                                        << QStringList{};
        QTest::newRow("equal icon sizes") << QByteArray(R"j({"schemaVersion":1,"id":"m","icon":{"64":"a","64x64":"b"}})j")
                                          << fabric([](ModDetails& d) { d.modId = d.name = "m", d.iconFile = "a"; })
                                          << QStringList{};
        QTest::newRow("icon without size") << QByteArray(R"j({"schemaVersion":1,"id":"m","icon":{"small":"s"}})j")
                                           << fabric([](ModDetails& d) { d.modId = d.name = "m", d.iconFile = "s"; })
                                           << QStringList{};
        QTest::newRow("best icon not string")
            << QByteArray(R"j({"schemaVersion":1,"id":"m","icon":{"64":5,"32":"x"}})j")
            << fabric([](ModDetails& d) { d.modId = d.name = "m", d.iconFile = "x"; }) << QStringList{};
        QTest::newRow("contact string") << QByteArray(R"j({"schemaVersion":1,"id":"m","contact":"x"})j")
                                        << fabric([](ModDetails& d) { d.modId = d.name = "m"; }) << QStringList{};
        QTest::newRow("empty") << QByteArray() << fabric({}) << QStringList{};
        QTest::newRow("not json") << QByteArray("nope") << fabric({}) << QStringList{};
    }
    void fabric()
    {
        QFETCH(QByteArray, input);
        QFETCH(ModDetails, expected);
        COMPARE_DETAILS(ModUtils::readFabricModInfo(input), expected);
    }

    void quilt_data()
    {
        addColumns();
        const auto quilt = [](std::function<void(ModDetails&)> fill) { return details(ModPlatform::Quilt, fill); };
        QTest::newRow("full")
            << QByteArray(R"j({"schema_version":1,"quilt_loader":{"id":"m","version":"1",)j"
                R"j("metadata":{"name":"M","description":"D","contributors":{"Bob":"Owner","Alice":"Dev"},)j"
                  R"j("contact":{"homepage":"https://h","issues":"https://i"},"license":"MIT",)j"
                  R"j("icon":{"32x32":"a.png","128x128":"b.png"}},)j"
                R"j("depends":["minecraft","quilt_loader",{"id":"sodium","optional":true},{"id":"lithium","optional":false},)j"
                           R"j("fabric-api",3]},)j"
                R"j("depends":["toplevel"]})j")
            << quilt([](ModDetails& d) {
                   d.modId = "m", d.version = "1", d.name = "M", d.description = "D", d.authors = {"Alice", "Bob"};
                   d.homeUrl = "https://h", d.issueTracker = "https://i", d.licenses = {ModLicense("MIT")};
                   d.iconFile = "b.png", d.dependencies = {"lithium", "fabric-api"};
               })
            << QStringList{};
        QTest::newRow("maven group ids")
            << QByteArray(R"j({"schema_version":1,"quilt_loader":{"id":"m","version":"1",)j"
                R"j("depends":["org.quiltmc:quilt_loader","com.example:lib",{"id":"net.minecraft:minecraft"},)j"
                           R"j({"id":"dev.example:other"}]}})j")
            << quilt([](ModDetails& d) { d.modId = d.name = "m", d.version = "1", d.dependencies = {"lib", "other"}; })
            << QStringList{};
        const QByteArray minimal = R"j("quilt_loader":{"id":"m","version":"1"})j";
        for (const char* schema : {"", "\"schema_version\":0,", "\"schema_version\":2,", "\"schema_version\":1.5,"})
            QTest::addRow("schema not 1 (%s)", schema) << "{" + QByteArray(schema) + minimal + "}" << quilt({})
                                                       << QStringList{};
        QTest::newRow("plain icon sizes")
            << QByteArray(R"j({"schema_version":1,"quilt_loader":{"id":"m","version":"1","metadata":{"icon":{"32":"a","128":"b"}}}})j")
            << quilt([](ModDetails& d) { d.modId = d.name = "m", d.version = "1", d.iconFile = "b"; }) << QStringList{};
        QTest::newRow("icon without size")
            << QByteArray(R"j({"schema_version":1,"quilt_loader":{"id":"m","version":"1","metadata":{"icon":{"large":"l"}}}})j")
            << quilt([](ModDetails& d) { d.modId = d.name = "m", d.version = "1", d.iconFile = "l"; }) << QStringList{};
        QTest::newRow("name not string")
            << QByteArray(R"j({"schema_version":1,"quilt_loader":{"id":"m","version":"1","metadata":{"name":3}}})j")
            << quilt([](ModDetails& d) { d.modId = d.name = "m", d.version = "1"; }) << QStringList{};
        QTest::newRow("depends object")
            << QByteArray(R"j({"schema_version":1,"quilt_loader":{"id":"m","version":"1","depends":{"a":"*"}}})j")
            << quilt([](ModDetails& d) { d.modId = d.name = "m", d.version = "1"; }) << QStringList{};
        QTest::newRow("loader array") << QByteArray(R"j({"schema_version":1,"quilt_loader":[]})j") << quilt({})
                                      << QStringList{"Unable to parse mod info: \"Quilt mod info is not an object\""};
        QTest::newRow("numeric version") << QByteArray(R"j({"schema_version":1,"quilt_loader":{"id":"m","version":1}})j")
                                         << quilt([](ModDetails& d) { d.modId = "m"; })
                                         << QStringList{"Unable to parse mod info: \"Mod version is not a string\""};
        QTest::newRow("missing id") << QByteArray(R"j({"schema_version":1,"quilt_loader":{}})j") << quilt({})
                                    << QStringList{"Unable to parse mod info: \"Mod ID is not a string\""};
        QTest::newRow("homepage number")
            << QByteArray(R"j({"schema_version":1,"quilt_loader":{"id":"m","version":"1","metadata":{"name":"M",)j"
                R"j("contributors":{"A":""},"contact":{"homepage":3},"license":"MIT","icon":"i.png"},"depends":["x"]}})j")
            << quilt([](ModDetails& d) { d.modId = "m", d.version = "1", d.name = "M", d.authors = {"A"}; })
            << QStringList{"Unable to parse mod info: \"Value is not a string\""};
        QTest::newRow("top level array") << QByteArray("[]") << quilt({})
                                         << QStringList{"Unable to parse mod info: \"quilt.mod.json is not an object\""};
        QTest::newRow("binary json") << QByteArray("qbjs....") << quilt({})
                                     << QStringList{"Unable to parse mod info: \"quilt.mod.json: Invalid JSON. Binary JSON unsupported\""};
    }
    void quilt()
    {
        QFETCH(QByteArray, input);
        QFETCH(ModDetails, expected);
        QFETCH(QStringList, warnings);
        expectWarnings(warnings);
        COMPARE_DETAILS(ModUtils::readQuiltModInfo(input), expected);
    }

    void quiltParseErrorText()
    {
        ModDetails d;
        auto filled = ModUtils::fillQuiltModDetails(d, "{");
        QVERIFY(!filled);
        QVERIFY2(filled.error().startsWith("quilt.mod.json: Error parsing JSON at: 1 reason: "), qPrintable(filled.error()));
    }

    void liteMod_data()
    {
        addColumns();
        const auto lite = [](std::function<void(ModDetails&)> fill) { return details(ModPlatform::LiteLoader, fill); };
        QTest::newRow("full") << QByteArray(R"j({"name":"L","version":"1","revision":"2","mcversion":"1.12.2",)j"
            R"j("author":"A","description":"D","url":"example.org"})j")
                              << lite([](ModDetails& d) {
                                     d.modId = d.name = "L", d.version = "1", d.gameVersion = "1.12.2";
                                     d.authors = {"A"}, d.description = "D", d.homeUrl = "example.org";
                                 })
                              << QStringList{};
        QTest::newRow("no name") << QByteArray(R"j({"version":"1"})j") << lite([](ModDetails& d) { d.version = "1"; })
                                 << QStringList{};
        QTest::newRow("numeric version beats revision") << QByteArray(R"j({"name":"L","version":1,"revision":"2"})j")
                                                        << lite([](ModDetails& d) { d.modId = d.name = "L"; })
                                                        << QStringList{};
        QTest::newRow("revision") << QByteArray(R"j({"name":"L","revision":"2"})j")
                                  << lite([](ModDetails& d) { d.modId = d.name = "L", d.version = "2"; })
                                  << QStringList{};
        QTest::newRow("numeric revision") << QByteArray(R"j({"name":"L","revision":2,"author":""})j")
                                          << lite([](ModDetails& d) { d.modId = d.name = "L"; }) << QStringList{};
        QTest::newRow("not json") << QByteArray("x") << lite({}) << QStringList{};
    }
    void liteMod()
    {
        QFETCH(QByteArray, input);
        QFETCH(ModDetails, expected);
        COMPARE_DETAILS(ModUtils::readLiteModInfo(input), expected);
    }

    void nilMod_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("path");
        QTest::addColumn<ModDetails>("expected");
        QTest::newRow("full") << QByteArray("@nilmod { name: \"Ex Mod\"; description: 'D'; authors: \"A, B\"; version: 1.0; }")
                              << "examplemod.nilmod.css" << details({}, [](ModDetails& d) {
                                     d.modId = "examplemod", d.name = "Ex Mod", d.description = "D";
                                     d.authors = {"A, B"}, d.version = "1.0";
                                 });
        QTest::newRow("in folder, no at sign") << QByteArray("nilmod { name: x; }") << "sub/x.nilmod.css"
                                               << details({}, [](ModDetails& d) { d.modId = "sub/x", d.version = "?"; });
        QTest::newRow("empty author, twice") << QByteArray("@nilmod { authors: \"\"; version: 1; version: 2; }") << "a.nilmod.css"
                                             << details({}, [](ModDetails& d) {
                                                    d.modId = "a", d.authors = {""}, d.version = "2";
                                                });
        QTest::newRow("nothing") << QByteArray() << QString() << details({}, [](ModDetails& d) { d.version = "?"; });
    }
    void nilMod()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, path);
        QFETCH(ModDetails, expected);
        COMPARE_DETAILS(ModUtils::readNilModInfo(input, path), expected);
    }

    void licenseText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ModLicense>("expected");
        QTest::newRow("empty") << "" << ModLicense("", "", "", "");
        QTest::newRow("one word") << "MIT" << ModLicense("MIT", "MIT", "", "MIT");
        QTest::newRow("words") << "All rights reserved" << ModLicense("All rights reserved", "", "", "All rights reserved");
        QTest::newRow("word and address") << "MIT (https://opensource.org/licenses/MIT)"
                                          << ModLicense("MIT", "MIT", "https://opensource.org/licenses/MIT", "MIT");
        QTest::newRow("address first") << "https://example.org/l LGPL"
                                       << ModLicense("LGPL", "LGPL", "https://example.org/l", "LGPL");
        QTest::newRow("two blanks") << "GPL  3" << ModLicense("GPL  3", "", "", "GPL  3");
    }
    void licenseText()
    {
        QFETCH(QString, text);
        QFETCH(ModLicense, expected);
        const ModLicense license(text);
        QCOMPARE(license.name, expected.name);
        QCOMPARE(license.id, expected.id);
        QCOMPARE(license.url, expected.url);
        QCOMPARE(license.description, expected.description);
    }
};

QTEST_GUILESS_MAIN(ModReadersTest)
#include "ModReadersTest.moc"
