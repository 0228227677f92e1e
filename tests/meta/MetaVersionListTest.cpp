/*
 * Tests how a Meta::VersionList sorts, merges and looks up versions, and which values it gives to
 * views through its model roles. Most slots build a small list with makeVersion and
 * metaVersionListMakeList, then check row order through texts() or ask the list for one version.
 * In the merge slots a second list plays the part of a newly loaded document, and spies are
 * attached before the merge so that its signals are counted. A slot ending in _data fills the
 * table for the slot of the same name, which Qt Test runs once per row. No objects are shared
 * between slots.
 */
#include "meta/MetaVersionList.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// The time is in seconds since the epoch: 1704067200 reads back as 2024-01-01 00:00 UTC in the
// roles test. An empty parentUid leaves the version without requirements, and parentVersion is
// then ignored.
Meta::Version::Ptr makeVersion(const QString& text, const QString& type, qint64 time,
                               const QString& parentUid = QString(), const QString& parentVersion = QString(),
                               bool recommended = false)
{
    auto version = std::make_shared<Meta::Version>(QStringLiteral("org.example"), text);
    version->setType(type);
    version->setTime(time);
    version->setRecommended(recommended);
    // Marks the recommended flag as a real statement, even when it is false. mergeFromListRules
    // depends on it: fromFile, built without this call, leaves a held recommendation in place,
    // while a version built here clears it.
    version->setProvidesRecommendations();
    if (!parentUid.isEmpty())
        version->setRequires({ Meta::Require{ parentUid, parentVersion, {} } }, {});
    return version;
}

// The list goes through setVersions, which sorts newest first, so row numbers in the tests follow
// the times and not the order of the arguments.
Meta::VersionList::Ptr metaVersionListMakeList(const QList<Meta::Version::Ptr>& versions)
{
    auto list = std::make_shared<Meta::VersionList>(QStringLiteral("org.example"));
    list->setVersions(versions);
    return list;
}

QStringList texts(const Meta::VersionList& list)
{
    QStringList out;
    for (int row = 0; row < list.count(); ++row)
        out << list.at(row)->descriptor();
    return out;
}

}  // namespace

class MetaVersionListTest : public QObject {
    Q_OBJECT

private slots:
    void setVersionsSortsNewestFirstAndRecommendsNewestRelease()
    {
        auto list = metaVersionListMakeList({ makeVersion("old", "release", 100), makeVersion("snap", "snapshot", 300),
                               makeVersion("new", "release", 200) });
        QCOMPARE(texts(*list), QStringList({ "snap", "new", "old" }));
        // "snap" is newer (300), but its type is not release, so "new" (200) is chosen. None of
        // these versions carries the recommended flag; type and time decide here.
        QCOMPARE(list->getRecommended()->descriptor(), QStringLiteral("new"));

        auto noRelease = metaVersionListMakeList({ makeVersion("a", "snapshot", 1), makeVersion("b", "beta", 2) });
        // With no release in the list the result is null, not the newest version of another type,
        // so callers must check it.
        QCOMPARE(noRelease->getRecommended(), nullptr);
    }

