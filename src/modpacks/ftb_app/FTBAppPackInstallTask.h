#pragma once

#include "instances/InstanceTask.h"
#include "modpacks/ftb_app/FTBAppModpack.h"

#include <QFuture>
#include <QFutureWatcher>

#include <memory>

class MinecraftInstance;

namespace FTBImportAPP {

// Copies an FTB App instance folder into a new instance and writes its
// settings and component list from what the import page read.
class PackInstallTask : public InstanceTask {
    Q_OBJECT
public:
    explicit PackInstallTask(Modpack pack);
    ~PackInstallTask() override;

protected:
    void executeTask() override;

private slots:
    void copySettings();

private:
    QFuture<bool> m_copyFuture;
    QFutureWatcher<bool> m_copyFutureWatcher;
    std::unique_ptr<MinecraftInstance> m_instance;
    Modpack m_pack;
};

}  // namespace FTBImportAPP
