#include "InstalledUiServices.h"
#include "support/InstalledToolContext.h"
#include "WindowChecks.h"
#include "game/GameFixtures.h"
#include "support/ModListFixture.h"

#include "appearance/Appearance.h"
#include "studio/StudioOptimisation.h"
#include "studio/ToolDialog.h"
#include "tools/InstanceStudio.h"
#include "tools/LaunchRecovery.h"
#include "tools/ToolRunner.h"
#include "ui/GuiUtil.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/ChooseProviderDialog.h"
#include "ui/dialogs/ExportToModListDialog.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/pages/instance/VersionPage.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <memory>

// Windows whose wrapped texts or hidden parts used to squeeze their controls
// below their size hints at the sizes a user gets first or can shrink them to.
class WindowSizesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    static void settle()
    {
        for (int turn = 0; turn < 3; ++turn) {
            QApplication::sendPostedEvents();
            QApplication::processEvents();
        }
    }

    // The layout check's findings once the shown window is at its minimum size.
    static QStringList problemsAtSmallest(QWidget& window)
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return { QStringLiteral("not shown") };
        settle();
        window.resize(Gallery::minimumWindowSize(&window));
        settle();
        return Gallery::layoutProblems(&window);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The appearance store is the user's own: never touch the real one.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath("config"));
        QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance")).setValue("reducedMotion", true);
        Quorvale::Appearance::install();
    }

    void modListDialog_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("smallest");
        QTest::newRow("HTML, first size") << int(ExportToModList::HTML) << false;
        QTest::newRow("HTML, smallest") << int(ExportToModList::HTML) << true;
        QTest::newRow("custom template, first size") << int(ExportToModList::Custom) << false;
        QTest::newRow("custom template, smallest") << int(ExportToModList::Custom) << true;
    }
    void modListDialog()
    {
        QFETCH(int, format);
        QFETCH(bool, smallest);
        QTemporaryDir folder;
        ModListFixture mods(folder.path());
        QList<Mod*> list{ mods.add({ "swift", "Swift Render", "0.6.5", { "Ana Example" }, "https://mods.invalid/swift", "swift.jar" }) };
        ExportToModListDialog dialog({ installedUiServices().files }, QStringLiteral("Survival Pack"), list);
        dialog.findChild<QComboBox*>("formatComboBox")->setCurrentIndex(format);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        settle();
        if (smallest) {
            dialog.resize(Gallery::minimumWindowSize(&dialog));
            settle();
        }
        const QStringList problems = Gallery::layoutProblems(&dialog);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The provider question at its smallest, its explanation wrapped on many lines.
    void providerChoiceAtItsSmallest()
    {
        ChooseProviderDialog dialog(nullptr);
        dialog.setExplanation(QStringLiteral("The resource 'coolmod-1.2.jar' does not have a metadata yet. We need to "
                                             "generate it in order to track relevant information on how to update this "
                                             "mod. To do this, please select a mod provider which we can use to check for "
                                             "updates for this mod."));
        const QStringList problems = problemsAtSmallest(dialog);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // A tool window of the studio at its smallest, its texts wrapped.
    void toolWindowAtItsSmallest()
    {
        Quorvale::Studio::ToolDialog dialog(nullptr, QStringLiteral("Repair game dependencies"));
        dialog.addText(QStringLiteral("Minecraft Java 1.21.11 + Fabric. Local tools run on this computer and change only "
                                      "the selected instance's own folder."));
        dialog.addText(QStringLiteral("Every library and asset the instance needs is checked and downloaded again "
                                      "where it is missing or damaged."));
        dialog.addButton(QStringLiteral("REPAIR"), [] {});
        const QStringList problems = problemsAtSmallest(dialog);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // A tool window with a list and a report at its smallest: the list keeps
    // three rows, the report a readable width, however many rows come later.
    void toolWindowWithListAndReportAtItsSmallest()
    {
        Quorvale::Studio::ToolDialog dialog(nullptr, QStringLiteral("Server groups"));
        auto* list = new QTreeWidget(&dialog);
        list->setObjectName(QStringLiteral("serverList"));
        list->setHeaderLabels({ QStringLiteral("Server"), QStringLiteral("Address") });
        dialog.layout->addWidget(list, 1);
        auto* report = new QPlainTextEdit(QStringLiteral("Checked 214 libraries; 3 were downloaded again."), &dialog);
        report->setObjectName(QStringLiteral("quorvaleReportText"));
        dialog.layout->addWidget(report, 1);
        for (const char* text : { "PING SELECTED", "SET GROUP", "ADD ADDRESS", "JOIN SELECTED" })
            dialog.addButton(QString::fromLatin1(text), [] {});
        dialog.doneButton();
        QStringList problems = problemsAtSmallest(dialog);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        // Rows that arrive once it shows (a scan) raise its minimum too.
        for (int row = 0; row < 6; ++row)
            new QTreeWidgetItem(list, { QStringLiteral("Server %1").arg(row), QStringLiteral("play%1.example.test").arg(row) });
        settle();
        problems = problemsAtSmallest(dialog);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // Windows whose wrapped texts, hero or tab strip did not fit their
    // minimum size, at their smallest.
    void atItsSmallest_data()
    {
        using Make = std::function<QDialog*(MinecraftInstance*)>;
        QTest::addColumn<Make>("make");
        QTest::newRow("summary") << Make([](MinecraftInstance*) {
            return Quorvale::buildSummary(nullptr, QStringLiteral("Files imported"),
                                          QStringLiteral("Minecraft and Fabric metadata were checked. Review required mod "
                                                         "dependencies in the mod manager before playing."));
        });
        QTest::newRow("progress with its abort button") << Make([](MinecraftInstance*) {
            auto* dialog = new ProgressDialog;
            dialog->setSkipButton(true, QStringLiteral("Abort"));
            dialog->findChild<QLabel*>(QStringLiteral("globalStatusLabel"))->setText(QStringLiteral("Flame::GetFile"));
            return static_cast<QDialog*>(dialog);
        });
        QTest::newRow("launch recovery") << Make([](MinecraftInstance* instance) {
            return Quorvale::buildLaunchRecovery(installedToolContext(), nullptr, instance, QStringLiteral("Minecraft exited with code 1."));
        });
        QTest::newRow("instance studio") << Make([](MinecraftInstance* instance) {
            return Quorvale::buildInstanceTools(installedToolContext(), nullptr, instance, QStringLiteral("Backups"));
        });
        // A table whose four columns share its width: at the window's
        // smallest they cut the setting names to three letters.
        QTest::newRow("preset comparison") << Make([](MinecraftInstance*) {
            return static_cast<QDialog*>(Quorvale::Studio::buildPresetComparison(nullptr));
        });
        // A list whose name column takes what its other columns leave, as
        // the content pages' lists do: the names were cut to two letters.
        QTest::newRow("name column beside sized columns") << Make([](MinecraftInstance*) {
            auto* dialog = new QDialog;
            GuiUtil::keepContentShown(dialog);
            auto* layout = new QVBoxLayout(dialog);
            auto* list = new QTreeWidget(dialog);
            list->setObjectName(QStringLiteral("packs"));
            list->setHeaderLabels({ QStringLiteral("Name"), QStringLiteral("Version"), QStringLiteral("Pack Format"),
                                    QStringLiteral("Last Modified") });
            for (const char* name : { "More_Villages", "Quiet_Nights", "Trade_Tweaks" })
                list->addTopLevelItem(new QTreeWidgetItem(
                    { QString::fromLatin1(name), QStringLiteral("Unknown"), QStringLiteral("48 (1.21 - 1.21.1)"),
                      QStringLiteral("28 Dec 2026 03:24:52") }));
            list->header()->setStretchLastSection(false);
            list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
            for (int column = 1; column < 4; ++column)
                list->header()->resizeSection(column, 140);
            layout->addWidget(list);
            return dialog;
        });
        // A list of accounts with their faces, as the account chooser shows
        // them: at the window's smallest the names were cut.
        QTest::newRow("list of names with icons") << Make([](MinecraftInstance*) {
            auto* dialog = new QDialog;
            GuiUtil::keepContentShown(dialog);
            auto* layout = new QVBoxLayout(dialog);
            auto* list = new QListWidget(dialog);
            list->setObjectName(QStringLiteral("accounts"));
            list->setIconSize(QSize(24, 24));
            QPixmap face(24, 24);
            face.fill(Qt::darkGreen);
            for (const char* name : { "No Minecraft profile", "Steve", "Alex" })
                list->addItem(new QListWidgetItem(QIcon(face), QString::fromLatin1(name)));
            layout->addWidget(list);
            return dialog;
        });
    }
    void atItsSmallest()
    {
        using Make = std::function<QDialog*(MinecraftInstance*)>;
        QFETCH(Make, make);
        game_fixtures::GameInstanceFixture fixture;
        const std::unique_ptr<QDialog> dialog(make(fixture.instance.get()));
        const QStringList problems = problemsAtSmallest(*dialog);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // A list's column headings keep their own height in a window that keeps
    // its lists' rows shown: the heading row was held to three rows' height.
    void headingsKeepTheirHeight()
    {
        QDialog dialog;
        GuiUtil::keepContentShown(&dialog);
        auto* layout = new QVBoxLayout(&dialog);
        auto* list = new QTreeWidget(&dialog);
        list->setHeaderLabels({ QStringLiteral("URL"), QStringLiteral("Error") });
        for (const char* url : { "https://mods.invalid/a.jar", "https://mods.invalid/b.jar" })
            list->addTopLevelItem(new QTreeWidgetItem({ QString::fromLatin1(url), QStringLiteral("Host not found") }));
        layout->addWidget(list);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        settle();
        QHeaderView* header = list->header();
        QCOMPARE(header->minimumHeight(), 0);
        QCOMPARE(header->height(), header->sizeHint().height());
    }

    // The About dialog at its smallest, its copyright wider than the window,
    // and at its first size, where nothing needs to scroll.
    void about_data()
    {
        QTest::addColumn<bool>("smallest");
        QTest::newRow("first size") << false;
        QTest::newRow("smallest") << true;
    }
    void about()
    {
        QFETCH(bool, smallest);
        AboutDialog dialog;
        QStringList problems;
        if (smallest) {
            problems = problemsAtSmallest(dialog);
        } else {
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            settle();
            problems = Gallery::layoutProblems(&dialog);
            auto* scroll = dialog.findChild<QScrollArea*>(QStringLiteral("aboutTab"));
            QVERIFY(scroll);
            QVERIFY(!scroll->verticalScrollBar()->isVisible());
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The version page with its component details open, in the room the
    // instance window (1040 x 720) gives its pages at its smallest size.
    void versionPageDetails()
    {
        game_fixtures::GameInstanceFixture fixture;
        using game_fixtures::component;
        fixture.writeList({ component("net.minecraft", "1.21.11", { { "important", true } }),
                            component("net.fabricmc.intermediary", "1.21.11"),
                            component("net.fabricmc.fabric-loader", "0.18.1") });
        QWidget holder;
        auto* layout = new QVBoxLayout(&holder);
        layout->setContentsMargins(0, 0, 0, 0);
        // Taken in as a page, not a window of its own.
        const UiServices ui = installedUiServices();
        auto* page = new VersionPage(fixture.instance.get(), { .instances = ui.instances, .instanceWindow = ui.instanceWindow, .files = ui.files, .game = ui.game });
        layout->addWidget(page);
        QVERIFY(game_fixtures::waitForUpdate(fixture.list()));
        holder.setMinimumSize(200, 200);
        holder.resize(1016, 470);
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));
        page->findChild<QPushButton*>("quorvaleDetailsToggle")->click();
        settle();
        const QStringList problems = Gallery::layoutProblems(&holder);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(WindowSizesTest)
#include "WindowSizesTest.moc"
