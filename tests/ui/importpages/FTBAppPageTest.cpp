/*
 * Runs the import list model, its filter and the import page against instance folders written
 * under a temporary directory. Before each test, init() builds the settings and icon list,
 * installs the services that point to them and redirects the home folder; cleanup() undoes this in
 * reverse and empties the directory. Tests plant a settings file and instance folders, then either
 * drive the model directly or build a PageHost, which places the page in a container next to a
 * placeholder and gives it a dialog to receive its tasks. Folders must be written before the model
 * or page is opened, since that is when they are read.
 */
#include "InstalledUiServices.h"
#include "ui/pages/modplatform/import_ftb/ImportFTBPage.h"

#include "InstalledUiServices.h"
#include "core/settings/INISettingsObject.h"
#include "instances/IconList.h"
#include "instances/InstanceTask.h"
#include "modpacks/ftb_app/FTBAppReaders.h"
#include "support/NewInstanceSettings.h"
#include "support/TestServices.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/dialogs/NewInstancePageMakers.h"
#include "ui/pages/PageContainer.h"
#include "ui/pages/modplatform/import_ftb/FilterModel.h"
#include "ui/pages/modplatform/import_ftb/ListModel.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <optional>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace ftbapppagetest {

QByteArray image(const char* format)
{
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

// A failed QVERIFY returns from this helper only: the failure is recorded, but the calling test
// runs on.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// An FTB App instance folder as the FTB App leaves it.
void writeInstance(const QString& folder, const QString& name, int id, const QString& mc)
{
    // The name doubles as the uuid, so instances in one test need distinct names to have distinct
    // uuids. Only name, id and Minecraft version vary between instances.
    const QJsonObject object{ { "uuid", name },  { "id", id },          { "versionId", 1 },
                              { "name", name },  { "version", "1.0" },  { "mcVersion", mc },
                              { "totalPlayTime", 0 }, { "modLoader", "fabric-0.16.9" } };
    write(folder + "/instance.json", QJsonDocument(object).toJson());
}

// Column 0 in the model's own row order, so a caller can check sorting by comparing lists; a
// caller that doesn't care about order has to sort the result.
QStringList names(QAbstractItemModel& model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row, 0).data().toString();
    return out;
}

// Does nothing when run; a test only needs it to be present in the dialog or gone from it.
struct IdleTask : InstanceTask {
    void executeTask() override {}
};

struct NoPages : NewInstancePageMakers {
    QList<NewInstancePageMaker> makers() const override { return {}; }
};

class OtherPage : public QWidget, public BasePage {
public:
    QString id() const override { return "other"; }
    QString displayName() const override { return "Other"; }
    QIcon icon() const override { return {}; }
};

// The dialog does not list this page: it runs in a plain container beside a
// placeholder page and hands its tasks to a dialog without pages of its own.
struct PageHost : BasePageProvider {
    // Declared ahead of the container so that it is destroyed after it: the page is given this
    // dialog's address.
    NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
    FTBImportAPP::ImportFTBPage* page = nullptr;
    std::unique_ptr<PageContainer> container;

    // The container is created in the body, once the other members are initialised, because it is
    // given this object as its provider and getPages() uses the dialog and sets page.
    explicit PageHost(const QString& first = "import_ftb") { container = std::make_unique<PageContainer>(this, first); }
    QList<BasePage*> getPages() override
    {
        // Each call makes new pages, and page points to the latest one.
        page = new FTBImportAPP::ImportFTBPage({ .instances = installedUiServices().instances }, &dialog);
        return { page, new OtherPage };
    }
    QString dialogTitle() override { return "FTB App"; }
    template <class T>
    T* find(const char* name) const
    {
        // Looks through all descendants by object name and gives null when name or type doesn't
        // match. The tests use the result unchecked, so renaming a widget on the page has to be
        // followed here.
        return container->findChild<T*>(name);
    }
};

}  // namespace ftbapppagetest

