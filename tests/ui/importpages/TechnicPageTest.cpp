/*
 * Runs the Technic list model and page with a local HTTP server that plays the search service, the
 * icon host and a Solder server. init builds settings, icon list, services, network and cache in a
 * temporary directory, and cleanup waits for open replies before it frees them. Routes are
 * registered with their query string, so the tests fix the exact requests as well as the rows
 * shown. Model tests start at setSearchTerm; page tests mostly select a row, wait for the pack's
 * details and then look at the version box, the description or the task left in the dialog.
 */
#include "InstalledUiServices.h"
#include "ui/pages/modplatform/technic/TechnicPage.h"

#include "InstalledUiServices.h"
#include "DialogAnswers.h"
#include "TestEnv.h"
#include "TestHttpServer.h"
#include "buildconfig/BuildConfigOverride.h"
#include "core/settings/INISettingsObject.h"
#include "instances/IconList.h"
#include "instances/InstanceTask.h"
#include "modpacks/technic/SingleZipPackInstallTask.h"
#include "modpacks/technic/SolderPackInstallTask.h"
#include "net/HttpMetaCache.h"
#include "support/NewInstanceSettings.h"
#include "support/TestServices.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/dialogs/NewInstancePageMakers.h"
#include "ui/pages/PageContainer.h"
#include "ui/pages/modplatform/technic/ListModel.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QNetworkReply>
#include <QTest>
#include <QTextBrowser>

#include <optional>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace technicpagetest {

using Response = TestHttpServer::Response;

QByteArray technicPagePng()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::darkMagenta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray technicPageJson(const QJsonObject& object)
{
    return QJsonDocument(object).toJson();
}

QStringList technicPageNames(QAbstractItemModel& model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row, 0).data().toString();
    return out;
}

struct TechnicPageNoPages : NewInstancePageMakers {
    QList<NewInstancePageMaker> makers() const override { return {}; }
};

// Gives the container a second page to switch to. lateAnswersAndClosedPage selects "other" to
// close the Technic page while its widgets live on.
class TechnicPageOtherPage : public QWidget, public BasePage {
public:
    QString id() const override { return "other"; }
    QString displayName() const override { return "Other"; }
    QIcon icon() const override { return {}; }
};

// The dialog does not list this page: it runs in a plain container beside a
// placeholder page and hands its tasks to a dialog without pages of its own.
struct TechnicPagePageHost : BasePageProvider {
    NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
    TechnicPage* page = nullptr;
    std::unique_ptr<PageContainer> container;

    explicit TechnicPagePageHost(const QString& first = "technic") { container = std::make_unique<PageContainer>(this, first); }
    QList<BasePage*> getPages() override
    {
        page = new TechnicPage({ .net = installedUiServices().net, .instances = installedUiServices().instances }, &dialog);
        return { page, new TechnicPageOtherPage };
    }
    QString dialogTitle() override { return "Technic"; }
    template <class T>
    T* find(const char* name) const
    {
        return container->findChild<T*>(name);
    }
};

}  // namespace technicpagetest

using namespace technicpagetest;

