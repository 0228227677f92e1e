/*
 * Keeps a folder of PNG skins and an index file together as one list model. refresh() lists the
 * folder and builds the rows at once, matching each with its index entry by name; a worker then
 * reads the pictures in batches, and takeRead() puts them into the rows. Renames and deletions
 * change the file first, and the row only when that worked. m_unread tells which rows still lack a
 * picture, and m_generation tells batches of the current listing from older ones. The worker's
 * lambda holds only copies and touches no member.
 */
#include "shell/SkinList.h"

#include "core/AtomicSave.h"
#include "core/DataFileProblem.h"
#include "core/FileSystem.h"
#include "core/KeptFiles.h"
#include "instances/InstanceServices.h"
#include "core/WorkerPool.h"

#include <QFileInfo>
#include <QImageReader>
#include <QtConcurrent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QUrl>

namespace {

bool skinListPlainFileName(const QString& name)
{
    // The name becomes part of a path in the skins folder, so a name that could lead out of it is
    // refused: "../a" fails on its slash.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\'));
}

// Shown for a row until its file is read, so the layout does not move when it is.
const QImage& unreadPicture()
{
    static const QImage picture = [] {
        QImage image(128, 256, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        return image;
    }();
    return picture;
}

// The skin's file read, keeping what the row knows beyond it.
SkinModel withPictureOf(const SkinModel& row, SkinModel read)
{
    read.capeId = row.capeId;
    read.url = row.url;
    // The arm model is set again although the worker was given one: the row's may have changed
    // while the file was being read.
    read.setModel(row.model());
    return read;
}

}  // namespace

SkinList::SkinList(Services services, QObject* parent, QString folder, MinecraftAccountPtr account)
    : QAbstractListModel(parent), m_services(services), m_dir(folder), m_account(std::move(account))
{
    FS::makePath(m_dir);
    m_dir.setFilter(QDir::Files | QDir::NoDotAndDotDot | QDir::Readable);
    m_dir.setSorting(QDir::Name | QDir::IgnoreCase);
    m_dir.setNameFilters({ QStringLiteral("*.png") });
    // Comes before the first refresh(), which takes each row's cape, address and model from
    // m_index.
    loadIndex();
    m_watcher.addPath(m_dir.absolutePath());
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &SkinList::refresh);
    connect(&m_reading, &QFutureWatcherBase::resultsReadyAt, this, &SkinList::takeRead);
    refresh();
}

SkinList::~SkinList()
{
    // The worker sees this between files; nothing waits for it.
    m_reading.cancel();
    save();
}

void SkinList::loadIndex()
{
    const QString path = m_dir.absoluteFilePath(QStringLiteral("index.json"));
    const auto data = FS::readDataFile(path);
    // No index yet is the normal start: the skins show with default values, and save() may write
    // one.
    if (!data && data.error().kind == FS::ReadFailure::Missing)
        return;
    // The next save writes a fresh index: one that cannot be read goes aside first.
    if (const QString problem = data ? FS::jsonObjectProblem(*data) : FS::readProblem(data.error()); !problem.isEmpty()) {
        const auto aside = FS::moveAside(path, QStringLiteral("unreadable"));
        // Held only when the move failed; save() then returns early, so the unreadable file stays
        // as it is.
        m_indexHeld = !aside;
        KeptFiles::report({ path, aside.value_or(QString()),
                            problem + QLatin1Char(' ') +
                                (aside ? tr("The skins show with their default model and no cape until they are set again.")
                                       : tr("It could not be moved aside (%1), so the skins' models and capes are not "
                                            "saved until it is mended.")
                                             .arg(aside.error())) });
        return;
    }
    for (const QJsonValue& value : QJsonDocument::fromJson(*data).object().value("skins").toArray()) {
        const QJsonObject skin = value.toObject();
        Entry entry;
        entry.capeId = skin.value("capeId").toString();
        entry.url = skin.value("url").toString();
        entry.model = skin.value("model").toString() == QLatin1String("SLIM") ? SkinModel::Model::SLIM : SkinModel::Model::CLASSIC;
        m_index.insert(skin.value("name").toString(), entry);
    }
}

