#pragma once

#include "platforms/Packwiz.h"

#include <QDir>
#include <QHash>
#include <QString>
#include <QVariant>

namespace Packwiz::V1 {

// The records of one index folder by project, read once. A task that writes
// many records looks each project up here and tells it what it wrote,
// instead of listing the folder again for every record.
class RecordIndex {
public:
    explicit RecordIndex(const QDir& indexDir);

    // The first record of the folder with the project id when the index was
    // read, or the last one put here; the default record when none.
    Mod find(const QVariant& projectId) const;
    // A record just written into the folder, replacing the file `replaced`
    // (its own name, or a file of another case that the write removed).
    void put(const Mod& record, const QString& replaced = QString());
    // The folder's file that a record of this file name goes to, as
    // resolveIndexFileName finds it without a match required: the name itself
    // when that file is there, else a file of another case, else the name.
    QString resolveFileName(const QString& fileName) const;
    // Whether the folder has a file of exactly this name, as far as the index knows.
    bool contains(const QString& fileName) const;

private:
    QHash<QString, Mod> m_byProject;
    // The folder's plain files when read and those written since, by their
    // names in lower case.
    QHash<QString, QStringList> m_filesByFoldedName;
};

}  // namespace Packwiz::V1
