#pragma once

#include "meta/MetaVersionList.h"
#include "modpacks/atlauncher/PackManifest.h"

#include <QList>
#include <QString>

#include <optional>

namespace ATLauncher {

// How the pack install asks the user. The ATLauncher page implements it; each
// call returns once the user has answered.
class UserInteractionSupport {
public:
    // The names of the optional mods to install; nothing when the user cancelled.
    virtual std::optional<QList<QString>> chooseOptionalMods(const PackManifest& manifest,
                                                             const QList<VersionMod>& mods) = 0;
    // A loader version from the list; empty when the user chose none.
    virtual QString chooseVersion(Meta::VersionList::Ptr versionList, const QString& minecraftVersion) = 0;
    // Shows the pack's message.
    virtual void displayMessage(const QString& message) = 0;

    virtual ~UserInteractionSupport() = default;
};

}  // namespace ATLauncher
