/*
 * Checks how game version documents become VersionFile objects and how they are written back to
 * JSON. The tests go from the whole document down to version properties, libraries and single
 * downloads, mostly reading first and then writing the result to see which keys survive. Readers
 * hand back either a value or an error text, so a test checks the result before it uses the value.
 */
#include "meta/GameVersionFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// Text that fails to parse gives an empty object here, so a typing error in a fixture shows up
// later as missing keys.
QJsonObject obj(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class GameVersionFormatTest : public QObject {
    Q_OBJECT

private slots:
    void wholeDocument()
    {
        auto file = gameVersionFileFromJson(
            QJsonDocument::fromJson(R"({"id":"1.21.11","type":"release","libraries":[{"name":"a:b:1"}]})"),
            QStringLiteral("1.21.11.json"));
        QVERIFY(file);
        // The uid and name do not occur in the input; the reader supplies them, and takes the
        // version from "id".
        QCOMPARE((*file)->uid, QStringLiteral("net.minecraft"));
        QCOMPARE((*file)->name, QStringLiteral("Minecraft"));
        QCOMPARE((*file)->version, QStringLiteral("1.21.11"));
        QCOMPARE((*file)->libraries.size(), 1);

        // Back to a document: the version's keys and its libraries in order.
        const QJsonObject written = gameVersionFileToJson(*file).object();
        QCOMPARE(written.value(u"id").toString(), QStringLiteral("1.21.11"));
        QCOMPARE(written.value(u"type").toString(), QStringLiteral("release"));
        QCOMPARE(written.value(u"libraries").toArray().size(), 1);
        QCOMPARE(written.value(u"libraries").toArray().at(0).toObject().value(u"name").toString(), QStringLiteral("a:b:1"));
        (*file)->libraries.clear();
        // An empty library list leaves the key out instead of writing an empty array.
        QVERIFY(!gameVersionFileToJson(*file).object().contains(u"libraries"));

        // An array is a real document of the wrong kind, while a default QJsonDocument is null;
        // each has its own message, starting with the name passed in.
        auto array = gameVersionFileFromJson(QJsonDocument::fromJson("[]"), QStringLiteral("f"));
        QCOMPARE(array.error(), QStringLiteral("f is not an object"));
        auto empty = gameVersionFileFromJson(QJsonDocument(), QStringLiteral("f"));
        QCOMPARE(empty.error(), QStringLiteral("f is empty or null"));
    }

    void assetIndexFromBareId_data()
    {
        QTest::addColumn<QString>("assets");
        QTest::addColumn<QString>("urlEnd");
        // The "legacy" id leads to an address with a fixed hash in its path; another id is placed
        // into the general indexes address, as in indexes/1.7.10.json.
        QTest::newRow("legacy") << "legacy"
                                << "/mc/assets/legacy/c0fd82e8ce9fbc93119e40d96d5a4e62cfa3f729/legacy.json";
        QTest::newRow("other") << "1.7.10" << "/Minecraft.Download/indexes/1.7.10.json";
    }

    void assetIndexFromBareId()
    {
        QFETCH(QString, assets);
        QFETCH(QString, urlEnd);
        VersionFile file;
        QJsonObject in;
        in.insert(u"assets", assets);
        QVERIFY(readVersionProperties(in, &file));
        QVERIFY(file.assetIndex);
        QCOMPARE(file.assetIndex->id, assets);
        // An index built from a bare id is marked as not known, and the writer then puts out just
        // "assets", so the made-up address does not end up in the document.
        QVERIFY(!file.assetIndex->known);
        QVERIFY(file.assetIndex->url.startsWith(u"https://"));
        QVERIFY(file.assetIndex->url.endsWith(urlEnd));
        QJsonObject out;
        writeVersionProperties(&file, out);
        QVERIFY(!out.contains(u"assetIndex"));
        QCOMPARE(out.value(u"assets").toString(), assets);
    }

    void missingIdIsNullAndNotWritten()
    {
        VersionFile file;
        // The earlier value proves that reading an object without "id" resets the field instead of
        // leaving it alone.
        file.minecraftVersion = QStringLiteral("old");
        QVERIFY(readVersionProperties(QJsonObject(), &file));
        QVERIFY(file.minecraftVersion.isNull());
        QJsonObject out;
        writeVersionProperties(&file, out);
        QVERIFY(out.isEmpty());
    }

    void libraryObjects()
    {
        ProblemContainer problems;
        // This has to be set up before the call, and the test fails if the warning does not come.
        // The number 3 is no classifier name, so windows is skipped and linux kept.
        QTest::ignoreMessage(QtWarningMsg, "\"v.json\" contains an invalid native (skipping)");
        auto natives = libraryFromJson(problems,
                                       obj(R"({"name":"a:b:1","natives":{"linux":"n","windows":3},"extract":{"exclude":["M/"]}})"),
                                       QStringLiteral("v.json"));
        QVERIFY(natives);
        QCOMPARE((*natives)->nativeClassifiers.keys(), QStringList{"linux"});
        QCOMPARE(libraryToJson(natives->get()).value(u"extract").toObject().value(u"exclude").toArray().size(), 1);

        auto plain = libraryFromJson(problems, obj(R"({"name":"a:b:1","extract":{"exclude":["M/"]},"downloads":{}})"),
                                     QStringLiteral("v.json"));
        QVERIFY(plain);
        // The excludes are read even without natives, but the writer puts out "extract" just for
        // the library that has natives.
        QVERIFY((*plain)->hasExcludes);
        const QJsonObject written = libraryToJson(plain->get());
        QVERIFY(!written.contains(u"extract"));
        QCOMPARE(written.value(u"downloads").toObject(), QJsonObject());
        QCOMPARE(problems.getProblemSeverity(), ProblemSeverity::None);
    }

    void downloadInfo()
    {
        auto info = downloadInfoFromJson(obj(R"({"sha1":"a","size":2,"url":"u"})"));
        QVERIFY(info);
        QVERIFY((*info)->path.isNull());
        QVERIFY(!downloadInfoToJson(*info).contains(u"path"));
        QCOMPARE(downloadInfoFromJson(obj(R"({"size":2,"url":"u"})")).error(),
                 QStringLiteral("'sha1' is missing from its parent object"));
        // A fraction is refused rather than cut down to 2.
        QCOMPARE(downloadInfoFromJson(obj(R"({"sha1":"a","size":2.5,"url":"u"})")).error(),
                 QStringLiteral("'size' is not an integer"));
    }
};

QTEST_GUILESS_MAIN(GameVersionFormatTest)
#include "GameVersionFormatTest.moc"
