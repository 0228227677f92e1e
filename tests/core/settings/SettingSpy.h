#pragma once

#include "core/settings/Setting.h"

#include <QList>
#include <QObject>
#include <QVariant>

// Records the change and reset signals of a setting or a registry. QSignalSpy
// cannot keep their first argument (a setting is no value type) and warns on
// every emission, so the setting is recorded by address instead.
struct SettingSpy {
    struct Change {
        const Setting* setting;
        QVariant value;
    };

    template <typename Sender>
    explicit SettingSpy(Sender* sender)
    {
        QObject::connect(sender, &Sender::SettingChanged, &context,
                         [this](const Setting& s, QVariant value) { changes.append({ &s, value }); });
        QObject::connect(sender, &Sender::settingReset, &context, [this](const Setting& s) { resets.append(&s); });
    }

    void clear()
    {
        changes.clear();
        resets.clear();
    }

    QObject context;
    QList<Change> changes;
    QList<const Setting*> resets;
};
