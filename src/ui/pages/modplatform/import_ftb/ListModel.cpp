/*
 * Lists the instances found in two folders, the one kept in the settings and the one detected at
 * construction. reload() rebuilds the rows by scanning both in that order, and setPath stores a
 * new folder and then reloads. The rows stay empty until one of these two is called.
 */
#include "ui/pages/modplatform/import_ftb/ListModel.h"

#include "core/settings/SettingsObject.h"
#include "instances/InstanceServices.h"
#include "modpacks/ftb_app/FTBAppReaders.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSize>

#include <algorithm>

namespace FTBImportAPP {

namespace {

const QString kPathSetting = QStringLiteral("FTBAppInstancesPath");

}  // namespace

// Empty when there are no settings or they do not contain the key; reload then scans just the
// detected folder.
QString ListModel::instancesSettingText() const
{
    SettingsObject* settings = m_services.instances->settings();
    return settings && settings->contains(kPathSetting) ? settings->get(kPathSetting).toString() : QString();
}

ListModel::ListModel(Services services, QObject* parent)
    : QAbstractListModel(parent), m_services(services), m_detectedPath(findDefaultInstancesPath())
{
    Q_ASSERT(m_services.instances);
}

int ListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_modpacks.size());
}

int ListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    // An invalid index has row -1 and gives an empty value.
    const int pos = index.row();
    if (pos < 0 || pos >= m_modpacks.size() || index.column() < 0 || !index.model())
        return {};
    const Modpack& pack = m_modpacks.at(pos);
    switch (role) {
        case Qt::DisplayRole:
        case Qt::UserRole + 1:
            return pack.name;
        case Qt::DecorationRole:
            return pack.icon;
        case Qt::ToolTipRole:
        case Qt::UserRole + 2:
            return tr("Minecraft %1").arg(pack.mcVersion);
        case Qt::SizeHintRole:
            return QSize(0, 58);
        case Qt::UserRole:
            return QVariant::fromValue(pack);
        case Qt::UserRole + 3:
            return false;
        default:
            return {};
    }
}

void ListModel::reload()
{
    // scan() appends rows without notifying the views, so it has to run inside this reset.
    beginResetModel();
    m_modpacks.clear();
    scan(instancesSettingText());
    scan(m_detectedPath);
    endResetModel();
}

void ListModel::scan(const QString& folder)
{
    if (folder.isEmpty())
        return;
    const QFileInfo info(folder);
    if (!info.exists() || !info.isDir())
        return;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        // The two folders can be the same; matching on the absolute path keeps an instance found
        // twice from being listed twice.
        const QString path = entry.absoluteFilePath();
        const bool known =
            std::any_of(m_modpacks.cbegin(), m_modpacks.cend(), [&path](const Modpack& pack) { return pack.path == path; });
        if (known)
            continue;
        auto pack = readInstance(path);
        // A folder that cannot be read as an instance is logged and skipped, and the scan goes on.
        if (pack)
            m_modpacks.append(*pack);
        else
            qDebug().noquote() << pack.error();
    }
}

void ListModel::setPath(QString folder)
{
    // Without settings the folder is not kept, and the reload scans the same places as before.
    if (SettingsObject* settings = m_services.instances->settings())
        settings->set(kPathSetting, folder);
    reload();
}

QString ListModel::instancesPath() const
{
    const QString chosen = instancesSettingText();
    return chosen.isEmpty() ? m_detectedPath : chosen;
}

}  // namespace FTBImportAPP
