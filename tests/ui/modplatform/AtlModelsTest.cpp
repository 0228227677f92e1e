/*
 * Runs the ATLauncher list model and its filter model against an index served by the test fixture.
 * A loading test stores a JSON body in the fixture first, builds a model on the installed
 * services, calls request() and then waits, since the rows arrive asynchronously. Either model is
 * flattened to its displayed texts, so that rows compare as string lists. The fixture is new for
 * each data row, which is why request counts can be compared with exact numbers.
 */
#include "ui/pages/modplatform/atlauncher/AtlFilterModel.h"
#include "ui/pages/modplatform/atlauncher/AtlListModel.h"

#include "InstalledUiServices.h"
#include "NewInstancePagesFixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

QJsonObject pack(int id, int position, const QString& name, const QString& game = "1.21.11",
                 const QString& type = "public", bool system = false)
{
    QJsonObject object{ { "id", id }, { "position", position }, { "name", name }, { "type", type },
                        { "versions", QJsonArray{ QJsonObject{ { "version", "1.0" }, { "minecraft", game } } } },
                        { "description", name + " description" } };
    // The key is left out when false, so ordinary records also show that a missing flag counts as
    // not system.
    if (system)
        object.insert("system", true);
    return object;
}

QByteArray index(const QJsonArray& packs)
{
    return QJsonDocument(packs).toJson();
}

}  // namespace

// The ATLauncher pack index as rows, and their filter and orders.
class AtlModelsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<NewInstancePagesFixture> m_f;

    QStringList names(const QAbstractItemModel& model) const
    {
        QStringList list;
        for (int row = 0; row < model.rowCount(); ++row)
            list << model.index(row, 0).data().toString();
        return list;
    }

