#pragma once

#include "instances/ShortcutEntry.h"

#include <QString>
#include <QStringList>

#include <functional>

class BaseInstance;
class QWidget;

// What the create-shortcut dialog asks for.
struct ShortcutRequest {
    BaseInstance* instance = nullptr;
    // The entry's "Name=" and, made safe, its file name.
    QString name;
    // What the shortcut opens, for the messages: "instance", "world" or "server".
    QString targetString;
    QWidget* parent = nullptr;
    // Launcher arguments after the instance: a world, a server or a profile.
    QStringList extraArgs;
    // Empty: the instance's own icon.
    QString iconKey;
    ShortcutTarget target = ShortcutTarget::Desktop;
};

// Desktop entries that start the launcher on one instance, with the instance's
// icon exported beside it as "icon.png" and the entry recorded with the instance.
namespace ShortcutUtils {

// Writes the entry at filePath (".desktop" added when missing).
bool createShortcut(const ShortcutRequest& request, const QString& filePath);
bool createOnDesktop(const ShortcutRequest& request);
bool createInApplications(const ShortcutRequest& request);
// Asks for the path without waiting and returns whether it asked (false for
// no instance); `done` later gets whether an entry was written. Nothing
// happens once the instance is gone, nor once the question went unanswered
// with its parent window.
bool createAtChosenPath(const ShortcutRequest& request, std::function<void(bool created)> done = {});

}  // namespace ShortcutUtils
