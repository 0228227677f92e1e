/*
 * Starts a rescan of the loader, core and Nil mod folders and succeeds once the three flags are
 * set. A flag is set either by the model's signal or at once when update() refuses to start.
 */
#include "game/steps/ScanModFolders.h"

#include "content/ModFolderModel.h"
#include "game/MinecraftInstance.h"
#include "launch/LaunchTask.h"

void ScanModFolders::executeTask()
{
    auto* instance = static_cast<MinecraftInstance*>(m_parent->instance());
    const auto scan = [this](ModFolderModel* model, void (ScanModFolders::*done)(), bool& flag) {
        // Connected before update() so that a quick finish is not missed, and for one signal only.
        connect(model, &ResourceFolderModel::updateFinished, this, done, Qt::SingleShotConnection);
        if (!model->update())
            flag = true;
    };
    scan(instance->loaderModList(), &ScanModFolders::modsDone, m_modsDone);
    scan(instance->coreModList(), &ScanModFolders::coreModsDone, m_coreModsDone);
    scan(instance->nilModList(), &ScanModFolders::nilModsDone, m_nilModsDone);
    checkDone();
}

void ScanModFolders::modsDone()
{
    m_modsDone = true;
    checkDone();
}

void ScanModFolders::coreModsDone()
{
    m_coreModsDone = true;
    checkDone();
}

void ScanModFolders::nilModsDone()
{
    m_nilModsDone = true;
    checkDone();
}

void ScanModFolders::checkDone()
{
    // A refused folder can still signal after the step has succeeded; isRunning() prevents a
    // second success then.
    if (m_modsDone && m_coreModsDone && m_nilModsDone && isRunning())
        emitSucceeded();
}
