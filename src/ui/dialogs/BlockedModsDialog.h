#pragma once

#include "core/tasks/ConcurrentTask.h"
#include "modpacks/BlockedMod.h"

#include <QDialog>
#include <QList>
#include <QSet>
#include <QString>

class QDialogButtonBox;
class QFileSystemWatcher;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QVBoxLayout;

// Lists the pack files a platform does not let us download, with the pages to
// fetch them from, and watches the configured folders (and any the user adds
// or drops files from) for them: a file is recognised by its name, or by its
// digest when the name is only close. Closes itself once every file is found.
class BlockedModsDialog : public QDialog {
    Q_OBJECT
public:
    BlockedModsDialog(QWidget* parent, const QString& title, const QString& text, QList<BlockedMod>& mods,
                      const QString& hashType = QStringLiteral("sha1"));
    ~BlockedModsDialog() override;

    // The task that hashes candidate files; it is started again for each batch.
    Task* hashingRun() const { return hashingTask.get(); }
    QStringList watchedFolders() const;

public slots:
    void done(int r) override;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Form {
        QVBoxLayout* verticalLayout = nullptr;
        QLabel* labelDescription = nullptr;
        QLabel* labelExplain = nullptr;
        QTabWidget* tabWidget = nullptr;
        QTextBrowser* textBrowserModsListing = nullptr;
        QPushButton* openMissingButton = nullptr;
        QTextBrowser* textBrowserWatched = nullptr;
        QPushButton* downloadFolderButton = nullptr;
        QHBoxLayout* bottomBoxH = nullptr;
        QLabel* labelModsFound = nullptr;
        QDialogButtonBox* buttonBox = nullptr;
    };

    void buildForm();
    void openDownloadPages(bool missingOnly);
    void chooseDownloadFolder();
    void watchConfiguredFolders();
    void watchFolder(const QString& path, bool recursive);
    void scanWatchedFolders();
    void scanFolder(const QString& path, bool startHashing);
    bool isCandidateFile(const QString& path);
    void queueHash(const QString& path);
    void runPendingHashes();
    void createHashTask(const QString& path);
    void onHashingFinished();
    void matchByHash(const QString& digest, const QString& path);
    void recheckMatches();
    void onWatchedFolderChanged(const QString& path);
    void refreshListing();
    bool isFromDownloads(const QString& path) const;

    Form* ui = nullptr;
    QList<BlockedMod>& mods;
    QFileSystemWatcher* watcher = nullptr;
    bool rehashPending = false;
    shared_qobject_ptr<ConcurrentTask> hashingTask;
    QSet<QString> pendingHashPaths;
    QString hashType;
    bool closed = false;
    bool started = false;
};
