/*
 * Drives the content tools against local servers: looking up and installing the optimization mods,
 * adding content from a provider's page and importing local jars. For each case init() builds a
 * game instance, an API server that answers from m_apiAnswers and a file server, and points the
 * Modrinth addresses at them. FakeDialogs and FakeFileChooser stand in for the windows and record
 * what the tools ask, while SummaryRecorder collects the messages shown. The tools go on working
 * through the event loop after their call has returned, so the cases wait for results, and
 * cleanup() waits for open windows before it takes anything down.
 */
#include "tools/ContentTools.h"
#include "tools/ModDownloadDialogs.h"
#include "tools/SnapshotTools.h"
#include "support/InstalledUiServices.h"

#include "ToolFixtures.h"
#include "buildconfig/BuildConfig.h"
#include "buildconfig/BuildConfigOverride.h"
#include "content/ModFolderModel.h"
#include "core/archives/ArchiveWriter.h"
#include "game/PinnedGameFixtures.h"
#include "game/ResourceDownloadTask.h"
#include "platforms/DownloadList.h"
#include "platforms/ModrinthPackIndex.h"
#include "features/Snapshots.h"
#include "net/Environment.h"
#include "support/FakeFileChooser.h"
#include "support/FakeShellServices.h"
#include "support/InstalledToolContext.h"
#include "support/TestFiles.h"
#include "support/TestHttpServer.h"
#include "ui/dialogs/ResourceDownloadDialog.h"
#include "ui/pages/modplatform/ResourcePage.h"

#include <QCryptographicHash>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>

using Response = TestHttpServer::Response;
using toolfixtures::SummaryRecorder;

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace contenttoolstest {

class FakePage : public QObject {
    Q_OBJECT
public:
    // The page id is kept as the object name, which selectPage() searches by and the provider
    // cases read back.
    explicit FakePage(const QString& pageId, QObject* parent) : QObject(parent) { setObjectName(pageId); }
    QString term;
    int searches = 0;

public slots:
    // A slot, so it can be called by name through the meta-object; libraryDialogByDefault() checks
    // that the real page has one of the same name.
    void triggerSearch() { ++searches; }
};

// Ends its run when `ready` says so, or when its review is confirmed.
class FakeDialog : public QDialog {
    Q_OBJECT
public:
    FakeDialog(QWidget* parent, int answer) : QDialog(parent), m_answer(answer)
    {
        for (const char* id : { "modrinth", "curseforge" })
            pages << new FakePage(QString::fromLatin1(id), this);
        // The first page is modrinth, so that is where a search goes when no page, or an unknown
        // one, was selected.
        current = pages.first();
    }
    QList<FakePage*> pages;
    FakePage* current = nullptr;
    // Answers without a confirm once this holds; null waits for the confirm.
    std::function<bool()> ready;
    // Runs inside confirm() before the dialog ends, so the window title is read as the user would
    // see it at that moment.
    std::function<void()> confirmed;

public slots:
    void confirm()
    {
        if (confirmed)
            confirmed();
        done(m_answer);
    }

protected:
    // Polling begins only once the dialog is shown, so it cannot answer before the tool has opened
    // it. The timer asks ready about every millisecond and is stopped before done(), so the answer
    // is given once. As a child of the dialog it goes away with it.
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        auto* poll = new QTimer(this);
        poll->setInterval(1);
        connect(poll, &QTimer::timeout, this, [this, poll] {
            // Both the function and its answer are tested: with no function set the dialog stays
            // open until confirm() is called.
            if (ready && ready()) {
                poll->stop();
                done(m_answer);
            }
        });
        poll->start();
    }

private:
    int m_answer;
};

// The mod download dialog as the tools see it, recording what they asked.
struct FakeDialogs : Quorvale::ModDownloadDialogs {
    int answer = QDialog::Accepted;
    // Set on each dialog made: when it answers without a confirm.
    std::function<bool(FakeDialog*)> ready = [](FakeDialog*) { return true; };
    // Gets one entry per dialog made, so an empty list also shows that no dialog was opened.
    QList<bool> suppressed;
    QStringList selected;
    // "<pack name>|<version id>|<reason>" per added resource.
    QStringList added;
    QList<Task::Ptr> tasks;
    int collected = 0;
    // Confirms of the review, with the window title each saw.
    QStringList confirmedTitles;
    // Turns null when the dialog is deleted, which is how the cases see that the tool has let go
    // of it.
    QPointer<FakeDialog> last;

    // One object serves all the cases, so each has to begin from the defaults. This matters most
    // for ready: a case may store a lambda that refers to its own local variables, and these are
    // gone once it returns.
    void reset()
    {
        answer = QDialog::Accepted;
        ready = [](FakeDialog*) { return true; };
        suppressed.clear();
        selected.clear();
        added.clear();
        tasks.clear();
        collected = 0;
        confirmedTitles.clear();
        last = nullptr;
    }

