#include "ui/dialogs/BlockedModsDialog.h"

#include "core/Hashing.h"
#include "core/archives/ArchiveReader.h"
#include "ui/pages/modplatform/ContentSettings.h"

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
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

using ResourceDownload::contentSetting;

namespace {

bool isWebAddress(const QUrl& url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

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
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

}  // namespace

BlockedModsDialog::BlockedModsDialog(QWidget* parent, const QString& title, const QString& text, QList<BlockedMod>& modList,
                                     const QString& hash)
    : QDialog(parent), mods(modList), hashType(hash)
{
    watcher = new QFileSystemWatcher(this);
    hashingTask.reset(new ConcurrentTask(QStringLiteral("MakeHashesTask"), contentSetting(QStringLiteral("NumberOfConcurrentTasks"), 10).toInt()));
    connect(hashingTask.get(), &Task::finished, this, &BlockedModsDialog::onHashingFinished);

    buildForm();
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));

    connect(ui->openMissingButton, &QPushButton::clicked, this, [this] { openDownloadPages(true); });
    connect(ui->downloadFolderButton, &QPushButton::clicked, this, &BlockedModsDialog::chooseDownloadFolder);
    connect(watcher, &QFileSystemWatcher::directoryChanged, this, &BlockedModsDialog::onWatchedFolderChanged);

    qDebug() << "[Blocked Mods Dialog] Mods List:" << mods;

    QTimer::singleShot(0, this, [this] {
        if (closed)
            return;
        started = true;
        watchConfiguredFolders();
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
    refreshListing();
}

BlockedModsDialog::~BlockedModsDialog()
{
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
    ui->buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    ui->buttonBox->setObjectName(QStringLiteral("buttonBox"));
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    ui->bottomBoxH->addWidget(ui->buttonBox);
    ui->verticalLayout->addLayout(ui->bottomBoxH);
}

void BlockedModsDialog::done(int r)
{
    QDialog::done(r);
    closed = true;
    disconnect(watcher, &QFileSystemWatcher::directoryChanged, this, nullptr);
}

void BlockedModsDialog::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void BlockedModsDialog::dropEvent(QDropEvent* event)
{
    for (QUrl url : event->mimeData()->urls()) {
        if (url.scheme().isEmpty())
            url.setScheme(QStringLiteral("file"));
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        qDebug() << "[Blocked Mods Dialog] Dropped file:" << path;
        if (isRegularFile(path))
            queueHash(path);
        const QString folder = QFileInfo(path).absolutePath();
        qDebug() << "[Blocked Mods Dialog] Adding watch path:" << folder;
        watcher->addPath(folder);
    }
    scanWatchedFolders();
    refreshListing();
}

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
        watcher->addPath(folder);
        scanFolder(folder, true);
        refreshListing();
    });
    chooser->open();
}

void BlockedModsDialog::watchConfiguredFolders()
{
    const QString downloads = contentSetting(QStringLiteral("DownloadsDir")).toString();
    if (!downloads.isEmpty())
        watchFolder(downloads, contentSetting(QStringLiteral("DownloadsDirWatchRecursive"), false).toBool());
    const QString central = contentSetting(QStringLiteral("CentralModsDir")).toString();
    if (!central.isEmpty())
        watchFolder(central, true);
}

void BlockedModsDialog::watchFolder(const QString& path, bool recursive)
{
    const QFileInfo info(path);
    if (!info.isReadable()) {
        qWarning() << "[Blocked Mods Dialog] Failed to add Watch Path (unable to read):" << path;
        return;
    }
    const QString canonical = info.canonicalFilePath();
    if (watcher->directories().contains(canonical))
        return;
    qDebug() << "[Blocked Mods Dialog] Adding Watch Path:" << path;
    watcher->addPath(canonical);
    if (info.isDir() && recursive) {
        const auto subfolders = QDir(canonical).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
        for (const auto& sub : subfolders)
            watchFolder(sub.canonicalFilePath(), true);
    }
}

QStringList BlockedModsDialog::watchedFolders() const
{
    return watcher->directories();
}

void BlockedModsDialog::scanWatchedFolders()
{
    for (const auto& folder : watcher->directories())
        scanFolder(folder, false);
    runPendingHashes();
}

void BlockedModsDialog::scanFolder(const QString& path, bool startHashing)
{
    const auto files = QDir(path).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const auto& file : files) {
        const QString absolute = file.absoluteFilePath();
        if (isCandidateFile(absolute))
            queueHash(absolute);
    }
    if (startHashing)
        runPendingHashes();
}

bool BlockedModsDialog::isFromDownloads(const QString& path) const
{
    if (!contentSetting(QStringLiteral("MoveModsFromDownloadsDir"), false).toBool())
        return false;
    const QString downloads = contentSetting(QStringLiteral("DownloadsDir")).toString();
    if (downloads.isEmpty())
        return false;
    // Whole path components: "Downloads2" is not inside "Downloads".
    return VRKZip::isStrictlyInside(QDir(downloads).absolutePath(), QFileInfo(path).absoluteFilePath());
}

