// The main window as the application builds it: its hub cards and navigation
// reach the instance tools, it counts among the open windows, and the content
// library's safety copy is the instance studio's snapshot. One application
// object serves every case (there can be only one), so the case that ends the
// program runs last.
#include "support/TestProcessGuard.h"
#include "application/Application.h"
#include "application/LaunchRegistry.h"
#include "buildconfig/BuildConfig.h"
#include "game/MinecraftInstance.h"
#include "instances/InstanceList.h"
#include "shell/MainWindow.h"
#include "support/Continuations.h"
#include "support/DialogAnswers.h"
#include "support/ProgramEnvironment.h"
#include "support/TestFiles.h"
#include "support/WidgetLookup.h"
#include "ui/dialogs/ContentDownloadOpener.h"

#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Runs call and answers the modal dialog it opens; returns its title without
// the product name the appearance puts in front, or a marker when none opened.
QString titleOfDialogOpenedBy(const std::function<void()>& call)
{
    auto title = std::make_shared<QString>();
    DialogAnswers answers;
    answers.next<QDialog>([title](QDialog* dialog) {
        *title = dialog->windowTitle().section(QStringLiteral(" / "), 1);
        dialog->reject();
    });
    call();
    if (!QTest::qWaitFor([&answers] { return answers.pending() == 0; }, 60000))
        return QStringLiteral("<no dialog opened>");
    return *title;
}

}  // namespace

class MainWindowWiringTest : public QObject {
    Q_OBJECT

    Application* m_app;

public:
    explicit MainWindowWiringTest(Application* app) : m_app(app) {}

private slots:
    void contentCardsReachTheContentTools_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Modrinth") << "BROWSE MODRINTH";
        QTest::newRow("local mods") << "IMPORT LOCAL MODS";
        QTest::newRow("optimisation") << "INSTALL OPTIMIZATION MODS";
    }

    // Without a selected instance the tools themselves refuse, with their own window.
    void contentCardsReachTheContentTools()
    {
        QFETCH(QString, text);
        MainWindow* window = m_app->showMainWindow();
        window->setSelectedInstanceById(QString());
        QVERIFY(!window->selectedInstance());
        QPushButton* button = childWithText<QPushButton>(window, text);
        QVERIFY(button);
        QVERIFY(button->isEnabled());
        QCOMPARE(titleOfDialogOpenedBy([button] { button->click(); }), QStringLiteral("Select a stopped instance"));
    }

    void navigationReachesServersAndDownloads()
    {
        MainWindow* window = m_app->showMainWindow();
        QToolButton* downloads = childWithText<QToolButton>(window, "DOWNLOADS", "quorvaleRailButton");
        QVERIFY(downloads->isEnabled());
        QCOMPARE(titleOfDialogOpenedBy([downloads] { downloads->click(); }), QStringLiteral("Downloads"));
        window->setSelectedInstanceById(QStringLiteral("alpha"));
        QVERIFY(window->selectedInstance());
        childWithText<QToolButton>(window, "SERVERS", "quorvaleRailButton")->click();
        QCOMPARE(window->contentStack()->currentWidget()->objectName(), QStringLiteral("quorvaleServersScreen"));
        childWithText<QToolButton>(window, "PLAY", "quorvaleRailButton")->click();
    }

    // Mod updates of the instance window ask the installed opener for their safety copy.
    void contentUpdatesTakeTheStudioSnapshot()
    {
        ContentDownloadOpener* opener = ContentDownloadOpener::installed();
        QVERIFY(opener);
        Answer<bool> taken;
        QCOMPARE(titleOfDialogOpenedBy([opener, taken] { opener->backupInstance(nullptr, nullptr, taken.sink()); }),
                 QStringLiteral("Stop Minecraft first"));
        QVERIFY(taken.has_value());
        QVERIFY(!*taken);

        auto* instance = dynamic_cast<MinecraftInstance*>(m_app->instances()->getInstanceById(QStringLiteral("alpha")));
        QVERIFY(instance);
        Answer<bool> written;
        opener->backupInstance(nullptr, instance, written.sink());
        QVERIFY(written.wait());
        QVERIFY(*written);
        const QDir backups(instance->instanceRoot() + "/.quorvale/backups");
        const QStringList snapshots = backups.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(snapshots.size(), 1);
        QCOMPARE(TestFiles::read(backups.filePath(snapshots.first() + "/options.txt")), QByteArray("fov:0.0\n"));
    }

    // The chosen editor gets the file's absolute path in the data folder.
    void jsonEditorGetsTheAbsolutePath()
    {
        QTemporaryDir tools;
        const QString record = tools.filePath("args.txt");
        const QString editor = tools.filePath("editor");
        QVERIFY(TestFiles::write(editor, QString("#!/bin/sh\necho \"$@\" > '%1'\n").arg(record).toUtf8(), 0755));
        m_app->settings()->set("JsonEditor", editor);
        QVERIFY(m_app->openJsonEditor("patches/net.minecraft.json"));
        const QString expected = QDir::current().absoluteFilePath("patches/net.minecraft.json") + "\n";
        QTRY_COMPARE(TestFiles::read(record), expected.toUtf8());
        m_app->settings()->set("JsonEditor", QString());
    }

    // A launch in progress keeps the program after its main window closed;
    // the next request builds a new window.
    void closingWhileAnInstanceRuns()
    {
        LaunchRegistry* launches = m_app->launches();
        QPointer<MainWindow> window = m_app->showMainWindow();
        QVERIFY(!launches->nothingLeftOpen());
        launches->countLaunchStarted();
        window->close();
        QCOMPARE(m_app->status(), Application::Initialized);
        QVERIFY(!launches->nothingLeftOpen());
        QTRY_VERIFY(!window);
        launches->countLaunchEnded();
        QVERIFY(launches->nothingLeftOpen());
        QCOMPARE(m_app->status(), Application::Initialized);

        MainWindow* next = m_app->showMainWindow();
        QVERIFY(next && next->isVisible());
        QVERIFY(!launches->nothingLeftOpen());
    }

    // Last: closing the only window with nothing running ends the program.
    void closingTheLastWindowEndsTheProgram()
    {
        MainWindow* window = m_app->showMainWindow();
        window->close();
        // Decided a turn later, so a box shown as the window closed is read first.
        QTRY_COMPARE(m_app->status(), Application::Succeeded);
        QVERIFY(m_app->launches()->nothingLeftOpen());
    }
};

