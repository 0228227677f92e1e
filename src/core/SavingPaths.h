#pragma once

#include "core/Installable.h"

#include <QHash>
#include <QMutex>
#include <QString>

// Counted set of paths being written right now. File writers register the path
// they write to; folder watchers pass over matching files so they ignore the
// program's own writes, and sweeps of temporary files leave them alone. The
// application owns one table and installs it; with none installed (tests,
// tools) the shortcuts use a default table, so a sweep on a scan's thread never
// removes a save that is under way.
class SavingPaths : public Installable<SavingPaths> {
public:
    void add(const QString& path);
    void remove(const QString& path);
    bool contains(const QString& path) const;

    // Shortcuts on the installed table.
    static void addSavingPath(const QString& path);
    static void removeSavingPath(const QString& path);
    static bool isSavingPath(const QString& path);

private:
    mutable QMutex m_savingPathsMutex;
    QHash<QString, int> m_counts;
};

// Registers "<target>." for as long as it lives: every temporary name beside
// the target begins with it.
class SavingPathScope {
public:
    explicit SavingPathScope(const QString& target) : m_path(target + QLatin1Char('.'))
    {
        SavingPaths::addSavingPath(m_path);
    }
    ~SavingPathScope() { SavingPaths::removeSavingPath(m_path); }
    SavingPathScope(const SavingPathScope&) = delete;
    SavingPathScope& operator=(const SavingPathScope&) = delete;

private:
    QString m_path;
};