void SkinList::save()
{
    if (m_indexHeld)
        return;
    // m_index may hold more than the rows: a skin whose file vanished keeps its entry, so its cape
    // returns with the file while this list lives. Only skins with a row are written.
    for (const SkinModel& skin : std::as_const(m_skins))
        m_index.insert(skin.name(), { skin.capeId, skin.url, skin.model() });
    QJsonArray skins;
    for (const SkinModel& skin : std::as_const(m_skins))
        skins.append(QJsonObject{ { "name", skin.name() }, { "capeId", skin.capeId }, { "url", skin.url }, { "model", skin.getModelString() } });
    FS::write(m_dir.absoluteFilePath(QStringLiteral("index.json")),
              QJsonDocument(QJsonObject{ { "skins", skins } }).toJson(QJsonDocument::Indented));
}

void SkinList::refresh()
{
    // Edits made in the rows go back to the index first, since the new rows are filled from it.
    for (const SkinModel& skin : std::as_const(m_skins))
        m_index.insert(skin.name(), { skin.capeId, skin.url, skin.model() });
    m_dir.refresh();
    QHash<QString, SkinModel> read;
    for (const SkinModel& skin : std::as_const(m_skins))
        if (!m_unread.contains(skin.path()))
            read.insert(skin.path(), skin);
    const QHash<QString, FileStamp> stamps = std::exchange(m_stamps, {});
    QList<SkinModel> skins;
    QSet<QString> unread;
    for (const QFileInfo& file : m_dir.entryInfoList()) {
        const QString path = file.absoluteFilePath();
        const FileStamp stamp{ file.lastModified(), file.size() };
        m_stamps.insert(path, stamp);
        SkinModel skin;
        const auto kept = read.constFind(path);
        // A picture is kept when time and size both match the last listing. A file rewritten at
        // the same size but with a later time is read again.
        if (kept != read.constEnd() && stamps.value(path) == stamp) {
            skin = *kept;
        } else {
            skin.setPath(path);
            unread.insert(path);
        }
        const auto entry = m_index.constFind(skin.name());
        if (entry != m_index.constEnd()) {
            skin.capeId = entry->capeId;
            skin.url = entry->url;
            skin.setModel(entry->model);
        }
        skins.append(skin);
    }
    // Canceling does not stop a file being read, nor take back batches already on their way; the
    // new number lets takeRead() drop those.
    m_reading.cancel();
    ++m_generation;
    beginResetModel();
    m_skins = skins;
    m_unread = unread;
    endResetModel();
    startReading();
}

void SkinList::startReading()
{
    if (m_unread.isEmpty())
        return;
    QList<std::pair<QString, SkinModel::Model>> files;
    for (const SkinModel& skin : std::as_const(m_skins))
        if (m_unread.contains(skin.path()))
            files.append({ skin.path(), skin.model() });
    m_reading.setFuture(QtConcurrent::run(workerPool(), [files = std::move(files), generation = m_generation](QPromise<ReadBatch>& promise) {
        // Small batches, so the rows in sight fill in soon.
        ReadBatch batch{ generation, {} };
        for (const auto& [path, model] : files) {
            if (promise.isCanceled())
                return;
            SkinModel skin(path);
            skin.setModel(model);
            batch.skins.append(std::move(skin));
            // With 40 unread files the batches hold 16, 16 and 8; the last is sent after the loop.
            if (batch.skins.size() == 16)
                promise.addResult(std::exchange(batch, { generation, {} }));
        }
        if (!batch.skins.isEmpty())
            promise.addResult(std::move(batch));
    }));
}

void SkinList::takeRead(int begin, int end)
{
    // A listing since has made these stale.
    if (m_reading.isCanceled())
        return;
    // Start values for an empty span: the first changed row becomes both ends, and last still at
    // -1 means that no row changed.
    int first = int(m_skins.size());
    int last = -1;
    bool resized = false;
    int row = -1;
    const QFuture<ReadBatch> reading = m_reading.future();
    // Only results already there: taking one still to come would wait for the worker.
    for (int i = begin; i < std::min(end, reading.resultCount()); ++i) {
        const ReadBatch batch = reading.resultAt(i);
        if (batch.generation != m_generation)
            continue;
        for (const SkinModel& skin : batch.skins) {
            // readNow() or updateSkin() got to this row first, and what it put there stays.
            if (!m_unread.contains(skin.path()))
                continue;
            // Files come in row order: most often the next row is the one.
            int at = row + 1;
            if (at >= m_skins.size() || m_skins[at].path() != skin.path())
                at = int(std::find_if(m_skins.cbegin(), m_skins.cend(), [&](const SkinModel& s) { return s.path() == skin.path(); }) -
                         m_skins.cbegin());
            if (at >= m_skins.size())
                continue;
            row = at;
            m_unread.remove(skin.path());
            m_skins[row] = withPictureOf(m_skins[row], skin);
            resized |= m_skins[row].previewImage().isNull();
            first = std::min(first, row);
            last = std::max(last, row);
        }
    }
    if (last < 0)
        return;
    if (resized) {
        // A file that is no skin shows no picture: its row is smaller than the blank one.
        emit layoutAboutToBeChanged();
        emit layoutChanged();
    } else {
        emit dataChanged(index(first), index(last), { Qt::DecorationRole });
    }
}

