/*
 * Exercises the item model that holds package version lists as rows: adding a row by asking for a
 * uid, merging a second index into it, and reading rows through roles. Signal spies count
 * insertions, resets and data changes, while a model tester watches several of the indexes for
 * broken model rules. The lists are built in memory by a helper, so nothing is read from disk or
 * the network.
 */
#include "meta/MetaIndex.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// Returns a shared pointer so that the index and a test can hold the same object, which the
// pointer comparisons below rely on. Without a digest argument the list gets a null one.
Meta::VersionList::Ptr makeList(const QString& uid, const QString& name, const QString& sha256 = QString())
{
    auto list = std::make_shared<Meta::VersionList>(uid);
    list->setName(name);
    list->setSha256(sha256);
    return list;
}

// Reads the rows through data() and not through get(), because get() adds a row for an unknown uid
// and returns a single list where a uid occurs twice.
QStringList uids(const Meta::Index& index)
{
    QStringList out;
    for (int row = 0; row < index.rowCount(); ++row)
        out << index.data(index.index(row, 0), Meta::Index::UidRole).toString();
    return out;
}

}  // namespace

class MetaIndexTest : public QObject {
    Q_OBJECT

private slots:
    // Asking get() for an unknown uid creates an empty list and announces its row; asking again
    // returns the same object. hasUid() is the query without that side effect, as the single
    // insertion shows.
    void getAddsAnnouncedRow()
    {
        Meta::Index index;
        // In QtTest mode a broken model rule is reported as a test failure. The tester is declared
        // after the index, so it is destroyed before the model it watches.
        QAbstractItemModelTester tester(&index, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&index, &QAbstractItemModel::rowsInserted);
        QVERIFY(!index.hasUid(QStringLiteral("org.example")));
        auto list = index.get(QStringLiteral("org.example"));
        QVERIFY(list);
        QCOMPARE(list->count(), 0);
        QCOMPARE(index.rowCount(), 1);
        QCOMPARE(inserted.count(), 1);
        QVERIFY(index.hasUid(QStringLiteral("org.example")));
        QCOMPARE(index.get(QStringLiteral("org.example")), list);

        // The version obtained through the index is the very object the list hands out, so there
        // is no second copy to keep in step.
        auto version = index.get(QStringLiteral("org.example"), QStringLiteral("1.0"));
        QCOMPARE(list->getVersion(QStringLiteral("1.0")), version);

        // Its row follows a later name.
        QSignalSpy dataSpy(&index, &QAbstractItemModel::dataChanged);
        list->setName(QStringLiteral("Example"));
        QCOMPARE(dataSpy.count(), 1);
        QCOMPARE(index.data(index.index(0, 0), Qt::DisplayRole), QVariant("Example"));
    }

