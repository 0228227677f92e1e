/*
 * Carries the program from its command line to its first window or launch. The parsed options land
 * in members that the later steps read. The data folder is chosen and made the current folder, and
 * an id built from it decides whether a running copy takes the requests over. Then come the log,
 * the settings, the updater's marker files, the setup wizard and finally the launch or window.
 * From parsing to logging, a false return means that start-up stops, and m_status tells a failure
 * from requests passed on. Changing the order breaks steps that rely on the current folder, the
 * log model or m_settings.
 */
#include "application/Application.h"

#include "application/ApplicationAuthEnvironment.h"
#include "application/ApplicationMessage.h"
#include "application/DataFolder.h"
#include "application/GlobalSettings.h"
#include "application/ImportUrl.h"
#include "application/KelvoExternalUpdater.h"
#include "application/LocalPeer.h"
#include "application/Logging.h"
#include "application/PlatformInfo.h"
#include "application/ProgramLogSink.h"
#include "application/SetupCheck.h"
#include "application/StartupProbes.h"
#include "application/StartupQuestion.h"
#include "application/UpdateLockFile.h"
#include "application/UpdateMarkerDialogs.h"
#include "buildconfig/BuildConfig.h"
#include "core/FileSystem.h"
#include "core/settings/INISettingsObject.h"
#include "core/settings/SettingsStores.h"
#include "game/MinecraftInstance.h"
#include "auth/AccountList.h"
#include "launch/LogModel.h"
#include "launch/MinecraftTarget.h"
#include "instances/InstanceList.h"
#include "net/PasteUpload.h"
#include "net/Redaction.h"
#include "appearance/Appearance.h"
#include "shell/MainWindow.h"
#include "ui/UiServices.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/setupwizard/SetupWizard.h"

#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QHostInfo>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QMetaObject>
#include <QStandardPaths>
#include <QStyle>

#include <cstdio>
#include <cstdlib>
#include <sys/statvfs.h>

