/*
 * Drives the loader installation dialog against served metadata and checks both its widgets and
 * what it does to the instance's component list. Each test row starts with a new instance and a
 * new metadata tree; the test reads in a component list, opens the dialog, waits for the Fabric
 * versions to load and then uses the buttons or the list. Conflict questions must not block the
 * click on OK, so their answers are queued beforehand and the questions recorded for comparison
 * afterwards. Accepting starts a component update, which has to end before the instance is torn
 * down.
 */
#include "ui/dialogs/InstallLoaderDialog.h"

#include "DialogAnswers.h"
#include "NestedLoop.h"
#include "game/GameFixtures.h"

#include "game/Component.h"
#include "game/MetadataAccess.h"
#include "game/ComponentUpdateTask.h"
#include "ui/dialogs/InstallLoaderPage.h"
#include "ui/pages/PageContainer.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace game_fixtures;

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace installloaderdialogtest {

const QString fabric = QStringLiteral("net.fabricmc.fabric-loader");
const QString quilt = QStringLiteral("org.quiltmc.quilt-loader");
const QString forge = QStringLiteral("net.minecraftforge");
// The request path that is counted on the server to tell a real reload from a list that was merely
// shown again.
const QByteArray fabricList = "/v1/net.fabricmc.fabric-loader/index.json";

// A component as the list file keeps it, with its cached name and version.
QJsonObject entry(const QString& uid, const QString& name, const QString& version, QJsonObject extra = {})
{
    // The object was passed by value, so these inserts leave the caller's object alone. A key of
    // the same name in it would be replaced.
    extra.insert("cachedName", name);
    extra.insert("cachedVersion", version);
    return component(uid, version, extra);
}

// The default is the version the "pinned game" row expects two loaders for. A row passes another
// version to move the filter, such as 1.14 or 1.12.2.
QJsonObject game(const QString& version = QStringLiteral("1.21.11"))
{
    return entry("net.minecraft", "Minecraft", version, { { "important", true } });
}

// The version has to be one that init() adds to the metadata tree, or the update after OK could
// not resolve this component.
QJsonObject quiltLoader(QJsonObject extra = {})
{
    return entry(quilt, "Quilt Loader", "0.26.0", extra);
}

QJsonObject fabricLoader(const QString& version, QJsonObject extra = {})
{
    return entry(fabric, "Fabric Loader", version, extra);
}

// What one conflict question showed.
struct Prompt {
    // Copied out while the box is open, because the box is closed before the test gets to compare
    // anything.
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    // Sorted by text, not in the order shown, so expected lists have to be written alphabetically.
    QStringList buttons;
};

// The state of one component after the dialog: absent, or enabled/disabled at a version.
QString state(PackProfile* list, const QString& uid)
{
    const ComponentPtr component = list->getComponent(uid);
    if (!component)
        return QStringLiteral("absent");
    // This is the version the list asks for, so it can be checked without waiting for the update
    // to end. An enabled Fabric at 0.18.1 reads "enabled 0.18.1".
    return (component->isEnabled() ? QStringLiteral("enabled ") : QStringLiteral("disabled ")) + component->requestedVersion();
}

}  // namespace installloaderdialogtest

using namespace installloaderdialogtest;

