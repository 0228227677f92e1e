/*
 * Opens a version page over a fixture game instance and checks that its summary, component tree,
 * actions and dialogs follow the instance's component list. openPage() writes the list to disk,
 * builds the page, waits for the load to end and then shows it; tests that need another order
 * build the page themselves. Page and test work on the same f->list(), so a test can change the
 * list directly and look for the effect in the page. Each test gets its own instance, which has to
 * outlive the page.
 */
#include "InstalledUiServices.h"
#include "DialogAnswers.h"
#include "NestedLoop.h"
#include "game/GameFixtures.h"

#include "game/Component.h"
#include "game/PackProfile.h"
#include "ui/pages/instance/VersionPage.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace game_fixtures;

namespace {

// Passed along with the net.minecraft entry in each list that holds one.
const QJsonObject important{ { "important", true } };

}  // namespace

class VersionPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<GameInstanceFixture> f;
    // Built on a raw pointer to the instance in f, so it must be gone before f is.
    std::unique_ptr<VersionPage> m_page;

    static VersionPage::Services versionPageServices()
    {
        const UiServices ui = installedUiServices();
        return { .instances = ui.instances, .instanceWindow = ui.instanceWindow, .files = ui.files, .game = ui.game };
    }
    QAction* action(const char* name) const { return m_page->findChild<QAction*>(name); }
    QTreeView* view() const { return m_page->findChild<QTreeView*>("packageView"); }
    // Both cards use one object name: the first label is the game's version, the second the
    // loader's. Any count other than two gives an empty string, which matches none of the expected
    // texts.
    QString loaderCard() const
    {
        const auto values = m_page->findChildren<QLabel*>("quorvaleVersionValue");
        return values.size() == 2 ? values[1]->text() : QString();
    }
    void openPage(const QJsonArray& components)
    {
        // The list has to be on disk before the page is made, because making the page starts the
        // load that is waited for two lines below.
        f->writeList(components);
        m_page = std::make_unique<VersionPage>(f->instance.get(), versionPageServices());
        QVERIFY(waitForUpdate(f->list()));
        m_page->show();
    }
    void selectUid(const QString& uid)
    {
        view()->selectionModel()->clear();
        for (int row = 0; row < view()->model()->rowCount(); ++row) {
            const QModelIndex index = view()->model()->index(row, 0);
            // Relies on row n of the tree being component n of the list.
            if (f->list()->getComponentAt(row)->getID() == uid) {
                // Sets the current index as well as the selection, and takes the whole row, as a
                // click by the user would.
                view()->selectionModel()->setCurrentIndex(
                    index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                return;
            }
        }
        QFAIL("no such component");
    }
    // The names follow the order of this array, which expected lists have to repeat.
    QStringList enabledComponentActions() const
    {
        QStringList names;
        for (const char* name : { "actionChange_version", "actionMove_up", "actionMove_down", "actionRemove",
                                  "actionCustomize", "actionEdit", "actionRevert" })
            if (action(name)->isEnabled())
                names << QString::fromLatin1(name);
        return names;
    }

private slots:
    void initTestCase()
    {
        // The icon theme is read from the application's resources and must be chosen before a page
        // asks for icons; problemIcons() compares theme icon names.
        QIcon::setThemeSearchPaths({ QStringLiteral(":/icons") });
        QIcon::setThemeName(QStringLiteral("zentrik"));
    }
    void init()
    {
        f = std::make_unique<GameInstanceFixture>();
        QVERIFY(f->ok());
    }
    void cleanup()
    {
        // The page is destroyed while the instance it points to still exists.
        m_page.reset();
        f.reset();
    }

    void summary()
    {
        openPage({ component("net.minecraft", "1.21.11", important) });
        QCOMPARE(m_page->findChild<QLabel*>("quorvaleSummaryTitle")->text(), QStringLiteral("Ready for Minecraft 1.21.11"));
        QCOMPARE(m_page->findChildren<QLabel*>("quorvaleVersionValue").first()->text(), QStringLiteral("1.21.11"));
        QCOMPARE(loaderCard(), QStringLiteral("Choose loader"));
        // The component tree starts hidden. Two clicks take it through shown and back to hidden,
        // and the button's text has to change with it each time.
        QVERIFY(!view()->isVisible());
        auto* toggle = m_page->findChild<QPushButton*>("quorvaleDetailsToggle");
        toggle->click();
        QVERIFY(view()->isVisible());
        QCOMPARE(toggle->text(), QStringLiteral("HIDE COMPONENT DETAILS  ▴"));
        toggle->click();
        QVERIFY(!view()->isVisible());
        QCOMPARE(toggle->text(), QStringLiteral("SHOW COMPONENT DETAILS  ▾"));
    }

    // The page's own online load is cut short by an offline one that finds
    // nothing cached, as at a first start: opening the page loads again.
    void openingLoadsAListThatFailedToLoad()
    {
        // openPage() is not used, since it would wait for the page's first load to succeed, and
        // this test has to interrupt that load.
        f->writeList({ component("net.minecraft", "1.21.11", important),
                       component("net.fabricmc.intermediary", "1.21.11"),
                       component("net.fabricmc.fabric-loader", "0.18.1") });
        m_page = std::make_unique<VersionPage>(f->instance.get(), versionPageServices());
        QVERIFY(f->list()->reload(Net::Mode::Offline));
        QVERIFY(waitForUpdate(f->list()));
        QVERIFY(!f->list()->lastUpdateFailure().isEmpty());
        // The loader is named in the file, but with the load failed the card must still show its
        // placeholder.
        QCOMPARE(loaderCard(), QStringLiteral("Choose loader"));

        m_page->show();
        m_page->opened();
        // The wait holds only if opened() has started a new load. An empty failure text and the
        // loader's version then show that this one went through.
        QVERIFY(waitForUpdate(f->list()));
        QCOMPARE(f->list()->lastUpdateFailure(), QString());
        QCOMPARE(m_page->findChild<QLabel*>("quorvaleSummaryTitle")->text(), QStringLiteral("Ready for Minecraft 1.21.11"));
        QCOMPARE(loaderCard(), QStringLiteral("0.18.1"));
        // Loaded: opening again asks for nothing.
        m_page->opened();
        // With the list loaded, opened() must not leave a task running.
        QVERIFY(!f->list()->getCurrentTask());
    }

    void loaderCardFollowsTheList()
    {
        openPage({ component("net.minecraft", "1.21.11", important),
                   component("net.fabricmc.intermediary", "1.21.11"),
                   component("net.fabricmc.fabric-loader", "0.18.1") });
        QCOMPARE(loaderCard(), QStringLiteral("0.18.1"));
        // The card is read straight after the removal, with no wait, so it has to be updated
        // within that call.
        QVERIFY(f->list()->removeByUid("net.fabricmc.fabric-loader"));
        QCOMPARE(loaderCard(), QStringLiteral("Choose loader"));
    }

    void actionStates_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QStringList>("enabled");
        // Compared with the loader, the game lacks only the remove action. Editing and reverting
        // are disabled for both.
        QTest::newRow("the game") << "net.minecraft"
                                  << QStringList{ "actionChange_version", "actionMove_up", "actionMove_down",
                                                  "actionCustomize" };
        QTest::newRow("the loader") << "net.fabricmc.fabric-loader"
                                    << QStringList{ "actionChange_version", "actionMove_up", "actionMove_down",
                                                    "actionRemove", "actionCustomize" };
    }
    void actionStates()
    {
        QFETCH(QString, uid);
        QFETCH(QStringList, enabled);
        openPage({ component("net.minecraft", "1.21.11", important),
                   component("net.fabricmc.intermediary", "1.21.11"),
                   component("net.fabricmc.fabric-loader", "0.18.1") });
        selectUid(uid);
        QCOMPARE(enabledComponentActions(), enabled);
        // These four act on the list as a whole, so they stay enabled whatever is selected;
        // emptyListDisablesComponentActions() expects the same with no components.
        for (const char* name : { "actionInstall_Loader", "actionReload", "actionDownload_All", "actionAdd_Empty" })
            QVERIFY2(action(name)->isEnabled(), name);
    }

    void emptyListDisablesComponentActions()
    {
        openPage({});
        QCOMPARE(enabledComponentActions(), QStringList{});
        for (const char* name : { "actionInstall_Loader", "actionReload", "actionDownload_All", "actionAdd_Empty" })
            QVERIFY2(action(name)->isEnabled(), name);
    }

    void problemIcons_data()
    {
        QTest::addColumn<int>("severity");
        QTest::addColumn<QString>("icon");
        QTest::newRow("none") << int(ProblemSeverity::None) << "status-good";
        QTest::newRow("warning") << int(ProblemSeverity::Warning) << "status-yellow";
        QTest::newRow("error") << int(ProblemSeverity::Error) << "status-bad";
    }
    void problemIcons()
    {
        QFETCH(int, severity);
        QFETCH(QString, icon);
        openPage({ component("net.minecraft", "1.21.11", important) });
        auto game = f->list()->getComponent("net.minecraft");
        // The None row leaves the component untouched, so it checks the icon of a component
        // without problems.
        if (severity != int(ProblemSeverity::None))
            game->addComponentProblem(ProblemSeverity(severity), "<b>broken</b>");
        // Looks the row up by id, as the position is not assumed. The search ends only at
        // net.minecraft, so that component has to be in the list.
        int row = 0;
        while (f->list()->getComponentAt(row)->getID() != "net.minecraft")
            ++row;
        // The icon is compared by its theme name, not by its pixels, and is asked for after the
        // problem has been added.
        const QIcon decoration = view()->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>();
        QCOMPARE(decoration.name(), icon);
    }

    // A missing components file is told once, in the page, by no box at all:
    // the page's making and its opening each tried the load.
    void missingComponentsFileIsToldOnceInThePage()
    {
        // Removed before the page is made, so that both the load at its making and the one at its
        // opening find no file.
        QFile::remove(f->list()->componentsFilePath());
        QVERIFY(!QFileInfo::exists(f->list()->componentsFilePath()));
        m_page = std::make_unique<VersionPage>(f->instance.get(), versionPageServices());
        m_page->show();
        m_page->opened();
        // Lets queued events run first, so that a box opened with a delay would be found as well.
        QCoreApplication::processEvents();
        // Other top-level windows pass; only a visible message box fails, with its title as the
        // message.
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY2(!qobject_cast<QMessageBox*>(widget) || !widget->isVisible(), qPrintable(widget->windowTitle()));
        auto* told = m_page->findChild<QLabel*>("componentsLoadFailure");
        QVERIFY(told);
        QVERIFY(told->isVisible());
        QVERIFY2(told->text().contains("doesn't exist"), qPrintable(told->text()));
        // Plain text keeps characters in the message, such as those of a path, from being read as
        // markup.
        QCOMPARE(told->textFormat(), Qt::PlainText);
        // The summary does not say the instance is ready above it.
        auto* title = m_page->findChild<QLabel*>("quorvaleSummaryTitle");
        QVERIFY(title);
        QCOMPARE(title->text(), QString("Not ready for Minecraft 1.21.11"));
    }

    void downloadAllWithoutAccount()
    {
        openPage({ component("net.minecraft", "1.21.11", important) });
        action("actionDownload_All")->trigger();
        QMessageBox* shown = nullptr;
        // No automatic answers are set up here: the box has to be open when the trigger returns,
        // and is searched for among the top-level windows and closed by the test.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                shown = box;
        }
        QVERIFY(shown);
        QCOMPARE(shown->windowTitle(), QStringLiteral("Error"));
        QVERIFY(shown->text().startsWith("Cannot download Minecraft or update instances"));
        shown->close();
    }

    void removeAsksOnlyForCustom_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<bool>("asks");
        QTest::newRow("the loader: no question") << "net.fabricmc.fabric-loader" << false;
        QTest::newRow("custom: asks, No keeps") << "custom.thing" << true;
    }
    void removeAsksOnlyForCustom()
    {
        QFETCH(QString, uid);
        QFETCH(bool, asks);
        // The custom component's patch file must exist before the list naming it is loaded.
        TestFiles::write(f->folder + "/patches/custom.thing.json",
                         R"({"formatVersion":1,"uid":"custom.thing","version":"1","name":"Thing"})");
        openPage({ component("net.minecraft", "1.21.11", important),
                   component("net.fabricmc.fabric-loader", "0.18.1"), component("custom.thing", "1") });
        selectUid(uid);
        DialogAnswers answers;
        answers.answers["Confirm Removal"] = QMessageBox::No;
        QVERIFY(!spinsEventLoop([this] { action("actionRemove")->trigger(); }));
        QCOMPARE(answers.titles(), asks ? QStringList{ "Confirm Removal" } : QStringList{});
        QTRY_VERIFY(answers.allClosed());
        // One flag covers both rows: the loader goes without a question, so it must be gone
        // (false), while the custom component was answered with No and must still be there (true).
        QCOMPARE(bool(f->list()->getComponent(uid)), asks);
    }

    // The component asked about is the one that goes, though rows moved while
    // the question was open.
    void removeTakesTheComponentAskedAbout()
    {
        TestFiles::write(f->folder + "/patches/custom.thing.json",
                         R"({"formatVersion":1,"uid":"custom.thing","version":"1","name":"Thing"})");
        openPage({ component("net.minecraft", "1.21.11", important),
                   component("net.fabricmc.fabric-loader", "0.18.1"), component("custom.thing", "1") });
        selectUid("custom.thing");
        action("actionRemove")->trigger();
        // Found as a child of the page. No automatic answers exist in this test, so the question
        // stays open while the rows are moved.
        QPointer<QMessageBox> box = m_page->findChild<QMessageBox*>();
        QVERIFY(box);
        const int before = f->list()->rowCount();
        // With three rows, custom.thing moves from row 2 to row 1 and the loader drops to row 2. A
        // removal by the remembered row would then take the loader, which the checks after the
        // answer rule out.
        f->list()->move(before - 1, PackProfile::MoveUp);
        QCOMPARE(f->list()->getComponentAt(before - 2)->getID(), QString("custom.thing"));
        box->done(QMessageBox::Yes);
        QTRY_VERIFY(!f->list()->getComponent("custom.thing"));
        QVERIFY(f->list()->getComponent("net.fabricmc.fabric-loader"));
        // Exactly one component may go.
        QCOMPARE(f->list()->rowCount(), before - 1);
    }
};

QTEST_MAIN(VersionPageTest)
#include "VersionPageTest.moc"
