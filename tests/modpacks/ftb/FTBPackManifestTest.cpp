/*
 * Checks how readModpack() and readVersion() turn pack and version JSON into records, and what
 * they answer when a field is missing or has the wrong type. pack() and version() build valid
 * input; withValue() returns a copy with a field replaced or removed, so a table row differs from
 * that input only where it says so. The readers fill the caller's record and return a result that
 * is true on success and otherwise carries an error text. The tests look at the record after
 * failures too, because what was read before the error stays in it.
 */
#include "modpacks/ftb/FTBPackManifest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace FTB;

namespace {

QJsonObject specs() { return { { "id", 7 }, { "minimum", 2048 }, { "recommended", 4096 } }; }

QJsonObject art()
{
    return { { "id", 1 }, { "url", "https://x/p.png" }, { "type", "square" }, { "width", 64 }, { "height", 64 },
             { "compressed", false }, { "sha1", "" }, { "size", 10 }, { "updated", 1700000000 } };
}

// Every key the reader requires is present, so a row that removes one sees the error for that key.
// The spaces in the name and the distinct time stamps let a test tell what was cleaned and which
// field a value came from.
QJsonObject pack()
{
    return { { "id", 95 }, { "name", "My Pack 2" }, { "synopsis", "s" }, { "description", "d" }, { "type", "modpack" },
             { "featured", true }, { "installs", 3 }, { "plays", 4 }, { "updated", 1700000001 }, { "refreshed", 1700000002 },
             { "art", QJsonArray{ art() } },
             { "authors", QJsonArray{ QJsonObject{ { "id", 2 }, { "name", "A" }, { "type", "team" }, { "website", "" },
                                                   { "updated", 5 } } } },
             { "versions", QJsonArray{ QJsonObject{ { "id", 100 }, { "name", "1.0" }, { "type", "release" },
                                                    { "updated", 6 }, { "specs", specs() } } } },
             { "tags", QJsonArray{ QJsonObject{ { "id", 3 }, { "name", "fabric" } } } } };
}

// A version manifest in the service's form.
const char* const versionManifest =
    "{ "
    "\"id\": 100, \"parent\": 95, \"name\": \"1.0\", \"type\": \"release\", \"installs\": 1, \"plays\": 2, "
    "\"updated\": 1700000003, \"refreshed\": 1700000004, \"status\": \"supported\", \"changelog\": \"\", "
    "\"specs\": {\"id\": 7, \"minimum\": 2048, \"recommended\": 4096}, "
    "\"targets\": [ "
    "{\"id\": 1, \"name\": \"minecraft\", \"type\": \"game\", \"version\": \"1.21.11\", \"updated\": 1}, "
    "{\"id\": 2, \"name\": \"fabric\", \"type\": \"modloader\", \"version\": \"0.18.1\", \"updated\": 2} "
    "], "
    "\"files\": [ "
    "{\"id\": 10, \"type\": \"mod\", \"path\": \"./mods/\", \"name\": \"a.jar\", \"version\": \"1\", \"url\": \"https://files/a.jar\", "
    "\"sha1\": \"da39a3ee5e6b4b0d3255bfef95601890afd80709\", \"size\": 20, \"clientonly\": false, \"serveronly\": false, "
    "\"optional\": false, \"updated\": 3, \"curseforge\": {\"project\": 0, \"file\": 0}}, "
    "{\"id\": 11, \"type\": \"mod\", \"path\": \"./mods/\", \"name\": \"b.jar\", \"version\": \"1\", \"url\": \"\", "
    "\"sha1\": \"\", \"size\": 30, \"clientonly\": true, \"serveronly\": false, \"optional\": true, \"updated\": 4, "
    "\"curseforge\": {\"project\": 238222, \"file\": 4711}} "
    "] "
    "} ";

// Parses the text on every call, so a caller may change its copy freely. Malformed text would not
// be reported here: fromJson() would give a null document and object() an empty object.
QJsonObject version() { return QJsonDocument::fromJson(versionManifest).object(); }

// Walks down path one step per call and rebuilds the object on the way back. With art, 0, size the
// key art holds an array, so 0 is taken as the index and the call goes on inside that element with
// size alone. The path must not be empty, and an index must be followed by a key; to replace a
// whole array, end the path at its name.
QJsonObject withValue(QJsonObject object, const QStringList& path, const QJsonValue& value)
{
    if (path.size() == 1) {
        // Undefined means that the key is taken out, which is how the missing-field rows are
        // written.
        if (value.isUndefined())
            object.remove(path.first());
        else
            object.insert(path.first(), value);
        return object;
    }
    const QString key = path.first();
    const QStringList rest = path.mid(1);
    if (object.value(key).isArray()) {
        // Qt's JSON containers are values, so the array and the element passed on are copies. The
        // changed element has to go back into the array and the array back into the object, or the
        // edit would be lost.
        QJsonArray array = object.value(key).toArray();
        const int index = rest.first().toInt();
        array[index] = withValue(array.at(index).toObject(), rest.mid(1), value);
        object.insert(key, array);
    } else {
        // A key that is not there gives an empty object, so a mistyped path adds a new branch
        // instead of failing.
        object.insert(key, withValue(object.value(key).toObject(), rest, value));
    }
    return object;
}

}  // namespace

