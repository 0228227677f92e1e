/*
 * Pins the exact text of a version label, which joins the name, a game version, the version number
 * and the release type. Each row gives these fields and the expected label, and one function
 * copies them into a version and formats it. Most rows cover a part that is dropped because the
 * name already contains it.
 */
#include "platforms/PackVersionLabel.h"

#include <QTest>

using ModPlatform::IndexedVersionType;

class PackVersionLabelTest : public QObject {
    Q_OBJECT

private slots:
    void label_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("games");
        QTest::addColumn<QString>("label");
        const auto release = int(IndexedVersionType::Release);
        // "2.0" is already in the name, so it is left out after the dash, but the spaces on both
        // sides of it stay.
        QTest::newRow("number in name leaves two spaces")
            << "Pack 2.0" << "2.0" << release << QStringList{ "1.21.11" } << "Pack 2.0 for 1.21.11 —  [Release]";
        QTest::newRow("game in name") << "Fabric 1.21.11 build" << "7" << int(IndexedVersionType::Beta)
                                      << QStringList{ "1.21.11" } << "Fabric 1.21.11 build — 7 [Beta]";
        // Only the first of several games is added, and an Unknown type adds no brackets.
        QTest::newRow("first game, no type") << "Alpha pack" << "0.3" << int(IndexedVersionType::Unknown)
                                             << QStringList{ "1.21.10", "1.21.11" } << "Alpha pack for 1.21.10 — 0.3";
        // The name contains the second game, which is enough to drop the "for" part; "for 1.21.10"
        // is not added.
        QTest::newRow("later game in name clears") << "Build five for 1.21.11" << "5" << int(IndexedVersionType::Alpha)
                                                   << QStringList{ "1.21.10", "1.21.11" }
                                                   << "Build five for 1.21.11 — 5 [Alpha]";
        QTest::newRow("no games") << "Pack" << "1" << release << QStringList{} << "Pack — 1 [Release]";
        // Any text contains the empty string, so an empty number is treated like one already in
        // the name and leaves the same two spaces.
        QTest::newRow("empty number counts as named") << "Pack" << "" << release << QStringList{} << "Pack —  [Release]";
        QTest::newRow("case-sensitive number") << "pack v1a" << "V1A" << release << QStringList{}
                                               << "pack v1a — V1A [Release]";
        // 7 is no known type. Unlike Unknown it still gets its brackets, with nothing inside.
        QTest::newRow("unknown type value gives empty brackets") << "Pack" << "1" << 7 << QStringList{} << "Pack — 1 []";
    }
    void label()
    {
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(int, type);
        QFETCH(QStringList, games);
        QFETCH(QString, label);
        ModPlatform::IndexedVersion version;
        version.version = name;
        version.versionNumber = number;
        // The column is a plain int so that a row can pass a value outside the enum.
        version.versionType = static_cast<IndexedVersionType>(type);
        version.gameVersions = games;
        QCOMPARE(formatPackVersionLabel(version), label);
    }
};

QTEST_GUILESS_MAIN(PackVersionLabelTest)
#include "PackVersionLabelTest.moc"
