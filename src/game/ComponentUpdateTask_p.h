#pragma once

#include "tasks/Task.h"
#include "game/Component.h"
#include "game/ComponentUpdateTask.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>

// One requirement gathered over the whole list: the first row that asks for
// the uid, and the merged exact and suggested versions.
struct GatheredRequire {
    QString uid;
    QString equals;
    QString suggests;
    size_t position = 0;
};

// One metadata download of one component version.
struct MetadataDownload {
    enum Kind { ComponentVersion = 2 };
    Kind kind = ComponentVersion;
    size_t row = 0;
    bool finished = false;
    bool succeeded = false;
    Task::Ptr task;
    // The result goes to this component even when the list changed meanwhile.
    ComponentPtr component;
    // Why it failed, as the download said (which server, what happened).
    QString failure;
};

// The line of a failure text for one component whose metadata did not load;
// a download's own reason (which server, what happened) follows on a line of
// its own.
QString metadataFailureLine(const QString& name, const QString& uid, const QString& version, const QString& detail = {});

struct ComponentUpdateState {
    // Guarded: the list may go away while a download still runs.
    QPointer<PackProfile> profile;
    QList<MetadataDownload> downloads;
    bool downloadsSucceeded = true;
    size_t downloadsPending = 0;
    ComponentUpdateTask::Mode mode = ComponentUpdateTask::Resolution;
    Net::Mode netmode = Net::Mode::Online;
    // Bumped by every loading pass, so a pass started from inside another's
    // download start loop stops the older loop.
    quint64 pass = 0;
    // Guards of the resolution within one task run: removals the list refused
    // (not collected as obsolete again), and what was added or changed (a
    // version that loads under another text must not restart for ever).
    QSet<QString> refusedRemovals;
    QSet<QString> added;
    QHash<QString, QString> changedTo;
    // The metadata load an update action waits for, and what the action loads
    // of this run ended with ("uid" for a list, "uid@version" for a version).
    Task::Ptr actionLoad;
    bool abortRequested = false;
    QSet<QString> actionLoaded;
    QHash<QString, QString> actionFailed;
};
