/*
 * Drives the content library dialog against the local servers of a ContentFixture that init()
 * makes anew for each test. A typical test builds the dialog, selects packs with addResource(),
 * presses OK or rejects, and compares the tasks from collectDownloadTasks(). The review, error and
 * confirmation windows are answered by DialogAnswers, which has to be prepared before the step
 * that opens them. Results that arrive through the event loop are awaited with the QTRY macros.
 * The dialogs are local to each test, so they are gone before cleanup() releases the instance they
 * work on.
 */
#include "InstalledUiServices.h"
#include "ContentFixture.h"

#include "content/ModFolderModel.h"
#include "game/PackProfile.h"
#include "game/Component.h"
#include "support/FolderModelWait.h"
#include "support/DialogAnswers.h"
#include "support/NestedLoop.h"
#include "ui/dialogs/ResourceDownloadDialog.h"
#include "ui/dialogs/ReviewMessageBox.h"
#include "ui/pages/PageContainer.h"
#include "ui/pages/modplatform/ResourcePage.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

using namespace ResourceDownload;

// The content library dialog: its pages per kind and capability, the
// selection across pages, the review with dependencies, and closing.
class DownloadDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ContentFixture> m_fx;

    // The caller owns the returned dialog; the tests take it into a unique_ptr and leave the
    // parent null.
    ResourceDownloadDialog* modDialog(QWidget* parent = nullptr)
    {
        return createModDownloadDialog(installedUiServices(), parent, m_fx->game->instance->loaderModList(), m_fx->game->instance.get(), true);
    }

    static ModPlatform::IndexedPack::Ptr pack(const QString& name, ModPlatform::IndexedVersionType type = ModPlatform::IndexedVersionType::Release,
                                              ModPlatform::ResourceType kind = ModPlatform::ResourceType::Mod)
    {
        // Builds a pack whose versions count as loaded, with a single version that fits the
        // fixture's 1.21.11 Fabric instance. pack("Beta") has slug "beta", version "Beta 1.0" and
        // file "beta.jar". The provider is left at its default, and no download address is set, so
        // a test that runs the download must add one.
        auto record = std::make_shared<ModPlatform::IndexedPack>();
        record->projectId = name;
        record->name = name;
        record->slug = name.toLower();
        record->resourceType = kind;
        ModPlatform::IndexedVersion version;
        version.projectId = name;
        version.fileId = name + "-v";
        version.version = name + " 1.0";
        version.fileName = name.toLower() + ".jar";
        version.versionType = type;
        version.gameVersions = { "1.21.11" };
        version.loaders = ModPlatform::Fabric;
        record->versions = { version };
        record->versionsLoaded = true;
        return record;
    }

    static QStringList pageIds(ResourceDownloadDialog& dialog)
    {
        QStringList ids;
        // Keeps the dialog's page order, so comparisons check the order as well as the set.
        for (auto* page : dialog.getPages())
            ids << page->id();
        return ids;
    }

    static QStringList names(const QList<DownloadTaskPtr>& tasks)
    {
        // Keeps the order of the tasks, which the review tests depend on.
        QStringList result;
        for (const auto& task : tasks)
            result << task->getName();
        return result;
    }

    static QPushButton* okButton(ResourceDownloadDialog& dialog)
    {
        // Found by object name, so renaming the button box in the dialog breaks every test that
        // uses this helper.
        return dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
    }

