#pragma once

#include <QSaveFile>
#include <QString>

// A QSaveFile that tells the application its target is being written, for as
// long as it lives, so folder watchers pass over the temporary file beside it.
// The registered string is the target's absolute path followed by ".", which
// every temporary name of the save file begins with.
// Its temporary names ("<target>.XXXXXX") carry no mark, so no sweep removes
// what a killed one leaves, and commit() alone may report a save whose flush
// failed: save through FS::saveFile (core/AtomicSave.h).
class KvSaveFile : public QSaveFile {
public:
    explicit KvSaveFile(const QString& path);
    ~KvSaveFile() override;

    QString registeredPathForTests() const { return m_registeredPath; }

private:
    QString m_registeredPath;
};
