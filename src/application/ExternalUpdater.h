#pragma once

#include <QObject>

// The program's client for a separate updater program: update checks and the
// user's update preferences.
class ExternalUpdater : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ExternalUpdater() override = default;

    virtual void checkForUpdates() = 0;
    virtual bool getAutomaticallyChecksForUpdates() = 0;
    virtual double getUpdateCheckInterval() = 0;
    virtual bool getBetaAllowed() = 0;
    virtual void setAutomaticallyChecksForUpdates(bool check) = 0;
    virtual void setUpdateCheckInterval(double seconds) = 0;
    virtual void setBetaAllowed(bool allowed) = 0;

signals:
    // Whether a check may start now changed; the window asks again.
    void canCheckForUpdatesChanged();
};
