#pragma once

#include "platforms/ModPlatform.h"
#include "ui/pages/instance/ExternalResourcesPage.h"

#include <QList>

#include <functional>

class ContentActions;
class MinecraftInstance;
class ModFolderModel;

// The loader mods folder: the shared content flows, update checks by release
// type and a dependency check, the mod list export, and a removal that asks
// about the enabled mods needing what goes.
class ModFolderPage : public ExternalResourcesPage {
    Q_OBJECT
public:
    ModFolderPage(MinecraftInstance* instance, ModFolderModel* model, Services services, QWidget* parent = nullptr);

    QString id() const override { return QStringLiteral("mods"); }
    QString displayName() const override { return tr("Mods"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("loadermods")); }
    QString helpPage() const override { return QStringLiteral("Loader-mods"); }
    bool shouldDisplay() const override { return true; }

    // Offers to install a mod loader without waiting; goOn runs once one was
    // installed.
    void askToInstallModLoader(std::function<void()> goOn);

public slots:
    void updateFrame(const QModelIndex& current, const QModelIndex& previous) override;
    void removeItems(const QItemSelection& selection) override;
    void downloadMods();
    void downloadDialogFinished(int result);
    void updateMods(bool includeDeps, const QList<ModPlatform::IndexedVersionType>& releaseTypes);
    void updateMods(bool includeDeps) { updateMods(includeDeps, {}); }
    void updateMods() { updateMods(false, {}); }
    void deleteModMetadata();
    void exportModMetadata();
    void changeModVersion();

protected:
    // Deletes the selection once the enabled mods needing it were asked about.
    void removeWithDependents(const QItemSelection& selection);

    ModFolderModel* m_mods;
    ContentActions* m_actions;
};

class CoreModFolderPage : public ModFolderPage {
    Q_OBJECT
public:
    CoreModFolderPage(MinecraftInstance* instance, ModFolderModel* model, Services services, QWidget* parent = nullptr);

    QString id() const override { return QStringLiteral("coremods"); }
    QString displayName() const override { return tr("Core Mods"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("coremods")); }
    QString helpPage() const override { return QStringLiteral("Core-mods"); }
    // Only old Forge games load core mods from their own folder.
    bool shouldDisplay() const override;
};

class NilModFolderPage : public ModFolderPage {
    Q_OBJECT
public:
    NilModFolderPage(MinecraftInstance* instance, ModFolderModel* model, Services services, QWidget* parent = nullptr);

    QString id() const override { return QStringLiteral("nilmods"); }
    QString displayName() const override { return tr("Nilmods"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("coremods")); }
    QString helpPage() const override { return QStringLiteral("Nilmods"); }
    // Listed only while its folder exists.
    bool shouldDisplay() const override;
};
