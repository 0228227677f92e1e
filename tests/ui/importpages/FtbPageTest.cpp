/*
 * Runs the pack list model, its sorting and filtering proxy and the page that shows them against
 * canned HTTP answers, then checks rows, signals and the requests the server saw. Free helper
 * functions build the JSON and image bodies, and init() builds a fresh world of settings, icons,
 * server and cache before a test, which cleanup() takes down again. A test registers its answers
 * first, because building a page host or calling requestList() starts the fetch, then waits on the
 * event loop until the model settles. Tests that need the page build FtbPagePageHost, which puts
 * it in a container with a second page to switch to and a dialog that receives the suggested
 * tasks.
 */
#include "InstalledUiServices.h"
#include "ui/pages/modplatform/ftb/FtbPage.h"

#include "InstalledUiServices.h"
#include "TestEnv.h"
#include "TestHttpServer.h"
#include "buildconfig/BuildConfigOverride.h"
#include "core/settings/INISettingsObject.h"
#include "instances/IconList.h"
#include "instances/InstanceTask.h"
#include "net/HttpMetaCache.h"
#include "support/NewInstanceSettings.h"
#include "support/TestServices.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/dialogs/NewInstancePageMakers.h"
#include "ui/pages/PageContainer.h"
#include "ui/pages/modplatform/ftb/FilterModel.h"
#include "ui/pages/modplatform/ftb/ListModel.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QComboBox>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QNetworkReply>
#include <QTest>
#include <QTreeView>

#include <optional>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace ftbpagetest {

using Response = TestHttpServer::Response;

// Encodes a real picture in memory, so that the logo tests serve bytes an image loader can decode.
QByteArray png()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Only the type and the address vary between tests; the other fields are fixed filler that
// completes the entry.
QJsonObject art(const QString& type, const QString& url)
{
    return { { "id", 1 },          { "url", url },        { "type", type },         { "width", 64 },
             { "height", 64 },     { "compressed", false }, { "sha1", "" },          { "updated", 0 } };
}

// One pack record in the service's public form.
QByteArray packJson(int id, const QString& name, const QStringList& versions, const QJsonArray& arts = {}, int plays = 0,
                    int installs = 0)
{
    QJsonArray versionArray;
    // Version ids count up from 100 in the order given: { "a", "b", "c" } becomes 100, 101 and
    // 102. An empty list yields a record without versions, which the catalogue test uses for a
    // pack that must not be listed.
    int versionId = 100;
    for (const QString& version : versions)
        versionArray.append(QJsonObject{ { "id", versionId++ },
                                         { "name", version },
                                         { "type", "release" },
                                         { "updated", 0 },
                                         { "specs", QJsonObject{ { "id", 1 }, { "minimum", 2048 }, { "recommended", 4096 } } } });
    // The synopsis is derived from the name, so "Five" gives "Five in short";
    // rolesAndInvalidRows() expects exactly that text as the tool tip.
    const QJsonObject pack{ { "id", id },          { "name", name },       { "synopsis", name + " in short" },
                            { "description", "**" + name + "**" },      { "type", "modpack" },
                            { "featured", false }, { "installs", installs }, { "plays", plays },
                            { "updated", 0 },      { "art", arts },         { "authors", QJsonArray{} },
                            { "versions", versionArray }, { "tags", QJsonArray{} } };
    return QJsonDocument(pack).toJson();
}

// Keeps the order and any duplicates of the ids. An empty list still writes a "packs" array, which
// makes it a different case from a bare {} body.
QByteArray catalogue(const QList<int>& ids)
{
    QJsonArray packs;
    for (int id : ids)
        packs.append(id);
    return QJsonDocument(QJsonObject{ { "packs", packs } }).toJson();
}

// Reads display names in row order through the base model interface, so the same helper serves the
// list model and the filter model.
QStringList ftbPageNames(QAbstractItemModel& model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row, 0).data().toString();
    return out;
}

