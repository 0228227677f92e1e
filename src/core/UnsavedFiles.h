#pragma once

#include "core/Installable.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <expected>

// A file whose latest change is not on the disk yet: its save failed and is
// tried again.
struct UnsavedFile {
    QString path;
    // Why the latest try failed, for the player (a full disk in its own words).
    QString reason;
};

// The files whose changes the program holds but could not save, for the main
// window to tell and for a quit to wait on. Savers on any thread report each
// try here; a file is listed at its first failure and leaves at its first
// success, so a retry that fails again adds nothing. The application owns one
// and installs it; with none installed (tests, tools) a default list gathers
// them.
class UnsavedFiles : public QObject, public Installable<UnsavedFiles> {
    Q_OBJECT
public:
    // True when the file was not listed yet. A listed file keeps its place and
    // takes the newer reason.
    bool failed(const QString& path, const QString& reason);
    // True when the file was listed.
    bool saved(const QString& path);
    QList<UnsavedFile> all() const;
    bool isEmpty() const;

    // Shortcuts on the installed list: a save's result, as the one saving
    // the file got it.
    static void tell(const QString& path, const std::expected<void, QString>& result);

signals:
    // Emitted on the reporting thread, once per file until it is saved.
    void added(const UnsavedFile& file);
    // Emitted on the reporting thread when a listed file has been saved.
    void removed(const QString& path);

private:
    mutable QMutex m_mutex;
    QList<UnsavedFile> m_files;
};
