/*
 * Declares the texture pack variant of ExternalResourcesPage, which decides from the instance
 * whether it is listed and fills the details frame itself.
 */
#pragma once

#include "ui/pages/instance/ExternalResourcesPage.h"

class ContentActions;
class MinecraftInstance;
class TexturePackFolderModel;

// The texture packs folder of old games, listed when the game reads texture packs.
class TexturePackPage : public ExternalResourcesPage {
    Q_OBJECT
public:
    TexturePackPage(MinecraftInstance* instance, TexturePackFolderModel* model, Services services,
                    QWidget* parent = nullptr);

    QString id() const override { return QStringLiteral("texturepacks"); }
    QString displayName() const override { return tr("Texture packs"); }
    // Shares the resource packs icon, though id() stays distinct.
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("resourcepacks")); }
    QString helpPage() const override { return QStringLiteral("Texture-packs"); }
    // Depends on the instance's traits, so the answer can differ between instances.
    bool shouldDisplay() const override;

public slots:
    // Takes indexes of the filter model, not of m_packs; they must be mapped before a pack is
    // looked up.
    void updateFrame(const QModelIndex& current, const QModelIndex& previous) override;
    void downloadTexturePacks();
    void downloadDialogFinished(int result);
    void updateTexturePacks();
    void deleteTexturePackMetadata();
    void changeTexturePackVersion();

private:
    // The base class's model under its own type, used to look up the pack for the frame.
    TexturePackFolderModel* m_packs;
    ContentActions* m_actions;
};
