/*
 * Checks the two parsers for Solder's JSON answers, one for a pack and one for a single build of
 * it. Each data table pairs a JSON text with the expected error and the fields the target struct
 * should hold afterwards. The test parses the text, hands the object and a fresh struct to the
 * reader, then compares both the error and the struct. Because the struct is compared after
 * failures too, the tables also pin down the order in which fields are read and what is kept when
 * reading stops.
 */
#include "modpacks/technic/SolderPackManifest.h"

#include <QJsonDocument>
#include <QTest>

using namespace Technic;

namespace {
// The rows write JSON with single quotes.
QJsonObject object(QByteArray json)
{
    // The argument is a copy, so the replacement leaves the caller's row untouched. Every
    // apostrophe becomes a double quote, so a row can't hold one inside a value. Text that doesn't
    // parse gives an empty object, which a reader would report as a missing key and not as a parse
    // error.
    return QJsonDocument::fromJson(json.replace('\'', '"')).object();
}
}  // namespace

class SolderPackManifestTest : public QObject {
    Q_OBJECT

private slots:
    void readPack_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("recommended");
        QTest::addColumn<QString>("latest");
        QTest::addColumn<QStringList>("builds");

        QTest::newRow("complete") << QByteArray("{'recommended':'1.0','latest':'1.1','builds':['1.0','1.1']}")
                                  << "" << "1.0" << "1.1" << QStringList{ "1.0", "1.1" };
        QTest::newRow("no builds") << QByteArray("{'recommended':'1','latest':'2','builds':[]}") << ""
                                   << "1" << "2" << QStringList{};
        QTest::newRow("extra keys") << QByteArray("{'display_name':'X','recommended':'1','latest':'2','builds':['1']}")
                                    << "" << "1" << "2" << QStringList{ "1" };
        QTest::newRow("no recommended") << QByteArray("{'latest':'2','builds':[]}")
                                        << "'recommended' is missing from its parent object" << "" << "" << QStringList{};
        QTest::newRow("null recommended") << QByteArray("{'recommended':null,'latest':'2','builds':['1']}")
                                          << "'recommended' is not a string" << "" << "" << QStringList{};
        // Fields are read in the order recommended, latest, builds, so "1" is already stored when
        // the missing 'latest' stops the reading.
        QTest::newRow("no latest keeps recommended") << QByteArray("{'recommended':'1','builds':[]}")
                                                     << "'latest' is missing from its parent object" << "1" << ""
                                                     << QStringList{};
        QTest::newRow("builds not an array") << QByteArray("{'recommended':'1','latest':'2','builds':'1'}")
                                             << "'builds' is not an array" << "1" << "2" << QStringList{};
        // Builds are appended one at a time: "1" is kept, the number 2 stops the reading, and "3"
        // is not reached.
        QTest::newRow("numeric build keeps earlier") << QByteArray("{'recommended':'1','latest':'2','builds':['1',2,'3']}")
                                                     << "Value is not a string" << "1" << "2" << QStringList{ "1" };
    }

    void readPack()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        SolderPack pack;
        const auto result = readSolderPack(pack, object(json));
        // error() is asked for only when the result tests false; a success is compared as an empty
        // string.
        QCOMPARE(result ? QString() : result.error(), error);
        QTEST(pack.recommended, "recommended");
        QTEST(pack.latest, "latest");
        // QTEST needs the value to have the same type as the column, hence the explicit
        // QStringList.
        QTEST(QStringList(pack.builds), "builds");
    }

    void readBuild_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("minecraft");
        // name|version|md5|url for each mod read
        QTest::addColumn<QStringList>("mods");

        QTest::newRow("complete")
            << QByteArray("{'minecraft':'1.12.2','mods':[{'name':'a','version':'1','md5':'m','url':'http://x/a.zip'}]}")
            << "" << "1.12.2" << QStringList{ "a|1|m|http://x/a.zip" };
        QTest::newRow("no mods") << QByteArray("{'minecraft':'1.12.2','mods':[]}") << "" << "1.12.2" << QStringList{};
        // Only 'version' is lenient. For b, c and d it stays empty, so the number 3 does not turn
        // into "3", and reading carries on with the next mod.
        QTest::newRow("version absent, null or numeric")
            << QByteArray("{'minecraft':'1','mods':[{'name':'a','version':'7','md5':'','url':'u'},"
                          "{'name':'b','md5':'','url':'u'},{'name':'c','version':null,'md5':'','url':'u'},"
                          "{'name':'d','version':3,'md5':'','url':'u'}]}")
            << "" << "1" << QStringList{ "a|7||u", "b|||u", "c|||u", "d|||u" };
        QTest::newRow("empty md5") << QByteArray("{'minecraft':'1','mods':[{'name':'a','md5':'','url':'u'}]}") << ""
                                   << "1" << QStringList{ "a|||u" };
        QTest::newRow("no minecraft") << QByteArray("{'mods':[]}") << "'minecraft' is missing from its parent object"
                                      << "" << QStringList{};
        // A mod joins the list only once all of it has been read: a stays, while b fails at 'md5'
        // and is left out.
        QTest::newRow("numeric md5")
            << QByteArray("{'minecraft':'1','mods':[{'name':'a','md5':'','url':'u'},{'name':'b','md5':5,'url':'u'}]}")
            << "'md5' is not a string" << "1" << QStringList{ "a|||u" };
        QTest::newRow("no url") << QByteArray("{'minecraft':'1','mods':[{'name':'a','md5':''}]}")
                                << "'url' is missing from its parent object" << "1" << QStringList{};
        QTest::newRow("mod not an object") << QByteArray("{'minecraft':'1','mods':['a']}") << "Value is not an object"
                                           << "1" << QStringList{};
        QTest::newRow("mods not an array") << QByteArray("{'minecraft':'1','mods':{}}") << "'mods' is not an array"
                                           << "1" << QStringList{};
        QTest::newRow("no name") << QByteArray("{'minecraft':'1','mods':[{'md5':'','url':'u'}]}")
                                 << "'name' is missing from its parent object" << "1" << QStringList{};
    }

    void readBuild()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        SolderPackBuild build;
        const auto result = readSolderPackBuild(build, object(json));
        QCOMPARE(result ? QString() : result.error(), error);
        QTEST(build.minecraft, "minecraft");
        QStringList mods;
        // Joining keeps an empty field as an empty slot, as in "b|||u", so a value stored in the
        // wrong field is noticed as well as a wrong value.
        for (const auto& mod : build.mods)
            mods << QStringList{ mod.name, mod.version, mod.md5, mod.url }.join('|');
        QTEST(mods, "mods");
    }
};

QTEST_GUILESS_MAIN(SolderPackManifestTest)
#include "SolderPackManifestTest.moc"
