// Addresses handed to the program from outside: "--import" and a positional
// address at start-up, and a second copy's "import" message to the running
// one. The program runs in a copy of this test binary that answers its
// windows like a user; this process serves the files on 127.0.0.1.
#include "support/TestProcessGuard.h"
#include "application/Application.h"
#include "support/DialogAnswers.h"
#include "support/ProgramEnvironment.h"
#include "support/TestFiles.h"
#include "support/TestHttpServer.h"
#include "support/WorldFixtures.h"
#include "ui/dialogs/ImportResourceDialog.h"
#include "ui/setupwizard/SetupWizard.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// Set in the copy of this program that runs the launcher: the address the
// second copy is given.
constexpr auto kDriverEnv = "QUORVALE_TEST_IMPORT_DRIVER";
// Where that copy writes what it was shown, one window a record (texts hold
// line breaks, so records end with a null character).
constexpr auto kSeenEnv = "QUORVALE_TEST_IMPORT_SEEN";
// Set when the second copy is started while the first one's setup wizard is
// open, before its start-up is done; the wizard is closed once it ended.
constexpr auto kDuringSetupEnv = "QUORVALE_TEST_IMPORT_DURING_SETUP";
const QString launcherBinary = QStringLiteral(QUORVALE_LAUNCHER_BINARY);
// Downloads and the program's start-up run with sanitizers on.
constexpr int stepTimeout = 60000;

QString modsFolder(const QString& data)
{
    return QDir(data).filePath("instances/alpha/minecraft/mods");
}

// A Fabric mod jar for the game version the mods folder takes.
QByteArray modJar(const QString& folder, const QString& id)
{
    const QString path = QDir(folder).filePath(id + ".jar");
    QDir().mkpath(folder);
    const QByteArray metadata = R"({"schemaVersion":1,"id":")" + id.toUtf8() + R"(","version":"1","depends":{"minecraft":"*"}})";
    if (!WorldFixtures::makeZip(path, { { "fabric.mod.json", metadata } }))
        return {};
    return TestFiles::read(path);
}

// The launcher's own import link carrying an address in its "url" item.
QString importLink(const QUrl& address)
{
    return QStringLiteral("quorvale-launcher://import?url=") + QString::fromLatin1(QUrl::toPercentEncoding(address.toString()));
}

// Answers the program's windows where they open, from the moment the
// application object exists, so the start-up's own imports (run before the
// constructor returns) meet a user too: "Install modpack" gets Yes, the
// import dialog takes the first instance, any other box is closed. Each is
// noted as "<title without the product prefix>: <text>".
class WindowAnswers : public QObject {
public:
    QStringList seen;
    // The second copy started from the setup wizard, and its exit code.
    QProcess* duringSetup = nullptr;
    int duringSetupExit = -1;

    WindowAnswers() : QObject(qApp)
    {
        m_dialogs.every<SetupWizard>([this](SetupWizard* wizard) {
            if (qEnvironmentVariableIsSet(kDuringSetupEnv))
                handOverDuringSetup(wizard);
            else
                wizard->reject();
        });
        m_dialogs.every<QMessageBox>([this](QMessageBox* box) {
            const QString title = shortTitle(box);
            seen << title + ": " + box->text();
            // The question reads the clicked button, not the result code.
            if (QAbstractButton* yes = box->button(QMessageBox::Yes); yes && title == QStringLiteral("Install modpack"))
                yes->click();
            else
                box->close();
        });
        m_dialogs.every<ImportResourceDialog>([this](ImportResourceDialog* dialog) {
            const QString file = dialog->findChild<QLabel*>(QStringLiteral("label_file_path"))->text();
            seen << shortTitle(dialog) + ": " + QFileInfo(file).fileName();
            auto* view = dialog->findChild<QListView*>(QStringLiteral("instanceView"));
            view->setCurrentIndex(view->model()->index(0, 0));
            dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
        });
        // Progress windows come and go by themselves.
    }

private:
    DialogAnswers m_dialogs;

    static QString shortTitle(const QWidget* window) { return window->windowTitle().section(QStringLiteral(" / "), -1); }