int main(int argc, char* argv[])
{
    test_process::guardTestProcess();
    QTemporaryDir home;
    if (!home.isValid() || !ProgramEnvironment::prepare(home.path()))
        return 1;
    const QProcessEnvironment env = ProgramEnvironment::make(home.path());
    for (const QString& name : env.keys())
        qputenv(name.toLocal8Bit().constData(), env.value(name).toLocal8Bit());
    // The build's addresses were read before main; nothing may reach the internet.
    BuildConfig.applyEnvironmentOverrides();
    // The data folder must not look like a temporary one, or start-up warns about it.
    const QString temp = QDir(home.path()).filePath("tmp");
    QDir().mkpath(temp);
    qputenv("TMPDIR", temp.toLocal8Bit());
    const QString data = QDir(home.path()).filePath("data");
    const QString instance = QDir(data).filePath("instances/alpha");
    if (!TestFiles::write(instance + "/instance.cfg", "InstanceType=OneSix\nname=Alpha\n") ||
        !TestFiles::write(instance + "/mmc-pack.json", R"({"components": [], "formatVersion": 1})") ||
        !TestFiles::write(instance + "/minecraft/options.txt", "fov:0.0\n"))
        return 1;
    // Answered first-run questions, or start-up would wait in its setup wizard.
    if (!ProgramEnvironment::seedSettings(data))
        return 1;

    QByteArray program = argc > 0 ? QByteArray(argv[0]) : QByteArray("MainWindowWiringTest");
    QByteArray dirOption("--dir");
    QByteArray dirValue = data.toLocal8Bit();
    char* appArgv[] = { program.data(), dirOption.data(), dirValue.data(), nullptr };
    int appArgc = 3;
    int status = 1;
    {
        Application app(appArgc, appArgv);
        if (app.status() != Application::Initialized)
            return 1;
        MainWindowWiringTest test(&app);
        status = QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "MainWindowWiringTest.moc"
