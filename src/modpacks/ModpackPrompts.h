#pragma once

#include "core/Installable.h"
#include "modpacks/BlockedMod.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;
class QWidget;

// The questions the pack installers ask while they run. The user-interface
// layer installs dialogs that open without blocking; each call answers exactly
// once on the caller's thread, later or before it returns, and never once
// `context` (the asking task) is destroyed. The default answers as a closed
// dialog would: cancelled, refused; so do the dialogs when their window goes.
class ModpackPrompts : public Installable<ModpackPrompts> {
public:
    virtual ~ModpackPrompts();

    // The pack's optional files: the ticked ones, or nothing when cancelled.
    virtual void chooseOptionalFiles(QWidget* parent, const QStringList& files, QObject* context,
                                     std::function<void(std::optional<QStringList>)> answer);
    // Files from outside the platforms: true when the user trusts the pack.
    virtual void confirmUntrustedFiles(QWidget* parent, const QStringList& files, QObject* context,
                                       std::function<void(bool)> answer);
    // Files the platform does not let us download: the list as the user left
    // it (matched, localPath, move filled in), or nothing when cancelled.
    virtual void findBlockedMods(QWidget* parent, const QString& title, const QString& text,
                                 const QList<BlockedMod>& mods, const QString& hashType, QObject* context,
                                 std::function<void(std::optional<QList<BlockedMod>>)> answer);
    // A warning with OK and Cancel: true for OK.
    virtual void askToContinue(QWidget* parent, const QString& title, const QString& text, QObject* context,
                               std::function<void(bool)> answer);
};