    // Hands the import over to this copy while start-up waits in the wizard,
    // and closes the wizard once the second copy has ended.
    void handOverDuringSetup(SetupWizard* wizard)
    {
        duringSetup = new QProcess(this);
        duringSetup->setProcessChannelMode(QProcess::ForwardedChannels);
        QPointer<SetupWizard> open(wizard);
        connect(duringSetup, &QProcess::finished, this, [this, open](int code, QProcess::ExitStatus status) {
            duringSetupExit = status == QProcess::NormalExit ? code : -2;
            seen << QStringLiteral("second copy ended: %1").arg(duringSetupExit);
            if (open)
                open->reject();
        });
        duringSetup->start(launcherBinary, { "--dir", QDir::currentPath(), "--import", qEnvironmentVariable(kDriverEnv) });
    }
};

WindowAnswers* answers = nullptr;

void installAnswers()
{
    if (qEnvironmentVariableIsSet(kDriverEnv))
        answers = new WindowAnswers;
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(installAnswers)

// Runs inside the program after its start-up: waits for the start-up's
// imports, then starts a second copy with an import of its own and waits for
// that too. Writes what the user was shown; returns 0 when every step ended.
static int driveProgram(Application& app)
{
    // A failed step prints what the user was shown, which tells why.
    const auto failure = [](const char* step) {
        std::fprintf(stderr, "Driver step failed: %s\nShown:\n%s\n", step, qPrintable(answers->seen.join('\n')));
        return 1;
    };
    const QString mods = modsFolder(QDir::currentPath());
    if (qEnvironmentVariableIsSet(kDuringSetupEnv)) {
        if (answers->duringSetupExit != 0)
            return failure("the second copy handing over during the setup wizard");
        if (!QTest::qWaitFor([&] { return QFileInfo::exists(mods + "/peer.jar"); }, stepTimeout))
            return failure("the import handed over during start-up");
        if (!TestFiles::write(qEnvironmentVariable(kSeenEnv), answers->seen.join(QChar(0)).toUtf8()))
            return failure("writing what was shown");
        return 0;
    }
    if (!QTest::qWaitFor([&] { return QFileInfo::exists(mods + "/asked.jar") && QFileInfo::exists(mods + "/direct.jar"); },
                         stepTimeout))
        return failure("the start-up's imports");

    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    QSignalSpy finished(&second, &QProcess::finished);
    second.start(launcherBinary, { "--dir", QDir::currentPath(), "--import", qEnvironmentVariable(kDriverEnv) });
    if (!finished.wait(stepTimeout) || second.exitStatus() != QProcess::NormalExit || second.exitCode() != 0)
        return failure("the second copy handing over");
    if (!QTest::qWaitFor([&] { return QFileInfo::exists(mods + "/peer.jar"); }, stepTimeout))
        return failure("the second copy's import");

    if (app.status() != Application::Initialized)
        return failure("the program still running");
    if (!TestFiles::write(qEnvironmentVariable(kSeenEnv), answers->seen.join(QChar(0)).toUtf8()))
        return failure("writing what was shown");
    return 0;
}

class ProgramImportEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(ProgramEnvironment::prepare(m_home.path()));
    }

    // The start-up asks before an import link downloads and imports without
    // asking for a plain address; a second copy's import link reaches the
    // running program, which asks again. Each mod lands, under its own name,
    // in the instance chosen in the import dialog.
    void importsFromTheCommandLineAndASecondCopy()
    {
        TestHttpServer server;
        QVERIFY(server.listen());
        const QString made = m_home.filePath("made");
        QMap<QString, QByteArray> jars;
        for (const QString id : { "asked", "direct", "peer" }) {
            jars[id] = modJar(made, id);
            QVERIFY(!jars[id].isEmpty());
            server.setResponse("/mods/" + id.toUtf8() + ".jar", TestHttpServer::Response::ok(jars[id], "application/java-archive"));
        }
        const QUrl asked = server.url("/mods/asked.jar");
        const QUrl direct = server.url("/mods/direct.jar");
        const QUrl peer = server.url("/mods/peer.jar");

        const QString data = m_home.filePath("data");
        const QString instance = QDir(data).filePath("instances/alpha");
        QVERIFY(TestFiles::write(instance + "/instance.cfg", "InstanceType=OneSix\nname=Alpha\n"));
        QVERIFY(TestFiles::write(instance + "/mmc-pack.json", R"({"components": [], "formatVersion": 1})"));
        // Answered first-run questions, or start-up would wait in its setup wizard.
        QVERIFY(ProgramEnvironment::seedSettings(data));

        QStringList seen;
        QVERIFY(runDriver({ "--dir", data, "--import", importLink(asked), direct.toString() }, { { kDriverEnv, importLink(peer) } }, &seen));

        const QString question = "Install modpack: Do you want to download and import a modpack from:\n127.0.0.1\n\nURL:\n";
        const QString chooser = "Choose instance to import to: ";
        QCOMPARE(seen, QStringList({ question + asked.toString(), chooser + "asked.jar", chooser + "direct.jar",
                                     question + peer.toString(), chooser + "peer.jar" }));
        for (const QString id : { "asked", "direct", "peer" }) {
            QCOMPARE(TestFiles::read(modsFolder(data) + "/" + id + ".jar"), jars[id]);
            QCOMPARE(server.requestCount("/mods/" + id.toUtf8() + ".jar"), 1);
        }
    }

    // An import a second copy hands over while this one still starts (its
    // setup wizard waits for the user) is kept, and imported once start-up
    // is done; the second copy ends successfully.
    void importHandedOverDuringStartUp()
    {
        TestHttpServer server;
        QVERIFY(server.listen());
        const QByteArray jar = modJar(m_home.filePath("made"), "peer");
        QVERIFY(!jar.isEmpty());
        server.setResponse("/mods/peer.jar", TestHttpServer::Response::ok(jar, "application/java-archive"));

        const QString data = m_home.filePath("starting");
        const QString instance = QDir(data).filePath("instances/alpha");
        QVERIFY(TestFiles::write(instance + "/instance.cfg", "InstanceType=OneSix\nname=Alpha\n"));
        QVERIFY(TestFiles::write(instance + "/mmc-pack.json", R"({"components": [], "formatVersion": 1})"));
        // No first-run answers: start-up opens the setup wizard.
        QStringList seen;
        QVERIFY(runDriver({ "--dir", data }, { { kDriverEnv, server.url("/mods/peer.jar").toString() }, { kDuringSetupEnv, "1" } }, &seen));

        QCOMPARE(seen.first(), QStringLiteral("second copy ended: 0"));
        QVERIFY2(seen.contains("Choose instance to import to: peer.jar"), qPrintable(seen.join('\n')));
        QCOMPARE(TestFiles::read(modsFolder(data) + "/peer.jar"), jar);
        QCOMPARE(server.requestCount("/mods/peer.jar"), 1);
    }

