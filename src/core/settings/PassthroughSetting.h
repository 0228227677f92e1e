#pragma once

#include "core/settings/Setting.h"

#include <memory>

// A setting of another registry seen through an instance's registry. Without a
// gate, or with the gate off, it reads and writes the wrapped setting only;
// with the gate on it also keeps the value for the instance.
class PassthroughSetting : public Setting {
    Q_OBJECT
public:
    PassthroughSetting(std::shared_ptr<Setting> original, std::shared_ptr<Setting> gate);

    QVariant get() const override;
    QVariant defValue() const override;

public slots:
    void set(QVariant value) override;
    void reset() override;

protected:
    // Reloading the instance must not push values into the wrapped setting's
    // registry: only the instance's own value is refreshed.
    void reannounce() override;

    bool isOverriding() const;

    std::shared_ptr<Setting> m_other;
    std::shared_ptr<Setting> m_gate;
};
