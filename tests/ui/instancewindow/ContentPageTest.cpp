/*
 * Drives a content page over a temporary folder of small jars and checks its texts, actions, drops
 * and the download, update, version and metadata flows. init() installs recorders in place of the
 * window services and the dialog opener; a case then calls makeFolder(), which writes the files,
 * loads the model and builds the page, and cleanup() takes these down again. Canned answers are
 * set on the opener before the flow starts, and its counters are read afterwards. Many effects
 * arrive through the event loop, hence the QTRY_ checks; a plain check right after a call also
 * asserts that the effect is immediate.
 */
#include "InstalledUiServices.h"
#include "ContentPageServices.h"
#include "DialogAnswers.h"
#include "NestedLoop.h"
#include "RecordingWindowServices.h"
#include "content/ContentFixtures.h"
#include "game/GameFixtures.h"
#include "support/FolderModelWait.h"
#include "support/TestFiles.h"

#include "content/ModFolderModel.h"
#include "platforms/Packwiz.h"
#include "appearance/VeskMenu.h"
#include "ui/pages/instance/ContentActions.h"
#include "ui/pages/instance/ExternalResourcesPage.h"
#include "ui/widgets/WideBar.h"

#include <QAction>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QFileDialog>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <unistd.h>

using Fixture::file;

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace contentpagetest {

// A content page as the pages issue's classes are: identity plus the shared flows.
class TestContentPage : public ExternalResourcesPage {
public:
    // The base class is built first, so ui is ready when ContentActions receives the page and when
    // the toolbar is changed below.
    TestContentPage(BaseInstance* instance, ResourceFolderModel* model, ContentKind kind)
        : ExternalResourcesPage(instance, model, contentServices()), actions(new ContentActions(this, kind))
    {
        ui->actionsToolbar->insertActionBefore(ui->actionAddItem, ui->actionUpdateItem);
        // This call uses actionUpdateItem as its anchor, so it has to follow the call that places
        // that action.
        ui->actionsToolbar->insertActionAfter(ui->actionUpdateItem, ui->actionResetItemMetadata);
    }
    QString id() const override { return "test-content"; }
    QString displayName() const override { return "Test Content"; }
    QIcon icon() const override { return {}; }
    QString helpPage() const override { return "Test-content"; }
    bool shouldDisplay() const override { return true; }

    ContentActions* actions;
};

// A task that finishes as soon as it is started. An empty failure text means success; any other
// text is passed on as the reason of the failure, so QuickTask("disk full") fails with "disk
// full".
class QuickTask : public Task {
public:
    explicit QuickTask(QString failure = {}, QString warning = {}) : m_failure(std::move(failure))
    {
        if (!warning.isEmpty())
            m_warnings.append(warning);
    }
    int runs = 0;

protected:
    void executeTask() override
    {
        // Counted before the result is emitted, so whoever reacts to the signal already sees the
        // new value.
        ++runs;
        if (m_failure.isEmpty())
            emitSucceeded();
        else
            emitFailed(m_failure);
    }

private:
    QString m_failure;
};

class FakeUpdateDialog : public ContentUpdateDialog {
public:
    // The counter belongs to the opener that makes the dialog and is raised in the destructor, so
    // the opener has to outlive its dialogs.
    explicit FakeUpdateDialog(int* gone) : m_gone(gone) {}
    ~FakeUpdateDialog() override { ++*m_gone; }
    CheckResult result = CheckResult::NoUpdates;
    QString report;
    int answer = QDialog::Accepted;
    QList<Task::Ptr> tasks;
    int opened = 0;
    // Both answer from the event loop, as the real dialog does.
    void runUpdateCheck(QObject* context, std::function<void(CheckResult)> done) override
    {
        // A queued call is dropped if context is destroyed first, so a flow whose context has gone
        // hears nothing. The lambda also reads result through this, so the dialog has to stay
        // alive until the answer is delivered; the same holds for open().
        QMetaObject::invokeMethod(context, [this, done] { done(result); }, Qt::QueuedConnection);
    }
    void open(QObject* context, std::function<void(int)> done) override
    {
        ++opened;
        QMetaObject::invokeMethod(context, [this, done] { done(answer); }, Qt::QueuedConnection);
    }
    QList<Task::Ptr> collectUpdateTasks() override { return tasks; }
    QString uncheckedReport() const override { return report; }

private:
    int* m_gone;
};

// Records what the flows open; dialogs and update checks answer as set up.
class RecordingOpener : public ContentDownloadOpener {
public:
    // Guarded pointers turn null when a dialog is deleted but stay in the list, so size() counts
    // the dialogs opened so far, not those still alive.
    QList<QPointer<QDialog>> dialogs;
    QList<bool> suppressed;
    QList<Task::Ptr> downloadTasks;
    int updateDialogs = 0;
    int updateDialogsGone = 0;
    QList<QStringList> updateItems;
    QList<bool> updateDependencies;
    ContentUpdateDialog::CheckResult checkResult = ContentUpdateDialog::CheckResult::NoUpdates;
    QString uncheckedReport;
    int updateAnswer = QDialog::Accepted;
    QList<Task::Ptr> updateTasks;
    int backups = 0;
    bool backupSucceeds = true;
    std::shared_ptr<Packwiz::V1::Mod> metadataGiven;

    // The opener is one object shared by all cases, so init() calls this to bring back the
    // defaults. A new field needs a line here too, or the value set by one case leaks into the
    // next.
    void reset()
    {
        dialogs.clear();
        suppressed.clear();
        downloadTasks.clear();
        updateDialogs = 0;
        updateDialogsGone = 0;
        updateItems.clear();
        updateDependencies.clear();
        checkResult = ContentUpdateDialog::CheckResult::NoUpdates;
        uncheckedReport.clear();
        updateAnswer = QDialog::Accepted;
        updateTasks.clear();
        backups = 0;
        backupSucceeds = true;
        metadataGiven.reset();
    }

    QDialog* createDownloadDialog(ContentKind, QWidget* parent, ResourceFolderModel*, BaseInstance*,
                                  bool suppressInitialSearch) override
    {
        // The dialog is a bare QDialog owned by its parent. A test plays the user by calling
        // done() on it; the tasks come from downloadTasks, not from the dialog.
        auto* dialog = new QDialog(parent);
        dialogs.append(dialog);
        suppressed.append(suppressInitialSearch);
        return dialog;
    }
    void setResourceMetadata(QDialog*, const std::shared_ptr<Packwiz::V1::Mod>& metadata) override
    {
        metadataGiven = metadata;
    }
    QList<Task::Ptr> collectDownloadTasks(QDialog*) override { return downloadTasks; }
    std::unique_ptr<ContentUpdateDialog> createUpdateDialog(ContentKind, QWidget*, BaseInstance*, ResourceFolderModel*,
                                                            const QList<Resource*>& items, bool withDependencies,
                                                            const QList<ModPlatform::ModLoaderType>&,
                                                            const QList<ModPlatform::IndexedVersionType>&) override
    {
        ++updateDialogs;
        QStringList names;
        // Names are copied out because the resources belong to the model and may be gone by the
        // time a test looks.
        for (Resource* item : items)
            names.append(item->name());
        updateItems.append(names);
        updateDependencies.append(withDependencies);
        // The canned values are copied into the dialog here, so changing them on the opener after
        // the flow has asked for its dialog has no effect on that dialog.
        auto dialog = std::make_unique<FakeUpdateDialog>(&updateDialogsGone);
        dialog->result = checkResult;
        dialog->report = uncheckedReport;
        dialog->answer = updateAnswer;
        dialog->tasks = updateTasks;
        return dialog;
    }
    void backupInstance(QWidget*, MinecraftInstance*, std::function<void(bool)> done) override
    {
        ++backups;
        // Answers before returning, unlike the update dialog, so the caller's continuation runs
        // inside this call.
        done(backupSucceeds);
    }
};

// Makes an id usable as a file name. The id "<b>solo</b>" holds a slash that would otherwise name
// a subfolder; it becomes "<b>solo<_b>", while the name inside the jar keeps its slash.
QString fileBase(QString id)
{
    return id.replace('/', '_');
}

// Builds an index record whose fields derive from the slug: "a" gives project "P-a" and file
// "F-a". The file name is what ties the record to a jar in the folder, so it has to match the name
// the jar was written under.
Packwiz::V1::Mod record(const QString& slug, const QString& fileName, bool locked)
{
    Packwiz::V1::Mod mod;
    mod.slug = slug;
    mod.name = slug;
    mod.filename = fileName;
    mod.provider = ModPlatform::ResourceProvider::Modrinth;
    mod.projectId = QStringLiteral("P-%1").arg(slug);
    mod.fileId = QStringLiteral("F-%1").arg(slug);
    mod.versionNumber = "1.0";
    // A loopback address, so the record points at no outside host.
    mod.url = QUrl("http://127.0.0.1:1/" + fileName);
    mod.hashFormat = "sha1";
    mod.hash = "00";
    mod.lockUpdate = locked;
    return mod;
}

// Writes the smallest manifest these cases need, with the id doubling as the display name. An
// empty homepage leaves the contact block out altogether instead of writing an empty address. Both
// values go in unescaped, so they must not hold quotes or backslashes.
QByteArray fabricJson(const QString& id, const QString& homepage = {})
{
    const QString contact = homepage.isEmpty() ? QString() : QStringLiteral(R"(,"contact":{"homepage":"%1"})").arg(homepage);
    // Both values are passed to one arg() call, which replaces in a single pass; a "%1" inside a
    // homepage would therefore stay as it is.
    return QStringLiteral(R"({"schemaVersion":1,"id":"%1","version":"1.0","name":"%1"%2})").arg(id, contact).toUtf8();
}

}  // namespace contentpagetest

