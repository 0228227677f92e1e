/*
 * Feeds JSON texts to the parsers for the package index, the version list and the version file,
 * then checks the objects they fill. Those three take a decoded object and a target, and return a
 * result that tests false on failure and carries an error text. Two rules recur in the slots: a
 * failed parse leaves the target as it was, and a version file merges into the entry its list
 * created. No files or network are involved.
 */
#include "meta/MetaIndex.h"
#include "meta/MetaJsonFormat.h"
#include "meta/MetaVersionList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

// Stops the whole run when a fixture is not valid JSON. Otherwise a typo would decode to an empty
// object, and the test would fail with a misleading message about a missing format version.
QJsonObject object(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture: %s", json.constData());
    return document.object();
}

}  // namespace

class MetaJsonFormatTest : public QObject {
    Q_OBJECT

private slots:
    // Each row has a single fault, so the expected message does not depend on the order in which
    // the parser checks things.
    void indexErrors_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::newRow("no format version") << QByteArray(R"({"packages":[]})") << "format version is missing";
        QTest::newRow("format 2") << QByteArray(R"({"formatVersion":2,"packages":[]})")
                                  << "format version is not supported";
        QTest::newRow("no packages") << QByteArray(R"({"formatVersion":1})")
                                     << "'packages' is missing from its parent object";
        // The array itself is fine here and its element 3 is at fault, but the message names the
        // key that holds the array.
        QTest::newRow("package not an object") << QByteArray(R"({"formatVersion":1,"packages":[3]})")
                                               << "'packages' is not an object";
        QTest::newRow("no uid") << QByteArray(R"({"formatVersion":1,"packages":[{"name":"x"}]})")
                                << "'uid' is missing from its parent object";
        QTest::newRow("uid not a string") << QByteArray(R"({"formatVersion":1,"packages":[{"uid":5}]})")
                                          << "'uid' is not a string";
    }

    void indexErrors()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        Meta::Index index;
        // Gives the index something to lose. A parser that cleared or filled the index before it
        // had read the whole document would change this row.
        index.get(QStringLiteral("kept"))->setName(QStringLiteral("Kept"));
        auto result = Meta::parseIndex(object(json), &index);
        QVERIFY(!result);
        QCOMPARE(result.error(), error);
        // Counted before the get() below, because get() adds a missing row and a count taken after
        // it would not show the loss.
        QCOMPARE(index.rowCount(), 1);
        QCOMPARE(index.get(QStringLiteral("kept"))->name(), QStringLiteral("Kept"));
    }

    // In a package entry uid is the strict field. A name that is not a string reads as empty, a
    // missing digest does too, and an unknown key such as "extra" is ignored.
    void indexReadsPackages()
    {
        Meta::Index index;
        QVERIFY(Meta::parseIndex(object(R"({"formatVersion":1,"packages":[
            {"uid":"net.minecraft","name":"Minecraft","sha256":"aa"},
            {"uid":"org.lwjgl3","name":7,"extra":true}]})"),
                                 &index));
        QCOMPARE(index.rowCount(), 2);
        QCOMPARE(index.get(QStringLiteral("net.minecraft"))->name(), QStringLiteral("Minecraft"));
        QCOMPARE(index.get(QStringLiteral("net.minecraft"))->getSha256(), QStringLiteral("aa"));
        QCOMPARE(index.get(QStringLiteral("org.lwjgl3"))->name(), QString());
        QCOMPARE(index.get(QStringLiteral("org.lwjgl3"))->getSha256(), QString());
    }

    // A missing "packages" key is an error, but a value that is not an array reads as an empty one
    // and the parse succeeds. This differs from [3], where the array is read and its element is
    // refused.
    void packagesOfAnotherTypeReadAsEmpty_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("object") << QByteArray(R"({"formatVersion":1,"packages":{"uid":"a"}})");
        QTest::newRow("number") << QByteArray(R"({"formatVersion":1,"packages":4})");
    }

    void packagesOfAnotherTypeReadAsEmpty()
    {
        QFETCH(QByteArray, json);
        Meta::Index index;
        QVERIFY(Meta::parseIndex(object(json), &index));
        QCOMPARE(index.rowCount(), 0);
    }

    // The first entry carries odd values on purpose, and the second sets few fields, to show what
    // is taken from an entry, what is overruled by the list and what falls back to a default.
    void versionListReadsEntries()
    {
        Meta::VersionList list(QStringLiteral("net.minecraft"));
        QVERIFY(Meta::parseVersionList(object(R"({"formatVersion":1,"uid":"net.minecraft","name":"Minecraft",
            "versions":[
              {"uid":"other.uid","version":"1.20.4","releaseTime":"2024-01-01T00:00:00Z","type":"release",
               "recommended":"true","volatile":true,"sha256":"ab",
               "requires":[{"uid":"org.lwjgl3","equals":"3.3.3"}],"conflicts":[{"uid":"bad.mod"}]},
              {"version":"24w01a","releaseTime":"2024-01-03T12:00:00+02:00","type":"snapshot","recommended":true}
            ]})"),
                                       &list));
        QCOMPARE(list.name(), QStringLiteral("Minecraft"));
        QCOMPARE(list.count(), 2);

        auto release = list.getVersion(QStringLiteral("1.20.4"));
        // The entry names other.uid, but a version in a list takes the uid of that list.
        QCOMPARE(release->uid(), QStringLiteral("net.minecraft"));
        // Times are kept in seconds since 1970 in UTC: midnight on 1 January 2024 is 1704067200.
        QCOMPARE(release->rawTime(), qint64(1704067200));
        // The entry has the text "true" here, not a boolean. It is not converted, so the flag
        // stays false, while the real boolean for volatile is taken.
        QCOMPARE(release->isRecommended(), false);
        QCOMPARE(release->isVolatile(), true);
        QCOMPARE(release->getSha256(), QStringLiteral("ab"));
        QCOMPARE(release->requiredSet().size(), size_t(1));
        QCOMPARE(release->requiredSet().begin()->equalsVersion, QStringLiteral("3.3.3"));
        QCOMPARE(release->conflictSet().begin()->uid, QStringLiteral("bad.mod"));

        auto snapshot = list.getVersion(QStringLiteral("24w01a"));
        // The zone offset counts: 12:00 at +02:00 is 10:00 UTC, so the value is 1704067200 + 2 *
        // 86400 + 36000 = 1704276000.
        QCOMPARE(snapshot->rawTime(), qint64(1704276000));
        QCOMPARE(snapshot->isRecommended(), true);
        // Still two, so the lookups above returned the parsed entries and did not create new ones.
        QCOMPARE(list.count(), 2);
    }

    // An error inside an entry comes out with the bare words of the inner check and does not say
    // which version it belongs to. A missing uid in "requires" therefore reads the same as a
    // missing uid of the list itself.
    void versionListErrorsLeaveTheListAlone_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::newRow("no uid") << QByteArray(R"({"formatVersion":1,"versions":[]})")
                                << "'uid' is missing from its parent object";
        QTest::newRow("no versions") << QByteArray(R"({"formatVersion":1,"uid":"a"})")
                                     << "'versions' is missing from its parent object";
        QTest::newRow("entry without version")
            << QByteArray(R"({"formatVersion":1,"uid":"a","versions":[{"releaseTime":"2024-01-01T00:00:00Z"}]})")
            << "'version' is missing from its parent object";
        QTest::newRow("entry without time") << QByteArray(R"({"formatVersion":1,"uid":"a","versions":[{"version":"2"}]})")
                                            << "'releaseTime' is missing from its parent object";
        QTest::newRow("bad requires")
            << QByteArray(R"({"formatVersion":1,"uid":"a","versions":[
                 {"version":"2","releaseTime":"2024-01-01T00:00:00Z","requires":[{"equals":"1"}]}]})")
            << "'uid' is missing from its parent object";
    }

    // In the last three rows the fault lies inside an entry, so an entry has to be read in full,
    // its requirements included, before it may enter the list.
    void versionListErrorsLeaveTheListAlone()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        Meta::VersionList list(QStringLiteral("a"));
        list.setName(QStringLiteral("Old"));
        auto result = Meta::parseVersionList(object(json), &list);
        QVERIFY(!result);
        QCOMPARE(result.error(), error);
        QCOMPARE(list.count(), 0);
        QCOMPARE(list.name(), QStringLiteral("Old"));
    }

    // The other fields are complete, so the missing format version alone causes the refusal. A
    // null data() is how a version without loaded contents is recognised.
    void versionFileNeedsFormatVersion()
    {
        Meta::Version version(QStringLiteral("net.minecraft"), QStringLiteral("1.20.4"));
        auto result = Meta::parseVersion(
            object(R"({"uid":"net.minecraft","version":"1.20.4","releaseTime":"2024-01-01T00:00:00Z"})"), &version);
        QVERIFY(!result);
        QCOMPARE(result.error(), QStringLiteral("format version is missing"));
        QVERIFY(!version.data());
    }

    // Follows one object through both steps: the list parse creates it with the summary fields,
    // then the version file fills in the contents and overrides part of the summary.
    void versionFileMergesIntoTheListEntry()
    {
        Meta::VersionList list(QStringLiteral("net.minecraft"));
        QVERIFY(Meta::parseVersionList(object(R"({"formatVersion":1,"uid":"net.minecraft","versions":[
            {"version":"1.20.4","releaseTime":"2024-01-01T00:00:00Z","type":"release","recommended":true,
             "volatile":true,"sha256":"ab"}]})"),
                                       &list));
        auto version = list.getVersion(QStringLiteral("1.20.4"));
        // The list entry has no name, so the uid is shown until the version file brings one.
        QCOMPARE(version->name(), QStringLiteral("net.minecraft"));
        // Set up after the list parse, so the change to "release" made there is not counted. The
        // one signal expected later is the change from "release" to no type.
        QSignalSpy typeSpy(version.get(), &Meta::Version::typeChanged);

        // A file naming another uid and version still lands in this version.
        QVERIFY(Meta::parseVersion(object(R"({"formatVersion":1,"uid":"other.uid","version":"9",
            "name":"Minecraft","releaseTime":"2024-01-01T00:00:00Z","mainClass":"a.Main","order":-2})"),
                                   version.get()));
        QVERIFY(version->data());
        QCOMPARE(version->data()->mainClass, QStringLiteral("a.Main"));
        QCOMPARE(version->data()->order, -2);
        QCOMPARE(version->name(), QStringLiteral("Minecraft"));
        QCOMPARE(version->uid(), QStringLiteral("net.minecraft"));
        QCOMPARE(version->version(), QStringLiteral("1.20.4"));
        // The file has no type or volatile flag: they are cleared; the list's
        // recommendation and digest stay.
        QCOMPARE(version->type(), QString());
        QCOMPARE(typeSpy.count(), 1);
        QCOMPARE(version->isVolatile(), false);
        QCOMPARE(version->isRecommended(), true);
        QCOMPARE(version->getSha256(), QStringLiteral("ab"));
    }

    // The file has no type, so a parser that merged the common fields before it reached the bad
    // mainClass would already have cleared "release", as a successful parse does. The value
    // surviving shows that nothing is applied until everything has been read.
    void versionFileErrorLeavesVersionAlone()
    {
        Meta::Version version(QStringLiteral("a"), QStringLiteral("1"));
        version.setType(QStringLiteral("release"));
        auto result = Meta::parseVersion(
            object(R"({"formatVersion":1,"uid":"a","version":"1","releaseTime":"2024-01-01T00:00:00Z","mainClass":3})"),
            &version);
        QVERIFY(!result);
        QCOMPARE(version.type(), QStringLiteral("release"));
        QVERIFY(!version.data());
    }

    // A time that is present but unreadable is accepted as 0, while a missing one is an error in a
    // version list. Code that sorts by time will therefore place such a version at 1970.
    void unparsableTimeIsZero()
    {
        auto version = Meta::parseCommonVersion(QStringLiteral("a"),
                                                object(R"({"version":"1","releaseTime":"yesterday"})"));
        QVERIFY(version);
        // The first * opens the result and gives the version pointer, which -> then follows.
        QCOMPARE((*version)->rawTime(), qint64(0));
    }
};

QTEST_GUILESS_MAIN(MetaJsonFormatTest)
#include "MetaJsonFormatTest.moc"