using namespace ftbapppagetest;

// The FTB App instance list, its filter and the import page, on folders the
// tests write under a temporary home.
class FTBAppPageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<IconList> m_icons;
    TestServices m_services;
    NoPages m_makers;
    // Optional, so that the installation can begin in init() and end in cleanup() for each test
    // instead of lasting as long as the test object.
    std::optional<InstanceServices::Scoped> m_installed;
    std::optional<NewInstancePageMakers::Scoped> m_makersInstalled;

    // Taken when the test object is constructed, before any test swaps the chooser, so cleanup()
    // can put it back.
    FTBImportAPP::ImportFTBPage::DirectoryChooser m_defaultChooser = FTBImportAPP::ImportFTBPage::directoryChooser();

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    void detectedFolder(const QString& folder)
    {
        // Detection starts from the home folder, which init() points at "home" in the temporary
        // directory, and takes the instance folder from instanceLocation in this file.
        write(path("home/.ftba/storage/settings.json"),
              QJsonDocument(QJsonObject{ { "instanceLocation", folder } }).toJson());
    }

    static void select(QTreeView* view, const QString& name)
    {
        // Rows are those the view shows, after filtering and sorting. A name that isn't found
        // leaves the selection as it was.
        for (int row = 0; row < view->model()->rowCount(); ++row)
            if (view->model()->index(row, 0).data().toString() == name)
                view->setCurrentIndex(view->model()->index(row, 0));
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_global = std::make_unique<INISettingsObject>(path("global.cfg"));
        registerNewInstanceSettings(*m_global, path("instances"));
        // Empty by default: the tests of pure detection and of a cancelled choice rely on no
        // folder being set.
        m_global->registerSetting("FTBAppInstancesPath", QString());
        QDir().mkpath(path("instances"));
        m_icons = std::make_unique<IconList>(QStringList{}, path("icons"));
        m_services.global = m_global.get();
        m_services.iconList = m_icons.get();
        // Installed after the pointers above are filled in; m_services doesn't own what they point
        // to.
        m_installed.emplace(&m_services);
        m_makersInstalled.emplace(&m_makers);
        FTBImportAPP::homeFolder() = [this] { return path("home"); };
    }

    void cleanup()
    {
        FTBImportAPP::homeFolder() = [] { return QDir::homePath(); };
        FTBImportAPP::ImportFTBPage::directoryChooser() = m_defaultChooser;
        // The scopes end before the icon list and settings are destroyed, so nothing installed
        // points to a deleted object.
        m_makersInstalled.reset();
        m_installed.reset();
        m_icons.reset();
        m_global.reset();
        // All tests share one temporary directory, and instances left in it would show up in the
        // next test's list. Removing it takes the directory itself too, so it is made again.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void scans_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("setting empty: detected only") << "" << QStringList{ "Alpha", "Linked" };
        // The same folder reached both ways must be scanned once: Alpha and Linked appear one time
        // each, not twice.
        QTest::newRow("setting equal to detected") << "detected" << QStringList{ "Alpha", "Linked" };
        QTest::newRow("both folders") << "chosen" << QStringList{ "Alpha", "Chosen", "Linked" };
    }

    void scans()
    {
        QFETCH(QString, setting);
        detectedFolder(path("detected"));
        writeInstance(path("detected/alpha"), "Alpha", 1, "1.21.11");
        writeInstance(path("elsewhere/linked"), "Linked", 2, "1.20.1");
        // The linked instance lies outside the scanned folder, yet every data row expects it, so
        // links to folders have to be followed.
        QVERIFY(QFile::link(path("elsewhere/linked"), path("detected/link")));
        // Neither a plain file nor a folder without instance.json may be listed.
        write(path("detected/plain-file"), "not a folder");
        QDir().mkpath(path("detected/empty-folder"));
        writeInstance(path("chosen/one"), "Chosen", 3, "1.19.2");
        if (!setting.isEmpty())
            m_global->set("FTBAppInstancesPath", path(setting));

        FTBImportAPP::ListModel model({ .instances = installedUiServices().instances });
        // Attached before reload(), so the model's change signals during the scan are checked as
        // well as its final state.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 0);
        model.reload();
        QStringList listed = names(model);
        listed.sort();
        QTEST(listed, "listed");
        QCOMPARE(model.instancesPath(), setting.isEmpty() ? path("detected") : path(setting));
        // After the scan any of the instances may be first; the checks below hold for each, as all
        // their versions begin with "1.".
        const QModelIndex row = model.index(0, 0);
        QCOMPARE(row.data(Qt::SizeHintRole).toSize(), QSize(0, 58));
        QCOMPARE(row.data(Qt::UserRole + 3).toBool(), false);
        QVERIFY(row.data(Qt::ToolTipRole).toString().startsWith("Minecraft 1."));
    }

    void sortAndSearch()
    {
        detectedFolder(path("detected"));
        writeInstance(path("detected/a"), "Pack 10", 1, "1.20.1");
        writeInstance(path("detected/b"), "Pack 2", 2, "1.21.11");
        writeInstance(path("detected/c"), "All The Mods ATM9", 3, "1.7.10");
        PageHost host;
        auto* sortBox = host.find<QComboBox>("sortByBox");
        QCOMPARE(sortBox->count(), 2);
        QCOMPARE(sortBox->itemText(0), "Sort by Game Version");
        QCOMPARE(sortBox->itemText(1), "Sort by Name");
        QCOMPARE(sortBox->currentText(), "Sort by Game Version");
        auto* view = host.find<QTreeView>("modpackList");
        // Newest game version first, compared number by number: 1.21.11, 1.20.1, 1.7.10. Compared
        // as text, 1.7.10 would lead.
        QCOMPARE(names(*view->model()), QStringList({ "Pack 2", "Pack 10", "All The Mods ATM9" }));
        sortBox->setCurrentText("Sort by Name");
        // Digits in names count as numbers, so Pack 2 precedes Pack 10.
        QCOMPARE(names(*view->model()), QStringList({ "All The Mods ATM9", "Pack 2", "Pack 10" }));

        // Matching ignores case and surrounding blanks, so this finds "ATM9", while the term
        // itself is handed back exactly as it was set.
        host.page->setSearchTerm("  atm ");
        QCOMPARE(host.page->getSearchTerm(), "  atm ");
        QCOMPARE(names(*view->model()), QStringList({ "All The Mods ATM9" }));
        host.find<QLineEdit>("searchEdit")->clear();
        QCOMPARE(view->model()->rowCount(), 3);
    }

    void invalidSortingKeepsOrder()
    {
        detectedFolder(path("detected"));
        writeInstance(path("detected/a"), "B", 1, "1.20.1");
        FTBImportAPP::ListModel model({ .instances = installedUiServices().instances });
        model.reload();
        FTBImportAPP::FilterModel filter;
        filter.setSourceModel(&model);
        QCOMPARE(filter.currentSortingText(), "Sort by Game Version");
        // 5 is none of the offered sortings, so the lookup of its text comes back empty.
        filter.setSorting(FTBImportAPP::FilterModel::Sorting(5));
        QCOMPARE(filter.currentSortingText(), QString());
    }

    void firstOpeningClears()
    {
        detectedFolder(path("detected"));
        writeInstance(path("detected/a"), "Pack One", 42, "1.21.11");
        PageHost host("other");
        host.dialog.setCreationTask("Earlier", new IdleTask);
        auto* view = host.find<QTreeView>("modpackList");
        // The page hasn't been opened yet, and scanning waits for that.
        QCOMPARE(view->model()->rowCount(), 0);
        host.container->selectPage("import_ftb");
        QCOMPARE(view->model()->rowCount(), 1);
        // Opening the page with nothing selected drops the task another page left in the dialog.
        QVERIFY(!host.dialog.takeCreationTask());

        // A choice made while another page shows waits for the next opening.
        host.container->selectPage("other");
        select(view, "Pack One");
        QVERIFY(!host.dialog.takeCreationTask());
        host.container->selectPage("import_ftb");
        // The taken task belongs to the caller, hence the unique_ptr.
        std::unique_ptr<InstanceTask> task(host.dialog.takeCreationTask());
        QVERIFY(task);
    }

    void icons_data()
    {
        QTest::addColumn<QString>("kind");  // folder.jpg, logo or none
        QTest::newRow("folder.jpg") << "folder.jpg";
        QTest::newRow("logo") << "logo";
        QTest::newRow("none") << "none";
    }

    void icons()
    {
        QFETCH(QString, kind);
        detectedFolder(path("detected"));
        writeInstance(path("detected/a"), "Pack One", 42, "1.21.11");
        // The logo file is one zero byte followed by PNG data, so unlike folder.jpg it isn't a
        // plain image file. The third kind writes neither.
        if (kind == "folder.jpg")
            write(path("detected/a/folder.jpg"), image("JPG"));
        else if (kind == "logo")
            write(path("detected/a/.ftbapp/logo"), QByteArray(1, 0) + image("PNG"));

        // The system's temporary folder is shared with other programs, so the test compares
        // against what was there before rather than expecting none.
        const QStringList before = QDir::temp().entryList({ "icon*.png" });
        auto host = std::make_unique<PageHost>();
        select(host->find<QTreeView>("modpackList"), "Pack One");
        const QStringList written = QDir::temp().entryList({ "icon*.png" });
        // Only the logo needs a temporary picture; folder.jpg can be used where it lies.
        QCOMPARE(written.size() - before.size(), kind == "logo" ? 1 : 0);

        host->dialog.accept();
        // The key joins the instance's name and id, here "Pack One" and 42. The stored file ends
        // in .jpg for both kinds, even though the logo holds PNG data.
        QCOMPARE(QFile::exists(path("icons/ftb_Pack One_42.jpg")), kind != "none");
        QCOMPARE(host->dialog.iconKey() == "ftb_Pack One_42", kind != "none");

        // Destroying the host midway shows that the temporary picture goes with it.
        host.reset();
        QCOMPARE(QDir::temp().entryList({ "icon*.png" }), before);
    }

    void browsing_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("chosen") << false;
        QTest::newRow("cancelled") << true;
    }

    void browsing()
    {
        QFETCH(bool, cancelled);
        detectedFolder(path("detected"));
        writeInstance(path("detected/a"), "Detected", 1, "1.21.11");
        writeInstance(path("mine/b"), "Mine", 2, "1.21.11");
        QString start;
        // Stands in for the folder dialog and answers before returning, so the results can be
        // checked right after the click. It refers to locals of this test, and cleanup() replaces
        // it afterwards.
        FTBImportAPP::ImportFTBPage::directoryChooser() =
            [&](QWidget*, const QString&, const QString& from, std::function<void(const QString&)> answer) {
                start = from;
                answer(cancelled ? QString() : path("mine"));
            };
        PageHost host;
        auto* view = host.find<QTreeView>("modpackList");
        QCOMPARE(view->model()->rowCount(), 1);
        QTest::mouseClick(host.find<QPushButton>("browseButton"), Qt::LeftButton);
        QCOMPARE(start, path("detected"));
        QCOMPARE(m_global->get("FTBAppInstancesPath").toString(), cancelled ? QString() : path("mine"));
        // A chosen folder adds to the detected one, giving 1 + 1 = 2 rows; an empty answer counts
        // as cancelled and changes neither setting nor list.
        QCOMPARE(view->model()->rowCount(), cancelled ? 1 : 2);
    }
};

QTEST_MAIN(FTBAppPageTest)
#include "FTBAppPageTest.moc"
