/*
 * Drives the download search models through real HTTP round trips against local test servers and
 * checks rows, state, roles, request counts and request text. A test scripts projects or fixed
 * answers on the fresh fixture from init(), builds a model, starts a search and runs the event
 * loop, mostly through waitForSearch(), before it looks at the results. The requests are then read
 * back from the servers, so a test can also prove that something was not sent. Answers must be
 * scripted before the request that needs them, and a model must be gone before cleanup() drops the
 * fixture whose instance and folder lists it was given.
 */
#include "ContentFixture.h"
#include "InstalledUiServices.h"
#include "support/MetaTree.h"

#include "content/ModFolderModel.h"
#include "ui/pages/modplatform/ModModel.h"
#include "ui/pages/modplatform/ResourcePackModels.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QPointer>
#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

using namespace ResourceDownload;

// The search model of the content pages against the Modrinth stand-in: pages
// of 25, project lookups by "#id", icons, roles, the chosen downloads, and
// answers that arrive after the model is gone.
class ResourceModelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ContentFixture> m_fx;

    // The folder list belongs to the fixture's instance, so the result must not outlive m_fx.
    // Tests hold it in a local variable, which is destroyed before cleanup() runs.
    std::unique_ptr<ResourcePackResourceModel> makeModel()
    {
        // The designated initialiser fills in only the net service and leaves the other members of
        // Services at their defaults; the texture pack test also has to pass meta.
        return std::make_unique<ResourcePackResourceModel>(ResourceModel::Services{ .net = installedUiServices().net }, m_fx->game->instance->resourcePackList(),
                                                           &ResourceAPI::forProvider(ModPlatform::ResourceProvider::Modrinth),
                                                           "Modrinth", "ModrinthPacks");
    }

    // Waits until no search task is active and returns false on a timeout. One wait is not enough,
    // because a finished task may be followed by another, as when an unknown "#id" goes on to a
    // text search.
    static bool waitForSearch(ResourceModel& model)
    {
        // Four rounds of at most 10 seconds bound the wait to about 40 seconds, so a model that
        // never settles fails its test instead of hanging the run.
        for (int round = 0; round < 4; ++round) {
            auto* task = model.activeSearchTask();
            if (!task)
                return true;
            // The spy has to be connected before the event loop runs again, or the signal could
            // pass unseen and the wait would run into its timeout.
            QSignalSpy finished(task, &Task::finished);
            if (!finished.wait(10000))
                return false;
            // Lets work queued by the finished task run, so the next round sees its follow-up or
            // no task at all.
            QCoreApplication::processEvents();
        }
        // Reached only after four full waits; the answer is still true if the fourth task was the
        // last one.
        return !model.activeSearchTask();
    }

    // Closes each visible message box and, when a list is given, appends its text to it. Tests
    // that expect an error read the message this way; cleanup() passes no list and only wants the
    // boxes gone.
    static void closeMessageBoxes(QStringList* texts = nullptr)
    {
        // A box whose opening is still queued gets the chance to appear before the widgets are
        // listed.
        QCoreApplication::processEvents();
        for (auto* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                if (texts)
                    *texts << box->text();
                box->close();
            }
        }
    }

