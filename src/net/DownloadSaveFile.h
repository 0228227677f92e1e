#pragma once

#include "core/SavingPaths.h"

#include <QFile>
#include <QString>

#include <optional>

namespace Net {

// Writes a download into a new file beside the target, named with the
// program's temporary mark (core/TemporaryName.h), and renames it over the
// target on commit, so the target only ever holds a complete body. A target
// that is not there yet is written into a file without a name (O_TMPFILE),
// which gets the target's name on commit. Unlike QSaveFile it does not sync
// to disk before the rename: see commit().
// The target is registered as being saved (its absolute path followed by ".",
// which begins every temporary name) from the first named temporary file on
// until this object goes, so folder watchers and sweeps pass over that file.
class DownloadSaveFile : public QFile {
public:
    explicit DownloadSaveFile(const QString& target);
    ~DownloadSaveFile() override;

    // Creates and opens the temporary file for writing.
    bool openTemporary();
    // Flushes, closes and renames the temporary file over the target (or
    // gives the unnamed file the target's name).
    bool commit();
    // Closes and removes the temporary file; the target is left as it was.
    void cancelWriting();

    QString target() const { return m_target; }

    // Whether the target was there when this writer was made.
    bool targetExisted() const { return m_targetExisted; }
    // Whether the body is being written into a file without a name.
    bool isUnnamed() const { return m_unnamed; }
    // The system's error number of the last failed write, open or commit
    // (0: none), so a full disk can be told from other failures.
    int lastErrno() const { return m_errno; }

protected:
    qint64 writeData(const char* data, qint64 length) override;

private:
    bool openUnnamed();
    bool commitUnnamed();
    // Registers the target's temporary names before the first one is made.
    void registerTemporaryNames();

    QString m_target;
    // Whether the target was there when this writer was made.
    bool m_targetExisted = false;
    std::optional<SavingPathScope> m_registered;
    bool m_pending = false;
    bool m_unnamed = false;
    int m_errno = 0;
};

}  // namespace Net
