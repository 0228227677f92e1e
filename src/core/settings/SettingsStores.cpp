#include "core/settings/SettingsStores.h"

#include "core/settings/INISettingsObject.h"

#include <QDir>
#include <QStandardPaths>

SettingsStores::SettingsStores(QString folder) : m_folder(std::move(folder)) {}

SettingsStores::~SettingsStores() = default;

SettingsObject* SettingsStores::store(const QString& area)
{
    if (m_folder.isEmpty())
        return nullptr;
    auto& slot = m_stores[area];
    if (!slot)
        slot = std::make_unique<INISettingsObject>(QDir(m_folder).filePath(area + QStringLiteral(".conf")));
    return slot.get();
}

QVariant SettingsStores::value(const QString& area, const QString& key, const QVariant& fallback)
{
    SettingsObject* settings = get()->store(area);
    if (!settings)
        return fallback;
    return settings->getOrRegisterSetting(key, fallback)->get();
}

QString SettingsStores::defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(QStringLiteral("Quorvale"));
}
