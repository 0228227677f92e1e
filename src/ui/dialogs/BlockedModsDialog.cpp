/*
 * Looks for files the user has downloaded and pairs them with the listed mods. Every request is
 * noted in pendingScan; runScan gives a worker one job at a time, and onScanFinished applies the
 * outcome and asks for the next. Listing folders yields matches by name and paths to hash, and the
 * digests from hashingTask go to matchByHash. Workers get copies, so the mods and widgets are
 * touched only from the dialog's side. Once every mod is matched refreshListing accepts the
 * dialog, and done() sets closed, after which no new scan starts.
 */
#include "ui/dialogs/BlockedModsDialog.h"

#include "core/Hashing.h"
#include "core/archives/ArchiveReader.h"
#include "ui/GuiUtil.h"
#include "ui/pages/modplatform/ContentSettings.h"
#include "core/WorkerPool.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <climits>


namespace {

bool isWebAddress(const QUrl& url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// Reduces a name to lower-case words, so names that differ only in separators compare equal.
// "Foo-Bar_1.2.jar" and "foo bar+1.2.jar" both become "foo bar 1 2 jar". simplified() also folds
// runs of separators into one space and trims the ends.
QString laxName(QString name)
{
    name = name.toLower();
    for (QChar separator : { QLatin1Char('-'), QLatin1Char('+'), QLatin1Char('.'), QLatin1Char('_') })
        name.replace(separator, QLatin1Char(' '));
    return name.simplified();
}

// Only regular files are read: a FIFO or device would hold a hashing worker forever.
bool isRegularFile(const QString& path)
{
    // QFileInfo looks through symbolic links, so a link to a regular file passes while a link to a
    // device does not. A broken link counts as not existing.
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

// The first mod each file name stands for, looked up instead of comparing every
// name with every mod: the exact name in any case, or the lax form.
class NameIndex {
public:
    // mod is an index into the names given to NameIndex, or -1 when no name fits. exact tells
    // whether the names are equal apart from case; only such a hit may stand for a mod without
    // hashing.
    struct Hit {
        int mod = -1;
        bool exact = false;
    };

    explicit NameIndex(const QStringList& names)
    {
        for (int i = 0; i < names.size(); ++i) {
            // The first mod of a name is the one a walk in order stops at.
            const QString folded = names[i].toCaseFolded();
            // insert() would replace the earlier index, so the key is checked first.
            if (!exactNames.contains(folded))
                exactNames.insert(folded, i);
            const QString lax = laxName(names[i]);
            if (!laxNames.contains(lax))
                laxNames.insert(lax, i);
        }
    }

    // As walking the mods in order and stopping at the first whose name is
    // equal (tried first) or laxly equal.
    Hit find(const QString& fileName) const
    {
        // INT_MAX stands for "not there" and is larger than any index, so a missing entry loses
        // the comparison below.
        const int exact = exactNames.value(fileName.toCaseFolded(), INT_MAX);
        const int lax = laxNames.value(laxName(fileName), INT_MAX);
        if (exact == INT_MAX && lax == INT_MAX)
            return {};
        // The lower index wins, and a tie counts as exact. With the mods "Foo-Bar.jar" (0) and
        // "foo bar.jar" (1), the file "foo-bar.jar" gives 0 for both and is an exact hit on 0. The
        // file "foo bar.jar" gives exact 1 but lax 0, so it is a lax hit on 0, just as a walk in
        // order would stop there.
        return exact <= lax ? Hit{ exact, true } : Hit{ lax, false };
    }

private:
    QHash<QString, int> exactNames;
    QHash<QString, int> laxNames;
};

// What a worker needs to know about the mods, copied so that it never reads the dialog's own list.
// The three lists run in parallel: the same index means the same mod in each and in the dialog's
// list. hashless marks mods whose digest is empty.
struct ModSnapshot {
    QStringList names;
    QList<bool> hashless;
    QList<bool> matched;
};

// Adds to found the folder and, when asked, its sub-folders at any depth
// (symbolic links not followed) that are not watched yet.
void watchFolder(const auto& canceled, const QString& root, bool recursive, QSet<QString>& watched, QStringList& found)
{
    // An explicit stack in place of recursion, so deep folder trees cost no call depth and
    // cancelling is checked before each folder.
    QList<std::pair<QString, bool>> stack{ { root, recursive } };
    while (!stack.isEmpty() && !canceled()) {
        const auto [path, deep] = stack.takeLast();
        const QFileInfo info(path);
        if (!info.isReadable()) {
            qWarning() << "[Blocked Mods Dialog] Failed to add Watch Path (unable to read):" << path;
            continue;
        }
        // The canonical path makes a folder and a link to it the same entry, so overlapping roots
        // add each folder once. A folder already known is skipped along with the walk below it.
        const QString canonical = info.canonicalFilePath();
        if (watched.contains(canonical))
            continue;
        qDebug() << "[Blocked Mods Dialog] Adding Watch Path:" << path;
        watched.insert(canonical);
        found << canonical;
        // A root that is not recursive adds just itself. A recursive root holding a (with a/x) and
        // b adds root, a, a/x, b in that order.
        if (!info.isDir() || !deep)
            continue;
        const auto subfolders = QDir(canonical).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
        // Pushed in reverse: taken in name order, depth first, like a recursive walk.
        for (auto sub = subfolders.crbegin(); sub != subfolders.crend(); ++sub)
            stack.append({ sub->canonicalFilePath(), true });
    }
}

// Whether the file is worth hashing. A file named exactly like a mod without
// a digest stands for it at once (recorded in nameMatches, not hashed).
bool isCandidateFile(const NameIndex& index, ModSnapshot& mods, const QDir& dir, const QString& name,
                     QList<std::pair<int, QString>>& nameMatches)
{
    // The name check comes first because it needs no disk access; only the few names that hit are
    // looked up as files.
    const NameIndex::Hit hit = index.find(name);
    if (hit.mod < 0)
        return false;
    const QString path = dir.absoluteFilePath(name);
    if (!isRegularFile(path))
        return false;
    // A lax hit is never enough by itself: the file is hashed, and its digest decides.
    if (!hit.exact) {
        qDebug() << "[Blocked Mods Dialog] Lax name match found:" << mods.names[hit.mod] << "| From path:" << path;
        return true;
    }
    // Updates the worker's copy at once, so the first such file wins. A second file of the same
    // name in a later folder finds the mod matched and goes to hashing instead.
    if (!mods.matched[hit.mod] && mods.hashless[hit.mod]) {
        mods.matched[hit.mod] = true;
        nameMatches.append({ hit.mod, path });
        return false;
    }
    qDebug() << "[Blocked Mods Dialog] Name match found:" << mods.names[hit.mod] << "| From path:" << path;
    return true;
}

// Compares the names of the folders' own files with the mods. A file named
// exactly like a mod without a digest stands for it at once; other files with
// a mod's name or lax name are to be hashed, and so are regular dropped files.
void listFolders(const auto& canceled, const QStringList& folders, const QStringList& dropped, ModSnapshot mods,
                 QList<std::pair<int, QString>>& nameMatches, QStringList& candidates)
{
    // Dropped files skip the name check, so a renamed download can still be recognised by its
    // digest.
    for (const QString& path : dropped)
        if (isRegularFile(path))
            candidates << path;
    const NameIndex index(mods.names);
    for (const QString& folder : folders) {
        // Cancelling takes effect between folders; a folder already being listed is finished
        // first.
        if (canceled())
            return;
        const QDir dir(folder);
        // Names only: the few that match are looked at closer.
        const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& name : names)
            if (isCandidateFile(index, mods, dir, name, nameMatches))
                candidates << dir.absoluteFilePath(name);
    }
}

}  // namespace

// Sets up the timers, watchers and widgets and shows the list, but searches nothing yet: the
// search starts from the event loop through the zero-delay timer below.
BlockedModsDialog::BlockedModsDialog(QWidget* parent, const QString& title, const QString& text, QList<BlockedMod>& modList,
                                     const QString& hash, SettingsObject* settings)
    : QDialog(parent), m_settings(settings), mods(modList), hashType(hash)
{
    // Its lists keep three rows and its text boxes a few lines at its smallest.
    GuiUtil::keepContentShown(this);
    watcher = new QFileSystemWatcher(this);
    hashingTask.reset(new ConcurrentTask(QStringLiteral("MakeHashesTask"), setting(QStringLiteral("NumberOfConcurrentTasks"), 10).toInt()));
    connect(hashingTask.get(), &Task::finished, this, &BlockedModsDialog::onHashingFinished);
    // No interval is set, so it is zero and the timer fires on each turn of the event loop while
    // it runs. Only refreshListing starts it, and appendListing stops it.
    listingTimer = new QTimer(this);
    connect(listingTimer, &QTimer::timeout, this, &BlockedModsDialog::appendListing);
    refreshTimer = new QTimer(this);
    // One shot gathers all matches that arrive before it fires into a single rebuild of the
    // listing.
    refreshTimer->setSingleShot(true);
    connect(refreshTimer, &QTimer::timeout, this, [this] {
        refreshListing();
        updateProgress();
    });
    scanWatcher = new QFutureWatcher<ScanOutcome>(this);
    connect(scanWatcher, &QFutureWatcherBase::finished, this, &BlockedModsDialog::onScanFinished);

    buildForm();
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));

    connect(ui->openMissingButton, &QPushButton::clicked, this, [this] { openDownloadPages(true); });
    connect(ui->downloadFolderButton, &QPushButton::clicked, this, &BlockedModsDialog::chooseDownloadFolder);
    connect(watcher, &QFileSystemWatcher::directoryChanged, this, &BlockedModsDialog::onWatchedFolderChanged);

    qDebug() << "[Blocked Mods Dialog] Mods List:" << mods;

    // Runs once the event loop is turning. The dialog may have been closed by then, and if so no
    // search begins.
    QTimer::singleShot(0, this, [this] {
        if (closed)
            return;
        started = true;
        // Walked and listed on a worker; the listing follows its results.
        watchConfiguredFolders();
        // The roots queued just before are walked first, and the listing of all watched folders
        // waits for that walk to end. With no folder configured there is nothing to walk and the
        // listing runs at once.
        scanWatchedFolders();
        refreshListing();
    });

    setWindowTitle(title);
    ui->labelDescription->setText(text);
    connect(ui->textBrowserWatched, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
        if (url.isLocalFile())
            QDesktopServices::openUrl(url);
    });
    setAcceptDrops(true);
    // Fills the window before it is first shown. started is still false here, so this call cannot
    // accept the dialog even when every mod is matched.
    refreshListing();
}

