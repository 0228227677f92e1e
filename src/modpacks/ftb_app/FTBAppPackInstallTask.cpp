/*
 * Imports an FTB App instance by copying its folder into staging on a worker thread and then
 * writing settings and components beside the copy. executeTask starts the copy and returns; the
 * watcher's finished signal brings control back to copySettings, which checks the result, builds
 * the instance and hands it to downloadGameFiles.
 */
#include "modpacks/ftb_app/FTBAppPackInstallTask.h"

#include "core/FileSystem.h"
#include "core/settings/INISettingsObject.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "core/WorkerPool.h"

#include <QThreadPool>
#include <QtConcurrent>

namespace FTBImportAPP {

PackInstallTask::PackInstallTask(Modpack pack) : InstanceTask(), m_pack(std::move(pack)) {}

// The copy's worker holds only its own copies of the paths: a task deleted
// while it runs lets it finish into the staging folder, which the staging
// step owns.
PackInstallTask::~PackInstallTask() = default;

void PackInstallTask::executeTask()
{
    setStatus(tr("Copying files..."));
    setAbortable(false);
    emit progress(1, 2);
    m_copyFuture = QtConcurrent::run(workerPool(),
                                     [source = m_pack.path, target = FS::combinePath(stagingPath(), QStringLiteral("minecraft"))] {
                                         FS::copy copy(source, target);
                                         return copy();
                                     });
    // Connected before setFuture so that a copy that ends at once is not missed.
    connect(&m_copyFutureWatcher, &QFutureWatcherBase::finished, this, &PackInstallTask::copySettings);
    connect(&m_copyFutureWatcher, &QFutureWatcherBase::canceled, this, &PackInstallTask::emitAborted);
    m_copyFutureWatcher.setFuture(m_copyFuture);
}

void PackInstallTask::copySettings()
{
    // The finished signal comes for a cancelled future as well. emitAborted has its own
    // connection, and there may be no result to read.
    if (m_copyFuture.isCanceled())
        return;
    // A partial copy would become an instance missing files; the staging
    // step discards what was copied.
    if (!m_copyFuture.result()) {
        emitFailed(tr("Could not copy the FTB App instance folder %1.").arg(m_pack.path));
        return;
    }
    setStatus(tr("Copying settings..."));
    emit progress(2, 2);

    auto settings = std::make_shared<INISettingsObject>(FS::combinePath(stagingPath(), QStringLiteral("instance.cfg")));
    m_instance = std::make_unique<MinecraftInstance>(parentSettings(), settings, stagingPath());
    auto instanceSettings = m_instance->settings();
    // Held back until resumeSave, so the changes below are written together.
    instanceSettings->suspendSave();
    instanceSettings->set(QStringLiteral("InstanceType"), QStringLiteral("OneSix"));
    // Milliseconds to whole seconds: 90500 becomes 90.
    instanceSettings->set(QStringLiteral("totalTimePlayed"), int(m_pack.totalPlayTime / 1000));
    // An absent or empty value leaves both keys untouched.
    if (const QString jvmArgs = m_pack.jvmArgs.toString(); m_pack.jvmArgs.isValid() && !jvmArgs.isEmpty()) {
        instanceSettings->set(QStringLiteral("OverrideJavaArgs"), true);
        instanceSettings->set(QStringLiteral("JvmArgs"), jvmArgs);
    }

    PackProfile* profile = m_instance->getPackProfile();
    profile->startFromScratch();
    profile->setComponentVersion(QStringLiteral("net.minecraft"), m_pack.mcVersion, true);
    if (m_pack.loaderType) {
        QString uid;
        switch (*m_pack.loaderType) {
            case ModPlatform::NeoForge:
                uid = QStringLiteral("net.neoforged");
                break;
            case ModPlatform::Forge:
                uid = QStringLiteral("net.minecraftforge");
                break;
            case ModPlatform::Fabric:
                uid = QStringLiteral("net.fabricmc.fabric-loader");
                break;
            case ModPlatform::Quilt:
                uid = QStringLiteral("org.quiltmc.quilt-loader");
                break;
            // A loader without a case above leaves uid empty, and the instance is built without a
            // loader component.
            default:
                break;
        }
        if (!uid.isEmpty())
            profile->setComponentVersion(uid, m_pack.loaderVersion, true);
    }
    profile->saveNow();

    m_instance->setName(name());
    // Only the default icon is replaced; a chosen one stays.
    if (icon() == QLatin1String("default"))
        setIcon(QStringLiteral("ftb_logo"));
    m_instance->setIconKey(icon());
    instanceSettings->resumeSave();
    // The download step gets a raw pointer, so the instance is held in a member and lives on after
    // this function returns.
    downloadGameFiles(m_instance.get());
}

}  // namespace FTBImportAPP
