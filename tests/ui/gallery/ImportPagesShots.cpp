/*
 * Builds the windows behind the "import-pages" pictures: the new-instance dialog on its import
 * page, a progress dialog, a pack-code prompt, and four modpack pages filled with made-up packs.
 * The registrar at the end ties each picture name to a function that returns a new, already filled
 * window. The legacy FTB, FTB and Technic hosts each run a loopback server, point the matching
 * address and cache at it, and pump events in settle() until their rows arrive; the FTB App host
 * writes instance folders to disk instead. A function whose window holds a NewInstanceDialog
 * installs its page makers before building it.
 */
#include "InstalledUiServices.h"
#include "Gallery.h"
#include "InstalledUiServices.h"

#include "TestEnv.h"
#include "TestHttpServer.h"
#include "net/HttpMetaCache.h"
#include "buildconfig/BuildConfigOverride.h"
#include "ui/pages/PageContainer.h"
#include "modpacks/ftb_app/FTBAppReaders.h"
#include "ui/pages/modplatform/ftb/FtbPage.h"
#include "ui/pages/modplatform/import_ftb/ImportFTBPage.h"
#include "ui/pages/modplatform/technic/TechnicPage.h"
#include <QComboBox>
#include <QListView>
#include "ui/pages/modplatform/legacy_ftb/Page.h"

#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/dialogs/NewInstancePageMakers.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/pages/modplatform/import/ImportPage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGraphicsEffect>
#include <QImage>
#include <QPainter>
#include <QTabWidget>
#include <QTreeView>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProgressBar>
#include <QVBoxLayout>

// A namespace of its own: the gallery's files compile in batches.
namespace importpagesshots {

// An empty widget with an id, a name and an icon. It gives the dialog a second entry beside the
// import page without pulling in the real page of that id.
class CustomPlaceholder : public QWidget, public BasePage {
public:
    QString id() const override { return "vanilla"; }
    QString displayName() const override { return "Custom"; }
    QIcon icon() const override { return QIcon::fromTheme("minecraft"); }
};

// Cuts the new-instance dialog down to two pages. The maker ids matter: importDialog() selects
// "import" by name, and the placeholder's own id() is the same "vanilla" as its entry here.
struct ImportMakers : NewInstancePageMakers {
    QList<NewInstancePageMaker> makers() const override
    {
        return { { "vanilla", [](NewInstanceDialog*) -> BasePage* { return new CustomPlaceholder; } },
                 { "import", [](NewInstanceDialog* d) -> BasePage* { return new ImportPage({ .files = installedUiServices().files }, d); } } };
    }
};

// Brings a window to its final look and hands the same pointer back, so a caller can end with it.
// It visits the descendants only, not the window itself, and does not show the window.
QWidget* settled(QWidget* dialog)
{
    // Events run first, so that effects put on by pending show or layout work exist by the time
    // the loop below looks for them. Setting a null effect makes Qt delete the one installed.
    QCoreApplication::processEvents();
    // Pages fade in when shown; the picture shows them settled.
    for (auto* widget : dialog->findChildren<QWidget*>())
        if (widget->graphicsEffect())
            widget->setGraphicsEffect(nullptr);
    return dialog;
}

// Builds the whole dialog on its import page. Empty input leaves the page untouched, as in
// "import-empty"; other input goes in through setUrl(), as the path from packFile() does.
QWidget* importDialog(const QString& input)
{
    ImportMakers makers;
    // Declared after makers, so it is destroyed before it: the installed pointer never outlasts
    // the object it points to. Both end with this function, while the dialog lives on, so the
    // pages have to be made before the return.
    NewInstancePageMakers::Scoped installed(&makers);
    auto* dialog = new NewInstanceDialog(NewInstanceDialog::Services{ installedUiServices() });
    dialog->selectPage("import");
    if (!input.isEmpty())
        dialog->findChild<ImportPage*>()->setUrl(input);
    // Sized before settling, so that the events handled in settled() already work with the final
    // size.
    dialog->resize(1100, 640);
    return settled(dialog);
}

// A pack file of the gallery's own data folder; its contents do not matter
// to the page, only its name.
QString packFile()
{
    // Made absolute here, so the path stays right even if the current folder changes later.
    const QString path = QDir::current().absoluteFilePath("Fabulously Optimized 6.4.mrpack");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("PK");
    // The file is closed when this function returns, before importDialog() is entered with the
    // path. The path is returned even if the file could not be opened.
    return path;
}

// Fills a progress dialog by hand, with no task behind it, so the picture stays at one fixed
// moment. The labels and the bar are found by object name and used without a null check: renaming
// one in the dialog's form means renaming it here.
QWidget* curseForgeLookup()
{
    auto* dialog = new ProgressDialog;
    // Translated in the dialog's own context, so the button takes that context's wording in the
    // running language, or "Abort" when there is no translation.
    dialog->setSkipButton(true, QCoreApplication::translate("ProgressDialog", "Abort"));
    dialog->findChild<QLabel*>("globalStatusLabel")->setText("Flame::GetFile");
    dialog->findChild<QLabel*>("globalStatusDetailsLabel")->setText("curseforge://install?addonId=394468&fileId=5121373");
    dialog->findChild<QProgressBar*>("globalProgressBar")->setValue(0);
    // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator instead of a
    // percentage.
    dialog->findChild<QProgressBar*>("globalProgressBar")->setMaximum(0);
    return settled(dialog);
}

// Draws a 64 by 64 square in one colour with a bold white letter in the middle and returns it as
// PNG bytes. The hosts serve or store these, so no picture files have to be kept beside the tests.
QByteArray logo(const QColor& colour, const QString& letter)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(36);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, letter);
    // Painting ends before the image is encoded, so the PNG holds the finished letter.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The legacy FTB page in a plain container, its lists and logos served by a