QVariant BlockedModsDialog::setting(const QString& key, const QVariant& fallback) const
{
    return ResourceDownload::contentSetting(m_settings, key, fallback);
}

BlockedModsDialog::~BlockedModsDialog()
{
    // The worker holds nothing of ours; it stops at its next check and its
    // result goes nowhere, since the watcher goes with the dialog.
    scanFuture.cancel();
    delete ui;
}

void BlockedModsDialog::buildForm()
{
    ui = new Form;
    setObjectName(QStringLiteral("BlockedModsDialog"));
    resize(800, 500);
    setMinimumSize(700, 350);
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    policy.setHorizontalStretch(2);
    policy.setVerticalStretch(1);
    setSizePolicy(policy);

    ui->verticalLayout = new QVBoxLayout(this);
    ui->verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    ui->labelDescription = new QLabel(this);
    ui->labelDescription->setObjectName(QStringLiteral("labelDescription"));
    ui->labelDescription->setTextFormat(Qt::RichText);
    ui->labelDescription->setWordWrap(true);
    ui->labelDescription->setText(tr("Placeholder description"));
    ui->verticalLayout->addWidget(ui->labelDescription);
    ui->labelExplain = new QLabel(this);
    ui->labelExplain->setObjectName(QStringLiteral("labelExplain"));
    ui->labelExplain->setWordWrap(true);
    ui->labelExplain->setText(
        tr("<html><head/><body><p>Your configured global mods folder and default downloads folder are automatically checked for the "
           "downloaded mods and they will be copied to the instance if found.</p><p>Optionally, you may drag and drop the downloaded "
           "mods onto this dialog or add a folder to watch if you did not download the mods to a default location.</p><p><span "
           "style=\" font-weight:600;\">Click 'Open Missing' to open all the download links in the browser. </span></p></body></html>"));
    ui->verticalLayout->addWidget(ui->labelExplain);

    ui->tabWidget = new QTabWidget(this);
    ui->tabWidget->setObjectName(QStringLiteral("tabWidget"));
    auto* tab = new QWidget();
    tab->setObjectName(QStringLiteral("tab"));
    auto* tabLayout = new QVBoxLayout(tab);
    tabLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    ui->textBrowserModsListing = new QTextBrowser(tab);
    ui->textBrowserModsListing->setObjectName(QStringLiteral("textBrowserModsListing"));
    ui->textBrowserModsListing->setAcceptRichText(true);
    // Links are checked before anything opens: a pack may name any scheme.
    ui->textBrowserModsListing->setOpenLinks(false);
    ui->textBrowserModsListing->setAccessibleName(tr("Blocked mods"));
    connect(ui->textBrowserModsListing, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
        if (isWebAddress(url))
            QDesktopServices::openUrl(url);
    });
    tabLayout->addWidget(ui->textBrowserModsListing);
    auto* missingRow = new QHBoxLayout();
    missingRow->setObjectName(QStringLiteral("openMissingLayout"));
    ui->openMissingButton = new QPushButton(tr("Open Missing"), tab);
    ui->openMissingButton->setObjectName(QStringLiteral("openMissingButton"));
    missingRow->addWidget(ui->openMissingButton);
    missingRow->addStretch(1);
    tabLayout->addLayout(missingRow);
    ui->tabWidget->addTab(tab, tr("Blocked Mods"));

    auto* tab2 = new QWidget();
    tab2->setObjectName(QStringLiteral("tab_2"));
    auto* tab2Layout = new QVBoxLayout(tab2);
    tab2Layout->setObjectName(QStringLiteral("verticalLayout_2"));
    ui->textBrowserWatched = new QTextBrowser(tab2);
    ui->textBrowserWatched->setObjectName(QStringLiteral("textBrowserWatched"));
    ui->textBrowserWatched->setBaseSize(0, 12);
    ui->textBrowserWatched->setOpenExternalLinks(false);
    // Keeps the browser from loading a clicked folder as a document; the constructor's handler for
    // anchorClicked opens it on the desktop instead.
    ui->textBrowserWatched->setOpenLinks(false);
    ui->textBrowserWatched->setAccessibleName(tr("Watched folders"));
    tab2Layout->addWidget(ui->textBrowserWatched);
    auto* folderRow = new QHBoxLayout();
    folderRow->setObjectName(QStringLiteral("downloadFolderLayout"));
    ui->downloadFolderButton = new QPushButton(tr("Add Download Folder"), tab2);
    ui->downloadFolderButton->setObjectName(QStringLiteral("downloadFolderButton"));
    folderRow->addWidget(ui->downloadFolderButton);
    folderRow->addStretch(1);
    tab2Layout->addLayout(folderRow);
    ui->tabWidget->addTab(tab2, tr("Watched Folders"));
    ui->tabWidget->setCurrentIndex(0);
    ui->verticalLayout->addWidget(ui->tabWidget);

    ui->bottomBoxH = new QHBoxLayout();
    ui->bottomBoxH->setObjectName(QStringLiteral("bottomBoxH"));
    ui->labelModsFound = new QLabel(this);
    ui->labelModsFound->setObjectName(QStringLiteral("labelModsFound"));
    ui->bottomBoxH->addWidget(ui->labelModsFound);
    ui->searchProgress = new QProgressBar(this);
    ui->searchProgress->setObjectName(QStringLiteral("searchProgress"));
    ui->searchProgress->setAccessibleName(tr("Looking for the files"));
    ui->searchProgress->setTextVisible(false);
    // An empty range turns the bar into a busy indicator, since the amount of work is not known
    // beforehand.
    ui->searchProgress->setRange(0, 0);
    ui->searchProgress->setMaximumWidth(160);
    ui->searchProgress->setVisible(false);
    ui->bottomBoxH->addWidget(ui->searchProgress);
    ui->buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    ui->buttonBox->setObjectName(QStringLiteral("buttonBox"));
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    ui->bottomBoxH->addWidget(ui->buttonBox);
    ui->verticalLayout->addLayout(ui->bottomBoxH);
}

