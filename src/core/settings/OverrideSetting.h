#pragma once

#include "core/settings/Setting.h"

#include <memory>

// An instance's own value for a setting of another registry: it counts while
// the gate reads true, otherwise the wrapped setting's value shows through.
// Changes and resets always go to the instance's own storage only.
class OverrideSetting : public Setting {
    Q_OBJECT
public:
    OverrideSetting(std::shared_ptr<Setting> original, std::shared_ptr<Setting> gate);

    QVariant get() const override;
    // The wrapped setting's current value, so an unset override follows it.
    QVariant defValue() const override;

protected:
    bool isOverriding() const;

    std::shared_ptr<Setting> m_other;
    std::shared_ptr<Setting> m_gate;
};
