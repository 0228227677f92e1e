/*
 * Drives the custom page inside a real NewInstanceDialog, with a local test server standing in for
 * the metadata and Fabric services, and checks what the user would meet: version rows, suggested
 * name, OK button, messages and the creation task. init() builds a new fixture, serves the
 * metadata and registers a factory that creates the page and keeps a pointer to it. A test then
 * sets the server's replies first and constructs the dialog after, since loading starts without
 * any further call from the test. Replies arrive through the event loop, so results are awaited
 * with the QTRY macros instead of being read at once.
 */
#include "InstalledUiServices.h"
#include "ui/pages/modplatform/custom/CustomPage.h"

#include "InstalledUiServices.h"
#include "NewInstancePagesFixture.h"
#include "game/VanillaCreationTask.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/widgets/VersionListView.h"
#include "ui/widgets/VersionSelectWidget.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// The plain page: only the 1.21.11 release, only loader versions the Fabric
// service lists for it.
class CustomPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<NewInstancePagesFixture> m_f;
    // Set by the factory handed to usePage(), so it is null until a dialog is constructed.
    // loaders() and games() dereference it unchecked and must not be called before that.
    CustomPage* m_page = nullptr;

    static QPushButton* ok(NewInstanceDialog& dialog)
    {
        return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    }
    static QString name(NewInstanceDialog& dialog) { return dialog.findChild<QLineEdit*>("instNameTextBox")->text(); }
    static QStringList rows(VersionSelectWidget* list)
    {
        QStringList texts;
        // The view may have no model yet; the loop condition covers that, so an empty result means
        // either no model or no rows.
        auto* model = list->view()->model();
        for (int row = 0; model && row < model->rowCount(); ++row)
            texts << model->index(row, 0).data().toString();
        return texts;
    }
    // Found by object name, so renaming the widget in the page's form makes this return null and
    // the tests crash instead of failing a check.
    VersionSelectWidget* loaders() const { return m_page->findChild<VersionSelectWidget*>("loaderVersionList"); }
    VersionSelectWidget* games() const { return m_page->findChild<VersionSelectWidget*>("versionList"); }

    // The game tree with a newer, recommended loader the Fabric service does
    // not list for 1.21.11.
    void serveMeta()
    {
        MetaTree tree = MetaTree::gameWithLoaders();
        // A second real release gives the check on the game list its meaning: 1.21.10 is in the
        // metadata, yet the list must show 1.21.11 alone.
        tree.addVersion(MetaTree::plainVersion("net.minecraft", "1.21.10", "2025-10-01", "release"));
        tree.addVersion(MetaTree::plainVersion("net.fabricmc.fabric-loader", "0.19.0", "2025-12-01", "release"),
                        { { "recommended", true } });
        tree.serve(m_f->meta.net.server);
    }

