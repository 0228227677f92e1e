/*
 * Runs the Modrinth and CurseForge modpack list models against a fake of both services on a local
 * server. A typical test fills the fake with hits, calls applySearch(), waits in settle() and then
 * compares rows, search state and the request paths the fake recorded. init() points both API
 * addresses at the fake and lends the network environment a cache in a temporary directory;
 * cleanup() takes this apart in an order that keeps the cache alive until the network side is
 * gone. Models are locals of the tests, so they are destroyed before cleanup() runs.
 */
#include "ui/pages/modplatform/flame/FlameModel.h"
#include "ui/pages/modplatform/modrinth/ModrinthModel.h"

#include "FakeModpackServices.h"
#include "InstalledUiServices.h"
#include "DialogAnswers.h"
#include "TestEnv.h"
#include "buildconfig/BuildConfigOverride.h"
#include "net/HttpMetaCache.h"

#include <QAbstractItemModelTester>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// The page always searches with the pinned filter.
std::shared_ptr<ModFilterWidget::Filter> pinnedFilter()
{
    // Each call makes a new object, so a repeated search passes an equal filter and not the same
    // pointer; unchangedSearchAfterFailure relies on that.
    auto filter = std::make_shared<ModFilterWidget::Filter>();
    filter->gameVersions = { Version("1.21.11") };
    filter->loaders = ModPlatform::Fabric;
    return filter;
}

// Ids and titles count from 0: for n = 2 the ids are pack0 and pack1, titled "Pack 0" and "Pack
// 1".
QList<QJsonObject> modrinthHits(int n, const QString& prefix = "pack")
{
    QList<QJsonObject> hits;
    for (int i = 0; i < n; ++i)
        hits << FakeModpackServices::modrinthHit(QString("%1%2").arg(prefix).arg(i), QString("Pack %1").arg(i));
    return hits;
}

// Ids start at 1000, so three hits take 1000 to 1002 and stay clear of the 1234 that flameLookups
// stores as a project.
QList<QJsonObject> flameHits(int n)
{
    QList<QJsonObject> hits;
    for (int i = 0; i < n; ++i)
        hits << FakeModpackServices::flameHit(1000 + i, QString("Pack %1").arg(i));
    return hits;
}

}  // namespace

// Both modpack lists: paging, "#id" lookups, restarts and logos, against the
// services' public reply shapes on 127.0.0.1.
class ModpackListModelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<NetFixture> m_net;
    // Deletes its directory when destroyed, so it is released last, after the cache whose files
    // lie inside it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<HttpMetaCache> m_cache;
    std::unique_ptr<FakeModpackServices> m_services;
    std::unique_ptr<BuildConfigOverride> m_config;

    // Waits until a search has run to its end. Idle is refused because it is also the state before
    // a search, and ResetPending because a restart is still due. A found "#id" lookup ends in
    // Idle, so the lookup tests wait for the task alone. On a timeout the macro returns from this
    // helper only, and the calling test carries on to its own checks.
    template <class Model>
    static void settle(Model& model)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!model.activeSearchTask() && model.searchState() != ModpackListModelBase::ResetPending
                                     && model.searchState() != ModpackListModelBase::Idle,
                                 10000);
    }

