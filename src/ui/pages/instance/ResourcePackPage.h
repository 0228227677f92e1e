/*
 * Declares a content page specialised for resource packs: it overrides the base page's identity,
 * visibility and info frame, and adds slots that pass the button actions on to a ContentActions
 * object.
 */
#pragma once

#include "ui/pages/instance/ExternalResourcesPage.h"

class ContentActions;
class MinecraftInstance;
class ResourcePackFolderModel;

// The resource packs folder, listed unless the game reads texture packs or none at all.
class ResourcePackPage : public ExternalResourcesPage {
    Q_OBJECT
public:
    ResourcePackPage(MinecraftInstance* instance, ResourcePackFolderModel* model, Services services,
                     QWidget* parent = nullptr);

    QString id() const override { return QStringLiteral("resourcepacks"); }
    QString displayName() const override { return tr("Resource Packs"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("resourcepacks")); }
    QString helpPage() const override { return QStringLiteral("Resource-packs"); }
    bool shouldDisplay() const override;

public slots:
    void updateFrame(const QModelIndex& current, const QModelIndex& previous) override;
    void downloadResourcePacks();
    void downloadDialogFinished(int result);
    void updateResourcePacks();
    void deleteResourcePackMetadata();
    void changeResourcePackVersion();

private:
    // The same model the base page is given, kept under its own type for updateFrame.
    ResourcePackFolderModel* m_packs;
    // Created in the constructor's initialiser list, before the buttons get callbacks that use it.
    ContentActions* m_actions;
};