namespace {

QString updaterLogPath(const QString& dataPath)
{
    return FS::combinePath(dataPath, QStringLiteral("logs"), QStringLiteral("kelvo_launcher_update.log"));
}

// A file that cannot be read gives the same empty text as an empty file, so the marker dialogs
// still open when the updater left no log.
QString readTextOrEmpty(const QString& path)
{
    auto contents = FS::read(path);
    return contents ? QString::fromUtf8(*contents) : QString();
}

// The line break is part of the same write and the stream is flushed at once, so the text is out
// even when the process ends right afterwards.
void printError(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void printOut(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// How long a second copy keeps trying to hand its requests over.
constexpr int handOverBudgetMs = 10000;

// One line on what became of a request handed to the running copy. An
// address to import may carry a password: it is shown redacted.
QString handOverFate(const ApplicationMessage& message, LocalPeer::Delivery delivery)
{
    // A command that is neither launch nor import is worded as showing the window, which fits
    // activate, the only other message built in handOverToRunningCopy.
    QString request;
    if (message.command == QLatin1String("launch"))
        request = QStringLiteral("The launch of \"%1\"").arg(message.args.value(QStringLiteral("id")));
    else if (message.command == QLatin1String("import"))
        request = QStringLiteral("The import of %1").arg(Net::redactUrl(QUrl(message.args.value(QStringLiteral("url")))));
    else
        request = QStringLiteral("The request to show the window");
    switch (delivery) {
        case LocalPeer::Delivery::Delivered:
            return request + QStringLiteral(" was handed to the running copy.");
        case LocalPeer::Delivery::Refused:
            // The budget is in milliseconds and the text in seconds: 10000 / 1000 gives "within 10
            // s".
            return request + QStringLiteral(" was not handed over: the running copy did not take it within %1 s.")
                                 .arg(handOverBudgetMs / 1000);
        // The one outcome that stays open: the running copy may still act on the request, so the
        // wording does not claim that it was lost.
        case LocalPeer::Delivery::Unanswered:
            return request + QStringLiteral(" may not have been handed over: the running copy took it but did not answer.");
        case LocalPeer::Delivery::TooLarge:
            return request + QStringLiteral(" was not handed over: it is longer than the running copy accepts (%1 KiB).")
                                 .arg(LocalPeer::MaxMessageSize / 1024);
        case LocalPeer::Delivery::NoRunningCopy:
            return request + QStringLiteral(" was not handed over: the running copy has ended; start the program again.");
    }
    // Reached only for a value outside the cases above; the request is then named without a fate.
    return request;
}

// Asks for a generic name and reads back the family the font system settled on. QFont::family()
// would only repeat the requested name, while QFontInfo reports the font really used. The style
// hint and the fixed pitch steer the substitution towards a monospaced font when no family has
// that name.
QString detectConsoleFont()
{
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    font.setFixedPitch(true);
    return QFontInfo(font).family();
}

}  // namespace

// Fills the members that the later steps read. process() ends the program by itself for an unknown
// option and for the help and version options, so false is left for combinations the parser cannot
// judge.
bool Application::parseCommandLine()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(BuildConfig.displayName);
    parser.addOptions({
        { { "d", "dir" }, "Use a custom path as application root (use '.' for current directory)", "directory" },
        { { "l", "launch" }, "Launch the specified instance (by instance ID)", "instance" },
        { { "s", "server" }, "Join the specified server on launch (only valid in combination with --launch)", "address" },
        { { "w", "world" }, "Join the specified world on launch (only valid in combination with --launch)", "world" },
        { { "a", "profile" }, "Use the account specified by its profile name (only valid in combination with --launch)", "profile" },
        { { "o", "offline" }, "Launch offline, with given player name (only valid in combination with --launch)", "offline" },
        { "alive", "Write a small 'live.check' file after the launcher starts" },
        { "show-window", "Show the main launcher window (useful in combination with --launch)" },
        { { "I", "import" }, "Import instance or resource from specified local path or URL", "url" },
        { "show", "Opens the window for the specified instance (by instance ID)", "show" },
    });
    parser.addPositionalArgument("URL", "Import the resource(s) at the given URL(s) (same as -I / --import)", "[URL...]");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(arguments());

    m_instanceIdToLaunch = parser.value("launch");
    m_serverToJoin = parser.value("server");
    m_worldToJoin = parser.value("world");
    m_profileToUse = parser.value("profile");
    // Whether the option was given and its value are kept apart, so offline play with an empty
    // name still counts as offline.
    m_offline = parser.isSet("offline");
    m_offlineName = parser.value("offline");
    m_liveCheck = parser.isSet("alive");
    m_showWindow = parser.isSet("show-window");
    m_instanceIdToShowWindowOf = parser.value("show");
    // Relative paths are made absolute here, before the working folder changes.
    for (const QString& url : parser.values("import"))
        m_urlsToImport.append(importUrlFromArgument(url));
    // Addresses without an option join the same list behind those given with --import: "b --import
    // a" yields a, then b.
    for (const QString& url : parser.positionalArguments())
        m_urlsToImport.append(importUrlFromArgument(url));
    // Still the raw option, empty when it was not given; enterDataFolder replaces it with the
    // folder finally chosen.
    m_dataPath = parser.value("dir");

    // These options only refine a launch, so without an instance id they are refused instead of
    // being silently dropped. "--offline Player" alone ends here with Failed, while "--launch pack
    // --offline Player" passes. An empty server, world or profile counts as not given.
    if ((!m_serverToJoin.isEmpty() || !m_worldToJoin.isEmpty() || !m_profileToUse.isEmpty() || m_offline) &&
        m_instanceIdToLaunch.isEmpty()) {
        printError(QStringLiteral("--server, --profile and --offline can only be used in combination with --launch!"));
        m_status = Failed;
        return false;
    }
    return true;
}

// Settles which folder holds the launcher's data and makes it the current folder. The path is
// checked first, then created, then entered, and each failure goes through reportStartupFailure,
// which also sets m_status. After a true return the peer id, the log rotation and live.check can
// rely on the current folder.
bool Application::enterDataFolder()
{
    const DataFolderChoice choice = chooseDataFolder({
        .dirOption = m_dataPath,
        .environmentValue = qEnvironmentVariable(dataDirEnvironmentName().toLocal8Bit().constData()),
        .perUserDefault = perUserDataFolder(),
        .rootPath = m_rootPath,
    });
    // From here on m_dataPath is the final choice. The source is a text label: initLogging
    // compares it and logHeader prints it.
    m_dataPath = choice.path;
    m_dataPathSource = choice.source;
    m_portable = choice.portable;

    // Before anything is made: a folder by another name would look like the
    // player's folder gone.
    const QString unreadable = unreadableDataFolderPath(
        {
            .arguments = m_rawArguments,
            .environmentValue = qgetenv(dataDirEnvironmentName().toLatin1().constData()),
            .xdgDataHome = qgetenv("XDG_DATA_HOME"),
            .home = qgetenv("HOME"),
            .programPath = programFileBytes(),
        },
        choice);
    // The environment goes in as raw bytes beside the decoded choice, because decoding can replace
    // bytes that do not fit the encoding, and the decoded path would then name another folder. An
    // empty result means no objection; otherwise the text becomes the content of the report.
    if (!unreadable.isEmpty()) {
        reportStartupFailure(tr("The launcher data folder cannot be used."), unreadable);
        return false;
    }

    if (!FS::ensureFolderPathExists(m_dataPath)) {
        reportStartupFailure(tr("The launcher data folder could not be created."),
                             tr("The launcher data folder could not be created.\n\nMake sure you have the right permissions to the "
                                "launcher data folder and any folder needed to access it.\n(%1)\n\nThe launcher cannot continue "
                                "until you fix this problem.")
                                 .arg(m_dataPath));
        return false;
    }
    // Has to follow the creation, since changing into a missing folder fails. An existing folder
    // can still fail here when the rights to enter it are missing.
    if (!QDir::setCurrent(m_dataPath)) {
        reportStartupFailure(tr("The launcher data folder could not be opened."),
                             tr("The launcher data folder could not be opened.\n\nMake sure you have the right permissions to the "
                                "launcher data folder.\n(%1)\n\nThe launcher cannot continue until you fix this problem.")
                                 .arg(m_dataPath));
        return false;
    }
    return true;
}

// Returns true only for the first copy, whose start-up goes on. A second copy gets false in every
// case, with Succeeded when each request was delivered and Failed when at least one was not.
bool Application::handOverToRunningCopy()
{
    // The id is made from the current folder and the version, so enterDataFolder must have run
    // before; otherwise it would depend on where the program was started.
    m_peer = new LocalPeer(this, ApplicationId::forDataFolder(QDir::currentPath(), BuildConfig.printableVersionString()));
    connect(m_peer, &LocalPeer::messageReceived, this, &Application::messageReceived);
    if (!m_peer->isClient())
        return true;

    QList<ApplicationMessage> messages;
    if (!m_instanceIdToLaunch.isEmpty()) {
        ApplicationMessage launch{ QStringLiteral("launch"), {} };
        launch.args.insert(QStringLiteral("id"), m_instanceIdToLaunch);
        // Only one target is sent. A server wins over a world when both were given, the same
        // choice that finishStartup makes for a launch in this process.
        if (!m_serverToJoin.isEmpty())
            launch.args.insert(QStringLiteral("server"), m_serverToJoin);
        else if (!m_worldToJoin.isEmpty())
            launch.args.insert(QStringLiteral("world"), m_worldToJoin);
        if (!m_profileToUse.isEmpty())
            launch.args.insert(QStringLiteral("profile"), m_profileToUse);
        // Message arguments are text, so the flag travels as "true". The name is sent separately,
        // even when empty, because an empty name does not mean online play.
        if (m_offline) {
            launch.args.insert(QStringLiteral("offline_enabled"), QStringLiteral("true"));
            launch.args.insert(QStringLiteral("offline_name"), m_offlineName);
        }
        messages.append(launch);
    } else {
        // The window is asked for first, then each address follows as a message of its own, so
        // each one gets its own answer and its own line of output.
        messages.append(ApplicationMessage{ QStringLiteral("activate"), {} });
        for (const QUrl& url : std::as_const(m_urlsToImport))
            messages.append(ApplicationMessage{ QStringLiteral("import"), { { QStringLiteral("url"), url.toString() } } });
    }

    // One time budget for every request: the running copy may have all its
    // connections taken for a few seconds.
    const QDeadlineTimer deadline(handOverBudgetMs);
    // One failure marks the whole run as failed but does not stop the loop. With three messages
    // and the second too large, the third is still tried, and the summary follows at the end.
    bool allDelivered = true;
    for (const ApplicationMessage& message : std::as_const(messages)) {
        // The deadline is shared, so time spent on one request is missing for the next: after 7 s
        // on the first, 3 s are left for all the others.
        const LocalPeer::Delivery delivery = m_peer->deliver(message.serialize(), deadline, 2000);
        const QString fate = handOverFate(message, delivery);
        if (delivery == LocalPeer::Delivery::Delivered) {
            printOut(fate);
        } else {
            printError(fate);
            allDelivered = false;
        }
    }
    if (!allDelivered) {
        printError(QStringLiteral("Unable to redirect command to already running instance"));
        m_status = Failed;
        return false;
    }
    m_status = Succeeded;
    return false;
}

// Opens the log file, sends Qt's messages to it and to the log model, and then applies the first
// logging rules file found. Without a log file start-up does not go on. Messages written before
// the handler is installed do not reach the file.
bool Application::initLogging()
{
    // Rotation must come before the open below, which truncates log number 0; a former run's log
    // still under that name would be lost.
    Logging::rotateLogs(QDir::currentPath());
    m_logFile = std::make_unique<QFile>(Logging::logFilePath(0));
    if (!m_logFile->open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) {
        // The error text is copied first, because reset() destroys the file object that holds it.
        // It also leaves m_logFile null after a failure.
        const QString error = m_logFile->errorString();
        m_logFile.reset();
        reportStartupFailure(tr("The launcher data folder is not writable!"),
                             tr("The launcher couldn't create a log file - %1.\n\nMake sure you have write permissions to the data "
                                "folder.\n(%2)\n\nThe launcher cannot continue until you fix this problem.")
                                 .arg(error, m_dataPath));
        return false;
    }
    // The file is set before the handler is installed, so the handler's first message already has
    // a place to go. Logging gets a plain pointer; m_logFile stays the owner and must not be reset
    // while messages can still arrive.
    Logging::setLogFile(m_logFile.get());
    qInstallMessageHandler(Logging::logMessageHandler);
    qSetMessagePattern(QString::fromLatin1(Logging::plainLogPattern));

    m_logModel = new LogModel(this);
    // The model is set before the sink is connected, so that the first line passed on already
    // finds it.
    ProgramLogSink::setModel(m_logModel);
    Logging::setLineSink(&ProgramLogSink::append);

    QStringList candidates;
    QString rulesFile;
    {
        // Three places are tried in turn: the data folder, the parents of the standard data
        // folders, and the program's share folder. The first file found is used alone; rules from
        // several files are not merged.
        const QString inData = FS::combinePath(m_dataPath, QStringLiteral("qtlogging.ini"));
        qInfo() << "Testing" << inData << "...";
        if (QFileInfo::exists(inData))
            rulesFile = inData;
    }
    // This search runs only for a non-portable start whose source label matches this text exactly.
    // Rewording the label where the folder is chosen would silently turn the step off.
    if (rulesFile.isEmpty() && !m_portable && m_dataPathSource == QLatin1String("Persistent data path")) {
        // locate() goes through the user's and the system's data folders, and ".." steps from the
        // application's own subfolder to the one above it.
        const QString found =
            QStandardPaths::locate(QStandardPaths::AppDataLocation, FS::combinePath(QStringLiteral(".."), QStringLiteral("qtlogging.ini")));
        if (!found.isEmpty()) {
            qInfo() << "Found" << found << "...";
            rulesFile = found;
        }
    }
    if (rulesFile.isEmpty()) {
        const QString inShare = FS::combinePath(m_rootPath, QStringLiteral("share"), BuildConfig.launcherName, QStringLiteral("qtlogging.ini"));
        qInfo() << "Testing" << inShare << "...";
        if (QFileInfo::exists(inShare))
            rulesFile = inShare;
    }
    if (!rulesFile.isEmpty()) {
        qInfo() << "Loading logging rules from:" << rulesFile;
        const QStringList rules = Logging::readLoggingRules(rulesFile);
        qInfo() << "Setting log rules:";
        for (const QString& rule : rules)
            qInfo().noquote() << "    " + rule;
        // Qt takes the rules as one text with a rule per line. Their order matters, as a later
        // rule overrides an earlier one that matches the same category: "*.debug=false" followed
        // by "net.debug=true" keeps debug output for net.
        QLoggingCategory::setFilterRules(rules.join(QLatin1Char('\n')));
    }

    qInfo() << "<> Log initialized.";
    logHeader();
    qInfo() << "<> Paths set.";
    return true;
}

void Application::logHeader()
{
    // A legal notice of several lines is joined with commas, so the program's name and the notice
    // stay together in a single log entry.
    QString notice = BuildConfig.legalNotice;
    notice.replace(QLatin1Char('\n'), QStringLiteral(", "));
    qInfo().noquote() << BuildConfig.displayName + QStringLiteral(", ") + notice;
    qInfo() << "Version                    :" << BuildConfig.printableVersionString();
    qInfo() << "Platform                   :" << BuildConfig.buildPlatform;
    qInfo() << "Git commit                 :" << BuildConfig.gitCommit;
    qInfo() << "Git refspec                :" << BuildConfig.gitRefspec;
    qInfo() << "Compiled for               :" << BuildConfig.systemId();
    qInfo() << "Compiled by                :" << BuildConfig.compilerId();
    qInfo() << "Build Artifact             :" << BuildConfig.buildArtifact;
    qInfo().noquote() << "Updates Enabled            :" << (updaterAvailable() ? "Yes" : "No");
    qInfo() << "Work dir before adjustment :" << m_workingDirBefore;
    qInfo() << "Work dir after adjustment  :" << QDir::currentPath();
    qInfo() << "Adjusted by                :" << m_dataPathSource;
    qInfo() << "Binary path                :" << applicationDirPath();
    qInfo() << "Application root path      :" << m_rootPath;
    if (!m_instanceIdToLaunch.isEmpty())
        qInfo() << "ID of instance to launch   :" << m_instanceIdToLaunch;
    // The world is logged only when no server is given, matching the target that a launch would
    // really use.
    if (!m_serverToJoin.isEmpty())
        qInfo() << "Address of server to join  :" << m_serverToJoin;
    else if (!m_worldToJoin.isEmpty())
        qInfo() << "Name of the world to join  :" << m_worldToJoin;
}

// Writes the peer's id into live.check in the current folder, so it needs both enterDataFolder and
// handOverToRunningCopy to have run. A failure is only logged and start-up does not depend on it.
void Application::writeLiveCheck()
{
    const QByteArray id = m_peer->applicationId().toUtf8();
    QFile check(QStringLiteral("live.check"));
    if (!check.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning() << "Could not open" << check.fileName() << "for writing:" << check.errorString();
        return;
    }
    // A write that reports fewer bytes than the id has would leave a cut id behind, so the file is
    // removed rather than kept.
    if (check.write(id) != id.size()) {
        qWarning() << "Could not write into" << check.fileName() << "error:" << check.errorString();
        check.remove();
    }
}

// Creates the settings store and registers the settings in groups, with defaults worked out on
// this machine, such as the console font and the memory limit. Steps that read m_settings, among
// them checkTmpNoexec and runSetupWizardIfNeeded, can only run after it.
void Application::initSettings()
{
    auto settings = std::make_unique<INISettingsObject>(BuildConfig.configFileName);
    // The file holds the proxy password and API tokens.
    settings->setOwnerOnly(true);
    // The owner-only flag is set before the object is placed in m_settings, so no other code can
    // get at the store without it.
    m_settings = std::move(settings);

    GlobalSettingsDefaults defaults;
    defaults.consoleFont = detectConsoleFont();
    qDebug().nospace().noquote() << "Detected default console font: " << defaults.consoleFont
                                 << ", substitutions: " << QFont::substitutions().join(QLatin1Char(','));
    defaults.maxMemAlloc = PlatformInfo::suggestedMaxMemoryMiB();
    defaults.downloadsDir = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    defaults.firstPasteKindDefault = PasteUpload::Type(0).defaultBase();

    GlobalSettings::registerAppearanceAndFolders(*m_settings, defaults);
    GlobalSettings::registerNetwork(*m_settings, defaults);
    GlobalSettings::registerJava(*m_settings, defaults);
    GlobalSettings::registerGameLaunch(*m_settings);
    // The log model exists since initLogging, before there were settings, so its limits can be
    // applied only now.
    configureLogModel();
    GlobalSettings::registerContentAndTools(*m_settings);
}

void Application::configureLogModel()
{
    // The model is made in initLogging; without it there is nothing to set up.
    if (!m_logModel)
        return;
    m_logModel->setMaxLines(getConsoleMaxLines(m_settings.get()));
    m_logModel->setStopOnOverflow(shouldStopOnConsoleOverflow(m_settings.get()));
    // The number is read back from the model, so the message names the limit in force. With a
    // limit of 5000 it ends in "surpassed 5000 lines."
    m_logModel->setOverflowMessage(tr("Cannot display this log since the log length surpassed %1 lines.").arg(m_logModel->getMaxLines()));
}

// Reads what a former update left behind as marker files in the data folder. A lock or a failure
// holds start-up until it is answered, while a success is only announced. A marker is deleted once
// the player chooses to go on; any other answer keeps it, so the question returns at the next
// start. False means that the program is about to end.
bool Application::checkUpdaterMarkers()
{
    const QString logPath = updaterLogPath(m_dataPath);
    const QDir data(m_dataPath);

    const QString lockPath = data.absoluteFilePath(QStringLiteral(".kelvo_launcher_update.lock"));
    if (QFileInfo::exists(lockPath)) {
        // A lock file that cannot be parsed still counts as a lock: the error is logged and the
        // box is built from an empty UpdateLockInfo.
        auto info = readUpdateLockFile(lockPath);
        if (!info)
            qWarning().noquote() << info.error();
        std::unique_ptr<QMessageBox> box(
            UpdateMarkerDialogs::makeLockBox(info.value_or(UpdateLockInfo{}), lockPath, logPath, readTextOrEmpty(logPath)));
        if (askBeforeStartupGoesOn(*box) != QMessageBox::Ignore) {
            qDebug() << "Exiting because update lockfile is present";
            // exit() does nothing while no event loop is running, which can be the case this
            // early. The queued call waits until the loop runs and then ends it with code 1.
            QMetaObject::invokeMethod(this, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
            return false;
        }
        QFile::remove(lockPath);
    }

    const QString failPath = data.absoluteFilePath(QStringLiteral(".kelvo_launcher_update.fail"));
    if (QFileInfo::exists(failPath)) {
        std::unique_ptr<QMessageBox> box(UpdateMarkerDialogs::makeFailedBox(logPath, readTextOrEmpty(logPath)));
        if (askBeforeStartupGoesOn(*box) != QMessageBox::Ignore) {
            qDebug() << "Exiting because update lockfile is present";
            QMetaObject::invokeMethod(this, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
            return false;
        }
        QFile::remove(failPath);
    }

    // There is nothing to decide here, so the notice does not hold up start-up and the marker is
    // deleted at once. The log text was already read into the box.
    const QString successPath = data.absoluteFilePath(QStringLiteral(".kelvo_launcher_update.success"));
    if (QFileInfo::exists(successPath)) {
        auto* box = UpdateMarkerDialogs::makeSucceededBox(BuildConfig.printableVersionString(), logPath, readTextOrEmpty(logPath));
        openNotice(box);
        QFile::remove(successPath);
    }
    return true;
}

// Warns when /tmp is mounted without the right to run code. Java programs commonly unpack native
// libraries into the temporary folder, and such a mount keeps them from being loaded.
void Application::checkTmpNoexec()
{
    // JVM arguments that mention java.io.tmpdir are taken as a sign that the player chose the
    // temporary folder, so /tmp is not looked at.
    if (m_settings->get("JvmArgs").toString().contains(QLatin1String("java.io.tmpdir")))
        return;
    struct statvfs info {};
    // A failed query says nothing about the mount, so no warning is shown.
    if (statvfs("/tmp", &info) != 0)
        return;
    if (info.f_flag & ST_NOEXEC) {
        QMessageBox* box = UpdateMarkerDialogs::makeNoexecTmpBox();
        openNotice(box);
    }
}

void Application::applyAppearanceStore()
{
    const QString area = QStringLiteral("Appearance");
    const int textScale = SettingsStores::value(area, QStringLiteral("textScale"), 0).toInt();
    if (textScale > 0) {
        const int scale = std::min(textScale, 2);
        QFont appFont = font();
        // Steps of a quarter on a base of 10 points: 1 gives 12.5, 2 gives 15, and a stored 5 is
        // capped to 2 and gives 15 as well. Zero or less leaves the font untouched.
        appFont.setPointSizeF((scale * 0.25 + 1) * 10);
        setFont(appFont);
    }
    // The rules are appended so that the sheet already set stays in force. A later setStyleSheet
    // with a fresh text would drop them, and a second call would append them again.
    if (SettingsStores::value(area, QStringLiteral("highContrast"), false).toBool())
        setStyleSheet(styleSheet() + QStringLiteral(" QLabel {color:white;} QPushButton,QToolButton,QLineEdit {border:2px solid #e3c6ff;} "));
}

// Sets m_status to Failed, so callers only have to return false. The text goes to the error stream
// in any case; the box is left out without a visible screen, where nobody could answer it and the
// process would wait for good.
void Application::reportStartupFailure(const QString& title, const QString& content)
{
    m_status = Failed;
    printError(content);
    if (!StartupProbes::hasVisibleScreen())
        return;
    QMessageBox box(QMessageBox::Critical, title, content, QMessageBox::Ok);
    // Makes the text selectable, so that a path or an error can be copied out of the box.
    box.setTextInteractionFlags(Qt::TextBrowserInteraction);
    // Start-up ends once it is answered: the box is all there is.
    askBeforeStartupGoesOn(box);
}

// The result is a snapshot of the client id and the key at this moment. showMainWindow tests its
// SupportsFlame bit when it builds the window, so the probe has to come before that.
void Application::probeCapabilities()
{
    m_capabilities = StartupProbes::probeCapabilities(getMSAClientID(), getFlameAPIKey());
}

void Application::probeNativeLibraries()
{
    const StartupProbes::NativeLibraries found = StartupProbes::probeNativeLibraries();
    m_detectedGLFWPath = found.glfw;
    m_detectedOpenALPath = found.openal;
    m_detectedSDLPath = found.sdl;
    qDebug() << "Detected native libraries:" << m_detectedGLFWPath << m_detectedOpenALPath << m_detectedSDLPath;
}

// True means that the wizard was shown, whatever the answer; false means that nothing was missing
// and is no failure. Both the settings and the theme manager are dereferenced here and must exist.
bool Application::runSetupWizardIfNeeded()
{
    SetupFacts facts;
    facts.hostName = QHostInfo::localHostName();
    facts.javaDownloaderEnabled = BuildConfig.javaDownloaderEnabled;
    // An empty result means that the configured Java does not resolve to an executable.
    facts.javaPathResolves = !FS::resolveExecutable(m_settings->get("JavaPath").toString()).isEmpty();
    // The icons are drawn on Quorvale's look, whatever the system's scheme:
    // dark is the look's background taking white text.
    const bool dark = Quorvale::Appearance::contrastText(Quorvale::Appearance::color(QStringLiteral("background")))
                      == QStringLiteral("#ffffff");
    const QString style = QApplication::style() ? QApplication::style()->name() : QString();
    const SetupNeeds needs = prepareSetup(*m_settings, *m_themeManager, facts, style, dark);
    if (!needs.any()) {
        qDebug() << "<> First-run check passed.";
        return false;
    }

    const auto wizard = makeSetupWizard(needs, uiServices());
    // Turning the wizard down does not stop start-up: it is logged and the program goes on with
    // the settings as they are.
    if (askBeforeStartupGoesOn(*wizard) != QDialog::Accepted)
        qWarning() << "Setup wizard was not completed; continuing with the current settings";
    qDebug() << "<> First-run check passed.";
    return true;
}

// The last step, which carries out what the command line asked for. A command-line launch returns
// early unless --show-window was given, and so does a request for one instance's window. Otherwise
// the main window opens and the updater, the clean-up and the imports follow. The early returns
// skip everything below them, so work that every start needs belongs above them.
void Application::finishStartup()
{
    // Set first as the normal result; the branches below replace it with Failed when a launch
    // cannot start and no window would appear.
    m_status = Initialized;

    QString unknownLaunch;
    // An instance list that was never made is treated like an unknown id, so the branch for a real
    // launch can use m_instances without testing it again.
    if (!m_instanceIdToLaunch.isEmpty() && !(m_instances && m_instances->getInstanceById(m_instanceIdToLaunch))) {
        const QString text =
            QStringLiteral("There is no instance with the id \"%1\"; nothing was launched.").arg(m_instanceIdToLaunch);
        qWarning().noquote() << text;
        printError(text);
        // Without a screen the main window shown instead would keep a
        // process nobody sees running for good.
        if (!StartupProbes::hasVisibleScreen()) {
            m_status = Failed;
            return;
        }
        // Kept until the main window exists, since the notice uses that window as its parent.
        unknownLaunch = text;
    } else if (!m_instanceIdToLaunch.isEmpty()) {
        qDebug() << "<> Instance" << m_instanceIdToLaunch << "launching";
        if (!m_serverToJoin.isEmpty())
            qDebug() << "   Launching with server" << m_serverToJoin;
        else if (!m_worldToJoin.isEmpty())
            qDebug() << "   Launching with world" << m_worldToJoin;

        MinecraftAccountPtr accountToUse;
        if (!m_profileToUse.isEmpty())
            accountToUse = m_accounts->getAccountByProfileName(m_profileToUse);
        // A null account is an error only when a profile was named. Without a name it goes on to
        // launch() as null.
        if (!m_profileToUse.isEmpty() && !accountToUse) {
            // A launch that cannot start must not leave a process without a window.
            const QString text = QStringLiteral("The profile \"%1\" does not belong to any account; instance \"%2\" was not launched.")
                                     .arg(m_profileToUse, m_instanceIdToLaunch);
            qCritical().noquote() << text;
            printError(text);
            m_status = Failed;
            return;
        }
        if (accountToUse)
            qDebug() << "   Launching with account" << m_profileToUse;

        // The flag given to parse() tells a world (true) from a server address (false). With
        // neither option the target stays null.
        MinecraftTargetPtr target;
        if (!m_serverToJoin.isEmpty())
            target = std::make_shared<MinecraftTarget>(MinecraftTarget::parse(m_serverToJoin, false));
        else if (!m_worldToJoin.isEmpty())
            target = std::make_shared<MinecraftTarget>(MinecraftTarget::parse(m_worldToJoin, true));
        // The cast gives null for an instance that is not a MinecraftInstance, and the test below
        // then stops before launch() is called with it.
        auto* instance = dynamic_cast<MinecraftInstance*>(m_instances->getInstanceById(m_instanceIdToLaunch));
        if (!instance || !launch(instance, m_offline ? LaunchMode::Offline : LaunchMode::Online, target, accountToUse, m_offlineName)) {
            const QString text = QStringLiteral("Instance \"%1\" could not be launched.").arg(m_instanceIdToLaunch);
            qCritical().noquote() << text;
            printError(text);
            // With --show-window a failed launch is not the end: the status stays Initialized and
            // the window still opens.
            if (!m_showWindow) {
                m_status = Failed;
                return;
            }
        }
        // A command-line launch shows no main window unless asked to.
        if (!m_showWindow)
            return;
    }

    // An id that is not found is passed over, and the main window opens as in a plain start.
    if (!m_instanceIdToShowWindowOf.isEmpty() && m_instances && m_instances->getInstanceById(m_instanceIdToShowWindowOf)) {
        qDebug() << "<> Showing window of instance " << m_instanceIdToShowWindowOf;
        showInstanceWindow(m_instances->getInstanceById(m_instanceIdToShowWindowOf));
        return;
    }

    showMainWindow();
    if (!unknownLaunch.isEmpty() && m_mainWindow) {
        // Told without waiting: start-up goes on behind it.
        openNotice(
            new QMessageBox(QMessageBox::Warning, tr("Instance not found"), unknownLaunch, QMessageBox::Ok, m_mainWindow));
    }

    // Comes after showMainWindow because the updater is handed the main window when it is built.
    if (updaterAvailable()) {
        qDebug() << "Initializing updater";
        m_updater = std::make_unique<KelvoExternalUpdater>(m_mainWindow.data(), m_rootPath, m_dataPath);
        qInfo() << "<> Updater started.";
    }

    // Left by interrupted instance creations; cleared on a worker thread.
    m_clearStaging = InstanceList::clearStagingLeftovers({ m_settings->get("InstanceDir").toString() });
    m_clearStaging->start();

    // A sign-in reply is for a copy that runs a sign-in; this fresh one runs none.
    m_urlsToImport.removeIf([](const QUrl& url) {
        if (!AuthEnvironment::isReplyLink(url))
            return false;
        // The link is masked before it is logged, as a sign-in reply can carry a code that must
        // not end up in a log file.
        qWarning().noquote() << "Ignoring a sign-in reply; no sign-in is running:" << AuthEnvironment::maskedReplyLink(url);
        return true;
    });
    if (!m_urlsToImport.isEmpty()) {
        QStringList logged;
        for (const QUrl& url : std::as_const(m_urlsToImport))
            logged << Net::redactUrl(url);
        qDebug().noquote() << "<> Importing from url:" << logged.join(QStringLiteral(", "));
        // std::exchange empties the list while handing it on, so a later pass over m_urlsToImport
        // cannot import the same address twice.
        if (m_mainWindow)
            m_mainWindow->processURLs(std::exchange(m_urlsToImport, {}));
    }
}