// Reached by accepting and by rejecting. Setting closed stops runScan and the folder chooser's
// handler, and emptying pendingScan drops requests that have not started. Cancelling only asks the
// worker to stop; onScanFinished then ignores whatever it delivers.
void BlockedModsDialog::done(int r)
{
    QDialog::done(r);
    closed = true;
    disconnect(watcher, &QFileSystemWatcher::directoryChanged, this, nullptr);
    pendingScan = {};
    scanFuture.cancel();
    updateProgress();
}

// Takes any drag that carries addresses; dropEvent sorts out which of them are local files.
void BlockedModsDialog::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void BlockedModsDialog::dropEvent(QDropEvent* event)
{
    for (QUrl url : event->mimeData()->urls()) {
        // An address without a scheme is taken as a local path; otherwise isLocalFile() would
        // reject it.
        if (url.scheme().isEmpty())
            url.setScheme(QStringLiteral("file"));
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        qDebug() << "[Blocked Mods Dialog] Dropped file:" << path;
        // Checked to be a regular file on the worker, with the folders.
        pendingScan.dropped << path;
        const QString folder = QFileInfo(path).absolutePath();
        qDebug() << "[Blocked Mods Dialog] Adding watch path:" << folder;
        // The folder is watched as well, so other downloads that land beside the dropped file are
        // noticed later.
        watcher->addPath(folder);
    }
    scanWatchedFolders();
    refreshListing();
}

