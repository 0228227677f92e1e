/*
 * Pins the lookups and defaults of the ModPlatform namespace: loader flags to ordered lists, enum
 * values to names and back, project page addresses, starting values of new objects, metatype names
 * and the sorting of versions by date. Several cases pass values outside an enum to fix what the
 * fallback is. The cases share no state; the one for project pages sets its two website addresses
 * through a local override object.
 */
#include "buildconfig/BuildConfigOverride.h"
#include "platforms/ModPlatform.h"

#include <QMetaType>
#include <QTest>

using namespace ModPlatform;

class ModPlatformTest : public QObject {
    Q_OBJECT

private slots:
    void loaderList_data()
    {
        QTest::addColumn<ModLoaderTypes>("types");
        QTest::addColumn<QList<ModLoaderType>>("expected");
        // The result follows a fixed order of loaders, not the order in which the flags were
        // combined.
        QTest::newRow("quilt before fabric") << (Fabric | Quilt) << QList<ModLoaderType>{ Quilt, Fabric };
        // DataPack is a flag like the loaders but is left out of the list, so on its own it gives
        // an empty one.
        QTest::newRow("datapack alone") << ModLoaderTypes(DataPack) << QList<ModLoaderType>{};
        QTest::newRow("none") << ModLoaderTypes() << QList<ModLoaderType>{};
        QTest::newRow("datapack is skipped") << (DataPack | Forge | Rift) << QList<ModLoaderType>{ Forge, Rift };
        // 0xFFF sets twelve flags and eleven loaders come back; the missing one is DataPack, whose
        // value is 64.
        QTest::newRow("all in list order") << ModLoaderTypes(0xFFF)
                                           << QList<ModLoaderType>{ NeoForge, Forge, Cauldron, LiteLoader, Quilt, Fabric,
                                                                    Babric, BtaBabric, LegacyFabric, Ornithe, Rift };
    }
    void loaderList()
    {
        QFETCH(ModLoaderTypes, types);
        QFETCH(QList<ModLoaderType>, expected);
        QCOMPARE(modLoaderList(types), expected);
    }

