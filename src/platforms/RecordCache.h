#pragma once

#include "core/Installable.h"
#include "platforms/Packwiz.h"

#include <QDir>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QVariant>

#include <sys/types.h>

namespace Packwiz::V1 {

// The metadata records of index folders parsed so far. Each file is parsed
// once for as long as it stays the same file (inode, size, modification
// time), so looking a project up again only lists the folder. The one in use
// is installed (tests install a fresh one with Scoped); without one, a
// default lives for the whole run. Thread-safe.
class RecordCache : public Installable<RecordCache> {
public:
    // The record of every ".pw.toml" file of the folder, in folder order;
    // an unreadable file gives the default (invalid) record.
    QList<Mod> records(const QDir& indexDir);
    // The first record of the folder with the project id; the default record when none has it.
    Mod findByProjectId(const QDir& indexDir, const QVariant& projectId);

private:
    // What identifies one version of a file in a folder.
    struct FileIdentity {
        QString name;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        qint64 modifiedNs = 0;

        bool operator==(const FileIdentity& other) const = default;
    };
    struct ParsedFile {
        FileIdentity identity;
        Mod mod;
    };

    static QList<FileIdentity> listRecordFiles(const QString& folder);

    QMutex m_lock;
    QHash<QString, QHash<QString, ParsedFile>> m_parsedByFolder;
};

}  // namespace Packwiz::V1
