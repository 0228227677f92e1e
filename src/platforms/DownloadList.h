#pragma once

// The downloads of content started in this run, for the downloads view, and
// the pause flag of the download queue. Touched on the GUI thread only.

#include "core/Installable.h"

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

// The list of this run and the queue's pause flag. The application's list is
// the default one; tests install their own with Scoped.
class DownloadList : public Installable<DownloadList> {
public:
    // Oldest first, at most 100 entries.
    QList<std::shared_ptr<DownloadEntry>>& entries() { return m_entries; }

    // True while downloads that have not started yet wait.
    bool queuePaused() const { return m_queuePaused; }
    void setQueuePaused(bool paused) { m_queuePaused = paused; }

    // How often the speed is sampled; tests shorten it.
    int speedSampleMs() const { return m_speedSampleMs; }
    void setSpeedSampleMsForTests(int ms) { m_speedSampleMs = ms; }

private:
    QList<std::shared_ptr<DownloadEntry>> m_entries;
    bool m_queuePaused = false;
    int m_speedSampleMs = 500;
};

// The installed list's entries.
QList<std::shared_ptr<DownloadEntry>>& downloadEntries();
// Whether the installed list's queue is paused.
bool downloadQueuePaused();

// Lists a new entry for the task in the installed list and follows its signals.
void registerDownload(QObject* task, QString name, std::function<void()> retry);

// Writes the state into every entry of the task ("Queued", "Downloading").
void setDownloadState(const QObject* task, const QString& state);

// The views' actions: stop aborts a live task that can abort; retry starts the
// entry's retry action when the entry failed or was stopped.
void stopDownload(const DownloadEntry& entry);
bool retryDownload(const DownloadEntry& entry);

}  // namespace Quorvale