private:
    // Runs the program in a copy of this binary that answers its windows,
    // while this process serves the files; what the user was shown comes
    // back in `seen`. True when every step of the driver ended.
    bool runDriver(const QStringList& args, const QMap<QString, QString>& driverEnv, QStringList* seen)
    {
        QProcessEnvironment env = ProgramEnvironment::make(m_home.path());
        // The data folder must not look like a temporary one, or start-up warns about it.
        const QString temp = m_home.filePath("tmp");
        QDir().mkpath(temp);
        env.insert("TMPDIR", temp);
        for (const auto& [name, value] : driverEnv.asKeyValueRange())
            env.insert(name, value);
        const QString seenPath = m_home.filePath("seen.txt");
        QFile::remove(seenPath);
        env.insert(kSeenEnv, seenPath);
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        QSignalSpy finished(&program, &QProcess::finished);
        program.start(QCoreApplication::applicationFilePath(), args);
        if (!program.waitForStarted())
            return false;
        const bool ended = finished.wait(4 * stepTimeout);
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        const bool passed = ended && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
        if (!passed) {
            const QStringList output = QString::fromLocal8Bit(program.readAll()).split('\n');
            for (const QString& line : output.mid(qMax(0, output.size() - 120)))
                qWarning().noquote() << line.left(400);
            qWarning() << "exit code" << program.exitCode();
        }
        *seen = QString::fromUtf8(TestFiles::read(seenPath)).split(QChar(0));
        return passed;
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kDriverEnv)) {
        Application app(argc, argv);
        if (app.status() != Application::Initialized)
            return 2;
        return driveProgram(app);
    }
    test_process::guardTestProcess();
    QApplication app(argc, argv);
    ProgramImportEndToEndTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ProgramImportEndToEndTest.moc"