    // An empty index takes over the other's lists in one reset. An index with rows must not reset,
    // since views would lose their selection: known packages are updated in place and new ones go
    // to the end in the order they arrive.
    void mergeResetsEmptyIndexThenAppends()
    {
        Meta::Index index;
        QAbstractItemModelTester tester(&index, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy reset(&index, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&index, &QAbstractItemModel::rowsInserted);

        index.merge(std::make_shared<Meta::Index>(QList<Meta::VersionList::Ptr>{
            makeList("net.minecraft", "Minecraft", "aa"), makeList("org.lwjgl3", "LWJGL 3") }));
        QCOMPARE(reset.count(), 1);
        QCOMPARE(uids(index), QStringList({ "net.minecraft", "org.lwjgl3" }));
        const auto minecraft = index.get(QStringLiteral("net.minecraft"));

        QSignalSpy dataSpy(&index, &QAbstractItemModel::dataChanged);
        index.merge(std::make_shared<Meta::Index>(QList<Meta::VersionList::Ptr>{
            makeList("net.fabricmc.fabric-loader", "Fabric Loader"), makeList("net.minecraft", "Minecraft!", "bb"),
            makeList("org.quiltmc", "Quilt") }));
        QCOMPARE(reset.count(), 1);
        // The spy has watched since before the first merge, so that merge sent no insertions. The
        // two counted here are the two new packages, each announced by itself.
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(uids(index),
                 QStringList({ "net.minecraft", "org.lwjgl3", "net.fabricmc.fabric-loader", "org.quiltmc" }));
        // The known list object stays, with the new name and digest.
        QCOMPARE(index.get(QStringLiteral("net.minecraft")), minecraft);
        QCOMPARE(minecraft->name(), QStringLiteral("Minecraft!"));
        QCOMPARE(minecraft->getSha256(), QStringLiteral("bb"));
        // Name and digest both changed, yet one signal is expected, for row 0 and the display
        // role, because the digest is not something the row shows.
        QCOMPARE(dataSpy.count(), 1);
        QCOMPARE(dataSpy.at(0).at(0).toModelIndex().row(), 0);
        QCOMPARE(dataSpy.at(0).at(2).value<QList<int>>(), QList<int>{ Qt::DisplayRole });
    }

    // A repeated uid ends differently on the two merge paths. The reset keeps both rows and a
    // lookup finds the later one; the row-by-row merge adds the first and then updates it from the
    // second, leaving one row.
    void duplicateUids()
    {
        Meta::Index empty;
        empty.merge(std::make_shared<Meta::Index>(
            QList<Meta::VersionList::Ptr>{ makeList("a", "first"), makeList("a", "second", "cc") }));
        QCOMPARE(empty.rowCount(), 2);
        QCOMPARE(empty.get(QStringLiteral("a"))->name(), QStringLiteral("second"));

        Meta::Index filled;
        // Creating row "z" makes the index non-empty, which sends the next merge down the
        // row-by-row path.
        filled.get(QStringLiteral("z"));
        filled.merge(std::make_shared<Meta::Index>(
            QList<Meta::VersionList::Ptr>{ makeList("a", "first"), makeList("a", "second", "cc") }));
        QCOMPARE(uids(filled), QStringList({ "z", "a" }));
        QCOMPARE(filled.get(QStringLiteral("a"))->name(), QStringLiteral("second"));
        QCOMPARE(filled.get(QStringLiteral("a"))->getSha256(), QStringLiteral("cc"));
    }

    // Row 1 has a null name, which separates the roles: the display role falls back to the uid,
    // while the name role returns the name as it is. Row 2 lies past the two lists and must give
    // an invalid value.
    void data_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("display name") << 0 << 0 << int(Qt::DisplayRole) << QVariant("Minecraft");
        QTest::newRow("display falls back to uid") << 1 << 0 << int(Qt::DisplayRole) << QVariant("org.lwjgl3");
        QTest::newRow("uid") << 0 << 0 << int(Meta::Index::UidRole) << QVariant("net.minecraft");
        QTest::newRow("name") << 1 << 0 << int(Meta::Index::NameRole) << QVariant(QString());
        QTest::newRow("decoration") << 0 << 0 << int(Qt::DecorationRole) << QVariant();
        QTest::newRow("row outside") << 2 << 0 << int(Qt::DisplayRole) << QVariant();
    }

    void data()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, role);
        QFETCH(QVariant, expected);
        Meta::Index index({ makeList("net.minecraft", "Minecraft"), makeList("org.lwjgl3", QString()) });
        QAbstractItemModelTester tester(&index, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(index.data(index.index(row, column), role), expected);
    }

    void listPointerAndHeader()
    {
        Meta::Index index({ makeList("net.minecraft", "Minecraft") });
        const auto list = index.data(index.index(0, 0), Meta::Index::ListPtrRole).value<Meta::VersionList::Ptr>();
        QCOMPARE(list, index.get(QStringLiteral("net.minecraft")));
        // The type must be registered under exactly this name, or a lookup by name would give an
        // invalid type instead of the one stored in the variant.
        QCOMPARE(QMetaType::fromName("Meta::VersionList::Ptr"), QMetaType::fromType<Meta::VersionList::Ptr>());
        QCOMPARE(index.headerData(0, Qt::Horizontal, Qt::DisplayRole), QVariant("Name"));
        QVERIFY(!index.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
        QVERIFY(!index.headerData(1, Qt::Horizontal, Qt::DisplayRole).isValid());
        QCOMPARE(index.localFilename(), QStringLiteral("index.json"));
    }
};

QTEST_GUILESS_MAIN(MetaIndexTest)
#include "MetaIndexTest.moc"
