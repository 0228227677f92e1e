/*
 * Fits the shared content page to data packs. The constructor hands texts and four callbacks to
 * PackPageSetup::wire; download, update and metadata removal pass straight on to ContentActions.
 * Changing a version is handled here: one selected pack's metadata goes into a download dialog,
 * and the tasks chosen there return to ContentActions to run.
 */
#include "ui/pages/instance/DataPackPage.h"

#include "content/DataPack.h"
#include "content/DataPackFolderModel.h"
#include "core/settings/SettingsObject.h"
#include "game/MinecraftInstance.h"
#include "ui/dialogs/ContentDownloadOpener.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/instance/InstanceWindowServices.h"
#include "ui/pages/PageBoxes.h"
#include "ui/pages/instance/ContentActions.h"
#include "ui/pages/instance/PackPageSetup.h"
#include "ui/widgets/InfoFrame.h"

#include <QDebug>
#include <QDialog>
#include <QMessageBox>
#include <QTreeView>

DataPackPage::DataPackPage(MinecraftInstance* instance, DataPackFolderModel* model, Services services, QWidget* parent)
    : ExternalResourcesPage(instance, model, services, parent), m_packs(model),
      m_actions(new ContentActions(this, ContentKind::DataPacks))
{
    // The callbacks all have the same shape, so only their order tells them apart: download,
    // update, delete metadata, change version.
    PackPageSetup::wire(this, *ui,
                        { tr("Download Packs"), tr("Download data packs from online mod platforms"),
                          tr("Try to check or update all selected data packs (all data packs if none are selected)"),
                          tr("Change a data pack's version.") },
                        [this] { downloadDataPacks(); }, [this] { updateDataPacks(); },
                        [this] { deleteDataPackMetadata(); }, [this] { changeDataPackVersion(); });
}

void DataPackPage::updateFrame(const QModelIndex& current, const QModelIndex&)
{
    // The view's rows are sorted and filtered, so the row must be mapped back before it can index
    // m_packs. The cast gives null for a null entry too, which is then not shown.
    const QModelIndex source = m_filterModel->mapToSource(current);
    if (auto* pack = dynamic_cast<DataPack*>(m_packs->at(source.row())))
        ui->frame->showDataPack(*pack);
}

void DataPackPage::downloadDataPacks()
{
    m_actions->download();
}

void DataPackPage::downloadDialogFinished(int result)
{
    m_actions->downloadDialogFinished(result);
}

void DataPackPage::updateDataPacks()
{
    m_actions->update();
}

void DataPackPage::deleteDataPackMetadata()
{
    m_actions->deleteMetadata();
}

void DataPackPage::changeDataPackVersion()
{
    SettingsObject* settings = m_services.instanceWindow->globalSettings();
    // Without a settings object the metadata counts as enabled and the flow goes on.
    if (settings && settings->get(QStringLiteral("ModMetadataDisabled")).toBool()) {
        showNotice(new QMessageBox(QMessageBox::Critical, tr("Error"),
                                   tr("Data pack updates are unavailable when metadata is disabled!"), QMessageBox::Ok,
                                   this));
        return;
    }
    const QModelIndexList rows = ui->treeView->selectionModel()->selectedRows(0);
    if (rows.size() != 1)
        return;
    // Exactly one row is selected here. A pack without metadata ends the flow quietly, as the
    // dialog is set up from that metadata.
    Resource* pack = m_packs->at(m_filterModel->mapToSource(rows.first()).row());
    if (!pack || !pack->metadata())
        return;

    ContentDownloadOpener* opener = m_services.contentDownloads;
    QDialog* dialog =
        opener ? opener->createDownloadDialog(ContentKind::DataPacks, this, m_packs, m_instance, true) : nullptr;
    if (!dialog) {
        qWarning() << "No content download dialog is available";
        return;
    }
    // The member is a QPointer, so it turns null if the dialog is destroyed; the callback checks
    // it before collecting tasks from the dialog.
    m_versionDialog = dialog;
    opener->setResourceMetadata(dialog, pack->metadata());
    openGuardedDialog(
        dialog, this,
        [this](int result) {
            ContentDownloadOpener* opener = m_services.contentDownloads;
            if (result != QDialog::Accepted || !m_versionDialog || !opener)
                return;
            m_actions->runDownloads(QStringLiteral("Download Data Packs"), opener->collectDownloadTasks(m_versionDialog));
        },
        {});
}
