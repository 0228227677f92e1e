/*
 * Drives the Modrinth and CurseForge pages inside a real new instance dialog, with canned answers
 * in place of the services, and checks what each page hands the dialog: a name, a version list, an
 * enabled OK button and a creation task. A test first fills the service tables, then registers a
 * maker for the page, and then builds the dialog, by which time the maker has stored the page in
 * m_page. The widget helpers search that page, so they work only once the dialog exists. Selecting
 * a row starts asynchronous requests, so most checks poll first and compare directly once a
 * visible result has arrived.
 */
#include "InstalledUiServices.h"
#include "ui/pages/modplatform/flame/FlameModel.h"
#include "ui/pages/modplatform/flame/FlamePage.h"
#include "ui/pages/modplatform/modrinth/ModrinthModel.h"
#include "ui/pages/modplatform/modrinth/ModrinthPage.h"

#include "InstalledUiServices.h"
#include "DialogAnswers.h"
#include "NewInstancePagesFixture.h"
#include "instances/InstanceImportTask.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/widgets/ProjectDescriptionPage.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

// Works on its own copy of the version and returns it, so it can wrap a builder call in place. The
// key differs by service: "date_published" for Modrinth and "fileDate" for CurseForge.
QJsonObject dated(QJsonObject version, const QString& key, int day)
{
    // The day is padded to two digits to keep the timestamp well formed: day 9 gives
    // "2025-12-09T00:00:00Z".
    version[key] = QString("2025-12-%1T00:00:00Z").arg(day, 2, 10, QLatin1Char('0'));
    return version;
}

}  // namespace

// The CurseForge and Modrinth pages in the new instance dialog: what they
// offer, when, and what they leave alone.
class ModpackPagesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<NewInstancePagesFixture> m_f;
    // Not owned. The maker lambda of the running test sets it, and cleanup() clears it because the
    // page was made for a dialog local to that test.
    QWidget* m_page = nullptr;

    // Searches by type, so it relies on the first button box found in the dialog being the one
    // with OK. A disabled OK is how the tests see that no pack is on offer.
    static QPushButton* ok(NewInstanceDialog& dialog)
    {
        return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    }
    static QString name(NewInstanceDialog& dialog) { return dialog.findChild<QLineEdit*>("instNameTextBox")->text(); }
    // Looked up by object name on each call, so renaming the widget in the page breaks these tests
    // at run time and not at build time.
    QComboBox* versions() const { return m_page->findChild<QComboBox*>("versionSelectionBox"); }
    QListView* packs() const { return m_page->findChild<QListView*>("packView"); }
    // Copies the box in display order, so one list comparison checks the count, the texts and
    // their order. The polling macros call it again on each try and see the box as it is then.
    QStringList versionTexts() const
    {
        QStringList texts;
        for (int i = 0; i < versions()->count(); ++i)
            texts << versions()->itemText(i);
        return texts;
    }

    // Modrinth: "a" with files for 1.21.11 Fabric (a release and a beta), an
    // older game and Quilt only; "b" with nothing for the pin.
    void serveModrinth()
    {
        // All versions share one file, so the archive address cannot tell which version was
        // picked; the version id in the pack info does that.
        const QString file = m_f->services.url("/files/a1.mrpack");
        m_f->services.modrinthHits = { FakeModpackServices::modrinthHit("a", "Pack A", "First", m_f->services.url("/logos/a.png")),
                                       FakeModpackServices::modrinthHit("b", "Pack B", "Second") };
        // "b" is archived and has an empty body. descriptionOrder() later fills that body in.
        m_f->services.modrinthProjects.insert("a", FakeModpackServices::modrinthProject("a", "Pack A", "**Bold** body"));
        m_f->services.modrinthProjects.insert("b", FakeModpackServices::modrinthProject("b", "Pack B", "", "archived"));
        // Listed newest first, days 9 to 6. "old" is the newest but for 1.21.10, so taking the
        // first entry unfiltered would offer the wrong one. "quilt" has the right game and the
        // wrong loader. That leaves "a1" and the beta "a0", in that order.
        m_f->services.modrinthVersions.insert(
            "a", QJsonArray{ dated(FakeModpackServices::modrinthVersion("a", "old", "Old", { "1.21.10" }, { "fabric" }, file), "date_published", 9),
                             dated(FakeModpackServices::modrinthVersion("a", "a1", "A One", { "1.21.11" }, { "fabric" }, file), "date_published", 8),
                             dated(FakeModpackServices::modrinthVersion("a", "quilt", "Quilty", { "1.21.11" }, { "quilt" }, file), "date_published", 7),
                             dated(FakeModpackServices::modrinthVersion("a", "a0", "A Zero", { "1.21.11" }, { "fabric" }, file, "beta"), "date_published", 6) });
        m_f->services.modrinthVersions.insert(
            "b", QJsonArray{ FakeModpackServices::modrinthVersion("b", "b1", "B One", { "1.20.1" }, { "fabric" }, file) });
    }
    // The same trap for CurseForge, where game versions and loaders share one list. File 101 is
    // the newest but for 1.21.10 and 103 is for Quilt, so 102 is the one match in pack 11. Pack 12
    // has none.
    void serveFlame()
    {
        const QString file = m_f->services.url("/files/f1.zip");
        m_f->services.flameHits = { FakeModpackServices::flameHit(11, "Flame A", "First", "a.png", m_f->services.url("/logos/fa.png")),
                                    FakeModpackServices::flameHit(12, "Flame B", "Second") };
        m_f->services.flameFiles.insert(
            "11", QJsonArray{ dated(FakeModpackServices::flameFile(11, 101, "Old", { "1.21.10", "Fabric" }, file), "fileDate", 9),
                              dated(FakeModpackServices::flameFile(11, 102, "F One", { "1.21.11", "Fabric" }, file), "fileDate", 8),
                              dated(FakeModpackServices::flameFile(11, 103, "Quilty", { "1.21.11", "Quilt" }, file), "fileDate", 7) });
        m_f->services.flameFiles.insert("12", QJsonArray{ FakeModpackServices::flameFile(12, 201, "B", { "1.20.1", "Fabric" }, file) });
    }

    // Waits until the row exists, as the list is filled by a search: row 1 needs at least two
    // results. Changing the current index then makes the page load that pack.
    void select(int row)
    {
        QTRY_VERIFY_WITH_TIMEOUT(packs()->model()->rowCount() > row, 10000);
        packs()->setCurrentIndex(packs()->model()->index(row, 0));
    }

