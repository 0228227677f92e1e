#pragma once

#include <QFile>
#include <QString>

namespace Net {

// Writes a download into a new file beside the target and renames it over the
// target on commit, so the target only ever holds a complete body. Unlike
// QSaveFile it does not sync to disk before the rename: see commit().
// The target is registered as being saved for as long as this object lives
// (its absolute path followed by ".", which begins every temporary name), so
// folder watchers pass over the temporary file.
class DownloadSaveFile : public QFile {
public:
    explicit DownloadSaveFile(const QString& target);
    ~DownloadSaveFile() override;

    // Creates and opens the temporary file for writing.
    bool openTemporary();
    // Flushes, closes and renames the temporary file over the target.
    bool commit();
    // Closes and removes the temporary file; the target is left as it was.
    void cancelWriting();

    QString target() const { return m_target; }

    // The target a temporary file of this writer is named after
    // ("<target>.<6 letters or digits>"); empty for any other name.
    static QString targetOfTemporary(const QString& fileName);

private:
    QString m_target;
    // Whether the target was there when this writer was made.
    bool m_targetExisted = false;
    QString m_registeredPath;
    bool m_pending = false;
};

}  // namespace Net
