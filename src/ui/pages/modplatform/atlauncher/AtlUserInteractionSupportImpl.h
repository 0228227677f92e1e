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

// Answers the ATLauncher install's questions with window-modal dialogs over
// the page, without waiting; a dialog closed with its window answers as a
// cancel. The install task owns it; a page closed before a question leaves
// the dialogs without a parent rather than with a dangling one.
class AtlUserInteractionSupportImpl : public QObject, public ATLauncher::UserInteractionSupport {
    Q_OBJECT
public:
    struct Services {
        Net::Environment* net = nullptr;
    };

    AtlUserInteractionSupportImpl(Services services, QWidget* parent);

    void chooseVersion(Meta::VersionList::Ptr versionList, const QString& minecraftVersion, QObject* context,
                       std::function<void(QString)> answer) override;
    void chooseOptionalMods(const ATLauncher::PackVersion& version, const QList<ATLauncher::VersionMod>& mods,
                            QObject* context, std::function<void(std::optional<QList<QString>>)> answer) override;
    // Its box closing unanswered with its window counts as read.
    void displayMessage(const QString& message, QObject* context, std::function<void()> dismissed) override;

    // The loader-version chooser as chooseVersion opens it: filtered to the
    // game version when one is given, the first recommended one preselected.
    static std::unique_ptr<VersionSelectDialog> makeVersionDialog(const Meta::VersionList::Ptr& versionList,
                                                                  const QString& minecraftVersion, QWidget* parent);

private:
    Services m_services;
    QPointer<QWidget> m_parent;
};
