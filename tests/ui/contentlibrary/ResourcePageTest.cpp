/*
 * Works a complete download dialog as a user would, with clicks, keys and links, and checks the
 * resulting download tasks, widget texts and opened addresses. A typical test opens a dialog on
 * the fixture's instance, lets the first search end with settle(), selects a row with openRow() so
 * that its versions are loaded, and then acts on widgets found by their object names. What is
 * chosen is read from the dialog's collectDownloadTasks(). During a test https and mailto
 * addresses go to a recorder instead of the desktop.
 */
#include "InstalledUiServices.h"
#include "ContentFixture.h"

#include "platforms/Packwiz.h"
#include "ui/dialogs/ResourceDownloadDialog.h"
#include "ui/pages/modplatform/ResourcePage.h"
#include "ui/widgets/ProjectDescriptionPage.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace ResourceDownload;

// Records what the page asks the desktop to open.
class PageUrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by its name as a string, so it has to stay a slot named "open"
    // that takes a QUrl.
    void open(const QUrl& url) { opened << url; }
};

// One content page driven by keyboard, mouse and links: its version box, the
// selection it makes through the dialog, and the links it follows.
class ResourcePageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ContentFixture> m_fx;
    // Has to live from init() to cleanup(), as QDesktopServices holds a pointer to it in between.
    PageUrlRecorder m_urls;

    // Waits for the page's searches, up to four in a row, and returns false only when one takes
    // longer than 10 seconds.
    static bool settle(ResourcePage* page)
    {
        for (int round = 0; round < 4; ++round) {
            auto* task = page->getModelForTests()->activeSearchTask();
            if (!task)
                break;
            QSignalSpy finished(task, &Task::finished);
            if (!finished.wait(10000))
                return false;
        }
        QCoreApplication::processEvents();
        return true;
    }

    // Selecting a row makes the page load that project's versions. Returns true once they are
    // there and false after 10 seconds without them.
    static bool openRow(ResourcePage* page, int row)
    {
        auto* view = page->findChild<QListView*>("packView");
        // Created before the selection, so an update sent during setCurrentIndex() is not missed.
        QSignalSpy updated(page->getModelForTests(), &ResourceModel::versionListUpdated);
        view->setCurrentIndex(page->getModelForTests()->index(row));
        // Versions that are already loaded may bring no further signal, so the flag is tested
        // before waiting.
        return page->getCurrentPack()->versionsLoaded || updated.wait(10000);
    }

    // The caller owns the dialog and must drop it before cleanup() frees the instance and the
    // folder list given to it.
    std::unique_ptr<ResourceDownloadDialog> packDialog()
    {
        std::unique_ptr<ResourceDownloadDialog> dialog(createResourcePackDownloadDialog(installedUiServices(), nullptr, m_fx->game->instance->resourcePackList(), m_fx->game->instance.get(), false));
        dialog->show();
        return dialog;
    }