void SkinList::readNow(int row)
{
    SkinModel& skin = m_skins[row];
    // Removing the path is also the test: a row whose file was read before returns here. A batch
    // that still carries this file is later ignored by takeRead(), which looks in the same set.
    if (!m_unread.remove(skin.path()))
        return;
    skin = withPictureOf(skin, SkinModel(skin.path()));
    emit dataChanged(index(row), index(row), { Qt::DecorationRole });
}

int SkinList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_skins.size());
}

QVariant SkinList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_skins.size())
        return {};
    const SkinModel& skin = m_skins[index.row()];
    switch (role) {
        case Qt::UserRole:
        case Qt::DisplayRole:
        case Qt::EditRole:
        case Qt::ToolTipRole:
            return skin.name();
        case Qt::DecorationRole:
            return m_unread.contains(skin.path()) ? unreadPicture() : skin.previewImage();
        default:
            return {};
    }
}

Qt::ItemFlags SkinList::flags(const QModelIndex& index) const
{
    // Drops are also allowed on no row at all, so files can land on the empty part of a view.
    Qt::ItemFlags base = QAbstractListModel::flags(index) | Qt::ItemIsDropEnabled;
    if (index.isValid())
        base |= Qt::ItemIsEditable;
    return base;
}

bool SkinList::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_skins.size())
        return false;
    return rename(m_skins[index.row()].name(), value.toString());
}

bool SkinList::rename(const QString& from, const QString& to)
{
    const int row = getSkinIndex(from);
    // getSkinIndex(to) finds the skin itself when the name is unchanged, so that too returns
    // false.
    if (row < 0 || !skinListPlainFileName(to) || getSkinIndex(to) >= 0)
        return false;
    // Read while the old path still works: the worker may have that path on its list and would
    // find nothing there after the rename.
    readNow(row);
    SkinModel& skin = m_skins[row];
    const QString target = m_dir.absoluteFilePath(to + QStringLiteral(".png"));
    // The folder may hold a file that no row shows yet; it must not be renamed over.
    if (QFileInfo::exists(target) || !QFile::rename(skin.path(), target))
        return false;
    m_index.remove(from);
    // A rename keeps the file as it was: the listing it causes keeps its picture.
    m_stamps.insert(target, m_stamps.take(skin.path()));
    skin.setPath(target);
    m_index.insert(to, { skin.capeId, skin.url, skin.model() });
    emit dataChanged(index(row), index(row));
    save();
    emit skinRenamed(from, to);
    return true;
}

Qt::DropActions SkinList::supportedDropActions() const
{
    return Qt::CopyAction;
}

QStringList SkinList::mimeTypes() const
{
    return { QStringLiteral("text/uri-list") };
}

bool SkinList::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) const
{
    return data && data->hasUrls();
}

bool SkinList::dropMimeData(const QMimeData* data, Qt::DropAction action, int, int, const QModelIndex&)
{
    if (!data || !data->hasUrls() || action == Qt::IgnoreAction)
        return false;
    bool any = false;
    for (const QUrl& url : data->urls()) {
        // Only files on this machine, and only regular ones.
        if (!url.isLocalFile())
            continue;
        const QFileInfo file(url.toLocalFile());
        if (!file.isFile() || file.isSymLink())
            continue;
        // With |= the files after the first success are still installed; one success is enough for
        // true.
        any |= installSkin(file.absoluteFilePath()).isEmpty();
    }
    return any;
}

// The pointer leads into m_skins, so it holds only until the rows next change, which the folder
// watch can cause through refresh().
SkinModel* SkinList::skin(const QString& name)
{
    const int row = getSkinIndex(name);
    if (row < 0)
        return nullptr;
    readNow(row);
    return &m_skins[row];
}