// loopback stand-in for the distribution server.
class LegacyHost : public QWidget, public BasePageProvider {
public:
    // By the time this body runs the members below are built, the dialog among them. The server
    // listens before any of its addresses is asked for, and the answers, address and cache are all
    // in place before the container brings up the page that requests them.
    LegacyHost()
    {
        using Response = TestHttpServer::Response;
        server.listen();
        // Four packs, the number settle() waits for, so adding or removing one means changing the
        // count there. They cover different version data: a plain list, one with gaps
        // ("2.0;;1.9;"), one with no version attributes at all, and a newer Minecraft version.
        server.setResponse("/ftb2/static/modpacks.xml", Response::ok(R"(<modpacks>
<modpack name="Direwolf Classic" author="FTB Team" version="1.2" oldVersions="1.2;1.1" logo="dw.png" mcVersion="1.7.10" description="The classic kitchen-sink pack.&lt;br&gt;Tech, magic and exploration." mods="Buildcraft;IndustrialCraft 2;Thaumcraft"/>
<modpack name="Flawed Horizons" author="Sky" version="2.0" oldVersions="2.0;;1.9;" logo="fh.png" mcVersion="1.6.4" description="A pack whose version list had gaps." mods="Forestry"/>
<modpack name="Broken Beyond" author="Nobody" logo="bb.png" mcVersion="1.5.2" description="No version at all." mods=""/>
<modpack name="Infinity Legacy" author="FTB Team" version="3.1" oldVersions="3.1;3.0" logo="inf.png" mcVersion="1.21.11" description="Everything in one." mods="Applied Energistics;Botania"/>
</modpacks>)"));
        // The third-party list is answered too, but empty, so the packs shown come from the public
        // list alone.
        server.setResponse("/ftb2/static/thirdparty.xml", Response::ok("<modpacks/>"));
        server.setResponse("/ftb2/static/dw.png", Response::ok(logo(QColor("#3b6ea8"), "D"), "image/png"));
        server.setResponse("/ftb2/static/fh.png", Response::ok(logo(QColor("#b0852f"), "F"), "image/png"));
        server.setResponse("/ftb2/static/bb.png", Response::ok(logo(QColor("#8a2f3a"), "B"), "image/png"));
        server.setResponse("/ftb2/static/inf.png", Response::ok(logo(QColor("#2f6b3a"), "I"), "image/png"));
        // This address has to stay the prefix of the paths answered above: "/ftb2/" followed by
        // "static/modpacks.xml" gives the first of them.
        config.setAddress("LEGACY_FTB_CDN_BASE", server.url("/ftb2/").toString());
        // The FTB host uses the same base name, "FTBPacks", but another folder and another index
        // file, so the logos of the two pages do not mix.
        cache.addBase("FTBPacks", QDir::current().absoluteFilePath("legacy-cache"));
        env.cache = &cache;
        auto* layout = new QVBoxLayout(this);
        container = new PageContainer(this, "legacy_ftb", this);
        layout->addWidget(container);
        resize(1000, 620);
    }
    // The container gets its page through this call. The page is given the host's hidden dialog,
    // since it works with a NewInstanceDialog although the picture shows it outside one.
    QList<BasePage*> getPages() override
    {
        page = new LegacyFTB::Page({ .net = installedUiServices().net }, &dialog);
        return { page };
    }
    QString dialogTitle() override { return "Legacy FTB"; }

    // Waits, bounded, for the list and its logos to arrive from loopback.
    void settle()
    {
        auto* view = container->findChild<QTreeView*>("publicPackList");
        QElapsedTimer clock;
        clock.start();
        // Stops at four rows or after three seconds, whichever comes first. Each pass handles
        // events for up to about 20 ms, which lets the server and the client, both in this
        // process, make progress. On a timeout the rest goes on with the rows there are.
        while (view->model()->rowCount() < 4 && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        for (int row = 0; row < view->model()->rowCount(); ++row)
            view->model()->index(row, 0).data(Qt::DecorationRole);
        // The loop above asked every row for its icon and dropped the answer, so that the model
        // has been asked for each logo, not just those a paint would need. This fixed 400 ms then
        // gives the replies time to arrive, as no row count tells when a logo is in.
        clock.restart();
        while (clock.elapsed() < 400)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The first pack is selected only after the waits, so its details are shown against a
        // filled list.
        view->setCurrentIndex(view->model()->index(0, 0));
        settled(this);
    }

    // The order of these members matters. They are built from top to bottom, so the environment is
    // installed before the dialog is constructed, and destroyed from bottom to top, so the dialog
    // goes before the environment, and the environment before the cache it points to.
    TestHttpServer server;
    BuildConfigOverride config;
    HttpMetaCache cache{ QDir::current().absoluteFilePath("legacy-metacache") };
    TestEnv env;
    Net::Environment::Scoped envInstalled{ &env };
    NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
    PageContainer* container = nullptr;
    LegacyFTB::Page* page = nullptr;
};

// The makers are installed before the host is created because the host holds a NewInstanceDialog
// as a member, which is built with it. The host is shown before settle(), so the page is open
// while its requests are waited for. The caller receives the host; nothing here deletes it.
QWidget* legacyTabs()
{
    ImportMakers makers;
    NewInstancePageMakers::Scoped installed(&makers);
    auto* host = new LegacyHost;
    host->show();
    host->settle();
    return host;
}

// A plain QInputDialog with its texts set here, not opened through the legacy page, so no server
// or host is needed. It is returned without settling.
QWidget* addPackDialog()
{
    auto* input = new QInputDialog;
    input->setWindowTitle("Add FTB pack");
    input->setLabelText("Enter pack code:");
    input->setTextValue("mysecretpack");
    return input;
}

// One FTB pack record as the service gives it.
QByteArray ftbPack(int id, const QString& name, const QString& synopsis, const QStringList& versions, int plays,
                   const QString& logoUrl)
{
    // The array's size before each append numbers the versions: pack 1 with three versions gets
    // ids 100, 101 and 102, and pack 2 starts at 200. Ids stay distinct between packs as long as a
    // pack has no more than 100 versions.
    QJsonArray versionArray;
    for (const QString& version : versions)
        versionArray.append(QJsonObject{ { "id", id * 100 + int(versionArray.size()) },
                                         { "name", version },
                                         { "type", "release" },
                                         { "updated", 0 },
                                         { "specs", QJsonObject{ { "id", 1 }, { "minimum", 4096 }, { "recommended", 6144 } } } });
    // The url is a full address, not a path, so the caller passes server.url() of the picture it
    // serves.
    const QJsonObject art{ { "id", id }, { "url", logoUrl }, { "type", "square" }, { "width", 64 }, { "height", 64 },
                           { "compressed", false }, { "sha1", "" }, { "updated", 0 } };
    // Installs are set to half the plays, so 90000 plays give 45000 installs. The description is
    // Markdown built from the name and the synopsis.
    const QJsonObject pack{ { "id", id },
                            { "name", name },
                            { "synopsis", synopsis },
                            { "description", "## " + name + "\n\n" + synopsis + "\n\n- Quests\n- Tech and magic" },
                            { "type", "modpack" },
                            { "featured", false },
                            { "installs", plays / 2 },
                            { "plays", plays },
                            { "updated", 0 },
                            { "art", QJsonArray{ art } },
                            { "authors", QJsonArray{} },
                            { "versions", versionArray },
                            { "tags", QJsonArray{} } };
    return QJsonDocument(pack).toJson();
}

// The FTB page in a plain container, its catalogue and logos served by a
// loopback stand-in for the FTB modpack API.
class FtbHost : public QWidget, public BasePageProvider {
public:
    // Serves the catalogue in two steps: "/ftb/modpack/all" lists only ids, and each id has a
    // record of its own at "/ftb/modpack/<id>". Both are registered before the container is
    // created.
    FtbHost()
    {
        using Response = TestHttpServer::Response;
        server.listen();
        struct Entry {
            int id;
            const char* name;
            const char* synopsis;
            QStringList versions;
            int plays;
            const char* colour;
        };
        const QList<Entry> packs{
            { 1, "FTB Skies", "Sky block with quests.", { "1.0.0", "1.1.0", "1.2.3" }, 90000, "#3b6ea8" },
            { 2, "FTB Evolution", "A modern kitchen-sink pack.", { "1.0", "1.5" }, 60000, "#b0852f" },
            { 3, "FTB Presents Direwolf20 1.21", "Direwolf's own pack.", { "1.0.0", "1.4.1" }, 40000, "#2f6b3a" },
            { 4, "FTB Stoneblock 4", "Underground, from stone.", { "1.0.0" }, 20000, "#8a2f3a" },
        };
        QJsonArray ids;
        // One pass registers a pack's logo and its record and notes its id, so the list of ids
        // cannot name a pack that has no answer.
        for (const Entry& entry : packs) {
            ids.append(entry.id);
            const QString art = QStringLiteral("/art/%1.png").arg(entry.id);
            // Every name starts with "FTB ", so the character at index 4 is the first one that
            // differs: "FTB Skies" gives S and "FTB Evolution" gives E. A new entry needs a name
            // of at least five characters.
            server.setResponse(art.toUtf8(), Response::ok(logo(QColor(entry.colour), QString(QLatin1Char(entry.name[4]))), "image/png"));
            server.setResponse(QStringLiteral("/ftb/modpack/%1").arg(entry.id).toUtf8(),
                               Response::ok(ftbPack(entry.id, entry.name, entry.synopsis, entry.versions, entry.plays,
                                                    server.url(art).toString()),
                                            "application/json"));
        }
        server.setResponse("/ftb/modpack/all", Response::ok(QJsonDocument(QJsonObject{ { "packs", ids } }).toJson(), "application/json"));
        config.setAddress("FTB_API_BASE", server.url("/ftb").toString());
        cache.addBase("FTBPacks", QDir::current().absoluteFilePath("ftb-cache"));
        env.cache = &cache;
        auto* layout = new QVBoxLayout(this);
        container = new PageContainer(this, "ftb", this);
        layout->addWidget(container);
        resize(1000, 620);
    }
    QList<BasePage*> getPages() override { return { new FtbPage({ .net = installedUiServices().net }, &dialog) }; }
    QString dialogTitle() override { return "FTB"; }

    // Waits, bounded, for the catalogue and its logos to arrive from loopback.
    void settle()
    {
        auto* view = container->findChild<QTreeView*>("packView");
        QElapsedTimer clock;
        clock.start();
        // The four here is the number of packs in the constructor; each row needs its own record
        // as well as the id list, so this can take several round trips. After three seconds it
        // goes on with what has come.
        while (view->model()->rowCount() < 4 && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        for (int row = 0; row < view->model()->rowCount(); ++row)
            view->model()->index(row, 0).data(Qt::DecorationRole);
        // Time for the logos asked for just above; their arrival does not change the row count, so
        // the wait is a fixed one.
        clock.restart();
        while (clock.elapsed() < 400)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        view->setCurrentIndex(view->model()->index(0, 0));
        settled(this);
    }

    // Same order as in the legacy host, for the same reason: the environment is installed before
    // the dialog is built and outlives it, and the cache outlives the environment.
    TestHttpServer server;
    BuildConfigOverride config;
    HttpMetaCache cache{ QDir::current().absoluteFilePath("ftb-metacache") };
    TestEnv env;
    Net::Environment::Scoped envInstalled{ &env };
    NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
    PageContainer* container = nullptr;
};

// Same steps as legacyTabs(): the makers have to be in place while the host, and the dialog inside
// it, is constructed.
QWidget* ftbPage()
{
    ImportMakers makers;
    NewInstancePageMakers::Scoped installed(&makers);
    auto* host = new FtbHost;
    host->show();
    host->settle();
    return host;
}

// FTB App instance folders under a home of the gallery's own data folder.
class FtbAppHost : public QWidget, public BasePageProvider {
public:
    // Lays out two things under "ftbapp": the instances themselves, and a home folder whose
    // settings file says where they are. The page is created last, when both are on disk. No
    // server or cache is involved.
    FtbAppHost()
    {
        const QString root = QDir::current().absoluteFilePath("ftbapp");
        const QString instances = root + "/instances";
        struct Entry {
            const char* folder;
            const char* name;
            const char* mc;
            const char* loader;
            const char* colour;
        };
        const QList<Entry> entries{
            { "atm10", "All the Mods 10", "1.21.1", "neoforge-21.1.77", "#3b6ea8" },
            { "skies", "FTB Skies 2", "1.21.11", "fabric-0.16.9", "#2f6b3a" },
            { "infinity", "FTB Infinity Evolved", "1.7.10", "forge-10.13.4", "#b0852f" },
        };
        int id = 40;
        for (const Entry& entry : entries) {
            const QString folder = instances + "/" + entry.folder;
            // Creates the instance folder along with its ".ftbapp" subfolder, so both files below
            // have a place to go.
            QDir().mkpath(folder + "/.ftbapp");
            // The id is raised before use, so the three instances get 41, 42 and 43. The folder
            // name doubles as the uuid, which keeps that distinct too.
            const QJsonObject object{ { "uuid", entry.folder }, { "id", ++id }, { "versionId", 1 },
                                      { "name", entry.name },   { "version", "1.0" }, { "mcVersion", entry.mc },
                                      { "totalPlayTime", 0 },   { "modLoader", entry.loader } };
            QFile file(folder + "/instance.json");
            if (file.open(QIODevice::WriteOnly))
                file.write(QJsonDocument(object).toJson());
            QFile logoFile(folder + "/.ftbapp/logo");
            // The stored logo is one zero byte followed by the PNG, not a bare PNG. The letter is
            // the first one after dropping "FTB ": "FTB Skies 2" gives S, while "All the Mods 10"
            // has nothing to drop and gives A. Both files of an instance are closed at the end of
            // its pass.
            if (logoFile.open(QIODevice::WriteOnly))
                logoFile.write(QByteArray(1, 0) + logo(QColor(entry.colour), QString::fromLatin1(entry.name).remove("FTB ").left(1)));
        }
        QDir().mkpath(root + "/home/.ftba/storage");
        {
            // Closed before the page reads it: an open QFile may not have written yet.
            QFile settings(root + "/home/.ftba/storage/settings.json");
            if (settings.open(QIODevice::WriteOnly))
                settings.write(QJsonDocument(QJsonObject{ { "instanceLocation", instances } }).toJson());
        }
        // Replaces a setting shared by the whole process, so it has to come before the container
        // and be put back afterwards, which ftbAppPage() does. The lambda copies root because it
        // is called after this constructor's locals are gone.
        FTBImportAPP::homeFolder() = [root] { return root + "/home"; };
        auto* layout = new QVBoxLayout(this);
        container = new PageContainer(this, "import_ftb", this);
        layout->addWidget(container);
        resize(1000, 620);
    }
    QList<BasePage*> getPages() override { return { new FTBImportAPP::ImportFTBPage({ .instances = installedUiServices().instances }, &dialog) }; }
    QString dialogTitle() override { return "FTB App"; }

    NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
    PageContainer* container = nullptr;
};

QWidget* ftbAppPage()
{
    ImportMakers makers;
    NewInstancePageMakers::Scoped installed(&makers);
    auto* host = new FtbAppHost;
    host->show();
    // Pending events are handled while the home folder still points at the gallery's data; only
    // then is it switched back.
    settled(host);
    // The page has read the folders on opening; later shots use the real home.
    FTBImportAPP::homeFolder() = [] { return QDir::homePath(); };
    return host;
}

// The Technic page in a plain container, with a loopback stand-in for the
// platform API and a Solder server.
class TechnicHost : public QWidget, public BasePageProvider {
public:
    // Serves three levels: the list of trending packs, the details of the first pack, and that
    // pack's builds from a Solder path. Only "tekkit-legends" has details and builds, because
    // settle() selects the first row alone.
    TechnicHost()
    {
        using Response = TestHttpServer::Response;
        server.listen();
        const auto json = [](const QJsonObject& object) { return QJsonDocument(object).toJson(); };
        QJsonArray packs;
        const QList<std::pair<const char*, const char*>> entries{ { "Tekkit Legends", "tekkit-legends" },
                                                                  { "Hexxit Updated", "hexxit-updated" },
                                                                  { "The 1.7.10 Pack", "the-1710-pack" },
                                                                  { "Attack of the B-Team", "attack-of-the-bteam" } };
        // Matched to the entries by index, so a fifth pack needs a fifth colour.
        const QStringList colours{ "#3b6ea8", "#8a2f3a", "#2f6b3a", "#b0852f" };
        for (int i = 0; i < entries.size(); ++i) {
            const QString art = QStringLiteral("/art/%1.png").arg(entries[i].second);
            server.setResponse(art.toUtf8(), Response::ok(logo(QColor(colours[i]), QString(QLatin1Char(entries[i].first[0]))), "image/png"));
            packs.append(QJsonObject{ { "name", entries[i].first }, { "slug", entries[i].second },
                                      { "iconUrl", server.url(art).toString() } });
        }
        // The query string is part of the registered address, so the "build" value has to be the
        // one the page sends.
        server.setResponse("/technic/trending?build=zentrik", Response::ok(json({ { "modpacks", packs } }), "application/json"));
        // With a null "url" and a "solder" address, this pack's versions come from the Solder
        // server. That address, "/solder/api/", plus "modpack/tekkit-legends" is the path answered
        // next.
        server.setResponse("/technic/modpack/tekkit-legends?build=zentrik",
                           Response::ok(json({ { "url", QJsonValue::Null },
                                               { "solder", server.url("/solder/api/").toString() },
                                               { "minecraft", "1.21.11" },
                                               { "version", "1.3.2" },
                                               { "user", "Technic" },
                                               { "platformUrl", "https://www.technicpack.net/modpack/tekkit-legends" },
                                               { "description", "<p>Tech and space in one pack.</p><ul><li>Rockets</li><li>Quarries</li></ul>" } }),
                                        "application/json"));
        // The recommended build, 1.3.1, is deliberately not the latest, 1.3.2, so the two can be
        // told apart in the version box. The four builds are what settle() counts.
        server.setResponse("/solder/api/modpack/tekkit-legends",
                           Response::ok(json({ { "recommended", "1.3.1" }, { "latest", "1.3.2" },
                                               { "builds", QJsonArray{ "1.2.0", "1.3.0", "1.3.1", "1.3.2" } } }),
                                        "application/json"));
        config.setAddress("TECHNIC_API_BASE", server.url("/technic/").toString());
        cache.addBase("TechnicPacks", QDir::current().absoluteFilePath("technic-cache"));
        env.cache = &cache;
        auto* layout = new QVBoxLayout(this);
        container = new PageContainer(this, "technic", this);
        layout->addWidget(container);
        resize(1000, 620);
    }
    QList<BasePage*> getPages() override { return { new TechnicPage({ .net = installedUiServices().net, .instances = installedUiServices().instances }, &dialog) }; }
    QString dialogTitle() override { return "Technic"; }

    // Waits, bounded, for the list, its logos and the first pack's builds.
    void settle()
    {
        auto* view = container->findChild<QListView*>("packView");
        QElapsedTimer clock;
        clock.start();
        while (view->model()->rowCount() < 4 && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        for (int row = 0; row < view->model()->rowCount(); ++row)
            view->model()->index(row, 0).data(Qt::DecorationRole);
        // Selected before the second wait, unlike in the other hosts, because the builds are
        // requested for the selected pack: without a selection the version box would not fill.
        view->setCurrentIndex(view->model()->index(0, 0));
        auto* versions = container->findChild<QComboBox*>("versionSelectionBox");
        clock.restart();
        // Waits for the four builds, again for at most three seconds. With the list and the last
        // 300 ms for the logos, the whole method takes roughly 6.3 seconds at worst.
        while (versions->count() < 4 && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        clock.restart();
        while (clock.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        settled(this);
    }

    // Declared in the order they depend on each other, as in the other two server-backed hosts;
    // moving the dialog above the environment would build it before the environment is installed.
    TestHttpServer server;
    BuildConfigOverride config;
    HttpMetaCache cache{ QDir::current().absoluteFilePath("technic-metacache") };
    TestEnv env;
    Net::Environment::Scoped envInstalled{ &env };
    NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
    PageContainer* container = nullptr;
};

// The server lives inside the host, so it goes on answering after this function returns, for as
// long as the window exists.
QWidget* technicPage()
{
    ImportMakers makers;
    NewInstancePageMakers::Scoped installed(&makers);
    auto* host = new TechnicHost;
    host->show();
    host->settle();
    return host;
}

// Constructed during static initialisation, before there is a QApplication, so it holds functions
// and creates no widget itself. The area's name is also the name of its output folder.
const Gallery::AreaRegistrar importArea("import-pages", [] {
    using namespace Gallery;
    // The test may run an area in parts and take every n-th shot: with two parts, the first gets
    // entries 0, 2, 4 and 6. A shot therefore sets up all it needs and cannot count on an earlier
    // one having run. The list is asked for more than once, so windows are built only inside the
    // lambdas.
    return QList<Shot>{
        { "import-empty", [](ThemeManager&) -> QWidget* { return importDialog(QString()); } },
        { "import-mrpack", [](ThemeManager&) -> QWidget* { return importDialog(packFile()); } },
        { "import-curseforge-lookup", [](ThemeManager&) -> QWidget* { return curseForgeLookup(); } },
        { "legacy-ftb-tabs", [](ThemeManager&) -> QWidget* { return legacyTabs(); } },
        { "ftb-packs", [](ThemeManager&) -> QWidget* { return ftbPage(); } },
        { "ftb-app-instances", [](ThemeManager&) -> QWidget* { return ftbAppPage(); } },
        { "technic-solder-builds", [](ThemeManager&) -> QWidget* { return technicPage(); } },
        { "legacy-ftb-add-pack", [](ThemeManager&) -> QWidget* { return addPackDialog(); } },
    };
});

}  // namespace importpagesshots