// Fills just the fields the sortings and the search are tested on; the rest keep their defaults.
FTB::Modpack record(const QString& name, int plays, int installs)
{
    FTB::Modpack pack;
    pack.name = name;
    pack.plays = plays;
    pack.installs = installs;
    return pack;
}

// A source of ready records, for the filter model alone.
class Records : public QAbstractListModel {
public:
    explicit Records(QList<FTB::Modpack> packs) : m_packs(std::move(packs)) {}
    // Reports no children below a row, as a flat list must; the model tester attached to the
    // filter checks this kind of consistency.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_packs.size()); }
    // Play and install counts are reachable only through the full record under UserRole, so a
    // proxy sorting by them has to read that role. The row is not range checked here: at()
    // requires a valid index.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole)
            return m_packs.at(index.row()).name;
        if (role == Qt::UserRole)
            return QVariant::fromValue(m_packs.at(index.row()));
        return {};
    }

private:
    QList<FTB::Modpack> m_packs;
};

// Reaches a row just past the last, which index() refuses to make.
struct ProbedList : Ftb::ListModel {
    using Ftb::ListModel::ListModel;
    using QAbstractItemModel::createIndex;
};

// The dialog does not list this page: it runs in a plain container beside a
// placeholder page and hands its tasks to a dialog without pages of its own.
struct FtbPageNoPages : NewInstancePageMakers {
    // An empty list keeps the dialog from building pages, so a task it holds can only have come
    // from the page under test.
    QList<NewInstancePageMaker> makers() const override { return {}; }
};

// Gives the container somewhere else to go: selecting "other" is how the tests hide the FTB page
// and bring it back.
class FtbPageOtherPage : public QWidget, public BasePage {
public:
    QString id() const override { return "other"; }
    QString displayName() const override { return "Other"; }
    QIcon icon() const override { return {}; }
};

// The dialog is declared before the container and therefore destroyed after it, so the pointer
// handed to the page stays valid while the container goes away.
struct FtbPagePageHost : BasePageProvider {
    NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
    // Stays null until getPages() runs, and then points at the page made by the latest call.
    FtbPage* page = nullptr;
    std::unique_ptr<PageContainer> container;

    // The argument is the id of the page opened first. With the default the FTB page opens at once
    // and begins fetching, so server answers must be registered before a host is built. The
    // container is made in the constructor body, when the members getPages() uses already exist.
    explicit FtbPagePageHost(const QString& first = "ftb") { container = std::make_unique<PageContainer>(this, first); }
    QList<BasePage*> getPages() override
    {
        page = new FtbPage({ .net = installedUiServices().net }, &dialog);
        return { page, new FtbPageOtherPage };
    }
    QString dialogTitle() override { return "FTB"; }
    template <class T>
    T* find(const char* name) const
    {
        // Matches both the type and the object name and returns null when nothing fits. The tests
        // use the result directly, so renaming a widget in the page means renaming it here as
        // well.
        return container->findChild<T*>(name);
    }
};

}  // namespace ftbpagetest

using namespace ftbpagetest;

// The FTB list and filter models and the page, against a fake FTB modpack
// API on loopback.
class FtbPageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // m_services keeps plain pointers to this object and to the icon list, so both must outlive
    // the installed scope below.
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<IconList> m_icons;
    TestServices m_services;
    FtbPageNoPages m_makers;
    // Optional, so that init() can open the scope and cleanup() can close it at a chosen moment
    // instead of at the end of the whole test object.
    std::optional<InstanceServices::Scoped> m_installed;
    std::optional<NewInstancePageMakers::Scoped> m_makersInstalled;
    std::unique_ptr<NetFixture> m_net;
    std::unique_ptr<HttpMetaCache> m_cache;
    std::unique_ptr<BuildConfigOverride> m_config;

    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    // Art lives outside the /ftb prefix, which lets the logo test pick out image requests by path
    // alone.
    QString logoUrl(const QString& name) const { return m_net->server.url("/art/" + name).toString(); }
    // Adds the same /ftb prefix that init() puts into the API address. Serving a route again
    // replaces its earlier answer, which the restart tests rely on.
    void serve(const QByteArray& route, const QByteArray& body)
    {
        m_net->server.setResponse("/ftb" + route, Response::ok(body, "application/json"));
    }
    int requests(const QByteArray& route) const { return m_net->server.requestCount("/ftb" + route); }

    // Leaves the current row alone when no name matches. The loop does not stop at a hit, so with
    // equal names the last such row ends up current.
    static void select(QTreeView* view, const QString& name)
    {
        for (int row = 0; row < view->model()->rowCount(); ++row)
            if (view->model()->index(row, 0).data().toString() == name)
                view->setCurrentIndex(view->model()->index(row, 0));
    }

