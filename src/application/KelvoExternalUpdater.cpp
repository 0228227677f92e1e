/*
 * Checks for updates by running a separate updater program and acting on its exit code. A check
 * starts from the user or from the interval timer; the process signals and one timeout timer then
 * lead to exactly one of three endings: ended, timed out or failed to start. All three go through
 * finishCheck, which clears the running check, stores the time and re-arms the interval timer,
 * before they show a message or an offer and emit checkFinished. A non-null m_check marks a
 * running check, so it must be cleared on each way out.
 */
#include "application/KelvoExternalUpdater.h"

#include "buildconfig/BuildConfig.h"
#include "core/StringUtils.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/widgets/UpdateAvailableDialog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMessageBox>
#include <QMetaEnum>
#include <QProcess>
#include <QProgressDialog>
#include <QSettings>

#include <algorithm>
#include <climits>

namespace {

// Gives the enum's name, such as "FailedToStart", for the log; a value without a name gives an
// empty string.
QString processErrorName(QProcess::ProcessError error)
{
    return QString::fromLatin1(QMetaEnum::fromType<QProcess::ProcessError>().valueToKey(error));
}

// The value after the first ": " of an output line, trimmed.
QString lineValue(const QString& line)
{
    // "Tag: v2.0" gives "v2.0"; the 2 skips the colon and the space. A line without that separator
    // comes back whole.
    const qsizetype at = line.indexOf(QStringLiteral(": "));
    return (at < 0 ? line : line.mid(at + 2)).trimmed();
}

}  // namespace

// Loads the preferences, then arms the timer from the stored last check, so the interval runs on
// across restarts instead of beginning anew.
KelvoExternalUpdater::KelvoExternalUpdater(QWidget* parent, const QString& appDir, const QString& dataDir)
    : m_appDir(appDir), m_dataDir(dataDir), m_parent(parent)
{
    m_settings = std::make_unique<QSettings>(m_dataDir.absoluteFilePath(QStringLiteral("dadidazarizer_update.cfg")),
                                             QSettings::IniFormat);
    m_allowBeta = m_settings->value(QStringLiteral("allow_beta"), false).toBool();
    m_autoCheck = m_settings->value(QStringLiteral("auto_check"), true).toBool();
    bool ok = false;
    const int interval = m_settings->value(QStringLiteral("update_interval"), 86400).toInt(&ok);
    // An interval that does not read as a whole number falls back to one day.
    m_updateInterval = ok ? interval : 86400;
    const QVariant lastCheck = m_settings->value(QStringLiteral("last_check"));
    if (lastCheck.isValid() && !lastCheck.isNull())
        m_lastCheck = QDateTime::fromString(lastCheck.toString(), Qt::ISODate);

    connect(&m_updateTimer, &QTimer::timeout, this, &KelvoExternalUpdater::autoCheckTimerFired);
    resetAutoCheckTimer();
    // An interval of 0 means a check at each start: resetAutoCheckTimer does not run the timer for
    // it, so the check begins here.
    if (m_updateInterval == 0)
        checkForUpdates(false);
}

KelvoExternalUpdater::~KelvoExternalUpdater()
{
    // Disconnected before the kill, as otherwise finished would call checkEnded on an object being
    // destroyed. The wait is bounded, so quitting is held up for a second at most.
    if (m_check) {
        m_check->disconnect(this);
        m_check->kill();
        m_check->waitForFinished(1000);
    }
    // The progress dialog is a child of the parent widget, not of this object, so it has to be
    // deleted by hand. The guarded pointer is null if it went earlier.
    if (m_progress)
        delete m_progress;
    if (m_updateTimer.isActive())
        m_updateTimer.stop();
    disconnect(&m_updateTimer, nullptr, this, nullptr);
    m_settings->sync();
}

// With a binary name of "app" this is "bin/app_updater" below the application folder.
QString KelvoExternalUpdater::updaterProgram() const
{
    return m_appDir.absoluteFilePath(QStringLiteral("bin/%1").arg(QStringLiteral("%1_updater").arg(BuildConfig.binaryName)));
}

void KelvoExternalUpdater::checkForUpdates()
{
    checkForUpdates(true);
}

