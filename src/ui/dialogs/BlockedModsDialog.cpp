#include "ui/dialogs/BlockedModsDialog.h"

#include "core/archives/ArchiveReader.h"
#include "core/settings/SettingsObject.h"
#include "instances/InstanceServices.h"

#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFile>
#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

QCryptographicHash::Algorithm algorithmFor(const QString& hashType)
{
    if (hashType == QLatin1String("md5"))
        return QCryptographicHash::Md5;
    if (hashType == QLatin1String("sha512"))
        return QCryptographicHash::Sha512;
    if (hashType == QLatin1String("sha256"))
        return QCryptographicHash::Sha256;
    return QCryptographicHash::Sha1;
}

QString hashFile(const QString& path, QCryptographicHash::Algorithm algorithm)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(algorithm);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

}  // namespace

BlockedModsDialog::BlockedModsDialog(QWidget* parent, const QString& title, const QString& text,
                                     QList<BlockedMod>& mods, const QString& hashType)
    : QDialog(parent), m_mods(mods), m_hashType(hashType)
{
    setObjectName(QStringLiteral("BlockedModsDialog"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("labelDescription"));
    label->setWordWrap(true);
    layout->addWidget(label);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("modList"));
    layout->addWidget(m_list);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("labelSearch"));
    layout->addWidget(m_status);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    if (SettingsObject* settings = InstanceServices::get()->settings()) {
        m_downloads = settings->get(QStringLiteral("DownloadsDir")).toString();
        m_recursive = settings->get(QStringLiteral("DownloadsDirWatchRecursive")).toBool();
        m_moveFromDownloads = settings->get(QStringLiteral("MoveModsFromDownloadsDir")).toBool();
    }
    m_watcher = new QFileSystemWatcher(this);
    if (!m_downloads.isEmpty() && QFileInfo(m_downloads).isDir())
        m_watcher->addPath(m_downloads);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &BlockedModsDialog::scanDownloads);
    refresh();
    scanDownloads();
}

void BlockedModsDialog::scanDownloads()
{
    if (m_downloads.isEmpty() || !QFileInfo(m_downloads).isDir())
        return;
    QStringList candidates;
    QDirIterator it(m_downloads, QDir::Files | QDir::NoDotAndDotDot,
                    m_recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        const QString path = it.next();
        if (m_hashed.contains(path))
            continue;
        const QString name = it.fileName();
        for (const BlockedMod& mod : std::as_const(m_mods)) {
            if (!mod.matched && mod.name == name) {
                candidates << path;
                break;
            }
        }
    }
    if (candidates.isEmpty())
        return;
    const auto algorithm = algorithmFor(m_hashType);
    for (const QString& path : std::as_const(candidates)) {
        m_hashed.insert(path);
        ++m_pending;
        auto* watcher = new QFutureWatcher<QString>(this);
        connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher, path] {
            watcher->deleteLater();
            --m_pending;
            applyMatch(path, watcher->result());
            if (m_pending == 0)
                emit scanned();
        });
        watcher->setFuture(QtConcurrent::run(hashFile, path, algorithm));
    }
}

void BlockedModsDialog::applyMatch(const QString& path, const QString& digest)
{
    if (digest.isEmpty())
        return;
    const QString downloads = QDir(m_downloads).absolutePath();
    for (BlockedMod& mod : m_mods) {
        if (mod.matched || mod.hash.compare(digest, Qt::CaseInsensitive) != 0)
            continue;
        mod.matched = true;
        mod.localPath = path;
        mod.move = m_moveFromDownloads && VRKZip::isStrictlyInside(downloads, path);
    }
    refresh();
}

void BlockedModsDialog::refresh()
{
    m_list->clear();
    int found = 0;
    for (const BlockedMod& mod : std::as_const(m_mods)) {
        // Names and addresses come from the platform: plain item texts.
        auto* item = new QListWidgetItem(mod.matched ? tr("%1 (found: %2)").arg(mod.name, mod.localPath)
                                                     : tr("%1 (%2)").arg(mod.name, mod.websiteUrl),
                                         m_list);
        item->setData(Qt::UserRole, mod.websiteUrl);
        if (mod.matched)
            ++found;
    }
    m_status->setText(tr("%1 of %2 files found in %3").arg(found).arg(m_mods.size()).arg(m_downloads));
}
