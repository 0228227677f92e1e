/*
 * Ties an instance folder to its component list, runtime context and content models. Paths are
 * derived on each call from the instance root or the game root, so they follow the folder that
 * exists at that moment. The folder models are built on first request and ask the component list
 * for the game version through a guarded callback; the launch queries read the profile that the
 * same list builds. The component list therefore has to exist before the first request and outlive
 * the models. Changing the architecture settings takes effect through updateRuntimeContext, which
 * also invalidates the profile.
 */
#include "game/MinecraftInstance.h"

#include "content/DataPackFolderModel.h"
#include "content/ModFolderModel.h"
#include "content/ResourcePackFolderModel.h"
#include "content/ShaderPackFolderModel.h"
#include "content/TexturePackFolderModel.h"
#include "content/worlds/WorldList.h"
#include "core/Durations.h"
#include "core/FileSystem.h"
#include "game/PackProfile.h"
#include "game/steps/AssetUpdateTask.h"
#include "game/steps/FoldersTask.h"
#include "game/steps/LegacyFMLLibrariesTask.h"
#include "game/steps/LibrariesTask.h"
#include "meta/LaunchProfile.h"

#include <QDebug>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>

// The same settings pointer goes to the base and to a member of this class, so rawSetting and
// statusText can read values without settings(). The component list is created at once, because
// most other methods dereference it without a check.
MinecraftInstance::MinecraftInstance(SettingsObject* globalSettings, SettingsObjectPtr settings, const QString& rootDir)
    : BaseInstance(globalSettings, settings, rootDir), m_instanceSettings(settings)
{
    m_components = std::make_unique<PackProfile>(this);
}

MinecraftInstance::~MinecraftInstance()
{
    // The models go first and the component list last. A model's version callback reads the list
    // through a QPointer, and that pointer turns null only in the QObject destructor, which runs
    // after this body. Destroying the list earlier would let a live model reach a null list.
    m_worldList.reset();
    delete m_dataPackList;
    m_dataPackList = nullptr;
    m_texturePackList.reset();
    m_shaderPackList.reset();
    m_resourcePackList.reset();
    m_nilModList.reset();
    m_coreModList.reset();
    m_loaderModList.reset();
    m_components.reset();
}

void MinecraftInstance::saveNow()
{
    m_components->saveNow();
}

PackProfile* MinecraftInstance::getPackProfile() const
{
    return m_components.get();
}

QString MinecraftInstance::launcherType() const
{
    return isLegacy() ? QStringLiteral("legacy") : QStringLiteral("standard");
}

QVariant MinecraftInstance::rawSetting(const QString& key) const
{
    return m_instanceSettings->get(key);
}

// Folders

QString MinecraftInstance::gameRoot() const
{
    // "minecraft" is the answer when both folders exist and also when neither does, as for a new
    // instance. ".minecraft" is used only when it stands there alone. The disk is checked on every
    // call, so creating or renaming one of the folders moves all paths built on this one.
    const QString preferred = FS::combinePath(instanceRoot(), "minecraft");
    const QString dotted = FS::combinePath(instanceRoot(), ".minecraft");
    if (!QFileInfo::exists(dotted))
        return preferred;
    if (!QFileInfo::exists(preferred))
        return dotted;
    return preferred;
}

QString MinecraftInstance::binRoot() const
{
    return FS::combinePath(gameRoot(), "bin");
}

QString MinecraftInstance::modsRoot() const
{
    return FS::combinePath(gameRoot(), "mods");
}

QString MinecraftInstance::coreModsDir() const
{
    return FS::combinePath(gameRoot(), "coremods");
}

QString MinecraftInstance::nilModsDir() const
{
    return FS::combinePath(gameRoot(), "nilmods");
}

QString MinecraftInstance::resourcePacksDir() const
{
    return FS::combinePath(gameRoot(), "resourcepacks");
}

QString MinecraftInstance::texturePacksDir() const
{
    return FS::combinePath(gameRoot(), "texturepacks");
}

QString MinecraftInstance::shaderPacksDir() const
{
    return FS::combinePath(gameRoot(), "shaderpacks");
}

QString MinecraftInstance::configFolder() const
{
    return FS::combinePath(gameRoot(), "config");
}

QString MinecraftInstance::libDir() const
{
    return FS::combinePath(gameRoot(), "lib");
}

QString MinecraftInstance::savesDir() const
{
    return FS::combinePath(gameRoot(), "saves");
}

QString MinecraftInstance::resourcesDir() const
{
    return FS::combinePath(gameRoot(), "resources");
}

