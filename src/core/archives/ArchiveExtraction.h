#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <expected>

namespace VRKZip {

class ArchiveReader;

// Unpacks the entries below subfolder into target. Every entry lands inside
// target or the whole extraction fails and what it wrote is removed again.
std::expected<QStringList, QString> extractSubDir(ArchiveReader* archive, const QString& subdir, const QString& target);
std::expected<QStringList, QString> extractDir(const QString& fileCompressed, const QString& dir);
std::expected<QStringList, QString> extractDir(const QString& fileCompressed, const QString& subdir, const QString& dir);
std::expected<void, QString> extractFile(const QString& fileCompressed, const QString& file, const QString& target);

// Whether an entry path lies in subfolder, compared by whole path segments, so
// the subfolder "a" holds "a/b" but not "ab/c". An empty subfolder holds all.
bool isBelowFolder(const QString& entryPath, const QString& subfolder);

// Where logicalPath below logicalRoot lies under diskRoot, the same folder with
// its links resolved. The disk writer refuses to write through any link, the
// target folder's own parents included, so it is handed resolved paths.
QString pathOnDisk(const QString& diskRoot, const QString& logicalRoot, const QString& logicalPath);

// Whether child lies strictly below parent, both plain local paths.
bool isParentPath(const QString& parent, const QString& child);

// Makes missing folders, asking the disk once per folder of one extraction.
class FolderMaker {
public:
    bool ensure(const QString& folder);

private:
    QSet<QString> m_made;
};

// Whether anything, a dangling link included, is at path.
bool existsOnDisk(const QString& path);

// Removes the written files of a failed extraction, all of them: a path that
// cannot be removed does not keep the ones after it. Folders stay.
void removeExtracted(const QStringList& paths);

// Fails when a link written below root now leads outside it (a later link can
// change where an earlier one points).
std::expected<void, QString> checkExtractedLinks(const QString& root, const QStringList& paths);

}  // namespace VRKZip
