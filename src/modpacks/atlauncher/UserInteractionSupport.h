#pragma once

#include "meta/MetaVersionList.h"
#include "modpacks/atlauncher/PackManifest.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace ATLauncher {

// How the pack install asks the user. The ATLauncher page implements it. Each
// call opens its window without waiting and answers exactly once on the
// caller's thread, later or before it returns, and never once context (the
// asking task) is destroyed.
class UserInteractionSupport {
public:
    // The names of the optional mods to install; nothing when the user cancelled.
    virtual void chooseOptionalMods(const PackManifest& manifest, const QList<VersionMod>& mods, QObject* context,
                                    std::function<void(std::optional<QList<QString>>)> answer) = 0;
    // A loader version from the list; empty when the user chose none.
    virtual void chooseVersion(Meta::VersionList::Ptr versionList, const QString& minecraftVersion, QObject* context,
                               std::function<void(QString)> answer) = 0;
    // Shows the pack's message; dismissed runs once the user has closed it.
    virtual void displayMessage(const QString& message, QObject* context, std::function<void()> dismissed) = 0;

    virtual ~UserInteractionSupport() = default;
};

}  // namespace ATLauncher
