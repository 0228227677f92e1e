/*
 * Keeps a text list of the files an override folder holds, written at one install and read back at
 * a later one. Writing walks the folder and stores paths relative to it, so the reader can join
 * them with another root. Both functions build the file's path from name and parentFolder, which
 * must therefore be the same in both calls.
 */
#include "modpacks/OverrideLists.h"

#include "core/FileSystem.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

// Regular files below folder, links to files included; links to folders and
// hidden entries are neither listed nor entered.
void listFiles(const QDir& root, const QString& folder, QStringList& out)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                                              QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        // isDir() follows links, so a link to a folder lands in this branch and is dropped by the
        // check below; entering it could loop or list files from elsewhere.
        if (entry.isDir()) {
            if (!entry.isSymLink())
                listFiles(root, entry.filePath(), out);
        } else if (entry.isFile()) {
            // With root "/p/overrides", the file "/p/overrides/config/a.cfg" is listed as
            // "config/a.cfg".
            out << root.relativeFilePath(entry.filePath());
        }
    }
}

}  // namespace

void writeOverrideList(const QString& name, const QString& parentFolder, const QString& overrideFolder)
{
    const QString listPath = FS::combinePath(parentFolder, name + QStringLiteral(".txt"));
    // Once the old list is gone, a failed write below leaves no list instead of one that describes
    // the earlier files.
    if (QFileInfo::exists(listPath))
        FS::deletePath(listPath);
    QByteArray text;
    QStringList files;
    listFiles(QDir(overrideFolder), overrideFolder, files);
    for (const QString& relative : std::as_const(files)) {
        // A line break in a name would turn one entry into two on reading.
        if (relative.contains(QLatin1Char('\n')) || relative.contains(QLatin1Char('\r'))) {
            qWarning() << "Leaving" << relative << "out of the override list: its name holds a line break";
            continue;
        }
        text += relative.toUtf8() + '\n';
    }
    if (const auto saved = FS::write(listPath, text); !saved)
        qWarning().noquote() << saved.error();
}

QStringList readOverrideList(const QString& name, const QString& parentFolder)
{
    const QString listPath = FS::combinePath(parentFolder, name + QStringLiteral(".txt"));
    QStringList entries;
    if (!QFileInfo::exists(listPath))
        return entries;
    QFile file(listPath);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "Failed to open file" << file.fileName() << "for reading:" << file.errorString();
        return entries;
    }
    while (true) {
        QByteArray line = file.readLine();
        // readLine() returns nothing only at the end of the file or on an error; a blank line
        // still carries its break and does not end the loop. "a\nb\n" gives "a", "b" and "", and
        // an empty file gives just "".
        const bool last = line.isEmpty();
        // Only the line break goes: spaces are part of a file name.
        if (line.endsWith("\r\n"))
            line.chop(2);
        else if (line.endsWith('\n'))
            line.chop(1);
        entries << QString::fromUtf8(line);
        if (last)
            break;
    }
    return entries;
}