bool BlockedModsDialog::isCandidateFile(const QString& path)
{
    if (!isRegularFile(path))
        return false;
    const QString fileName = QFileInfo(path).fileName();
    for (auto& mod : mods) {
        if (mod.name.compare(fileName, Qt::CaseInsensitive) == 0) {
            if (!mod.matched && mod.hash.isEmpty()) {
                mod.matched = true;
                mod.localPath = path;
                mod.move = isFromDownloads(path);
                return false;
            }
            qDebug() << "[Blocked Mods Dialog] Name match found:" << mod.name << "| From path:" << path;
            return true;
        }
        if (laxName(mod.name) == laxName(fileName)) {
            qDebug() << "[Blocked Mods Dialog] Lax name match found:" << mod.name << "| From path:" << path;
            return true;
        }
    }
    return false;
}

void BlockedModsDialog::queueHash(const QString& path)
{
    qDebug() << "[Blocked Mods Dialog] adding a Hash task for" << path << "to the pending set.";
    pendingHashPaths.insert(path);
}

void BlockedModsDialog::runPendingHashes()
{
    if (hashingTask->isRunning()) {
        qDebug() << "[Blocked Mods Dialog] queueing another run of the hashing task";
        qDebug() << "[Blocked Mods Dialog] pending hash tasks:" << pendingHashPaths;
        rehashPending = true;
        return;
    }
    rehashPending = false;
    if (pendingHashPaths.isEmpty())
        return;
    qDebug() << "[Blocked Mods Dialog] there are pending hash tasks, building and running tasks";
    hashingTask->clear();
    const auto paths = pendingHashPaths;
    pendingHashPaths.clear();
    for (const auto& path : paths)
        createHashTask(path);
    hashingTask->start();
}

void BlockedModsDialog::createHashTask(const QString& path)
{
    if (!isRegularFile(path)) {
        qDebug() << "Failed to hash path:" << path;
        return;
    }
    auto hasher = Hashing::createHasher(path, hashType);
    qDebug() << "[Blocked Mods Dialog] Creating Hash task for path:" << path;
    connect(hasher.get(), &Hashing::Hasher::resultsReady, this, [this, path](QString digest) { matchByHash(digest, path); });
    connect(hasher.get(), &Task::failed, this, [path] { qDebug() << "Failed to hash path:" << path; });
    hashingTask->addTask(hasher);
}

void BlockedModsDialog::onHashingFinished()
{
    qDebug() << "[Blocked Mods Dialog] All hash tasks finished";
    if (rehashPending) {
        qDebug() << "[Blocked Mods Dialog] task finished with a rehash pending, rerunning";
        // After this turn: the task is still ending its run while it reports.
        QTimer::singleShot(0, this, &BlockedModsDialog::runPendingHashes);
    }
}

void BlockedModsDialog::matchByHash(const QString& digest, const QString& path)
{
    qDebug() << "[Blocked Mods Dialog] Checking for match on hash:" << digest << "| From path:" << path;
    for (auto& mod : mods) {
        if (mod.matched || mod.hash.compare(digest, Qt::CaseInsensitive) != 0)
            continue;
        mod.matched = true;
        mod.localPath = path;
        mod.move = isFromDownloads(path);
        qDebug() << "[Blocked Mods Dialog] Hash match found:" << mod.name << digest << "| From path:" << path;
        refreshListing();
        return;
    }
}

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
    recheckMatches();
    scanFolder(path, true);
}

void BlockedModsDialog::refreshListing()
{
    // Every text here comes from the pack or the disk: escaped before it joins the markup.
    QString listing;
    for (const auto& mod : std::as_const(mods)) {
        const QUrl address(mod.websiteUrl, QUrl::TolerantMode);
        const QString site = mod.websiteUrl.toHtmlEscaped();
        const QString link = isWebAddress(address) ? QStringLiteral("<a href='%1'>%1</a>").arg(site) : site;
        const QString status = mod.matched
                                   ? tr("<span style=\"color:green\"> &#x2714; Found at %1 </span>").arg(mod.localPath.toHtmlEscaped())
                                   : tr("<span style=\"color:red\"> &#x2718; Not Found </span>");
        listing += QStringLiteral("%1: %2 <p>Hash: %3 %4</p> <br/>").arg(mod.name.toHtmlEscaped(), link, mod.hash.toHtmlEscaped(), status);
    }
    ui->textBrowserModsListing->setText(listing);

    QString watched;
    for (const auto& folder : watcher->directories())
        watched += QStringLiteral("<a href=\"%1\">%2</a><br/>")
                       .arg(QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded).toHtmlEscaped(), folder.toHtmlEscaped());
    ui->textBrowserWatched->setText(watched);

    const bool allFound = std::all_of(mods.cbegin(), mods.cend(), [](const BlockedMod& mod) { return mod.matched; });
    if (allFound) {
        // Only once the dialog runs: accepting before it is shown would be undone by showing it.
        if (started && !closed)
            accept();
        return;
    }
    ui->labelModsFound->setText(tr("Please download the missing mods."));
    ui->openMissingButton->setEnabled(true);
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Skip"));
}
