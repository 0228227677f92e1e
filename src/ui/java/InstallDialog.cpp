/*
 * Lets the user pick a Java runtime by vendor, major version and name, then downloads it into the
 * Java folder. Data arrives in two stages: reload() loads the version list, loadVersions() loads
 * each wanted version in it, and addRuntimes() files the runtimes found there in the shared map
 * and has the pages rebuilt. The pages are thus a view of that map, and selectedRuntime() goes
 * back from the selected rows to the map entry that download() uses. Both stages are asynchronous,
 * so the pages can fill bit by bit and are rebuilt several times.
 */
#include "ui/java/InstallDialog.h"

#include "core/FileSystem.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "game/steps/AutoInstallJava.h"
#include "java/JavaMetadata.h"
#include "javainstall/ArchiveDownloadTask.h"
#include "javainstall/JavaEnvironment.h"
#include "javainstall/ManifestDownloadTask.h"
#include "meta/LaunchProfile.h"
#include "meta/MetaEnvironment.h"
#include "meta/MetaIndex.h"
#include "meta/MetaVersion.h"
#include "meta/MetaVersionList.h"
#include "meta/VersionFile.h"
#include "ui/GuiUtil.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/dialogs/ProgressDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Java {

namespace {
const QString javaPackage = QStringLiteral("net.minecraft.java");

// Only runtimes the automatic Java step would also install: a plain folder
// name and a checksum it knows how to check.
bool offerable(const Metadata::Ptr& runtime, const QString& platform)
{
    // The name becomes a folder below the Java folder and the checksum is handed to the download
    // task, so both are vetted here, before a runtime can reach the lists.
    return runtime && runtime->runtimeOS == platform && RuntimeDownloadTask::isPlainRuntimeName(runtime->name)
           && !runtime->checksumHash.isEmpty() && RuntimeDownloadTask::checksumAlgorithm(runtime->checksumType).has_value()
           && runtime->downloadType != DownloadType::Unknown;
}

// "java17" and "17" both give 17. Anything that is not a whole number after the prefix, such as
// "java1.8", gives -1, and loadVersions() passes over it.
int majorOf(const QString& descriptor)
{
    QString digits = descriptor;
    digits.remove(QRegularExpression(QStringLiteral("^java")));
    bool ok = false;
    const int major = digits.toInt(&ok);
    return ok ? major : -1;
}
}  // namespace

struct InstallDialog::Private {
    // Wins over compatibleMajors when it is not empty; see shownMajors().
    QString wantedMajor;
    // Stays empty without a Minecraft instance or a profile, which means no restriction rather
    // than no match.
    QList<qint32> compatibleMajors;
    QString platform;
    QTabWidget* vendors = nullptr;
    QLabel* status = nullptr;
    QPushButton* refreshButton = nullptr;
    QPushButton* downloadButton = nullptr;
    // vendor -> major -> runtimes
    QMap<QString, QMap<int, QList<Metadata::Ptr>>> runtimes;
    // Holds a reference to each started load, so that a task is not destroyed when the method that
    // started it returns.
    QList<Task::Ptr> loads;
};

