#pragma once

// Small file helpers shared by the tests: write a fixture file, read one back,
// list a folder tree. Header-only so every test can use them without linking.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <sys/stat.h>
#include <sys/types.h>

namespace TestFiles {

// Writes data to path (replacing what was there), making its parent folders
// first; false when the file could not be written whole.
inline bool write(const QString& path, const QByteArray& data = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// As above, then gives the file exactly these permission bits (not masked by
// the umask).
inline bool write(const QString& path, const QByteArray& data, mode_t mode)
{
    if (!write(path, data))
        return false;
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// An empty file, with its parent folders.
inline bool touch(const QString& path)
{
    return write(path, QByteArray());
}

// The whole file, or whenMissing when it cannot be read.
inline QByteArray read(const QString& path, const QByteArray& whenMissing = "<missing>")
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return whenMissing;
    return file.readAll();
}

struct TreeMarks {
    // Symbolic links end in "@" followed by their target rather than "@" alone.
    bool linkTargets = false;
    // Files with more than one hard link end in "#".
    bool hardLinks = false;
};

// Every entry below root, sorted, without following links: folders end in
// "/", symbolic links in "@" (see TreeMarks for the optional marks).
inline QStringList tree(const QString& root, TreeMarks marks = {})
{
    QStringList result;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        QString name = QDir(root).relativeFilePath(info.filePath());
        if (info.isSymLink()) {
            name += "@";
            if (marks.linkTargets)
                name += info.symLinkTarget();
        } else if (info.isDir()) {
            name += "/";
        } else if (marks.hardLinks) {
            struct stat st {};
            if (::stat(QFile::encodeName(info.filePath()).constData(), &st) == 0 && st.st_nlink > 1)
                name += "#";
        }
        result.append(name);
    }
    result.sort();
    return result;
}

// Puts something that is no plain file of the folder at path, for readers
// that must neither block nor run away: "fifo" (a named pipe nobody writes),
// "zero link" (a link to /dev/zero) or "outside link" (a link to the regular
// file outside, written first with "OUTSIDE SECRET" in it). False when it
// could not be made.
inline bool plant(const QString& path, const QString& kind, const QString& outside = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (kind == QLatin1String("zero link"))
        return QFile::link(QStringLiteral("/dev/zero"), path);
    if (kind == QLatin1String("outside link"))
        return !outside.isEmpty() && write(outside, "renderDistance:32\nOUTSIDE SECRET\n") && QFile::link(outside, path);
    return false;
}

}  // namespace TestFiles