private slots:
    void init()
    {
        m_fx = std::make_unique<ContentFixture>();
        QVERIFY(m_fx->start());
        // Added before a dialog opens, so that the page's first search finds them.
        m_fx->addProjects(3, "Pack");
        QDesktopServices::setUrlHandler("https", &m_urls, "open");
        QDesktopServices::setUrlHandler("mailto", &m_urls, "open");
        m_urls.opened.clear();
    }

    // The handlers are process-wide and point at a member of this object, so they are removed
    // after each test.
    void cleanup()
    {
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("mailto");
        m_fx.reset();
    }

    // The setting is a JSON list of release types. "BETA" picks the version marked Beta, so case
    // does not matter, and a type that no version has falls back to the release.
    void versionBoxChoosesThePreferredType_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("current");
        QTest::newRow("default") << "[]" << "Pack0-2 [Release]";
        QTest::newRow("beta") << R"(["BETA"])" << "Pack0-1b [Beta]";
        QTest::newRow("no match") << R"(["alpha"])" << "Pack0-2 [Release]";
    }

    void versionBoxChoosesThePreferredType()
    {
        QFETCH(QString, setting);
        QFETCH(QString, current);
        // Set before the dialog exists, so the value is in place when the version box is filled.
        m_fx->game->global->set("ModUpdateReleaseTypes", setting);
        auto dialog = packDialog();
        auto* page = dialog->selectedPage();
        QVERIFY(settle(page));
        QVERIFY(openRow(page, 0));
        auto* box = page->findChild<QComboBox*>("versionSelectionBox");
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->currentText(), current);
        // A version shown in the box is not yet chosen: there is no task until the button is
        // clicked.
        QVERIFY(dialog->collectDownloadTasks().isEmpty());
        auto* select = page->findChild<QPushButton*>("resourceSelectionButton");
        QCOMPARE(select->text(), QStringLiteral("Select resource pack for download"));
        select->click();
        QCOMPARE(dialog->collectDownloadTasks().size(), 1);
        QCOMPARE(box->currentText(), current + " [selected]");
        QCOMPARE(select->text(), QStringLiteral("Deselect resource pack for download"));
        // Rebuilding the box keeps the chosen version, whatever the default would be.
        box->setCurrentIndex(box->currentIndex() == 0 ? 1 : 0);
        // The version the task holds after the box moved to its other entry; the rebuild must not
        // change it.
        const QString moved = dialog->collectDownloadTasks().at(0)->getVersion().version;
        // Acts as if the version list had arrived again. The call goes by name, so the name and
        // argument type must match the slot, or nothing is called.
        QMetaObject::invokeMethod(page, "versionListUpdated", Q_ARG(QModelIndex, page->findChild<QListView*>("packView")->currentIndex()));
        QCOMPARE(dialog->collectDownloadTasks().size(), 1);
        QCOMPARE(dialog->collectDownloadTasks().at(0)->getVersion().version, moved);
    }

    // Qt reports the main Return key and the keypad's Enter as different keys, and only Return may
    // select or deselect.
    void returnTogglesAndKeypadEnterDoesNot()
    {
        auto dialog = packDialog();
        auto* page = dialog->selectedPage();
        QVERIFY(settle(page));
        QVERIFY(openRow(page, 1));
        auto* view = page->findChild<QListView*>("packView");
        QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(dialog->collectDownloadTasks().isEmpty());
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(dialog->collectDownloadTasks().size(), 1);
        // The check mark comes from the model and the task from the dialog, so this proves that
        // the two agree.
        QCOMPARE(page->getModelForTests()->data(view->currentIndex(), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QTest::keyClick(view, Qt::Key_Return);
        QVERIFY(dialog->collectDownloadTasks().isEmpty());
    }

    // An empty second column means that nothing may be opened.
    void linksAreCheckedBeforeAnythingOpens_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("opened");
        QTest::newRow("web page") << "https://other.example/x" << "https://other.example/x";
        // init() installs a handler for mailto, so an empty record proves that the page refused
        // the link, not that nobody was listening.
        QTest::newRow("mail") << "mailto:someone@example.org" << "";
        QTest::newRow("file") << "file:///etc/passwd" << "";
        QTest::newRow("relative remoteUrl") << "/linkout?remoteUrl=https%3A%2F%2Fother.example%2Fy" << "https://other.example/y";
        // The unwrapped target must pass the same check as a direct link, so a file address stays
        // refused.
        QTest::newRow("relative remoteUrl to a file") << "/linkout?remoteUrl=file%3A%2F%2F%2Fetc" << "";
    }

    void linksAreCheckedBeforeAnythingOpens()
    {
        QFETCH(QString, link);
        QFETCH(QString, opened);
        auto dialog = packDialog();
        auto* page = dialog->selectedPage();
        QVERIFY(settle(page));
        QVERIFY(openRow(page, 0));
        // Emits the signal that a click would raise, so the description need not contain the link.
        emit page->findChild<ProjectDescriptionPage*>("packDescription")->anchorClicked(QUrl(link));
        QCOMPARE(m_urls.opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{ QUrl(opened) });
    }

    // A title with markup has to appear letter by letter. Inserted as HTML, the tag would become
    // an image and the plain text would no longer start with it.
    void descriptionShowsNamesAsText()
    {
        m_fx->modrinth.projects[0].title = "<img src=x>Pack";
        m_fx->modrinth.projects[0].status = "archived";
        m_fx->modrinth.projects[0].body = "The <b>long</b> description";
        auto dialog = packDialog();
        auto* page = dialog->selectedPage();
        QVERIFY(settle(page));
        QVERIFY(openRow(page, 0));
        auto* description = page->findChild<ProjectDescriptionPage*>("packDescription");
        // openRow() waits only for the versions, and the archive note may come later, so the text
        // is polled.
        QTRY_VERIFY2_WITH_TIMEOUT(description->toPlainText().contains("This project has been archived."),
                                  qPrintable(description->toPlainText()), 10000);
        QVERIFY(description->toPlainText().startsWith("<img src=x>Pack"));
    }

    void reinstallStaysOffWithoutAValidVersion()
    {
        FakeModrinthApi::Project quiltOnly;
        quiltOnly.id = "Q";
        quiltOnly.slug = "q";
        quiltOnly.title = "Quilt only";
        // The game version fits the instance but the loader does not, so the project exists and
        // still has no version to offer.
        quiltOnly.versions = { { "Q-1", "", "release", { "1.21.11" }, { "quilt" } } };
        m_fx->modrinth.projects.append(quiltOnly);
        std::unique_ptr<ResourceDownloadDialog> dialog(
            createModDownloadDialog(installedUiServices(), nullptr, m_fx->game->instance->loaderModList(), m_fx->game->instance.get(), true));
        dialog->show();
        auto meta = std::make_shared<Packwiz::V1::Mod>();
        meta->name = "Quilt only";
        meta->projectId = "Q";
        // Ties the dialog to one installed project: the title takes its name, and the page looks
        // up its id instead of searching.
        dialog->setResourceMetadata(meta);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Change Quilt only version"));
        auto* page = dialog->selectedPage();
        QVERIFY(settle(page));
        auto* box = page->findChild<QComboBox*>("versionSelectionBox");
        // The lookup and the version list arrive in their own time, so the text is polled before
        // the button is checked.
        QTRY_COMPARE_WITH_TIMEOUT(box->currentText(), QStringLiteral("No valid version found."), 10000);
        auto* buttons = page->findChild<QDialogButtonBox*>("changeVersionButtons");
        QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("Reinstall"));
        QVERIFY(!buttons->button(QDialogButtonBox::Ok)->isEnabled());
        // Looking up the project more than once is allowed, but a text search is not.
        QVERIFY(m_fx->api.requestCount("/v2/project/Q") >= 1);
        QCOMPARE(m_fx->searches(), 0);
    }
};

// The moc include has to follow both Q_OBJECT classes, since the generated code needs their full
// definitions.
QTEST_MAIN(ResourcePageTest)
#include "ResourcePageTest.moc"