    QDialog* create(QWidget* parent, MinecraftInstance*, bool suppressInitialSearch) override
    {
        suppressed << suppressInitialSearch;
        // The answer is copied into the dialog here, so a case has to set it before it calls the
        // tool.
        auto* dialog = new FakeDialog(parent, answer);
        // With no ready function the dialog's own one stays empty too, and it waits for the
        // confirm. Otherwise the dialog passes itself along, so a case can look at its pages
        // before it lets it answer.
        if (ready)
            dialog->ready = [this, dialog] { return ready(dialog); };
        dialog->confirmed = [this, dialog] { confirmedTitles << dialog->windowTitle(); };
        last = dialog;
        return dialog;
    }
    bool selectPage(QDialog* dialog, const QString& pageId) override
    {
        // Noted before the search, so an id that no page has is recorded as well.
        selected << pageId;
        auto* fake = static_cast<FakeDialog*>(dialog);
        for (FakePage* page : std::as_const(fake->pages)) {
            if (page->objectName() == pageId) {
                fake->current = page;
                return true;
            }
        }
        // An unknown id leaves the current page as it was.
        return false;
    }
    QObject* selectedPage(QDialog* dialog) override { return static_cast<FakeDialog*>(dialog)->current; }
    void setSearchTerm(QObject* page, const QString& text) override { static_cast<FakePage*>(page)->term = text; }
    void addResource(QDialog*, ModPlatform::IndexedPack::Ptr pack, ModPlatform::IndexedVersion& version, const QString& reason) override
    {
        // For sodium, built by project() and version() below, this gives "Title
        // sodium|V-sodium|standalone".
        added << pack->name + "|" + version.fileId.toString() + "|" + reason;
    }
    // Hands out the tasks that the case prepared, whatever resources were added, so a case can
    // check the downloads apart from the lookup. The counter shows whether the tool got as far as
    // asking for them.
    QList<Task::Ptr> collectDownloadTasks(QDialog*) override
    {
        ++collected;
        return tasks;
    }
};

// Builds the API's answer for one mod. The id is not the slug: "sodium" has the id "P-sodium", the
// same one that version() gives as its project_id, so the two answers belong together.
QJsonObject project(const QString& slug)
{
    return { { "id", "P-" + slug }, { "slug", slug }, { "title", "Title " + slug }, { "project_type", "mod" } };
}

// The defaults describe a release that fits a Fabric 1.21.11 instance; a case changes one argument
// to make a version unsuitable for just that reason.
QJsonObject version(const QString& slug, const QString& id, const QString& type = "release",
                    const QJsonArray& games = { "1.21.11" }, const QJsonArray& loaders = { "fabric" })
{
    // The hash has the length of a SHA-512 digest in hex but belongs to no real file. The cases
    // that install something take their tasks from download(), which computes a true digest.
    const QJsonObject file{ { "filename", slug + ".jar" },
                            { "url", "http://127.0.0.3/files/" + slug + ".jar" },
                            { "primary", true },
                            { "hashes", QJsonObject{ { "sha512", QString(128, 'a') } } } };
    return { { "id", id },           { "project_id", "P-" + slug },    { "name", id },
             { "version_number", id }, { "version_type", type },       { "date_published", "2026-01-01T00:00:00Z" },
             { "game_versions", games }, { "loaders", loaders },       { "dependencies", QJsonArray() },
             { "files", QJsonArray{ file } } };
}

// Takes an array or an object, the two kinds that a JSON document can have at its top; any other
// value comes out as an empty object.
QByteArray json(const QJsonValue& value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson() : QJsonDocument(value.toObject()).toJson();
}

// A jar with a root fabric.mod.json for 1.21.11, or none when metadata is empty.
bool writeJar(const QString& path, const QByteArray& metadata)
{
    // The target may be the instance's mods folder, which need not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    VRKZip::ArchiveWriter jar(path);
    if (!jar.open())
        return false;
    // A jar without metadata still gets an entry, so it is a readable archive that merely lacks
    // fabric.mod.json.
    const QString entry = metadata.isEmpty() ? QStringLiteral("readme.txt") : QStringLiteral("fabric.mod.json");
    // A failing close() counts as a failed write too, so the caller's check covers the whole file.
    return jar.addFile(entry, metadata.isEmpty() ? QByteArray("no metadata") : metadata) && jar.close();
}

// In Fabric's version ranges "~1.21" takes any 1.21.x, so this mod fits 1.21.11.
const QByteArray kModMetadata = R"({"id":"m","depends":{"minecraft":"~1.21"}})";

}  // namespace contenttoolstest

using namespace contenttoolstest;

class ContentToolsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;
    // Each replacement is declared before the Scoped object that installs it. Members are
    // destroyed in reverse order, so the installer goes before the thing it points to.
    FakeShellServices m_services;
    std::unique_ptr<Quorvale::ShellServices::Scoped> m_installedServices;
    std::unique_ptr<game_fixtures::GameInstanceFixture> m_game;
    std::unique_ptr<TestHttpServer> m_api;
    std::unique_ptr<TestHttpServer> m_files;
    // Optional, so that each case can put a new override over the build configuration and
    // cleanup() can lift it while the test object lives on.
    std::optional<BuildConfigOverride> m_addresses;
    std::unique_ptr<Quorvale::DownloadList> m_downloads;
    std::unique_ptr<Quorvale::DownloadList::Scoped> m_installedDownloads;
    // Maps a path without its query to the JSON body; a path that is not in here is answered with
    // 404.
    QHash<QString, QByteArray> m_apiAnswers;
    FakeDialogs m_dialogs;
    std::unique_ptr<Quorvale::ModDownloadDialogs::Scoped> m_installedDialogs;
    FakeFileChooser m_chooser;
    std::unique_ptr<FileChooser::Scoped> m_installedChooser;

    MinecraftInstance* instance() const { return m_game->instance.get(); }
    QStringList snapshots() const { return Quorvale::listSnapshots(Quorvale::backupsFolder(instance())); }
    QString mods() const { return instance()->modsRoot(); }

    // The six slugs with a release each; answers can be replaced afterwards.
    void serveAllReleases()
    {
        // Every slug needs two answers, its project and its version list, which makes twelve
        // requests for the six slugs.
        for (const QString& slug : Quorvale::optimizationSlugs()) {
            m_apiAnswers.insert("/v2/project/" + slug, json(project(slug)));
            m_apiAnswers.insert("/v2/project/" + slug + "/version", json(QJsonArray{ version(slug, "V-" + slug) }));
        }
    }

    // Cuts the query off, so "/v2/project/sodium/version?loaders=x" is listed as
    // "/v2/project/sodium/version" and can be compared with a plain list.
    QStringList requestedPaths() const
    {
        QStringList paths;
        for (const auto& request : m_api->requests())
            paths << QString::fromUtf8(request.path).section('?', 0, 0);
        return paths;
    }

    // A real download of the files server into the instance's mods folder.
    Task::Ptr download(const QString& fileName, const QByteArray& bytes)
    {
        m_files->setResponse(("/files/" + fileName).toUtf8(), Response::ok(bytes));
        auto pack = std::make_shared<ModPlatform::IndexedPack>();
        pack->projectId = "P-" + fileName;
        pack->name = fileName;
        ModPlatform::IndexedVersion v;
        v.projectId = pack->projectId;
        v.fileId = "V-" + fileName;
        v.fileName = fileName;
        v.downloadUrl = m_files->url("/files/" + fileName).toString();
        v.gameVersions = { "1.21.11" };
        v.loaders = ModPlatform::Fabric;
        v.hashType = "sha512";
        // Computed from the very bytes that the server hands out, so the digest in the version
        // matches the file that arrives.
        v.hash = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha512).toHex());
        return Task::Ptr(new ResourceDownloadTask(pack, v, instance()->loaderModList(), false, QStringLiteral("standalone"), QString()));
    }

    // Runs one lookup to its end and returns the error given to the callback, which is empty on
    // success; the releases found go to the second parameter. If no callback comes within 30
    // seconds the result is "<no answer>", which equals none of the texts the cases expect.
    QString resolve(const QString& base, QList<Quorvale::OptimizationRelease>& releases)
    {
        QString error;
        bool ended = false;
        // The pointer is kept for the whole wait, so the task stays alive until it has called
        // back.
        const Task::Ptr job = Quorvale::lookUpOptimizationReleases(Net::Environment::get(), 
            base, [&](const QString& reason, const QList<Quorvale::OptimizationRelease>& found) {
                error = reason;
                releases = found;
                ended = true;
            });
        if (!QTest::qWaitFor([&] { return ended; }, 30000))
            return QStringLiteral("<no answer>");
        return error;
    }

