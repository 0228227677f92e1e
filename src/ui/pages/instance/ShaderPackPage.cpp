/*
 * Connects the shared resource page to the shader pack operations. The constructor gives
 * PackPageSetup::wire() the texts and four callbacks; each callback calls a slot here, and that
 * slot forwards to one ContentActions object made for ContentKind::ShaderPacks.
 */
#include "ui/pages/instance/ShaderPackPage.h"

#include "content/ShaderPackFolderModel.h"
#include "game/MinecraftInstance.h"
#include "ui/pages/instance/ContentActions.h"
#include "ui/pages/instance/PackPageSetup.h"

#include <QDialog>

ShaderPackPage::ShaderPackPage(MinecraftInstance* instance, ShaderPackFolderModel* model, Services services,
                               QWidget* parent)
    : ExternalResourcesPage(instance, model, services, parent), m_packs(model),
      m_actions(new ContentActions(this, ContentKind::ShaderPacks))
{
    // The four callbacks are matched by position: download, update, delete metadata, change
    // version. They all have the same shape, so swapping two would still compile and would put an
    // action behind the wrong control.
    PackPageSetup::wire(this, *ui, { tr("Download Packs"), tr("Download shader packs from online mod platforms"), tr("Try to check or update all selected shader packs (all shader packs if none are selected)"), tr("Change a shader pack's version.") },
                        [this] { downloadShaderPack(); }, [this] { updateShaderPacks(); }, [this] { deleteShaderPackMetadata(); },
                        [this] { changeShaderPackVersion(); });
}

void ShaderPackPage::downloadShaderPack()
{
    m_actions->download();
}

void ShaderPackPage::downloadDialogFinished(int result)
{
    // The dialog's result code goes on unread; what it means is decided in ContentActions.
    m_actions->downloadDialogFinished(result);
}

void ShaderPackPage::updateShaderPacks()
{
    m_actions->update();
}

void ShaderPackPage::deleteShaderPackMetadata()
{
    m_actions->deleteMetadata();
}

void ShaderPackPage::changeShaderPackVersion()
{
    m_actions->changeVersion();
}