InstallDialog::InstallDialog(const QString& wantedMajor, BaseInstance* instance, Services services, QWidget* parent)
    : QDialog(parent), m_services(services), d(std::make_unique<Private>())
{
    // Its lists keep three rows and its text boxes a few lines at its smallest.
    GuiUtil::keepContentShown(this);
    setObjectName(QStringLiteral("InstallJavaDialog"));
    setWindowTitle(tr("Install Java"));
    resize(640, 420);
    d->wantedMajor = wantedMajor;
    d->platform = AutoInstallJava::runtimePlatform(QSysInfo::currentCpuArchitecture());
    // The cast also gives null for a null instance, so the dialog works without one and then lists
    // all majors unless one was asked for.
    if (auto* game = dynamic_cast<MinecraftInstance*>(instance)) {
        if (auto profile = game->getPackProfile()->getProfile())
            d->compatibleMajors = profile->getCompatibleJavaMajors();
    }

    auto* layout = new QVBoxLayout(this);
    d->vendors = new QTabWidget(this);
    d->vendors->setObjectName(QStringLiteral("vendorTabs"));
    layout->addWidget(d->vendors, 1);
    d->status = new QLabel(this);
    d->status->setObjectName(QStringLiteral("statusLabel"));
    d->status->setTextFormat(Qt::PlainText);
    layout->addWidget(d->status);
    auto* buttons = new QDialogButtonBox(this);
    d->refreshButton = buttons->addButton(tr("&Refresh"), QDialogButtonBox::ResetRole);
    d->refreshButton->setObjectName(QStringLiteral("refreshButton"));
    d->downloadButton = buttons->addButton(tr("Download"), QDialogButtonBox::AcceptRole);
    d->downloadButton->setObjectName(QStringLiteral("downloadButton"));
    d->downloadButton->setDefault(true);
    QPushButton* cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    layout->addWidget(buttons);
    connect(d->refreshButton, &QPushButton::clicked, this, [this] { reload(true); });
    // The box's accepted signal is left unconnected, so pressing Download does not close the
    // dialog; it is accepted only after the download has succeeded.
    connect(d->downloadButton, &QPushButton::clicked, this, &InstallDialog::download);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(d->vendors, &QTabWidget::currentChanged, this, [this] { updateButtons(); });

    // Comes last because reload() writes to the status label and updates the download button,
    // which have to exist by then.
    reload(false);
}

InstallDialog::~InstallDialog() = default;

// The majors to list, where an empty result means all of them. A wanted major of "21" gives { 21
// }; one that is not a number gives the empty list and so lifts the filter instead of hiding
// everything.
QList<int> InstallDialog::shownMajors() const
{
    if (!d->wantedMajor.isEmpty()) {
        bool ok = false;
        const int major = d->wantedMajor.toInt(&ok);
        return ok ? QList<int>{ major } : QList<int>{};
    }
    return QList<int>(d->compatibleMajors.cbegin(), d->compatibleMajors.cend());
}

// Starts loading the version list. The pages already shown stay up until the list has arrived, so
// after a failed refresh the earlier runtimes can still be chosen, with the reason in the status
// line.
void InstallDialog::reload(bool force)
{
    Meta::Index* index = m_services.meta ? m_services.meta->metadataIndex() : nullptr;
    if (!index) {
        d->status->setText(tr("No Java versions are available."));
        updateButtons();
        return;
    }
    d->status->setText(tr("Loading Java versions..."));
    updateButtons();
    auto list = index->get(javaPackage);
    Task::Ptr load = list->getLoadTask(force);
    QPointer<InstallDialog> self(this);
    // Connected before the task is started, so that even a load that finishes at once is noticed.
    // With the dialog as context the connection ends when the dialog is destroyed.
    connect(load.get(), &Task::succeeded, this, [this, list, force] { loadVersions(list, force); });
    connect(load.get(), &Task::failed, this, [this](const QString& reason) {
        d->status->setText(reason);
        updateButtons();
    });
    d->loads << load;
    // The task may already be under way when it is handed out; it must not be started a second
    // time.
    if (!load->isRunning())
        load->start();
}

void InstallDialog::loadVersions(const std::shared_ptr<Meta::VersionList>& list, bool force)
{
    const QList<int> wanted = shownMajors();
    Meta::Index* index = m_services.meta ? m_services.meta->metadataIndex() : nullptr;
    // Cleared only now that a new list is here. Loads from an earlier round may still add their
    // runtimes afterwards; addRuntimes() drops the names it already has.
    d->runtimes.clear();
    for (int row = 0; row < list->count(); ++row) {
        auto version = std::dynamic_pointer_cast<Meta::Version>(list->at(row));
        if (!version)
            continue;
        const int major = majorOf(version->descriptor());
        if (major < 0 || (!wanted.isEmpty() && !wanted.contains(major)))
            continue;
        // Versions already in memory are used at once, except on Refresh, where force sends each
        // of them through a new load.
        if (version->isLoaded() && version->data() && !force) {
            addRuntimes(major, version);
            continue;
        }
        Task::Ptr load = index->loadVersion(javaPackage, version->descriptor());
        connect(load.get(), &Task::succeeded, this, [this, major, version] { addRuntimes(major, version); });
        d->loads << load;
        if (!load->isRunning())
            load->start();
    }
    // The list itself is done, though single versions may still be loading; their runtimes show up
    // as each load succeeds.
    d->status->clear();
    rebuildPages();
}