private slots:
    void initTestCase()
    {
        // Sends the user's native settings to a temporary folder, so the run does not read or
        // change real ones. On Windows and Apple systems this call has no effect for the native
        // format.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
        m_installedServices = std::make_unique<Quorvale::ShellServices::Scoped>(&m_services);
        m_installedDialogs = std::make_unique<Quorvale::ModDownloadDialogs::Scoped>(&m_dialogs);
        m_installedChooser = std::make_unique<FileChooser::Scoped>(&m_chooser);
    }
    // Builds the instance, both servers and the download list anew for each case. Only the
    // installed shell services, dialogs and chooser last for the whole run, so the records of the
    // latter two are emptied here.
    void init()
    {
        m_game = game_fixtures::makePinnedGame();
        QVERIFY(m_game);
        m_api = std::make_unique<TestHttpServer>();
        QVERIFY(m_api->listen());
        m_apiAnswers.clear();
        // The answers are looked up at each request, so a case can still change m_apiAnswers after
        // this point without setting another handler.
        m_api->setHandler([this](const TestHttpServer::Request& request) {
            const QString path = QString::fromUtf8(request.path).section('?', 0, 0);
            return m_apiAnswers.contains(path) ? Response::ok(m_apiAnswers.value(path), "application/json")
                                                : Response::withStatus(404);
        });
        m_files = std::make_unique<TestHttpServer>();
        // A second loopback address gives the files a host of their own, which is named as the CDN
        // host below.
        QVERIFY(m_files->listen(QStringLiteral("127.0.0.3")));
        m_addresses.emplace();
        // Done after listen(), since the address has to name the port on which the server is
        // listening.
        m_addresses->setAddress("MODRINTH_API", m_api->url("/v2").toString());
        m_addresses->setAddress("MODRINTH_CDN_HOST", QStringLiteral("127.0.0.3"));
        m_downloads = std::make_unique<Quorvale::DownloadList>();
        m_installedDownloads = std::make_unique<Quorvale::DownloadList::Scoped>(m_downloads.get());
        m_dialogs.reset();
        m_chooser.files.clear();
        m_chooser.titles.clear();
        m_chooser.filters.clear();
    }
    void cleanup()
    {
        // A case ends once what it started has come to rest: the downloads'
        // progress window closes after the last file's bookkeeping, which
        // can come after the files the case waited for. Tearing the servers
        // and the instance down first strands that window and its job.
        const bool rested = dialogsClosed();
        // The tasks go before the servers they load from and the instance they install into, and
        // the installed download list is withdrawn before the list itself is destroyed.
        m_dialogs.tasks.clear();
        m_addresses.reset();
        m_installedDownloads.reset();
        m_downloads.reset();
        m_files.reset();
        m_api.reset();
        m_game.reset();
        // Checked last, because a failing check leaves the function at once and would skip the
        // steps above.
        QVERIFY2(rested, "a window the case opened is still open");
    }

    void resolverTakesFirstMatchingRelease()
    {
        serveAllReleases();
        // Three entries are unsuitable for one reason each: a beta, a release for 1.21.10 and one
        // for another loader. Both "first" and "second" fit, and the earlier one has to win.
        m_apiAnswers.insert("/v2/project/sodium/version",
                             json(QJsonArray{ version("sodium", "beta", "beta"), version("sodium", "old", "release", { "1.21.10" }),
                                              version("sodium", "forge", "release", { "1.21.11" }, { "neoforge" }),
                                              version("sodium", "first"), version("sodium", "second") }));
        QList<Quorvale::OptimizationRelease> releases;
        QCOMPARE(resolve(m_api->url("/v2").toString(), releases), QString());

        QCOMPARE(releases.size(), 6);
        QCOMPARE(releases.first().version.value("id").toString(), QString("first"));
        QStringList slugs;
        for (const auto& release : std::as_const(releases))
            slugs << release.project.value("slug").toString();
        // The releases come back in the order of the slug list, even though the answers may arrive
        // in any order.
        QCOMPARE(slugs, Quorvale::optimizationSlugs());
        QStringList expected;
        for (const QString& slug : Quorvale::optimizationSlugs())
            expected << "/v2/project/" + slug << "/v2/project/" + slug + "/version";
        // Asked side by side, so in no fixed order.
        QStringList asked = requestedPaths();
        asked.sort();
        expected.sort();
        QCOMPARE(asked, expected);
        for (const auto& request : m_api->requests()) {
            QCOMPARE(request.method, QByteArray("GET"));
            QCOMPARE(request.header("User-Agent"), BuildConfig.userAgent.toUtf8());
            const QUrlQuery query(QUrl(QString::fromUtf8(request.path)));
            if (request.path.contains("/version")) {
                // Each filter is a JSON array written as text, so the decoded value includes the
                // brackets and quotes.
                QCOMPARE(query.queryItemValue("game_versions", QUrl::FullyDecoded), QString("[\"1.21.11\"]"));
                QCOMPARE(query.queryItemValue("loaders", QUrl::FullyDecoded), QString("[\"fabric\"]"));
            } else {
                QVERIFY(query.isEmpty());
            }
        }
    }

    // The twelve lookups do not wait for one another.
    void resolverAsksSideBySide()
    {
        m_api->setHandler([](const TestHttpServer::Request&) {
            Response response = Response::ok({});
            response.stall = true;
            return response;
        });
        bool ended = false;
        const Task::Ptr job = Quorvale::lookUpOptimizationReleases(Net::Environment::get(), 
            m_api->url("/v2").toString(), [&](const QString&, const QList<Quorvale::OptimizationRelease>&) { ended = true; });
        // No answer is completed here, so a second request can only appear if it was sent without
        // waiting for the first.
        QTRY_VERIFY(m_api->requests().size() >= 2);
        QVERIFY(job->abort());
        QTRY_VERIFY(job->isFinished());
        // An aborted lookup must stay silent: the callback is not called, not even with an error.
        QVERIFY(!ended);
    }

    // Cancel in the busy window stops the lookup and installs nothing.
    void optimizationCancelled()
    {
        // The stalled answers keep the lookup under way, so the busy window is still open when the
        // case reaches for its button.
        m_api->setHandler([](const TestHttpServer::Request&) {
            Response response = Response::ok({});
            response.stall = true;
            return response;
        });
        // A download is at hand although none should start: if the tool went on after the cancel,
        // this jar would turn up in the mods folder.
        m_dialogs.tasks = { download("sodium.jar", "sodium bytes") };
        SummaryRecorder summaries;
        Quorvale::installOptimization(installedToolContext(), nullptr, instance());
        QTRY_VERIFY(toolfixtures::openBusyWindow());
        // Waits until a request is out, so the cancel meets a lookup in progress and not one that
        // has yet to begin.
        QTRY_VERIFY(!m_api->requests().isEmpty());
        auto* cancel = toolfixtures::openBusyWindow()->findChild<QPushButton*>("quorvaleBusyCancel");
        QVERIFY(cancel);
        cancel->click();
        QTRY_VERIFY(!toolfixtures::openBusyWindow());
        QVERIFY(summaries.shown.isEmpty());
        // No dialog was made, so the tool stopped before the review and not merely inside it.
        QVERIFY(m_dialogs.suppressed.isEmpty());
        QVERIFY(snapshots().isEmpty());
        QVERIFY(!QFileInfo::exists(mods() + "/sodium.jar"));
    }

    void resolverFailures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("slug");
        QTest::addColumn<int>("requests");
        // The lookups run side by side, so every one is made.
        QTest::newRow("beta only") << "beta" << "lithium" << 12;
        QTest::newRow("missing project") << "missing" << "ferrite-core" << 12;
        QTest::newRow("not a project object") << "array" << "immediatelyfast" << 12;
        QTest::newRow("connection cut") << "cut" << "sodium" << 12;
        // The base address leads to a port where nobody listens, so the API server of the case
        // sees no request.
        QTest::newRow("network down") << "down" << "sodium" << 0;
    }
    void resolverFailures()
    {
        QFETCH(QString, fault);
        QFETCH(QString, slug);
        QFETCH(int, requests);
        serveAllReleases();
        QString base = m_api->url("/v2").toString();
        if (fault == "beta") {
            // The answer itself is valid, but neither a beta nor an alpha counts as a release.
            m_apiAnswers.insert("/v2/project/lithium/version", json(QJsonArray{ version("lithium", "b", "beta"),
                                                                                version("lithium", "a", "alpha") }));
        } else if (fault == "missing") {
            m_apiAnswers.remove("/v2/project/ferrite-core");
        } else if (fault == "array") {
            // Well-formed JSON of the wrong kind: the project sits inside an array where an object
            // is expected.
            m_apiAnswers.insert("/v2/project/immediatelyfast", json(QJsonArray{ project("immediatelyfast") }));
        } else if (fault == "cut") {
            // Here every lookup fails, not just one. The message still names sodium, the first in
            // the slug list, however the answers arrive.
            m_api->setHandler([](const TestHttpServer::Request&) {
                Response response = Response::ok(QByteArray(200, ' '));
                response.cutAfter = 10;
                return response;
            });
        } else {
            // Listening for a moment yields a port that was free. The server closes at the end of
            // this block, before the lookup starts, so connections to that port are refused.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            base = QStringLiteral("http://127.0.0.1:%1/v2").arg(closed.serverPort());
        }
        QList<Quorvale::OptimizationRelease> releases;
        // One fixed message covers all the faults; only the slug in it changes.
        QCOMPARE(resolve(base, releases), "No official compatible release could be established for " + slug + ". Nothing was installed.");
        QCOMPARE(m_api->requests().size(), requests);
    }

    // Follows the whole path: lookup, review, snapshot, download. The dialog accepts when the tool
    // confirms it, and the prepared task then puts the jar into the mods folder.
    void optimizationReview()
    {
        serveAllReleases();
        // With no ready function the dialog can end only through confirm(), so an answer proves
        // that the tool opened the review by itself.
        m_dialogs.ready = nullptr;
        m_dialogs.tasks = { download("sodium.jar", "sodium bytes") };
        SummaryRecorder summaries;
        Quorvale::installOptimization(installedToolContext(), nullptr, instance());

        QTRY_COMPARE(TestFiles::read(mods() + "/sodium.jar"), QByteArray("sodium bytes"));
        QVERIFY(summaries.shown.isEmpty());
        // The dialog is asked to skip its initial search, as the tool adds the mods it has already
        // looked up.
        QCOMPARE(m_dialogs.suppressed, QList<bool>{ true });
        QStringList expected;
        for (const QString& slug : Quorvale::optimizationSlugs())
            expected << "Title " + slug + "|V-" + slug + "|standalone";
        // All six mods are added in the order of the slug list, each with the reason "standalone".
        QCOMPARE(m_dialogs.added, expected);
        QCOMPARE(m_dialogs.confirmedTitles, QStringList{ "Quorvale / Optimization review" });
        // The dialog is deleted some time after its answer, so this is waited for and not checked
        // at once.
        QTRY_VERIFY(!m_dialogs.last);
        QCOMPARE(m_dialogs.collected, 1);
        QCOMPARE(snapshots().size(), 1);
        QCOMPARE(TestFiles::read(mods() + "/sodium.jar"), QByteArray("sodium bytes"));
    }

    void optimizationStops_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("summary");
        QTest::newRow("running instance") << "running"
                                          << QStringList{ "Select a stopped instance",
                                                          "Optimization mods require a stopped Fabric 1.21.11 instance." };
        QTest::newRow("no release") << "resolution"
                                    << QStringList{ "Optimization resolution failed",
                                                    "No official compatible release could be established for sodium. Nothing was installed." };
        QTest::newRow("invalid metadata") << "metadata"
                                          << QStringList{ "Invalid mod metadata",
                                                          "The provider metadata could not be validated. Nothing was installed." };
        // Cancelling is the user's own choice, so no message is expected.
        QTest::newRow("review cancelled") << "cancel" << QStringList();
    }
    void optimizationStops()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, summary);
        serveAllReleases();
        m_dialogs.ready = nullptr;
        // Given when the tool calls confirm(), so in the row "cancel" the review opens as usual
        // and comes back rejected.
        m_dialogs.answer = QDialog::Rejected;
        // Served in every row, so the missing jar at the end shows that the tool held back, not
        // that there was nothing to load.
        m_dialogs.tasks = { download("sodium.jar", "sodium bytes") };
        if (fault == "running")
            m_game->instance->setRunning(true);
        else if (fault == "resolution")
            m_apiAnswers.remove("/v2/project/sodium/version");
        else if (fault == "metadata")
            m_apiAnswers.insert("/v2/project/entityculling", json(QJsonObject{ { "id", "P-entityculling" } }));
        SummaryRecorder summaries;
        Quorvale::installOptimization(installedToolContext(), nullptr, instance());

        if (fault == "cancel")
            QTRY_COMPARE(m_dialogs.confirmedTitles.size(), 1);
        // A row with an empty summary expects no message at all, which is not the same as one
        // message without lines.
        QTRY_COMPARE(summaries.shown, summary.isEmpty() ? QList<QStringList>() : QList<QStringList>{ summary });
        QTRY_VERIFY(!m_dialogs.last);
        QTRY_VERIFY(!toolfixtures::openBusyWindow());
        // The incomplete project passes the lookup and fails only when it is read for the dialog.
        // So the rows "metadata" and "cancel" have made a dialog, while the other two stopped
        // before that.
        QCOMPARE(m_dialogs.suppressed.size(), fault == "metadata" || fault == "cancel" ? 1 : 0);
        QCOMPARE(m_dialogs.confirmedTitles.size(), fault == "cancel" ? 1 : 0);
        QVERIFY(!m_dialogs.last);
        QCOMPARE(m_dialogs.collected, 0);
        QVERIFY(snapshots().isEmpty());
        QVERIFY(!QFileInfo::exists(mods() + "/sodium.jar"));
        // A running instance is refused before the first request; in the other rows the lookup has
        // begun.
        QCOMPARE(m_api->requests().isEmpty(), fault == "running");
    }

    void providerPages_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("curseforge, no search") << "curseforge" << "" << "curseforge" << QStringList{ "curseforge" };
        // An unknown page is still asked for, as the selected list shows, but the search lands on
        // modrinth, which stays the current page.
        QTest::newRow("unknown page searches the default") << "nowhere" << "sodium" << "modrinth" << QStringList{ "nowhere" };
        QTest::newRow("default page") << "" << "lithium" << "modrinth" << QStringList();
        QTest::newRow("modrinth with a search") << "modrinth" << "fabric api" << "modrinth" << QStringList{ "modrinth" };
    }
    void providerPages()
    {
        QFETCH(QString, source);
        QFETCH(QString, search);
        QFETCH(QString, page);
        QFETCH(QStringList, selected);
        m_dialogs.answer = QDialog::Rejected;
        QString term;
        // No dialog can report -1, so a dialog that never answered shows up in the comparison
        // below.
        int searches = -1;
        QString current;
        // Answers once the search has started, when one was asked for.
        m_dialogs.ready = [&](FakeDialog* dialog) {
            // Answering false keeps the dialog open for the next poll. Without this wait it could
            // close before the tool has triggered the search.
            if (!search.isEmpty() && dialog->current->searches == 0)
                return false;
            // Copied out now because the page is a child of the dialog and is destroyed with it.
            term = dialog->current->term;
            searches = dialog->current->searches;
            current = dialog->current->objectName();
            return true;
        };
        SummaryRecorder summaries;
        Quorvale::addContent(installedToolContext(), nullptr, instance(), source, search);

        QTRY_VERIFY(!m_dialogs.last);
        QCOMPARE(m_dialogs.suppressed, QList<bool>{ false });
        QCOMPARE(m_dialogs.selected, selected);
        QCOMPARE(current, page);
        QCOMPARE(term, search);
        // The term alone would not prove a search; the counter shows that it was triggered once,
        // or not at all when the term is empty.
        QCOMPARE(searches, search.isEmpty() ? 0 : 1);
        QVERIFY(!m_dialogs.last);
        QVERIFY(summaries.shown.isEmpty());
        // A rejected dialog ends the run: no tasks are collected, and no snapshot is made.
        QCOMPARE(m_dialogs.collected, 0);
        QVERIFY(snapshots().isEmpty());
    }

    void contentDownloadsAfterSnapshot()
    {
        // Two files, so the case also covers a second download after the first.
        m_dialogs.tasks = { download("a.jar", "first"), download("b.jar", "second") };
        QVERIFY(TestFiles::write(instance()->gameRoot() + "/options.txt", "fov:70"));
        SummaryRecorder summaries;
        Quorvale::addContent(installedToolContext(), nullptr, instance(), "modrinth", QString());

        QTRY_COMPARE(TestFiles::read(mods() + "/a.jar"), QByteArray("first"));
        QTRY_COMPARE(TestFiles::read(mods() + "/b.jar"), QByteArray("second"));
        QVERIFY(summaries.shown.isEmpty());
        QCOMPARE(m_dialogs.collected, 1);
        QTRY_VERIFY(!m_dialogs.last);
        const QStringList taken = snapshots();
        // One snapshot serves the whole request, not one for each file.
        QCOMPARE(taken.size(), 1);
        // The snapshot was taken before the downloads.
        QVERIFY(!QFileInfo::exists(Quorvale::backupsFolder(instance()) + "/" + taken.first() + "/mods/a.jar"));
        QCOMPARE(TestFiles::read(mods() + "/a.jar"), QByteArray("first"));
        QCOMPARE(TestFiles::read(mods() + "/b.jar"), QByteArray("second"));
    }

    void refusedWithoutStoppedInstance()
    {
        SummaryRecorder summaries;
        // No instance at all is refused in the same way as a running one, even for local files,
        // which need no provider.
        Quorvale::addContent(installedToolContext(), nullptr, nullptr, "local", QString());
        m_game->instance->setRunning(true);
        Quorvale::addContent(installedToolContext(), nullptr, instance(), "modrinth", "sodium");
        const QStringList refusal{ "Select a stopped instance", "Choose a Fabric 1.21.11 instance before installing content." };
        // Both calls give the same message, so two equal entries are expected.
        QTRY_COMPARE(summaries.shown, (QList<QStringList>{ refusal, refusal }));
        QVERIFY(m_dialogs.suppressed.isEmpty());
        // Neither the download dialog nor the file chooser was opened, so the refusal comes before
        // any question to the user.
        QVERIFY(m_chooser.titles.isEmpty());
    }

    // Without a recording one installed, the tools drive the content
    // library's own dialog.
    void libraryDialogByDefault()
    {
        // The application's own: the library's download dialog, handed the window services.
        Quorvale::ModDownloadDialogs library([] { return installedUiServices(); });
        Quorvale::ModDownloadDialogs* dialogs = &library;
        // Created without a parent, so the dialog has to be owned here.
        std::unique_ptr<QDialog> dialog(dialogs->create(nullptr, instance(), true));
        QVERIFY(qobject_cast<ResourceDownload::ResourceDownloadDialog*>(dialog.get()));
        // An unknown id leaves the default page, Modrinth's.
        dialogs->selectPage(dialog.get(), "nowhere");
        auto* page = qobject_cast<ResourceDownload::ResourcePage*>(dialogs->selectedPage(dialog.get()));
        QVERIFY(page);
        QCOMPARE(page->id(), QString("modrinth"));
        dialogs->setSearchTerm(page, "sodium");
        QCOMPARE(page->getSearchTerm(), QString("sodium"));
        // The recorded cases rest on FakePage and FakeDialog offering these two slots. Checking
        // that the real page and dialog have them under the same names keeps the fakes true to the
        // library.
        QVERIFY(page->metaObject()->indexOfMethod("triggerSearch()") >= 0);
        QVERIFY(dialog->metaObject()->indexOfMethod("confirm()") >= 0);

        auto pack = std::make_shared<ModPlatform::IndexedPack>();
        QVERIFY(Modrinth::readIndexedPack(*pack, project("sodium")));
        auto chosen = Modrinth::readIndexedVersion(version("sodium", "V-sodium"), "sha512", QString());
        QVERIFY(chosen);
        dialogs->addResource(dialog.get(), pack, *chosen, "standalone");
        const QList<Task::Ptr> tasks = dialogs->collectDownloadTasks(dialog.get());
        // One added resource has to give one download task.
        QCOMPARE(tasks.size(), 1);
        auto* download = qobject_cast<ResourceDownloadTask*>(tasks.first().get());
        QVERIFY(download);
        // The name comes from the file entry that version() builds out of the slug, so the chosen
        // version has made it through the dialog into the task.
        QCOMPARE(download->getFilename(), QString("sodium.jar"));
    }

    void localImport_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("summary");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<bool>("snapshot");
        const QString imported = "Minecraft and Fabric metadata were checked. Review required mod dependencies in the mod manager "
                                 "before playing.";
        QTest::newRow("three good files") << "" << QStringList{ "Files imported", imported }
                                          << QStringList{ "a.jar", "b.jar", "c.jar" } << true;
        // The second file is the bad one, yet the first is not installed either: all files are
        // checked before the snapshot and the first installation.
        QTest::newRow("second without metadata")
            << "no metadata" << QStringList{ "Incompatible file", "b.jar: A root fabric.mod.json is required. Choose a Fabric mod file." }
            << QStringList() << false;
        QTest::newRow("second metadata too large")
            << "large" << QStringList{ "Incompatible file", "b.jar: Mod metadata is too large." } << QStringList() << false;
        QTest::newRow("second metadata invalid")
            << "invalid" << QStringList{ "Incompatible file", "b.jar: Invalid Fabric metadata." } << QStringList() << false;
        // By now the checks have passed and the snapshot exists. A failing third file leaves the
        // first two installed, and the message names only the file that failed.
        QTest::newRow("third fails to install") << "install" << QStringList{ "Import failed", "c.jar" }
                                                << QStringList{ "a.jar", "b.jar" } << true;
        QTest::newRow("nothing chosen") << "cancel" << QStringList() << QStringList() << false;
    }
    void localImport()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, summary);
        QFETCH(QStringList, installed);
        QFETCH(bool, snapshot);
        QTemporaryDir picked;
        // Each fault changes only the second file. The large one pads valid metadata with 1048577
        // spaces, one more than 1 MiB, so nothing but its size can be refused; the invalid one has
        // an empty id.
        QByteArray second = kModMetadata;
        if (fault == "no metadata")
            second.clear();
        else if (fault == "large")
            second = R"({"id":"m","depends":{"minecraft":"*"}})" + QByteArray(1048577, ' ');
        else if (fault == "invalid")
            second = R"({"id":"","depends":{"minecraft":"*"}})";
        QVERIFY(writeJar(picked.filePath("a.jar"), kModMetadata));
        QVERIFY(writeJar(picked.filePath("b.jar"), second));
        // A file already in the mods folder cannot be installed over itself.
        const QString third = fault == "install" ? mods() + "/c.jar" : picked.filePath("c.jar");
        QVERIFY(writeJar(third, kModMetadata));
        // When nothing is chosen the chooser's list stays empty, as init() left it.
        if (fault != "cancel")
            m_chooser.files = { picked.filePath("a.jar"), picked.filePath("b.jar"), third };
        SummaryRecorder summaries;
        Quorvale::addContent(installedToolContext(), nullptr, instance(), "local", QString());

        // The title and the filter are checked straight after the call: the chooser is asked at
        // once, and only its answer comes later.
        QCOMPARE(m_chooser.titles, QStringList{ "Fabric 1.21.11 mod files" });
        QCOMPARE(m_chooser.filters, QStringList{ "Java mods (*.jar)" });
        if (summary.isEmpty()) {
            // The chooser answers on the next turn of the loop.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        } else {
            // The summary is the last thing waited for; once it is there, the files and the
            // snapshot can be checked without a further wait.
            QTRY_COMPARE_WITH_TIMEOUT(summaries.shown.size(), 1, 20000);
            QCOMPARE(summaries.shown.first(), summary);
        }
        QCOMPARE(snapshots().size(), snapshot ? 1 : 0);
        for (const QString name : { "a.jar", "b.jar" })
            QCOMPARE(QFileInfo::exists(mods() + "/" + name), installed.contains(name));
        // In the row "install" c.jar is in the mods folder because the case wrote it there, not
        // because it was imported.
        QCOMPARE(QFileInfo::exists(mods() + "/c.jar"), installed.contains("c.jar") || fault == "install");
        // Local files go through the file chooser alone, so no download dialog may have been made.
        QVERIFY(m_dialogs.suppressed.isEmpty());
    }
};

// The cases open real widgets, so they need a full application object and not just a core one.
QTEST_MAIN(ContentToolsTest)
#include "ContentToolsTest.moc"