void KelvoExternalUpdater::setCheckTimeoutsForTests(int startMs, int finishMs)
{
    m_startTimeoutMs = startMs;
    m_finishTimeoutMs = finishMs;
}

// Sets up the process, its signals and the timeout, then returns. The outcome arrives later in
// checkEnded, checkTimedOut or checkFailedToStart.
void KelvoExternalUpdater::checkForUpdates(bool triggeredByUser)
{
    if (m_check) {
        // A check by the user joins the running one and shows its outcome.
        if (triggeredByUser && !m_checkByUser) {
            m_checkByUser = true;
            if (m_progress)
                m_progress->show();
        }
        return;
    }
    m_checkByUser = triggeredByUser;
    m_progress = new QProgressDialog(tr("Checking for updates..."), QString(), 0, 0, m_parent);
    // Closing the dialog also deletes it. The guarded m_progress turns null then, which is why it
    // is tested before each later use.
    m_progress->setAttribute(Qt::WA_DeleteOnClose);
    m_progress->setCancelButton(nullptr);
    m_progress->setMinimumDuration(0);
    m_progress->adjustSize();
    if (triggeredByUser)
        m_progress->show();

    QStringList args{ QStringLiteral("--check-only"), QStringLiteral("--dir"), m_dataDir.absolutePath(),
                      QStringLiteral("--debug") };
    if (m_allowBeta)
        args << QStringLiteral("--pre-release");

    // Nothing here waits: the updater's own signals carry the check on.
    m_check = new QProcess(this);
    // The same timer serves both limits: it first runs for the start limit, and this restarts it
    // with the longer finish limit once the process is up.
    connect(m_check, &QProcess::started, this, [this] { m_checkTimeout.start(m_finishTimeoutMs); });
    connect(m_check, &QProcess::finished, this, [this](int exitCode) { checkEnded(exitCode); });
    connect(m_check, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // After FailedToStart Qt sends no finished signal, so it needs its own ending. Other
        // errors, such as a crash, are ended by finished or by the timeout; handling them here too
        // would end the check twice.
        if (error == QProcess::FailedToStart)
            checkFailedToStart();
    });
    m_checkTimeout.setSingleShot(true);
    // The timer outlives single checks. Without this, each check would add another connection and
    // one timeout would run the handler several times.
    m_checkTimeout.disconnect(this);
    connect(&m_checkTimeout, &QTimer::timeout, this, [this] {
        // A process still in the Starting state has used up the start limit; in other states the
        // finish limit has run out.
        if (m_check && m_check->state() == QProcess::Starting)
            checkFailedToStart();
        else
            checkTimedOut();
    });
    // Started before the process, because start() can report a failure at once. checkFailedToStart
    // then stops the timer; armed afterwards, it would fire with no check left.
    m_checkTimeout.start(m_startTimeoutMs);
    m_check->start(updaterProgram(), args, QIODevice::ReadWrite);
}

// The exit code is the updater's answer: 0 for nothing new, 1 for an error, 100 for an available
// update. Other codes are shown with both output streams.
void KelvoExternalUpdater::checkEnded(int exitCode)
{
    m_checkTimeout.stop();
    // Both streams are read before finishCheck gives up the process.
    const QByteArray out = m_check->readAllStandardOutput();
    const QByteArray err = m_check->readAllStandardError();
    // Copied because the next check overwrites the member.
    const bool byUser = m_checkByUser;
    finishCheck();
    switch (exitCode) {
    case 0:
        // An automatic check that finds nothing stays silent. Errors below are shown whoever
        // asked.
        if (byUser) {
            qDebug() << "No update available";
            showMessage(QStringLiteral("noUpdateAvailable"), false, tr("No Update Available"),
                        tr("You are running the latest version."));
        }
        break;
    case 1:
        qDebug() << "Updater subprocess error" << QString::fromUtf8(err);
        showMessage(QStringLiteral("updateCheckError"), true, tr("Update Check Error"),
                    tr("There was an error running the update check."), QString::fromUtf8(err));
        break;
    case 100: {
        // The first three lines carry name, tag and release time, each after a label; everything
        // behind the third line break is the release notes, with their own line breaks kept. The
        // time goes to the log alone.
        const auto [line1, rest1] = splitFirst(QString::fromUtf8(out), QLatin1Char('\n'));
        const auto [line2, rest2] = splitFirst(rest1, QLatin1Char('\n'));
        const auto [line3, notes] = splitFirst(rest2, QLatin1Char('\n'));
        const QString name = lineValue(line1);
        const QString tag = lineValue(line2);
        const QDateTime released = QDateTime::fromString(lineValue(line3), Qt::ISODate);
        qDebug() << "Update available:" << name << tag << released;
        qDebug() << "Update release notes:" << notes;
        offerUpdate(name, tag, notes, byUser);
        break;
    }
    default:
        qDebug() << "Updater exited with unknown code" << exitCode;
        showMessage(QStringLiteral("unknownUpdateError"), false, tr("Unknown Update Error"),
                    tr("The updater exited with an unknown condition.\nExit Code: %1").arg(exitCode),
                    tr("StdOut: %1\nStdErr: %2").arg(QString::fromUtf8(out), QString::fromUtf8(err)));
    }
    // Sent once the message or offer has been opened, not once it has been answered.
    emit checkFinished();
}

