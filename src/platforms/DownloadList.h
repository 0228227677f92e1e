#pragma once

// The downloads of content started in this run, for the downloads view, and
// the pause flag of the download queue. Touched on the GUI thread only.

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace Quorvale {

struct DownloadEntry {
    QString name;
    QString state;  // "Downloading", "Queued", "Complete", "Stopped" or "Failed"
    QString error;
    QPointer<QObject> task;
    qint64 current = 0;
    qint64 total = 0;
    qint64 lastBytes = 0;
    double speed = 0.0;  // bytes per second
    QElapsedTimer timer;
    std::function<void()> retry;
};

// Oldest first, at most 100 entries.
QList<std::shared_ptr<DownloadEntry>>& downloadEntries();

// True while downloads that have not started yet wait.
extern bool downloadQueuePaused;

// Lists a new entry for the task and follows its signals.
void registerDownload(QObject* task, QString name, std::function<void()> retry);

// Writes the state into every entry of the task ("Queued", "Downloading").
void setDownloadState(const QObject* task, const QString& state);

// The views' actions: stop aborts a live task that can abort; retry starts the
// entry's retry action when the entry failed or was stopped.
void stopDownload(const DownloadEntry& entry);
bool retryDownload(const DownloadEntry& entry);

// How often the speed is sampled; tests shorten it.
extern int downloadSpeedSampleMs;

}  // namespace Quorvale
