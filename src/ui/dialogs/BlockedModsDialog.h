#pragma once

#include "core/FileParseCache.h"
#include "tasks/ConcurrentTask.h"
#include "modpacks/BlockedMod.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <utility>

class SettingsObject;

class QDialogButtonBox;
class QFileSystemWatcher;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QTimer;
class QVBoxLayout;

// Lists the pack files a platform does not let us download, with the pages to
// fetch them from, and watches the configured folders (and any the user adds
// or drops files from) for them: a file is recognised by its name, or by its
// digest when the name is only close. Closes itself once every file is found.
// Walking the folders and comparing names runs on a worker, and so does the
// hashing: a downloads folder of thousands of files never stalls the window.
class BlockedModsDialog : public QDialog {
    Q_OBJECT
public:
    // settings: the downloads and central mods folders to watch; null: none.
    BlockedModsDialog(QWidget* parent, const QString& title, const QString& text, QList<BlockedMod>& mods,
                      const QString& hashType = QStringLiteral("sha1"), SettingsObject* settings = nullptr);
    ~BlockedModsDialog() override;

    // The task that hashes candidate files; it is started again for each batch.
    Task* hashingRunForTests() const { return hashingTask.get(); }
    QStringList watchedFoldersForTests() const;
    // Whether folders are still being walked or files hashed.
    bool searching() const;

public slots:
    void done(int r) override;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QVariant setting(const QString& key, const QVariant& fallback = {}) const;

    SettingsObject* m_settings = nullptr;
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
        QProgressBar* searchProgress = nullptr;
        QDialogButtonBox* buttonBox = nullptr;
    };

    void buildForm();
    void openDownloadPages(bool missingOnly);
    void chooseDownloadFolder();
    // What the worker is asked to do next; requests made while it runs are merged.
    struct ScanRequest {
        QList<std::pair<QString, bool>> roots;  // folders to start watching, recursively or not
        QStringList folders;  // folders whose files are compared by name
        bool allWatched = false;  // every watched folder, as watched when the listing starts
        QStringList dropped;  // files hashed whatever their name
    };
    // What the worker found: folders to watch after a walk, or after a listing
    // the files named like a mod without a digest and the files to hash.
    struct ScanOutcome {
        bool walked = false;
        QStringList folders;
        QList<std::pair<int, QString>> nameMatches;  // mod index, path
        QStringList candidates;
    };

    void watchConfiguredFolders();
    void scanWatchedFolders();
    void scanFolder(const QString& path, bool startHashing);
    void runScan();
    void onScanFinished();
    void applyListing(const ScanOutcome& outcome);
    void queueHash(const QString& path);
    void runPendingHashes();
    // False when nothing is to be read: not a regular file, or its digest is known.
    bool createHashTask(const QString& path);
    void onHashingFinished();
    void matchByHash(const QString& digest, const QString& path);
    void recheckMatches();
    void onWatchedFolderChanged(const QString& path);
    void refreshListing();
    // Adds the next part of a long listing.
    void appendListing();
    void scheduleRefresh();
    void updateProgress();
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
    static constexpr int refreshInterval = 150;
    QTimer* refreshTimer = nullptr;
    QString shownListing;
    // A long listing's entries still to be added, a part each event-loop turn.
    QStringList pendingEntries;
    static constexpr qsizetype kEntriesAtOnce = 100;
    QTimer* listingTimer = nullptr;
    QStringList shownFolders;

    ScanRequest pendingScan;
    QFuture<ScanOutcome> scanFuture;
    QFutureWatcher<ScanOutcome>* scanWatcher = nullptr;
    // From the start of a scan until its result has been taken: the future
    // finishes a turn of the event loop before the watcher says so, and a scan
    // started in between would replace the one whose result is on its way.
    bool scanOut = false;
    // Digests already made, by path and the file's stamp when it was read: a
    // folder change lists its files again, and the unchanged ones are not read again.
    QHash<QString, std::pair<FileStamp, QString>> knownDigests;
};
