/*
 * Keeps settings in a map sorted by id and routes registration, lookup and changes to them. A
 * registration first asks placeFor for a free position and then hands it to adopt, which sets the
 * owner and inserts. Values are not held here: a setting calls back into its owner's storage
 * operations.
 */
#include "core/settings/SettingsObject.h"

#include "core/settings/OverrideSetting.h"
#include "core/settings/PassthroughSetting.h"

#include <QDebug>

SettingsObject::SettingsObject(QObject* parent) : QObject(parent) {}

SettingsObject::~SettingsObject() = default;

std::shared_ptr<Setting> SettingsObject::registerSetting(QStringList synonyms, QVariant defaultValue)
{
    if (synonyms.isEmpty())
        return {};
    // Only the first synonym has to be free. It is looked up before the list is moved into the new
    // setting.
    const auto place = placeFor(synonyms.first());
    if (!place)
        return {};
    return adopt(*place, std::make_shared<Setting>(std::move(synonyms), std::move(defaultValue)));
}

std::shared_ptr<Setting> SettingsObject::registerSetting(const QString& id, QVariant defaultValue)
{
    return registerSetting(QStringList{ id }, std::move(defaultValue));
}

std::shared_ptr<Setting> SettingsObject::registerSetting(std::initializer_list<QString> synonyms, QVariant defaultValue)
{
    return registerSetting(QStringList(synonyms), std::move(defaultValue));
}

std::shared_ptr<Setting> SettingsObject::getOrRegisterSetting(const QString& id, QVariant defaultValue)
{
    // A setting that is already registered keeps its own default; the defaultValue passed here is
    // then ignored.
    if (auto existing = getSetting(id))
        return existing;
    return registerSetting(QStringList{ id }, std::move(defaultValue));
}

std::shared_ptr<Setting> SettingsObject::registerOverride(std::shared_ptr<Setting> original, std::shared_ptr<Setting> gate)
{
    if (!original || !gate)
        return {};
    const auto place = placeFor(original->id());
    if (!place)
        return {};
    return adopt(*place, std::make_shared<OverrideSetting>(std::move(original), std::move(gate)));
}

std::shared_ptr<Setting> SettingsObject::registerPassthrough(std::shared_ptr<Setting> original, std::shared_ptr<Setting> gate)
{
    // Unlike registerOverride, this accepts a null gate, which leaves the wrapped setting in use
    // throughout.
    if (!original)
        return {};
    const auto place = placeFor(original->id());
    if (!place)
        return {};
    return adopt(*place, std::make_shared<PassthroughSetting>(std::move(original), std::move(gate)));
}

// One search of the map both refuses a taken id and places the new one:
// every listed instance registers some 40 settings.
std::optional<SettingsObject::Settings::const_iterator> SettingsObject::placeFor(const QString& id) const
{
    // Finds the first key not less than id: with "A" and "C" registered, "B" lands on "C", whose
    // key differs, so the id is free and the iterator serves as the insertion hint.
    const auto place = m_settings.lowerBound(id);
    if (place != m_settings.cend() && place.key() == id) {
        qCritical().noquote() << QString("Failed to register setting %1. ID already exists.").arg(id);
        return std::nullopt;
    }
    return place;
}

std::shared_ptr<Setting> SettingsObject::adopt(Settings::const_iterator place, std::shared_ptr<Setting> setting)
{
    // The setting tells its owner itself (see Setting::set): four connections
    // per setting were most of the cost of listing a thousand instances.
    setting->m_owner = this;
    // The position holds only while the map is unchanged since placeFor, so nothing may be
    // registered between the two calls.
    m_settings.insert(place, setting->id(), setting);
    return setting;
}

std::shared_ptr<Setting> SettingsObject::getSetting(const QString& id) const
{
    // An unknown id gives an empty pointer, the default-constructed value of the map.
    return m_settings.value(id);
}

bool SettingsObject::contains(const QString& id) const
{
    return m_settings.contains(id);
}

QVariant SettingsObject::get(const QString& id) const
{
    const auto setting = getSetting(id);
    return setting ? setting->get() : QVariant();
}

bool SettingsObject::set(const QString& id, QVariant value)
{
    const auto setting = getSetting(id);
    if (!setting) {
        qCritical().noquote() << QString("Error changing setting %1. Setting doesn't exist.").arg(id);
        return false;
    }
    setting->set(std::move(value));
    return true;
}

void SettingsObject::reset(const QString& id) const
{
    if (const auto setting = getSetting(id))
        setting->reset();
}

bool SettingsObject::reload()
{
    // The walk runs over a copy of the list, so a listener that registers a setting meanwhile does
    // not disturb the iteration; the new setting is not visited.
    const auto settings = m_settings.values();
    for (const auto& setting : settings)
        setting->reannounce();
    return true;
}