private slots:
    // Qt Test calls this before each data row, not once per function, so request counts and
    // projects start from zero in every row.
    void init()
    {
        m_fx = std::make_unique<ContentFixture>();
        QVERIFY(m_fx->start());
    }

    // Runs after a failed check too, so a box that a test left open cannot be counted by the next
    // one.
    void cleanup()
    {
        closeMessageBoxes();
        m_fx.reset();
    }

    // Exactly 25 projects is the edge case: a full first page cannot show that nothing follows, so
    // the model must ask for a second page, get no rows and only then become Exhausted.
    void pagesOfTwentyFiveUntilExhausted()
    {
        m_fx->addProjects(25);
        auto model = makeModel();
        model->searchWithTerm("", 0);
        QVERIFY(waitForSearch(*model));
        QCOMPARE(model->rowCount(), 25);
        QCOMPARE(model->state(), ResourceModel::MoreAvailable);
        QVERIFY(model->canFetchMore({}));
        // The tester asks for more rows itself, as a view would.
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(waitForSearch(*model));
        QCOMPARE(model->rowCount(), 25);
        QCOMPARE(model->state(), ResourceModel::Exhausted);
        QVERIFY(!model->canFetchMore({}));
        // The last request must be the second page: it skips the 25 rows already held and asks for
        // 25 more.
        QVERIFY(m_fx->api.lastRequest().path.contains("offset=25"));
        QVERIFY(m_fx->api.lastRequest().path.contains("limit=25"));
    }

    // The status applies to the project "abc" only, an empty lookup means that no project path is
    // checked, and the last two columns are the expected rows and text searches.
    void hashTermLooksUpOneProject_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("lookup");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("searches");
        // No id follows the sign, so the term goes to the text search, where none of the three
        // projects matches it.
        QTest::newRow("# alone is text") << "#" << 200 << QByteArray() << 0 << 1;
        QTest::newRow("#id found") << "#Mod1" << 200 << QByteArray("/v2/project/Mod1") << 1 << 0;
        // A 404 only says that no project has this id, so the same term is tried as text.
        QTest::newRow("#id unknown, then text") << "#abc" << 404 << QByteArray("/v2/project/abc") << 0 << 1;
        // A 500 leaves open whether the project exists, so no text search follows and the user
        // gets a message instead.
        QTest::newRow("#id refused") << "#abc" << 500 << QByteArray("/v2/project/abc") << 0 << 0;
    }

    void hashTermLooksUpOneProject()
    {
        QFETCH(QString, term);
        QFETCH(int, status);
        QFETCH(QByteArray, lookup);
        QFETCH(int, rows);
        QFETCH(int, searches);
        m_fx->addProjects(3);
        if (status != 200)
            m_fx->modrinth.projectStatus.insert("abc", status);
        auto model = makeModel();
        model->searchWithTerm(term, 0);
        QVERIFY(waitForSearch(*model));
        QCOMPARE(model->rowCount(), rows);
        // The count is for the exact path, so 1 also proves that the lookup was not repeated.
        if (!lookup.isEmpty())
            QCOMPARE(m_fx->api.requestCount(lookup), 1);
        QCOMPARE(m_fx->searches(), searches);
        QStringList shown;
        closeMessageBoxes(&shown);
        // Only the 500 row may show a box. For the 404 row the list must be empty, as falling back
        // to text is not an error to the user.
        QCOMPARE(shown, status == 500 ? QStringList{ "A network error occurred. Could not load mods." } : QStringList());
    }

    // A 409 from the search is shown as an outdated API, in a single box. The state must end as
    // Exhausted, in which canFetchMore() is false, so a view does not ask for further pages.
    void conflictSaysTheApiIsTooOld()
    {
        m_fx->modrinth.searchStatus = 409;
        auto model = makeModel();
        model->searchWithTerm("x", 0);
        QVERIFY(waitForSearch(*model));
        QStringList shown;
        closeMessageBoxes(&shown);
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.first().startsWith("API version too old!\nPlease update "));
        QCOMPARE(model->state(), ResourceModel::Exhausted);
    }

    // Repeating a search with the same arguments must not send anything, while true as the third
    // argument forces it: the count stays at 1 after the second call and becomes 2 after the
    // third.
    void unchangedSearchSendsNothing()
    {
        m_fx->addProjects(2);
        auto model = makeModel();
        model->searchWithTerm("Mod", 0);
        QVERIFY(waitForSearch(*model));
        model->searchWithTerm("Mod", 0);
        // Checked before the event loop runs again, because a search that starts does so within
        // the call itself.
        QVERIFY(!model->activeSearchTask());
        QCOMPARE(m_fx->searches(), 1);
        model->searchWithTerm("Mod", 0, true);
        QVERIFY(waitForSearch(*model));
        QCOMPARE(m_fx->searches(), 2);
    }

    // A tool tip has at most 100 characters, and a text of exactly 100 is shown whole. A longer
    // one is cut to 97 characters plus three dots, or shorter when there is a space to cut at.
    void rolesAndToolTips_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("toolTip");
        const QString hundred(100, 'a');
        QTest::newRow("100 whole") << hundred << hundred;
        QTest::newRow("150 cut") << QString(150, 'b') << QString(97, 'b') + "...";
        // The text has 50 + 1 + 99 = 150 characters. Position 97 lies among the d's, so the cut
        // moves back to the space at index 50 and leaves the 50 c's.
        QTest::newRow("cut at a space") << QString(50, 'c') + " " + QString(99, 'd') << QString(50, 'c') + "...";
    }

    void rolesAndToolTips()
    {
        QFETCH(QString, description);
        QFETCH(QString, toolTip);
        m_fx->addProjects(1);
        m_fx->modrinth.projects[0].description = description;
        auto model = makeModel();
        model->searchWithTerm("", 0);
        QVERIFY(waitForSearch(*model));
        const auto index = model->index(0);
        QCOMPARE(model->data(index, Qt::ToolTipRole).toString(), toolTip);
        QCOMPARE(model->data(index, Qt::UserRole + 1).toString(), QStringLiteral("Mod 0"));
        QCOMPARE(model->data(index, Qt::SizeHintRole).toSize(), QSize(0, 58));
        QCOMPARE(model->data(index, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(!model->data(index, Qt::DisplayRole).isValid());
        // An index from another model with row 1, while this model has only row 0: data() must
        // answer with a text naming the row instead of reading past its packs.
        QStandardItemModel other(2, 1);
        QCOMPARE(model->data(other.index(1, 0), Qt::UserRole + 1).toString(), QStringLiteral("INVALID INDEX 1"));
    }

    // When a later search returns a project that is already chosen, the row must hold the same
    // record as before. A new record would lose the check mark and the versions already loaded.
    void chosenProjectKeepsItsRecordAcrossSearches()
    {
        m_fx->addProjects(2);
        auto model = makeModel();
        model->searchWithTerm("", 0);
        QVERIFY(waitForSearch(*model));
        auto pack = model->packAt(1);
        // The version is made by hand and marked as loaded, so the pack can be chosen without a
        // version request.
        ModPlatform::IndexedVersion version;
        version.version = "v";
        pack->versions = { version };
        pack->versionsLoaded = true;
        model->addPack(pack, pack->versions[0], m_fx->game->instance->resourcePackList());
        // The term differs from the empty one before, so this is a real second search. It finds
        // both projects again, with "Mod 1" still in row 1.
        model->searchWithTerm("Mod", 0);
        QVERIFY(waitForSearch(*model));
        // Compares addresses, since an equal copy would not be enough.
        QCOMPARE(model->packAt(1).get(), pack.get());
        QCOMPARE(model->data(model->index(1), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // Removal goes by name, and an unknown name must leave the selection as it is.
        model->removePack("no such name");
        QCOMPARE(model->selectedPacks().size(), 1);
        model->removePack("Mod 1");
        QVERIFY(model->selectedPacks().isEmpty());
        // The flag sits on the version inside the shared record, which lives on after the removal,
        // so it has to be cleared there too.
        QVERIFY(!pack->versions[0].selected);
    }

    // Loading a project's details must not count as a search, or a new term would have to wait for
    // it. That is why activeSearchTask() is null after loadEntry() but set straight after
    // searchWithTerm().
    void refreshWhileOnlyDetailsLoadSearchesAtOnce()
    {
        m_fx->addProjects(2);
        auto model = makeModel();
        model->searchWithTerm("", 0);
        QVERIFY(waitForSearch(*model));
        // The project's versions answer late, so only the detail job runs.
        m_fx->api.setResponse("/v2/project/Mod0/version", TestHttpServer::Response::ok("[]"));
        auto slow = TestHttpServer::Response::ok("[]");
        // Three seconds keep the detail job running well past the start of the new search.
        slow.delayMs = 3000;
        m_fx->api.setResponse("/v2/project/Mod0/version", slow);
        model->loadEntry(model->index(0));
        QVERIFY(!model->activeSearchTask());
        model->searchWithTerm("Mod 1", 0);
        QVERIFY(model->activeSearchTask());
        QVERIFY(waitForSearch(*model));
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->packAt(0)->name, QStringLiteral("Mod 1"));
    }

    void answersAfterTheModelIsGoneAreDropped()
    {
        m_fx->addProjects(3);
        auto slow = TestHttpServer::Response::ok(FakeModrinthApi::json(QJsonObject{ { "hits", QJsonArray() } }));
        // The delay holds the answer back until the first model is destroyed and the second one
        // exists.
        slow.delayMs = 200;
        m_fx->api.setResponse("/v2/search", slow);
        auto model = makeModel();
        model->searchWithTerm("late", 0);
        // The QPointer turns null if the task is deleted, so the wait below ends both for a
        // deleted task and for one that ran to its end.
        QPointer<Task> task = model->activeSearchTask();
        QVERIFY(task);
        model.reset();
        // A new model may take the old one's address; the late answer must not reach it.
        auto next = makeModel();
        QTRY_VERIFY_WITH_TIMEOUT(!task || !task->isRunning(), 10000);
        QCoreApplication::processEvents();
        QCOMPARE(next->rowCount(), 0);
        // The state is the telling check: the late answer has no hits, so the row count would be 0
        // even if it had reached this model, but the state would no longer be Idle.
        QCOMPARE(next->state(), ResourceModel::Idle);
    }

    // Asking for a row's icon starts its download. Asking again while it loads, after it came or
    // after it failed must not send a second request.
    void iconsComeOnceAndFailuresStay()
    {
        m_fx->addProjects(2);
        m_fx->files.setResponse("/missing.png", TestHttpServer::Response::withStatus(404));
        // The server has to send a real PNG, because the test later expects an icon that is not
        // null.
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        m_fx->files.setResponse("/icon.png", TestHttpServer::Response::ok(png, "image/png"));
        // The addresses reach the model with the search answer, so they must be set before the
        // search.
        m_fx->modrinth.projects[0].iconUrl = m_fx->files.url("/icon.png").toString();
        m_fx->modrinth.projects[1].iconUrl = m_fx->files.url("/missing.png").toString();
        auto model = makeModel();
        model->searchWithTerm("", 0);
        QVERIFY(waitForSearch(*model));
        QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
        model->data(model->index(0), Qt::DecorationRole);
        // Asks a second time before an answer can arrive, as a repaint would.
        model->data(model->index(0), Qt::DecorationRole);
        model->data(model->index(1), Qt::DecorationRole);
        QVERIFY(changed.wait(10000));
        // The signal above may concern the first row alone, so the request for the missing icon is
        // awaited separately.
        QTRY_COMPARE_WITH_TIMEOUT(m_fx->files.requestCount("/missing.png"), 1, 10000);
        QCoreApplication::processEvents();
        QVERIFY(!model->data(model->index(0), Qt::DecorationRole).value<QIcon>().isNull());
        // Both icons are asked for once more after the loads. A failure has to be remembered like
        // a success, or each repaint would send another request.
        model->data(model->index(1), Qt::DecorationRole);
        model->data(model->index(0), Qt::DecorationRole);
        QCoreApplication::processEvents();
        QCOMPARE(m_fx->files.requestCount("/icon.png"), 1);
        QCOMPARE(m_fx->files.requestCount("/missing.png"), 1);
        // The icon host is not the platform: it never sees a key.
        for (const auto& request : m_fx->files.requests())
            QVERIFY(!request.hasHeader("x-api-key") && !request.hasHeader("Authorization"));
    }

    // A version has to match the game version, loader, side and release type together. As the row
    // names show, side 1 is the client, 2 the server and 3 both; type 1 is a release and 2 a beta.
    void modVersionsAreHeldToThePin_data()
    {
        QTest::addColumn<QStringList>("gameVersions");
        QTest::addColumn<int>("loaders");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("environment");
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<int>>("releaseTypes");
        QTest::addColumn<bool>("accepted");
        const int fabric = ModPlatform::Fabric;
        QTest::newRow("fabric 1.21.11") << QStringList{ "1.21.11" } << fabric << 3 << 0 << 1 << QList<int>() << true;
        QTest::newRow("quilt only") << QStringList{ "1.21.11" } << int(ModPlatform::Quilt) << 3 << 0 << 1 << QList<int>() << false;
        // Game versions are compared down to the last number, so 1.21.10 does not pass for
        // 1.21.11.
        QTest::newRow("other game") << QStringList{ "1.21.10" } << fabric << 3 << 0 << 1 << QList<int>() << false;
        // A file for side 2 does not serve environment 1, while the file with side 3 in the next
        // row does.
        QTest::newRow("server file, client filter") << QStringList{ "1.21.11" } << fabric << 2 << 1 << 1 << QList<int>() << false;
        QTest::newRow("both sides, client filter") << QStringList{ "1.21.11" } << fabric << 3 << 1 << 1 << QList<int>() << true;
        // The list holds only type 1, so type 2 is refused; the empty list in the other rows lets
        // type 1 through.
        QTest::newRow("beta, releases only") << QStringList{ "1.21.11" } << fabric << 3 << 0 << 2 << QList<int>{ 1 } << false;
    }

    void modVersionsAreHeldToThePin()
    {
        QFETCH(QStringList, gameVersions);
        QFETCH(int, loaders);
        QFETCH(int, side);
        QFETCH(int, environment);
        QFETCH(int, type);
        QFETCH(QList<int>, releaseTypes);
        QFETCH(bool, accepted);
        ModModel model({ .net = installedUiServices().net }, *m_fx->game->instance, m_fx->game->instance->loaderModList(),
                       &ResourceAPI::forProvider(ModPlatform::ResourceProvider::Modrinth), "Modrinth", "ModrinthPacks");
        auto filter = std::make_shared<ModFilterWidget::Filter>();
        filter->environment = ModPlatform::Side(environment);
        for (int t : releaseTypes)
            filter->releaseTypes.push_back(ModPlatform::IndexedVersionType(t));
        filter->gameVersions = { Version("1.21.11") };
        model.setFilter(filter);
        ModPlatform::IndexedVersion version;
        version.gameVersions = gameVersions;
        version.loaders = ModPlatform::ModLoaderTypes(loaders);
        version.side = ModPlatform::Side(side);
        version.versionType = ModPlatform::IndexedVersionType(type);
        QCOMPARE(model.acceptsVersion(version), accepted);
        // The search arguments do not depend on the version tested above, so they are the same in
        // each row. The test puts no loader on the filter, yet the search must ask for Fabric and
        // nothing else.
        const auto args = model.createSearchArguments();
        QCOMPARE(*args.loaders, ModPlatform::ModLoaderTypes(ModPlatform::Fabric));
        QCOMPARE(args.versions->size(), 1);
        QCOMPARE(args.versions->first().toString(), QStringLiteral("1.21.11"));
    }

    void packKindsAskForTheirKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("projectType");
        QTest::newRow("resource packs") << "resource" << "project_type:resourcepack";
        QTest::newRow("shader packs") << "shader" << "project_type:shader";
        QTest::newRow("data packs") << "data" << "project_type:datapack";
    }

    void packKindsAskForTheirKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, projectType);
        const auto* api = &ResourceAPI::forProvider(ModPlatform::ResourceProvider::Modrinth);
        // One folder list serves all three models, as the test looks at the request and not at the
        // folder.
        auto* folder = m_fx->game->instance->resourcePackList();
        std::unique_ptr<ResourceModel> model;
        if (kind == "resource")
            model = std::make_unique<ResourcePackResourceModel>(ResourceModel::Services{ .net = installedUiServices().net }, folder, api, "Modrinth", "ModrinthPacks");
        else if (kind == "shader")
            model = std::make_unique<ShaderPackResourceModel>(ResourceModel::Services{ .net = installedUiServices().net }, folder, api, "Modrinth", "ModrinthPacks");
        else
            model = std::make_unique<DataPackResourceModel>(ResourceModel::Services{ .net = installedUiServices().net }, folder, api, "Modrinth", "ModrinthPacks");
        model->searchWithTerm("", 0);
        QVERIFY(waitForSearch(*model));
        // The path is percent-encoded, so it is decoded before the search for plain text with a
        // colon in it.
        const QString asked = QUrl::fromPercentEncoding(m_fx->api.lastRequest().path);
        QVERIFY2(asked.contains(projectType), qPrintable(asked));
        if (kind == "data") {
            const auto args = model->createSearchArguments();
            QCOMPARE(*args.loaders, ModPlatform::ModLoaderTypes(ModPlatform::DataPack));
            QCOMPARE(args.type, ModPlatform::ResourceType::DataPack);
        }
    }

    // Both lists hold fragments to look for in the decoded request. The quote after "versions:1.6"
    // is needed, because without it the fragment would also match "versions:1.6.1".
    void texturePacksAskForTheOldGames_data()
    {
        QTest::addColumn<bool>("slowList");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QStringList>("notAsked");
        QTest::newRow("list in time") << false << QStringList{ "versions:1.6\"", "versions:1.5.2" }
                                      << QStringList{ "versions:1.6.1", "versions:1.7.10", "versions:1.21.11" };
        // Without a list the search still goes out, but names no game version at all.
        QTest::newRow("list too slow") << true << QStringList() << QStringList{ "versions:" };
    }

    // A texture pack search first waits for the list of Minecraft versions and then asks only for
    // those up to 1.6. If the list does not come within waitLimitMs, the search is sent without
    // versions.
    void texturePacksAskForTheOldGames()
    {
        QFETCH(bool, slowList);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, notAsked);
        // The list is static and survives the model, so a list kept from an earlier row would
        // leave nothing to wait for.
        TexturePackResourceModel::resetTextureVersionsForTests();
        auto tree = MetaTree::game();
        // These versions lie on both sides of the limit: 1.5.2 and 1.6 are kept, 1.6.1 and 1.7.10
        // are dropped.
        for (const char* version : { "1.5.2", "1.6", "1.6.1", "1.7.10" })
            tree.addVersion(MetaTree::plainVersion("net.minecraft", version, "2013-07-01", "release"));
        tree.serve(m_fx->game->env.net.server);
        // Set after serve(), so that the stalled answer replaces the index and only the time limit
        // can end the wait.
        if (slowList) {
            auto stalled = TestHttpServer::Response::ok("{}");
            stalled.stall = true;
            m_fx->game->env.net.server.setResponse("/v1/net.minecraft/index.json", stalled);
        }
        TexturePackResourceModel model({ .net = installedUiServices().net, .meta = installedUiServices().meta },
                                       m_fx->game->instance->texturePackList(),
                                       &ResourceAPI::forProvider(ModPlatform::ResourceProvider::Modrinth), "Modrinth", "ModrinthPacks");
        // Must be set before the first search, which starts the wait. The slow row gives up after
        // 50 ms, the other has 10 seconds for the list to arrive.
        model.waitLimitMs = slowList ? 50 : 10000;
        model.searchWithTerm("a", 0);
        // A second trigger while the list loads replaces the waiting search.
        model.searchWithTerm("ab", 0);
        // Both searches are held back at this point, so nothing has reached the search address
        // yet.
        QVERIFY(model.waitingForVersionListForTests());
        QCOMPARE(m_fx->searches(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!model.waitingForVersionListForTests(), 10000);
        QVERIFY(waitForSearch(model));
        QCOMPARE(m_fx->searches(), 1);
        const QString request = QUrl::fromPercentEncoding(m_fx->api.lastRequest().path);
        QVERIFY2(request.contains("query=ab"), qPrintable(request));
        for (const auto& text : asked)
            QVERIFY2(request.contains(text), qPrintable(request));
        for (const auto& text : notAsked)
            QVERIFY2(!request.contains(text), qPrintable(request));
        // The list kept for the process: the games up to 1.6, or none when the list never came.
        QStringList kept;
        for (const Version& version : TexturePackResourceModel::textureVersions())
            kept << version.toString();
        // Sorted because only the content of the list matters here, not its order.
        kept.sort();
        QCOMPARE(kept, slowList ? QStringList() : QStringList({ "1.5.2", "1.6" }));
        TexturePackResourceModel::resetTextureVersionsForTests();
    }
};

// With Qt Widgets in use this macro creates a QApplication, which the message boxes need. The moc
// include below is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ResourceModelTest)
#include "ResourceModelTest.moc"