QString MinecraftInstance::dataPacksDir()
{
    // A relative setting is taken from the game root, while QDir::filePath returns an absolute one
    // unchanged. With "shared/packs" the result is "<game root>/shared/packs"; with "/srv/packs"
    // it is "/srv/packs".
    QString path = settings()->get("GlobalDataPacksPath").toString();
    if (path.isEmpty())
        path = QStringLiteral("datapacks");
    return QDir(gameRoot()).filePath(path);
}

QString MinecraftInstance::getNativePath() const
{
    // Natives, local libraries and jar mods hang on the instance root, not on the game root, so
    // the choice between "minecraft" and ".minecraft" does not touch them.
    return QDir(FS::combinePath(instanceRoot(), "natives/")).absolutePath();
}

QString MinecraftInstance::getLocalLibraryPath() const
{
    return QDir(FS::combinePath(instanceRoot(), "libraries/")).absolutePath();
}

QString MinecraftInstance::jarModsDir() const
{
    return QDir(FS::combinePath(instanceRoot(), "jarmods/")).absolutePath();
}

QDir MinecraftInstance::jarModsFolder() const
{
    return QDir(jarModsDir());
}

QStringList MinecraftInstance::logSearchPaths()
{
    return { FS::combinePath(gameRoot(), "crash-reports"), FS::combinePath(gameRoot(), "logs"), gameRoot() };
}

// Runtime context and launch queries

void MinecraftInstance::updateRuntimeContext()
{
    // Both architecture values are stored before the profile is invalidated, so a profile built
    // afterwards meets the new pair and not a mix of old and new.
    m_runtimeContext.javaArchitecture = rawSetting("JavaArchitecture").toString();
    m_runtimeContext.javaRealArchitecture = rawSetting("JavaRealArchitecture").toString();
    m_components->invalidateLaunchProfile();
}

QStringList MinecraftInstance::classPath()
{
    // One library query fills both lists. This method keeps the jars and nativeJars keeps the
    // natives; the two calls must pass the same arguments, or the class path and the natives would
    // come from different selections.
    QStringList jars, nativeLibraries;
    m_components->getProfile()->getLibraryFiles(runtimeContext(), jars, nativeLibraries, getLocalLibraryPath(),
                                                binRoot(), true);
    return jars;
}

QStringList MinecraftInstance::nativeJars()
{
    QStringList jars, nativeLibraries;
    m_components->getProfile()->getLibraryFiles(runtimeContext(), jars, nativeLibraries, getLocalLibraryPath(),
                                                binRoot(), true);
    return nativeLibraries;
}

QString MinecraftInstance::mainClass()
{
    return m_components->getProfile()->getMainClass();
}

JavaVersion MinecraftInstance::javaVersion()
{
    return JavaVersion(settings()->get("JavaVersion").toString());
}

// Content models

bool MinecraftInstance::modMetadataEnabled() const
{
    // Without global settings the metadata counts as enabled, since only an explicit "disabled"
    // turns it off.
    SettingsObject* global = globalSettings();
    return !(global && global->get("ModMetadataDisabled").toBool());
}

namespace {

// Content items are checked against the game version the component list names
// at the time of each scan. A dropped model may still finish a scan after the
// instance is gone: it then checks nothing.
template <class Model>
Model* withGameVersion(Model* model, MinecraftInstance* instance)
{
    model->setGameVersionSource([guard = QPointer<MinecraftInstance>(instance)]() -> QString {
        if (!guard)
            return {};
        return guard->getPackProfile()->getComponentVersion("net.minecraft");
    });
    return model;
}

}  // namespace

ModFolderModel* MinecraftInstance::loaderModList()
{
    // The folder and the metadata switch are read when the model is created. A later change of
    // either is not passed on here, because the existing model is returned as it is. The other
    // lazily built lists work the same way.
    if (!m_loaderModList) {
        m_loaderModList = std::make_unique<ModFolderModel>(QDir(modsRoot()), this, modMetadataEnabled(), true);
        withGameVersion(m_loaderModList.get(), this);
    }
    return m_loaderModList.get();
}

ModFolderModel* MinecraftInstance::coreModList()
{
    if (!m_coreModList) {
        m_coreModList = std::make_unique<ModFolderModel>(QDir(coreModsDir()), this, modMetadataEnabled(), true);
        withGameVersion(m_coreModList.get(), this);
    }
    return m_coreModList.get();
}

ModFolderModel* MinecraftInstance::nilModList()
{
    if (!m_nilModList) {
        m_nilModList = std::make_unique<ModFolderModel>(QDir(nilModsDir()), this, modMetadataEnabled(), false);
        withGameVersion(m_nilModList.get(), this);
    }
    return m_nilModList.get();
}

ResourcePackFolderModel* MinecraftInstance::resourcePackList()
{
    if (!m_resourcePackList) {
        m_resourcePackList =
            std::make_unique<ResourcePackFolderModel>(QDir(resourcePacksDir()), this, modMetadataEnabled(), true);
        withGameVersion(m_resourcePackList.get(), this);
    }
    return m_resourcePackList.get();
}