private slots:
    // Each test gets a new fixture, so request counts start from zero. If the check fails here, Qt
    // Test does not run the test function.
    void init()
    {
        m_f = std::make_unique<NewInstancePagesFixture>();
        QVERIFY(m_f->ok());
    }
    // The test's dialog is a local and is already gone, so no page is using the services when the
    // fixture goes.
    void cleanup()
    {
        m_page = nullptr;
        m_f.reset();
    }

    void modrinthOffersTheFirstPinnedVersion()
    {
        serveModrinth();
        // The maker has to be registered before the dialog is built, and it also captures the page
        // for the helpers.
        m_f->usePage("modrinth", [this](NewInstanceDialog* d) -> BasePage* { auto* p = new ModrinthPage({ .net = installedUiServices().net, .meta = installedUiServices().meta }, d); m_page = p; return p; });
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        select(0);
        // The name arrives at the end of the page's requests. Once it is there, the checks below
        // need no waiting of their own.
        QTRY_COMPARE_WITH_TIMEOUT(name(dialog), QString("Pack A"), 10000);
        QVERIFY(ok(dialog)->isEnabled());
        // Two of the four served versions fit the pin; "old" and "quilt" are dropped.
        QCOMPARE(versions()->count(), 2);
        QVERIFY(versionTexts().first().startsWith("A One"));
        // The dialog gives the task up to the caller. It is never started here, just inspected and
        // then deleted by the pointer.
        std::unique_ptr<InstanceTask> task(dialog.takeCreationTask());
        auto* import = dynamic_cast<InstanceImportTask*>(task.get());
        QVERIFY(import);
        QCOMPARE(import->packInfo(), (QMap<QString, QString>{ { "pack_id", "a" }, { "pack_version_id", "a1" } }));
        QVERIFY(import->trusted());
        QCOMPARE(import->archiveUrl(), QUrl(m_f->services.url("/files/a1.mrpack")));
        // Every search asked for the pin.
        for (const QByteArray& path : m_f->services.paths("/modrinth/search"))
            QVERIFY(path.contains("versions%3A1.21.11"));
    }

    void flameOffersTheFirstPinnedFile()
    {
        serveFlame();
        m_f->usePage("flame", [this](NewInstanceDialog* d) -> BasePage* { auto* p = new FlamePage({ .net = installedUiServices().net, .meta = installedUiServices().meta }, d); m_page = p; return p; });
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        // Checked before any row is selected, so the note has to be there without a pack.
        QVERIFY(m_page->findChild<QLabel*>("label_2")->text().startsWith(
            "Note: CurseForge allows creators to block access to third-party tools like Quorvale Launcher."));
        select(0);
        QTRY_COMPARE_WITH_TIMEOUT(name(dialog), QString("Flame A"), 10000);
        QCOMPARE(versions()->count(), 1);
        std::unique_ptr<InstanceTask> task(dialog.takeCreationTask());
        auto* import = dynamic_cast<InstanceImportTask*>(task.get());
        QVERIFY(import);
        // The service's numeric ids 11 and 102 reach the pack info as strings.
        QCOMPARE(import->packInfo(), (QMap<QString, QString>{ { "pack_id", "11" }, { "pack_version_id", "102" } }));
        QVERIFY(import->trusted());
    }

    // The pages differ when nothing fits: Modrinth leaves the version box empty, while CurseForge
    // shows a single placeholder entry.
    void nothingForThePin_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("modrinth") << "modrinth" << QStringList{};
        QTest::newRow("curseforge") << "curseforge" << QStringList{ "No version is available!" };
    }
    void nothingForThePin()
    {
        QFETCH(QString, provider);
        serveModrinth();
        serveFlame();
        if (provider == "modrinth")
            m_f->usePage("modrinth", [this](NewInstanceDialog* d) -> BasePage* { auto* p = new ModrinthPage({ .net = installedUiServices().net, .meta = installedUiServices().meta }, d); m_page = p; return p; });
        else
            m_f->usePage("flame", [this](NewInstanceDialog* d) -> BasePage* { auto* p = new FlamePage({ .net = installedUiServices().net, .meta = installedUiServices().meta }, d); m_page = p; return p; });
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        select(1);
        // The request is awaited first because an empty box is also the state before any answer.
        // Without this the Modrinth case could pass before the page had asked for anything.
        const QByteArray versionPath = provider == "modrinth" ? "/modrinth/project/b/version" : "/curseforge/mods/12/files";
        QTRY_COMPARE_WITH_TIMEOUT(m_f->services.count(versionPath), 1, 10000);
        QFETCH(QStringList, items);
        QTRY_COMPARE_WITH_TIMEOUT(versionTexts(), items, 10000);
        // The placeholder must not count as a version: OK stays disabled and the dialog has no
        // task to give.
        QVERIFY(!ok(dialog)->isEnabled());
        QVERIFY(!dialog.takeCreationTask());
    }

    void reselectionAsksNothing()
    {
        serveModrinth();
        m_f->usePage("modrinth", [this](NewInstanceDialog* d) -> BasePage* { auto* p = new ModrinthPage({ .net = installedUiServices().net, .meta = installedUiServices().meta }, d); m_page = p; return p; });
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        select(0);
        // Both packs must finish loading before the return to the first. The box going from 2
        // entries to 0 shows that the second answer has been applied.
        QTRY_COMPARE_WITH_TIMEOUT(versions()->count(), 2, 10000);
        select(1);
        QTRY_COMPARE_WITH_TIMEOUT(m_f->services.count("/modrinth/project/b/version"), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(versions()->count(), 0, 10000);
        select(0);
        // Served from the record: plain names, or "name - number".
        QCOMPARE(versionTexts(), (QStringList{ "A One - a1", "A Zero - a0" }));
        // Still the one request from the first selection. The list above is compared without
        // polling, so it has to be filled during the selection itself.
        QCOMPARE(m_f->services.count("/modrinth/project/a/version"), 1);
        QTRY_COMPARE_WITH_TIMEOUT(name(dialog), QString("Pack A"), 10000);
    }

    void offersOnlyWhileShown()
    {
        serveModrinth();
        m_f->usePage("modrinth", [this](NewInstanceDialog* d) -> BasePage* { auto* p = new ModrinthPage({ .net = installedUiServices().net, .meta = installedUiServices().meta }, d); m_page = p; return p; });
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        auto* page = dynamic_cast<BasePage*>(m_page);
        // Set before the selection, so the versions arrive while the page counts as hidden.
        page->isCurrent = false;
        select(0);
        QTRY_COMPARE_WITH_TIMEOUT(versions()->count(), 2, 10000);
        // Gives a queued suggestion the chance to arrive, so the two negative checks below do not
        // pass merely by running early. The page still fills its own version box.
        QCoreApplication::processEvents();
        QVERIFY(!ok(dialog)->isEnabled());
        QCOMPARE(name(dialog), QString());
    }

    void lookupSelectsTheProject()
    {
        serveModrinth();
        // "abc" is not among the search hits, so it can be found only by its id.
        m_f->services.modrinthProjects.insert("abc", FakeModpackServices::modrinthProject("abc", "ABC Pack", "Body"));
        m_f->services.modrinthVersions.insert(
            "abc", QJsonArray{ FakeModpackServices::modrinthVersion("abc", "c1", "C One", { "1.21.11" }, { "fabric" },
                                                                    m_f->services.url("/files/c1.mrpack")) });
        m_f->usePage("modrinth", [this](NewInstanceDialog* d) -> BasePage* { auto* p = new ModrinthPage({ .net = installedUiServices().net, .meta = installedUiServices().meta }, d); m_page = p; return p; });
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        auto* page = static_cast<ModrinthPage*>(m_page);
        // The page's opening search has to end first, or its results could be mistaken for those
        // of the lookup.
        QTRY_VERIFY_WITH_TIMEOUT(!page->model()->activeSearchTask(), 10000);
        page->setSearchTerm("#abc");
        page->triggerSearch();
        // The test selects no row itself. The name can appear only because the page selected the
        // project it looked up.
        QTRY_COMPARE_WITH_TIMEOUT(name(dialog), QString("ABC Pack"), 10000);
        QCOMPARE(packs()->currentIndex().row(), 0);
    }

    void editCancelsTheLookupSelection()
    {
        serveModrinth();
        m_f->services.modrinthProjects.insert("abc", FakeModpackServices::modrinthProject("abc", "ABC Pack", "Body"));
        m_f->usePage("modrinth", [this](NewInstanceDialog* d) -> BasePage* { auto* p = new ModrinthPage({ .net = installedUiServices().net, .meta = installedUiServices().meta }, d); m_page = p; return p; });
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        auto* page = static_cast<ModrinthPage*>(m_page);
        QTRY_VERIFY_WITH_TIMEOUT(!page->model()->activeSearchTask(), 10000);
        page->setSearchTerm("#abc");
        page->triggerSearch();
        // The text changes before the test returns to the event loop, while the lookup is still
        // under way.
        page->findChild<QLineEdit*>("searchEdit")->setText("#abcd");
        // One row, and not the two ordinary hits, shows that the list still took a result. What
        // must not follow is its selection.
        QTRY_VERIFY_WITH_TIMEOUT(!page->model()->activeSearchTask() && page->model()->rowCount() == 1, 10000);
        QCoreApplication::processEvents();
        QVERIFY(!packs()->currentIndex().isValid());
        // No selection means no version request, which is why this test serves no versions for
        // "abc".
        QCOMPARE(m_f->services.count("/modrinth/project/abc/version"), 0);
    }

    void descriptionOrder()
    {
        serveModrinth();
        // Changes the served project in place, so it must come before the dialog asks for it.
        m_f->services.modrinthProjects["b"]["body"] = "B body";
        m_f->services.modrinthProjects["b"]["donation_urls"] =
            QJsonArray{ QJsonObject{ { "id", "x" }, { "platform", "Ko-fi" }, { "url", "https://ko-fi.com/x" } } };
        m_f->usePage("modrinth", [this](NewInstanceDialog* d) -> BasePage* { auto* p = new ModrinthPage({ .net = installedUiServices().net, .meta = installedUiServices().meta }, d); m_page = p; return p; });
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        select(1);
        auto* description = m_page->findChild<ProjectDescriptionPage*>("packDescription");
        QTRY_VERIFY_WITH_TIMEOUT(description->toPlainText().contains("archived"), 10000);
        const QString text = description->toPlainText();
        const int banner = text.indexOf("This project has been archived.");
        QVERIFY(text.indexOf("Pack B") < banner);
        // indexOf gives -1 for text it cannot find, so a lost banner, donation line or links
        // heading fails one of these three comparisons.
        QVERIFY(banner < text.indexOf("Donate information: Ko-fi"));
        QVERIFY(text.indexOf("Donate information") < text.indexOf("External links:"));
    }

    void ruleWithoutBody()
    {
        serveModrinth();
        m_f->services.modrinthHits << FakeModpackServices::modrinthHit("c", "Pack C", "Third");
        m_f->services.modrinthProjects.insert("c", FakeModpackServices::modrinthProject("c", "Pack C", ""));
        // An empty list is still a successful answer. With no entry at all the page would report
        // an error, as failureReasonIsPlainText() shows.
        m_f->services.modrinthVersions.insert("c", QJsonArray{});
        m_f->usePage("modrinth", [this](NewInstanceDialog* d) -> BasePage* { auto* p = new ModrinthPage({ .net = installedUiServices().net, .meta = installedUiServices().meta }, d); m_page = p; return p; });
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        select(2);
        auto* description = m_page->findChild<ProjectDescriptionPage*>("packDescription");
        QTRY_VERIFY_WITH_TIMEOUT(description->toPlainText().contains("Summary of Pack C"), 10000);
        // An empty body still draws the rule before the summary.
        QVERIFY(description->toHtml().contains("<hr"));
    }

    void failureReasonIsPlainText()
    {
        serveModrinth();
        // Without this entry the version request for "a" fails, and that failure is what opens the
        // message box.
        m_f->services.modrinthVersions.remove("a");
        m_f->usePage("modrinth", [this](NewInstanceDialog* d) -> BasePage* { auto* p = new ModrinthPage({ .net = installedUiServices().net, .meta = installedUiServices().meta }, d); m_page = p; return p; });
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        // Must exist before the selection, so that it is in place when the box opens.
        DialogAnswers answers;
        select(0);
        QTRY_COMPARE_WITH_TIMEOUT(answers.boxes().size(), 1, 10000);
        QCOMPARE(answers.boxes().first().title, QString("Error"));
        // Plain text keeps markup in a failure reason from being rendered.
        QCOMPARE(answers.boxes().first().format, Qt::PlainText);
        QTRY_VERIFY(answers.allClosed());
    }

    void searchTextTravels()
    {
        serveModrinth();
        serveFlame();
        // Sets the maker list directly because this test needs two pages in one dialog. The makers
        // capture nothing; the pages are found afterwards as children of the dialog.
        m_f->makers.list = {
            { "flame", [](NewInstanceDialog* d) -> BasePage* { return new FlamePage({ .net = installedUiServices().net, .meta = installedUiServices().meta }, d); } },
            { "modrinth", [](NewInstanceDialog* d) -> BasePage* { return new ModrinthPage({ .net = installedUiServices().net, .meta = installedUiServices().meta }, d); } },
        };
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        auto* flame = dialog.findChild<FlamePage*>();
        auto* modrinth = dialog.findChild<ModrinthPage*>();
        flame->findChild<QLineEdit*>("searchEdit")->setText("skyblock");
        dialog.selectPage("modrinth");
        // Compared without polling: the switch of pages itself has to carry the text over.
        QCOMPARE(modrinth->getSearchTerm(), QString("skyblock"));
        // The whole query is matched, so the carried text must start exactly one search, from the
        // first result.
        QTRY_VERIFY_WITH_TIMEOUT(m_f->services.count("/modrinth/search?offset=0&limit=25&query=skyblock") == 1, 10000);
    }
};

QTEST_MAIN(ModpackPagesTest)
#include "ModpackPagesTest.moc"
