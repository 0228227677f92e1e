/*
 * Declares the shader pack variant of ExternalResourcesPage: its fixed identity, and slots that
 * leave the work to ContentActions.
 */
#pragma once

#include "ui/pages/instance/ExternalResourcesPage.h"

class ContentActions;
class MinecraftInstance;
class ShaderPackFolderModel;

// The shader packs folder; always listed.
class ShaderPackPage : public ExternalResourcesPage {
    Q_OBJECT
public:
    ShaderPackPage(MinecraftInstance* instance, ShaderPackFolderModel* model, Services services,
                   QWidget* parent = nullptr);

    QString id() const override { return QStringLiteral("shaderpacks"); }
    QString displayName() const override { return tr("Shader Packs"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("shaderpacks")); }
    QString helpPage() const override { return QStringLiteral("shader-packs"); }
    // Unlike the texture pack page, this asks nothing of the instance.
    bool shouldDisplay() const override { return true; }

public slots:
    void downloadShaderPack();
    void downloadDialogFinished(int result);
    void updateShaderPacks();
    void deleteShaderPackMetadata();
    void changeShaderPackVersion();

private:
    // The same model the base class receives, kept here under its own type.
    ShaderPackFolderModel* m_packs;
    // Built with this page and the shader pack kind, which is what sets its work apart from other
    // pages'.
    ContentActions* m_actions;
};
