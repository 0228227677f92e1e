#pragma once

#include "core/Installable.h"

#include <QMap>
#include <QString>

#include <functional>

class BaseInstance;
class QWidget;

// How one window opens another without including it: the application fills
// each entry from the window that owns it and hands the set to the windows
// (UiServices::openers). An empty entry means the window is not there (not
// built, or not in a test): the control that needs it is disabled, so check
// the entry first. Tests install or hand a recording instance.
class WindowOpeners : public Installable<WindowOpeners> {
public:
    // New-instance dialog over parent, importing url (empty: none) with the
    // pack's extra information ("pack_id", "pack_version_id"), at a page id
    // (empty: the first page).
    std::function<void(QWidget* parent, const QString& url, const QMap<QString, QString>& extraInfo, const QString& page)>
        newInstance;
    // Copy dialog for instance.
    std::function<void(BaseInstance* instance, QWidget* parent)> copyInstance;
    // Export as a zip; as a Modrinth ("modrinth") or CurseForge ("curseforge") pack.
    std::function<void(BaseInstance* instance, QWidget* parent)> exportInstance;
    std::function<void(BaseInstance* instance, const QString& format, QWidget* parent)> exportPack;
    // Desktop shortcut dialog for instance.
    std::function<void(BaseInstance* instance, QWidget* parent)> createShortcut;
    std::function<void(QWidget* parent)> about;
    std::function<void(QWidget* parent)> news;
    // Launcher settings at a page id (empty: the first page).
    std::function<void(QWidget* parent, const QString& page)> settings;
    // The instance's own window at a page id (empty: the first page).
    std::function<void(BaseInstance* instance, const QString& page)> instanceWindow;
    // The launcher's own log window.
    std::function<void()> logWindow;
    // Skin manager and 3-D skin preview for the current account.
    std::function<void(QWidget* parent)> skinManager;
    std::function<void(QWidget* parent)> skinPreview;

    // Whether the openers (null: none) have the entry.
    template <class Entry>
    static bool available(const WindowOpeners* openers, Entry WindowOpeners::*entry)
    {
        return openers && static_cast<bool>(openers->*entry);
    }
    // The installed openers' entry, or false when none is installed or the entry is empty.
    template <class Entry>
    static bool available(Entry WindowOpeners::*entry)
    {
        return available(installed(), entry);
    }
};