    void loaderNames_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("parsed");
        QTest::newRow("neoforge") << 1 << "neoforge" << 1;
        QTest::newRow("bta-babric") << 256 << "bta-babric" << 256;
        QTest::newRow("rift") << 2048 << "rift" << 2048;
        // The two directions differ here: 64 gives "datapack", but reading "datapack" gives 0, the
        // same as an unknown name.
        QTest::newRow("datapack names but never parses") << 64 << "datapack" << 0;
        // Only a single flag has a name. Two combined match none of them and give an empty string.
        QTest::newRow("combination has no name") << int(Fabric | Quilt) << "" << 0;
        QTest::newRow("zero") << 0 << "" << 0;
    }
    void loaderNames()
    {
        QFETCH(int, value);
        QFETCH(QString, name);
        QFETCH(int, parsed);
        QCOMPARE(modLoaderName(ModLoaderType(value)), name);
        // Rows without a name have nothing to read back. The empty name is covered in
        // loaderFromNameIsCaseSensitive().
        if (!name.isEmpty())
            QCOMPARE(int(modLoaderFromName(name)), parsed);
    }

    void loaderFromNameIsCaseSensitive()
    {
        QCOMPARE(int(modLoaderFromName(QStringLiteral("Fabric"))), 0);
        QCOMPARE(int(modLoaderFromName(QStringLiteral("quilt"))), int(Quilt));
        QCOMPARE(int(modLoaderFromName(QString())), 0);
    }

    void providers()
    {
        QCOMPARE(QByteArray(providerId(ResourceProvider::Modrinth)), QByteArray("modrinth"));
        QCOMPARE(QByteArray(providerId(ResourceProvider::CurseForge)), QByteArray("curseforge"));
        // For a value outside the enum providerId() returns a null pointer, so a caller has to
        // check before using it as text; providerName() returns an empty string.
        QCOMPARE(providerId(static_cast<ResourceProvider>(7)), nullptr);
        QCOMPARE(providerName(ResourceProvider::CurseForge), QStringLiteral("CurseForge"));
        QCOMPARE(providerName(static_cast<ResourceProvider>(7)), QString());
        const QStringList flame = providerHashAlgorithms(ResourceProvider::CurseForge);
        // Lists compare element by element, so the order of the algorithms is pinned along with
        // the names.
        QCOMPARE(flame, (QStringList{ "sha1", "md5", "murmur2" }));
        QCOMPARE(providerHashAlgorithms(ResourceProvider::Modrinth), (QStringList{ "sha512", "sha1" }));
    }

    void projectPages()
    {
        // One address ends in a slash and the other does not. The expected pages have a single
        // slash at the join in both cases, so the ending of each address matters.
        const BuildConfigOverride config{ { "MODRINTH_WEBSITE", QStringLiteral("https://mr.example/") },
                                          { "CURSE_FORGE_WEBSITE", QStringLiteral("https://cf.example/mc") } };
        QCOMPARE(projectPageUrl(ResourceProvider::CurseForge, QVariant(238222)),
                 QStringLiteral("https://cf.example/mc/projects/238222"));
        // A provider outside the enum gets the Modrinth form of the page. The id may be text, as
        // here, or a number, as above.
        QCOMPARE(projectPageUrl(static_cast<ResourceProvider>(5), QVariant(QStringLiteral("AANobbMI"))),
                 QStringLiteral("https://mr.example/mod/AANobbMI"));
    }

    void tables()
    {
        QCOMPARE(resourceTypeName(ResourceType::World), QStringLiteral("world save"));
        QCOMPARE(resourceTypeName(ResourceType::TexturePack), QStringLiteral("texture pack"));
        // Modpack is a valid type without a name in the table, so it gets the fallback text.
        QCOMPARE(resourceTypeName(ResourceType::Modpack), QStringLiteral("unknown"));
        QCOMPARE(resourceTypeNames.size(), 7);
        // Side names must match in case: "Client" is not recognised and gives None.
        QCOMPARE(sideFromName(QStringLiteral("Client")), Side::None);
        QCOMPARE(sideFromName(QStringLiteral("both")), Side::Both);
        QCOMPARE(sideName(Side::Server), QStringLiteral("server"));
        QCOMPARE(sideName(Side::None), QString());
        QCOMPARE(versionTypeFromName(QStringLiteral("alpha")), IndexedVersionType::Alpha);
        // Release types, unlike sides, are read without regard to case.
        QCOMPARE(versionTypeFromName(QStringLiteral("RELEASE")), IndexedVersionType::Release);
        QCOMPARE(versionTypeFromName(QStringLiteral("stable")), IndexedVersionType::Unknown);
        QCOMPARE(versionTypeName(IndexedVersionType::Beta), QStringLiteral("Beta"));
    }

    void defaults()
    {
        const IndexedPack pack;
        // A new pack counts as having its extra data but not its versions, so code that still has
        // extra data to load must clear this flag itself.
        QVERIFY(pack.extraDataLoaded);
        QVERIFY(!pack.versionsLoaded);
        QCOMPARE(pack.resourceType, ResourceType::Unknown);
        // The default is a real provider, not an unknown one, so a pack from CurseForge has to set
        // it explicitly.
        QCOMPARE(pack.provider, ResourceProvider::Modrinth);
        QVERIFY(pack.projectId.isNull());
        const IndexedVersion version;
        QVERIFY(version.isPreferred);
        QCOMPARE(version.versionType, IndexedVersionType::Unknown);
        QCOMPARE(Dependency().type, DependencyType::Unknown);
    }

    void metaTypesAreRegistered()
    {
        // fromName() looks types up by text at run time, so both the registration and the exact
        // spelling with its namespace matter.
        QVERIFY(QMetaType::fromName("ModPlatform::IndexedPack").isValid());
        QVERIFY(QMetaType::fromName("ModPlatform::IndexedPack::Ptr").isValid());
        QVERIFY(QMetaType::fromName("ModPlatform::ResourceProvider").isValid());
        auto pack = std::make_shared<IndexedPack>();
        pack->name = QStringLiteral("Sodium");
        const QVariant held = QVariant::fromValue(pack);
        QCOMPARE(held.value<IndexedPack::Ptr>()->name, QStringLiteral("Sodium"));
        const QVariant list = QVariant::fromValue(QList<IndexedPack>{ *pack });
        // This conversion lets code that knows only QVariant walk the list without naming the
        // element type.
        QVERIFY(list.canConvert<QVariantList>());
    }

    // Newest first by date; a version keeps all its fields when it moves, and
    // versions of the same date keep their order.
    void versionsSortNewestFirst()
    {
        // Indexes 1 and 3 share a date to test ties, and index 4 has no date at all.
        const QStringList dates{ "2024-05-01T00:00:00Z", "2025-01-01T00:00:00Z", "2023-01-01T00:00:00Z",
                                 "2025-01-01T00:00:00Z", "",                     "2024-12-31T23:59:59Z" };
        QList<IndexedVersion> versions;
        for (int i = 0; i < dates.size(); ++i) {
            IndexedVersion version;
            // The id records the starting position, so after sorting each version can be checked
            // against the values it was given.
            version.fileId = i;
            version.date = dates[i];
            version.fileName = QStringLiteral("file-%1.jar").arg(i);
            version.gameVersions = { QStringLiteral("1.21.%1").arg(i) };
            version.dependencies = { Dependency() };
            versions.append(version);
        }
        // Qt lists share their data until one is written to, so the sort must detach and leave
        // this copy in its old order.
        const QList<IndexedVersion> shared = versions;  // a copy elsewhere stays as it was
        sortVersionsNewestFirst(versions);
        QList<int> order;
        for (const IndexedVersion& version : std::as_const(versions)) {
            const int id = version.fileId.toInt();
            order.append(id);
            QCOMPARE(version.date, dates[id]);
            QCOMPARE(version.fileName, QStringLiteral("file-%1.jar").arg(id));
            QCOMPARE(version.gameVersions, QStringList{ QStringLiteral("1.21.%1").arg(id) });
            QCOMPARE(version.dependencies.size(), 1);
        }
        // The tie of 2025-01-01 keeps 1 before 3, then come 2024-12-31 (5), 2024-05-01 (0) and
        // 2023-01-01 (2). The empty date (4) sorts last.
        QCOMPARE(order, (QList<int>{ 1, 3, 5, 0, 2, 4 }));
        QCOMPARE(shared.first().fileId.toInt(), 0);
        QCOMPARE(shared.size(), dates.size());

        QList<IndexedVersion> none;
        sortVersionsNewestFirst(none);
        QVERIFY(none.isEmpty());
    }
};

QTEST_GUILESS_MAIN(ModPlatformTest)
#include "ModPlatformTest.moc"