// One object of this class serves all rows, so the members below carry over from row to row unless
// init() and cleanup() reset them.
class InstallLoaderDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<GameInstanceFixture> f;
    // Filled by the handlers that answerPrompts() queues, in the order the questions open, so
    // index i matches the i-th entry of the expected lists.
    QList<Prompt> prompts;

    PackProfile* list() const { return f->list(); }

    // Gives null when the selected page is of another type. form() checks that once, and the other
    // helpers then use the result directly.
    static InstallLoaderPage* page(InstallLoaderDialog& dialog)
    {
        return dynamic_cast<InstallLoaderPage*>(dialog.findChild<PageContainer*>()->selectedPage());
    }

    static QPushButton* ok(InstallLoaderDialog& dialog)
    {
        return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    }

    // Found by its text, which includes the ampersand of the keyboard shortcut. Without a match
    // the result is null.
    static QPushButton* refresh(InstallLoaderDialog& dialog)
    {
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("&Refresh"))
                return button;
        }
        return nullptr;
    }

    // isHidden() tells whether the bar itself was hidden, whatever its window's state. form()
    // never shows its dialogs, and there a test for "not visible" would report an ended load from
    // the start.
    static bool loadEnded(InstallLoaderDialog& dialog)
    {
        return page(dialog)->findChild<QProgressBar*>(QStringLiteral("sneakyProgressBar"))->isHidden();
    }

    // Waits until the page's list has loaded.
    static bool waitForList(InstallLoaderDialog& dialog)
    {
        // Both conditions are needed: the version list comes from the shared index and may already
        // be loaded through an earlier dialog, while the progress bar belongs to this dialog
        // alone. The wait keeps handling events, for at most ten seconds.
        const Meta::VersionList::Ptr versions = metadataIndex()->get(fabric);
        return QTest::qWaitFor([&] { return versions->isLoaded() && loadEnded(dialog); }, 10000);
    }

    // Reads the view's own model, so the result holds the rows after filtering and in display
    // order: with game 1.21.11 row 0 is 0.18.1 and row 1 is 0.17.3.
    static QStringList listed(InstallLoaderDialog& dialog)
    {
        QAbstractItemModel* model = page(dialog)->view()->model();
        QStringList names;
        for (int row = 0; row < model->rowCount(); ++row)
            names.append(model->index(row, 0).data(BaseVersionList::VersionIdRole).toString());
        return names;
    }

    // Answers the coming conflict questions in order with the buttons of
    // these texts, recording each question.
    void answerPrompts(DialogAnswers& seam, const QStringList& answers)
    {
        for (const QString& answer : answers) {
            // The handler runs after this loop has moved on, so it takes its own copy of the
            // answer.
            seam.next<QMessageBox>([this, answer](QMessageBox* box) {
                Prompt seen{ box->windowTitle(), box->text(), box->icon(), box->textFormat(), {} };
                QAbstractButton* chosen = nullptr;
                // The whole list is walked even after a match, because every button text has to be
                // recorded.
                for (QAbstractButton* button : box->buttons()) {
                    seen.buttons.append(button->text());
                    if (button->text() == answer)
                        chosen = button;
                }
                // The order of buttons in a message box depends on the platform's style; sorting
                // makes the comparison independent of it.
                seen.buttons.sort();
                // Recorded before the click, since the click may run the code that leads to the
                // next question, and the records must stay in the order asked.
                prompts.append(seen);
                // An answer that matches no button rejects the box instead of leaving it open, so
                // such a row ends in a failed comparison and not in a hang.
                if (chosen)
                    chosen->click();
                else
                    box->reject();
            });
        }
    }

    // Starts a local resolution so components with patch files take them.
    void resolveOffline()
    {
        ComponentUpdateTask task(ComponentUpdateTask::Resolution, Net::Mode::Offline, list());
        // The spy is attached before the start because the task may finish inside start(). In that
        // case the signal has already passed, and wait() would run into its timeout; hence the
        // check of isFinished() first.
        QSignalSpy finished(&task, &Task::finished);
        task.start();
        if (!task.isFinished())
            QVERIFY(finished.wait(10000));
    }