// With missingOnly, mods already found are left out. Addresses that are not http or https are
// skipped, the same rule as for links clicked in the listing.
void BlockedModsDialog::openDownloadPages(bool missingOnly)
{
    for (const auto& mod : std::as_const(mods)) {
        if (missingOnly && mod.matched)
            continue;
        const QUrl url(mod.websiteUrl, QUrl::TolerantMode);
        if (isWebAddress(url))
            QDesktopServices::openUrl(url);
    }
}

void BlockedModsDialog::chooseDownloadFolder()
{
    // Opened without blocking, so scans and hashing go on behind it. It deletes itself on closing,
    // and because the dialog may finish while it is open, its handler checks closed.
    auto* chooser = new QFileDialog(this, tr("Select directory where you downloaded the mods"),
                                    QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    chooser->setObjectName(QStringLiteral("downloadFolderChooser"));
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOption(QFileDialog::ShowDirsOnly);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    connect(chooser, &QFileDialog::fileSelected, this, [this](const QString& folder) {
        if (folder.isEmpty() || closed)
            return;
        qDebug() << "[Blocked Mods Dialog] Adding watch path:" << folder;
        // Watched before it is scanned, so a file arriving in between is still reported. Only the
        // chosen folder is added, not its sub-folders.
        watcher->addPath(folder);
        scanFolder(folder, true);
        refreshListing();
    });
    chooser->open();
}

// Only queues the roots; the caller must start the scan. An unset or empty folder setting is
// skipped. The downloads folder is walked in depth only when its setting says so, the central
// folder always.
void BlockedModsDialog::watchConfiguredFolders()
{
    const QString downloads = setting(QStringLiteral("DownloadsDir")).toString();
    if (!downloads.isEmpty())
        pendingScan.roots.append({ downloads, setting(QStringLiteral("DownloadsDirWatchRecursive"), false).toBool() });
    const QString central = setting(QStringLiteral("CentralModsDir")).toString();
    if (!central.isEmpty())
        pendingScan.roots.append({ central, true });
}

QStringList BlockedModsDialog::watchedFoldersForTests() const
{
    return watcher->directories();
}

// True while any stage has work left: a job on the worker, requests waiting for it, digests being
// computed or queued, or found files not yet shown. rehashPending covers the gap between the end
// of one hashing run and the start of the next.
bool BlockedModsDialog::searching() const
{
    const bool scanPending = !pendingScan.roots.isEmpty() || !pendingScan.folders.isEmpty() || pendingScan.allWatched
                             || !pendingScan.dropped.isEmpty();
    return scanOut || scanPending || hashingTask->isRunning() || rehashPending || !pendingHashPaths.isEmpty()
           || refreshTimer->isActive();
}

// Includes dropped files waiting in pendingScan, because a listing job takes them along with the
// folders.
void BlockedModsDialog::scanWatchedFolders()
{
    pendingScan.allWatched = true;
    runScan();
}

// Requests for the same folder that arrive while the worker is busy collapse into one listing.
void BlockedModsDialog::scanFolder(const QString& path, bool startHashing)
{
    Q_UNUSED(startHashing)  // the listing's end starts the hashing
    if (!pendingScan.folders.contains(path))
        pendingScan.folders << path;
    runScan();
}

// Decides the move flag stored with a match: true only when the option is on, a downloads folder
// is set and the file lies inside it.
bool BlockedModsDialog::isFromDownloads(const QString& path) const
{
    if (!setting(QStringLiteral("MoveModsFromDownloadsDir"), false).toBool())
        return false;
    const QString downloads = setting(QStringLiteral("DownloadsDir")).toString();
    if (downloads.isEmpty())
        return false;
    // Whole path components: "Downloads2" is not inside "Downloads".
    return VRKZip::isStrictlyInside(QDir(downloads).absolutePath(), QFileInfo(path).absoluteFilePath());
}

// One job on the worker at a time: new folders are walked and watched before
// anything is listed, so a file arriving during the listing is still reported.
void BlockedModsDialog::runScan()
{
    // While a job is out, requests just gather in pendingScan; onScanFinished calls this again to
    // serve them.
    if (closed || scanOut)
        return;
    if (!pendingScan.roots.isEmpty()) {
        // The worker gets a copy of the watched folders, since the file watcher belongs to the
        // dialog. exchange() empties the roots as they are handed over, so the next call goes on
        // to the listing branch.
        const auto current = watcher->directories();
        scanFuture = QtConcurrent::run(workerPool(),
                                       [roots = std::exchange(pendingScan.roots, {}), watched = QSet<QString>(current.cbegin(), current.cend())](
                                           QPromise<ScanOutcome>& promise) {
                                           ScanOutcome outcome;
                                           outcome.walked = true;
                                           QSet<QString> known = watched;
                                           for (const auto& [root, recursive] : roots)
                                               watchFolder([&promise] { return promise.isCanceled(); }, root, recursive, known,
                                                           outcome.folders);
                                           promise.addResult(std::move(outcome));
                                       });
    } else if (pendingScan.allWatched || !pendingScan.folders.isEmpty() || !pendingScan.dropped.isEmpty()) {
        // A request for all folders covers the single ones. With only dropped files waiting, the
        // folder list is empty and the job checks just those files.
        QStringList folders = pendingScan.allWatched ? watcher->directories() : pendingScan.folders;
        // Taken now, so mods matched while the job runs are out of date in it; applyListing checks
        // each again.
        ModSnapshot snapshot;
        for (const auto& mod : std::as_const(mods)) {
            snapshot.names << mod.name;
            snapshot.hashless << mod.hash.isEmpty();
            snapshot.matched << mod.matched;
        }
        scanFuture = QtConcurrent::run(workerPool(),
                                       [folders = std::move(folders), dropped = std::exchange(pendingScan.dropped, {}),
                                        snapshot = std::move(snapshot)](QPromise<ScanOutcome>& promise) {
                                           ScanOutcome outcome;
                                           listFolders([&promise] { return promise.isCanceled(); }, folders, dropped, snapshot,
                                                       outcome.nameMatches, outcome.candidates);
                                           promise.addResult(std::move(outcome));
                                       });
        // Cleared once the job has its copies. A folder that changes during the listing is then
        // queued anew and listed again afterwards.
        pendingScan.folders.clear();
        pendingScan.allWatched = false;
    } else {
        // Nothing is waiting: this is where the chain of jobs ends and the busy bar can disappear.
        updateProgress();
        return;
    }
    scanOut = true;
    scanWatcher->setFuture(scanFuture);
    updateProgress();
}

void BlockedModsDialog::onScanFinished()
{
    // Cleared first, because the runScan at the end returns at once while it is set.
    scanOut = false;
    // result() may be read only when there is one, and a cancelled job may have delivered none.
    if (closed || scanFuture.isCanceled() || scanFuture.resultCount() == 0)
        return;
    const ScanOutcome outcome = scanFuture.result();
    if (outcome.walked) {
        // Read again rather than taken from the job's copy: a drop or the folder chooser may have
        // added folders during the walk.
        const QStringList current = watcher->directories();
        QStringList added;
        for (const QString& folder : outcome.folders)
            if (!current.contains(folder))
                added << folder;
        if (!added.isEmpty())
            watcher->addPaths(added);
        // Newly watched folders are listed, unless the whole list is about to be.
        if (!pendingScan.allWatched)
            for (const QString& folder : std::as_const(added))
                if (!pendingScan.folders.contains(folder))
                    pendingScan.folders << folder;
        scheduleRefresh();
    } else {
        applyListing(outcome);
    }
    // Starts the listing that a walk has just made possible, or whatever else was requested
    // meanwhile.
    runScan();
}

// Records the matches made by name alone, then queues the remaining candidates and starts hashing
// them.
void BlockedModsDialog::applyListing(const ScanOutcome& outcome)
{
    for (const auto& [index, path] : outcome.nameMatches) {
        if (index >= mods.size())
            continue;
        BlockedMod& mod = mods[index];
        // Found by its digest meanwhile: the file is compared like any other.
        if (mod.matched) {
            queueHash(path);
            continue;
        }
        mod.matched = true;
        mod.localPath = path;
        mod.move = isFromDownloads(path);
    }
    for (const QString& path : outcome.candidates)
        queueHash(path);
    runPendingHashes();
    scheduleRefresh();
}

void BlockedModsDialog::queueHash(const QString& path)
{
    qDebug() << "[Blocked Mods Dialog] adding a Hash task for" << path << "to the pending set.";
    // Adding a path that is already waiting changes nothing, so a file both dropped and found in a
    // folder is hashed once.
    pendingHashPaths.insert(path);
}

// Starts one run over all waiting paths. If a run is going, it only leaves a mark, and
// onHashingFinished calls this again; the task must not be cleared or given new work in the middle
// of a run.
void BlockedModsDialog::runPendingHashes()
{
    if (hashingTask->isRunning()) {
        qDebug() << "[Blocked Mods Dialog] queueing another run of the hashing task";
        qDebug() << "[Blocked Mods Dialog] pending hash tasks:" << pendingHashPaths;
        rehashPending = true;
        return;
    }
    rehashPending = false;
    if (pendingHashPaths.isEmpty()) {
        updateProgress();
        return;
    }
    qDebug() << "[Blocked Mods Dialog] there are pending hash tasks, building and running tasks";
    hashingTask->clear();
    const auto paths = pendingHashPaths;
    pendingHashPaths.clear();
    bool added = false;
    // The call stands before the || on purpose: the other way round, it would be skipped for every
    // path after the first one added.
    for (const auto& path : paths)
        added = createHashTask(path) || added;
    // When every digest was already known or no file could be used, there is nothing to run and
    // the task is not started.
    if (added)
        hashingTask->start();
    updateProgress();
}

// Returns true only when a task was added. A file that is gone or not regular is dropped, and one
// with a known digest is compared right away, so both return false.
bool BlockedModsDialog::createHashTask(const QString& path)
{
    const std::optional<FileStamp> stamp = fileStamp(path);
    if (!stamp || !isRegularFile(path)) {
        qDebug() << "Failed to hash path:" << path;
        return false;
    }
    // Unchanged since it was read: its digest is known.
    if (const auto known = knownDigests.constFind(path); known != knownDigests.cend() && known->first == *stamp) {
        matchByHash(known->second, path);
        return false;
    }
    auto hasher = Hashing::createHasher(path, hashType);
    qDebug() << "[Blocked Mods Dialog] Creating Hash task for path:" << path;
    // The stamp was taken before the file is read. If a download is still growing, its later stamp
    // differs from the stored one, and the next scan reads the file again instead of trusting the
    // digest of a partial file.
    connect(hasher.get(), &Hashing::Hasher::resultsReady, this, [this, path, stamp = *stamp](QString digest) {
        knownDigests.insert(path, { stamp, digest });
        matchByHash(digest, path);
    });
    connect(hasher.get(), &Task::failed, this, [path] { qDebug() << "Failed to hash path:" << path; });
    hashingTask->addTask(hasher);
    return true;
}

void BlockedModsDialog::onHashingFinished()
{
    qDebug() << "[Blocked Mods Dialog] All hash tasks finished";
    if (rehashPending) {
        qDebug() << "[Blocked Mods Dialog] task finished with a rehash pending, rerunning";
        // After this turn: the task is still ending its run while it reports.
        QTimer::singleShot(0, this, &BlockedModsDialog::runPendingHashes);
    }
    updateProgress();
}

void BlockedModsDialog::matchByHash(const QString& digest, const QString& path)
{
    qDebug() << "[Blocked Mods Dialog] Checking for match on hash:" << digest << "| From path:" << path;
    for (auto& mod : mods) {
        // Case is ignored because hex digests may be written either way: "AB12" equals "ab12".
        // Each call fills at most one mod, so a second mod with the same digest waits for another
        // call.
        if (mod.matched || mod.hash.compare(digest, Qt::CaseInsensitive) != 0)
            continue;
        mod.matched = true;
        mod.localPath = path;
        mod.move = isFromDownloads(path);
        qDebug() << "[Blocked Mods Dialog] Hash match found:" << mod.name << digest << "| From path:" << path;
        // Many files may match in one turn; the listing is rebuilt once after them.
        scheduleRefresh();
        return;
    }
}

// Takes back matches whose file has been moved or deleted. The listing is rebuilt directly,
// without waiting for the timer.
void BlockedModsDialog::recheckMatches()
{
    bool changed = false;
    for (auto& mod : mods) {
        if (mod.matched && !isRegularFile(mod.localPath)) {
            qDebug() << "[Blocked Mods Dialog] File" << mod.localPath << "for mod" << mod.name << "has vanshed! marking as not matched.";
            mod.localPath.clear();
            mod.matched = false;
            changed = true;
        }
    }
    if (changed)
        refreshListing();
}

void BlockedModsDialog::onWatchedFolderChanged(const QString& path)
{
    qDebug() << "[Blocked Mods Dialog] Directory changed:" << path;
    // Goes before the scan, so a mod whose file vanished is unmatched again when runScan copies
    // the list, and a file that took its place can match.
    recheckMatches();
    scanFolder(path, true);
}

void BlockedModsDialog::scheduleRefresh()
{
    // Rebuilding the listing costs the window a frame or more: while digests
    // stream in it is rebuilt a few times a second, and at once when all are found.
    const bool allFound = std::all_of(mods.cbegin(), mods.cend(), [](const BlockedMod& mod) { return mod.matched; });
    // start(0) also cuts short a timer already running. Otherwise a running timer is left alone:
    // restarting it at every match would keep pushing the rebuild back while matches stream in.
    if (allFound)
        refreshTimer->start(0);
    else if (!refreshTimer->isActive())
        refreshTimer->start(refreshInterval);
}

void BlockedModsDialog::updateProgress()
{
    ui->searchProgress->setVisible(!closed && searching());
}

// Adds the next part of the listing at the end of the document and stops its timer when nothing is
// left. With parts of 100, a list of 250 entries appears as 100 from refreshListing, then 100 and
// 50 from here. An empty list inserts nothing and just stops the timer.
void BlockedModsDialog::appendListing()
{
    const qsizetype count = std::min<qsizetype>(pendingEntries.size(), kEntriesAtOnce);
    QTextCursor end(ui->textBrowserModsListing->document());
    end.movePosition(QTextCursor::End);
    end.insertHtml(pendingEntries.mid(0, count).join(QString()));
    pendingEntries.remove(0, count);
    if (pendingEntries.isEmpty())
        listingTimer->stop();
}

void BlockedModsDialog::refreshListing()
{
    // Every text here comes from the pack or the disk: escaped before it joins the markup.
    QStringList entries;
    entries.reserve(mods.size());
    for (const auto& mod : std::as_const(mods)) {
        // Parsed only to check the scheme. An address that is not http or https is shown as plain
        // text, without a link.
        const QUrl address(mod.websiteUrl, QUrl::TolerantMode);
        const QString site = mod.websiteUrl.toHtmlEscaped();
        const QString link = isWebAddress(address) ? QStringLiteral("<a href='%1'>%1</a>").arg(site) : site;
        const QString status = mod.matched
                                   ? tr("<span style=\"color:green\"> &#x2714; Found at %1 </span>").arg(mod.localPath.toHtmlEscaped())
                                   : tr("<span style=\"color:red\"> &#x2718; Not Found </span>");
        // All four values go in with one arg() call, so a mod name holding "%2" is shown as it is
        // and not taken as a place to fill.
        entries << QStringLiteral("%1: %2 <p>Hash: %3 %4</p> <br/>").arg(mod.name.toHtmlEscaped(), link, mod.hash.toHtmlEscaped(), status);
    }
    // Laying out a long document again costs the window whole frames: only changes are set.
    const QString listing = entries.join(QString());
    if (listing != shownListing) {
        // Holds the whole listing, including the parts still to be appended, so a refresh during
        // the appending does not start it over unless something changed.
        shownListing = listing;
        // The markup of thousands of entries takes a third of a second to
        // read: the first part is set now, the rest follows a part a turn.
        pendingEntries = entries.mid(kEntriesAtOnce);
        entries.resize(std::min<qsizetype>(entries.size(), kEntriesAtOnce));
        ui->textBrowserModsListing->setText(entries.join(QString()));
        if (!pendingEntries.isEmpty())
            listingTimer->start();
    }

    const QStringList folders = watcher->directories();
    if (folders != shownFolders) {
        shownFolders = folders;
        QString watched;
        for (const auto& folder : folders)
            watched += QStringLiteral("<a href=\"%1\">%2</a><br/>")
                           .arg(QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded).toHtmlEscaped(), folder.toHtmlEscaped());
        ui->textBrowserWatched->setText(watched);
    }

    // Also true for an empty list, so a dialog without mods is accepted as soon as it has started.
    const bool allFound = std::all_of(mods.cbegin(), mods.cend(), [](const BlockedMod& mod) { return mod.matched; });
    if (allFound) {
        // Only once the dialog runs: accepting before it is shown would be undone by showing it.
        if (started && !closed)
            accept();
        return;
    }
    ui->labelModsFound->setText(tr("Please download the missing mods."));
    ui->openMissingButton->setEnabled(true);
    // The button still accepts the dialog; the new text tells the user that going on leaves the
    // missing mods out.
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Skip"));
}
