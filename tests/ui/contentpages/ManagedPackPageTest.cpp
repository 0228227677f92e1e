/*
 * Runs the modpack page of an instance against local servers that play Modrinth and CurseForge,
 * and checks what its widgets show and what an update leaves on disk. init() builds the fixture
 * and installs the instance and window services, a case sets the instance's pack fields, and
 * createPage() then picks the page class from the kind and the capabilities. Pages find their
 * widgets' state through opened() and through replies that arrive from the event loop, so cases
 * wait with QTRY macros where a server is involved. The update case builds its own pack
 * environment and follows one update through its dialogs to the instance folder.
 */
#include "InstalledUiServices.h"
#include "DialogAnswers.h"
#include "RecordingWindowServices.h"
#include "TestFiles.h"
#include "modpacks/PackFixtures.h"
#include "support/FakeFlameApi.h"
#include "ui/contentlibrary/ContentFixture.h"

#include "game/MinecraftInstance.h"
#include "ui/pages/instance/FlameManagedPackPage.h"
#include "ui/pages/instance/ManagedPackPage.h"
#include "ui/pages/instance/ModrinthManagedPackPage.h"
#include "ui/widgets/ProjectDescriptionPage.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace managedpackpagetest {

// The pack page's services as the test has installed them.
ManagedPackPage::Services packPageServices()
{
    // The installed services are looked up at each call, so a page gets those in force when it is
    // made; call this after init() has installed them.
    const UiServices ui = installedUiServices();
    return { .instances = ui.instances, .instanceWindow = ui.instanceWindow, .files = ui.files, .net = ui.net };
}

// The instance services with the CurseForge capability switchable.
class CapabilityServices : public TestServices {
public:
    // Outlives a single case, because the object is a member of the test class; init() sets it
    // back to false.
    bool flame = false;
    // The cast gives both arms of the conditional the same unsigned type. With flame off no
    // capability at all is reported, which is how the factory rows without a key are made.
    quint32 capabilities() override { return flame ? quint32(SupportsFlame) : 0u; }
};

// The message boxes on screen, as "title: text", closed as they are read.
QStringList takeBoxes()
{
    QStringList boxes;
    // topLevelWidgets() returns a list of its own, so closing a box inside the loop does not
    // disturb the walk. Hidden boxes are passed over, which keeps a box closed earlier from being
    // reported twice.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box || !box->isVisible())
            continue;
        boxes << box->windowTitle() + ": " + box->text();
        box->close();
    }
    // topLevelWidgets() promises no order, so the texts are sorted to make them comparable with a
    // fixed list.
    boxes.sort();
    return boxes;
}

}  // namespace managedpackpagetest

using namespace managedpackpagetest;

// Each case starts with a new fixture, while the service objects are members that last for the
// whole run. What a case changes in them must therefore be put back in init().
class ManagedPackPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ContentFixture> m_fixture;
    // Declared before the scope that is given its address: members are destroyed in reverse, so
    // the scope ends while this object still exists. The window services below follow the same
    // order.
    CapabilityServices m_services;
    // Optional so that init() can install the services with emplace() and cleanup() can take them
    // out with reset(), once per case.
    std::optional<InstanceServices::Scoped> m_servicesInstalled;
    RecordingWindowServices m_window;
    std::optional<InstanceWindowServices::Scoped> m_windowInstalled;

    // Borrowed from the fixture, so the pointer is good only between init() and cleanup().
    MinecraftInstance* instance() const { return m_fixture->game->instance.get(); }

    template <typename T>
    T* child(QWidget* page, const char* name) const
    {
        // Gives null unless a descendant has both this object name and this type. The names are
        // those set in the pages' widgets, so renaming a widget there means changing the string
        // here.
        return page->findChild<T*>(QString::fromLatin1(name));
    }

    // Makes the Modrinth server know one project, PACK1, with a version per name. Ids come from
    // the position, so { "First", "Second", "Second" } gives v0, v1 and v2: names may repeat, ids
    // do not. An empty list gives a project that exists but has no versions.
    void servePack(const QStringList& names)
    {
        FakeModrinthApi::Project project;
        project.id = "PACK1";
        project.slug = "pack-one";
        project.title = "Pack One";
        for (int i = 0; i < names.size(); ++i) {
            FakeModrinthApi::Version version;
            version.id = QStringLiteral("v%1").arg(i);
            version.name = names.at(i);
            // Written with Markdown emphasis. The cases compare the browser's plain text, "Changes
            // of First" for example, so the asterisks must have been rendered away.
            version.changelog = QStringLiteral("Changes of **%1**").arg(names.at(i));
            project.versions.append(version);
        }
        // Assigning replaces whatever was served before, so a case can change the answer between
        // two requests.
        m_fixture->modrinth.projects = { project };
    }

