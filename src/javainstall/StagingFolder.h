#pragma once

#include <QString>

#include <expected>

namespace Java {

// A runtime's staging folder beside its target (".<runtime>" and the program's
// temporary mark), held by an exclusive lock on the folder while its download
// runs. The kernel
// lets go of the lock when its process ends, killed or not, so a later
// download tells the staging of a killed run from one another download, of
// this process or another, is still filling.
class StagingFolder {
public:
    StagingFolder() = default;
    ~StagingFolder();
    StagingFolder(StagingFolder&& other) noexcept;
    StagingFolder& operator=(StagingFolder&& other) noexcept;
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    // Makes a new staging folder for the runtime named runtime in parent and holds it.
    static std::expected<StagingFolder, QString> create(const QString& parent, const QString& runtime);

    QString path() const { return m_path; }
    // Lets go of the folder (it stays on disk).
    void release();

private:
    QString m_path;
    int m_fd = -1;
};

// Removes from parent the staging folders no download holds: runs that were
// killed before they could clean up. Links are never followed. Blocking: run
// on a worker. Gives the number removed.
int removeAbandonedStaging(const QString& parent);

}  // namespace Java
