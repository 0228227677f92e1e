/*
 * Resolves a value from the owner's storage with the default as fallback, and passes changes and
 * resets to that owner before signalling them. Without an owner nothing is stored and only the
 * setting's own signal fires.
 */
#include "core/settings/Setting.h"

#include "core/settings/SettingsObject.h"

Setting::Setting(QStringList synonyms, QVariant defaultValue)
    : m_synonyms(std::move(synonyms)), m_defaultValue(std::move(defaultValue))
{
}

QString Setting::id() const
{
    return m_synonyms.isEmpty() ? QString() : m_synonyms.first();
}

QStringList Setting::configKeys() const
{
    return m_synonyms;
}

QVariant Setting::get() const
{
    const QVariant stored = storedValue();
    // Validity decides, not truth: a stored false or 0 is returned, and only an invalid QVariant
    // falls through to the virtual defValue().
    if (stored.isValid())
        return stored;
    return defValue();
}

QVariant Setting::defValue() const
{
    return m_defaultValue;
}

void Setting::set(QVariant value)
{
    // Compared with storage, not with get(): setting a valid default while nothing is stored still
    // writes it.
    if (value == storedValue())
        return;
    // Storage first, then the registry's listeners, then the setting's own,
    // so that every listener already reads the new value.
    if (SettingsObject* owner = m_owner) {
        owner->changeSetting(*this, value);
        emit owner->SettingChanged(*this, value);
    }
    emit SettingChanged(*this, value);
}

void Setting::reset()
{
    if (SettingsObject* owner = m_owner) {
        owner->resetSetting(*this);
        emit owner->settingReset(*this);
    }
    emit settingReset(*this);
}

QVariant Setting::storedValue() const
{
    if (!m_owner)
        return {};
    return m_owner->retrieveValue(*this);
}

void Setting::reannounce()
{
    set(get());
}