private slots:
    void init()
    {
        m_fx = std::make_unique<ContentFixture>();
        QVERIFY(m_fx->start());
    }

    void cleanup() { m_fx.reset(); }

    // A list whose components are not loaded (its start-up load cut short)
    // is loaded again when the library opens.
    void openingLoadsUnloadedComponents()
    {
        // Writing the list and loading it again reads the components without resolving them. The
        // isLoaded() check confirms that starting state; without it the test could pass with
        // nothing left to load.
        PackProfile* list = m_fx->game->list();
        m_fx->game->writeList(game_fixtures::pinnedComponents());
        QVERIFY(list->load());
        QVERIFY(!list->getComponent("net.minecraft")->isLoaded());
        std::unique_ptr<ResourceDownloadDialog> dialog(modDialog());
        // Checked straight after construction, with the dialog never shown: creating it must be
        // enough to start the update.
        QVERIFY(list->getCurrentTask());
        QVERIFY(game_fixtures::waitForUpdate(list));
        QVERIFY(list->getComponent("net.minecraft")->isLoaded());
        QCOMPARE(list->getComponentVersion("net.minecraft"), QStringLiteral("1.21.11"));
    }

    void sizeFollowsTheParent()
    {
        // Declared before the dialog, so the dialog is destroyed first. In the other order the
        // parent would try to delete a child that lives on the stack.
        QWidget parent;
        parent.resize(600, 400);
        ResourceDownloadDialog dialog(&parent, m_fx->game->instance->loaderModList(), m_fx->game->instance.get(), "mods", "", false,
                                      { installedUiServices() });
        // For a parent of 600 by 400 the dialog keeps the height of 400 but is narrower, at 400.
        QCOMPARE(dialog.size(), QSize(400, 400));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Download mods"));
    }

    void pagesFollowLoadersAndCapability_data()
    {
        QTest::addColumn<bool>("flame");
        QTest::addColumn<QString>("loader");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("fabric, no key") << false << "fabric" << QStringList{ "modrinth" };
        QTest::newRow("fabric, key") << true << "fabric" << QStringList{ "modrinth", "curseforge" };
        // The capability alone is not enough: without a loader a mod dialog has no pages, not even
        // CurseForge.
        QTest::newRow("no loader, key") << true << "" << QStringList();
    }

    void pagesFollowLoadersAndCapability()
    {
        QFETCH(bool, flame);
        QFETCH(QString, loader);
        QFETCH(QStringList, ids);
        // Set before the dialog is built, because the pages are compared right after construction.
        m_fx->env.flame = flame;
        // The row without a loader replaces the component list by one that leaves the loader out.
        if (loader.isEmpty())
            QVERIFY(m_fx->game->readList(game_fixtures::pinnedComponents("1.21.11", false)));
        std::unique_ptr<ResourceDownloadDialog> dialog(modDialog());
        QCOMPARE(pageIds(*dialog), ids);
        QVERIFY(!okButton(*dialog)->isEnabled());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Quorvale / Content library"));
        // With no pages there is no selected page either. Collecting the tasks must still work
        // then and give an empty list.
        QCOMPARE(bool(dialog->selectedPage()), !ids.isEmpty());
        QVERIFY(dialog->collectDownloadTasks().isEmpty());
    }

    void packDialogsListTheirPages()
    {
        m_fx->env.flame = true;
        std::unique_ptr<ResourceDownloadDialog> dialog(createTexturePackDownloadDialog(installedUiServices(), nullptr, m_fx->game->instance->texturePackList(), m_fx->game->instance.get(), true));
        QCOMPARE(pageIds(*dialog), (QStringList{ "modrinth", "curseforge" }));
        QCOMPARE(dialog->getPages().at(0)->displayName(), QStringLiteral("Modrinth"));
        // The page type does not show which model it was given, so the model's class is compared
        // by its meta-object name. Index 1 is CurseForge and index 0 is Modrinth, as the page
        // order above has established.
        QCOMPARE(QString(static_cast<ResourcePage*>(dialog->getPages().at(1))->getModelForTests()->metaObject()->className()),
                 QStringLiteral("ResourceDownload::FlameTexturePackModel"));
        QCOMPARE(QString(static_cast<ResourcePage*>(dialog->getPages().at(0))->getModelForTests()->metaObject()->className()),
                 QStringLiteral("ResourceDownload::TexturePackResourceModel"));
    }

    void oneNameAcrossPages()
    {
        m_fx->env.flame = true;
        std::unique_ptr<ResourceDownloadDialog> dialog(modDialog());
        // Two packs share a name but come from different providers. The second is added while the
        // other page is current, and it must replace the first, not join it: one task remains, and
        // it is the CurseForge one.
        auto a = pack("Same");
        dialog->addResource(a, a->versions[0]);
        QVERIFY(okButton(*dialog)->isEnabled());
        QVERIFY(dialog->selectPage("curseforge"));
        auto b = pack("Same");
        b->provider = ModPlatform::ResourceProvider::CurseForge;
        dialog->addResource(b, b->versions[0]);
        const auto tasks = dialog->collectDownloadTasks();
        QCOMPARE(tasks.size(), 1);
        QCOMPARE(tasks[0]->getPack()->provider, ModPlatform::ResourceProvider::CurseForge);
        // Removal goes by name. It empties the selection, so the OK button must be disabled again.
        dialog->removeResource("Same");
        QVERIFY(!okButton(*dialog)->isEnabled());
    }

    // The provider buttons show which page is current however it was chosen,
    // and the page a window first shows is there at once, not fading in.
    void providerButtonsFollowThePage()
    {
        m_fx->env.flame = true;
        std::unique_ptr<ResourceDownloadDialog> dialog(modDialog());
        // The buttons are named after the page ids, as pageButton_ followed by the id.
        auto* modrinth = dialog->findChild<QPushButton*>("pageButton_modrinth");
        auto* curseForge = dialog->findChild<QPushButton*>("pageButton_curseforge");
        QVERIFY(modrinth && curseForge);
        QVERIFY(modrinth->isChecked());
        // First the page is changed from code and the buttons must follow; the click further down
        // checks the other direction, from button to page.
        QVERIFY(dialog->selectPage("curseforge"));
        QVERIFY(curseForge->isChecked());
        QVERIFY(!modrinth->isChecked());
        auto* page = dynamic_cast<QWidget*>(dialog->selectedPage());
        QVERIFY(page);
        QVERIFY(!page->graphicsEffect());
        modrinth->click();
        QVERIFY(modrinth->isChecked());
        QCOMPARE(dialog->selectedPage()->id(), QStringLiteral("modrinth"));
    }

    // The count goes through the translator's plural forms.
    void cancelAsksOnlyWithASelection_data()
    {
        // With no translation installed, Qt fills in the number and leaves "(s)" as written, so
        // the wording is the same for 1 and 3.
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("question");
        QTest::newRow("one") << QStringList{ "a" }
                             << "You have 1 selected resource(s).\nAre you sure you want to close this dialog?";
        QTest::newRow("three") << QStringList{ "a", "b", "c" }
                               << "You have 3 selected resource(s).\nAre you sure you want to close this dialog?";
    }
    void cancelAsksOnlyWithASelection()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, question);
        std::unique_ptr<ResourceDownloadDialog> dialog(modDialog());
        dialog->show();
        for (const QString& name : names) {
            auto p = pack(name);
            dialog->addResource(p, p->versions[0]);
        }
        DialogAnswers answers;
        // Answers are keyed by window title. This one stays in place for the whole test.
        answers.answers["Confirmation Needed"] = QMessageBox::No;
        // The question must not block: reject() has to return without running a nested event loop,
        // and the answer is handled later.
        QVERIFY(!spinsEventLoop([&dialog] { dialog->reject(); }));
        QCOMPARE(answers.boxes().size(), 1);
        QCOMPARE(answers.boxes().first().text, question);
        // The answer arrives through the event loop, so the dialog's state is checked only after
        // the box has closed. After No it must still be open.
        QTRY_VERIFY(answers.allClosed());
        QVERIFY(dialog->isVisible());
        // With nothing selected the second reject() must close without asking. If it did ask, the
        // standing No would keep the dialog visible and the next check would fail.
        for (const QString& name : names)
            dialog->removeResource(name);
        dialog->reject();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        // Rejecting, not only accepting, must store the window geometry.
        QVERIFY(!m_fx->game->global->get("ModDownloadGeometry").toString().isEmpty());
    }

    void reviewSortsAndDropsUncheckedRows()
    {
        // With dependencies disabled, OK leads to the review without a lookup, so the rows are
        // just the three selected packs.
        m_fx->game->global->set("ModDependenciesDisabled", true);
        std::unique_ptr<ResourceDownloadDialog> dialog(modDialog());
        dialog->show();
        auto gamma = pack("gamma");
        auto beta = pack("Beta", ModPlatform::IndexedVersionType::Beta);
        auto alpha = pack("alpha", ModPlatform::IndexedVersionType::Alpha);
        // Added as gamma, Beta, alpha. The review must sort them without regard to case, as alpha,
        // Beta, gamma; by character code the capital B would put Beta first.
        for (const auto& p : { gamma, beta, alpha })
            dialog->addResource(p, p->versions[0]);
        QStringList rows;
        QStringList details;
        DialogAnswers answers;
        // Runs when the review window appears. It writes to the lists above by reference, so they
        // have to outlive the wait below.
        answers.next<ReviewMessageBox>([&](ReviewMessageBox* box) {
            auto* root = box->findChild<QTreeWidget*>("modTreeWidget")->topLevelItem(0);
            for (int i = 0; i < root->childCount(); ++i)
                rows << root->child(i)->text(0);
            // After sorting, child 1 is Beta, whose children are the detail lines.
            for (int i = 0; i < root->child(1)->childCount(); ++i)
                details << root->child(1)->child(i)->text(0);
            // Child 2 is gamma. Unchecking it before accepting must take it out of the selection.
            root->child(2)->setCheckState(0, Qt::Unchecked);
            box->accept();
        });
        okButton(*dialog)->click();
        // Nothing pending means that the handler has run and the collected rows can be read.
        QTRY_COMPARE(answers.pending(), 0);
        QCOMPARE(rows, (QStringList{ "alpha", "Beta", "gamma" }));
        QCOMPARE(details, (QStringList{ "Filename: beta.jar", "Provider: modrinth", "Version Type: Beta" }));
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // The tasks keep the order of selection, so Beta comes before alpha; the sorting applies
        // to the review only.
        QCOMPARE(names(dialog->collectDownloadTasks()), (QStringList{ "Beta", "alpha" }));
    }

    void dependenciesAreReviewedAndDroppedOnCancel()
    {
        FakeModrinthApi::Project library;
        library.id = "L";
        library.slug = "lib";
        library.title = "Library";
        library.versions = { { "L-1" } };
        m_fx->modrinth.projects.append(library);
        std::unique_ptr<ResourceDownloadDialog> dialog(modDialog());
        dialog->show();
        auto a = pack("A");
        a->versions[0].dependencies = { { "L", ModPlatform::DependencyType::Required, QString() } };
        dialog->addResource(a, a->versions[0]);
        QStringList rows;
        QStringList requiredBy;
        DialogAnswers answers;
        answers.next<ReviewMessageBox>([&](ReviewMessageBox* box) {
            auto* root = box->findChild<QTreeWidget*>("modTreeWidget")->topLevelItem(0);
            // Collects "Required by" lines from every row. The single expected entry shows that
            // the dependency names A and that A itself carries no such line.
            for (int i = 0; i < root->childCount(); ++i) {
                rows << root->child(i)->text(0);
                for (int j = 0; j < root->child(i)->childCount(); ++j) {
                    if (root->child(i)->child(j)->text(0).startsWith("Required by"))
                        requiredBy << root->child(i)->child(j)->text(0);
                }
            }
            // Turning the review down has to return to the dialog with the selection as it was
            // before the check.
            box->reject();
        });
        okButton(*dialog)->click();
        // The wait is long because the dependency lookup goes over HTTP before the review opens.
        QTRY_COMPARE_WITH_TIMEOUT(answers.pending(), 0, 60000);
        QTRY_VERIFY(answers.allClosed());
        QCOMPARE(rows, (QStringList{ "A", "Library" }));
        QCOMPARE(requiredBy, QStringList{ "Required by: A" });
        QVERIFY(dialog->isVisible());
        // Library came from the check, not from the user, so it is dropped again while A stays
        // selected.
        QCOMPARE(names(dialog->collectDownloadTasks()), QStringList{ "A" });
    }

    // A failed dependency check shows its reason, and only once that has
    // been read does the dialog ask whether to close with a selection.
    void failedCheckAsksToCloseAfterItsReason()
    {
        // No game version in the list: the check cannot run.
        m_fx->game->writeList(game_fixtures::pinnedComponents(QString()));
        // Loads the list just written, so the dialog works on an instance whose Minecraft version
        // is missing.
        QVERIFY(m_fx->game->list()->load());
        std::unique_ptr<ResourceDownloadDialog> dialog(modDialog());
        dialog->show();
        auto a = pack("A");
        dialog->addResource(a, a->versions[0]);
        QStringList openWithTheError;
        DialogAnswers answers;
        // Answering No keeps the dialog open, which the last check relies on.
        answers.answers["Confirmation Needed"] = QMessageBox::No;
        // Runs while the error box is open and notes any other visible message box. The list must
        // stay empty: a question shown together with the error would appear in it.
        answers.next<QMessageBox>([&](QMessageBox* box) {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget != box && widget->isVisible() && qobject_cast<QMessageBox*>(widget))
                    openWithTheError << widget->windowTitle();
            box->accept();
        });
        QVERIFY(okButton(*dialog)->isEnabled());
        okButton(*dialog)->click();
        // Gathers the titles in the order in which the boxes were recorded. It is a lambda so that
        // the wait below computes the list afresh at each attempt.
        const auto boxTitles = [&answers] {
            QStringList titles;
            for (const auto& box : answers.boxes())
                titles << box.title;
            return titles;
        };
        // Comparing the whole list checks the order and also rules out a further box between the
        // two.
        QTRY_COMPARE_WITH_TIMEOUT(boxTitles(), (QStringList{ "Error", "Confirmation Needed" }), 60000);
        QTRY_VERIFY(answers.allClosed());
        QVERIFY2(openWithTheError.isEmpty(), qPrintable(openWithTheError.join(", ")));
        QVERIFY(answers.boxes().first().text.startsWith("The dependencies cannot be checked"));
        QVERIFY(dialog->isVisible());
    }

    void modAndDependencyLandWithRecords()
    {
        FakeModrinthApi::Project library;
        library.id = "L";
        library.slug = "lib";
        library.title = "Library";
        library.versions = { { "L-1" } };
        m_fx->modrinth.projects.append(library);
        std::unique_ptr<ResourceDownloadDialog> dialog(modDialog());
        dialog->show();
        auto a = pack("A");
        // A reference into the pack, so the address, hash and dependency set below also change the
        // pack's own version entry.
        auto& version = a->versions[0];
        version.dependencies = { { "L", ModPlatform::DependencyType::Required, QString() } };
        version.downloadUrl = m_fx->files.url("/a.jar").toString();
        version.hashType = "sha512";
        // Computed from the same function that the files server answers with, so the digest
        // matches the downloaded bytes.
        version.hash = QCryptographicHash::hash(ContentFixture::servedFile("/a.jar"), QCryptographicHash::Sha512).toHex();
        dialog->addResource(a, version);
        DialogAnswers answers;
        // Accepts the review with every row still checked, so both the mod and its dependency go
        // on to the tasks.
        answers.next<ReviewMessageBox>([](ReviewMessageBox* box) { box->accept(); });
        okButton(*dialog)->click();
        QTRY_COMPARE_WITH_TIMEOUT(dialog->result(), int(QDialog::Accepted), 60000);
        const auto tasks = dialog->collectDownloadTasks();
        QCOMPARE(names(tasks), (QStringList{ "A", "Library" }));
        // Accepting the dialog only yields the tasks; running them is up to the caller. They run
        // one after another here, and a failure reports its own reason.
        for (const auto& task : tasks) {
            task->start();
            QVERIFY2(FolderModelWait::succeeded(task), qPrintable(task->failReason()));
        }

        const QDir mods(m_fx->game->instance->modsRoot());
        QCOMPARE(TestFiles::read(mods.filePath("a.jar")), ContentFixture::servedFile("/a.jar"));
        QCOMPARE(TestFiles::read(mods.filePath("L-1.jar")), ContentFixture::servedFile("/L-1.jar"));
        const QDir index = m_fx->game->instance->loaderModList()->indexDir();
        // Records are looked up by slug, so the keys are "a" and "lib", not the names A and
        // Library.
        QCOMPARE(Packwiz::V1::readModMetadata(index, "a").filename, QStringLiteral("a.jar"));
        QCOMPARE(Packwiz::V1::readModMetadata(index, "lib").filename, QStringLiteral("L-1.jar"));
        QCOMPARE(Packwiz::V1::readModMetadata(index, "lib").projectId.toString(), QStringLiteral("L"));
    }

    void dataPackGoesToItsOwnFolder()
    {
        std::unique_ptr<ResourceDownloadDialog> dialog(createResourcePackDownloadDialog(installedUiServices(), nullptr, m_fx->game->instance->resourcePackList(), m_fx->game->instance.get(), true));
        // The data pack is added to a dialog made for the resource pack list. One task must come
        // of it, so the dialog takes a kind other than its own.
        auto data = pack("D", ModPlatform::IndexedVersionType::Release, ModPlatform::ResourceType::DataPack);
        dialog->addResource(data, data->versions[0]);
        QCOMPARE(dialog->collectDownloadTasks().size(), 1);
    }

    void pageCarriesTheSearchTermAndWaits()
    {
        m_fx->env.flame = true;
        // Added before the dialog opens, so its first search already has projects to find.
        m_fx->addProjects(3);
        std::unique_ptr<ResourceDownloadDialog> dialog(modDialog());
        dialog->show();
        auto* page = dialog->selectedPage();
        auto* edit = page->findChild<QLineEdit*>("searchEdit");
        // Searches of the page's own (a filter settling) may go out at any
        // time; what is checked is which terms typing asks for.
        QTest::keyClicks(edit, "Mod");
        QCoreApplication::processEvents();
        // One pass of the event loop after typing must not send the search yet, since the page
        // waits for a pause in the typing.
        QCOMPARE(m_fx->searchesFor("Mod"), 0);
        QTRY_VERIFY_WITH_TIMEOUT(m_fx->searchesFor("Mod") >= 1, 20000);
        // The whole term once typing paused, never one per keystroke.
        QCOMPARE(m_fx->searchesFor("M"), 0);
        QCOMPARE(m_fx->searchesFor("Mo"), 0);
        // Setting the term from code must update the visible field as well, and the term must then
        // follow the user to the CurseForge page.
        page->setSearchTerm("other");
        QCOMPARE(edit->text(), QStringLiteral("other"));
        dialog->selectPage("curseforge");
        QCOMPARE(dialog->selectedPage()->getSearchTerm(), QStringLiteral("other"));
    }
};

QTEST_MAIN(DownloadDialogTest)
#include "DownloadDialogTest.moc"