void KelvoExternalUpdater::checkTimedOut()
{
    // Disconnected first, so that the finished signal caused by the kill does not reach checkEnded
    // as well.
    m_check->disconnect(this);
    m_check->kill();
    // Error text and output have to be taken before finishCheck, which sets m_check to null.
    const QString reason = m_check->errorString();
    qDebug() << "Updater failed to close after 60 seconds." << "reason:" << processErrorName(m_check->error())
             << reason;
    const QByteArray out = m_check->readAllStandardOutput();
    finishCheck();
    showMessage(QStringLiteral("updateCheckFailed"), false, tr("Update Check Failed"),
                tr("Updater failed to close 60 seconds\nReason: %1.").arg(reason), QString::fromUtf8(out));
    emit checkFinished();
}

// Reached from the process's error signal or from the timeout. Stopping the timer and
// disconnecting the process keeps the other route from ending the same check again.
void KelvoExternalUpdater::checkFailedToStart()
{
    m_checkTimeout.stop();
    m_check->disconnect(this);
    const QString reason = m_check->errorString();
    qDebug() << "Failed to start updater after 5 seconds." << "reason:" << processErrorName(m_check->error())
             << reason;
    m_check->kill();
    finishCheck();
    showMessage(QStringLiteral("updateCheckFailed"), false, tr("Update Check Failed"),
                tr("Failed to start after 5 seconds\nReason: %1.").arg(reason));
    emit checkFinished();
}

// Needs a non-null m_check. Callers run it before opening any dialog, so a new check can begin
// while a message is still on screen.
void KelvoExternalUpdater::finishCheck()
{
    if (m_progress)
        m_progress->close();
    m_progress = nullptr;
    m_check->disconnect(this);
    // Deleted later because this can run inside one of the process's own signals.
    m_check->deleteLater();
    m_check = nullptr;
    // Failed checks count as well, so a broken updater is tried again after a full interval rather
    // than at once.
    m_lastCheck = QDateTime::currentDateTime();
    m_settings->setValue(QStringLiteral("last_check"), m_lastCheck.toString(Qt::ISODate));
    m_settings->sync();
    resetAutoCheckTimer();
}

