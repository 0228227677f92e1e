/*
 * Answers from the instance's own stored value while the gate is on and from the wrapped setting
 * otherwise; writes and resets reach the wrapped setting either way.
 */
#include "core/settings/PassthroughSetting.h"

// The base class is initialised first, so original is read for its keys before it is moved from.
PassthroughSetting::PassthroughSetting(std::shared_ptr<Setting> original, std::shared_ptr<Setting> gate)
    : Setting(original->configKeys(), QVariant()), m_other(std::move(original)), m_gate(std::move(gate))
{
}

bool PassthroughSetting::isOverriding() const
{
    return m_gate && m_gate->get().toBool();
}

QVariant PassthroughSetting::get() const
{
    if (isOverriding())
        return Setting::get();
    return m_other->get();
}

QVariant PassthroughSetting::defValue() const
{
    // With the gate on, the wrapped setting's current value is the fallback for an instance that
    // stores nothing.
    if (isOverriding())
        return m_other->get();
    return m_other->defValue();
}

void PassthroughSetting::set(QVariant value)
{
    if (isOverriding())
        Setting::set(value);
    m_other->set(value);
}

void PassthroughSetting::reset()
{
    if (isOverriding())
        Setting::reset();
    m_other->reset();
}

void PassthroughSetting::reannounce()
{
    if (isOverriding())
        Setting::set(get());
}
