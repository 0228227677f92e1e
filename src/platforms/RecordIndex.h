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
    // A record just written into the folder.
    void put(const Mod& record);

private:
    QHash<QString, Mod> m_byProject;
};

}  // namespace Packwiz::V1