void KelvoExternalUpdater::showMessage(const QString& objectName, bool warning, const QString& title,
                                       const QString& text, const QString& details)
{
    // Shown without a nested event loop; the box deletes itself when closed.
    auto* box = new QMessageBox(warning ? QMessageBox::Warning : QMessageBox::Information, title, text, QMessageBox::Ok,
                                m_parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box->setObjectName(objectName);
    if (!details.isEmpty())
        box->setDetailedText(details);
    box->setMinimumWidth(460);
    box->adjustSize();
    openNotice(box);
}

void KelvoExternalUpdater::offerUpdate(const QString& versionName, const QString& versionTag,
                                       const QString& releaseNotes, bool triggeredByUser)
{
    // Skipping goes by tag: "v2.0" is stored as "skip/v2.0", so a later tag is offered again. A
    // check by the user ignores the mark.
    const QString skipKey = QStringLiteral("skip/") + versionTag;
    if (!triggeredByUser && m_settings->value(skipKey, false).toBool())
        return;

    runOfferDialog(BuildConfig.printableVersionString(), versionName, releaseNotes, [this, skipKey, versionTag](int result) {
        qDebug() << "offer dlg result" << result;
        if (result == Skip) {
            m_settings->setValue(skipKey, true);
        } else {
            if (result == Install)
                installUpdate(versionTag);
            // Any answer but Skip, closing the dialog included, clears an earlier skip mark, so
            // automatic checks offer this version again.
            m_settings->remove(skipKey);
        }
        m_settings->sync();
    });
}

void KelvoExternalUpdater::runOfferDialog(const QString& currentVersion, const QString& availableVersion,
                                          const QString& releaseNotes, std::function<void(int result)> answered)
{
    auto* dialog = new UpdateAvailableDialog(currentVersion, availableVersion, releaseNotes);
    // An offer nobody answered (the program ended first) is reminded of later.
    openGuardedDialog(dialog, this, std::move(answered), {});
}

void KelvoExternalUpdater::installUpdate(const QString& versionTag)
{
    QStringList args{ QStringLiteral("--dir"), m_dataDir.absolutePath(), QStringLiteral("--install-version"),
                      versionTag };
    if (m_allowBeta)
        args << QStringLiteral("--pre-release");

    QProcess proc;
    proc.setProgram(updaterProgram());
    proc.setArguments(args);
    // Detached, so that the updater keeps running after the launcher has quit.
    if (!proc.startDetached())
        qDebug() << "Failed to start updater:" << processErrorName(proc.error()) << proc.errorString();
    requestQuit();
}

void KelvoExternalUpdater::requestQuit()
{
    // exit() just tells the event loop to return, so the caller in offerUpdate still gets to clear
    // the skip mark and sync.
    QCoreApplication::exit(0);
}

// Schedules the next check from the last one, not from now. With an interval of 86400 and a check
// 3600 seconds ago, 82800 seconds are left; after 90000 seconds the result is clamped to 0 and the
// timer fires on the next turn of the event loop. Without a valid last check the delay is 0 too.
void KelvoExternalUpdater::resetAutoCheckTimer()
{
    if (m_autoCheck && m_updateInterval > 0) {
        qint64 timeoutMs = 0;
        if (m_lastCheck.isValid()) {
            const qint64 elapsed = m_lastCheck.secsTo(QDateTime::currentDateTime());
            const qint64 secondsLeft = std::max<qint64>(0, qint64(m_updateInterval - double(elapsed)));
            // QTimer takes an int of milliseconds; thirty days would be 2592000000, more than
            // INT_MAX holds.
            timeoutMs = std::min<qint64>(secondsLeft * 1000, INT_MAX);
        }
        qDebug() << "Auto update timer starting," << timeoutMs / 1000 << "seconds left";
        m_updateTimer.start(int(timeoutMs));
    } else if (m_updateTimer.isActive()) {
        m_updateTimer.stop();
    }
}

void KelvoExternalUpdater::autoCheckTimerFired()
{
    qDebug() << "Auto update Timer fired";
    checkForUpdates(false);
}

void KelvoExternalUpdater::setAutomaticallyChecksForUpdates(bool check)
{
    m_autoCheck = check;
    m_settings->setValue(QStringLiteral("auto_check"), check);
    m_settings->sync();
    resetAutoCheckTimer();
}

// The new interval counts from the last check: set to 3600 when that was 7200 seconds ago, it
// brings a check at once.
void KelvoExternalUpdater::setUpdateCheckInterval(double seconds)
{
    m_updateInterval = seconds;
    m_settings->setValue(QStringLiteral("update_interval"), seconds);
    m_settings->sync();
    resetAutoCheckTimer();
}

// Leaves the timer alone; the choice takes effect when the next check or install builds its
// arguments.
void KelvoExternalUpdater::setBetaAllowed(bool allowed)
{
    m_allowBeta = allowed;
    m_settings->setValue(QStringLiteral("allow_beta"), allowed);
    m_settings->sync();
}