private slots:
    void init()
    {
        m_f = std::make_unique<NewInstancePagesFixture>();
        // A failed check in init() makes Qt Test skip the test function, so the tests can use m_f
        // without testing it.
        QVERIFY(m_f->ok());
        serveMeta();
        m_f->usePage("vanilla", [this](NewInstanceDialog* dialog) -> BasePage* { return m_page = new CustomPage({ .net = installedUiServices().net }, dialog); });
    }
    void cleanup()
    {
        m_page = nullptr;
        m_f.reset();
    }

    void offersTheListedLoaderFor1_21_11()
    {
        m_f->serveFabricList({ "0.18.1", "0.17.3" });
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        // The name appears once the metadata and the Fabric list have both been handled, so
        // waiting for it also makes the immediate checks below valid.
        QTRY_COMPARE_WITH_TIMEOUT(name(dialog), QString("1.21.11 Fabric"), 10000);
        QVERIFY(ok(dialog)->isEnabled());
        QCOMPARE(dialog.iconKey(), QString("default"));
        // The release alone, whatever the hidden boxes say.
        QCOMPARE(rows(games()), QStringList{ "1.21.11" });
        m_page->findChild<QCheckBox*>("snapshotFilter")->setChecked(true);
        m_page->findChild<QCheckBox*>("releaseFilter")->setChecked(false);
        QCOMPARE(rows(games()), QStringList{ "1.21.11" });
        // 0.19.0 is recommended but unlisted; 0.17.3 asks for a game version.
        QCOMPARE(rows(loaders()), QStringList{ "0.18.1" });
        QCOMPARE(m_page->selectedLoaderVersionForTests()->descriptor(), QString("0.18.1"));
        QCOMPARE(m_page->selectedLoaderForTests(), QString("net.fabricmc.fabric-loader"));
        // isVisibleTo() asks whether the button would show if the page did. The dialog is not
        // shown in this test, so isVisible() would be false for any widget and prove nothing.
        QVERIFY(!m_page->findChild<QRadioButton*>("noneFilter")->isVisibleTo(m_page));
        QVERIFY(m_page->findChild<QRadioButton*>("fabricFilter")->isChecked());
        // The caller takes ownership of the task, hence the unique_ptr. The cast below fails on a
        // null task as well as on one of another type.
        std::unique_ptr<InstanceTask> task(dialog.takeCreationTask());
        QVERIFY(dynamic_cast<VanillaCreationTask*>(task.get()));
        // Still one request: toggling the filter boxes above did not ask for the list again.
        QCOMPARE(m_f->meta.net.server.requestCount("/fabric/v2/versions/loader/1.21.11"), 1);
    }

    void returningWithdrawsUntilTheReply()
    {
        m_f->serveFabricList({ "0.18.1" });
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        // The first load has to finish, or there would be no enabled OK button for the return to
        // withdraw.
        QTRY_COMPARE_WITH_TIMEOUT(name(dialog), QString("1.21.11 Fabric"), 10000);
        auto slow = TestHttpServer::Response::ok(QByteArray(R"([{"loader":{"version":"0.18.1"},"intermediary":{"version":"1.21.11"}}])"));
        // Holds the next reply back, which keeps the page in the state between request and answer
        // while it is checked.
        slow.stall = true;
        m_f->meta.net.server.setResponse("/fabric/v2/versions/loader/1.21.11", slow);
        // Leaving and returning are played by hand, flag first and then the hook, in the order
        // closed and opened.
        m_page->isCurrent = false;
        m_page->closed();
        m_page->isCurrent = true;
        m_page->opened();
        // No event is processed between opened() and these checks, so the old choice has to be
        // withdrawn inside the call itself.
        QVERIFY(!ok(dialog)->isEnabled());
        QVERIFY(rows(loaders()).isEmpty());
        // Replaces the stalled reply for later requests; the explicit refresh then asks again
        // instead of waiting for the one held open.
        m_f->serveFabricList({ "0.18.1" });
        m_page->refreshOfficialFabricVersions();
        QTRY_VERIFY_WITH_TIMEOUT(ok(dialog)->isEnabled(), 10000);
        QCOMPARE(rows(loaders()), QStringList{ "0.18.1" });
    }

    void failedOrOddReply_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // The most a reply kept in memory may hold; -1: the stock bound.
        QTest::addColumn<qint64>("bound");
        QTest::newRow("500") << 500 << QByteArray() << qint64(-1);
        // Valid JSON with the right fields, but an object where the list is expected.
        QTest::newRow("object") << 200 << QByteArray(R"({"loader":{"version":"0.18.1"}})") << qint64(-1);
        // A well-formed list whose entry belongs to 1.21.10, so it must not count for 1.21.11.
        QTest::newRow("other game") << 200 << QByteArray(R"([{"loader":{"version":"0.18.1"},"intermediary":{"version":"1.21.10"}}])")
                                    << qint64(-1);
        // A sound list, but larger than a list kept in memory may be (the
        // game's own metadata here is far smaller).
        QTest::newRow("past the bound")
            << 200
            << QByteArray(R"([{"loader":{"version":"0.18.1"},"intermediary":{"version":"1.21.11"},"pad":")")
                   + QByteArray(200000, 'x') + QByteArray(R"("}])")
            << qint64(100000);
    }
    void failedOrOddReply()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(qint64, bound);
        // Set before the dialog exists so that it applies to its first request. In the last row
        // the padding alone is 200000 bytes against a bound of 100000.
        m_f->meta.net.env.bodyLimit = bound;
        m_f->meta.net.server.setResponse("/fabric/v2/versions/loader/1.21.11",
                                         status == 200 ? TestHttpServer::Response::ok(body, "application/json")
                                                       : TestHttpServer::Response::withStatus(status));
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        // An empty loader list is also the starting state, so the request must have reached the
        // server before emptiness says anything.
        QTRY_COMPARE_WITH_TIMEOUT(m_f->meta.net.server.requestCount("/fabric/v2/versions/loader/1.21.11"), 1, 10000);
        // The game list still fills, which shows that the metadata arrived and that the Fabric
        // reply alone is what keeps the loaders away.
        QTRY_COMPARE_WITH_TIMEOUT(rows(games()), QStringList{ "1.21.11" }, 10000);
        QTRY_VERIFY(m_page->officialFabricVersions.isEmpty());
        QCoreApplication::processEvents();
        QVERIFY(rows(loaders()).isEmpty());
        QVERIFY(!ok(dialog)->isEnabled());
        QVERIFY(!dialog.takeCreationTask());
    }

    // Offline: the page says why no versions are listed and offers a Retry;
    // no box opens over the dialog to take the name being typed.
    void offlineFailureToldOnThePage()
    {
        // With the listener closed, connections are refused, which is the word looked for in the
        // message below.
        m_f->meta.net.server.close();
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        dialog.show();
        // Keyboard focus needs an active window; without it focusWidget() could be null when the
        // keys are sent.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* failure = games()->findChild<QLabel*>("loadFailureText");
        QVERIFY(failure);
        QVERIFY(QTest::qWaitFor([&] { return failure->isVisible(); }, 10000));
        QVERIFY2(failure->text().startsWith("List update failed:\n"), qPrintable(failure->text()));
        QVERIFY2(failure->text().contains("refused", Qt::CaseInsensitive), qPrintable(failure->text()));
        QVERIFY(games()->findChild<QPushButton*>("retryButton")->isVisible());
        // Lets queued work run first, so that a message box opened from a posted event would be
        // among the windows checked next.
        QCoreApplication::processEvents();
        for (QWidget* window : QApplication::topLevelWidgets())
            QVERIFY2(!window->isVisible() || window == &dialog, qPrintable(window->windowTitle()));
        QVERIFY(dialog.isActiveWindow());
        // Nothing is clicked beforehand: the keys go to whichever widget has the focus, so the
        // name proves that the name box held it throughout the failure.
        QTest::keyClicks(QApplication::focusWidget(), "Zed");
        QCOMPARE(name(dialog), QString("Zed"));
    }

    void texts()
    {
        // An empty list is enough here. These texts, the loader name included, must be right
        // straight after construction, before any reply is handled.
        m_f->serveFabricList({});
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        QCOMPARE(m_page->displayName(), QString("Custom"));
        QCOMPARE(m_page->id(), QString("vanilla"));
        QCOMPARE(m_page->helpPage(), QString("Vanilla-platform"));
        QCOMPARE(m_page->findChild<QPushButton*>("refreshBtn")->text(), QString("Refresh"));
        QCOMPARE(m_page->selectedLoaderName(), QString("Fabric"));
    }
};

QTEST_MAIN(CustomPageTest)
#include "CustomPageTest.moc"
