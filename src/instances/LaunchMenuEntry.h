#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

// One entry of an instance's launch menu, as data: the window that shows the
// menu builds its actions from these, so the instance layers stay free of widgets.
struct LaunchMenuEntry {
    enum class Kind { Action, Section };
    Kind kind = Kind::Action;
    QString text;
    QKeySequence shortcut;
    QIcon icon;
    bool enabled = true;
    // Entries naming the same group form one exclusive set of checkable entries.
    QString group;
    bool checked = false;
    // Non-empty: the entry goes into a submenu with this title.
    QString submenu;
    std::function<void()> trigger;
};

using LaunchMenu = QList<LaunchMenuEntry>;
