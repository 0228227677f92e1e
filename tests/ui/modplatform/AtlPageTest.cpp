/*
 * Drives the ATLauncher page through its widgets and checks what it suggests to the new instance
 * dialog: task, name and icon. Before each test a two-pack index is served, the dialog is built
 * and handed to the page, and the page goes into a container, after which its list loads by
 * itself. Tests that need packs therefore begin by waiting for two rows. Selecting a pack or
 * another version gives the dialog a new creation task, which shows as an enabled Ok button.
 */
#include "InstalledUiServices.h"
#include "ui/pages/modplatform/atlauncher/AtlPage.h"

#include "ui/pages/BasePageProvider.h"
#include "ui/pages/PageContainer.h"

#include "InstalledUiServices.h"
#include "NewInstancePagesFixture.h"
#include "modpacks/atlauncher/PackInstallTask.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/pages/modplatform/atlauncher/AtlFilterModel.h"
#include "ui/pages/modplatform/atlauncher/AtlListModel.h"
#include "ui/widgets/ProjectDescriptionPage.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

// The ATLauncher page, not listed by the dialog: shown in a plain container,
// suggesting to a new instance dialog without pages of its own.
class AtlPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<NewInstancePagesFixture> m_f;
    std::unique_ptr<NewInstanceDialog> m_dialog;
    std::unique_ptr<OnePage> m_provider;
    std::unique_ptr<PageContainer> m_container;
    // Plain pointer that this class does not delete; it is set in init and cleared once the
    // container, provider and dialog are gone.
    AtlPage* m_page = nullptr;

    static QPushButton* ok(NewInstanceDialog& dialog)
    {
        return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    }
    static QString name(NewInstanceDialog& dialog) { return dialog.findChild<QLineEdit*>("instNameTextBox")->text(); }
    QTreeView* packs() const { return m_page->findChild<QTreeView*>("packView"); }
    QComboBox* versions() const { return m_page->findChild<QComboBox*>("versionSelectionBox"); }

    void serveIndex()
    {
        auto pack = [](int id, int position, const QString& name, const QStringList& versions, const QString& description) {
            QJsonArray list;
            for (const QString& version : versions)
                list.append(QJsonObject{ { "version", version }, { "minecraft", "1.21.11" } });
            return QJsonObject{ { "id", id }, { "position", position }, { "name", name }, { "type", "public" },
                                { "versions", list }, { "description", description } };
        };
        m_f->services.atlIndex = QJsonDocument(QJsonArray{ pack(42, 1, "My Pack 2!", { "2.0", "1.0" }, "Line one\nLine two"),
                                                           pack(7, 2, "Other", { "3" }, "Other pack") })
                                     .toJson();
    }