    void mergeUpdatesVersionsInPlace()
    {
        auto list = metaVersionListMakeList({ makeVersion("1.0", "release", 100), makeVersion("2.0", "beta", 200) });
        QAbstractItemModelTester tester(list.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Holding the pointer keeps the old object alive, so the comparison after the merge proves
        // that the same object was updated and not replaced by a new one.
        const Meta::Version::Ptr held = list->getVersion(QStringLiteral("2.0"));
        QSignalSpy typeSpy(held.get(), &Meta::Version::typeChanged);
        QSignalSpy dataSpy(list.get(), &QAbstractItemModel::dataChanged);

        // A newer document: 2.0 became a release, 3.0 is new, 1.0 is gone.
        list->merge(metaVersionListMakeList({ makeVersion("3.0", "snapshot", 300), makeVersion("2.0", "release", 200) }));

        QCOMPARE(list->getVersion(QStringLiteral("2.0")), held);
        QCOMPARE(held->type(), QStringLiteral("release"));
        QCOMPARE(typeSpy.count(), 1);
        QCOMPARE(dataSpy.count(), 1);
        // Sorting by time put 2.0 (200) in row 0 and 1.0 (100) in row 1. Only the type of 2.0
        // differs in the incoming list, so one dataChanged for row 0 with TypeRole alone is
        // expected; the added 3.0 is announced as an inserted row instead.
        QCOMPARE(dataSpy.at(0).at(0).toModelIndex().row(), 0);
        QCOMPARE(dataSpy.at(0).at(2).value<QList<int>>(), QList<int>{ BaseVersionList::TypeRole });
        // A merge neither removes nor sorts: 1.0 stays although the incoming list lacks it, and
        // 3.0 goes to the end although its time, 300, is the newest.
        QCOMPARE(texts(*list), QStringList({ "2.0", "1.0", "3.0" }));
        // The recommendation must be worked out again after a merge: 2.0 was a beta before, and as
        // a release with time 200 it now beats 1.0 with time 100.
        QCOMPARE(list->getRecommended()->descriptor(), QStringLiteral("2.0"));
    }

    void mergeOfEmptyListKeepsVersions()
    {
        auto list = metaVersionListMakeList({ makeVersion("1.0", "release", 100) });
        // Has to come before the merge that logs the warning. Qt Test also fails the slot if the
        // message never arrives, so this line checks the warning as well as hiding it.
        QTest::ignoreMessage(QtWarningMsg, "Empty list loaded ...");
        list->merge(metaVersionListMakeList({}));
        QCOMPARE(texts(*list), QStringList({ "1.0" }));
    }

    void mergeTakesNameAndDigest()
    {
        auto list = metaVersionListMakeList({});
        auto incoming = metaVersionListMakeList({ makeVersion("1.0", "release", 1) });
        incoming->setName(QStringLiteral("Example"));
        incoming->setSha256(QStringLiteral("ab"));
        QSignalSpy nameSpy(list.get(), &Meta::VersionList::nameChanged);
        list->merge(incoming);
        QCOMPARE(nameSpy.count(), 1);
        QCOMPARE(list->getSha256(), QStringLiteral("ab"));

        // An empty digest keeps the one known before.
        incoming->setSha256(QString());
        list->mergeFromIndex(incoming);
        QCOMPARE(list->getSha256(), QStringLiteral("ab"));
        // The count is still 1 because the second merge brings the same name, and nameChanged is
        // sent only for a real change.
        QCOMPARE(nameSpy.count(), 1);
    }

    void mergeFromListRules()
    {
        auto list = metaVersionListMakeList({ makeVersion("1.0", "release", 100, "net.minecraft", "1.20", true) });
        auto held = list->getVersion(QStringLiteral("1.0"));
        held->setVolatile(true);
        held->setSha256(QStringLiteral("aa"));

        // Only the "equals" of a requirement changed: the set is kept. No
        // digest and no recommendation: the old ones stay.
        auto newer = makeVersion("1.0", "release", 100, "net.minecraft", "1.21", false);
        newer->setRecommended(false);
        auto fromFile = std::make_shared<Meta::Version>(QStringLiteral("org.example"), QStringLiteral("1.0"));
        fromFile->setType(QStringLiteral("release"));
        fromFile->setTime(100);
        fromFile->setRequires(held->requiredSet(), {});
        held->merge(fromFile);
        QCOMPARE(held->isRecommended(), true);
        // Unlike the digest and the recommendation, the volatile mark does not survive: merging a
        // version that isn't volatile clears it.
        QCOMPARE(held->isVolatile(), false);
        QCOMPARE(held->getSha256(), QStringLiteral("aa"));

        held->mergeFromList(newer);
        // The incoming requirement has the same uid with "1.21" in place of "1.20", and the held
        // "1.20" stays. The set is replaced further down, where the uid itself changes to
        // org.lwjgl.
        QCOMPARE(held->requiredSet().begin()->equalsVersion, QStringLiteral("1.20"));
        QCOMPARE(held->isRecommended(), false);

        auto otherUid = makeVersion("1.0", "release", 100, "org.lwjgl", "3");
        held->mergeFromList(otherUid);
        QCOMPARE(held->requiredSet().begin()->uid, QStringLiteral("org.lwjgl"));
    }

    void getVersionAddsAnnouncedRow()
    {
        auto list = metaVersionListMakeList({ makeVersion("1.0", "release", 100) });
        QAbstractItemModelTester tester(list.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(list.get(), &QAbstractItemModel::rowsInserted);
        // Looking up an unknown version is not a pure read: it appends an unloaded version and
        // inserts a row. A second lookup returns that same object and leaves the count at 2.
        auto created = list->getVersion(QStringLiteral("9.9"));
        QVERIFY(created);
        QVERIFY(!created->isLoaded());
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->getVersion(QStringLiteral("9.9")), created);
        QCOMPARE(list->count(), 2);

        // The new row follows its version's changes.
        QSignalSpy dataSpy(list.get(), &QAbstractItemModel::dataChanged);
        created->setTime(5);
        QCOMPARE(dataSpy.count(), 1);
        // The created version sits in row 1, behind "1.0". SortRole is reported together with
        // TimeRole because both are derived from the time, and the comparison below also fixes
        // their order.
        QCOMPARE(dataSpy.at(0).at(0).toModelIndex().row(), 1);
        QCOMPARE(dataSpy.at(0).at(2).value<QList<int>>(),
                 QList<int>({ Meta::VersionList::TimeRole, Meta::VersionList::SortRole }));
    }

    void latest_data()
    {
        QTest::addColumn<bool>("releasesOnly");
        QTest::addColumn<QString>("expected");
        QTest::newRow("any type") << false << "snap";
        QTest::newRow("releases") << true << "b";
    }

    void latest()
    {
        QFETCH(bool, releasesOnly);
        QFETCH(QString, expected);
        auto list = metaVersionListMakeList({ makeVersion("a", "release", 100), makeVersion("b", "release", 100),
                               makeVersion("snap", "snapshot", 300) });
        // Equal times: the later one in list order wins.
        QCOMPARE(list->getLatest(releasesOnly)->descriptor(), expected);

        auto snapshots = metaVersionListMakeList({ makeVersion("s", "snapshot", 1) });
        QCOMPARE(snapshots->getLatest(true), nullptr);
    }

    void providedRolesCanBeReplaced()
    {
        auto list = metaVersionListMakeList({ makeVersion("a", "release", 100) });
        QVERIFY(list->providesRoles().contains(Meta::VersionList::VersionIdRole));
        list->setProvidedRoles({ Meta::VersionList::VersionRole, Meta::VersionList::TimeRole });
        QCOMPARE(list->providesRoles(), QList<int>({ Meta::VersionList::VersionRole, Meta::VersionList::TimeRole }));
    }

    void forParent()
    {
        auto list = metaVersionListMakeList({ makeVersion("beta-new", "beta", 500, "net.minecraft", "1.20"),
                               makeVersion("rel-old", "release", 100, "net.minecraft", "1.20", true),
                               makeVersion("rel-new", "release", 200, "net.minecraft", "1.20"),
                               makeVersion("other", "release", 900, "net.minecraft", "1.21", true) });
        // A release is preferred to a newer version of another type: "rel-new" (200) is returned
        // although "beta-new" (500) has the same parent. "other" is left out because its parent
        // version is 1.21.
        QCOMPARE(list->getLatestForParent("net.minecraft", "1.20")->descriptor(), QStringLiteral("rel-new"));
        QCOMPARE(list->getRecommendedForParent("net.minecraft", "1.20")->descriptor(), QStringLiteral("rel-old"));
        QCOMPARE(list->getLatestForParent("net.minecraft", "1.19"), nullptr);
        // "other" is recommended for 1.21, so the null result comes from the uid alone: it is
        // compared with regard to case.
        QCOMPARE(list->getRecommendedForParent("NET.minecraft", "1.21"), nullptr);
    }

    void roles_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("version") << int(BaseVersionList::VersionRole) << QVariant("java17");
        QTest::newRow("version id") << int(BaseVersionList::VersionIdRole) << QVariant("java17");
        QTest::newRow("parent game version") << int(BaseVersionList::ParentGameVersionRole) << QVariant("1.20");
        // makeVersion leaves the flag false in the roles slot, so true can come only from
        // addExtraRecommended, which matches by version name.
        QTest::newRow("recommended by extra") << int(BaseVersionList::RecommendedRole) << QVariant(true);
        QTest::newRow("type") << int(BaseVersionList::TypeRole) << QVariant("release");
        QTest::newRow("java major") << int(BaseVersionList::JavaMajorRole) << QVariant("Java 17");
        // SortRole gives the raw seconds, while TimeRole gives the same moment as a UTC QDateTime.
        QTest::newRow("sort") << int(Meta::VersionList::SortRole) << QVariant(qint64(1704067200));
        QTest::newRow("uid") << int(Meta::VersionList::UidRole) << QVariant("org.example");
        QTest::newRow("time") << int(Meta::VersionList::TimeRole)
                              << QVariant(QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC));
        // The list does not answer these two roles itself, so an invalid QVariant is expected, not
        // an empty string or false.
        QTest::newRow("latest") << int(BaseVersionList::LatestRole) << QVariant();
        QTest::newRow("display") << int(Qt::DisplayRole) << QVariant();
    }

    void roles()
    {
        QFETCH(int, role);
        QFETCH(QVariant, expected);
        auto list = metaVersionListMakeList({ makeVersion("java17", "release", 1704067200, "net.minecraft", "1.20") });
        list->addExtraRecommended({ "java17" });
        QCOMPARE(list->data(list->index(0, 0), role), expected);
    }

    void rolesWithoutParentOrRecommendation()
    {
        auto list = metaVersionListMakeList({ makeVersion("1.0", "release", 1, "org.lwjgl", "3") });
        // The parent game version is read from a net.minecraft requirement; one on org.lwjgl does
        // not count.
        QVERIFY(!list->data(list->index(0, 0), BaseVersionList::ParentGameVersionRole).isValid());
        // The role does not follow getRecommended(), which picks the newest release by itself:
        // this single release is still reported as false.
        QCOMPARE(list->data(list->index(0, 0), BaseVersionList::RecommendedRole), QVariant(false));
        // The list has one row, so index(1, 0) is invalid and data() must answer it with an
        // invalid QVariant.
        QVERIFY(!list->data(list->index(1, 0), BaseVersionList::VersionRole).isValid());
        const auto ptr = list->data(list->index(0, 0), Meta::VersionList::VersionPtrRole).value<Meta::Version::Ptr>();
        QCOMPARE(ptr, list->getVersion(QStringLiteral("1.0")));
    }

    void sortByName()
    {
        auto list = metaVersionListMakeList({ makeVersion("b", "release", 1), makeVersion("a", "release", 2) });
        QAbstractItemModelTester tester(list.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Without version files every name is the uid; give them files.
        for (const char* text : { "a", "b" }) {
            auto file = VersionFile::Ptr::create();
            file->name = QStringLiteral("name-") + QLatin1String(text);
            list->getVersion(QLatin1String(text))->setData(file);
        }
        list->sortVersions();
        QCOMPARE(texts(*list), QStringList({ "a", "b" }));
    }

    void humanReadableFallsBackToUid()
    {
        Meta::VersionList list(QStringLiteral("org.example"));
        QCOMPARE(list.humanReadable(), QStringLiteral("org.example"));
        QCOMPARE(list.objectName(), QStringLiteral("Version list: org.example"));
        list.setName(QStringLiteral("Example"));
        QCOMPARE(list.humanReadable(), QStringLiteral("Example"));
    }

    void versionBasics()
    {
        Meta::Version version(QStringLiteral("net.minecraft"), QStringLiteral("1.21.11"));
        QCOMPARE(version.localFilename(), QStringLiteral("net.minecraft/1.21.11.json"));
        // Without a version file the name falls back to the uid, which is why sortByName has to
        // attach files first.
        QCOMPARE(version.name(), QStringLiteral("net.minecraft"));
        version.setTime(1704067200);
        QCOMPARE(version.time(), QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC));
        // fromName finds a type only under a registered name, so this fails if the alias
        // Meta::Version::Ptr is no longer registered under exactly this spelling.
        QCOMPARE(QMetaType::fromName("Meta::Version::Ptr"), QMetaType::fromType<Meta::Version::Ptr>());
    }
};

QTEST_GUILESS_MAIN(MetaVersionListTest)
#include "MetaVersionListTest.moc"