using namespace contentpagetest;

// Holds everything one case needs. The page points to the model, and the model to the instance, so
// they are made in the opposite order to the one in which they are destroyed. The temporary folder
// is the first member and therefore goes last.
class ContentPageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<MinecraftInstance> m_instance;
    RecordingWindowServices m_services;
    std::unique_ptr<InstanceWindowServices::Scoped> m_installed;
    // Reused from case to case and only reset, while the Scoped object that installs it is made
    // anew in each init().
    RecordingOpener m_opener;
    std::unique_ptr<ContentDownloadOpener::Scoped> m_openerInstalled;
    std::unique_ptr<ResourceFolderModel> m_model;
    std::unique_ptr<TestContentPage> m_page;
    QString m_folder;

    // Jars named "<id>.jar"; a listed id gets an index record, locked when asked.
    void makeFolder(const QStringList& ids, const QMap<QString, bool>& records = {},
                    const QMap<QString, QString>& homepages = {}, ContentKind kind = ContentKind::Mods,
                    bool genericModel = false)
    {
        // A case may have put files here already, as removalQuestions does; mkpath accepts an
        // existing folder and leaves its contents alone.
        QDir().mkpath(m_folder);
        for (const QString& id : ids)
            QVERIFY(Fixture::write(m_folder + "/" + fileBase(id) + ".jar",
                                   { file("fabric.mod.json", fabricJson(id, homepages.value(id))) }));
        QDir().mkpath(m_folder + "/.index");
        // The records are on disk before the model is created, so its first load can pair them
        // with the jars. The key becomes the file name without going through fileBase(), so ids
        // with a slash cannot be given a record here.
        for (auto it = records.begin(); it != records.end(); ++it)
            QVERIFY(Packwiz::V1::writeModMetadata(QDir(m_folder + "/.index"), record(it.key(), it.key() + ".jar", it.value())));
        // The model type is chosen apart from kind, which goes only to the page's actions. A case
        // with ContentKind::ResourcePacks still runs on a ModFolderModel unless it asks for the
        // generic one.
        if (genericModel)
            m_model = std::make_unique<ResourceFolderModel>(QDir(m_folder), m_instance.get(), true, true);
        else
            m_model = std::make_unique<ModFolderModel>(QDir(m_folder), m_instance.get(), true, true);
        // The page is built only once the model has settled, so a case starts with its rows in
        // place instead of racing the first scan.
        QVERIFY(FolderModelWait::settle(*m_model));
        m_page = std::make_unique<TestContentPage>(m_instance.get(), m_model.get(), kind);
        QCoreApplication::processEvents();
    }

    QTreeView* view() const { return m_page->findChild<QTreeView*>("treeView"); }
    QAction* action(const char* name) const { return m_page->findChild<QAction*>(name); }

    // Finds the row in the view, which may be sorted or filtered, by mapping each one back to the
    // model and comparing file names. An id that is filtered out or absent ends the whole run
    // through qFatal, since no later check could mean anything.
    int rowOf(const QString& id) const
    {
        auto* model = view()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex source = m_page->filterModel()->mapToSource(model->index(row, 0));
            const QString name = m_model->at(source.row())->fileinfo().fileName();
            // The bare name matches a folder, and the name with a dot matches a file whatever
            // suffixes follow. The dot keeps "a" from matching "ab.jar".
            if (name == fileBase(id) || name.startsWith(fileBase(id) + "."))
                return row;
        }
        qFatal("no row %s", qPrintable(id));
        return -1;
    }

    // Replaces the selection and adds whole rows one after another, so the page sees a selection
    // change for each id, not one for the lot. An empty list just clears it.
    void select(const QStringList& ids)
    {
        view()->selectionModel()->clearSelection();
        for (const QString& id : ids)
            view()->selectionModel()->select(view()->model()->index(rowOf(id), 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

private slots:
    // Points user data and native settings into the temporary folder. This has to run before any
    // QSettings is created, because setPath() does not affect existing objects; init() then edits
    // the settings there and not those of the person running the tests.
    void initTestCase()
    {
        qputenv("XDG_DATA_HOME", m_dir.filePath("xdg-data").toUtf8());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath("native"));
    }

    void init()
    {
        // One folder per case, data rows included.
        static int cases = 0;
        const QString root = m_dir.filePath(QString("inst-%1-%2").arg(QTest::currentTestFunction()).arg(++cases));
        QDir().mkpath(root);
        // The settings file sits beside the instance folder, not in it. The instance is given a
        // plain pointer to these settings, so it is created after them.
        m_global = game_fixtures::makeGlobalSettings(root + ".cfg");
        m_global->registerSetting("CentralModsDir", QString());
        m_global->registerSetting("NumberOfConcurrentDownloads", 6);
        m_instance = game_fixtures::makeInstance(m_global.get(), root);
        m_folder = root + "/content";
        // The recorder outlives the case, so its pointer is refreshed to the new settings and the
        // addresses opened by the previous case are cleared.
        m_services.settings = m_global.get();
        m_services.openedUrls.clear();
        m_installed = std::make_unique<InstanceWindowServices::Scoped>(&m_services);
        m_opener.reset();
        m_openerInstalled = std::make_unique<ContentDownloadOpener::Scoped>(&m_opener);
        // This value is stored outside the instance settings and would otherwise carry over
        // between cases.
        QSettings("Quorvale", "Appearance").remove("autoBackup");
    }

    // Runs after failed cases as well, and resetting a pointer that is already null does nothing,
    // so a case may destroy the page itself. The page goes before the model it shows, the model
    // before the instance, and the installed services stay until both page and model are gone.
    // m_global is left for the next init() to replace, when no instance uses it any more.
    void cleanup()
    {
        m_page.reset();
        m_model.reset();
        m_openerInstalled.reset();
        m_installed.reset();
        m_instance.reset();
    }

    // With no rows there is nothing to act on, so the listed actions have to be off. Page 1 of the
    // stack is the message shown instead of the list, which is page 0; the header leaves out the
    // enabled and selected counts when they are zero.
    void emptyFolder()
    {
        makeFolder({});
        for (const char* name : { "actionUpdateItem", "actionExportMetadata", "actionRemoveItem", "actionEnableItem",
                                  "actionDisableItem", "actionResetItemMetadata", "actionChangeVersion",
                                  "actionViewHomepage", "actionLockUpdates", "actionUnlockUpdates" })
            QVERIFY2(!action(name)->isEnabled(), name);
        QCOMPARE(m_page->headerInfoText(), QString(" (0 installed)"));
        auto* results = m_page->findChild<QStackedWidget*>("quorvaleContentResults");
        QCOMPARE(results->currentIndex(), 1);
        QCOMPARE(m_page->findChild<QLabel*>("quorvaleSummaryTitle")->text(), QString("Your content library starts here"));
    }

    // The empty state takes the drops the list takes: the first mod can be
    // dragged in, and the list then shows it.
    void emptyStateTakesDrops()
    {
        makeFolder({});
        m_page->show();
        const QString source = m_dir.filePath(QString("first-%1/first.jar").arg(QTest::currentTestFunction()));
        // The source jar lies outside the content folder, so finding it there later proves that
        // the drop brought it in.
        QDir().mkpath(QFileInfo(source).path());
        QVERIFY(Fixture::write(source, { file("fabric.mod.json", R"({"id":"first","depends":{"minecraft":"*"}})") }));
        auto* empty = m_page->findChild<QFrame*>("quorvaleContentEmpty");
        auto* results = m_page->findChild<QStackedWidget*>("quorvaleContentResults");
        QCOMPARE(results->currentWidget(), empty);
        QVERIFY(empty->acceptDrops());
        // What the model does not take, the empty state does not take either.
        QMimeData text;
        text.setText("no files");
        QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(empty, &refused);
        QVERIFY(!refused.isAccepted());
        QMimeData mime;
        mime.setUrls({ QUrl::fromLocalFile(source) });
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(empty, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(empty, &drop);
        QVERIFY(drop.isAccepted());
        // The file and the switch back to the list are waited for separately, since the list
        // follows only after the model has noticed the new file.
        QTRY_VERIFY(QFile::exists(m_folder + "/first.jar"));
        QTRY_COMPARE(results->currentIndex(), 0);
    }

    // A drop the page refuses in part says which files stayed out and why,
    // in one notice for the drop.
    void refusedDropShowsOneNotice()
    {
        makeFolder({ "a" });
        m_page->show();
        const QString from = m_dir.filePath(QString("drop-%1").arg(QTest::currentTestFunction()));
        QVERIFY(TestFiles::write(from + "/folder/readme.txt", "not a mod"));
        QVERIFY(TestFiles::write(from + "/empty.jar", QByteArray()));
        QVERIFY(TestFiles::plant(from + "/x.jar", "fifo"));
        QVERIFY(Fixture::write(from + "/good.jar", { file("fabric.mod.json", R"({"id":"good","depends":{"minecraft":"*"}})") }));
        QMimeData mime;
        mime.setUrls({ QUrl::fromLocalFile(from + "/folder"), QUrl::fromLocalFile(from + "/empty.jar"),
                       QUrl::fromLocalFile(from + "/x.jar"), QUrl::fromLocalFile(from + "/good.jar") });
        // Row and column -1 with an invalid parent mean a drop on the list as a whole, not between
        // or on rows.
        QVERIFY(view()->model()->dropMimeData(&mime, Qt::CopyAction, -1, -1, {}));
        QTRY_VERIFY(m_page->findChild<QMessageBox*>("quorvaleInstallRefused"));
        auto* box = m_page->findChild<QMessageBox*>("quorvaleInstallRefused");
        QCOMPARE(box->windowTitle(), QString("Files not added"));
        QCOMPARE(box->text(), QString("3 file(s) could not be added:"));
        const QStringList lines = box->informativeText().split('\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.contains("folder: A root fabric.mod.json is required. Choose a Fabric mod file."));
        QVERIFY(lines.contains("empty.jar: A root fabric.mod.json is required. Choose a Fabric mod file."));
        QVERIFY(lines.contains("x.jar: It is neither a regular file nor a folder."));
        // Checked without waiting: by the time the notice is up, the accepted file has to be in
        // place.
        QVERIFY(QFile::exists(m_folder + "/good.jar"));
        // Gives a second notice the chance to appear before the boxes are counted.
        QCoreApplication::processEvents();
        QCOMPARE(m_page->findChildren<QMessageBox*>().size(), 1);
        box->button(QMessageBox::Ok)->click();
        QTRY_VERIFY(!m_page->findChild<QMessageBox*>("quorvaleInstallRefused"));
    }

    // A link dragged from a browser onto the list is refused in words, not taken and dropped.
    void webLinkDropIsRefusedInWords()
    {
        makeFolder({ "a" });
        m_page->show();
        QMimeData mime;
        mime.setUrls({ QUrl("https://example.org/mods/sodium.jar?token=secret") });
        // Item views receive drag and drop through their viewport, so the events are sent there
        // and not to the view.
        QWidget* target = view()->viewport();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        QTRY_VERIFY(m_page->findChild<QMessageBox*>("quorvaleInstallRefused"));
        auto* box = m_page->findChild<QMessageBox*>("quorvaleInstallRefused");
        QCOMPARE(box->text(), QString("1 file(s) could not be added:"));
        QVERIFY2(box->informativeText().startsWith("https://example.org/mods/sodium.jar: not a file on this computer"),
                 qPrintable(box->informativeText()));
        // The address is shown without its query, which can carry private values such as the token
        // in this link.
        QVERIFY(!box->informativeText().contains("secret"));
        box->button(QMessageBox::Ok)->click();
    }

    // The empty folder and the filter without matches share page 1 of the stack and differ in the
    // title. Clearing the filter has to bring the list back at once, without a new scan of the
    // folder.
    void noMatchAndBack()
    {
        makeFolder({ "alpha", "beta" });
        auto* results = m_page->findChild<QStackedWidget*>("quorvaleContentResults");
        QCOMPARE(results->currentIndex(), 0);
        m_page->findChild<QLineEdit*>("filterEdit")->setText("zzz-nothing");
        QCOMPARE(results->currentIndex(), 1);
        QCOMPARE(m_page->findChild<QLabel*>("quorvaleSummaryTitle")->text(), QString("No matching content"));
        m_page->findChild<QLineEdit*>("filterEdit")->clear();
        QCOMPARE(results->currentIndex(), 0);
    }

    // Locking needs an unlocked record in the selection and unlocking a locked one, so the mixed
    // pair allows both. Update goes off only when everything selected is locked; "plain" has no
    // record and can still be updated. Changing the version takes exactly one item with a record,
    // so the pair is refused although both have one.
    void actionStates_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<bool>("update");
        QTest::addColumn<bool>("lock");
        QTest::addColumn<bool>("unlock");
        QTest::addColumn<bool>("changeVersion");
        QTest::newRow("all locked") << QStringList{ "locked1", "locked2" } << false << false << true << false;
        QTest::newRow("two with metadata") << QStringList{ "open1", "locked1" } << true << true << true << false;
        QTest::newRow("one without metadata") << QStringList{ "plain" } << true << false << false << false;
        QTest::newRow("one with metadata") << QStringList{ "open1" } << true << true << false << true;
    }

    void actionStates()
    {
        makeFolder({ "locked1", "locked2", "open1", "plain" },
                   { { "locked1", true }, { "locked2", true }, { "open1", false } });
        QFETCH(QStringList, selection);
        select(selection);
        QTEST(action("actionUpdateItem")->isEnabled(), "update");
        QTEST(action("actionLockUpdates")->isEnabled(), "lock");
        QTEST(action("actionUnlockUpdates")->isEnabled(), "unlock");
        QTEST(action("actionChangeVersion")->isEnabled(), "changeVersion");
        QVERIFY(action("actionRemoveItem")->isEnabled());
        QVERIFY(action("actionExportMetadata")->isEnabled());
        QCOMPARE(m_page->findChild<QLabel*>("quorvalePanelCaption")->text(),
                 QString("%1 selected").arg(selection.size()));
    }

    // The suffix is put together from counts, and a part that would be zero is left out. With
    // three items and two selected all three parts show; once the selection is cleared and all
    // three are disabled, only the installed count remains.
    void suffixForms()
    {
        makeFolder({ "a", "b", "c" });
        QCOMPARE(m_page->headerInfoText(), QString(" (3 installed, 3 enabled)"));
        select({ "a", "b" });
        QCOMPARE(m_page->headerInfoText(), QString(" (3 installed, 3 enabled, 2 selected)"));
        view()->selectionModel()->clearSelection();
        m_model->setResourceEnabled({ m_model->index(0), m_model->index(1), m_model->index(2) }, EnableAction::DISABLE);
        // Disabling reaches the header through the model's own updates, so this is waited for,
        // while the selection changes above show at once.
        QTRY_COMPARE(m_page->headerInfoText(), QString(" (3 installed)"));
    }

    void headerInfoReachesContainer()
    {
        makeFolder({ "a" });
        QString reported;
        m_page->headerInfoHandler = [&reported](const QString& id, const QString& text) {
            QCOMPARE(id, QString("test-content"));
            reported = text;
        };
        select({ "a" });
        QCOMPARE(reported, QString(" (1 installed, 1 enabled, 1 selected)"));
    }

    // A single file goes without a question, a folder or several items ask first, and a running
    // game asks even for one file, under another title. The text column is compared only when a
    // question was shown.
    void removalQuestions_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("firstText");
        QTest::newRow("one file") << QStringList{ "a" } << false << QStringList{} << QString();
        QTest::newRow("one folder") << QStringList{ "folder" } << false << QStringList{ "Confirm Removal" }
                                    << QString("You are about to remove the folder \"folder\".\n"
                                               "This may be permanent and it will be gone from the parent folder.\n\n"
                                               "Are you sure?");
        QTest::newRow("two") << QStringList{ "a", "folder" } << false << QStringList{ "Confirm Removal" }
                             << QString("You are about to remove 2 items.\n"
                                        "This may be permanent and they will be gone from the folder.\n\nAre you sure?");
        QTest::newRow("one file while running") << QStringList{ "a" } << true << QStringList{ "Confirm Delete" }
                                                << QString("If you remove this resource while the game is running it "
                                                           "may crash your game.\nAre you sure you want to do this?");
    }

    void removalQuestions()
    {
        // Made before makeFolder(), so that the model finds the folder in its first load and
        // rowOf() can select it by its bare name.
        QDir().mkpath(m_folder + "/folder");
        TestFiles::write(m_folder + "/folder/pack.mcmeta", "{}");
        makeFolder({ "a", "b" }, {}, {}, ContentKind::ResourcePacks, true);
        QFETCH(QStringList, selection);
        QFETCH(bool, running);
        m_instance->setRunning(running);
        select(selection);
        DialogAnswers boxes;  // every question answered No
        // The key press has to return without being reported as spinning an event loop: the
        // question is shown and answered later, not waited for inside the handler.
        QVERIFY(!spinsEventLoop([this] { QTest::keyClick(view(), Qt::Key_Delete, Qt::ShiftModifier); }));
        QTEST(boxes.titles(), "titles");
        // With a question, No has to leave a.jar alone; without one, the key press alone has to
        // remove it. In the running case the same single file is kept only because the question
        // was declined.
        if (!boxes.seen.isEmpty()) {
            QTEST(boxes.seen.first().text, "firstText");
            QTRY_VERIFY(boxes.allClosed());
            QVERIFY(QFile::exists(m_folder + "/a.jar"));
        } else {
            QTRY_VERIFY(!QFile::exists(m_folder + "/a.jar"));
        }
        m_instance->setRunning(false);
    }

    void activationTogglesAllSelected()
    {
        makeFolder({ "a", "b", "c" });
        m_model->setResourceEnabled({ m_model->index(0) }, EnableAction::DISABLE);
        QTRY_VERIFY(!m_model->at(0)->enabled());
        select({ "a", "b", "c" });
        m_page->itemActivated(view()->model()->index(0, 0));
        // Each toggles from its own state: the disabled one comes on, the other two go off.
        const auto enabledCount = [this] {
            const QList<Resource*> all = m_model->allResources();
            return int(std::count_if(all.begin(), all.end(), [](Resource* r) { return r->enabled(); }));
        };
        // Before the call b and c are enabled, so the count is 2; afterwards only a is, which
        // makes 1. Giving all three one common state would end at 0 or 3.
        QTRY_COMPARE(enabledCount(), 1);
    }

    void plusWithModifierOpensAddFile()
    {
        makeFolder({ "a" });
        bool opened = false;
        DialogAnswers answers;
        answers.next<QFileDialog>([&opened](QFileDialog* chooser) {
            // The chooser is rejected from inside the callback, so the case adds no file and
            // leaves no dialog open.
            opened = true;
            chooser->reject();
        });
        QTest::keyClick(view(), Qt::Key_Plus, Qt::ControlModifier);
        QTRY_VERIFY(opened);
    }

    void actionsMenuContents()
    {
        makeFolder({ "a" });
        // Takes the first tool button with this text. The cast gives both return statements the
        // same type, as the lambda's deduced return type requires.
        auto* button = [this] {
            for (auto* b : m_page->findChildren<QToolButton*>())
                if (b->text() == "ACTIONS")
                    return b;
            return static_cast<QToolButton*>(nullptr);
        }();
        QVERIFY(button);
        QMenu* menu = button->menu();
        QVERIFY(dynamic_cast<VeskMenu*>(menu));
        // Runs whatever is connected to the signal without putting a menu on the screen, so
        // entries filled in on opening are there to be read.
        emit menu->aboutToShow();
        QList<QAction*> actions;
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                actions.append(a);
        QVERIFY(actions.contains(action("actionUpdateItem")));
        QVERIFY(actions.contains(action("actionResetItemMetadata")));
        QVERIFY(actions.contains(action("actionViewFolder")));
        // These five must not be listed in the menu; the loop names the one that slipped in.
        for (const char* name : { "actionDownloadItem", "actionAddItem", "actionEnableItem", "actionDisableItem",
                                  "actionRemoveItem" })
            QVERIFY2(!actions.contains(action(name)), name);
    }

    // The delegate raises a row to at least 52 and keeps anything taller: 30 becomes 52 and 60
    // stays 60.
    void rowHeights_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("shown");
        QTest::newRow("30 grows") << 30 << 52;
        QTest::newRow("60 stays") << 60 << 60;
    }

    void rowHeights()
    {
        makeFolder({});
        // Only the delegate is under test, so it gets a model of its own whose size hint can be
        // set per row; the page's folder stays empty.
        QStandardItemModel rows;
        auto* item = new QStandardItem("x");
        QFETCH(int, base);
        item->setData(QSize(100, base), Qt::SizeHintRole);
        rows.appendRow(item);
        QStyleOptionViewItem option;
        QTEST(view()->itemDelegate()->sizeHint(option, rows.index(0, 0)).height(), "shown");
    }

    // One trigger acts on the whole selection: the https address is opened, while the file address
    // and the item without a homepage are passed over in silence.
    void homepageOpensOnlyWebAddresses()
    {
        makeFolder({ "web", "local", "none" }, {},
                   { { "web", "https://example.org/web" }, { "local", "file:///etc/passwd" } });
        select({ "web", "local", "none" });
        action("actionViewHomepage")->trigger();
        QCOMPARE(m_services.openedUrls, (QList<QUrl>{ QUrl("https://example.org/web") }));
    }

    // The shared flows

    void updateUpToDateTexts_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QString>("text");
        QTest::newRow("one item") << QStringList{ "<b>solo</b>" } << QStringList{} << "'<b>solo</b>' is up-to-date! :)";
        QTest::newRow("folder") << QStringList{ "a", "b" } << QStringList{} << "All mods are up-to-date! :)";
        QTest::newRow("selection") << QStringList{ "a", "b", "c" } << QStringList{ "a", "b" }
                                   << "All selected mods are up-to-date! :)";
    }

    void updateUpToDateTexts()
    {
        QFETCH(QStringList, items);
        makeFolder(items, {}, {}, ContentKind::ResourcePacks);
        QFETCH(QStringList, selection);
        select(selection);
        DialogAnswers boxes;
        boxes.answers = { { "Update checker", QMessageBox::Ok } };
        m_page->actions->update();
        // The dialog is made within update(), but its result is queued, so the message below has
        // to be waited for.
        QCOMPARE(m_opener.updateDialogs, 1);
        QTRY_COMPARE(boxes.titles(), QStringList{ "Update checker" });
        QFETCH(QString, text);
        QString expected = text;
        // The rows are written for mods while the page holds resource packs, so "All mods are
        // up-to-date! :)" becomes "All resource packs are up-to-date! :)". The row for one item
        // has no such word and stays unchanged.
        expected.replace("mods", "resource packs");
        QCOMPARE(boxes.seen.first().text, expected);
        QCOMPARE(boxes.seen.first().format, Qt::PlainText);
    }

    // A check that could not check some items says so, naming them, never "up to date".
    void uncheckedItemsAreNotUpToDate()
    {
        makeFolder({ "a", "b" }, {}, {}, ContentKind::ResourcePacks);
        m_opener.checkResult = ContentUpdateDialog::CheckResult::NotChecked;
        m_opener.uncheckedReport = "a: Couldn't find a valid version\nb: Not Found";
        DialogAnswers boxes;
        boxes.answers = { { "Update checker", QMessageBox::Ok } };
        m_page->actions->update();
        QTRY_COMPARE(boxes.titles(), QStringList{ "Update checker" });
        const QString text = boxes.seen.first().text;
        QVERIFY2(!text.contains("up-to-date"), qPrintable(text));
        // The count matches the two lines of the report, and both items have to appear with their
        // reasons.
        QVERIFY2(text.contains("failed for 2") && text.contains("a: Couldn't find") && text.contains("b: Not Found"), qPrintable(text));
        QTRY_COMPARE(m_opener.updateDialogsGone, 1);
    }

    // The three flows share the loader question, and declining it has to stop each of them before
    // anything is opened.
    void missingLoaderDeclinedStops_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::newRow("download") << "download";
        QTest::newRow("update") << "update";
        QTest::newRow("change version") << "change version";
    }

    void missingLoaderDeclinedStops()
    {
        // The question is asked for mods, so this case uses that kind; the cases with resource
        // packs reach their dialogs without it. The record on "a" lets the version change get past
        // its own need for one item with metadata.
        makeFolder({ "a" }, { { "a", false } }, {}, ContentKind::Mods);
        select({ "a" });
        DialogAnswers boxes;
        boxes.answers = { { "Missing Mod Loader", QMessageBox::No } };
        QFETCH(QString, flow);
        if (flow == "download")
            m_page->actions->download();
        else if (flow == "update")
            m_page->actions->update();
        else
            m_page->actions->changeVersion();
        QCOMPARE(boxes.titles(), QStringList{ "Missing Mod Loader" });
        QTRY_VERIFY(boxes.allClosed());
        QCOMPARE(boxes.seen.first().text,
                 QString("You need to install a compatible mod loader before installing mods. Would you like to do so?"));
        QCOMPARE(m_opener.updateDialogs, 0);
        QCOMPARE(m_opener.dialogs.size(), 0);
    }

    void metadataDisabledRefuses()
    {
        makeFolder({ "a" }, {}, {}, ContentKind::ShaderPacks);
        // Switched on after the page was built, so the refusal cannot rest on a value read once at
        // construction.
        m_global->set("ModMetadataDisabled", true);
        DialogAnswers boxes;
        m_page->actions->update();
        QCOMPARE(boxes.titles(), QStringList{ "Error" });
        QTRY_VERIFY(boxes.allClosed());
        QCOMPARE(boxes.seen.first().text, QString("Shader pack updates are unavailable when metadata is disabled!"));
        QCOMPARE(m_opener.updateDialogs, 0);
    }

    // With no answer set up the question gets No. The stop has to come before the update dialog is
    // made, not merely before its tasks run.
    void runningQuestionDeclinedStops()
    {
        makeFolder({ "a" }, {}, {}, ContentKind::TexturePacks);
        m_instance->setRunning(true);
        DialogAnswers boxes;
        m_page->actions->update();
        QCOMPARE(boxes.titles(), QStringList{ "Confirm Update" });
        QTRY_VERIFY(boxes.allClosed());
        m_instance->setRunning(false);
        QVERIFY(boxes.seen.first().text.startsWith("Updating texture packs while the game is running"));
        QCOMPARE(m_opener.updateDialogs, 0);
    }

    void downloadResultZeroRunsNothing()
    {
        makeFolder({ "a" }, {}, {}, ContentKind::ResourcePacks);
        // The raw pointer stays readable after the flow, because the opener's list keeps its own
        // reference to the task until the next reset.
        auto* task = new QuickTask;
        m_opener.downloadTasks = { Task::Ptr(task) };
        m_page->actions->download();
        QCOMPARE(m_opener.dialogs.size(), 1);
        QPointer<QDialog> dialog = m_opener.dialogs.first();
        QSignalSpy rescans(m_model.get(), &ResourceFolderModel::updateFinished);
        // Zero is QDialog::Rejected, the result of a cancelled dialog.
        dialog->done(0);
        QCOMPARE(task->runs, 0);
        // Waiting for the dialog to be deleted lets the event loop run, which gives an unwanted
        // scan the time to show up before the count is checked.
        QTRY_VERIFY(!dialog);
        QCOMPARE(rescans.size(), 0);
    }

    void downloadAcceptedRunsAndRescans()
    {
        makeFolder({ "a" }, {}, {}, ContentKind::ResourcePacks);
        auto* ok = new QuickTask;
        m_opener.downloadTasks = { Task::Ptr(ok) };
        m_page->actions->download();
        // Starts counting only after download() has returned, so the scan seen below comes from
        // the finished run.
        QSignalSpy rescans(m_model.get(), &ResourceFolderModel::updateFinished);
        m_opener.dialogs.first()->done(QDialog::Accepted);
        QTRY_COMPARE(ok->runs, 1);
        QTRY_VERIFY(rescans.size() >= 1);
        QVERIFY(m_page->findChildren<QMessageBox*>().isEmpty());
    }

    void failedRunShowsError()
    {
        makeFolder({ "a" }, {}, {}, ContentKind::ResourcePacks);
        DialogAnswers boxes;
        boxes.answers = { { "Error", QMessageBox::Ok } };
        QSignalSpy rescans(m_model.get(), &ResourceFolderModel::updateFinished);
        // The run has to start and return without an event loop inside the call; the error
        // therefore shows up later and is waited for.
        QVERIFY(!spinsEventLoop([this] {
            m_page->actions->runDownloads("Download Resource Pack", { Task::Ptr(new QuickTask("disk full")) });
        }));
        // The error is looked for among all titles and then read from the last box, so other boxes
        // before it would not upset the case.
        QTRY_VERIFY(boxes.titles().contains("Error"));
        QVERIFY(boxes.seen.last().text.contains("disk full"));
        QCOMPARE(boxes.seen.last().format, Qt::PlainText);
        // The folder is read again whatever the outcome.
        QTRY_VERIFY(rescans.size() >= 1);
    }

    // The check reports updates in both rows, so only the user's choice separates one run from
    // none.
    void updateDialogChoiceDecides_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("runs");
        QTest::newRow("accepted runs the updates") << int(QDialog::Accepted) << 1;
        QTest::newRow("rejected runs nothing") << int(QDialog::Rejected) << 0;
    }

    void updateDialogChoiceDecides()
    {
        makeFolder({ "a" }, { { "a", false } }, {}, ContentKind::ResourcePacks);
        auto* update = new QuickTask;
        m_opener.checkResult = ContentUpdateDialog::CheckResult::HasUpdates;
        QFETCH(int, answer);
        m_opener.updateAnswer = answer;
        m_opener.updateTasks = { Task::Ptr(update) };
        QSignalSpy rescans(m_model.get(), &ResourceFolderModel::updateFinished);
        QVERIFY(!spinsEventLoop([this] { m_page->actions->update(); }));
        QCOMPARE(m_opener.updateDialogs, 1);
        // The dialog goes once its choice is made, whatever it was.
        QTRY_COMPARE(m_opener.updateDialogsGone, 1);
        QFETCH(int, runs);
        QTRY_COMPARE(update->runs, runs);
        if (runs > 0)
            QTRY_VERIFY(rescans.size() >= 1);
        QVERIFY(m_page->findChildren<QMessageBox*>().isEmpty());
    }

    // A question left open must not act on a page that is gone. The box is a child of the page and
    // goes with it, and both index files have to remain, since nobody answered Yes.
    void questionDiesWithItsPage()
    {
        makeFolder({ "a", "b" }, { { "a", false }, { "b", false } }, {}, ContentKind::DataPacks);
        select({ "a", "b" });
        m_page->actions->deleteMetadata();
        QPointer<QMessageBox> box = m_page->findChild<QMessageBox*>();
        QVERIFY(box);
        // Destroyed in the middle of the question on purpose; cleanup() copes with the pointer
        // being null by then.
        m_page.reset();
        QTRY_VERIFY(!box);
        QCoreApplication::processEvents();
        QVERIFY(QFile::exists(m_folder + "/.index/a.pw.toml"));
        QVERIFY(QFile::exists(m_folder + "/.index/b.pw.toml"));
    }

    void vanishedDialogRunsEmpty()
    {
        makeFolder({ "a" }, {}, {}, ContentKind::ResourcePacks);
        m_page->actions->download();
        // Deleting the dialog directly skips its normal finish, so the handler is called by hand
        // below, as if the user had accepted it.
        delete m_opener.dialogs.first().data();
        QSignalSpy rescans(m_model.get(), &ResourceFolderModel::updateFinished);
        // Has to be announced before the call that logs it. QTest fails the case if the warning
        // does not come, so this checks the message as well as hiding it.
        QTest::ignoreMessage(QtWarningMsg, "ResourceDownloadDialog vanished before we could collect tasks!");
        m_page->actions->downloadDialogFinished(QDialog::Accepted);
        // No tasks could be collected, yet the folder is read again as after any run.
        QTRY_VERIFY(rescans.size() >= 1);
    }

    void changeVersionNeedsOneRecord_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<int>("dialogs");
        QTest::newRow("two selected") << QStringList{ "a", "b" } << 0;
        QTest::newRow("no metadata") << QStringList{ "b" } << 0;
        QTest::newRow("one record") << QStringList{ "a" } << 1;
    }

    void changeVersionNeedsOneRecord()
    {
        makeFolder({ "a", "b" }, { { "a", false } }, {}, ContentKind::ResourcePacks);
        QFETCH(QStringList, selection);
        select(selection);
        // The game counts as running throughout, and the row with one record still has to open its
        // dialog: changing a version does not stop for the running question that update() asks.
        m_instance->setRunning(true);
        m_page->actions->changeVersion();
        m_instance->setRunning(false);
        QTEST(int(m_opener.dialogs.size()), "dialogs");
        if (!m_opener.dialogs.isEmpty()) {
            // The dialog opens on one known project, so its first search is suppressed and it is
            // handed the record of the selected item instead.
            QVERIFY(m_opener.suppressed.first());
            QVERIFY(m_opener.metadataGiven);
            QCOMPARE(m_opener.metadataGiven->slug, QString("a"));
        }
    }

    // Only the number of items decides whether a question is asked: one goes straight ahead, two
    // bring up a single box for both.
    void deleteMetadata_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("one asks nothing") << QStringList{ "a" } << QStringList{};
        QTest::newRow("two ask once") << QStringList{ "a", "b" } << QStringList{ "Confirm Removal" };
    }

    void deleteMetadata()
    {
        makeFolder({ "a", "b" }, { { "a", false }, { "b", false } }, {}, ContentKind::DataPacks);
        QFETCH(QStringList, selection);
        select(selection);
        DialogAnswers boxes;
        boxes.answers = { { "Confirm Removal", QMessageBox::Yes } };
        m_page->actions->deleteMetadata();
        QTEST(boxes.titles(), "titles");
        if (selection.size() > 1)
            QCOMPARE(boxes.seen.first().text, QString("You are about to remove the metadata for 2 data packs.\nAre you sure?"));
        // The record goes while the jar stays: deleting metadata must not touch the content
        // itself.
        QTRY_VERIFY(!QFile::exists(m_folder + "/.index/a.pw.toml"));
        QVERIFY(QFile::exists(m_folder + "/a.jar"));
    }
};

QTEST_MAIN(ContentPageTest)
#include "ContentPageTest.moc"