class FTBPackManifestTest : public QObject {
    Q_OBJECT

private slots:
    void readsAPack()
    {
        Modpack record;
        QVERIFY(readModpack(record, pack()));
        // Spaces are dropped from the name, and safeName is that result in lower case with .png
        // added: My Pack 2 becomes MyPack2 and then mypack2.png.
        QCOMPARE(record.name, QStringLiteral("MyPack2"));
        QCOMPARE(record.safeName, QStringLiteral("mypack2.png"));
        QCOMPARE(record.refreshed, 1700000002);
        QCOMPARE(record.art.size(), 1);
        QCOMPARE(record.art.first().size, 10);
        QCOMPARE(record.versions.first().specs.recommended, 4096);
        QCOMPARE(record.tags.first().name, QStringLiteral("fabric"));
        QVERIFY(QVariant::fromValue(record).canConvert<Modpack>());
    }

    void readsAVersionInTheServiceForm()
    {
        FTB::Version record;
        const auto read = readVersion(record, version());
        // The condition keeps error() from being called on a result that succeeded.
        QVERIFY2(read, read ? "" : qPrintable(read.error()));
        QCOMPARE(record.parent, 95);
        QCOMPARE(record.targets.size(), 2);
        QCOMPARE(record.targets.at(0).version, QStringLiteral("1.21.11"));
        QCOMPARE(record.targets.at(1).type, QStringLiteral("modloader"));
        QCOMPARE(record.files.size(), 2);
        QCOMPARE(record.files.at(0).url, QStringLiteral("https://files/a.jar"));
        // The second file has an empty url and carries curseforge project and file numbers
        // instead, so both have to arrive unchanged.
        QCOMPARE(record.files.at(1).url, QString());
        QCOMPARE(record.files.at(1).curseforge.project, 238222);
        QCOMPARE(record.files.at(1).curseforge.file, 4711);
        QVERIFY(record.files.at(1).optional);
    }

    // The name column is what the record holds after the read, also when the read fails. It shows
    // the order of reading: a bad id leaves the name empty, while the other errors come after the
    // name has been stored.
    void packCases_data()
    {
        QTest::addColumn<QJsonObject>("object");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("name");

        // No character survives the clean-up here, and that is accepted: the name is empty and
        // safeName is just the .png ending.
        QTest::newRow("punctuation name") << withValue(pack(), { "name" }, "!? .") << "" << "";
        // Only ASCII letters and digits are kept. The accented letters, the underscore, the emoji
        // and the spaces go, which leaves berPack9z.
        QTest::newRow("non-ASCII name") << withValue(pack(), { "name" }, QString::fromUtf8("Über_Pack \u00e9 \U0001F600 9z"))
                                        << "" << "berPack9z";
        // refreshed may be missing, as may an art entry's size below, whereas updated and
        // compressed are required.
        QTest::newRow("no refreshed") << withValue(pack(), { "refreshed" }, QJsonValue::Undefined) << "" << "MyPack2";
        QTest::newRow("no updated") << withValue(pack(), { "updated" }, QJsonValue::Undefined)
                                    << "'updated' is missing from its parent object" << "MyPack2";
        QTest::newRow("art without size") << withValue(pack(), { "art", "0", "size" }, QJsonValue::Undefined) << ""
                                          << "MyPack2";
        QTest::newRow("art without compressed")
            << withValue(pack(), { "art", "0", "compressed" }, QJsonValue::Undefined)
            << "'compressed' is missing from its parent object" << "MyPack2";
        QTest::newRow("empty versions") << withValue(pack(), { "versions" }, QJsonArray()) << "" << "MyPack2";
        QTest::newRow("fractional id") << withValue(pack(), { "id" }, 1.5) << "'id' is not an integer" << "";
        // 3e9 is a whole number but above 2147483647, so it fails the range check and not the
        // integer check that 1.5 fails.
        QTest::newRow("id past 32 bits") << withValue(pack(), { "id" }, 3e9)
                                         << "'id' is out of the 32-bit integer range" << "";
        QTest::newRow("number for synopsis") << withValue(pack(), { "synopsis" }, 5) << "'synopsis' is not a string"
                                             << "MyPack2";
        QTest::newRow("object for art") << withValue(pack(), { "art" }, QJsonObject()) << "'art' is not an array"
                                        << "MyPack2";
        QTest::newRow("array for specs") << withValue(pack(), { "versions", "0", "specs" }, QJsonArray())
                                         << "'specs' is not an object" << "MyPack2";
        // Numbers are not converted to bool, so 1 is refused in place of true.
        QTest::newRow("number for featured") << withValue(pack(), { "featured" }, 1) << "'featured' is not a bool"
                                             << "MyPack2";
    }