private slots:
    // Qt Test calls this before each test function and each data row. The order matters: the
    // pointers in m_services are filled before it is installed, and the server listens before its
    // address goes into the configuration.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_global = std::make_unique<INISettingsObject>(path("global.cfg"));
        registerNewInstanceSettings(*m_global, path("instances"));
        m_icons = std::make_unique<IconList>(QStringList{}, path("icons"));
        m_services.global = m_global.get();
        m_services.iconList = m_icons.get();
        m_installed.emplace(&m_services);
        m_makersInstalled.emplace(&m_makers);
        m_net = std::make_unique<NetFixture>();
        QVERIFY(m_net->listening());
        // With no retries a failed request is final, so request counts are exact and the "seven
        // fails" row ends quickly. eachRecordHasItsOwnRetries() raises the limit for itself.
        m_net->env.retryLimit = 0;
        m_cache = std::make_unique<HttpMetaCache>(path("metacache"));
        // Names the directory that cached logos land in; sharedSafeNameRefreshesBoth() looks for a
        // file beneath it.
        m_cache->addBase("FTBPacks", path("cache/FTBPacks"));
        m_net->env.cache = m_cache.get();
        m_config = std::make_unique<BuildConfigOverride>();
        m_config->setAddress("FTB_API_BASE", m_net->server.url("/ftb").toString());
    }

    void cleanup()
    {
        // Jobs of a model already gone end on the server's answers.
        QTest::qWait(50);
        // On a busy machine they end well after that: a job still running
        // at exit reads as a leak.
        QTRY_VERIFY_WITH_TIMEOUT(m_net->nam.findChildren<QNetworkReply*>().isEmpty(), 30000);
        // Carries out pending deleteLater() calls now, while the network, cache and services those
        // objects may refer to still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Takes things down from users to used: the network environment holds a plain pointer to
        // the cache, so it goes first, and the installed scopes close before the icons and
        // settings they point to are freed.
        m_config.reset();
        m_net.reset();
        m_cache.reset();
        m_makersInstalled.reset();
        m_installed.reset();
        m_icons.reset();
        m_global.reset();
        // The temporary directory object lives for the whole run, so its contents are wiped and
        // the directory made anew. A logo left in the cache would otherwise answer a later test
        // without a request.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    // "listed" is what ends up as rows and "requested" is what the server was asked for, in order.
    // The two differ where a record is fetched but gives no row.
    void catalogues_data()
    {
        QTest::addColumn<QByteArray>("all");
        QTest::addColumn<bool>("sevenFails");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("requested");
        QTest::newRow("empty") << catalogue({}) << false << QStringList{} << QStringList{};
        QTest::newRow("missing packs") << QByteArray("{}") << false << QStringList{} << QStringList{};
        QTest::newRow("not json") << QByteArray("<html>") << false << QStringList{} << QStringList{};
        // A pack without versions is skipped and the fill goes on: 7 is requested, gets no row,
        // and 9 still follows.
        QTest::newRow("seven versionless") << catalogue({ 5, 7, 9 }) << false << QStringList{ "Five", "Nine" }
                                           << QStringList{ "5", "7", "9" };
        // A failed request ends the fill instead: 5 stays listed, 7 was asked for, and 9 is not
        // requested at all.
        QTest::newRow("seven fails") << catalogue({ 5, 7, 9 }) << true << QStringList{ "Five" }
                                     << QStringList{ "5", "7" };
        // Duplicates are not merged: the id is fetched twice and gives two rows.
        QTest::newRow("id twice") << catalogue({ 5, 5 }) << false << QStringList{ "Five", "Five" }
                                  << QStringList{ "5", "5" };
    }

    void catalogues()
    {
        QFETCH(QByteArray, all);
        QFETCH(bool, sevenFails);
        serve("/modpack/all", all);
        serve("/modpack/5", packJson(5, "Five", { "1.0" }));
        if (sevenFails)
            m_net->server.setResponse("/ftb/modpack/7", Response::withStatus(500));
        else
            serve("/modpack/7", packJson(7, "Seven", {}));
        serve("/modpack/9", packJson(9, "Nine", { "2.0" }));

        Ftb::ListModel model({ .net = installedUiServices().net });
        // Watches the model from here on and turns any inconsistent signal or index into a test
        // failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.requestList();
        QTRY_VERIFY(!model.isFetching());
        QTEST(ftbPageNames(model), "listed");
        QStringList requested;
        // Keeps record requests only and leaves out the catalogue itself. The prefix
        // "/ftb/modpack/" is 13 characters long, so "/ftb/modpack/7" is reduced to "7".
        for (const auto& request : m_net->server.requests())
            if (request.path.startsWith("/ftb/modpack/") && !request.path.endsWith("/all"))
                requested << QString::fromUtf8(request.path.mid(13));
        QTEST(requested, "requested");
        QCOMPARE(requests("/modpack/all"), 1);
    }

    // The list fills one record at a time: each pack is asked for only once
    // the one before it is listed, and rows arrive one by one after a single
    // reset.
    void fillsOneRequestAtATime()
    {
        const int packs = 20;
        QList<int> ids;
        for (int id = 1; id <= packs; ++id) {
            ids << id;
            serve(QByteArray("/modpack/") + QByteArray::number(id), packJson(id, QStringLiteral("Pack %1").arg(id), { "1.0" }));
        }
        serve("/modpack/all", catalogue(ids));
        Ftb::ListModel model({ .net = installedUiServices().net });
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QList<int> listedWhenAsked;
        // Notes how many rows exist at the moment a record request reaches the server. It has to
        // be connected before requestList(), or the first requests could be missed.
        connect(&m_net->server, &TestHttpServer::requestReceived, &model, [&](const TestHttpServer::Request& request) {
            if (request.path.startsWith("/ftb/modpack/") && !request.path.endsWith("/all"))
                listedWhenAsked << model.rowCount();
        });
        model.requestList();
        QTRY_VERIFY(!model.isFetching());
        QCOMPARE(model.rowCount(), packs);
        QCOMPARE(resets.size(), 1);
        QCOMPARE(inserted.size(), packs);
        // Arguments 1 and 2 of rowsInserted are the first and last new row; being equal means the
        // insertion added a single row.
        for (const auto& rows : inserted)
            QCOMPARE(rows.at(1).toInt(), rows.at(2).toInt());
        // The first request must see 0 rows, the second 1, and the twentieth 19. A request sent
        // early would repeat a lower number.
        QList<int> expected;
        for (int listed = 0; listed < packs; ++listed)
            expected << listed;
        QCOMPARE(listedWhenAsked, expected);
    }

    // A record that cannot be read ends the fill where it stands: nothing
    // after it is listed, and the one after the next is never asked for.
    void unreadableRecordEndsTheFill_data()
    {
        // In "neverAsked" 0 stands for no check, as in the last row, where nothing follows the
        // unreadable record. In "between", 6 is unreadable, so 9 may have been requested already
        // but must not be listed, and 11 must not be requested.
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("neverAsked");
        QTest::newRow("first") << QList<int>{ 6, 5, 9 } << QStringList{} << 9;
        QTest::newRow("between") << QList<int>{ 5, 6, 9, 11 } << QStringList{ "Five" } << 11;
        QTest::newRow("last") << QList<int>{ 5, 9, 6 } << QStringList{ "Five", "Nine" } << 0;
    }

    void unreadableRecordEndsTheFill()
    {
        QFETCH(QList<int>, ids);
        QFETCH(int, neverAsked);
        serve("/modpack/all", catalogue(ids));
        serve("/modpack/5", packJson(5, "Five", { "1.0" }));
        serve("/modpack/6", "<html>");
        serve("/modpack/9", packJson(9, "Nine", { "2.0" }));
        serve("/modpack/11", packJson(11, "Eleven", { "3.0" }));

        Ftb::ListModel model({ .net = installedUiServices().net });
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.requestList();
        QTRY_VERIFY(!model.isFetching());
        // Whatever was still on its way ends without a row.
        QTRY_VERIFY(m_net->nam.findChildren<QNetworkReply*>().isEmpty());
        QTEST(ftbPageNames(model), "listed");
        // Ending on a bad record must not look like an abort, which is reported only after
        // abortRequest().
        QVERIFY(!model.wasAborted());
        QCOMPARE(requests("/modpack/6"), 1);
        if (neverAsked)
            QCOMPARE(requests("/modpack/" + QByteArray::number(neverAsked)), 0);
    }

    // Each record is tried again on its own: one that needed its retry
    // leaves every later one its own, whichever job carries it.
    void eachRecordHasItsOwnRetries()
    {
        m_net->env.retryLimit = 1;
        // Six ids in a row, so that a retry budget shared between them would run out after the
        // first and cut the list short.
        const QList<int> ids{ 5, 6, 7, 8, 9, 10 };
        serve("/modpack/all", catalogue(ids));
        QHash<QByteArray, int> asked;
        m_net->server.setHandler([&asked](const TestHttpServer::Request& request) {
            const QByteArray id = request.path.mid(request.path.lastIndexOf('/') + 1);
            // The first request for an id fails and later ones succeed, so with one retry allowed
            // a complete list means exactly two requests per id.
            if (++asked[id] == 1)
                return Response::withStatus(500);
            return Response::ok(packJson(id.toInt(), "Pack" + QString::fromLatin1(id), { "1.0" }), "application/json");
        });

        Ftb::ListModel model({ .net = installedUiServices().net });
        model.requestList();
        QTRY_VERIFY(!model.isFetching());
        QStringList listed;
        for (int id : ids) {
            listed << QStringLiteral("Pack%1").arg(id);
            QCOMPARE(asked.value(QByteArray::number(id)), 2);
        }
        QCOMPARE(ftbPageNames(model), listed);
    }

    void rolesAndInvalidRows()
    {
        serve("/modpack/all", catalogue({ 5 }));
        serve("/modpack/5", packJson(5, "Five", { "1.0" }));
        ProbedList model({ .net = installedUiServices().net });
        model.requestList();
        QTRY_COMPARE(model.rowCount(), 1);
        const QModelIndex row = model.index(0, 0);
        QCOMPARE(row.data(Qt::DisplayRole).toString(), "Five");
        QCOMPARE(row.data(Qt::ToolTipRole).toString(), "Five in short");
        QCOMPARE(row.data(Qt::UserRole).value<FTB::Modpack>().id, 5);
        // A role the model does not know must give an invalid value, not an empty string.
        QVERIFY(!row.data(Qt::EditRole + 100).isValid());
        // Indexes outside the list give a text with the row number instead of a crash: -1 for a
        // default index, and 1 for the row just past the only one, whatever role is asked for.
        QCOMPARE(model.data(QModelIndex(), Qt::DisplayRole).toString(), "INVALID INDEX -1");
        QCOMPARE(model.data(model.createIndex(1, 0), Qt::DecorationRole).toString(), "INVALID INDEX 1");
    }

    // Types are matched to a.png and b.png by position. The rows show that the first usable square
    // wins, that the comparison is case sensitive ("Square" does not count), and that a square
    // with a file address is passed over for the next one.
    void logos_data()
    {
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QStringList>("fetched");
        QTest::newRow("two squares") << QStringList{ "square", "square" } << QStringList{ "/art/a.png" };
        QTest::newRow("none square") << QStringList{ "splash", "Square" } << QStringList{};
        QTest::newRow("not a web address first") << QStringList{ "file-square", "square" } << QStringList{ "/art/b.png" };
    }

    void logos()
    {
        QFETCH(QStringList, types);
        QJsonArray arts;
        const QStringList files{ "a.png", "b.png" };
        for (int i = 0; i < types.size(); ++i) {
            // A marker of this test only: it becomes a "square" entry whose address is a local
            // file.
            if (types[i] == "file-square")
                arts.append(art("square", "file://" + path("secret.png")));
            else
                arts.append(art(types[i], logoUrl(files[i])));
        }
        m_net->server.setResponse("/art/a.png", Response::ok(png(), "image/png"));
        m_net->server.setResponse("/art/b.png", Response::ok(png(), "image/png"));
        serve("/modpack/all", catalogue({ 5 }));
        serve("/modpack/5", packJson(5, "Five", { "1.0" }, arts));

        Ftb::ListModel model({ .net = installedUiServices().net });
        model.requestList();
        QTRY_COMPARE(model.rowCount(), 1);
        // Set up after the row has arrived, so the changes counted come from the logo.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // The first read starts the download and the second arrives while it is pending; together
        // they must cause one request.
        model.index(0, 0).data(Qt::DecorationRole);
        model.index(0, 0).data(Qt::DecorationRole);
        QFETCH(QStringList, fetched);
        if (!fetched.isEmpty())
            QTRY_COMPARE(changed.size(), 1);
        // Once the logo is there, a further read must be answered without asking the server again.
        model.index(0, 0).data(Qt::DecorationRole);
        QCoreApplication::processEvents();
        QStringList art;
        for (const auto& request : m_net->server.requests())
            if (request.path.startsWith("/art/"))
                art << QString::fromUtf8(request.path);
        QCOMPARE(art, fetched);
    }

    // "Same Name!" and "same-name" both come down to the file name samename.png. The two rows
    // share one download, and its arrival must refresh both of them, in row order.
    void sharedSafeNameRefreshesBoth()
    {
        m_net->server.setResponse("/art/a.png", Response::ok(png(), "image/png"));
        serve("/modpack/all", catalogue({ 5, 6 }));
        serve("/modpack/5", packJson(5, "Same Name!", { "1.0" }, { art("square", logoUrl("a.png")) }));
        serve("/modpack/6", packJson(6, "same-name", { "1.0" }, { art("square", logoUrl("a.png")) }));
        Ftb::ListModel model({ .net = installedUiServices().net });
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.requestList();
        QTRY_COMPARE(model.rowCount(), 2);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.index(0, 0).data(Qt::DecorationRole);
        model.index(1, 0).data(Qt::DecorationRole);
        QTRY_COMPARE(changed.size(), 2);
        QCOMPARE(changed[0][0].toModelIndex().row(), 0);
        QCOMPARE(changed[1][0].toModelIndex().row(), 1);
        QCOMPARE(changed[0][2].value<QList<int>>(), QList<int>{ Qt::DecorationRole });
        QCOMPARE(m_net->server.requestCount("/art/a.png"), 1);
        QVERIFY(QFile::exists(path("cache/FTBPacks/logos/samename.png")));

        QString given;
        // For a logo already on disk the callback runs before getLogo() returns, which is why the
        // result can be compared on the next line without waiting.
        model.getLogo("samename.png", logoUrl("a.png"), [&given](QString file) { given = file; });
        QCOMPARE(given, path("cache/FTBPacks/logos/samename.png"));
    }

    void abortThenNewList()
    {
        serve("/modpack/all", catalogue({ 5 }));
        Response stalled = Response::ok(packJson(5, "Five", { "1.0" }), "application/json");
        stalled.delayMs = 300;
        m_net->server.setResponse("/ftb/modpack/5", stalled);
        Ftb::ListModel model({ .net = installedUiServices().net });
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.requestList();
        // Abort only once the record request is under way, so that a late answer really is on its
        // way.
        QTRY_COMPARE(requests("/modpack/5"), 1);
        model.abortRequest();
        QVERIFY(model.wasAborted());
        QVERIFY(!model.isFetching());
        // Longer than the 300 ms delay, so the answer has had time to arrive and must still add no
        // row.
        QTest::qWait(400);
        QCOMPARE(model.rowCount(), 0);

        serve("/modpack/5", packJson(5, "Five", { "1.0" }));
        model.requestList();
        // A new request clears the aborted state at once, before any answer comes in.
        QVERIFY(!model.wasAborted());
        QTRY_COMPARE(ftbPageNames(model), QStringList{ "Five" });
    }

    void filterAndSort_data()
    {
        QTest::addColumn<int>("sorting");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QStringList>("shown");
        // Both count sortings put the largest first: plays of 10, 3 and 1 give Pack 2, Pack 10,
        // Other, and installs of 30, 20 and 5 give Other, Pack 10, Pack 2.
        QTest::newRow("plays") << int(Ftb::FilterModel::ByPlays) << "" << QStringList{ "Pack 2", "Pack 10", "Other" };
        QTest::newRow("installs") << int(Ftb::FilterModel::ByInstalls) << "" << QStringList{ "Other", "Pack 10", "Pack 2" };
        // Names run upwards although the proxy sorts in descending order, and numbers inside them
        // compare by value, so Pack 2 comes before Pack 10.
        QTest::newRow("name") << int(Ftb::FilterModel::ByName) << "" << QStringList{ "Other", "Pack 2", "Pack 10" };
        QTest::newRow("trimmed term ignoring case") << int(Ftb::FilterModel::ByName) << "  pack "
                                                    << QStringList{ "Pack 2", "Pack 10" };
        // 7 matches none of the sortings, so the rows stay in source order.
        QTest::newRow("invalid sorting keeps order") << 7 << "" << QStringList{ "Pack 10", "Pack 2", "Other" };
    }

    void filterAndSort()
    {
        QFETCH(int, sorting);
        QFETCH(QString, term);
        Records source({ record("Pack 10", 3, 20), record("Pack 2", 10, 5), record("Other", 1, 30) });
        Ftb::FilterModel filter;
        QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        filter.setSourceModel(&source);
        QCOMPARE(filter.getAvailableSortings().keys(), QStringList({ "Sort by Installs", "Sort by Name", "Sort by Plays" }));
        QCOMPARE(filter.currentSortingText(), "Sort by Plays");
        filter.sort(0, Qt::DescendingOrder);
        // Must be announced before the sorting is set, as the warning is expected from then on; Qt
        // Test fails the row if it never appears.
        if (sorting > 2)
            QTest::ignoreMessage(QtWarningMsg, "Invalid sorting set!");
        filter.setSorting(Ftb::FilterModel::Sorting(sorting));
        filter.setSearchTerm(term);
        QTEST(ftbPageNames(filter), "shown");
    }

    void versionsBecomeTasks()
    {
        m_net->server.setResponse("/art/a.png", Response::ok(png(), "image/png"));
        serve("/modpack/all", catalogue({ 5 }));
        serve("/modpack/5", packJson(5, "Five", { "a", "b", "c" }, { art("square", logoUrl("a.png")) }));
        // Built after the answers are in place, since opening the page starts the fetch.
        FtbPagePageHost host;
        auto* view = host.find<QTreeView>("packView");
        QTRY_COMPARE(view->model()->rowCount(), 1);
        view->model()->index(0, 0).data(Qt::DecorationRole);
        select(view, "Five");

        auto* versions = host.find<QComboBox>("versionSelectionBox");
        QCOMPARE(versions->count(), 3);
        // The box shows the versions in reverse of the record's order, so the last one, "c", is on
        // top and preselected.
        QCOMPARE(versions->itemText(0), "c");
        QCOMPARE(versions->itemText(2), "a");
        QCOMPARE(versions->currentText(), "c");
        QCOMPARE(host.dialog.findChild<QLineEdit*>("instNameTextBox")->text(), "Five");
        // Taking the task hands over its ownership, so it is wrapped to be freed. Picking another
        // version afterwards must suggest a new one.
        QVERIFY(std::unique_ptr<InstanceTask>(host.dialog.takeCreationTask()));

        versions->setCurrentText("b");
        std::unique_ptr<InstanceTask> task(host.dialog.takeCreationTask());
        QVERIFY(task);

        // Version "a" suggests a task again, and losing the current pack must then withdraw it,
        // leaving nothing to take.
        versions->setCurrentText("a");
        view->selectionModel()->clearCurrentIndex();
        QVERIFY(!host.dialog.takeCreationTask());
    }

    void hiddenPageNeverSuggests()
    {
        serve("/modpack/all", catalogue({ 5 }));
        serve("/modpack/5", packJson(5, "Five", { "1.0" }));
        FtbPagePageHost host;
        auto* view = host.find<QTreeView>("packView");
        QTRY_COMPARE(view->model()->rowCount(), 1);
        // The page is hidden before a pack is selected. The selection still fills the version box,
        // but no task may reach the dialog while another page is in front.
        host.container->selectPage("other");
        QVERIFY(!host.page->isCurrent);
        select(view, "Five");
        QCOMPARE(host.find<QComboBox>("versionSelectionBox")->currentText(), "1.0");
        QVERIFY(!host.dialog.takeCreationTask());
    }

    void returnSearchesAndStops_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("consumed");
        // Only the main Return key is swallowed by the filter; the keypad Enter is passed on.
        QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << false;
    }

    void returnSearchesAndStops()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        serve("/modpack/all", catalogue({}));
        FtbPagePageHost host;
        auto* search = host.find<QLineEdit>("searchEdit");
        host.page->setSearchTerm("sky");
        QCOMPARE(host.page->getSearchTerm(), "sky");
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        // The event goes straight to the filter, so the test depends on neither keyboard focus nor
        // an active window.
        const bool filtered = host.page->eventFilter(search, &press);
        QTEST(filtered, "consumed");
    }

    void leavingMidFetchStartsOver()
    {
        serve("/modpack/all", catalogue({ 5, 9 }));
        serve("/modpack/5", packJson(5, "Five", { "1.0" }));
        Response slow = Response::ok(packJson(9, "Nine", { "1.0" }), "application/json");
        slow.delayMs = 300;
        m_net->server.setResponse("/ftb/modpack/9", slow);
        FtbPagePageHost host;
        auto* view = host.find<QTreeView>("packView");
        // Records come one after another, so a request for 9 means that 5 is already a row and the
        // fetch is halfway.
        QTRY_COMPARE(requests("/modpack/9"), 1);
        QCOMPARE(view->model()->rowCount(), 1);
        host.container->selectPage("other");
        // Outlasts the 300 ms delay: the answer for 9 must not add a row after the page was left.
        QTest::qWait(400);
        QCOMPARE(view->model()->rowCount(), 1);

        serve("/modpack/9", packJson(9, "Nine", { "1.0" }));
        host.container->selectPage("ftb");
        // Returning to an unfinished list clears it immediately and fetches the catalogue a second
        // time, so Five does not appear twice.
        QCOMPARE(view->model()->rowCount(), 0);
        QTRY_COMPARE(view->model()->rowCount(), 2);
        QCOMPARE(requests("/modpack/all"), 2);

        // A complete list is kept on the next return.
        host.container->selectPage("other");
        host.container->selectPage("ftb");
        QCOMPARE(view->model()->rowCount(), 2);
        QCOMPARE(requests("/modpack/all"), 2);
    }
};

// The dialog and page are widgets and need the QApplication this macro creates. The moc file has
// to be included because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(FtbPageTest)
#include "FtbPageTest.moc"