private slots:
    void init()
    {
        // A new instance for each row, so components, server counters and running tasks of one row
        // cannot reach the next.
        f = std::make_unique<GameInstanceFixture>();
        QVERIFY(f->ok());
        MetaTree tree = MetaTree::gameWithLoaders();
        // The conflicting loaders resolve too, so the update after OK runs through.
        tree.addVersion(MetaTree::plainVersion(quilt, "0.26.0", "2024-06-01", "release"));
        // Same version as in the rows that install Forge, 47.2.0.
        tree.addVersion(MetaTree::plainVersion(forge, "47.2.0", "2024-01-01", "release"));
        tree.serve(f->env.net.server);
        prompts.clear();
    }

    // Runs after failed rows too. A dialog that was accepted leaves an update running when the
    // test function returns, and that update works on the list of the fixture, so it is waited for
    // before the fixture goes.
    void cleanup()
    {
        QVERIFY(waitForUpdate(list()));
        f.reset();
    }

    // Checks the dialog without ever showing it, which is why the helpers must not rely on widgets
    // being visible.
    void form()
    {
        QVERIFY(f->readList({ game() }));
        InstallLoaderDialog dialog(list(), QString());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Install Loader"));
        QCOMPARE(dialog.dialogTitle(), QStringLiteral("Install Loader"));
        QCOMPARE(dialog.windowModality(), Qt::WindowModal);
        QCOMPARE(dialog.size(), QSize(520, 347));
        QCOMPARE(dialog.layout()->contentsMargins(), QMargins());
        auto* container = dialog.findChild<PageContainer*>();
        QCOMPARE(container->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        QCOMPARE(container->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(container->getPages().size(), 1);
        InstallLoaderPage* loader = page(dialog);
        // Also proves the cast in page(), on which the other tests depend.
        QVERIFY(loader);
        QCOMPARE(loader->id(), fabric);
        QCOMPARE(loader->displayName(), QStringLiteral("Fabric"));
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
        QPushButton* refreshButton = refresh(dialog);
        QVERIFY(refreshButton);
        QHBoxLayout* row = nullptr;
        // The container holds several candidates for the row, so it is identified by its content.
        // indexOf() gives -1 for a layout without the button, and only the row that starts with
        // Refresh gives 0.
        for (QHBoxLayout* layout : container->findChildren<QHBoxLayout*>()) {
            if (layout->indexOf(refreshButton) == 0)
                row = layout;
        }
        QVERIFY(row);
        QCOMPARE(row->contentsMargins(), QMargins(0, 0, 6, 6));
        // OK and Cancel share one row with Refresh and come right after it.
        QCOMPARE(row->itemAt(1)->widget(), buttons);
        // Nothing is chosen until the list has loaded.
        QVERIFY(!ok(dialog)->isEnabled());
        // Once the list is there a version is preselected, and that is what enables OK.
        QVERIFY(waitForList(dialog));
        QVERIFY(ok(dialog)->isEnabled());
        // Both callers pass an empty uid; an unknown one also shows the first page.
        InstallLoaderDialog other(list(), "org.example.unknown");
        QCOMPARE(page(other)->id(), fabric);
        // This dialog starts its own load and is destroyed at the end of the function, so the load
        // is waited out here.
        QVERIFY(waitForList(other));
    }

    // The text in "empty" is compared only in rows whose "shown" list is empty.
    void versionsForTheGame_data()
    {
        QTest::addColumn<QJsonArray>("components");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("empty");
        QTest::newRow("pinned game: its loaders and those for any game")
            << QJsonArray{ game() } << QStringList{ "0.18.1", "0.17.3" } << "0.18.1"
            << "No versions are currently available for Minecraft 1.21.11";
        // The installed 0.17.3 wins over the first row, 0.18.1, which is the choice when no Fabric
        // is installed.
        QTest::newRow("installed version preselected")
            << QJsonArray{ game(), fabricLoader("0.17.3") } << QStringList{ "0.18.1", "0.17.3" } << "0.17.3" << "";
        // The lower limit itself is still served, but with one loader fewer: 0.17.3 is offered for
        // 1.21.11 and not for 1.14.
        QTest::newRow("game at the minimum")
            << QJsonArray{ game("1.14") } << QStringList{ "0.18.1" } << "0.18.1" << "";
        // Even the loader made for this game is left out.
        QTest::newRow("game below 1.14: nothing") << QJsonArray{ game("1.12.2") } << QStringList{} << "<none>"
                                                  << "No versions are currently available for Minecraft 1.12.2";
    }
    void versionsForTheGame()
    {
        QFETCH(QJsonArray, components);
        QFETCH(QStringList, shown);
        QFETCH(QString, selected);
        QFETCH(QString, empty);
        QVERIFY(f->readList(components));
        InstallLoaderDialog dialog(list(), QString());
        dialog.show();
        QVERIFY(waitForList(dialog));
        QCOMPARE(listed(dialog), shown);
        const BaseVersion::Ptr chosen = page(dialog)->selectedVersion();
        QCOMPARE(chosen ? chosen->descriptor() : QStringLiteral("<none>"), selected);
        // OK has to follow the selection: with nothing chosen there is nothing to install.
        QCOMPARE(ok(dialog)->isEnabled(), bool(chosen));
        if (shown.isEmpty())
            QCOMPARE(page(dialog)->view()->accessibleDescription(), empty);
    }

    // "answers" holds the button to press for each question, "asked" the component each question
    // is about and "buttons" the choices each one offers, all in the order of asking. "closed"
    // tells whether the dialog was accepted, and "after" lists the component states, with a third
    // entry only where Forge matters.
    void install_data()
    {
        QTest::addColumn<QJsonArray>("components");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QList<QStringList>>("buttons");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QStringList>("after");

        // Alphabetical, to match the sorted record of each prompt.
        const QStringList all{ "Cancel", "Disable it", "Keep it", "Uninstall it" };
        const QString quiltName = "Quilt Loader 0.26.0";
        const QString forgeName = "Forge 47.2.0";
        QTest::newRow("no loader yet") << QJsonArray{ game() } << QStringList{} << QStringList{}
                                       << QList<QStringList>{} << true
                                       << QStringList{ "fabric: enabled 0.18.1", "quilt: absent" };
        // Accepting with the preselected version keeps 0.17.3; the newer 0.18.1 is not slipped in.
        QTest::newRow("installed version set again")
            << QJsonArray{ game(), fabricLoader("0.17.3") } << QStringList{} << QStringList{} << QList<QStringList>{}
            << true << QStringList{ "fabric: enabled 0.17.3", "quilt: absent" };
        // Installing a version also enables the component, even though the version stays the same.
        QTest::newRow("disabled loader enabled")
            << QJsonArray{ game(), fabricLoader("0.17.3", { { "disabled", true } }) } << QStringList{}
            << QStringList{} << QList<QStringList>{} << true << QStringList{ "fabric: enabled 0.17.3", "quilt: absent" };
        // Keeping the other loader is allowed and leaves both enabled.
        QTest::newRow("quilt kept") << QJsonArray{ game(), quiltLoader() } << QStringList{ "Keep it" }
                                    << QStringList{ quiltName } << QList<QStringList>{ all } << true
                                    << QStringList{ "fabric: enabled 0.18.1", "quilt: enabled 0.26.0" };
        QTest::newRow("quilt disabled") << QJsonArray{ game(), quiltLoader() } << QStringList{ "Disable it" }
                                        << QStringList{ quiltName } << QList<QStringList>{ all } << true
                                        << QStringList{ "fabric: enabled 0.18.1", "quilt: disabled 0.26.0" };
        QTest::newRow("quilt uninstalled") << QJsonArray{ game(), quiltLoader() } << QStringList{ "Uninstall it" }
                                           << QStringList{ quiltName } << QList<QStringList>{ all } << true
                                           << QStringList{ "fabric: enabled 0.18.1", "quilt: absent" };
        // Cancelling the question cancels the installation but not the dialog, so another choice
        // can still be made there.
        QTest::newRow("question cancelled: dialog stays, nothing installed")
            << QJsonArray{ game(), quiltLoader() } << QStringList{ "Cancel" } << QStringList{ quiltName }
            << QList<QStringList>{ all } << false << QStringList{ "fabric: absent", "quilt: enabled 0.26.0" };
        // Only an enabled loader is a conflict. The disabled one stays in the list, still
        // disabled.
        QTest::newRow("disabled quilt: no question")
            << QJsonArray{ game(), quiltLoader({ { "disabled", true } }) } << QStringList{} << QStringList{}
            << QList<QStringList>{} << true << QStringList{ "fabric: enabled 0.18.1", "quilt: disabled 0.26.0" };
        // With this flag "Disable it" is not offered, while uninstalling remains possible.
        QTest::newRow("quilt that cannot be disabled")
            << QJsonArray{ game(), quiltLoader({ { "dependencyOnly", true } }) } << QStringList{ "Keep it" }
            << QStringList{ quiltName } << QList<QStringList>{ { "Cancel", "Keep it", "Uninstall it" } } << true
            << QStringList{ "fabric: enabled 0.18.1", "quilt: enabled 0.26.0" };
        // With this flag both disabling and uninstalling are gone, which leaves two buttons.
        QTest::newRow("quilt that cannot be removed")
            << QJsonArray{ game(), quiltLoader({ { "important", true } }) } << QStringList{ "Keep it" }
            << QStringList{ quiltName } << QList<QStringList>{ { "Cancel", "Keep it" } } << true
            << QStringList{ "fabric: enabled 0.18.1", "quilt: enabled 0.26.0" };
        // Table order: Forge before Quilt. The first answer stays applied.
        QTest::newRow("two conflicts, the second cancelled")
            << QJsonArray{ game(), quiltLoader(), entry(forge, "Forge", "47.2.0") }
            << QStringList{ "Disable it", "Cancel" } << QStringList{ forgeName, quiltName }
            << QList<QStringList>{ all, all } << false
            << QStringList{ "fabric: absent", "quilt: enabled 0.26.0", "forge: disabled 47.2.0" };
        // Each answer applies to its own component: Forge is removed, Quilt stays enabled, and
        // Fabric is installed after both.
        QTest::newRow("two conflicts answered")
            << QJsonArray{ game(), quiltLoader(), entry(forge, "Forge", "47.2.0") }
            << QStringList{ "Uninstall it", "Keep it" } << QStringList{ forgeName, quiltName }
            << QList<QStringList>{ all, all } << true
            << QStringList{ "fabric: enabled 0.18.1", "quilt: enabled 0.26.0", "forge: absent" };
    }
    void install()
    {
        QFETCH(QJsonArray, components);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, asked);
        QFETCH(QList<QStringList>, buttons);
        QFETCH(bool, closed);
        QFETCH(QStringList, after);
        QVERIFY(f->readList(components));
        InstallLoaderDialog dialog(list(), QString());
        dialog.show();
        QVERIFY(waitForList(dialog));
        // Taken before the click, while the selection is certain. Without an installed Fabric it
        // is "Fabric 0.18.1".
        const QString loaderText = "Fabric " + page(dialog)->selectedVersion()->descriptor();
        DialogAnswers seam;
        // The answers must be in place before OK is clicked, since that click leads to the first
        // question.
        answerPrompts(seam, answers);
        // Read as the dialog closes: the update it starts may have ended by
        // the time the prompts below are checked.
        bool updateRunningAtClose = false;
        connect(&dialog, &QDialog::accepted, this, [&] { updateRunningAtClose = bool(list()->getCurrentTask()); });
        // The click has to return without running an event loop of its own, so the dialog cannot
        // be waiting inside it for an answer.
        QVERIFY(!spinsEventLoop([&] { ok(dialog)->click(); }));
        // The questions may be answered after the click has returned, so this keeps handling
        // events until all expected ones are recorded. With none expected it passes at once.
        QTRY_COMPARE(prompts.size(), asked.size());
        QTRY_VERIFY(seam.allClosed());
        for (int i = 0; i < prompts.size(); ++i) {
            const Prompt& prompt = prompts.at(i);
            QCOMPARE(prompt.title, QStringLiteral("Installing a second loader"));
            // Both places marked %2 get the component: "Fabric 0.18.1 is known to conflict with
            // Quilt Loader 0.26.0", and the closing question names Quilt Loader 0.26.0 again.
            // Passing both values in one arg() call keeps a percent sign inside the first from
            // being taken as a placeholder.
            QCOMPARE(prompt.text, QStringLiteral("%1 is known to conflict with %2, which is enabled on this instance. "
                                                 "Having both enabled at the same time will likely break the "
                                                 "instance.\n\nWhat would you like to do with %2?")
                                      .arg(loaderText, asked.at(i)));
            QCOMPARE(prompt.icon, QMessageBox::Warning);
            // Component names come from data and must not be interpreted as markup.
            QCOMPARE(prompt.format, Qt::PlainText);
            QCOMPARE(prompt.buttons, buttons.at(i));
        }
        QCOMPARE(dialog.isVisible(), !closed);
        // An open dialog that was never accepted also reports Rejected, so the visibility check
        // above is what shows that it stayed open.
        QCOMPARE(dialog.result(), closed ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QStringList seen{ "fabric: " + state(list(), fabric), "quilt: " + state(list(), quilt) };
        // Rows with two expected states say nothing about Forge, so it is added only when a third
        // one is given.
        if (after.size() > 2)
            seen.append("forge: " + state(list(), forge));
        QCOMPARE(seen, after);
        if (closed)
            QVERIFY(updateRunningAtClose);
    }

    // A Forge the user patched locally is left alone.
    void customForgeRaisesNoQuestion()
    {
        TestFiles::write(f->folder + "/patches/net.minecraftforge.json",
                         MetaTree::compact(MetaTree::plainVersion(forge, "47.2.0", "2024-01-01", "release")));
        QVERIFY(f->readList({ game(), entry(forge, "Forge", "47.2.0") }));
        // The patch becomes part of the component only through a resolution, so this has to run
        // before the dialog looks for conflicts.
        resolveOffline();
        // Makes sure the setup worked: an ordinary enabled Forge would raise a question, as the
        // rows of install() show.
        QVERIFY(list()->getComponent(forge)->isCustom());
        QVERIFY(list()->getComponent(forge)->isEnabled());
        InstallLoaderDialog dialog(list(), QString());
        dialog.show();
        QVERIFY(waitForList(dialog));
        DialogAnswers seam;
        // Queued although no question is expected: should one open, it is recorded and cancelled,
        // and the checks below fail instead of leaving a box open.
        answerPrompts(seam, { "Cancel" });
        ok(dialog)->click();
        QCOMPARE(prompts.size(), 0);
        QVERIFY(seam.openedDialogs.isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(state(list(), fabric), QStringLiteral("enabled 0.18.1"));
        QVERIFY(list()->getComponent(forge)->isEnabled());
    }

    void cancelChangesNothing()
    {
        // Quilt is enabled here, so accepting would raise a question; Cancel has to get out
        // without one.
        QVERIFY(f->readList({ game(), quiltLoader() }));
        InstallLoaderDialog dialog(list(), QString());
        dialog.show();
        QVERIFY(waitForList(dialog));
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(state(list(), fabric), QStringLiteral("absent"));
        // Neither the list nor the update is touched: a task here would mean that closing the
        // dialog had started one.
        QVERIFY(!list()->getCurrentTask());
    }

    void doubleClickInstalls()
    {
        QVERIFY(f->readList({ game() }));
        InstallLoaderDialog dialog(list(), QString());
        dialog.show();
        QVERIFY(waitForList(dialog));
        // The click positions come from the view's geometry, so the window has to be on screen
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        VersionListView* view = page(dialog)->view();
        // Row 1 is 0.17.3, while 0.18.1 is preselected. Ending with 0.17.3 therefore proves that
        // the clicked row was installed and not the default.
        const QPoint centre = view->visualRect(view->model()->index(1, 0)).center();
        // Item views take mouse input on their viewport, and visualRect() is in the viewport's
        // coordinates, so the events go there and not to the view.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(state(list(), fabric), QStringLiteral("enabled 0.17.3"));
    }

    // Showing the page again keeps its list; the refresh button forces a reload.
    void reopenKeepsListRefreshReloads()
    {
        QVERIFY(f->readList({ game() }));
        InstallLoaderDialog dialog(list(), QString());
        dialog.show();
        QVERIFY(waitForList(dialog));
        // The baseline has to be one request: showing the dialog loads the list exactly once.
        const int loads = f->env.net.server.requestCount(fabricList);
        QCOMPARE(loads, 1);
        auto* container = dialog.findChild<PageContainer*>();
        // Index 0 is the container's only page, so this shows the same page a second time.
        container->showPage(0);
        QVERIFY(loadEnded(dialog));
        QCOMPARE(listed(dialog), QStringList({ "0.18.1", "0.17.3" }));
        refresh(dialog)->click();
        // Checked right after the click: the reload shows its progress bar at once, before any
        // answer from the server.
        QVERIFY(!loadEnded(dialog));
        // The request reaches the server only as events are handled, so the count is polled.
        QTRY_COMPARE(f->env.net.server.requestCount(fabricList), loads + 1);
        QTRY_VERIFY(loadEnded(dialog));
        // Counted again after the load has ended, to catch a second request sent meanwhile.
        QCOMPARE(f->env.net.server.requestCount(fabricList), loads + 1);
    }
};

// The class with Q_OBJECT is defined in a source file, so its generated meta-object code has to be
// included at the end of that same file.
QTEST_MAIN(InstallLoaderDialogTest)
#include "InstallLoaderDialogTest.moc"
