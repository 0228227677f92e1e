#pragma once

#include <QSaveFile>
#include <QString>

// A QSaveFile that tells the application its target is being written, for as
// long as it lives, so folder watchers pass over the temporary file beside it.
// The registered string is the target's absolute path followed by ".", which
// every temporary name of the save file begins with.
// Save through FS::saveFile (core/AtomicSave.h), which writes through this
// file's descriptor: commit() alone may report a save whose flush failed.
class KvSaveFile : public QSaveFile {
public:
    explicit KvSaveFile(const QString& path);
    ~KvSaveFile() override;

    QString registeredPathForTests() const { return m_registeredPath; }

private:
    QString m_registeredPath;
};