private slots:
    // The order matters: the services need the fixture's global settings, so the fixture is built
    // and started before they are filled in and installed.
    void init()
    {
        m_fixture = std::make_unique<ContentFixture>();
        QVERIFY(m_fixture->start());
        m_services.global = m_fixture->game->global.get();
        m_services.flame = false;
        m_servicesInstalled.emplace(&m_services);
        // The recorder is kept from case to case, so addresses opened by an earlier one would be
        // counted in this one.
        m_window.openedUrls.clear();
        m_windowInstalled.emplace(&m_window);
    }

    // Takes things down in the reverse order of init(). The scopes end before the fixture goes,
    // because m_services.global points to settings that the fixture owns.
    void cleanup()
    {
        m_windowInstalled.reset();
        m_servicesInstalled.reset();
        m_fixture.reset();
    }

    // The className and displayName columns are read by name through QTEST, so renaming a column
    // here means changing the string in factory() too.
    void factory_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("capability");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("displayName");
        QTest::newRow("modrinth") << "modrinth" << false << "ModrinthManagedPackPage" << "Modrinth";
        QTest::newRow("flame with key") << "flame" << true << "FlameManagedPackPage" << "CurseForge";
        // Without the capability the kind falls back to the generic page, yet the name shown is
        // still CurseForge: the display name follows the pack's kind and not the page class.
        QTest::newRow("flame without key") << "flame" << false << "GenericManagedPackPage" << "CurseForge";
        QTest::newRow("empty") << "" << true << "GenericManagedPackPage" << "";
        // A kind with no page of its own shows its own name with the first letter raised,
        // "atlauncher" becoming "Atlauncher".
        QTest::newRow("other kind") << "atlauncher" << true << "GenericManagedPackPage" << "Atlauncher";
    }

    void factory()
    {
        QFETCH(QString, type);
        QFETCH(bool, capability);
        // Set before createPage(), which chooses the class from the capability at that moment.
        m_services.flame = capability;
        instance()->setManagedPack(type, "PACK1", "Pack One", "11", "1.0");
        std::unique_ptr<ManagedPackPage> page(ManagedPackPage::createPage(instance(), type, packPageServices()));
        // The meta object names the dynamic class, so this tells which subclass the factory made
        // although the pointer is of the base type.
        QTEST(QString(page->metaObject()->className()), "className");
        QTEST(page->displayName(), "displayName");
        QCOMPARE(page->id(), QString("managed_pack"));
        QFETCH(QString, className);
        // The generic page stays out of the instance window in every row, even where the instance
        // is a managed pack; the two platform pages follow isManagedPack().
        QCOMPARE(page->shouldDisplay(), className != "GenericManagedPackPage" && instance()->isManagedPack());
    }

    // No platform id: the address line, saved on every keystroke and shown again.
    void localPack()
    {
        // The kind is set but the pack id is empty, and that is what makes the page treat the pack
        // as a local one.
        instance()->setManagedPack("modrinth", "", "Local", "", "");
        std::unique_ptr<ManagedPackPage> page(ManagedPackPage::createPage(instance(), "modrinth", packPageServices()));
        page->show();
        page->opened();
        QCOMPARE(child<QLabel>(page.get(), "updateToVersionLabel")->text(), QString("URL:"));
        auto* update = child<QPushButton>(page.get(), "updateButton");
        QCOMPARE(update->text(), QString("Update Pack"));
        QVERIFY(update->isEnabled());
        // isHidden() tells whether the widget itself was hidden, whatever its parents do, so these
        // two checks hold because the page hid the widgets on purpose.
        QVERIFY(child<QComboBox>(page.get(), "versionsComboBox")->isHidden());
        QVERIFY(child<QLabel>(page.get(), "packOrigin")->isHidden());
        QVERIFY(child<ProjectDescriptionPage>(page.get(), "changelogTextBrowser")->toPlainText().startsWith("This is a local modpack."));

        auto* line = child<QLineEdit>(page.get(), "urlLine");
        // The leading space is typed but not saved: the setting holds the trimmed address.
        QTest::keyClicks(line, " http://127.0.0.1:1/p");
        QCOMPARE(instance()->settings()->get("ManagedPackURL").toString(), QString("http://127.0.0.1:1/p"));
        // One more key, with neither Return nor a change of focus, already alters the setting from
        // ".../p" to ".../px".
        QTest::keyClick(line, 'x');
        QCOMPARE(instance()->settings()->get("ManagedPackURL").toString(), QString("http://127.0.0.1:1/px"));

        // A second page on the same instance shows that the address comes from the instance's
        // settings and not from the state of the first widget.
        std::unique_ptr<ManagedPackPage> again(ManagedPackPage::createPage(instance(), "modrinth", packPageServices()));
        again->opened();
        QCOMPARE(child<QLineEdit>(again.get(), "urlLine")->text(), QString("http://127.0.0.1:1/px"));
        // With the address line empty there is no version to fall back on.
        child<QLineEdit>(again.get(), "urlLine")->clear();
        // Called directly, as the button would. With neither an address nor a version list the
        // page ends in its "Cannot update!" state.
        again->update();
        QCOMPARE(child<QPushButton>(again.get(), "updateButton")->text(), QString("Cannot update!"));
    }

    // Outside text in the provider line is escaped; name and version stay plain.
    void providerLine()
    {
        // Every outside field carries markup or quotes, so one that reached a rich text label
        // unescaped would change the text compared below.
        instance()->setManagedPack("modrinth", "<b>id</b>", "<i>Name</i>", "\"v\"", "<u>1.0</u>");
        std::unique_ptr<ManagedPackPage> page(ManagedPackPage::createPage(instance(), "modrinth", packPageServices()));
        page->opened();
        auto* origin = child<QLabel>(page.get(), "packOrigin");
        QVERIFY(origin->text().contains("Pack ID: &lt;b&gt;id&lt;/b&gt;"));
        QVERIFY(origin->text().contains("Version ID: &quot;v&quot;"));
        // The id also stands inside the href attribute and must be escaped there as well, or a
        // quote or bracket in it could end the attribute early.
        QVERIFY(origin->text().contains("<a href=\"https://modrinth.com/mod/&lt;b&gt;id&lt;/b&gt;\">Modrinth</a>"));
        // These two labels do not escape but are set to plain text, so the version reads back as
        // "<u>1.0</u>" with its brackets.
        QCOMPARE(child<QLabel>(page.get(), "packName")->textFormat(), Qt::PlainText);
        QCOMPARE(child<QLabel>(page.get(), "packVersion")->textFormat(), Qt::PlainText);
        QCOMPARE(child<QLabel>(page.get(), "packVersion")->text(), QString("<u>1.0</u>"));
    }

    // An empty "opened" column means that the click must open nothing.
    void changelogLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("opened");
        QTest::newRow("https") << "https://example.org/a" << "https://example.org/a";
        QTest::newRow("http") << "http://example.org/b" << "http://example.org/b";
        QTest::newRow("javascript") << "javascript:alert(1)" << "";
        QTest::newRow("file") << "file:///etc/passwd" << "";
        QTest::newRow("carried https") << "/linkout?remoteUrl=https%253A%252F%252Fexample.org%252Fc" << "https://example.org/c";
        // The scheme is judged after unwrapping too: a file address inside an otherwise accepted
        // link is refused like a bare one.
        QTest::newRow("carried file") << "/linkout?remoteUrl=file%253A%252F%252F%252Fetc%252Fpasswd" << "";
        QTest::newRow("carried nothing") << "/linkout?other=1" << "";
    }

    void changelogLinks()
    {
        QFETCH(QString, link);
        QFETCH(QString, opened);
        instance()->setManagedPack("modrinth", "PACK1", "Pack One", "v0", "One");
        std::unique_ptr<ManagedPackPage> page(ManagedPackPage::createPage(instance(), "modrinth", packPageServices()));
        // The browser's own signal is emitted in place of a mouse click. The page has not been
        // opened, so the handler must be connected from construction on.
        emit child<ProjectDescriptionPage>(page.get(), "changelogTextBrowser")->anchorClicked(QUrl(link));
        // Counting comes first: it catches a link opened twice as well as one that should not
        // open, and it guards the call to first() below.
        QCOMPARE(m_window.openedUrls.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(m_window.openedUrls.first(), QUrl(opened));
    }

    // Failure, then a reload that finds the versions, marked by name.
    void failThenReload()
    {
        // No project is served yet, so the first request for PACK1 fails. The installed name
        // "Second" is what the list is later marked by.
        instance()->setManagedPack("modrinth", "PACK1", "Pack One", "v1", "Second");
        std::unique_ptr<ManagedPackPage> page(ManagedPackPage::createPage(instance(), "modrinth", packPageServices()));
        auto* update = child<QPushButton>(page.get(), "updateButton");
        auto* versions = child<QComboBox>(page.get(), "versionsComboBox");
        auto* reload = child<QPushButton>(page.get(), "reloadButton");
        // The page starts in its fetching state before opened() is called, with the button
        // disabled so that no update can start without a list.
        QCOMPARE(update->text(), QString("Fetching versions..."));
        QVERIFY(!update->isEnabled());
        // Needed for the reload button: isVisible() is true only if the parents are shown as well.
        page->show();
        page->opened();
        QTRY_COMPARE(update->text(), QString("Cannot update!"));
        // The failure text takes the place of the versions as the single row of the box.
        QCOMPARE(versions->count(), 1);
        QCOMPARE(versions->itemText(0), QString("Failed to search for available versions."));
        QVERIFY(reload->isVisible());

        // Two versions share the installed name. Since Modrinth packs are marked by name, both
        // rows 1 and 2 get the mark, although only row 1 has the installed id v1.
        servePack({ "First", "Second", "Second" });
        reload->click();
        QTRY_COMPARE(update->text(), QString("Update Pack"));
        QVERIFY(update->isEnabled());
        QVERIFY(!reload->isVisible());
        QCOMPARE(versions->count(), 3);
        // The first listed version is preselected, not the installed one.
        QCOMPARE(versions->currentIndex(), 0);
        QVERIFY(!versions->itemText(0).endsWith(" (Current)"));
        QVERIFY(versions->itemText(1).endsWith(" (Current)"));
        QVERIFY(versions->itemText(2).endsWith(" (Current)"));
        // The row carries the version id as its data, so the choice does not depend on the text,
        // which may have the mark added.
        QCOMPARE(versions->itemData(0).toString(), QString("v0"));
        auto* changelog = child<ProjectDescriptionPage>(page.get(), "changelogTextBrowser");
        QCOMPARE(changelog->toPlainText().trimmed(), QString("Changes of First"));
        // Compared straight after the change with no waiting: the Modrinth change logs came with
        // the version list, so no further request is made.
        versions->setCurrentIndex(1);
        QCOMPARE(changelog->toPlainText().trimmed(), QString("Changes of Second"));

        // Opened again: no second request.
        const qsizetype asked = m_fixture->api.requests().size();
        page->opened();
        QCOMPARE(m_fixture->api.requests().size(), asked);
    }

    void noVersions()
    {
        // The project answers but lists nothing. An empty success must leave the page unable to
        // update, just as a failed request does.
        servePack({});
        instance()->setManagedPack("modrinth", "PACK1", "Pack One", "v1", "Gone");
        std::unique_ptr<ManagedPackPage> page(ManagedPackPage::createPage(instance(), "modrinth", packPageServices()));
        page->opened();
        QTRY_COMPARE(child<QPushButton>(page.get(), "updateButton")->text(), QString("Cannot update!"));
    }

    // Row 1 is file 102 in the list served below. A marked row of -1 equals no row index, so it
    // stands for no mark at all.
    void flameInstalledMark_data()
    {
        QTest::addColumn<QString>("installedId");
        QTest::addColumn<int>("markedRow");
        QTest::newRow("listed id") << "102" << 1;
        QTest::newRow("not a number") << "abc" << -1;
        QTest::newRow("missing") << "999" << -1;
    }

    // CurseForge marks by file id; each chosen version's change log is asked
    // for without a nested loop and shown for that version only.
    void flameInstalledMark()
    {
        QFETCH(QString, installedId);
        QFETCH(int, markedRow);
        // Shared, because the handler given to the server keeps a copy and may still be called
        // after this function has returned, up to cleanup().
        auto flame = std::make_shared<FakeFlameApi>();
        flame->files[77] = { { 101, "2025-06-02T00:00:00Z", "" }, { 102, "2025-06-01T00:00:00Z", "" } };
        // The answer names the file asked for, so the text in the browser tells which request it
        // came from.
        flame->changelog = [](int file) {
            return TestHttpServer::Response::ok(QStringLiteral(R"({"data": "<p>Changes of %1</p>"})").arg(file).toUtf8());
        };
        m_fixture->env.flame = true;
        // One server plays both platforms: paths under /v1 go to the CurseForge fake and the
        // others to the Modrinth fake.
        m_fixture->api.setHandler([this, flame](const TestHttpServer::Request& request) {
            return request.path.startsWith("/v1") ? flame->answer(request) : m_fixture->modrinth.answer(request);
        });
        m_services.flame = true;
        instance()->setManagedPack("flame", "77", "Pack", installedId, "file 102");
        std::unique_ptr<ManagedPackPage> page(ManagedPackPage::createPage(instance(), "flame", packPageServices()));
        QCOMPARE(QString(page->metaObject()->className()), QString("FlameManagedPackPage"));
        page->opened();
        auto* versions = child<QComboBox>(page.get(), "versionsComboBox");
        QTRY_COMPARE(versions->count(), 2);
        for (int row = 0; row < 2; ++row)
            QCOMPARE(versions->itemText(row).endsWith(" (Current)"), row == markedRow);
        auto* changelog = child<ProjectDescriptionPage>(page.get(), "changelogTextBrowser");
        // Waited for, unlike in the Modrinth case, because each change log is a request of its
        // own, made when its row is chosen.
        QTRY_COMPARE(changelog->toPlainText().trimmed(), QString("Changes of 101"));
        versions->setCurrentIndex(1);
        QTRY_COMPARE(changelog->toPlainText().trimmed(), QString("Changes of 102"));
        // Checked first, since the loop below would pass without comparing anything if no change
        // log had been asked for.
        QVERIFY(!flame->changelogLoopLevels.isEmpty());
        // Each request notes how deep the event loops were nested. A page that waited for a change
        // log in a loop of its own would make a later level differ from the first.
        for (int level : flame->changelogLoopLevels)
            QCOMPARE(level, flame->changelogLoopLevels.first());
        // Closed while a change log is on its way: nothing reaches the page.
        versions->setCurrentIndex(0);
        // The page goes while its request is open, and the event turn after it lets a late reply
        // arrive. The case passes by nothing touching the destroyed page.
        page.reset();
        QCoreApplication::processEvents();
    }

    // The expected texts stand in sorted order, as the case sorts what it collects: "Error" comes
    // before "Update Failed".
    void updateToListedVersion_data()
    {
        QTest::addColumn<QString>("minecraft");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("newer pack for 1.21.11")
            << "1.21.11" << QStringList{ "Update Successful: The instance updated to pack version 2.0 successfully." };
        // The same pack aimed at another Minecraft version is refused when its index is read.
        // %INSTALLED% is filled in by the case, as the name is known only after the import.
        QTest::newRow("pack for 1.21.10")
            << "1.21.10"
            << QStringList{ "Error: Could not understand pack index:\nModpack must target Minecraft 1.21.11 with "
                            "Fabric Loader.",
                            "Update Failed: The instance failed to update to pack version %INSTALLED%. Please check "
                            "launcher logs for more information." };
    }

    // A Modrinth pack instance updated from a version its platform lists:
    // staged, checked and committed in place, then its window closes.
    void updateToListedVersion()
    {
        QFETCH(QString, minecraft);
        QFETCH(QStringList, boxes);
        // The outcome is read from the first expected box, so a new row must have a title that
        // starts with "Update Successful" exactly when it is meant to succeed.
        const bool succeeds = boxes.first().startsWith("Update Successful");
        pack_fixtures::PackEnvironment packs;
        // Where a downloaded pack is kept.
        packs.net.cache = m_fixture->env.cache;
        packs.net.cache->addBase("general", packs.path("cache"));
        const pack_fixtures::PackJar a{ "mods/a.jar", pack_fixtures::jar(packs.path("a.zip"), "a") };
        const pack_fixtures::PackJar b{ "mods/b.jar", pack_fixtures::jar(packs.path("b.zip"), "b") };
        packs.serve({ a, b });
        // Version 1.0 holds a.jar alone, so b.jar in the instance folder later on can only have
        // come from the update.
        const auto installed = packs.import(QUrl::fromLocalFile(packs.mrpack("Pack", "1.0", { packs.fileEntry(a) })),
                                            "Pack", true, { { "pack_id", "PACK1" }, { "pack_version_id", "v1" } });
        QVERIFY2(installed.succeeded, qPrintable(installed.reason));
        QCOMPARE(packs.list->count(), 1);
        // Hides the member function of the same name: this instance belongs to the pack
        // environment's list and not to the fixture.
        BaseInstance* instance = packs.list->at(0);
        const QString folder = instance->instanceRoot();
        QCOMPARE(instance->getManagedPackType(), QString("modrinth"));
        QCOMPARE(instance->getManagedPackID(), QString("PACK1"));
        // Kept from before the update, both to complete the expected failure text and to check
        // that a failed update leaves the name alone.
        const QString before = instance->getManagedPackVersionName();
        for (QString& box : boxes)
            box.replace("%INSTALLED%", before);

        // The newer pack, listed first, is served from the loopback file host.
        const QString next = packs.mrpack("Pack", "2.0", { packs.fileEntry(a), packs.fileEntry(b) }, {}, minecraft);
        packs.cdn.setResponse("/Pack-2.0.mrpack", pack_fixtures::Response::ok(TestFiles::read(next)));
        FakeModrinthApi platform;
        FakeModrinthApi::Version newer{ "v2", "2.0" };
        newer.gameVersions = { minecraft };
        newer.fileUrl = packs.cdn.url("/Pack-2.0.mrpack").toString();
        FakeModrinthApi::Project project;
        project.id = "PACK1";
        project.slug = "pack-one";
        project.title = "Pack One";
        // The order of this list is the order of the rows: the newer pack is row 0 and so
        // preselected, and the installed v1 is row 1.
        project.versions = { newer, { "v1", "1.0" } };
        platform.projects = { project };
        // Requests about the project go to the platform fake; the others are lookups of the pack's
        // files, which the fixtures answer.
        packs.api.setHandler([&platform](const TestHttpServer::Request& request) {
            return request.path.startsWith("/v2/project/PACK1") ? platform.answer(request)
                                                                : pack_fixtures::answerModrinthLookup(request);
        });

        // On the heap with WA_DeleteOnClose, so closing the window destroys it. The QPointer turns
        // null then and lets the case see it without touching freed memory.
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<QWidget> windowAlive(window);
        auto* layout = new QVBoxLayout(window);
        // The window is the page's parent and destroys it, so this pointer too is a QPointer and
        // turns null together with the window.
        QPointer<ManagedPackPage> page = ManagedPackPage::createPage(instance, "modrinth", packPageServices(), window);
        layout->addWidget(page);
        // Tells the page which window to close once an update has succeeded.
        page->setInstanceWindow(window);
        window->show();
        page->opened();
        auto* versions = child<QComboBox>(page, "versionsComboBox");
        QTRY_COMPARE(versions->count(), 2);
        QCOMPARE(versions->currentIndex(), 0);
        QVERIFY(versions->itemText(0).contains("2.0"));

        // Must be ready before the click: the confirmation is asked and answered while click() is
        // still running, as the check right after it shows.
        DialogAnswers answers;
        answers.answers["Confirm Update"] = QMessageBox::Yes;
        answers.answers["Error"] = QMessageBox::Ok;
        child<QPushButton>(page, "updateButton")->click();
        // value(0) yields an empty string if no dialog came, so the comparison fails cleanly and
        // first() below is not reached on an empty list.
        QCOMPARE(answers.titles().value(0), QString("Confirm Update"));
        const QString confirm = answers.seen.first().title + ": " + answers.seen.first().text;
        QVERIFY2(confirm.startsWith("Confirm Update: You are about to update the modpack to version \"2.0\"."),
                 qPrintable(confirm));
        // The outcome is told once the update has ended (its progress window
        // gone), in a box of no window.
        QTRY_VERIFY(answers.allClosed());
        // The outcome boxes come from two places: those still on screen, and those already
        // answered by DialogAnswers. mid(1) leaves out the confirmation, which was compared above.
        QStringList told = takeBoxes();
        for (const SeenDialog& seen : answers.boxes().mid(1))
            told << seen.title + ": " + seen.text;
        told.sort();
        QCOMPARE(told, boxes);

        // Read anew from disk, so this checks what was really saved and not what the live instance
        // holds in memory. The setting is registered first so that it can be asked for.
        INISettingsObject saved(folder + "/instance.cfg");
        saved.registerSetting("ManagedPackVersionName", QString());
        // Holds for both outcomes: the update works in place, and a failed one leaves no second
        // instance folder behind.
        QCOMPARE(packs.instanceFolders().size(), 1);
        if (succeeds) {
            // Waited for, because Qt puts off the deletion of a closed window to a later turn of
            // the event loop.
            QTRY_VERIFY(!windowAlive);
            QVERIFY(!page);
            QCOMPARE(saved.get("ManagedPackVersionName").toString(), QString("2.0"));
            QCOMPARE(TestFiles::read(folder + "/minecraft/mods/b.jar"), b.bytes);
        } else {
            QVERIFY(windowAlive && windowAlive->isVisible());
            QCOMPARE(saved.get("ManagedPackVersionName").toString(), before);
            // A refused pack must leave the folder as it was: the new file is absent and the old
            // one keeps its bytes.
            QVERIFY(!QFileInfo::exists(folder + "/minecraft/mods/b.jar"));
            QCOMPARE(TestFiles::read(folder + "/minecraft/mods/a.jar"), a.bytes);
            // The window was not closed here, so WA_DeleteOnClose did not free it; deleting it
            // takes the page along.
            delete window;
        }
    }

    // Closing the window while the versions are on their way reaches no page.
    void destroyedWhileFetching()
    {
        servePack({ "First" });
        instance()->setManagedPack("modrinth", "PACK1", "Pack One", "v1", "First");
        std::unique_ptr<ManagedPackPage> page(ManagedPackPage::createPage(instance(), "modrinth", packPageServices()));
        page->opened();
        // Waits until the server has seen the request, so that the page is destroyed with a fetch
        // under way and not before one began.
        QTRY_VERIFY(!m_fixture->api.requests().isEmpty());
        page.reset();
        QCoreApplication::processEvents();
    }
};

// Creates the QApplication that the widgets need and runs the private slots. The moc file is
// included after it because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(ManagedPackPageTest)
#include "ManagedPackPageTest.moc"