// The Technic list model and page against a fake platform API and Solder
// server on loopback.
class TechnicPageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<IconList> m_icons;
    TestServices m_services;
    TechnicPageNoPages m_makers;
    std::optional<InstanceServices::Scoped> m_installed;
    std::optional<NewInstancePageMakers::Scoped> m_makersInstalled;
    std::unique_ptr<NetFixture> m_net;
    std::unique_ptr<HttpMetaCache> m_cache;
    std::unique_ptr<BuildConfigOverride> m_config;

    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    QString base() const { return m_net->server.url("/technic/").toString(); }
    // The route includes the query string, so the order of its parameters counts, and it must be
    // written percent-encoded as it is sent.
    void serve(const QByteArray& route, const QByteArray& body)
    {
        m_net->server.setResponse("/technic/" + route, Response::ok(body, "application/json"));
    }
    // Lists the requests below the service's base in order of arrival, pack details included; icon
    // and Solder requests lie elsewhere and are left out. The 9 is the length of "/technic/", so
    // "/technic/trending?build=zentrik" becomes "trending?build=zentrik".
    QStringList searches() const
    {
        QStringList out;
        for (const auto& request : m_net->server.requests())
            if (request.path.startsWith("/technic/"))
                out << QString::fromUtf8(request.path.mid(9));
        return out;
    }
    QByteArray list(const QJsonArray& packs) const { return technicPageJson({ { "modpacks", packs } }); }
    QJsonObject entry(const QString& name, const QString& slug, const QJsonValue& icon = QJsonValue::Undefined) const
    {
        QJsonObject object{ { "name", name }, { "slug", slug } };
        if (!icon.isUndefined())
            object.insert("iconUrl", icon);
        return object;
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_global = std::make_unique<INISettingsObject>(path("global.cfg"));
        registerNewInstanceSettings(*m_global, path("instances"));
        m_global->registerSetting("TechnicClientID", QString());
        m_icons = std::make_unique<IconList>(QStringList{}, path("icons"));
        m_services.global = m_global.get();
        m_services.iconList = m_icons.get();
        m_installed.emplace(&m_services);
        m_makersInstalled.emplace(&m_makers);
        m_net = std::make_unique<NetFixture>();
        QVERIFY(m_net->listening());
        // Without retries a failing request ends at once, so failureBox gets its one box from one
        // status 500.
        m_net->env.retryLimit = 0;
        m_cache = std::make_unique<HttpMetaCache>(path("metacache"));
        m_cache->addBase("TechnicPacks", path("cache/TechnicPacks"));
        m_net->env.cache = m_cache.get();
        m_config = std::make_unique<BuildConfigOverride>();
        m_config->setAddress("TECHNIC_API_BASE", base());
    }

    void cleanup()
    {
        // The case's frame is gone: no answer of it may run in this wait.
        QTest::qWait(50);
        // On a busy machine they end well after that: a job still running
        // at exit reads as a leak.
        QTRY_VERIFY_WITH_TIMEOUT(m_net->nam.findChildren<QNetworkReply*>().isEmpty(), 30000);
        // Runs pending deleteLater calls while the network and the cache still exist. The order
        // after it matters too: env.cache points to m_cache, and m_services points to the icon
        // list and settings, so each user goes before what it uses.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_config.reset();
        m_net.reset();
        m_cache.reset();
        m_makersInstalled.reset();
        m_installed.reset();
        m_icons.reset();
        m_global.reset();
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("clientId");
        QTest::addColumn<QString>("asked");
        QTest::newRow("empty") << "" << "" << "trending?build=zentrik";
        QTest::newRow("https pack address") << "@modpack/tekkit" << "" << "modpack/tekkit?build=zentrik";
        QTest::newRow("http pack address") << "@http:modpack/tekkit" << "" << "modpack/tekkit?build=zentrik";
        QTest::newRow("#slug") << "#tekkit" << "" << "modpack/tekkit?build=zentrik";
        // The slash becomes %2F, so the slug stays a single path segment. The next row encodes
        // "&", "#" and "+" for a like reason: raw, they would begin a new parameter, begin a
        // fragment and possibly be read as a space.
        QTest::newRow("#slug with a slash") << "#a/b" << "" << "modpack/a%2Fb?build=zentrik";
        QTest::newRow("a&b#c+d") << "a&b#c+d" << "" << "search?build=zentrik&q=a%26b%23c%2Bd";
        // The expected request holds the server's address, which is known only at run time, so
        // this column stays empty and the test fills it in.
        QTest::newRow("address later on") << "see @modpack/x" << "" << "";
        QTest::newRow("cid") << "" << "abc" << "trending?build=zentrik&cid=abc";
        QTest::newRow("cid with a search") << "sky" << "abc" << "search?build=zentrik&q=sky&cid=abc";
    }

    void addresses()
    {
        QFETCH(QString, term);
        QFETCH(QString, clientId);
        QFETCH(QString, asked);
        m_global->set("TechnicClientID", clientId);
        // "@" stands for the platform's own pack address under the base.
        if (term.startsWith("@http:"))
            term = base() + term.mid(6);
        else
            term.replace("@", base());
        // A pack address counts only at the start of the term. Here text comes before it, so the
        // whole term is sent as an ordinary search with the address encoded.
        if (QByteArray(QTest::currentDataTag()) == "address later on")
            asked = "search?build=zentrik&q=" + QString::fromLatin1(QUrl::toPercentEncoding(term));
        Technic::ListModel model({ .net = installedUiServices().net, .instances = installedUiServices().instances });
        model.setSearchTerm(term);
        QTRY_COMPARE(searches().size(), 1);
        QCOMPARE(searches().first(), asked);
    }

    void answers_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("vanilla skipped") << "" << list({ entry("Vanilla", "vanilla"), entry("Tekkit", "tekkit") })
                                         << QStringList{ "Tekkit" };
        QTest::newRow("error") << "#gone" << technicPageJson({ { "error", "not found" } }) << QStringList{};
        // A slug lookup answers with one pack instead of a list, with the title in displayName and
        // the slug in name.
        QTest::newRow("single pack") << "#tekkit" << technicPageJson({ { "displayName", "Tekkit" }, { "name", "tekkit" } })
                                     << QStringList{ "Tekkit" };
        QTest::newRow("not json") << "" << QByteArray("<html>") << QStringList{};
        // One bad element rejects the whole answer: the valid pack A beside the number is not
        // listed either.
        QTest::newRow("element not an object") << "" << list({ entry("A", "a"), 5 }) << QStringList{};
        QTest::newRow("missing slug") << "" << list({ QJsonObject{ { "name", "A" } } }) << QStringList{};
    }

    void answers()
    {
        QFETCH(QString, term);
        QFETCH(QByteArray, answer);
        // Gives the same answer to every path, so the rows need no routes. The answer is captured
        // by value, because the handler stays with the server after this function has returned.
        m_net->server.setHandler([answer](const TestHttpServer::Request&) { return Response::ok(answer); });
        Technic::ListModel model({ .net = installedUiServices().net, .instances = installedUiServices().instances });
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setSearchTerm(term);
        // Waits for the job and not for rows, since several cases expect none and an empty model
        // would look finished from the start.
        QTRY_VERIFY(!model.activeJob());
        QTEST(technicPageNames(model), "rows");
        if (model.rowCount()) {
            QCOMPARE(model.index(0, 0).data(Qt::ToolTipRole).toString(), QString());
            QCOMPARE(model.index(0, 0).data(Qt::UserRole + 3).toBool(), false);
            QCOMPARE(model.index(0, 0).data(Qt::SizeHintRole).toSize(), QSize(0, 58));
        }
    }

    void icons_data()
    {
        QTest::addColumn<QJsonValue>("iconUrl");
        QTest::addColumn<QString>("iconFile");
        QTest::addColumn<bool>("fetched");
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "null" << false;
        QTest::newRow("a number") << QJsonValue(5) << "null" << false;
        // The file name is the slug plus the suffix of the address, so @logo.png gives tekkit.png.
        // Without a suffix the dot remains, and a missing or non-text iconUrl gives the name
        // "null".
        QTest::newRow("png") << QJsonValue("@logo.png") << "tekkit.png" << true;
        QTest::newRow("no suffix") << QJsonValue("@logo") << "tekkit." << true;
        // The name is still derived from the address, but nothing is fetched, since only web
        // addresses are loaded.
        QTest::newRow("not a web address") << QJsonValue("file:///etc/logo.png") << "tekkit.png" << false;
    }

    void icons()
    {
        QFETCH(QJsonValue, iconUrl);
        if (iconUrl.isString())
            iconUrl = iconUrl.toString().replace("@", m_net->server.url("/art/").toString());
        m_net->server.setResponse("/art/logo.png", Response::ok(technicPagePng(), "image/png"));
        m_net->server.setResponse("/art/logo", Response::ok(technicPagePng(), "image/png"));
        serve("trending?build=zentrik", list({ entry("Tekkit", "tekkit", iconUrl) }));
        Technic::ListModel model({ .net = installedUiServices().net, .instances = installedUiServices().instances });
        model.setSearchTerm("");
        QTRY_COMPARE(model.rowCount(), 1);
        QTEST(model.index(0, 0).data(Qt::UserRole).value<Technic::Modpack>().iconFile, "iconFile");
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Two reads in a row must lead to one request. dataChanged tells that the icon has
        // arrived; where none is expected, processEvents gives a stray request a turn before the
        // count.
        model.index(0, 0).data(Qt::DecorationRole);
        model.index(0, 0).data(Qt::DecorationRole);
        QFETCH(bool, fetched);
        if (fetched)
            QTRY_COMPARE(changed.size(), 1);
        QCoreApplication::processEvents();
        int art = 0;
        for (const auto& request : m_net->server.requests())
            art += request.path.startsWith("/art/");
        QCOMPARE(art, fetched ? 1 : 0);
        QCOMPARE(model.data(QModelIndex(), Qt::DisplayRole).toString(), "INVALID INDEX -1");
    }

    void termsAndRestarts()
    {
        Response slow = Response::ok(list({ entry("Old", "old") }), "application/json");
        // Slow enough for the search for "new" to be asked and answered first, so the reply for
        // "old" would arrive last if it were not given up.
        slow.delayMs = 300;
        m_net->server.setResponse("/technic/search?build=zentrik&q=old", slow);
        serve("search?build=zentrik&q=new", list({ entry("New", "new") }));
        serve("trending?build=zentrik", list({ entry("Trend", "trend") }));
        Technic::ListModel model({ .net = installedUiServices().net, .instances = installedUiServices().instances });
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

        // A null term first: an empty text still asks for the trending list.
        model.setSearchTerm(QString(""));
        QTRY_COMPARE(technicPageNames(model), QStringList{ "Trend" });
        model.setSearchTerm(QString(""));
        QCOMPARE(searches().size(), 1);

        model.setSearchTerm("old");
        QTRY_COMPARE(searches().size(), 2);
        QVERIFY(model.activeJob());
        model.setSearchTerm("new");
        QTRY_COMPARE(technicPageNames(model), QStringList{ "New" });
        // Longer than the 300 ms delay, so a reply for "old" that was still accepted would have
        // replaced the row by now.
        QTest::qWait(350);
        QCOMPARE(technicPageNames(model), QStringList{ "New" });
        QCOMPARE(searches(), QStringList({ "trending?build=zentrik", "search?build=zentrik&q=old",
                                           "search?build=zentrik&q=new" }));
    }

    void keysSearchOnce()
    {
        serve("trending?build=zentrik", list({}));
        serve("search?build=zentrik&q=abc", list({}));
        TechnicPagePageHost host;
        QTRY_COMPARE(searches().size(), 1);
        auto* search = host.find<QLineEdit>("searchEdit");
        QTest::keyClicks(search, "abc");
        // Still one request right after the keys: typing only starts a delay. When it has passed,
        // one search for "abc" follows, with none for "a" or "ab".
        QCOMPARE(searches().size(), 1);
        QTRY_COMPARE(searches().size(), 2);
        QTest::qWait(400);
        QCOMPARE(searches(), QStringList({ "trending?build=zentrik", "search?build=zentrik&q=abc" }));

        // Setting the term from outside changes the field without starting a search, even after
        // the delay has passed.
        host.page->setSearchTerm("later");
        QTest::qWait(400);
        QCOMPARE(searches().size(), 2);
        QCOMPARE(host.page->getSearchTerm(), "later");
    }

    void zipPack()
    {
        serve("trending?build=zentrik", list({ entry("Zip <b>Pack</b>", "zip") }));
        serve("modpack/zip?build=zentrik",
              technicPageJson({ { "url", m_net->server.url("/files/zip.zip").toString() }, { "minecraft", "1.21.11" },
                     { "version", "2.0" }, { "user", "Maker" }, { "platformUrl", "" },
                     { "description", "<p>Plain</p>" } }));
        TechnicPagePageHost host;
        auto* view = host.find<QListView>("packView");
        QTRY_COMPARE(view->model()->rowCount(), 1);
        view->setCurrentIndex(view->model()->index(0, 0));
        auto* versions = host.find<QComboBox>("versionSelectionBox");
        QTRY_COMPARE(versions->count(), 1);
        QCOMPARE(versions->itemText(0), "2.0");
        std::unique_ptr<InstanceTask> task(host.dialog.takeCreationTask());
        QVERIFY(dynamic_cast<Technic::SingleZipPackInstallTask*>(task.get()));
        auto* description = host.find<QTextBrowser>("packDescription");
        const QString text = description->toPlainText();
        // The bold tags in the pack name must appear literally, while the description is real
        // markup whose paragraph shows as Plain. toPlainText would drop the tags from the name if
        // they had been rendered.
        QVERIFY2(text.startsWith("Zip <b>Pack</b>") && text.contains("by Maker") && text.contains("Plain"), qPrintable(text));
    }

    void solderPack_data()
    {
        QTest::addColumn<QByteArray>("solderAnswer");
        QTest::addColumn<QStringList>("versions");
        QTest::addColumn<QString>("current");
        // The builds arrive oldest first and are shown newest first. The recommended 1.1 is
        // preselected, not the latest 1.2.
        QTest::newRow("builds") << technicPageJson({ { "recommended", "1.1" }, { "latest", "1.2" },
                                          { "builds", QJsonArray{ "1.0", "1.1", "1.2" } } })
                                << QStringList{ "1.2", "1.1", "1.0" } << "1.1";
        // An answer that cannot be parsed leaves the version from the pack's own details, 3.0, as
        // the single entry.
        QTest::newRow("unreadable") << QByteArray("{") << QStringList{ "3.0" } << "3.0";
    }

    void solderPack()
    {
        QFETCH(QByteArray, solderAnswer);
        // The slug "sky/pack" is sent as "sky%2Fpack", here and in the details request. The Solder
        // address given below ends in two slashes, which must not show up in the requested path.
        m_net->server.setResponse("/solder/api/modpack/sky%2Fpack", Response::ok(solderAnswer, "application/json"));
        serve("trending?build=zentrik", list({ entry("Sky", "sky/pack") }));
        serve("modpack/sky%2Fpack?build=zentrik",
              technicPageJson({ { "url", QJsonValue::Null }, { "solder", m_net->server.url("/solder/api//").toString() },
                     { "minecraft", "1.21.11" }, { "version", "3.0" } }));
        TechnicPagePageHost host;
        auto* view = host.find<QListView>("packView");
        QTRY_COMPARE(view->model()->rowCount(), 1);
        view->setCurrentIndex(view->model()->index(0, 0));
        QTRY_COMPARE(m_net->server.requestCount("/solder/api/modpack/sky%2Fpack"), 1);
        auto* box = host.find<QComboBox>("versionSelectionBox");
        QFETCH(QStringList, versions);
        QTRY_COMPARE(box->count(), versions.size());
        // In the unreadable case the count of one could be met before the Solder reply is handled,
        // so a little more time is given for a late change.
        QTest::qWait(50);
        QStringList shown;
        for (int i = 0; i < box->count(); ++i)
            shown << box->itemText(i);
        QCOMPARE(shown, versions);
        QTEST(box->currentText(), "current");
        std::unique_ptr<InstanceTask> task(host.dialog.takeCreationTask());
        QVERIFY(dynamic_cast<Technic::SolderPackInstallTask*>(task.get()));

        // An answer handed in for the selected pack lists its builds.
        QByteArray later = technicPageJson({ { "recommended", "4.0" }, { "latest", "4.1" }, { "builds", QJsonArray{ "4.0", "4.1" } } });
        // The slot is called by name with a pointer to the bytes and runs directly, so the local
        // array is still alive. It must leave the array empty and replace the old entries, not add
        // to them.
        QVERIFY(QMetaObject::invokeMethod(host.page, "onSolderLoaded", Q_ARG(QByteArray*, &later)));
        QVERIFY(later.isEmpty());
        shown.clear();
        for (int i = 0; i < box->count(); ++i)
            shown << box->itemText(i);
        QCOMPARE(shown, (QStringList{ "4.1", "4.0" }));
        QCOMPARE(box->currentText(), QStringLiteral("4.0"));
    }

    void lateAnswersAndClosedPage()
    {
        serve("trending?build=zentrik", list({ entry("Slow", "slow"), entry("Fast", "fast") }));
        Response slow = Response::ok(technicPageJson({ { "url", "http://127.0.0.1:1/slow.zip" }, { "version", "slow" } }),
                                     "application/json");
        // Long enough for the second selection to be made and answered first. The reply for the
        // first pack then comes when another is selected and must not touch the version box.
        slow.delayMs = 300;
        m_net->server.setResponse("/technic/modpack/slow?build=zentrik", slow);
        serve("modpack/fast?build=zentrik", technicPageJson({ { "url", "http://127.0.0.1:1/fast.zip" }, { "version", "fast" } }));
        TechnicPagePageHost host;
        auto* view = host.find<QListView>("packView");
        QTRY_COMPARE(view->model()->rowCount(), 2);
        view->setCurrentIndex(view->model()->index(0, 0));
        view->setCurrentIndex(view->model()->index(1, 0));
        auto* versions = host.find<QComboBox>("versionSelectionBox");
        QTRY_COMPARE(versions->currentText(), "fast");
        QTest::qWait(400);
        QCOMPARE(versions->currentText(), "fast");
        QCOMPARE(versions->count(), 1);

        // Closed, the page asks nothing and offers nothing.
        delete host.dialog.takeCreationTask();
        host.container->selectPage("other");
        // The slow pack was already requested once above, so the record is emptied to count only
        // what the closed page asks for.
        m_net->server.clearRequests();
        view->setCurrentIndex(view->model()->index(0, 0));
        QTest::qWait(100);
        QVERIFY(!host.dialog.takeCreationTask());
        QCOMPARE(m_net->server.requestCount("/technic/modpack/slow?build=zentrik"), 0);
    }

    void failureBox()
    {
        serve("trending?build=zentrik", list({ entry("Broken", "broken") }));
        m_net->server.setResponse("/technic/modpack/broken?build=zentrik", Response::withStatus(500));
        TechnicPagePageHost host;
        auto* view = host.find<QListView>("packView");
        QTRY_COMPARE(view->model()->rowCount(), 1);
        DialogAnswers answers;
        // The answer is ready before the selection that fails, because a modal box would wait for
        // one.
        answers.answers["Error"] = QMessageBox::Ok;
        view->setCurrentIndex(view->model()->index(0, 0));
        QTRY_COMPARE(answers.boxes().size(), 1);
        QCOMPARE(answers.boxes().first().title, QString("Error"));
        // Plain text, so that markup in a server's message or a pack name is shown and not
        // rendered.
        QCOMPARE(answers.boxes().first().format, Qt::PlainText);
    }

    void iconOnlyWhenLoaded()
    {
        m_net->server.setResponse("/art/logo.png", Response::ok(technicPagePng(), "image/png"));
        serve("trending?build=zentrik",
              list({ entry("Logo", "logo", m_net->server.url("/art/logo.png").toString()) }));
        serve("modpack/logo?build=zentrik", technicPageJson({ { "url", "http://127.0.0.1:1/a.zip" }, { "version", "1" } }));
        QDir().mkpath(path("instances"));
        TechnicPagePageHost host;
        auto* view = host.find<QListView>("packView");
        QTRY_COMPARE(view->model()->rowCount(), 1);
        view->setCurrentIndex(view->model()->index(0, 0));
        QTRY_COMPARE(host.find<QComboBox>("versionSelectionBox")->count(), 1);
        // The logo has not been asked for, because the host is never shown and the test has not
        // read the decoration role. Accepting the dialog must then leave no icon file behind.
        host.dialog.accept();
        QVERIFY(!QFile::exists(path("icons/technic_logo.png")));

        TechnicPagePageHost second;
        auto* secondView = second.find<QListView>("packView");
        QTRY_COMPARE(secondView->model()->rowCount(), 1);
        QSignalSpy changed(secondView->model(), &QAbstractItemModel::dataChanged);
        // Stands in for the painting that would request the logo. dataChanged reports that it is
        // loaded, and only then is the dialog accepted.
        secondView->model()->index(0, 0).data(Qt::DecorationRole);
        QTRY_COMPARE(changed.size(), 1);
        secondView->setCurrentIndex(secondView->model()->index(0, 0));
        second.dialog.accept();
        // The icon file is there as soon as accept returns; no wait for the pack's details is
        // needed.
        QVERIFY(QFile::exists(path("icons/technic_logo.png")));
    }
};

// Supplies main and runs the private slots, each _data slot feeding the test of the same name. The
// moc include is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TechnicPageTest)
#include "TechnicPageTest.moc"
