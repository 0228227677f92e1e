#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

// One extra library of an old Forge version, with its expected SHA-1.
struct FmlLibrary {
    QString filename;
    QString sha1;
};

// The process-wide table of old Forge's extra libraries by game version, and
// the release time before which core mods apply.
class LegacyVersionData {
public:
    static const LegacyVersionData& instance();

    const QMap<QString, QList<FmlLibrary>>& fmlLibsMapping() const { return m_fmlLibsMapping; }
    QDateTime legacyCutoffDateForTests() const { return m_legacyCutoffDate; }

private:
    LegacyVersionData();

    QMap<QString, QList<FmlLibrary>> m_fmlLibsMapping;
    QDateTime m_legacyCutoffDate;
};
