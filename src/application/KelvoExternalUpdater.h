#pragma once

#include "application/ExternalUpdater.h"

#include <QDateTime>
#include <QDir>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class QProcess;
class QProgressDialog;
class QSettings;
class QWidget;

// Runs the updater program beside the launcher ("bin/<binary>_updater") in
// check-only mode, offers a newer version and starts the install. Keeps its
// preferences in "dadidazarizer_update.cfg" in the data folder.
class KelvoExternalUpdater : public ExternalUpdater {
    Q_OBJECT
public:
    // Result codes of the offer dialog.
    enum OfferResult { Install = 10, RemindLater = 11, Skip = 12 };

    KelvoExternalUpdater(QWidget* parent, const QString& appDir, const QString& dataDir);
    ~KelvoExternalUpdater() override;

    void checkForUpdates() override;
    bool getAutomaticallyChecksForUpdates() override { return m_autoCheck; }
    double getUpdateCheckInterval() override { return m_updateInterval; }
    bool getBetaAllowed() override { return m_allowBeta; }
    void setAutomaticallyChecksForUpdates(bool check) override;
    void setUpdateCheckInterval(double seconds) override;
    void setBetaAllowed(bool allowed) override;

    // Starts the check and returns; the updater's signals carry it on, and
    // checkFinished() ends it. A check asked for while one runs joins it.
    void checkForUpdates(bool triggeredByUser);
    bool checkRunningForTests() const { return m_check != nullptr; }
    // How long the updater may take to start and to finish (tests shorten them).
    void setCheckTimeoutsForTests(int startMs, int finishMs);
    void offerUpdate(const QString& versionName, const QString& versionTag, const QString& releaseNotes,
                     bool triggeredByUser);
    void installUpdate(const QString& versionTag);
    void resetAutoCheckTimer();

    QString updaterProgram() const;
    QDateTime lastCheck() const { return m_lastCheck; }
    bool timerActiveForTests() const { return m_updateTimer.isActive(); }
    int timerIntervalForTests() const { return m_updateTimer.interval(); }

signals:
    void checkFinished();

public slots:
    void autoCheckTimerFired();

protected:
    // Shows the offer without waiting; answered gets an OfferResult, never
    // after the updater is gone.
    virtual void runOfferDialog(const QString& currentVersion, const QString& availableVersion, const QString& releaseNotes,
                                std::function<void(int result)> answered);
    // Ends the program after the install was started.
    virtual void requestQuit();

private:
    void showMessage(const QString& objectName, bool warning, const QString& title, const QString& text,
                     const QString& details = {});
    void checkEnded(int exitCode);
    void checkTimedOut();
    void checkFailedToStart();
    void finishCheck();

    QDir m_appDir;
    QDir m_dataDir;
    QTimer m_updateTimer;
    bool m_allowBeta = false;
    bool m_autoCheck = true;
    double m_updateInterval = 86400;
    QDateTime m_lastCheck;
    std::unique_ptr<QSettings> m_settings;
    QPointer<QWidget> m_parent;
    QProcess* m_check = nullptr;
    QPointer<QProgressDialog> m_progress;
    QTimer m_checkTimeout;
    bool m_checkByUser = false;
    int m_startTimeoutMs = 5000;
    int m_finishTimeoutMs = 60000;
};
