#pragma once

#include <QString>

// Where a desktop shortcut of an instance was written.
enum class ShortcutTarget : quint8 { Desktop = 0, Applications = 1, Other = 2 };

// One desktop entry recorded in an instance's "shortcuts" setting.
struct ShortcutEntry {
    QString name;
    QString filePath;
    ShortcutTarget target = ShortcutTarget::Desktop;

    bool operator==(const ShortcutEntry&) const = default;
};
