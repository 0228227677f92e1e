/*
 * Exercises the legacy FTB models, the private code store and the page against files in a
 * temporary directory and a local HTTP server. init builds settings, icons, services, network and
 * cache for each test; cleanup waits for open replies and then takes them down. Model tests fill a
 * ListModel by hand and read it back through roles or a FilterModel. Page tests set the server's
 * answers first, then build a host whose page loads from that server and hands its tasks to a
 * dialog the test can ask for them.
 */
#include "InstalledUiServices.h"
#include "ui/pages/modplatform/legacy_ftb/Page.h"

#include "InstalledUiServices.h"
#include "DialogAnswers.h"
#include "TestEnv.h"
#include "TestHttpServer.h"
#include "buildconfig/BuildConfigOverride.h"
#include "core/settings/INISettingsObject.h"
#include "instances/IconList.h"
#include "instances/InstanceTask.h"
#include "net/HttpMetaCache.h"
#include "support/NewInstanceSettings.h"
#include "support/TestServices.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/dialogs/NewInstancePageMakers.h"
#include "ui/pages/modplatform/legacy_ftb/FilterModel.h"
#include "ui/pages/modplatform/legacy_ftb/ListModel.h"
#include "ui/pages/modplatform/legacy_ftb/PrivatePackCodes.h"
#include "ui/pages/PageContainer.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QNetworkReply>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QNetworkReply>
#include <QTest>
#include <QTreeView>

#include <optional>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace legacyftbpagetest {

using Response = TestHttpServer::Response;
using LegacyFTB::Modpack;

// A non-empty code makes the pack private, an empty one public. The logo is derived from the name,
// so pack("A") leads to a request for A.png, and logosAreFetchedOnce and
// logoAnnouncesOnlyExistingRows depend on that.
Modpack pack(const QString& name, const QString& mc = "1.21.11", const QString& code = QString())
{
    Modpack p;
    p.name = name;
    p.mcVersion = mc;
    p.version = "1.0";
    p.oldVersions = { "1.0" };
    p.logo = name + ".png";
    p.packCode = code;
    p.source = code.isEmpty() ? LegacyFTB::PackSource::Public : LegacyFTB::PackSource::Private;
    return p;
}

QByteArray legacyFTBPagePng()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QStringList legacyFTBPageNames(QAbstractItemModel& model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row, 0).data().toString();
    return out;
}

// The dialog does not list this page: it runs in a plain container and hands
// its tasks to a dialog without pages of its own.
struct LegacyFTBPageNoPages : NewInstancePageMakers {
    QList<NewInstancePageMaker> makers() const override { return {}; }
};

// The dialog is declared before the container, so it is destroyed after it. The page in the
// container was given a pointer to the dialog, and the reverse order would leave that pointer
// dangling while the page is torn down.
struct LegacyFTBPagePageHost : BasePageProvider {
    NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
    LegacyFTB::Page* page = nullptr;
    std::unique_ptr<PageContainer> container;

    LegacyFTBPagePageHost() { container = std::make_unique<PageContainer>(this, "legacy_ftb"); }
    QList<BasePage*> getPages() override
    {
        page = new LegacyFTB::Page({ .net = installedUiServices().net }, &dialog);
        return { page };
    }
    QString dialogTitle() override { return "Legacy FTB"; }
    template <class T>
    T* find(const char* name) const
    {
        return container->findChild<T*>(name);
    }
};

}  // namespace legacyftbpagetest

using namespace legacyftbpagetest;

