#pragma once

#include "platforms/ModPlatform.h"
#include "platforms/Packwiz.h"

#include <QDir>
#include <QString>
#include <QVariant>

#include <expected>
#include <memory>

namespace Packwiz::V1 {
class RecordIndex;
}

// Writes the metadata records of provider versions into one index folder.
// Plain work for one thread at a time, whichever it is: a task writing the
// thousands of records of a pack runs it on a worker.
class RecordWriter {
public:
    // With an index, earlier records are looked up there and each one
    // written is put there, instead of reading the folder for every record.
    explicit RecordWriter(QDir indexDir, std::shared_ptr<Packwiz::V1::RecordIndex> records = nullptr);

    // Makes the index folder when it is missing; false when it cannot be made.
    bool makeFolder() const;
    // The first record of the project in the folder; the default record when none.
    Packwiz::V1::Mod earlier(const QVariant& projectId) const;
    // Writes the record of the version; why it was not written, if it was not.
    std::expected<void, QString> write(const ModPlatform::IndexedPack& project, const ModPlatform::IndexedVersion& version,
                                       bool lockUpdate);

    const QDir& folder() const { return m_indexDir; }

private:
    // A record under this slug is there and belongs to another project.
    bool recordOfAnotherProject(const QString& slug, ModPlatform::ResourceProvider provider, const QString& projectId) const;

    QDir m_indexDir;
    std::shared_ptr<Packwiz::V1::RecordIndex> m_records;
};
