/*
 * Small JSON objects are fed to readIndexedPack and readShareCodeResponse, and two things are
 * compared for each: the error text and a one-line dump of the struct that was filled. Each
 * `_data` method lays out rows, and QTest runs the method of the matching name once per row. The
 * struct is dumped after a failed read too, so the rows also pin down the order in which fields
 * are read and what survives when the reader stops. A last test sends a pack through a QVariant
 * and back.
 */
#include "modpacks/atlauncher/PackIndex.h"
#include "modpacks/atlauncher/ShareCode.h"

#include <QJsonDocument>
#include <QTest>

using namespace ATLauncher;

namespace {
// The rows write JSON with single quotes.
QJsonObject object(QByteArray json)
{
    // The array is taken by value, so the replacement edits a local copy. Text that does not
    // parse, or whose root is not an object, becomes an empty object, and the reader then reports
    // its first required key as missing. A value in a row cannot contain an apostrophe.
    return QJsonDocument::fromJson(json.replace('\'', '"')).object();
}
}  // namespace

class PackListAndShareCodeTest : public QObject {
    Q_OBJECT

private slots:
    void pack_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        // id position name type system description safeName versions
        QTest::addColumn<QString>("summary");

        // The safe name is the lower-cased name with blanks and punctuation dropped: "Sky Factory
        // 4!" becomes "skyfactory4.png". Type public prints as 0 and system true as 1.
        QTest::newRow("complete")
            << QByteArray("{'id':7,'position':3,'name':'Sky Factory 4!','type':'public','system':true,'description':'d',"
                          "'versions':[{'version':'4.2','minecraft':'1.12.2'}]}")
            << "" << "7|3|Sky Factory 4!|0|1|d|skyfactory4.png|4.2@1.12.2";
        // A name without letters or digits leaves nothing before the suffix, so the safe name is
        // just ".png". This is accepted, not reported as an error.
        QTest::newRow("punctuation name") << QByteArray("{'id':1,'position':1,'name':'!?','type':'private','versions':[]}")
                                          << "" << "1|1|!?|1|0||.png|";
        // The accented letter is dropped, not turned into a plain e, which gives "cafpack.png".
        // The unknown type 'x' falls back to 0 without an error.
        QTest::newRow("accented letters go")
            << QByteArray("{'id':1,'position':1,'name':'Caf\u00e9 Pack','type':'x','versions':[]}") << ""
            << "1|1|Caf\u00e9 Pack|0|0||cafpack.png|";
        // The type is matched by exact case, so 'Private' is not 'private' (1) and falls back to
        // 0.
        QTest::newRow("Private is public") << QByteArray("{'id':1,'position':1,'name':'P','type':'Private','versions':[]}")
                                           << "" << "1|1|P|0|0||p.png|";
        // Optional fields are lenient: a string for system reads as false and a number for
        // description as empty text, while a required field of the wrong type stops the read.
        QTest::newRow("system as a string")
            << QByteArray("{'id':1,'position':1,'name':'P','type':'public','system':'true','description':5,'versions':[]}")
            << "" << "1|1|P|0|0||p.png|";
        // The id is read before the position, so 1 is already stored when the read stops.
        QTest::newRow("no position") << QByteArray("{'id':1,'name':'P','type':'public','versions':[]}")
                                     << "'position' is missing from its parent object" << "1|0|||||";
        // A fraction is refused, not cut down to 1, and the id keeps its 0.
        QTest::newRow("fractional id") << QByteArray("{'id':1.5,'position':1,'name':'P','type':'public','versions':[]}")
                                       << "'id' is not an integer" << "0|0|||||";
        // The message says double because QJsonValue holds JSON numbers under that type name.
        // Digits inside a string are not converted.
        QTest::newRow("string id") << QByteArray("{'id':'1','position':1,'name':'P','type':'public','versions':[]}")
                                   << "'id' is not a double" << "0|0|||||";
        // A null value counts as present with the wrong type, so the message differs from that for
        // a missing key.
        QTest::newRow("null name") << QByteArray("{'id':1,'position':1,'name':null,'type':'public','versions':[]}")
                                   << "'name' is not a string" << "1|1|||||";
        QTest::newRow("versions not an array") << QByteArray("{'id':1,'position':1,'name':'P','type':'public','versions':{}}")
                                               << "'versions' is not an array" << "1|1|P|0|||";
        // Each version is appended once it is complete: the first one stays as "1@a", and the
        // half-read second one is not added.
        QTest::newRow("version without minecraft keeps earlier")
            << QByteArray("{'id':1,'position':1,'name':'P','type':'public','versions':[{'version':'1','minecraft':'a'},"
                          "{'version':'2'}]}")
            << "'minecraft' is missing from its parent object" << "1|1|P|0|||1@a";
        // Array elements have no key, so the message speaks of "Value" and not of a quoted name.
        QTest::newRow("version not an object")
            << QByteArray("{'id':1,'position':1,'name':'P','type':'public','versions':[1]}") << "Value is not an object"
            << "1|1|P|0|||";
    }

    void pack()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        IndexedPack pack;
        const auto result = readIndexedPack(pack, object(json));
        // error() is evaluated only for a failed result. A success gives QString(), which equals
        // the empty text that rows expecting success carry.
        QCOMPARE(result ? QString() : result.error(), error);
        QStringList versions;
        for (const auto& version : pack.versions)
            versions << version.version + "@" + version.minecraft;
        // A failed read is dumped in a shorter form, without system, description and safeName. Its
        // type column stays blank while the name is empty, as the rows that stop before the name
        // expect. Chained arg() calls fill the lowest marker left, so their order must follow the
        // markers.
        const QString summary = error.isEmpty()
                                    ? QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                                          .arg(pack.id)
                                          .arg(pack.position)
                                          .arg(pack.name)
                                          .arg(int(pack.type))
                                          .arg(int(pack.system))
                                          .arg(pack.description, pack.safeName, versions.join(','))
                                    : QStringLiteral("%1|%2|%3|%4|||%5")
                                          .arg(pack.id)
                                          .arg(pack.position)
                                          .arg(pack.name)
                                          .arg(pack.name.isEmpty() ? QString() : QString::number(int(pack.type)))
                                          .arg(versions.join(','));
        QTEST(summary, "summary");
    }

    void shareCode_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        // error code message | pack version | mods
        QTest::addColumn<QString>("summary");

        // With error set, the data object may be missing; the "no data" row shows that it is
        // required when error is false.
        QTest::newRow("error without data") << QByteArray("{'error':true,'code':404,'message':'gone'}") << ""
                                            << "1 404 gone||";
        // A null message is accepted and reads as empty, unlike a null pack, which the last row
        // rejects.
        QTest::newRow("null message")
            << QByteArray("{'error':false,'code':200,'message':null,'data':{'pack':'P','version':'1','mods':{'optional':[]}}}")
            << "" << "0 200 |P 1|";
        // Selected mods print with a plus and the others with a minus, in the order of the array:
        // "A+,B-".
        QTest::newRow("selections")
            << QByteArray("{'error':false,'code':200,'data':{'pack':'P','version':'1','mods':{'optional':["
                          "{'selected':true,'name':'A'},{'selected':false,'name':'B'}]}}}")
            << "" << "0 200 |P 1|A+,B-";
        QTest::newRow("no data") << QByteArray("{'error':false,'code':200}") << "'data' is missing from its parent object"
                                 << "0 200 ||";
        QTest::newRow("fractional code") << QByteArray("{'error':false,'code':200.5}") << "'code' is not an integer"
                                         << "0 0 ||";
        QTest::newRow("error a string") << QByteArray("{'error':'no','code':200}") << "'error' is not a bool" << "0 0 ||";
        // Error and code have been stored by the time the message is checked, hence "1 1".
        QTest::newRow("numeric message") << QByteArray("{'error':true,'code':1,'message':5}") << "'message' is not a string"
                                         << "1 1 ||";
        // Pack and version are stored before mods is looked at, so "P 1" is still there after the
        // failure.
        QTest::newRow("mods not an object")
            << QByteArray("{'error':false,'code':200,'data':{'pack':'P','version':'1','mods':[]}}")
            << "'mods' is not an object" << "0 200 |P 1|";
        QTest::newRow("optional not an array")
            << QByteArray("{'error':false,'code':200,'data':{'pack':'P','version':'1','mods':{'optional':{}}}}")
            << "'optional' is not an array" << "0 200 |P 1|";
        // Finished selections are kept: A stays in the list, and B, which has a name but no
        // selected flag, is not added.
        QTest::newRow("selection without selected keeps earlier")
            << QByteArray("{'error':false,'code':200,'data':{'pack':'P','version':'1','mods':{'optional':["
                          "{'selected':true,'name':'A'},{'name':'B'}]}}}")
            << "'selected' is missing from its parent object" << "0 200 |P 1|A+";
        QTest::newRow("selection not an object")
            << QByteArray("{'error':false,'code':200,'data':{'pack':'P','version':'1','mods':{'optional':[true]}}}")
            << "Value is not an object" << "0 200 |P 1|";
        QTest::newRow("null pack") << QByteArray("{'error':false,'code':200,'data':{'pack':null}}")
                                   << "'pack' is not a string" << "0 200 ||";
    }

    void shareCode()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        ShareCodeResponse response;
        const auto result = readShareCodeResponse(response, object(json));
        QCOMPARE(result ? QString() : result.error(), error);
        QStringList mods;
        for (const auto& mod : response.data.mods)
            mods << mod.name + (mod.selected ? "+" : "-");
        // Without a pack name the whole part is left empty, so that failed rows do not show a lone
        // blank between the bars.
        const QString packPart = response.data.pack.isEmpty() ? QString() : response.data.pack + " " + response.data.version;
        QTEST(QStringLiteral("%1 %2 %3|%4|%5")
                  .arg(int(response.error))
                  .arg(response.code)
                  .arg(response.message, packPart, mods.join(',')),
              "summary");
    }

    void packTravelsInVariants()
    {
        // The variant must hold the full struct under its namespaced type name. Moving or renaming
        // the type changes typeName() and breaks the first comparison, even if the value still
        // comes back intact.
        IndexedPack pack;
        pack.name = "P";
        const QVariant variant = QVariant::fromValue(pack);
        QCOMPARE(QString::fromLatin1(variant.typeName()), QStringLiteral("ATLauncher::IndexedPack"));
        QCOMPARE(variant.value<IndexedPack>().name, QStringLiteral("P"));
    }
};

// The main function made here runs without a GUI application. The generated moc code is included
// below it because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(PackListAndShareCodeTest)
#include "PackListAndShareCodeTest.moc"
