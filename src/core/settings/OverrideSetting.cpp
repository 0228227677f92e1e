/*
 * Chooses on each read, by the gate's value at that moment, between the base lookup and the
 * wrapped setting.
 */
#include "core/settings/OverrideSetting.h"

// The base is initialised first, so original is still set when its keys are read.
OverrideSetting::OverrideSetting(std::shared_ptr<Setting> original, std::shared_ptr<Setting> gate)
    : Setting(original->configKeys(), QVariant()), m_other(std::move(original)), m_gate(std::move(gate))
{
}

bool OverrideSetting::isOverriding() const
{
    // A null gate means no override.
    return m_gate && m_gate->get().toBool();
}

QVariant OverrideSetting::get() const
{
    if (isOverriding())
        return Setting::get();
    return m_other->get();
}

QVariant OverrideSetting::defValue() const
{
    return m_other->get();
}
