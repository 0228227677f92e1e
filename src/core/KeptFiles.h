#pragma once

#include "core/Installable.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

// A data file a loader could not use whole, and where the player's copy of it
// is now.
struct KeptFile {
    QString path;
    // Where the file as it was is kept; empty when it was left in its place.
    QString keptAs;
    // Short, for the player: what was wrong and what the program did.
    QString what;
};

// What loaders kept aside at start-up and after, for the main window to tell
// the player. Loaders on any thread report here; the application owns one and
// installs it, and with none installed (tests, tools) a default list gathers
// them.
class KeptFiles : public QObject, public Installable<KeptFiles> {
    Q_OBJECT
public:
    // False when the same notice is already listed.
    bool add(const KeptFile& file);
    QList<KeptFile> all() const;

    // Shortcut on the installed list; also logs the notice.
    static void report(const KeptFile& file);

signals:
    // Emitted on the reporting thread.
    void added(const KeptFile& file);

private:
    mutable QMutex m_mutex;
    QList<KeptFile> m_files;
};