private slots:
    void init()
    {
        m_net = std::make_unique<NetFixture>();
        QVERIFY(m_net->listening());
        // No retries: tests that count requests after an error expect exactly one, and a retry
        // would add to the count.
        m_net->env.retryLimit = 0;
        m_dir = std::make_unique<QTemporaryDir>();
        m_cache = std::make_unique<HttpMetaCache>(m_dir->filePath("metacache"));
        // The base names must match those the models use for their logos; provideLogoFileEarly
        // checks that its file ends up under FlamePacks.
        m_cache->addBase("FlamePacks", m_dir->filePath("FlamePacks"));
        m_cache->addBase("ModrinthModpacks", m_dir->filePath("ModrinthModpacks"));
        // A borrowed pointer: m_cache has to outlive m_net, which decides the order in cleanup().
        m_net->env.cache = m_cache.get();
        // Attaches to the server of m_net, so it is made after it, and its base addresses are
        // needed by the override that follows.
        m_services = std::make_unique<FakeModpackServices>(m_net->server);
        m_config = std::make_unique<BuildConfigOverride>(std::initializer_list<std::pair<const char*, QString>>{
            { "MODRINTH_API", m_services->modrinthBase() }, { "CURSE_FORGE_API", m_services->flameBase() } });
    }
    void cleanup()
    {
        // Teardown runs against the order of construction as far as it can: first the address
        // override, then the fake, then the network side they depend on.
        m_config.reset();
        m_services.reset();
        m_net.reset();
        // Objects released with deleteLater() are still waiting at this point. Sending their
        // deferred deletes now destroys them while the cache still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_cache.reset();
        m_dir.reset();
    }

    // The tester asks for more on its own: every page is fetched once.
    void consistentUnderTheTester()
    {
        // Thirty hits make a full page of 25 and a rest of 5, hence two requests.
        m_services->modrinthHits = modrinthHits(30);
        Modrinth::ModpackListModel model({ .net = installedUiServices().net }, nullptr);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.applySearch("", 0, pinnedFilter(), false);
        // The test makes no fetchMore() call; the attached tester does, and that carries the model
        // on to Exhausted.
        QTRY_COMPARE_WITH_TIMEOUT(model.searchState(), ModpackListModelBase::Exhausted, 10000);
        QCOMPARE(model.rowCount(), 30);
        QCOMPARE(m_services->count("/modrinth/search"), 2);

        // Exactly one full page: the model cannot know that it was the last, so a second request,
        // answered empty, is expected.
        m_services->flameHits = flameHits(25);
        Flame::ListModel flame({ .net = installedUiServices().net }, nullptr);
        QAbstractItemModelTester flameTester(&flame, QAbstractItemModelTester::FailureReportingMode::QtTest);
        flame.applySearch("", 0, pinnedFilter(), false);
        QTRY_COMPARE_WITH_TIMEOUT(flame.searchState(), ModpackListModelBase::Exhausted, 10000);
        QCOMPARE(flame.rowCount(), 25);
        QCOMPARE(m_services->count("/curseforge/mods/search"), 2);
    }

    void paging()
    {
        m_services->modrinthHits = modrinthHits(30);
        Modrinth::ModpackListModel model({ .net = installedUiServices().net }, nullptr);
        // No tester is attached here, so the model stops after the first page and the state
        // between pages can be checked.
        model.applySearch("", 0, pinnedFilter(), false);
        settle(model);
        QCOMPARE(model.rowCount(), 25);
        QCOMPARE(model.searchState(), ModpackListModelBase::MoreAvailable);
        QVERIFY(model.canFetchMore({}));
        model.fetchMore({});
        settle(model);
        QCOMPARE(model.rowCount(), 30);
        QCOMPARE(model.searchState(), ModpackListModelBase::Exhausted);
        QVERIFY(!model.canFetchMore({}));
        // The recorded paths include the query string, in the order the requests came in.
        const auto searches = m_services->paths("/modrinth/search");
        QCOMPARE(searches.size(), 2);
        // The pinned request shape: Fabric, 1.21.11, modpacks, 25 a page.
        QVERIFY(searches.at(0).startsWith("/modrinth/search?offset=0&limit=25&query=&index=relevance&facets="));
        QVERIFY(searches.at(1).startsWith("/modrinth/search?offset=25&limit=25"));
        // The facets are JSON sent percent-encoded, so they are decoded before the comparison.
        const QString facets = QUrlQuery(QUrl(QString::fromUtf8(searches.at(0))).query()).queryItemValue("facets", QUrl::FullyDecoded);
        QCOMPARE(facets, QString(R"([["categories:fabric"],["versions:1.21.11"],["project_type:modpack"]])"));

        // Exactly 25, then an empty page: no rows added.
        m_services->flameHits = flameHits(25);
        Flame::ListModel flame({ .net = installedUiServices().net }, nullptr);
        flame.applySearch("", 0, pinnedFilter(), false);
        settle(flame);
        QCOMPARE(flame.rowCount(), 25);
        QCOMPARE(flame.searchState(), ModpackListModelBase::MoreAvailable);
        // Attached after the first page has arrived, so it counts insertions from the second fetch
        // alone.
        QSignalSpy inserted(&flame, &QAbstractItemModel::rowsInserted);
        flame.fetchMore({});
        settle(flame);
        QCOMPARE(flame.rowCount(), 25);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(flame.searchState(), ModpackListModelBase::Exhausted);
        const auto flameSearches = m_services->paths("/curseforge/mods/search");
        QCOMPARE(flameSearches.size(), 2);
        QVERIFY(flameSearches.at(0).contains("classId=4471&index=0&pageSize=25&searchFilter=&sortField=1&sortOrder=desc"));
        // The brackets are matched in their percent-encoded form, as they travel in the request.
        QVERIFY(flameSearches.at(0).contains("modLoaderTypes=%5B4%5D"));
        QVERIFY(flameSearches.at(0).contains("gameVersion=1.21.11"));
        QVERIFY(flameSearches.at(1).contains("index=25&"));
    }

    void emptyFirstPage_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::newRow("modrinth") << "modrinth";
        QTest::newRow("curseforge") << "curseforge";
    }
    void emptyFirstPage()
    {
        QFETCH(QString, provider);
        // The branches mirror each other because each model is used through its own class; keep
        // their checks alike.
        if (provider == "modrinth") {
            Modrinth::ModpackListModel model({ .net = installedUiServices().net }, nullptr);
            // Attached before the search, since an empty reply must not announce an insertion at
            // all, not even one of no rows.
            QSignalSpy rows(&model, &QAbstractItemModel::rowsInserted);
            model.applySearch("nothing", 0, pinnedFilter(), false);
            settle(model);
            QCOMPARE(model.rowCount(), 0);
            QCOMPARE(model.searchState(), ModpackListModelBase::Exhausted);
            QCOMPARE(rows.count(), 0);
        } else {
            Flame::ListModel model({ .net = installedUiServices().net }, nullptr);
            QSignalSpy rows(&model, &QAbstractItemModel::rowsInserted);
            model.applySearch("nothing", 0, pinnedFilter(), false);
            settle(model);
            QCOMPARE(model.rowCount(), 0);
            QCOMPARE(model.searchState(), ModpackListModelBase::Exhausted);
            QCOMPARE(rows.count(), 0);
        }
    }

    void modrinthLookups_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QByteArray>("lookup");   // the project asked for, or empty
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("textSearch");
        QTest::newRow("#abc found") << "#abc" << QByteArray("/modrinth/project/abc") << 1 << false;
        // A failed lookup falls back to a text search, which brings the three ordinary hits
        // instead of one project.
        QTest::newRow("#zzz 404") << "#zzz" << QByteArray("/modrinth/project/zzz") << 3 << true;
        QTest::newRow("# alone") << "#" << QByteArray() << 3 << true;
        // A blank after the sign still counts as an id, so it is looked up, encoded as %20, before
        // the text search takes over.
        QTest::newRow("# blank 404") << "# " << QByteArray("/modrinth/project/%20") << 3 << true;
    }
    void modrinthLookups()
    {
        QFETCH(QString, term);
        QFETCH(QByteArray, lookup);
        // Three search hits against one project let the row count alone tell which way the answer
        // came.
        m_services->modrinthHits = modrinthHits(3);
        m_services->modrinthProjects.insert("abc", FakeModpackServices::modrinthProject("abc", "ABC Pack", "Body"));
        Modrinth::ModpackListModel model({ .net = installedUiServices().net }, nullptr);
        // Has to exist before the search starts, so that a box opened along the way is recorded.
        DialogAnswers answers;
        model.applySearch(term, 0, pinnedFilter(), false);
        // settle() would time out here for "#abc", because a found project leaves the model in
        // Idle.
        QTRY_VERIFY_WITH_TIMEOUT(!model.activeSearchTask(), 10000);
        QTEST(int(model.rowCount()), "rows");
        // With no lookup expected, the bare project path is counted and must be 0; otherwise the
        // given project must have been asked for exactly once.
        QCOMPARE(m_services->count(lookup.isEmpty() ? QByteArray("/modrinth/project/") : lookup), lookup.isEmpty() ? 0 : 1);
        const auto searches = m_services->paths("/modrinth/search");
        QTEST(!searches.isEmpty(), "textSearch");
        if (!searches.isEmpty()) {
            QCOMPARE(searches.size(), 1);
            const QString query = QUrlQuery(QUrl(QString::fromUtf8(searches.first())).query()).queryItemValue("query", QUrl::FullyDecoded);
            // The fallback searches for the term as typed, sign included: "#zzz" is sent as "#zzz"
            // and not as "zzz".
            QCOMPARE(query, term);
        } else {
            QCOMPARE(model.data(model.index(0), Qt::UserRole + 1).toString(), QString("ABC Pack"));
            QCOMPARE(model.searchState(), ModpackListModelBase::Idle);
            // A looked-up project is the whole result, so there is no further page to ask for.
            QVERIFY(!model.canFetchMore({}));
        }
        // A 404 falls back in silence.
        QVERIFY(answers.seen.isEmpty());
    }

    void flameLookups_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<bool>("lookedUp");
        QTest::addColumn<int>("rows");
        // On this service only a "#" followed by nothing but digits is looked up. "#12a", "# 12"
        // and a plain "12" go straight to the text search.
        QTest::newRow("#1234 found") << "#1234" << true << 1;
        QTest::newRow("#999 404") << "#999" << true << 3;
        QTest::newRow("#") << "#" << false << 3;
        QTest::newRow("#12a") << "#12a" << false << 3;
        QTest::newRow("# 12") << "# 12" << false << 3;
        QTest::newRow("12") << "12" << false << 3;
    }
    void flameLookups()
    {
        QFETCH(QString, term);
        QFETCH(bool, lookedUp);
        m_services->flameHits = flameHits(3);
        m_services->flameProjects.insert("1234", FakeModpackServices::flameHit(1234, "Found Pack"));
        Flame::ListModel model({ .net = installedUiServices().net }, nullptr);
        model.applySearch(term, 0, pinnedFilter(), false);
        QTRY_VERIFY_WITH_TIMEOUT(!model.activeSearchTask(), 10000);
        QTEST(int(model.rowCount()), "rows");
        // Drops the first character whatever it is: "#12a" gives "12a", while "12" gives "2",
        // which must not have been looked up either. For "#" nothing is left and the check is
        // skipped.
        const QByteArray id = QUrl::toPercentEncoding(term.mid(1));
        if (!id.isEmpty())
            QCOMPARE(m_services->count("/curseforge/mods/" + id) > 0, lookedUp);
        // "#999" is looked up too, but ends with three rows, so found is false and a text search
        // is required. "#1234" ends with one row, and a text search would be an error.
        const bool found = lookedUp && model.rowCount() == 1;
        QCOMPARE(m_services->count("/curseforge/mods/search") > 0, !found);
        if (found)
            QCOMPARE(model.data(model.index(0), Qt::UserRole + 1).toString(), QString("Found Pack"));
    }

    // A search asked for while one runs aborts it and starts exactly once.
    void typedWhileSearching_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::newRow("modrinth") << "modrinth";
        QTest::newRow("curseforge") << "curseforge";
    }
    void typedWhileSearching()
    {
        QFETCH(QString, provider);
        // Holds search replies back, so that the first search is still running when the second is
        // asked for.
        m_services->stallSearch = true;
        const bool modrinth = provider == "modrinth";
        const QByteArray searchPath = modrinth ? "/modrinth/search" : "/curseforge/mods/search";
        const QByteArray key = modrinth ? "query=second" : "searchFilter=second";
        std::unique_ptr<ModpackListModelBase> model;
        // The model is held by its base class, but applySearch() is called on the concrete one,
        // hence the casts. They must agree with the class created below.
        auto apply = [&](const QString& term) {
            if (modrinth)
                static_cast<Modrinth::ModpackListModel*>(model.get())->applySearch(term, 0, pinnedFilter(), false);
            else
                static_cast<Flame::ListModel*>(model.get())->applySearch(term, 0, pinnedFilter(), false);
        };
        if (modrinth)
            model = std::make_unique<Modrinth::ModpackListModel>(ModpackListModelBase::Services{ .net = installedUiServices().net }, nullptr);
        else
            model = std::make_unique<Flame::ListModel>(ModpackListModelBase::Services{ .net = installedUiServices().net }, nullptr);
        apply("first");
        // Waits until the first request has reached the server; otherwise the second term might
        // replace it before it was ever sent.
        QTRY_COMPARE(m_services->count(searchPath), 1);
        QVERIFY(model->activeSearchTask());
        apply("second");
        QTRY_COMPARE(m_services->count(searchPath), 2);
        QVERIFY(m_services->paths(searchPath).last().contains(key));
        // The restart runs, once.
        QVERIFY(model->activeSearchTask());
        // Gives a second, unwanted restart the chance to show up before the requests are counted
        // again.
        QCoreApplication::processEvents();
        QCOMPARE(m_services->count(searchPath), 2);
        // The restarted search has no reply yet, so the reset of the list is still due.
        QCOMPARE(model->searchState(), ModpackListModelBase::ResetPending);
    }

    void unchangedSearchAfterFailure()
    {
        m_services->searchStatus = 500;
        Modrinth::ModpackListModel model({ .net = installedUiServices().net }, nullptr);
        model.applySearch("x", 1, pinnedFilter(), false);
        settle(model);
        // A failed search ends in Exhausted, just as one without further hits does, so scrolling
        // does not ask again.
        QCOMPARE(model.searchState(), ModpackListModelBase::Exhausted);
        // Same term, sort row and filter contents as before: the model must treat this as no
        // change and start nothing, even though the first attempt failed.
        model.applySearch("x", 1, pinnedFilter(), false);
        QVERIFY(!model.activeSearchTask());
        QCOMPARE(m_services->count("/modrinth/search"), 1);

        Flame::ListModel flame({ .net = installedUiServices().net }, nullptr);
        flame.applySearch("x", 1, pinnedFilter(), false);
        settle(flame);
        flame.applySearch("x", 1, pinnedFilter(), false);
        QVERIFY(!flame.activeSearchTask());
        QCOMPARE(m_services->count("/curseforge/mods/search"), 1);
    }

    void modrinthSortRows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("index");
        // Row 5 searches by relevance, as row 0 does in paging(). Rows 6 and -1 lie outside the
        // known sort rows and are marked by an empty index.
        QTest::newRow("5") << 5 << "relevance";
        QTest::newRow("4") << 4 << "updated";
        QTest::newRow("6") << 6 << "";
        QTest::newRow("-1") << -1 << "";
    }
    void modrinthSortRows()
    {
        QFETCH(int, row);
        QFETCH(QString, index);
        Modrinth::ModpackListModel model({ .net = installedUiServices().net }, nullptr);
        model.applySearch("x", row, pinnedFilter(), false);
        // An unknown sort row starts no search and leaves the model Idle. settle() would wait in
        // vain for that, so the test returns before it.
        if (index.isEmpty()) {
            QVERIFY(!model.activeSearchTask());
            QCOMPARE(model.searchState(), ModpackListModelBase::Idle);
            return;
        }
        settle(model);
        const auto searches = m_services->paths("/modrinth/search");
        QCOMPARE(searches.size(), 1);
        QCOMPARE(QUrlQuery(QUrl(QString::fromUtf8(searches.first())).query()).queryItemValue("index"), index);
    }

    void modrinthFailures_data()
    {
        QTest::addColumn<int>("status");  // 0: nothing listens
        QTest::addColumn<QString>("box");
        QTest::newRow("409") << 409 << "Modrinth API version too old!\nPlease update Quorvale Launcher!";
        QTest::newRow("500") << 500 << "";
        QTest::newRow("no reply") << 0 << "A network error occurred. Could not load modpacks.";
    }
    void modrinthFailures()
    {
        QFETCH(int, status);
        QFETCH(QString, box);
        m_services->searchStatus = status;
        // Filled just for the "no reply" row. It is declared before the model and so outlives it,
        // and the address from init() applies again after the test.
        std::optional<BuildConfigOverride> closed;
        // Nothing is expected to listen on this loopback port, so the connection fails without any
        // HTTP status; the fake server is not involved.
        if (status == 0)
            closed.emplace(std::initializer_list<std::pair<const char*, QString>>{ { "MODRINTH_API", "http://127.0.0.1:1/modrinth" } });
        BuildConfigOverride name;
        // The text expected for 409 contains the application's name, so the test sets its own
        // instead of depending on the build's.
        name.set(&Config::displayName, "Quorvale Launcher");
        DialogAnswers answers;
        Modrinth::ModpackListModel model({ .net = installedUiServices().net }, nullptr);
        model.applySearch("x", 0, pinnedFilter(), false);
        settle(model);
        QCOMPARE(model.searchState(), ModpackListModelBase::Exhausted);
        // The box has no window to go with: it is gone once answered.
        QTRY_VERIFY(answers.allClosed());
        QStringList shown;
        for (const SeenDialog& seen : answers.boxes())
            shown << seen.title + "|" + seen.text;
        // An empty box column means that no dialog may appear: a 500 passes silently, while 409
        // and a missing reply each open one titled "Error".
        QCOMPARE(shown, box.isEmpty() ? QStringList() : QStringList{ "Error|" + box });
    }

    void toolTips_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("tip");
        // Up to 100 characters stay whole. A longer text is cut so that the dots still fit: 101
        // letters become 97 plus three dots, which is 100 again.
        const QString hundred(100, 'a');
        QTest::newRow("100 whole") << hundred << hundred;
        QTest::newRow("101 cut") << QString(101, 'b') << QString(97, 'b') + "...";
        // 90 + 1 + 20 = 111 characters are too long, and the cut moves back to the blank so that
        // no word is split: 90 letters and the dots remain.
        QTest::newRow("cut at a blank") << QString(90, 'c') + " " + QString(20, 'd') << QString(90, 'c') + "...";
        // 50 + 4 + 60 = 114 characters; the text ends before the tag, so no piece of markup is
        // left in the tip.
        QTest::newRow("cut at <br>") << QString(50, 'e') + "<br>" + QString(60, 'f') << QString(50, 'e') + "...";
    }
    void toolTips()
    {
        QFETCH(QString, description);
        // Both services get the same description, as the shortening must give the same tip in both
        // models.
        m_services->modrinthHits = { FakeModpackServices::modrinthHit("a", "A", description) };
        m_services->flameHits = { FakeModpackServices::flameHit(1, "A", description) };
        Modrinth::ModpackListModel model({ .net = installedUiServices().net }, nullptr);
        model.applySearch("", 0, pinnedFilter(), false);
        settle(model);
        QTEST(model.data(model.index(0), Qt::ToolTipRole).toString(), "tip");
        Flame::ListModel flame({ .net = installedUiServices().net }, nullptr);
        flame.applySearch("", 0, pinnedFilter(), false);
        settle(flame);
        QTEST(flame.data(flame.index(0), Qt::ToolTipRole).toString(), "tip");
    }

    void rolesAndInvalidIndexes()
    {
        m_services->modrinthHits = modrinthHits(2);
        Modrinth::ModpackListModel model({ .net = installedUiServices().net }, nullptr);
        model.applySearch("", 0, pinnedFilter(), false);
        settle(model);
        const QModelIndex first = model.index(0);
        QCOMPARE(model.data(first, Qt::UserRole + 1).toString(), QString("Pack 0"));
        QCOMPARE(model.data(first, Qt::UserRole + 2).toString(), QString("A pack"));
        QCOMPARE(model.data(first, Qt::UserRole + 3).toBool(), false);
        QCOMPARE(model.data(first, Qt::SizeHintRole).toSize(), QSize(0, 58));
        // The name is available under a role of its own; the display role stays empty.
        QVERIFY(!model.data(first, Qt::DisplayRole).isValid());
        QVERIFY(model.data(first, Qt::UserRole).value<ModPlatform::IndexedPack::Ptr>());
        // The text carries the row of the index, and a default QModelIndex has row -1.
        QCOMPARE(model.data(QModelIndex(), Qt::UserRole + 1).toString(), QString("INVALID INDEX -1"));
        // model.index(2) would be invalid and report row -1, because the list has two rows. An
        // index borrowed from a larger model is valid and really carries the row 2 that is out of
        // range here.
        QStandardItemModel other(3, 1);
        QCOMPARE(model.data(other.index(2, 0), Qt::UserRole + 1).toString(), QString("INVALID INDEX 2"));
        QVERIFY(!model.setData(other.index(2, 0), QVariant(), Qt::UserRole));
        QVERIFY(model.setData(first, QVariant::fromValue(std::make_shared<ModPlatform::IndexedPack>()), Qt::UserRole));
    }

    // Two rows with one logo name share one download and both repaint.
    void sharedLogoOnce()
    {
        const QString logo = m_services->url("/logos/shared.png");
        auto a = FakeModpackServices::modrinthHit("one", "One", "A pack", logo);
        auto b = FakeModpackServices::modrinthHit("two", "Two", "A pack", logo);
        // Equal slugs give both rows the same logo name, which is what makes them share a
        // download.
        a["slug"] = "shared";
        b["slug"] = "shared";
        m_services->modrinthHits = { a, b };
        Modrinth::ModpackListModel model({ .net = installedUiServices().net }, nullptr);
        model.applySearch("", 0, pinnedFilter(), false);
        settle(model);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Asking for the decoration is what starts the download. The returned value does not
        // matter yet; the real icon is announced through dataChanged.
        model.data(model.index(0), Qt::DecorationRole);
        model.data(model.index(1), Qt::DecorationRole);
        // One signal for each of the two rows, although just one file was fetched.
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(m_services->count("/logos/shared.png"), 1);
        // The third argument of dataChanged lists the changed roles; naming the decoration alone
        // spares views from refreshing the rest.
        QCOMPARE(changed.at(0).at(2).value<QList<int>>(), QList<int>{ Qt::DecorationRole });
        QVERIFY(!model.data(model.index(1), Qt::DecorationRole).value<QIcon>().isNull());
    }

    void failedLogoNotAskedAgain()
    {
        const QString logo = m_services->url("/logos/broken.png");
        m_services->failingLogos.insert("/logos/broken.png");
        m_services->flameHits = { FakeModpackServices::flameHit(1, "A", "A pack", "broken.png", logo) };
        Flame::ListModel model({ .net = installedUiServices().net }, nullptr);
        model.applySearch("", 0, pinnedFilter(), false);
        settle(model);
        model.data(model.index(0), Qt::DecorationRole);
        QTRY_COMPARE(m_services->count("/logos/broken.png"), 1);
        // The server counts a request when it arrives, before the model has heard of the failure.
        // Events are run here so that the second ask comes after the model knows.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        model.data(model.index(0), Qt::DecorationRole);
        QCoreApplication::processEvents();
        // A failed logo is remembered; otherwise each repaint of the row would send another
        // request.
        QCOMPARE(m_services->count("/logos/broken.png"), 1);
    }

    void provideLogoFileEarly()
    {
        const QString logo = m_services->url("/logos/early.png");
        m_services->flameHits = { FakeModpackServices::flameHit(1, "A", "A pack", "early.png", logo) };
        Flame::ListModel model({ .net = installedUiServices().net }, nullptr);
        model.applySearch("", 0, pinnedFilter(), false);
        settle(model);
        QStringList called;
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // The logo is not loaded yet, so this call starts the download and the callback is not
        // run, not even later. The finished download shows as a dataChanged signal instead.
        model.provideLogoFile("early.png", logo, [&](const QString& path) { called << path; });
        QTRY_COMPARE(changed.count(), 1);
        QVERIFY(called.isEmpty());
        // Loaded now: the next ask answers at once with the cached file.
        model.provideLogoFile("early.png", logo, [&](const QString& path) { called << path; });
        QCOMPARE(called.size(), 1);
        QVERIFY(QFile::exists(called.first()));
        // The path lies in the temporary directory, under the base that init() registered for this
        // service.
        QVERIFY(called.first().startsWith(m_dir->filePath("FlamePacks")));
    }
};

// Provides main() with the application object that icons and message boxes need. The class is
// declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(ModpackListModelTest)
#include "ModpackListModelTest.moc"