// The legacy FTB list models, the private codes file and the page in the new
// instance dialog, against a fake distribution server on loopback.
class LegacyFTBPageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<IconList> m_icons;
    TestServices m_services;
    LegacyFTBPageNoPages m_makers;
    std::optional<InstanceServices::Scoped> m_installed;
    std::optional<NewInstancePageMakers::Scoped> m_makersInstalled;
    std::unique_ptr<NetFixture> m_net;
    std::unique_ptr<HttpMetaCache> m_cache;
    std::unique_ptr<BuildConfigOverride> m_config;
    QString m_previousFolder;

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    void serveLists(const QByteArray& publicList, const QByteArray& thirdParty = "<modpacks/>")
    {
        m_net->server.setResponse("/ftb2/static/modpacks.xml", Response::ok(publicList));
        m_net->server.setResponse("/ftb2/static/thirdparty.xml", Response::ok(thirdParty));
    }


    // Finds the row by display name in the view's own model, so it works whatever the sorting. A
    // name that is not shown leaves the selection as it was; of several equal names the last one
    // wins.
    static void select(QTreeView* view, const QString& name)
    {
        for (int row = 0; row < view->model()->rowCount(); ++row)
            if (view->model()->index(row, 0).data().toString() == name)
                view->setCurrentIndex(view->model()->index(row, 0));
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_previousFolder = QDir::currentPath();
        // Relative file names resolve inside the temporary directory from here on. privatePacks
        // writes private_packs.txt there and expects the page to pick it up without being told a
        // path.
        QDir::setCurrent(m_dir.path());
        m_global = std::make_unique<INISettingsObject>(path("global.cfg"));
        registerNewInstanceSettings(*m_global, path("instances"));
        m_icons = std::make_unique<IconList>(QStringList{}, path("icons"));
        m_services.global = m_global.get();
        m_services.iconList = m_icons.get();
        m_installed.emplace(&m_services);
        m_makersInstalled.emplace(&m_makers);
        m_net = std::make_unique<NetFixture>();
        QVERIFY(m_net->listening());
        // A failed download is not tried again, which keeps request counts exact: the missing
        // B.png in logosAreFetchedOnce is counted once.
        m_net->env.retryLimit = 0;
        m_cache = std::make_unique<HttpMetaCache>(path("metacache"));
        m_cache->addBase("FTBPacks", path("cache/FTBPacks"));
        m_net->env.cache = m_cache.get();
        m_config = std::make_unique<BuildConfigOverride>();
        // Comes after the server is up, because its address is known only then. With this base the
        // public list is requested as /ftb2/static/modpacks.xml.
        m_config->setAddress("LEGACY_FTB_CDN_BASE", m_net->server.url("/ftb2/").toString());
    }

    void cleanup()
    {
        // The case's frame is gone: no answer of it may run in this wait.
        // Logo and list jobs of a page already gone end on the server's
        // answers, then delete themselves; on a busy machine that takes a
        // while, and a job still running at exit reads as a leak.
        QTest::qWait(100);
        QTRY_VERIFY_WITH_TIMEOUT(m_net->nam.findChildren<QNetworkReply*>().isEmpty(), 30000);
        // Destroys objects that called deleteLater while the network and cache they may refer to
        // still exist. Waiting alone does not guarantee it, since deferred deletions depend on the
        // event loop level.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_config.reset();
        // The network goes before the cache, because env.cache is a plain pointer to it. For the
        // same reason the installed services go before the icon list and the settings.
        m_net.reset();
        m_cache.reset();
        m_makersInstalled.reset();
        m_installed.reset();
        m_icons.reset();
        m_global.reset();
        QDir::setCurrent(m_previousFolder);
        // m_dir lives as long as the test class, so the folder is wiped and created anew for the
        // next init. The working directory was moved out first, as some platforms refuse to delete
        // the current one.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void toolTips_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("tip");
        // The limit is 100 characters: a text of 100 stays whole, one of 101 is cut to 97 plus
        // three dots. A line break or a space can move the cut forward, so the 127 characters of
        // the "<br>" row end after "abc" and the 131 of the last row end before the space.
        const QString hundred = QString(100, 'a');
        QTest::newRow("100") << hundred << hundred;
        QTest::newRow("101") << QString(101, 'a') << QString(97, 'a') + "...";
        QTest::newRow("<br>") << "abc<br>" + QString(120, 'b') << "abc...";
        QTest::newRow("last space") << QString(50, 'a') + " " + QString(80, 'b') << QString(50, 'a') + "...";
    }

    void toolTips()
    {
        QFETCH(QString, description);
        LegacyFTB::ListModel model({ .net = installedUiServices().net });
        Modpack p = pack("A");
        p.description = description;
        model.fill({ p });
        QTEST(model.index(0, 0).data(Qt::ToolTipRole).toString(), "tip");
    }

    // The result card draws the description as plain text: the service's
    // markup must not show as "<br>".
    void descriptionIsPlainText_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("shown");
        QTest::newRow("line breaks") << "Tech and magic.<br>Made for 1.7.10<BR/>Have fun" << "Tech and magic.\nMade for 1.7.10\nHave fun";
        // The decoded "<3" has to survive, so tags are removed before entities are turned into
        // characters; the other way round it could be taken for the start of a tag.
        QTest::newRow("tags and entities") << "<b>Big</b> &amp; <i>small</i> &lt;3" << "Big & small <3";
        QTest::newRow("plain") << "Just text" << "Just text";
    }
    void descriptionIsPlainText()
    {
        QFETCH(QString, description);
        LegacyFTB::ListModel model({ .net = installedUiServices().net });
        Modpack p = pack("A");
        p.description = description;
        model.fill({ p });
        QTEST(model.index(0, 0).data(Qt::UserRole + 2).toString(), "shown");
    }

    void rowsAndColours()
    {
        LegacyFTB::ListModel model({ .net = installedUiServices().net });
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        Modpack broken = pack("Broken");
        broken.broken = true;
        // Both flags are set on this pack, so the red expected for it shows that broken takes
        // precedence over hadEmptyVersions, which alone gives yellow.
        broken.hadEmptyVersions = true;
        Modpack flawed = pack("Flawed");
        flawed.hadEmptyVersions = true;
        model.fill({ broken, flawed, pack("Plain") });
        QCOMPARE(model.index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 50));
        QCOMPARE(model.index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(244, 229, 66));
        QVERIFY(!model.index(2, 0).data(Qt::ForegroundRole).isValid());
        QCOMPARE(model.index(2, 0).data(Qt::UserRole + 1).toString(), "Plain");
        QCOMPARE(model.index(2, 0).data(Qt::SizeHintRole).toSize(), QSize(0, 58));
        QCOMPARE(model.data(QModelIndex(), Qt::DisplayRole).toString(), "INVALID INDEX -1");

        model.removePack(-1);
        model.removePack(3);
        QCOMPARE(model.rowCount(), 3);
        model.addPack(pack("Later"));
        model.removePack(0);
        QCOMPARE(legacyFTBPageNames(model), QStringList({ "Flawed", "Plain", "Later" }));
    }

    void logoAnnouncesOnlyExistingRows_data()
    {
        QTest::addColumn<int>("packs");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("three") << 3;
    }

    void logoAnnouncesOnlyExistingRows()
    {
        QFETCH(int, packs);
        LegacyFTB::ListModel model({ .net = installedUiServices().net });
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<Modpack> list;
        for (int i = 0; i < packs; ++i)
            list << pack(QString::number(i));
        model.fill(list);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Calls the slot by name through the meta-object, in place of a finished download. The
        // call is direct within one thread, so the spy can be read on the next line.
        QMetaObject::invokeMethod(&model, "logoLoaded", Q_ARG(QString, "0.png"), Q_ARG(QIcon, QIcon()));
        // An empty model must stay silent, since its last row would be -1. With three packs one
        // signal arrives and its second argument, the bottom right index, is row 2.
        QCOMPARE(changed.size(), packs ? 1 : 0);
        if (packs)
            QCOMPARE(changed[0][1].toModelIndex().row(), packs - 1);
    }

    void logosAreFetchedOnce()
    {
        m_net->server.setResponse("/ftb2/static/A.png", Response::ok(legacyFTBPagePng(), "image/png"));
        LegacyFTB::ListModel model({ .net = installedUiServices().net });
        model.fill({ pack("A"), pack("B") });
        model.index(0, 0).data(Qt::DecorationRole);
        model.index(0, 0).data(Qt::DecorationRole);
        model.index(1, 0).data(Qt::DecorationRole);  // 404: failed, never asked again
        QTRY_COMPARE(m_net->server.requests().size(), 2);
        // The logo is written once its download has ended, which on a busy
        // machine comes a while after the server has answered.
        QTRY_VERIFY(QFile::exists(path("cache/FTBPacks/logos/A.png")));
        // By now A has its logo and B has failed. Reading both again must cause no further
        // request, and processEvents gives a wrongly started one its turn before the counts are
        // taken.
        model.index(0, 0).data(Qt::DecorationRole);
        model.index(1, 0).data(Qt::DecorationRole);
        QCoreApplication::processEvents();
        QCOMPARE(m_net->server.requestCount("/ftb2/static/A.png"), 1);
        QCOMPARE(m_net->server.requestCount("/ftb2/static/B.png"), 1);
    }

    void filters_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QStringList>("shown");
        // The term is trimmed, so two spaces filter nothing and even private packs are shown. The
        // rest after "#" is compared exactly with the pack code: "#" alone matches the empty code
        // of public packs, and "#CODE" does not match "code". Names ignore case, so " ALP " finds
        // Alpha.
        QTest::newRow("empty") << "  " << QStringList{ "Alpha", "Beta", "Secret" };
        QTest::newRow("hash alone") << "#" << QStringList{ "Alpha", "Beta" };
        QTest::newRow("code") << "#code" << QStringList{ "Secret" };
        QTest::newRow("code other case") << "#CODE" << QStringList{};
        QTest::newRow("name ignores case") << " ALP " << QStringList{ "Alpha" };
    }

    void filters()
    {
        QFETCH(QString, term);
        LegacyFTB::ListModel model({ .net = installedUiServices().net });
        model.fill({ pack("Alpha"), pack("Beta"), pack("Secret", "1.21.11", "code") });
        LegacyFTB::FilterModel filter;
        filter.setSourceModel(&model);
        filter.setSorting(LegacyFTB::FilterModel::ByName);
        // Under DescendingOrder this filter lists names from A to Z, and game versions from new to
        // old in sortings. The expected lists rely on it.
        filter.sort(0, Qt::DescendingOrder);
        filter.setSearchTerm(term);
        QTEST(legacyFTBPageNames(filter), "shown");
    }

    void sortings()
    {
        LegacyFTB::ListModel model({ .net = installedUiServices().net });
        model.fill({ pack("Pack 10", "1.6.4"), pack("Pack 2", "1.7.10"), pack("Other", "1.6.4") });
        LegacyFTB::FilterModel filter;
        QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        filter.setSourceModel(&model);
        QCOMPARE(filter.sortings().keys(), QStringList({ "Sort by Game Version", "Sort by Name" }));
        QCOMPARE(filter.currentSortingText(), "Sort by Game Version");
        filter.sort(0, Qt::DescendingOrder);
        QCOMPARE(legacyFTBPageNames(filter).first(), "Pack 2");
        filter.setSorting(LegacyFTB::FilterModel::ByName);
        // Numbers inside names are compared by value, so Pack 2 comes before Pack 10; comparing
        // character by character would put Pack 10 first.
        QCOMPARE(legacyFTBPageNames(filter), QStringList({ "Other", "Pack 2", "Pack 10" }));
        filter.setSorting(LegacyFTB::FilterModel::Sorting(7));
        QCOMPARE(legacyFTBPageNames(filter).size(), 3);
    }

    void privateCodesFile()
    {
        {
            QFile file(path("private_packs.txt"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Split at "\n" this gives "one\r", an empty line, "two" and an empty rest. The empty
            // parts are dropped and the carriage return stays part of the code.
            file.write("one\r\n\ntwo\n");
        }
        LegacyFTB::PrivatePackCodes codes;
        codes.path = path("private_packs.txt");
        codes.load();
        QStringList read = codes.codes();
        read.sort();
        QCOMPARE(read, QStringList({ "one\r", "two" }));
        const QDateTime written = QFileInfo(codes.path).lastModified();
        codes.save();
        QCOMPARE(QFileInfo(codes.path).lastModified(), written);

        codes.remove("one\r");
        codes.changed = true;
        codes.save();
        QFile file(codes.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("two"));

        LegacyFTB::PrivatePackCodes unwritable;
        QFile blocker(path("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        unwritable.path = path("file/private_packs.txt");
        unwritable.add("x");
        unwritable.save();
        // A save that failed keeps the flag, so the added code still counts as unsaved. The flag
        // is then cleared by hand, so the object does not end with a pending change.
        QVERIFY(unwritable.changed);
        unwritable.changed = false;
    }

    void choosingAPackAndVersion()
    {
        m_net->server.setResponse("/ftb2/static/ftbPack.png", Response::ok(legacyFTBPagePng(), "image/png"));
        // Version 3 is not among the old versions 2 and 1, so the box gets it as an extra last
        // entry, three in all. The second pack has no versions and must offer no task.
        serveLists(R"(<modpacks>
            <modpack name="Current Last" author="A &lt;b&gt;" version="3" oldVersions="2;1" logo="ftbPack.png" mcVersion="1.21.11" mods="a;b" dir="D" url="U.zip"/>
            <modpack name="Broken" logo="pack.png"/>
        </modpacks>)");
        LegacyFTBPagePageHost host;
        NewInstanceDialog& dialog = host.dialog;
        QTreeView* view = host.find<QTreeView>("publicPackList");
        QTRY_COMPARE(view->model()->rowCount(), 2);

        select(view, "Current Last");
        QComboBox* versions = host.find<QComboBox>("versionSelectionBox");
        QCOMPARE(versions->count(), 3);
        QCOMPARE(versions->itemText(2), "3");
        std::unique_ptr<InstanceTask> task(dialog.takeCreationTask());
        QVERIFY(task);
        QCOMPARE(task->packName(), "Current Last");

        select(view, "Broken");
        QVERIFY(!dialog.takeCreationTask());

        // A tab change shows no pack and withdraws the task, and carries the search.
        select(view, "Current Last");
        host.find<QLineEdit>("searchEdit")->setText("zzz");
        host.find<QTabWidget>("tabWidget")->setCurrentIndex(1);
        QVERIFY(!dialog.takeCreationTask());
        host.find<QTabWidget>("tabWidget")->setCurrentIndex(0);
        QCOMPARE(view->model()->rowCount(), 0);
    }

    void privatePacks()
    {
        serveLists("<modpacks/>");
        m_net->server.setResponse("/ftb2/static/good.xml", Response::ok(R"(<m><modpack name="Zed" version="1"/></m>)"));
        m_net->server.setResponse("/ftb2/static/aaa.xml", Response::ok(R"(<m><modpack name="Abc" version="1"/></m>)"));
        {
            // The inner block closes the file, so its contents are on disk before the page is
            // built and reads them.
            QFile file(path("private_packs.txt"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("good\nbad");
        }
        // In place before the page is built, because the code bad has no answer on the server and
        // brings up a box. Yes drops that code, as the final file shows.
        DialogAnswers answers;
        answers.answers["FTB private packs"] = QMessageBox::Yes;
        answers.answers["Remove pack"] = QMessageBox::Yes;
        auto dialog = std::make_unique<LegacyFTBPagePageHost>();
        dialog->find<QTabWidget>("tabWidget")->setCurrentIndex(2);
        QTreeView* view = dialog->find<QTreeView>("privatePackList");
        QTRY_COMPARE(view->model()->rowCount(), 1);

        // Empty and cancelled codes add nothing.
        answers.next<QInputDialog>([](QInputDialog* input) { input->accept(); });
        // The reaction is queued before the click, because a modal dialog can keep click from
        // returning until it is closed.
        dialog->find<QPushButton>("addPackBtn")->click();
        QTRY_VERIFY(answers.allClosed());
        answers.next<QInputDialog>([](QInputDialog* input) { input->reject(); });
        dialog->find<QPushButton>("addPackBtn")->click();
        QTRY_VERIFY(answers.allClosed());
        answers.next<QInputDialog>([](QInputDialog* input) {
            input->setTextValue("aaa");
            input->accept();
        });
        dialog->find<QPushButton>("addPackBtn")->click();
        QTRY_COMPARE(view->model()->rowCount(), 2);
        // An empty code would have been asked for as .xml, so a count of zero shows that it never
        // reached the network.
        QCOMPARE(m_net->server.requestCount("/ftb2/static/.xml"), 0);

        // Sorted by name the rows are the other way round from their arrival.
        dialog->find<QComboBox>("sortByBox")->setCurrentText("Sort by Name");
        QCOMPARE(legacyFTBPageNames(*view->model()), QStringList({ "Abc", "Zed" }));
        select(view, "Zed");
        // Zed is row 1 in the sorted view but arrived first. The removal has to translate the
        // view's row to the source row, or Abc would go instead.
        dialog->find<QPushButton>("removePackBtn")->click();
        QCOMPARE(answers.boxes().last().title, QString("Remove pack"));
        QCOMPARE(answers.boxes().last().text, QString("Are you sure you want to remove pack Zed?"));
        QTRY_COMPARE(legacyFTBPageNames(*view->model()), QStringList({ "Abc" }));
        QTRY_VERIFY(answers.allClosed());

        dialog.reset();
        QFile file(path("private_packs.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("aaa"));
    }
};

QTEST_MAIN(LegacyFTBPageTest)
#include "LegacyFTBPageTest.moc"
