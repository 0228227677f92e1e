/*
 * Connects the resource pack list and its buttons to shared helpers. The constructor gives
 * PackPageSetup::wire four callbacks, which go through this class's methods to one ContentActions
 * object holding the download, update, metadata and version work. The page itself decides just two
 * things: whether it is listed, and which pack the info frame shows.
 */
#include "ui/pages/instance/ResourcePackPage.h"

#include "content/ResourcePack.h"
#include "content/ResourcePackFolderModel.h"
#include "game/MinecraftInstance.h"
#include "ui/pages/instance/ContentActions.h"
#include "ui/pages/instance/PackPageSetup.h"
#include "ui/widgets/InfoFrame.h"

#include <QDialog>

ResourcePackPage::ResourcePackPage(MinecraftInstance* instance, ResourcePackFolderModel* model, Services services,
                                   QWidget* parent)
    : ExternalResourcesPage(instance, model, services, parent), m_packs(model),
      m_actions(new ContentActions(this, ContentKind::ResourcePacks))
{
    PackPageSetup::wire(this, *ui, { tr("Download Packs"), tr("Download resource packs from online mod platforms"), tr("Try to check or update all selected resource packs (all resource packs if none are selected)"), QString() },
                        [this] { downloadResourcePacks(); }, [this] { updateResourcePacks(); }, [this] { deleteResourcePackMetadata(); },
                        [this] { changeResourcePackVersion(); });
}

bool ResourcePackPage::shouldDisplay() const
{
    // Without an instance the trait set is empty, so the page is shown; either of the two traits
    // hides it.
    const QSet<QString> traits = m_instance ? m_instance->traits() : QSet<QString>();
    return !traits.contains(QStringLiteral("no-texturepacks")) && !traits.contains(QStringLiteral("texturepacks"));
}

void ResourcePackPage::updateFrame(const QModelIndex& current, const QModelIndex&)
{
    // The view's rows are filtered: row 0 on screen may be row 5 of the folder, so the index is
    // mapped back before its row is used.
    const QModelIndex source = m_filterModel->mapToSource(current);
    // An entry that is no ResourcePack gives a null cast and leaves the frame as it was.
    if (auto* pack = dynamic_cast<ResourcePack*>(m_packs->at(source.row())))
        ui->frame->showResourcePack(*pack);
}

void ResourcePackPage::downloadResourcePacks()
{
    m_actions->download();
}

void ResourcePackPage::downloadDialogFinished(int result)
{
    m_actions->downloadDialogFinished(result);
}

void ResourcePackPage::updateResourcePacks()
{
    m_actions->update();
}

void ResourcePackPage::deleteResourcePackMetadata()
{
    m_actions->deleteMetadata();
}

void ResourcePackPage::changeResourcePackVersion()
{
    m_actions->changeVersion();
}
