/*
 * Tests the questions an ATLauncher pack install puts to the user, from the list model behind the
 * optional mods up to the dialogs and the callbacks that carry the answers. One shared set of mods
 * and one manifest feed the model tests, which click mods by name and compare the selected names.
 * Dialog tests register a DialogAnswers handler before the action that opens the dialog, then wait
 * for the dialog or its answer, because the questions are asked without blocking the caller. The
 * fixture is rebuilt for each test, so request counts and served replies start empty.
 */
#include "ui/pages/modplatform/atlauncher/AtlOptionalModDialog.h"
#include "ui/pages/modplatform/atlauncher/AtlOptionalModListModel.h"
#include "ui/pages/modplatform/atlauncher/AtlUserInteractionSupportImpl.h"

#include "InstalledUiServices.h"
#include "DialogAnswers.h"
#include "NestedLoop.h"
#include "NewInstancePagesFixture.h"
#include "meta/MetaIndex.h"
#include "ui/dialogs/VersionSelectDialog.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

namespace {

// The description is built from the name so that the tool tip test can predict it: "G1A" gives
// "G1A does things".
ATLauncher::VersionMod mod(const QString& name, const QString& group = {}, const QStringList& depends = {})
{
    ATLauncher::VersionMod m;
    m.name = name;
    m.description = name + " does things";
    m.optional = true;
    m.group = group;
    m.depends = depends;
    return m;
}

// A library is not chosen directly. It comes on with a mod that depends on it and goes off with
// the last such mod.
ATLauncher::VersionMod library(const QString& name)
{
    auto m = mod(name);
    m.library = true;
    m.effectivelyHidden = true;
    return m;
}

// Groups, a chain of dependencies with a group on the way, a shared
// library, a warned mod and a coloured one.
QList<ATLauncher::VersionMod> mods()
{
    auto warned = mod("Warned");
    warned.warning = "careful";
    auto coloured = mod("Coloured");
    coloured.colour = "red";
    coloured.recommended = true;
    auto g1a = mod("G1A", "g1");
    // This is the one mod selected from the start, which is why "G1A" turns up in most expected
    // selections below.
    g1a.selected = true;
    auto a = mod("A", "ga");
    auto a2 = mod("A2", "ga");
    a2.recommended = true;
    // Row order matters: results are listed in it, G1A is read as row 0 and Coloured as the last
    // row. B also depends on "Missing", which is no mod here and must not keep B from being
    // enabled.
    return { g1a, mod("G1B", "g1"), mod("Loose1"), mod("Loose2"), a, a2, mod("B", "", { "A", "Missing" }),
             mod("C", "", { "B" }), library("L"), mod("U1", "", { "L" }), mod("U2", "", { "L" }), warned, coloured };
}

ATLauncher::PackManifest manifest()
{
    ATLauncher::PackManifest version;
    // The manifest maps names to values: a mod holds "red" or "careful", and the model looks up
    // the colour or the warning text under that key. The colour is stored without a leading #.
    version.colours.insert("red", "ff0000");
    version.warnings.insert("careful", "Breaks <i>worlds</i> & more");
    return version;
}

}  // namespace

// The install's questions: optional mods under their rules (also from a
// share code), the loader version and the pack's message.
class AtlInstallQuestionsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<NewInstancePagesFixture> m_f;

    // The value sent is Qt::Checked whatever the current state, and the model toggles the row.
    // Clicking the same name twice therefore switches the mod on and off again.
    static void click(AtlOptionalModListModel& model, const QString& name)
    {
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.index(row, 1).data().toString() == name) {
                QVERIFY(model.setData(model.index(row, 0), Qt::Checked, Qt::CheckStateRole));
                return;
            }
        }
        // An unknown name fails the test instead of passing silently as a click that changed
        // nothing.
        QFAIL(qPrintable("no row " + name));
    }