void InstallDialog::addRuntimes(int major, const std::shared_ptr<Meta::Version>& version)
{
    if (!version->data())
        return;
    for (const Metadata::Ptr& runtime : version->data()->runtimes) {
        if (!offerable(runtime, d->platform))
            continue;
        // The lookup creates missing vendor and major entries, so it must come after the check
        // above; otherwise a vendor with nothing to offer would get an empty tab.
        auto& list = d->runtimes[runtime->vendor][major];
        // Names have to be unique within a vendor and major, because selectedRuntime() finds the
        // runtime by its name. The first one filed stays.
        const bool known = std::any_of(list.cbegin(), list.cend(), [&](const Metadata::Ptr& r) { return r->name == runtime->name; });
        if (!known)
            list << runtime;
    }
    rebuildPages();
}

// Throws away all pages and builds them anew from the map, whose sorted keys put vendors in
// alphabetical and majors in ascending order. The vendor tab is kept across a rebuild, while major
// and runtime go back to the first row.
void InstallDialog::rebuildPages()
{
    const QString current = d->vendors->count() ? d->vendors->tabText(d->vendors->currentIndex()) : QString();
    while (d->vendors->count()) {
        QWidget* page = d->vendors->widget(0);
        d->vendors->removeTab(0);
        // removeTab() only takes the page out of the tab widget without deleting it, so it has to
        // be disposed of separately.
        page->deleteLater();
    }
    for (auto vendor = d->runtimes.cbegin(); vendor != d->runtimes.cend(); ++vendor) {
        auto* page = new QWidget(d->vendors);
        page->setObjectName(QStringLiteral("vendorPage_") + vendor.key());
        auto* row = new QHBoxLayout(page);
        auto* majors = new QListWidget(page);
        majors->setObjectName(QStringLiteral("majorList"));
        majors->setAccessibleName(tr("Java major versions"));
        auto* runtimes = new QListWidget(page);
        runtimes->setObjectName(QStringLiteral("runtimeList"));
        runtimes->setAccessibleName(tr("Java runtimes"));
        row->addWidget(majors, 1);
        row->addWidget(runtimes, 2);
        // Polished before rows arrive, so the rows are sized by the style sheet
        // in force rather than by the bare style.
        majors->ensurePolished();
        runtimes->ensurePolished();
        const auto byMajor = vendor.value();
        for (auto it = byMajor.cbegin(); it != byMajor.cend(); ++it) {
            auto* item = new QListWidgetItem(tr("Java %1").arg(it.key()), majors);
            item->setData(Qt::UserRole, it.key());
        }
        // The handler holds its own copy of the vendor's map, so the page stays consistent even
        // after d->runtimes has been cleared for a refresh. Its context is the runtime list, so it
        // ends together with the page.
        connect(majors, &QListWidget::currentRowChanged, runtimes, [this, majors, runtimes, byMajor](int) {
            runtimes->clear();
            if (QListWidgetItem* item = majors->currentItem()) {
                for (const Metadata::Ptr& runtime : byMajor.value(item->data(Qt::UserRole).toInt())) {
                    auto* entry = new QListWidgetItem(runtime->name, runtimes);
                    entry->setToolTip(runtime->releaseTime);
                }
                runtimes->setCurrentRow(0);
            }
            updateButtons();
        });
        connect(runtimes, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
        // Has to follow the connection above: this selection is what fills the runtime list for
        // the first time.
        majors->setCurrentRow(0);
        const int index = d->vendors->addTab(page, vendor.key());
        // If the earlier vendor is gone, the first tab stays current, as the tab widget selects
        // the first page it is given.
        if (vendor.key() == current)
            d->vendors->setCurrentIndex(index);
    }
    updateButtons();
}

// Finds the lists by the object names given in rebuildPages(), so the names must match in both
// places. Returns null while there is no page or while either list has no current row, which can
// happen in the middle of a rebuild.
Metadata::Ptr InstallDialog::selectedRuntime() const
{
    QWidget* page = d->vendors->currentWidget();
    if (!page)
        return {};
    auto* majors = page->findChild<QListWidget*>(QStringLiteral("majorList"));
    auto* runtimes = page->findChild<QListWidget*>(QStringLiteral("runtimeList"));
    if (!majors || !runtimes || !majors->currentItem() || !runtimes->currentItem())
        return {};
    const auto& list = d->runtimes.value(d->vendors->tabText(d->vendors->currentIndex())).value(majors->currentItem()->data(Qt::UserRole).toInt());
    for (const Metadata::Ptr& runtime : list) {
        if (runtime->name == runtimes->currentItem()->text())
            return runtime;
    }
    return {};
}

void InstallDialog::updateButtons()
{
    d->downloadButton->setEnabled(bool(selectedRuntime()));
}

// Builds the task that fits the runtime's download type and runs it in a progress window. Success
// accepts the dialog; after a failure or a cancel it stays open for another try.
void InstallDialog::download()
{
    const Metadata::Ptr runtime = selectedRuntime();
    if (!runtime || !m_services.java)
        return;
    // With the Java folder /data/java and a runtime named jre-17 the target is /data/java/jre-17.
    const QString target = FS::combinePath(QDir(m_services.java->javaDir()).absolutePath(), runtime->name);
    const QUrl url(runtime->url, QUrl::TolerantMode);
    std::unique_ptr<Task> task;
    switch (runtime->downloadType) {
        case DownloadType::Manifest:
            task = std::make_unique<ManifestDownloadTask>(url, target, runtime->checksumType, runtime->checksumHash);
            break;
        case DownloadType::Archive:
            task = std::make_unique<ArchiveDownloadTask>(url, target, runtime->checksumType, runtime->checksumHash);
            break;
        default:
            openNotice(makeSelectableMessageBox(this, tr("Error"), tr("Could not determine Java download type!"),
                                                QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok));
            return;
    }
    // The failure's own words ("Java download failed: ...") are this dialog's,
    // so it raises the box itself rather than the progress window.
    auto failure = std::make_shared<QString>();
    // The reason travels in a shared string, because it arrives with one signal and is needed in
    // the handler of another, after this method has returned.
    connect(task.get(), &Task::failed, this, [failure](const QString& reason) { *failure = reason; });
    auto* progress = new ProgressDialog(this);
    progress->setDownloadCenter(m_services.downloadCenter);
    // Cancel (or Escape, or the close button) aborts the download, which
    // removes what it had fetched.
    progress->setSkipButton(true, tr("Cancel"));
    connect(progress, &ProgressDialog::ended, this, [this, failure](bool succeeded) {
        if (succeeded) {
            accept();
            return;
        }
        // An end without a recorded reason raises no box.
        if (failure->isEmpty())
            return;
        // The reason may carry a server's text: shown as plain text.
        QMessageBox* box = makeSelectableMessageBox(this, tr("Error"), tr("Java download failed: %1").arg(*failure),
                                                    QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok);
        box->setTextFormat(Qt::PlainText);
        openNotice(box);
    });
    // Ownership moves to the progress window here and leaves the pointer null, so connections to
    // the task have to be made before.
    progress->runOwnedTask(std::move(task));
}

}  // namespace Java
