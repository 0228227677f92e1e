/*
 * Connects the shared resource page to the texture pack operations and adds two things of its own:
 * a visibility test on the instance's traits, and a details frame filled from the selected pack.
 * User actions go from the wired callbacks to the slots here and on to one ContentActions object
 * made for ContentKind::TexturePacks.
 */
#include "ui/pages/instance/TexturePackPage.h"

#include "content/TexturePack.h"
#include "content/TexturePackFolderModel.h"
#include "game/MinecraftInstance.h"
#include "ui/pages/instance/ContentActions.h"
#include "ui/pages/instance/PackPageSetup.h"
#include "ui/widgets/InfoFrame.h"

#include <QDialog>

TexturePackPage::TexturePackPage(MinecraftInstance* instance, TexturePackFolderModel* model, Services services,
                                 QWidget* parent)
    : ExternalResourcesPage(instance, model, services, parent), m_packs(model),
      m_actions(new ContentActions(this, ContentKind::TexturePacks))
{
    // Callbacks are matched by position: download, update, delete metadata, change version.
    PackPageSetup::wire(this, *ui, { tr("Download Packs"), tr("Download texture packs from online mod platforms"), tr("Try to check or update all selected texture packs (all texture packs if none are selected)"), tr("Change a texture pack's version.") },
                        [this] { downloadTexturePacks(); }, [this] { updateTexturePacks(); }, [this] { deleteTexturePackMetadata(); },
                        [this] { changeTexturePackVersion(); });
    ui->actionViewHomepage->setToolTip(tr("View the homepages of all selected texture packs."));
}

bool TexturePackPage::shouldDisplay() const
{
    // Without an instance the set is empty, so the page stays hidden instead of reading through a
    // null pointer.
    const QSet<QString> traits = m_instance ? m_instance->traits() : QSet<QString>();
    return traits.contains(QStringLiteral("texturepacks"));
}

void TexturePackPage::updateFrame(const QModelIndex& current, const QModelIndex&)
{
    // The index counts rows as filtered and sorted, while m_packs counts them as stored. If the
    // first visible row is the fourth stored one, row 0 here becomes row 3. An entry that isn't a
    // TexturePack leaves the frame as it was.
    const QModelIndex source = m_filterModel->mapToSource(current);
    if (auto* pack = dynamic_cast<TexturePack*>(m_packs->at(source.row())))
        ui->frame->showTexturePack(*pack);
}

void TexturePackPage::downloadTexturePacks()
{
    m_actions->download();
}

void TexturePackPage::downloadDialogFinished(int result)
{
    m_actions->downloadDialogFinished(result);
}

void TexturePackPage::updateTexturePacks()
{
    m_actions->update();
}

void TexturePackPage::deleteTexturePackMetadata()
{
    m_actions->deleteMetadata();
}

void TexturePackPage::changeTexturePackVersion()
{
    m_actions->changeVersion();
}
