/*
 * Opens one INI-backed settings object per area on first request and keeps it as long as the
 * stores live. Reading through value() also registers the key in its area. Setting unusable files
 * aside is separate from this: it works on paths alone and touches no store.
 */
#include "core/settings/SettingsStores.h"

#include "core/DataFile.h"
#include "core/FileSystem.h"
#include "core/KeptFiles.h"
#include "core/settings/INISettingsObject.h"

#include <QDir>
#include <QObject>
#include <QStandardPaths>

SettingsStores::SettingsStores(QString folder) : m_folder(std::move(folder)) {}

// Defaulted here because destroying the unique_ptr elements needs the complete SettingsObject,
// which the header only declares.
SettingsStores::~SettingsStores() = default;

SettingsObject* SettingsStores::store(const QString& area)
{
    if (m_folder.isEmpty())
        return nullptr;
    // A new area gets an empty slot, and the reference lets it be filled without a second search.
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
    // The first fallback registered for a key stays its default, so a later call with a different
    // one still gets the first when nothing is stored.
    return settings->getOrRegisterSetting(key, fallback)->get();
}

QString SettingsStores::defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(QStringLiteral("Quorvale"));
}

void SettingsStores::setAsideUnusableFiles(const QString& folder, const QStringList& areas)
{
    for (const QString& area : areas) {
        const QString path = QDir(folder).filePath(area + QStringLiteral(".conf"));
        const FS::PathKind kind = FS::pathKind(path);
        if (kind != FS::PathKind::Other)
            continue;
        // A link is moved as itself, never followed.
        const auto aside = FS::moveAside(path, QStringLiteral("unreadable"));
        const QString problem = QObject::tr("It is not a regular file (a pipe, a device or a link to one).");
        KeptFiles::report({ path, aside.value_or(QString()),
                            problem + QLatin1Char(' ') +
                                (aside ? QObject::tr("It was moved aside, and these settings start from their defaults.")
                                       : QObject::tr("It could not be moved aside (%1); move it away or remove it.")
                                             .arg(aside.error())) });
    }
}
