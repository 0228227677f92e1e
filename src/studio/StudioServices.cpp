#include "studio/StudioServices.h"

#include "game/MinecraftInstance.h"
#include "launch/MinecraftTarget.h"
#include "instances/InstanceServices.h"
#include "net/Environment.h"
#include "shell/ShellServices.h"
#include "tools/SnapshotTools.h"
#include "ui/InstanceLaunchHook.h"
#include "ui/WindowOpeners.h"

#include <QDebug>

#include <memory>

namespace Quorvale::Studio {

StudioServices::~StudioServices() = default;

InstanceList* StudioServices::instances()
{
    return InstanceServices::get()->instanceList();
}

QString StudioServices::dataRoot()
{
    return ShellServices::get()->dataRoot();
}

QNetworkAccessManager* StudioServices::network()
{
    return Net::Environment::get()->network();
}

bool StudioServices::launch(MinecraftInstance* instance, const QString& serverAddress)
{
    InstanceLaunchHook* hook = InstanceLaunchHook::get();
    if (!hook || !instance)
        return false;
    std::shared_ptr<MinecraftTarget> target;
    if (!serverAddress.isEmpty())
        target = std::make_shared<MinecraftTarget>(MinecraftTarget::parse(serverAddress, false));
    return hook->launch(instance, LaunchMode::Online, target, {}, QString());
}

void StudioServices::showInstanceWindow(BaseInstance* instance, const QString& page)
{
    if (WindowOpeners::available(&WindowOpeners::instanceWindow))
        WindowOpeners::installed()->instanceWindow(instance, page);
}

void StudioServices::showInstanceTools(QWidget*, MinecraftInstance*, const QString& section)
{
    // The instance studio needs the tools' services, which the application hands.
    qWarning().noquote() << "No instance studio to open at" << section;
}

void StudioServices::addContent(QWidget*, MinecraftInstance*, const QString& source, const QString& search)
{
    // No content download dialog is reachable from here yet.
    qWarning().noquote() << "No content download dialog to search" << source << "for" << search;
}

void StudioServices::backupInstance(QWidget* parent, MinecraftInstance* instance, std::function<void(bool)> done)
{
    Quorvale::backupInstance(ShellServices::get(), parent, instance, std::move(done));
}

}  // namespace Quorvale::Studio