private slots:
    // Runs before every test function and every data row, so a request counted in one row cannot
    // leak into the next.
    void init()
    {
        m_f = std::make_unique<NewInstancePagesFixture>();
        QVERIFY(m_f->ok());
    }
    void cleanup() { m_f.reset(); }

    void rules_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("initial") << QStringList{} << QStringList{ "G1A" };
        // G1A and G1B share a group, so enabling one switches the other off.
        QTest::newRow("group exclusive") << QStringList{ "G1B" } << QStringList{ "G1B" };
        // Mods without a group do not exclude each other; an empty group name must not be treated
        // as a group of its own.
        QTest::newRow("empty group is none") << QStringList{ "Loose1", "Loose2" } << QStringList{ "G1A", "Loose1", "Loose2" };
        // Switching off the selected member leaves the group with nothing selected; no other
        // member takes its place.
        QTest::newRow("disabling keeps the group") << QStringList{ "G1A" } << QStringList{};
        // C needs B needs A; A's group peer A2 goes off on the way.
        QTest::newRow("chained with groups") << QStringList{ "A2", "C" } << QStringList{ "G1A", "A", "B", "C" };
        // The first click brings in A, B and C. Switching A off then takes away B, which needs A,
        // and C, which needs B.
        QTest::newRow("disabling A drops B and C") << QStringList{ "C", "A" } << QStringList{ "G1A" };
        // The second click removes C alone. A and B came in as its dependencies but are ordinary
        // mods, so they stay.
        QTest::newRow("dependency stays") << QStringList{ "C", "C" } << QStringList{ "G1A", "A", "B" };
        // The third click disables U1, but U2 still needs L, so the library stays on.
        QTest::newRow("library after one user") << QStringList{ "U1", "U2", "U1" } << QStringList{ "G1A", "L", "U2" };
        // With U1 and U2 both off nothing needs L any more, so it goes off by itself, unlike an
        // ordinary dependency.
        QTest::newRow("library after both") << QStringList{ "U1", "U2", "U1", "U2" } << QStringList{ "G1A" };
    }
    void rules()
    {
        QFETCH(QStringList, clicks);
        AtlOptionalModListModel model({ .net = installedUiServices().net }, nullptr, manifest(), mods());
        for (const QString& name : clicks)
            click(model, name);
        QTEST(model.selectedModNames(), "selected");
    }

    void resultInRowOrder()
    {
        AtlOptionalModListModel model({ .net = installedUiServices().net }, nullptr, manifest(), mods());
        // Clicked in reverse order on purpose: the result follows the rows, not the order of the
        // clicks.
        click(model, "Loose2");
        click(model, "Loose1");
        QCOMPARE(model.selectedModNames(), (QStringList{ "G1A", "Loose1", "Loose2" }));
    }

    void warnings_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("declined") << QMessageBox::No << false;
        QTest::newRow("accepted") << QMessageBox::Yes << true;
    }
    void warnings()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QWidget parent;
        AtlOptionalModListModel model({ .net = installedUiServices().net }, &parent, manifest(), mods());
        QString text;
        QWidget* boxParent = nullptr;
        DialogAnswers answers;
        // The handler has to be registered before the click. It copies what it needs from the box,
        // since the box may be gone by the time the checks run.
        answers.next<QMessageBox>([&](QMessageBox* box) {
            text = box->text();
            boxParent = box->parentWidget();
            box->done(answer);
        });
        // The click must return without running a nested event loop, so setData() reports success
        // while the question is still open.
        QVERIFY(!spinsEventLoop([&] { click(model, "Warned"); }));
        // The answer arrives later through the event loop. The selection is final only after the
        // handler has run and the box has closed.
        QTRY_COMPARE(answers.pending(), 0);
        QTRY_VERIFY(answers.allClosed());
        // The pack's text is escaped before the question joins it.
        QCOMPARE(text, QString("Breaks &lt;i&gt;worlds&lt;/i&gt; &amp; more<br><br>Are you sure that you want to enable this mod?"));
        // The box belongs to the widget given to the model.
        QCOMPARE(boxParent, &parent);
        QTEST(model.selectedModNames().contains("Warned"), "enabled");
    }

    void recommendedAndClearIgnoreRules()
    {
        AtlOptionalModListModel model({ .net = installedUiServices().net }, nullptr, manifest(), mods());
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.selectRecommended();
        // The recommended mods replace the selection: G1A goes off although no other mod of its
        // group was chosen.
        QCOMPARE(model.selectedModNames(), (QStringList{ "A2", "Coloured" }));
        click(model, "G1B");
        model.clearAll();
        QVERIFY(model.selectedModNames().isEmpty());
        // The first signal already spans row 0 to the last row, so a view refreshes every check
        // box from one notification.
        QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 0);
        QCOMPARE(changed.first().at(1).value<QModelIndex>().row(), model.rowCount() - 1);
    }

    void columnsAndColours()
    {
        AtlOptionalModListModel model({ .net = installedUiServices().net }, nullptr, manifest(), mods());
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Name"));
        QCOMPARE(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Description"));
        // The check box lives in the first column alone; name and description cannot be ticked.
        QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
        QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable));
        const int coloured = int(model.rowCount()) - 1;
        // The manifest's "ff0000" has become the colour #ff0000.
        QCOMPARE(model.index(coloured, 1).data(Qt::ForegroundRole).value<QColor>(), QColor("#ff0000"));
        // A mod without a colour gives no foreground value, which leaves the choice to the view's
        // own palette.
        QVERIFY(!model.index(0, 1).data(Qt::ForegroundRole).isValid());
        QCOMPARE(model.index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(model.index(0, 2).data(Qt::ToolTipRole).toString(), QString("G1A does things"));
    }

    void shareCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("sent");   // the path segment the server saw
        QTest::addColumn<QByteArray>("answer"); // empty: 404
        QTest::addColumn<QStringList>("selected");
        // The code describes the whole selection: G1A is switched off by its false entry, Loose2
        // comes on, and the unknown "Nobody" is skipped without spoiling the rest.
        QTest::newRow("selection with an unknown mod")
            << "ABC" << QByteArray("ABC")
            << QByteArray(R"({"error":false,"code":200,"message":null,"data":{"pack":"P","version":"1","mods":{"optional":[{"name":"Loose2","selected":true},{"name":"Nobody","selected":true},{"name":"G1A","selected":false}]}}})")
            << QStringList{ "Loose2" };
        // This row and the next two cover replies that cannot be used. In each case the selection
        // stays as it was, with G1A on.
        QTest::newRow("error flag") << "ERR" << QByteArray("ERR")
                                    << QByteArray(R"({"error":true,"code":404,"message":"No such code"})") << QStringList{ "G1A" };
        QTest::newRow("not JSON") << "BAD" << QByteArray("BAD") << QByteArray("<html>") << QStringList{ "G1A" };
        QTest::newRow("failure") << "GONE" << QByteArray("GONE") << QByteArray() << QStringList{ "G1A" };
        // The slash has to travel as %2F and the question mark as %3F. Unescaped, the first would
        // split the path and the second would start a query.
        QTest::newRow("a/b?c stays one segment")
            << "a/b?c" << QByteArray("a%2Fb%3Fc")
            << QByteArray(R"({"error":false,"code":200,"data":{"pack":"P","version":"1","mods":{"optional":[{"name":"Loose1","selected":true}]}}})")
            << QStringList{ "Loose1" };
    }
    void shareCodes()
    {
        QFETCH(QString, code);
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, answer);
        // Replies are stored under the escaped spelling, the form in which the code appears in the
        // request path.
        if (!answer.isEmpty())
            m_f->services.shareCodes.insert(QString::fromUtf8(sent), answer);
        AtlOptionalModListModel model({ .net = installedUiServices().net }, nullptr, manifest(), mods());
        model.useShareCode(code);
        // The request is sent asynchronously, so the path can be read only once the server has
        // counted it.
        QTRY_COMPARE_WITH_TIMEOUT(m_f->services.count("/atlapi/v1/share-codes/"), 1, 10000);
        QCOMPARE(m_f->services.paths("/atlapi/v1/share-codes/").first(), "/atlapi/v1/share-codes/" + sent);
        QFETCH(QStringList, selected);
        // Waiting for the end of the request matters most for the failing rows: their expected
        // selection equals the initial one and would match before any reply had come.
        QTRY_VERIFY_WITH_TIMEOUT(!model.shareCodeRunningForTests(), 10000);
        QCOMPARE(model.selectedModNames(), selected);
    }

    void emptyShareCodeAsksNothing()
    {
        AtlOptionalModDialog dialog({ .net = installedUiServices().net }, nullptr, manifest(), mods());
        DialogAnswers answers;
        // Accepting with empty text differs from cancelling: the dialog has to answer with a
        // message.
        answers.next<QInputDialog>([](QInputDialog* input) {
            input->setTextValue(QString());
            input->accept();
        });
        dialog.findChild<QPushButton*>("shareCodeButton")->click();
        // The message box is the second dialog in a row, opened after the input dialog has been
        // accepted.
        QTRY_COMPARE(answers.boxes().size(), 1);
        QCOMPARE(answers.boxes().first().text, QString("No share code specified!"));
        QTRY_VERIFY(answers.allClosed());
        // Checked after the message has closed, so a request started alongside it would have had
        // time to show up.
        QCOMPARE(m_f->services.count("/atlapi/"), 0);
    }

    void dialogForm()
    {
        AtlOptionalModDialog dialog({ .net = installedUiServices().net }, nullptr, manifest(), mods());
        QCOMPARE(dialog.windowTitle(), QString("Select Mods To Install"));
        QCOMPARE(dialog.objectName(), QString("AtlOptionalModDialog"));
        auto* install = dialog.findChild<QPushButton*>("installButton");
        QCOMPARE(install->text(), QString("Install"));
        QVERIFY(install->isDefault());
        dialog.findChild<QPushButton*>("selectRecommendedButton")->click();
        QCOMPARE(dialog.selectedModNames(), (QStringList{ "A2", "Coloured" }));
        dialog.findChild<QPushButton*>("clearAllButton")->click();
        QVERIFY(dialog.selectedModNames().isEmpty());
        // The view's model has a row for each of the 13 mods, with the hidden library L among
        // them.
        QCOMPARE(dialog.findChild<QTreeView*>("treeView")->model()->rowCount(), int(mods().size()));
    }

    void optionalModsAnswers_data()
    {
        QTest::addColumn<bool>("install");
        QTest::addColumn<bool>("hasValue");
        // An empty list and no list are different answers: the first installs without optional
        // mods, the second means the dialog was closed without a choice.
        QTest::newRow("empty accepted selection is a value") << true << true;
        QTest::newRow("closed") << false << false;
    }
    void optionalModsAnswers()
    {
        QFETCH(bool, install);
        AtlUserInteractionSupportImpl interaction({ .net = installedUiServices().net }, nullptr);
        DialogAnswers answers;
        answers.next<AtlOptionalModDialog>([&](AtlOptionalModDialog* dialog) {
            // G1A is preselected, so the selection has to be cleared for the accepted answer to be
            // empty.
            dialog->findChild<QPushButton*>("clearAllButton")->click();
            if (install)
                dialog->findChild<QPushButton*>("installButton")->click();
            else
                dialog->reject();
        });
        // Stands in for the install that asks. The question is tied to its lifetime.
        QObject task;
        // Collecting the answers in a list shows how often the callback ran, which has to be
        // exactly once, as well as what it was given.
        QList<std::optional<QList<QString>>> given;
        QVERIFY(!spinsEventLoop([&] {
            interaction.chooseOptionalMods(manifest(), mods(), &task,
                                           [&given](const std::optional<QList<QString>>& answer) { given << answer; });
        }));
        QTRY_COMPARE(given.size(), 1);
        QTEST(given.first().has_value(), "hasValue");
        if (given.first())
            QVERIFY(given.first()->isEmpty());
    }

    // The install that asked goes first: its questions close, and nothing answers it.
    void questionsDieWithTheirTask_data()
    {
        QTest::addColumn<QString>("question");
        QTest::newRow("optional mods") << "mods";
        QTest::newRow("message") << "message";
    }
    void questionsDieWithTheirTask()
    {
        QFETCH(QString, question);
        AtlUserInteractionSupportImpl interaction({ .net = installedUiServices().net }, nullptr);
        DialogAnswers answers;
        // Held by pointer so that the asker can be destroyed while its question is still open.
        auto task = std::make_unique<QObject>();
        int answered = 0;
        if (question == "mods")
            interaction.chooseOptionalMods(manifest(), mods(), task.get(),
                                           [&answered](const std::optional<QList<QString>>&) { ++answered; });
        else
            interaction.displayMessage("Welcome", task.get(), [&answered] { ++answered; });
        // The dialog is already open when the call returns, so it can be picked up without
        // waiting.
        QCOMPARE(answers.openedDialogs.size(), 1);
        // QPointer turns null when the dialog is deleted, so the wait below checks for deletion
        // and not merely for hiding.
        QPointer<QDialog> dialog = answers.openedDialogs.first();
        task.reset();
        QTRY_VERIFY(!dialog);
        // One more pass through the event loop delivers anything still queued, so a late answer
        // would be counted before the check for zero.
        QCoreApplication::processEvents();
        QCOMPARE(answered, 0);
    }

    void loaderVersions_data()
    {
        QTest::addColumn<QString>("game");
        QTest::addColumn<QString>("preselected");
        QTest::addColumn<int>("rows");
        // Without a game version all four loaders are offered. 0.20.0 is newer but not
        // recommended, so the choice falls on 0.19.0.
        QTest::newRow("empty: first recommended of all") << "" << "0.19.0" << 4;
        // 0.19.0 belongs to 1.12.2 and drops out, which leaves three rows. Of the recommended
        // 0.18.2 and 0.17.0 the newer one is preselected.
        QTest::newRow("1.20.1") << "1.20.1" << "0.18.2" << 3;
    }
    void loaderVersions()
    {
        QFETCH(QString, game);
        MetaTree tree;
        // The last argument is the game version the loader is for, the value the dialog filters
        // by.
        tree.addVersion(MetaTree::plainVersion("net.fabricmc.fabric-loader", "0.20.0", "2025-12-04", "release", "1.20.1"));
        tree.addVersion(MetaTree::plainVersion("net.fabricmc.fabric-loader", "0.19.0", "2025-12-03", "release", "1.12.2"),
                        { { "recommended", true } });
        tree.addVersion(MetaTree::plainVersion("net.fabricmc.fabric-loader", "0.18.2", "2025-12-02", "release", "1.20.1"),
                        { { "recommended", true } });
        tree.addVersion(MetaTree::plainVersion("net.fabricmc.fabric-loader", "0.17.0", "2025-12-01", "release", "1.20.1"),
                        { { "recommended", true } });
        // The tree has to be served before the list is loaded, since the load fetches it from the
        // test server.
        tree.serve(m_f->meta.net.server);
        auto list = m_f->meta.index->get("net.fabricmc.fabric-loader");
        auto load = list->getLoadTask();
        // The spy is connected before start(), so a task that finishes quickly is not missed.
        QSignalSpy done(load.get(), &Task::finished);
        load->start();
        QVERIFY(done.wait(10000));
        QString preselected;
        int rows = -1;
        DialogAnswers answers;
        answers.next<VersionSelectDialog>([&](VersionSelectDialog* dialog) {
            // The preselection may appear a moment after the dialog opens, so it is waited for
            // before it is read.
            QTRY_VERIFY(dialog->selectedVersion());
            preselected = dialog->selectedVersion()->descriptor();
            QCOMPARE(dialog->windowTitle(), QString("Choose Version"));
            if (auto* view = dialog->findChild<QTreeView*>())
                rows = view->model()->rowCount();
            // Escape keeps what was chosen.
            QTest::keyClick(dialog, Qt::Key_Escape);
            dialog->reject();
        });
        AtlUserInteractionSupportImpl interaction({ .net = installedUiServices().net }, nullptr);
        QObject task;
        QStringList given;
        interaction.chooseVersion(list, game, &task, [&given](const QString& version) { given << version; });
        QTRY_COMPARE(given.size(), 1);
        const QString answer = given.first();
        QTEST(preselected, "preselected");
        // The dialog was left with Escape and not accepted, yet the callback gets the preselected
        // version.
        QCOMPARE(answer, preselected);
        QTEST(rows, "rows");
    }

    void pageGoneBeforeTheQuestion()
    {
        auto* page = new QWidget;
        AtlUserInteractionSupportImpl interaction({ .net = installedUiServices().net }, page);
        // The page goes away while the interaction object lives on, so the later question must not
        // use it as a parent.
        delete page;
        // A marker that is never dereferenced. Starting from nullptr, the check below would pass
        // even if the handler had not run.
        QWidget* parent = reinterpret_cast<QWidget*>(1);
        // Starts at a value other than the expected one, so that PlainText can only have come from
        // the box.
        Qt::TextFormat format = Qt::AutoText;
        QString title;
        DialogAnswers answers;
        answers.next<QMessageBox>([&](QMessageBox* box) {
            parent = box->parentWidget();
            format = box->textFormat();
            title = box->windowTitle();
            box->accept();
        });
        QObject task;
        bool dismissed = false;
        // The message contains tags on purpose: as plain text they are shown literally, where
        // automatic detection would render them.
        interaction.displayMessage("<b>Welcome</b>", &task, [&dismissed] { dismissed = true; });
        QTRY_VERIFY(dismissed);
        QCOMPARE(parent, nullptr);
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(title, QString("Installing"));
    }
};

QTEST_MAIN(AtlInstallQuestionsTest)
#include "AtlInstallQuestionsTest.moc"
