#include "shell/SkinList.h"

#include "core/FileSystem.h"
#include "instances/InstanceServices.h"

#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QUrl>

namespace {

bool skinListPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\'));
}

}  // namespace

SkinList::SkinList(Services services, QObject* parent, QString folder, MinecraftAccountPtr account)
    : QAbstractListModel(parent), m_services(services), m_dir(folder), m_account(std::move(account))
{
    FS::makePath(m_dir);
    m_dir.setFilter(QDir::Files | QDir::NoDotAndDotDot | QDir::Readable);
    m_dir.setSorting(QDir::Name | QDir::IgnoreCase);
    m_dir.setNameFilters({ QStringLiteral("*.png") });
    loadIndex();
    m_watcher.addPath(m_dir.absolutePath());
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &SkinList::refresh);
    refresh();
}

SkinList::~SkinList()
{
    save();
}

void SkinList::loadIndex()
{
    const auto data = FS::read(m_dir.absoluteFilePath(QStringLiteral("index.json")));
    if (!data)
        return;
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
    for (const SkinModel& skin : std::as_const(m_skins))
        m_index.insert(skin.name(), { skin.capeId, skin.url, skin.model() });
    m_dir.refresh();
    QList<SkinModel> skins;
    for (const QFileInfo& file : m_dir.entryInfoList()) {
        SkinModel skin(file.absoluteFilePath());
        const auto entry = m_index.constFind(skin.name());
        if (entry != m_index.constEnd()) {
            skin.capeId = entry->capeId;
            skin.url = entry->url;
            skin.setModel(entry->model);
        }
        skins.append(skin);
    }
    beginResetModel();
    m_skins = skins;
    endResetModel();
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
            return skin.previewImage();
        default:
            return {};
    }
}

Qt::ItemFlags SkinList::flags(const QModelIndex& index) const
{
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
    if (row < 0 || !skinListPlainFileName(to) || getSkinIndex(to) >= 0)
        return false;
    SkinModel& skin = m_skins[row];
    const QString target = m_dir.absoluteFilePath(to + QStringLiteral(".png"));
    if (QFileInfo::exists(target) || !QFile::rename(skin.path(), target))
        return false;
    m_index.remove(from);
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
        any |= installSkin(file.absoluteFilePath()).isEmpty();
    }
    return any;
}

SkinModel* SkinList::skin(const QString& name)
{
    const int row = getSkinIndex(name);
    return row < 0 ? nullptr : &m_skins[row];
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
    if (QFileInfo(target) != file) {
        QFile::remove(target);
        if (!QFile::copy(path, target))
            return tr("Unable to copy file");
    }
    refresh();
    return {};
}

void SkinList::updateSkin(SkinModel* skin)
{
    if (!skin)
        return;
    const int row = getSkinIndex(skin->name());
    if (row >= 0) {
        m_skins[row] = *skin;
        emit dataChanged(index(row), index(row));
    } else {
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
        m_skins.removeAt(row);
        endRemoveRows();
    }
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
    m_trashing.append(task);
    connect(task.get(), &Task::finished, this, [this, name, path, task = task.get()] {
        const QList<TrashTask::Outcome> outcomes = task->outcomes();
        // The folder watch may have dropped the row already, or a skin of
        // the same name come back meanwhile.
        const int current = getSkinIndex(name);
        if (!outcomes.isEmpty() && outcomes.first().gone() && current >= 0 && m_skins[current].path() == path &&
            !QFileInfo::exists(path))
            forgetSkin(name);
        m_trashing.removeIf([task](const shared_qobject_ptr<TrashTask>& held) { return held.get() == task; });
    });
    task->start();
    return task;
}