private slots:
    void init()
    {
        m_f = std::make_unique<NewInstancePagesFixture>();
        QVERIFY(m_f->ok());
        serveIndex();
        // Has to come before the dialog is built, or the dialog would get pages of its own.
        m_f->makers.list = {};
        m_dialog = std::make_unique<NewInstanceDialog>(NewInstanceDialog::Services{ installedUiServices() });
        m_page = new AtlPage({ .net = installedUiServices().net }, m_dialog.get());
        m_provider = std::make_unique<OnePage>(m_page);
        m_container = std::make_unique<PageContainer>(m_provider.get());
    }
    void cleanup()
    {
        // Reverse order of creation: the container was given the provider, the page was given the
        // dialog, and the fixture under them all goes last.
        m_container.reset();
        m_provider.reset();
        m_dialog.reset();
        m_page = nullptr;
        m_f.reset();
    }

    void listAskedOnce()
    {
        QTRY_COMPARE_WITH_TIMEOUT(packs()->model()->rowCount(), 2, 10000);
        // Leaves and reopens the page by hand; the loaded list must serve again, so the count
        // stays at one.
        m_page->isCurrent = false;
        m_page->closed();
        m_page->isCurrent = true;
        m_page->opened();
        QCoreApplication::processEvents();
        QCOMPARE(m_f->services.count("/atl/launcher/json/packsnew.json"), 1);
        // Smallest position first.
        QCOMPARE(packs()->model()->index(0, 0).data().toString(), QString("My Pack 2!"));
        QCOMPARE(m_page->findChild<QComboBox*>("sortByBox")->currentText(), QString("Sort by Popularity"));
    }

    void versionChoiceReplacesTheTask()
    {
        NewInstanceDialog& dialog = *m_dialog;
        QTRY_COMPARE_WITH_TIMEOUT(packs()->model()->rowCount(), 2, 10000);
        packs()->setCurrentIndex(packs()->model()->index(0, 0));
        QCOMPARE(name(dialog), QString("My Pack 2!"));
        QVERIFY(ok(dialog)->isEnabled());
        QCOMPARE(versions()->count(), 2);
        // Versions keep the order served, and the first one, 2.0, is chosen without a click.
        QCOMPARE(versions()->currentText(), QString("2.0"));
        const auto* description = m_page->findChild<ProjectDescriptionPage*>("packDescription");
        QCOMPARE(description->toPlainText(), QString("Line one\nLine two"));
        // The bare newline must not reach the HTML, where it would show as a space; the break has
        // to be markup.
        QVERIFY(!description->toHtml().contains("Line one\nLine two"));

        // Taking the task passes it to the caller. first stays alive until the end, so the second
        // task cannot reuse its address and the comparison of the two pointers means something.
        std::unique_ptr<InstanceTask> first(dialog.takeCreationTask());
        QVERIFY(dynamic_cast<ATLauncher::PackInstallTask*>(first.get()));
        versions()->setCurrentIndex(1);
        QPointer<InstanceTask> second(dialog.takeCreationTask());
        QVERIFY(dynamic_cast<ATLauncher::PackInstallTask*>(second.data()));
        QVERIFY(second.data() != first.get());
        delete second.data();
        // Another choice again makes another task, and the dialog drops the one it held.
        versions()->setCurrentIndex(0);
        // Going by way of 0 matters: the box already stood at 1, and setting an unchanged index
        // emits no signal.
        versions()->setCurrentIndex(1);
        QVERIFY(ok(dialog)->isEnabled());
    }

    void clearedSelection_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::newRow("shown") << true;
        QTest::newRow("hidden") << false;
    }
    void clearedSelection()
    {
        QFETCH(bool, shown);
        NewInstanceDialog& dialog = *m_dialog;
        QTRY_COMPARE_WITH_TIMEOUT(packs()->model()->rowCount(), 2, 10000);
        packs()->setCurrentIndex(packs()->model()->index(0, 0));
        QVERIFY(ok(dialog)->isEnabled());
        // A hidden page leaves the dialog's suggestion alone when its selection goes, while the
        // shown page withdraws it, so Ok stays enabled only in the hidden row.
        m_page->isCurrent = shown;
        packs()->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
        QCOMPARE(ok(dialog)->isEnabled(), !shown);
    }

    void searchFiltersEveryKeystroke()
    {
        QTRY_COMPARE_WITH_TIMEOUT(packs()->model()->rowCount(), 2, 10000);
        // Typed key by key, # and #4 match nothing on the way, and #42 leaves the pack with id 42.
        // The filter answers at once, so nothing is waited for.
        QTest::keyClicks(m_page->findChild<QLineEdit*>("searchEdit"), "#42");
        QCOMPARE(packs()->model()->rowCount(), 1);
        // Replaces the typed text rather than adding to it. The count is 1 for both terms, so the
        // name below is what tells the two results apart.
        m_page->setSearchTerm("oth");
        QCOMPARE(packs()->model()->rowCount(), 1);
        QCOMPARE(m_page->getSearchTerm(), QString("oth"));
        QCOMPARE(packs()->model()->index(0, 0).data().toString(), QString("Other"));
    }

    void logoBecomesTheIcon()
    {
        NewInstanceDialog& dialog = *m_dialog;
        QTRY_COMPARE_WITH_TIMEOUT(packs()->model()->rowCount(), 2, 10000);
        packs()->setCurrentIndex(packs()->model()->index(0, 0));
        // The first suggestion starts the logo; the next one hands it over.
        QTRY_COMPARE_WITH_TIMEOUT(m_f->services.count("/atl/launcher/images/mypack2.png"), 1, 10000);
        // A counted request only means the server was asked; the icon is there once the reply has
        // been loaded. Row 0 of the list model is also My Pack 2!, the first record served.
        QTRY_VERIFY_WITH_TIMEOUT(!m_page->listModel()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull(), 10000);
        versions()->setCurrentIndex(1);
        dialog.accept();
        // The key is atl_ plus the logo's name without .png: My Pack 2! gives mypack2 and so
        // atl_mypack2.
        QCOMPARE(dialog.iconKey(), QString("atl_mypack2"));
        QVERIFY(QFile::exists(QDir::current().absoluteFilePath("icons/atl_mypack2.png")));
    }

    void texts()
    {
        QCOMPARE(m_page->id(), QString("atl"));
        QCOMPARE(m_page->displayName(), QString("ATLauncher"));
        QCOMPARE(m_page->helpPage(), QString("ATL-platform"));
        QCOMPARE(m_page->findChild<QLineEdit*>("searchEdit")->placeholderText(), QString("Search and filter..."));
        QStringList sorts;
        auto* box = m_page->findChild<QComboBox*>("sortByBox");
        for (int i = 0; i < box->count(); ++i)
            sorts << box->itemText(i);
        // The entries are alphabetical, so the default, Popularity, is the last one and not the
        // first.
        QCOMPARE(sorts, (QStringList{ "Sort by Game Version", "Sort by Name", "Sort by Popularity" }));
    }
};

QTEST_MAIN(AtlPageTest)
#include "AtlPageTest.moc"