int SkinList::getSkinIndex(const QString& name) const
{
    for (int row = 0; row < m_skins.size(); ++row)
        if (m_skins[row].name() == name)
            return row;
    return -1;
}

int SkinList::getSelectedAccountSkin() const
{
    const QString url = m_account ? m_account->accountData()->minecraftProfile.skin.url : QString();
    for (int row = 0; row < m_skins.size(); ++row)
        if (m_skins[row].url == url)
            return row;
    return -1;
}

QString SkinList::installSkin(const QString& path, const QString& name)
{
    if (path.isEmpty())
        return tr("Path is empty.");
    const QFileInfo file(path);
    if (!file.exists())
        return tr("File doesn't exist.");
    if (!file.isFile())
        return tr("Not a file.");
    if (!file.isReadable())
        return tr("File is not readable.");
    if (!SkinModel(path).isValid())
        return tr("Skin images must be 64x64 or 64x32 pixel PNG files.");
    const QString base = name.isEmpty() ? file.completeBaseName() : name;
    if (!skinListPlainFileName(base))
        return tr("Unable to copy file");
    const QString target = m_dir.absoluteFilePath(base + QStringLiteral(".png"));
    // A file picked from the skins folder itself under its own name is already in place; it only
    // needs listing.
    if (QFileInfo(target) != file) {
        // Through the save path: a skin of the same name is replaced only
        // once the new one is whole, never removed first.
        const auto bytes = FS::read(path);
        if (!bytes || !FS::saveFile(target, *bytes))
            return tr("Unable to copy file");
    }
    // Listed now, not when the watcher reports, so the caller can look the skin up by name on
    // return.
    refresh();
    return {};
}

void SkinList::updateSkin(SkinModel* skin)
{
    if (!skin)
        return;
    const int row = getSkinIndex(skin->name());
    // The caller's skin counts as read, so a batch still under way cannot replace it.
    m_unread.remove(skin->path());
    if (row >= 0) {
        m_unread.remove(m_skins[row].path());
        m_skins[row] = *skin;
        emit dataChanged(index(row), index(row));
    } else {
        // A skin without a row goes to the end; the next refresh() puts it in name order if its
        // file is in the folder.
        beginInsertRows({}, int(m_skins.size()), int(m_skins.size()));
        m_skins.append(*skin);
        endInsertRows();
    }
    save();
}

bool SkinList::deleteSkin(const QString& name, bool trash)
{
    const int row = getSkinIndex(name);
    if (row < 0)
        return false;
    const QString path = m_skins[row].path();
    // The row goes only after the file; otherwise the next listing would bring it back.
    const bool removed = trash ? FS::trash(path) : QFile::remove(path);
    if (!removed)
        return false;
    forgetSkin(name);
    return true;
}

void SkinList::forgetSkin(const QString& name)
{
    const int row = getSkinIndex(name);
    if (row >= 0) {
        beginRemoveRows({}, row, row);
        m_unread.remove(m_skins[row].path());
        m_skins.removeAt(row);
        endRemoveRows();
    }
    // Only after the row is gone, since save() puts an entry back for each row it finds. This runs
    // without a row too, so no cape is left for a later skin of this name.
    m_index.remove(name);
    save();
}

shared_qobject_ptr<TrashTask> SkinList::trashSkin(const QString& name)
{
    const int row = getSkinIndex(name);
    if (row < 0)
        return {};
    const QString path = m_skins[row].path();
    auto task = m_services.instances->makeTrashTask({ { path, TrashTask::OnFailure::Delete } });
    // Held here so the task lives to its end even when the caller drops the returned pointer.
    m_trashing.append(task);
    // The task is captured as a plain pointer; a shared one in its own connection would keep it
    // alive for good.
    connect(task.get(), &Task::finished, this, [this, name, path, task = task.get()] {
        const QList<TrashTask::Outcome> outcomes = task->outcomes();
        // The folder watch may have dropped the row already, or a skin of
        // the same name come back meanwhile.
        const int current = getSkinIndex(name);
        // The row goes only if the task reports the file gone, the name still stands for the same
        // path and nothing has come back there.
        if (!outcomes.isEmpty() && outcomes.first().gone() && current >= 0 && m_skins[current].path() == path &&
            !QFileInfo::exists(path))
            forgetSkin(name);
        m_trashing.removeIf([task](const shared_qobject_ptr<TrashTask>& held) { return held.get() == task; });
    });
    // Started last, so its end cannot come before the handler is connected.
    task->start();
    return task;
}
