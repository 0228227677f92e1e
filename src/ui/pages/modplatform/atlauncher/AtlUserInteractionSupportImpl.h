#pragma once

#include "modpacks/atlauncher/UserInteractionSupport.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

class VersionSelectDialog;
namespace Net {
class Environment;
}

// Answers the ATLauncher install's questions with modal dialogs over the page.
// The install task owns it; a page closed before a question leaves the
// dialogs without a parent rather than with a dangling one.
class AtlUserInteractionSupportImpl : public QObject, public ATLauncher::UserInteractionSupport {
    Q_OBJECT
public:
    struct Services {
        Net::Environment* net = nullptr;
    };

    AtlUserInteractionSupportImpl(Services services, QWidget* parent);

    QString chooseVersion(Meta::VersionList::Ptr versionList, const QString& minecraftVersion) override;
    std::optional<QList<QString>> chooseOptionalMods(const ATLauncher::PackManifest& version,
                                                     const QList<ATLauncher::VersionMod>& mods) override;
    void displayMessage(const QString& message) override;

    // The loader-version chooser as chooseVersion runs it: filtered to the
    // game version when one is given, the first recommended one preselected.
    static std::unique_ptr<VersionSelectDialog> makeVersionDialog(const Meta::VersionList::Ptr& versionList,
                                                                  const QString& minecraftVersion, QWidget* parent);

private:
    Services m_services;
    QPointer<QWidget> m_parent;
};
