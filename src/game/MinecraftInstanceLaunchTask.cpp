// Assembling the launch task of a game instance.
#include "game/MinecraftInstance.h"

#include "core/FileSystem.h"
#include "game/MinecraftLoadAndCheck.h"
#include "auth/AuthSession.h"
#include "launch/LaunchCommand.h"
#include "launch/LaunchTask.h"
#include "launch/LookupServerAddress.h"
#include "launch/MessageLevel.h"
#include "launch/MinecraftTarget.h"
#include "launch/QuitAfterGameStop.h"
#include "launch/TaskStepWrapper.h"
#include "launch/TextPrint.h"
#include "game/steps/AutoInstallJava.h"
#include "game/steps/CheckJava.h"
#include "game/steps/ClaimAccount.h"
#include "game/steps/CreateGameFolders.h"
#include "game/steps/EnsureAvailableMemory.h"
#include "game/steps/EnsureOfflineLibraries.h"
#include "game/steps/ExtractNatives.h"
#include "game/steps/LauncherPartLaunch.h"
#include "game/steps/ModMinecraftJar.h"
#include "game/steps/PrintInstanceInfo.h"
#include "game/steps/ReconstructAssets.h"
#include "game/steps/ScanModFolders.h"
#include "game/steps/VerifyJavaInstall.h"
#include "instances/IconList.h"
#include "instances/InstanceServices.h"

namespace {

// Passes the task as the first constructor argument and returns the step as its base type. Steps
// that need setters called before they are appended use makeShared instead, which keeps the
// concrete type.
template <class Step, class... Args>
shared_qobject_ptr<LaunchStep> makeStep(LaunchTask* task, Args&&... args)
{
    return shared_qobject_ptr<LaunchStep>(new Step(task, std::forward<Args>(args)...));
}

}  // namespace

// Maps each secret of the session to the text that replaces it. A null session gives an empty map,
// and blank values are left out because blank search text would match all over the output.
QMap<QString, QString> MinecraftInstance::buildCensorFilter(AuthSessionPtr session)
{
    QMap<QString, QString> filter;
    if (!session)
        return filter;
    const auto add = [&filter](const QString& secret, const QString& placeholder) {
        if (!secret.trimmed().isEmpty())
            filter.insert(secret, placeholder);
    };
    // A lone dash is no secret, and as a key it would censor ordinary dashes. The access token "0"
    // is skipped for the same reason, or a version such as 1.20.1 would lose its zero.
    if (session->session != u"-")
        add(session->session, tr("<SESSION ID>"));
    if (session->access_token != u"0")
        add(session->access_token, tr("<ACCESS TOKEN>"));
    add(session->uuid, tr("<PROFILE ID>"));
    return filter;
}

// Assembles the steps but starts nothing. Steps are appended in the order they are to run, so
// moving a block changes the launch itself. The session may be null, and the tests on it below
// allow for that.
LaunchTask* MinecraftInstance::createLaunchTask(AuthSessionPtr session, MinecraftTargetPtr targetToJoin)
{
    updateRuntimeContext();
    std::unique_ptr<LaunchTask> process = LaunchTask::create(this);
    LaunchTask* task = process.get();

    if (IconList* icons = InstanceServices::get()->icons())
        icons->saveIcon(iconKey(), FS::combinePath(gameRoot(), "icon.png"), "PNG");

    task->appendStep(makeStep<TextPrint>(task, "Minecraft folder is:\n  " + gameRoot() + "\n", MessageLevel::Launcher));
    task->appendStep(makeStep<CreateGameFolders>(task));

    // A target passed by the caller wins over the settings. Among the settings the world is read
    // only when the server address is empty, and both need JoinServerOnLaunch to be on.
    if (!targetToJoin && settings()->get("JoinServerOnLaunch").toBool()) {
        const QString address = settings()->get("JoinServerOnLaunchAddress").toString();
        if (!address.isEmpty()) {
            targetToJoin = std::make_shared<MinecraftTarget>(MinecraftTarget::parse(address, false));
        } else {
            const QString world = settings()->get("JoinWorldOnLaunch").toString();
            if (!world.isEmpty())
                targetToJoin = std::make_shared<MinecraftTarget>(MinecraftTarget::parse(world, true));
        }
    }
    // Only a server target on the default port has a service record to look up;
    // a world target (or one without a host) has nothing to resolve.
    if (targetToJoin && !targetToJoin->address.isEmpty() && targetToJoin->port == 25565) {
        auto lookup = makeShared<LookupServerAddress>(task);
        lookup->setLookupAddress(targetToJoin->address);
        // The lookup gets the same shared target that PrintInstanceInfo and LauncherPartLaunch
        // receive below, so a result written to it reaches both. A copy would break that link.
        lookup->setOutputAddressPtr(targetToJoin);
        task->appendStep(lookup);
    }

    const auto appendCommand = [this, task](const QString& command, const QString& name) {
        if (command.isEmpty())
            return;
        auto step = makeShared<LaunchCommand>(task, command, name);
        step->setWorkingDirectory(gameRoot());
        task->appendStep(step);
    };
    appendCommand(getPreLoadCommand(), tr("Pre-Load"));

    // A launch without the network: offline mode with an account that is not an offline one.
    const bool networkFree = session && session->status == LaunchMode::Offline && session->user_type != u"offline";
    // An offline launch with an account of type "offline" still loads in online mode; only offline
    // mode with another account type loads without the network.
    task->appendStep(makeStep<TaskStepWrapper>(
        task, Task::Ptr(new MinecraftLoadAndCheck(this, networkFree ? Net::Mode::Offline : Net::Mode::Online))));
    task->appendStep(makeStep<AutoInstallJava>(task));
    task->appendStep(makeStep<CheckJava>(task));
    task->appendStep(makeStep<VerifyJavaInstall>(task));

    appendCommand(getPreLaunchCommand(), tr("Pre-Launch"));
    // Only offline launches skip the claim; a demo launch or a null session still adds the step.
    if (!session || session->status != LaunchMode::Offline)
        task->appendStep(makeStep<ClaimAccount>(task, session));
    if (!networkFree) {
        // The update tasks are created now, during assembly, but their steps come after the
        // component load and the Java checks.
        for (const Task::Ptr& update : createUpdateTasks())
            task->appendStep(makeStep<TaskStepWrapper>(task, update));
    } else {
        task->appendStep(makeStep<EnsureOfflineLibraries>(task, this));
    }
    task->appendStep(makeStep<ModMinecraftJar>(task));
    task->appendStep(makeStep<ScanModFolders>(task));
    task->appendStep(makeStep<EnsureAvailableMemory>(task, this));
    task->appendStep(makeStep<PrintInstanceInfo>(task, session, targetToJoin));
    task->appendStep(makeStep<ExtractNatives>(task));
    task->appendStep(makeStep<ReconstructAssets>(task));
    {
        auto game = makeShared<LauncherPartLaunch>(task);
        game->setWorkingDirectory(gameRoot());
        game->setSession(session);
        game->setJoinTarget(targetToJoin);
        task->appendStep(game);
    }
    appendCommand(getPostExitCommand(), tr("Post-Launch"));

    task->setCensorFilter(buildCensorFilter(session));
    // Appended after the post-exit command, so that command gets its turn before this step.
    if (settings()->get("QuitAfterGameStop").toBool())
        task->appendStep(makeStep<QuitAfterGameStop>(task));

    // Gives up ownership of the task. The raw pointer stays valid because only the unique_ptr
    // moves, not the object, and the caller must not delete it.
    setLaunchTask(std::move(process));
    return task;
}