    void packCases()
    {
        QFETCH(QJsonObject, object);
        QFETCH(QString, error);
        QFETCH(QString, name);
        Modpack record;
        const auto read = readModpack(record, object);
        // One comparison covers both outcomes: a successful read counts as an empty error text.
        QCOMPARE(read ? QString() : read.error(), error);
        QCOMPARE(record.name, name);
        // The rows with a bad id expect an empty name as well, but there the read stopped early,
        // so safeName is checked only without an error.
        if (error.isEmpty() && name.isEmpty())
            QCOMPARE(record.safeName, QStringLiteral(".png"));
        // value() gives Undefined for an absent key, so this picks the row without refreshed and
        // expects the field to be 0.
        if (object.value("refreshed").isUndefined() && error.isEmpty())
            QCOMPARE(record.refreshed, 0);
    }

    void tagsStopAtTheFirstBadElement()
    {
        QJsonObject object = pack();
        // The second element is a plain string. Elements are stored as they are read, so the first
        // tag is already in the record when the error comes. The text names no key, since an array
        // element has none.
        object.insert("tags", QJsonArray{ QJsonObject{ { "id", 1 }, { "name", "a" } }, "b" });
        Modpack record;
        const auto read = readModpack(record, object);
        QVERIFY(!read);
        QCOMPARE(read.error(), QStringLiteral("Value is not an object"));
        QCOMPARE(record.tags.size(), 1);
    }

    void versionCases_data()
    {
        QTest::addColumn<QJsonObject>("object");
        QTest::addColumn<QString>("error");

        // The inner call removes url and the outer one curseforge, both from the first file. That
        // file has a url in the fixture, so the empty one expected in versionCases() shows how a
        // missing key is read.
        QTest::newRow("file without url or ids")
            << withValue(withValue(version(), { "files", "0", "url" }, QJsonValue::Undefined),
                         { "files", "0", "curseforge" }, QJsonValue::Undefined)
            << "";
        QTest::newRow("file without sha1") << withValue(version(), { "files", "0", "sha1" }, QJsonValue::Undefined)
                                           << "'sha1' is missing from its parent object";
        QTest::newRow("specs as array") << withValue(version(), { "specs" }, QJsonArray()) << "'specs' is not an object";
        QTest::newRow("target without updated")
            << withValue(version(), { "targets", "1", "updated" }, QJsonValue::Undefined)
            << "'updated' is missing from its parent object";
        // Like featured in a pack, optional takes no number, not even 0 for false.
        QTest::newRow("optional as number") << withValue(version(), { "files", "1", "optional" }, 0)
                                            << "'optional' is not a bool";
    }

    void versionCases()
    {
        QFETCH(QJsonObject, object);
        QFETCH(QString, error);
        FTB::Version record;
        const auto read = readVersion(record, object);
        QCOMPARE(read ? QString() : read.error(), error);
        // These checks fit rows whose first file lacks both url and curseforge. A new successful
        // row with other content would fail here.
        if (error.isEmpty()) {
            QCOMPARE(record.files.first().url, QString());
            QCOMPARE(record.files.first().curseforge.project, 0);
            QCOMPARE(record.files.first().curseforge.file, 0);
        }
    }
};

// The readers need no GUI, so a core application is enough. The class is declared in a source
// file, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(FTBPackManifestTest)
#include "FTBPackManifestTest.moc"