private slots:
    void init()
    {
        m_f = std::make_unique<NewInstancePagesFixture>();
        QVERIFY(m_f->ok());
    }
    void cleanup() { m_f.reset(); }

    void whichPacksAreOffered_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("private only") << index({ pack(1, 1, "Hidden", "1.21.11", "private") }) << QStringList{};
        QTest::newRow("system only") << index({ pack(1, 1, "Sys", "1.21.11", "public", true) }) << QStringList{};
        QJsonObject versionless = pack(1, 1, "Empty");
        versionless["versions"] = QJsonArray{};
        QTest::newRow("without versions") << index({ versionless }) << QStringList{};
        // The type is matched with its case: private hides a pack, PRIVATE does not.
        QTest::newRow("PRIVATE is public") << index({ pack(1, 1, "Caps", "1.21.11", "PRIVATE") }) << QStringList{ "Caps" };
        QJsonObject bare{ { "id", 2 }, { "position", 2 }, { "name", "Bare" }, { "type", "public" },
                          { "versions", QJsonArray{ QJsonObject{ { "version", "1" }, { "minecraft", "1.20.1" } } } } };
        QTest::newRow("no system, no description") << index({ bare }) << QStringList{ "Bare" };
        QJsonObject bad = pack(3, 3, "Bad");
        bad.remove("position");
        // One record without its position costs the whole index: the valid Good pack is not
        // offered either.
        QTest::newRow("one bad record") << index({ pack(1, 1, "Good"), bad }) << QStringList{};
        QTest::newRow("not JSON") << QByteArray("<html>") << QStringList{};
    }
    void whichPacksAreOffered()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, rows);
        m_f->services.atlIndex = body;
        Atl::ListModel model({ .net = installedUiServices().net }, nullptr);
        // Attached while the model is still empty, so it checks the insertion too; a broken model
        // rule fails the test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.request();
        // An empty result looks the same as a list not loaded yet, so the test first sees the
        // request arrive and then waits for loading to end.
        QTRY_COMPARE_WITH_TIMEOUT(m_f->services.count("/atl/launcher/json/packsnew.json"), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!model.loading(), 10000);
        QCOMPARE(names(model), rows);
        // Rows arrive as one insertion, and an index with nothing to offer announces none.
        QCOMPARE(inserted.count(), rows.isEmpty() ? 0 : 1);
        if (!rows.isEmpty()) {
            const auto record = model.index(0, 0).data(Qt::UserRole).value<ATLauncher::IndexedPack>();
            QCOMPARE(record.name, rows.first());
            QCOMPARE(model.index(0, 0).data(Qt::SizeHintRole).toSize(), QSize(0, 58));
            QCOMPARE(model.index(0, 0).data(Qt::UserRole + 3).toBool(), false);
        }
    }

    void filterTerms_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("empty") << "" << QStringList{ "Alpha", "My Pack 2!", "Sky Factory 4" };
        // Blanks around the term are trimmed and # asks for an exact id: #42 finds id 42, while #4
        // finds nothing, although 42 begins with 4 and one name contains it.
        QTest::newRow(" #42 ") << " #42 " << QStringList{ "My Pack 2!" };
        QTest::newRow("lone #") << "#" << QStringList{};
        QTest::newRow("#4") << "#4" << QStringList{};
        QTest::newRow("pack") << "pack" << QStringList{ "My Pack 2!" };
        QTest::newRow("sky") << "sky" << QStringList{ "Sky Factory 4" };
    }
    void filterTerms()
    {
        QFETCH(QString, term);
        m_f->services.atlIndex = index({ pack(42, 2, "My Pack 2!"), pack(7, 1, "Sky Factory 4"), pack(9, 3, "Alpha") });
        Atl::ListModel model({ .net = installedUiServices().net }, nullptr);
        Atl::FilterModel filter;
        filter.setSourceModel(&model);
        filter.setSorting(Atl::FilterModel::ByName);
        // Descending order is the one that yields A to Z here, so the expected rows start with
        // Alpha.
        filter.sort(0, Qt::DescendingOrder);
        model.request();
        QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 3, 10000);
        filter.setSearchTerm(term);
        QTEST(names(filter), "rows");
    }

    void orders_data()
    {
        QTest::addColumn<int>("sorting");
        QTest::addColumn<QStringList>("rows");
        // Equal rows keep the index order.
        QTest::newRow("popularity") << int(Atl::FilterModel::ByPopularity) << QStringList{ "Pack 10", "Pack 2", "Twin A", "Twin B" };
        // Digits compare as numbers, so Pack 2 comes before Pack 10; plain text order would put 10
        // first.
        QTest::newRow("name") << int(Atl::FilterModel::ByName) << QStringList{ "Pack 2", "Pack 10", "Twin A", "Twin B" };
        QTest::newRow("game version") << int(Atl::FilterModel::ByGameVersion) << QStringList{ "Pack 2", "Twin A", "Twin B", "Pack 10" };
        // An unknown sorting treats the rows as equal, which leaves the order of the index.
        QTest::newRow("invalid") << 7 << QStringList{ "Twin A", "Pack 10", "Twin B", "Pack 2" };
    }
    void orders()
    {
        QFETCH(int, sorting);
        // Positions are 3, 1, 3, 2 in index order, so popularity gives Pack 10, Pack 2 and then
        // the twins that share 3.
        m_f->services.atlIndex = index({ pack(1, 3, "Twin A", "1.20.1"), pack(2, 1, "Pack 10", "1.12.2"),
                                         pack(3, 3, "Twin B", "1.20.1"), pack(4, 2, "Pack 2", "1.21.11") });
        Atl::ListModel model({ .net = installedUiServices().net }, nullptr);
        Atl::FilterModel filter;
        filter.setSourceModel(&model);
        model.request();
        QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 4, 10000);
        // The expected warning has to be announced before sorting; the test also fails if it does
        // not come.
        if (sorting == 7)
            QTest::ignoreMessage(QtWarningMsg, "Invalid sorting set!");
        filter.setSorting(sorting);
        filter.sort(0, Qt::DescendingOrder);
        QTEST(names(filter), "rows");
        QCOMPARE(int(filter.currentSorting()), sorting);
    }

    void sortChoices()
    {
        Atl::FilterModel filter;
        QCOMPARE(filter.sortingChoices().keys(), (QStringList{ "Sort by Game Version", "Sort by Name", "Sort by Popularity" }));
        QCOMPARE(filter.currentSorting(), Atl::FilterModel::ByPopularity);
    }

    void toolTipsAndInvalidIndexes()
    {
        const QString longText = QString(150, 'x');
        QJsonObject a = pack(1, 1, "A");
        a["description"] = longText;
        m_f->services.atlIndex = index({ a });
        Atl::ListModel model({ .net = installedUiServices().net }, nullptr);
        model.request();
        QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 1, 10000);
        // 150 characters are cut to 97 plus three dots, 100 in total.
        QCOMPARE(model.index(0, 0).data(Qt::ToolTipRole).toString(), QString(97, 'x') + "...");
        // An invalid index has row -1, and the model answers with that row in the text instead of
        // an empty value.
        QCOMPARE(model.data(QModelIndex(), Qt::DisplayRole).toString(), QString("INVALID INDEX -1"));
    }

    void sharedLogoOnce()
    {
        // Both names reduce to twin once lower-cased and stripped of the dashes, so the two rows
        // share the file twin.png.
        m_f->services.atlIndex = index({ pack(1, 1, "Twin"), pack(2, 2, "T-w-i-n") });
        Atl::ListModel model({ .net = installedUiServices().net }, nullptr);
        model.request();
        QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 2, 10000);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Reading the decoration starts the logo load. Both rows ask before the test returns to
        // the event loop, and two changes are announced for a single download.
        model.index(0, 0).data(Qt::DecorationRole);
        model.index(1, 0).data(Qt::DecorationRole);
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 2, 10000);
        QCOMPARE(m_f->services.count("/atl/launcher/images/twin.png"), 1);
        QStringList got;
        // With the logo already fetched, the callback runs before getLogo returns, so got can be
        // checked without waiting.
        model.getLogo("twin.png", Atl::ListModel::logoUrl("twin.png"), [&](const QString& path) { got << path; });
        QCOMPARE(got.size(), 1);
        QVERIFY(got.first().endsWith("ATLauncherPacks/logos/twin.png"));
    }
};

QTEST_MAIN(AtlModelsTest)
#include "AtlModelsTest.moc"