TexturePackFolderModel* MinecraftInstance::texturePackList()
{
    if (!m_texturePackList) {
        m_texturePackList =
            std::make_unique<TexturePackFolderModel>(QDir(texturePacksDir()), this, modMetadataEnabled(), true);
        withGameVersion(m_texturePackList.get(), this);
    }
    return m_texturePackList.get();
}

ShaderPackFolderModel* MinecraftInstance::shaderPackList()
{
    if (!m_shaderPackList) {
        m_shaderPackList =
            std::make_unique<ShaderPackFolderModel>(QDir(shaderPacksDir()), this, modMetadataEnabled(), true);
        withGameVersion(m_shaderPackList.get(), this);
    }
    return m_shaderPackList.get();
}

DataPackFolderModel* MinecraftInstance::dataPackList()
{
    // While the setting is off no model is created, and the member is returned as it stands, which
    // is null once dropDataPackList has run.
    if (!settings()->get("GlobalDataPacksEnabled").toBool())
        return m_dataPackList;
    if (!m_dataPackList)
        m_dataPackList = withGameVersion(
            new DataPackFolderModel(QDir(dataPacksDir()), this, modMetadataEnabled(), true), this);
    return m_dataPackList;
}

void MinecraftInstance::dropDataPackList()
{
    // A view may still be using the model while the setting changes.
    if (m_dataPackList)
        m_dataPackList->deleteLater();
    // The pointer is cleared at once although the object lives until the event loop deletes it.
    // The next dataPackList call can then build a new model with the current path, and the
    // destructor will not delete the old one a second time.
    m_dataPackList = nullptr;
}

WorldList* MinecraftInstance::worldList()
{
    if (!m_worldList)
        m_worldList = std::make_unique<WorldList>(savesDir(), this);
    return m_worldList.get();
}

QList<ResourceFolderModel*> MinecraftInstance::resourceLists()
{
    // Asking for the lists also creates those that do not exist yet, so this is more than a plain
    // read on the first call.
    return { loaderModList(),   coreModList(),    nilModList(),  resourcePackList(),
             texturePackList(), shaderPackList(), dataPackList() };
}

QString MinecraftInstance::statusText() const
{
    QString version = m_components->getComponentVersion("net.minecraft");
    if (version.isEmpty() && !m_statusReloadTried) {
        // A list that cannot name its game version is read once; later reloads
        // (the version page, a launch) refresh what this shows.
        m_statusReloadTried = true;
        // Never at the cost of a load under way: cutting an online one short
        // for a cache that is still empty leaves the list unloaded.
        if (auto reloaded = m_components->reloadIfUnresolved(Net::Mode::Offline); !reloaded)
            qWarning() << "Failed to reload components:" << reloaded.error();
        version = m_components->getComponentVersion("net.minecraft");
    }
    QString text = tr("Minecraft %1").arg(version);
    // This method is const, so it reads its own settings through the stored pointer. A full result
    // reads like "Minecraft 1.20.1, last played on <date> for <time>, total played for <time>, has
    // crashed."
    SettingsObject* own = m_instanceSettings.get();
    if (own->get("ShowGameTime").toBool()) {
        SettingsObject* global = globalSettings();
        // A lambda, so the global setting is looked up only when a duration is really printed; no
        // global settings means days are shown.
        const auto withoutDays = [global] { return global && global->get("ShowGameTimeWithoutDays").toBool(); };
        // Both values are needed: a launch without recorded time, or time without a launch date,
        // leaves this part out. The total below depends on neither.
        if (lastTimePlayed() > 0 && lastLaunch() > 0) {
            const QDateTime lastLaunchTime = QDateTime::fromMSecsSinceEpoch(lastLaunch());
            text += tr(", last played on %1 for %2")
                        .arg(QLocale().toString(lastLaunchTime, QLocale::ShortFormat))
                        .arg(formatDuration(lastTimePlayed(), withoutDays()));
        }
        if (totalTimePlayed() > 0)
            text += tr(", total played for %1").arg(formatDuration(totalTimePlayed(), withoutDays()));
    }
    if (hasCrashed())
        text += tr(", has crashed.");
    return text;
}

// Hooks that the launch work fills in; until then they give what a listed
// instance gives.

QList<Task::Ptr> MinecraftInstance::createUpdateTasks()
{
    // Each call makes new tasks, held by the returned shared pointers, so a second launch does not
    // meet finished ones.
    return { Task::Ptr(new FoldersTask(this)), Task::Ptr(new LibrariesTask(this)), Task::Ptr(new LegacyFMLLibrariesTask(this)),
             Task::Ptr(new AssetUpdateTask(this)) };
}



