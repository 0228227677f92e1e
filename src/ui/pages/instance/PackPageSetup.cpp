/*
 * Fills the toolbar of a pack page in one call, with texts from the caller's struct and handlers
 * passed in as functions. Each connection has the page as its context, so no handler runs once the
 * page is destroyed. Call it once per page, since a second call would connect the handlers again.
 */
#include "ui/pages/instance/PackPageSetup.h"

#include "ui/widgets/WideBar.h"

#include <QAction>
#include <QMenu>

void PackPageSetup::wire(ExternalResourcesPage* page, const ExternalResourcesPage::Ui& ui, const Texts& texts,
                         std::function<void()> download, std::function<void()> update,
                         std::function<void()> deleteMetadata, std::function<void()> changeVersion)
{
    ui.actionDownloadItem->setText(texts.downloadText);
    ui.actionDownloadItem->setToolTip(texts.downloadToolTip);
    ui.actionDownloadItem->setEnabled(true);
    ui.actionsToolbar->insertActionBefore(ui.actionAddItem, ui.actionDownloadItem);
    QObject::connect(ui.actionDownloadItem, &QAction::triggered, page, download);

    ui.actionUpdateItem->setToolTip(texts.updateToolTip);
    QObject::connect(ui.actionUpdateItem, &QAction::triggered, page, update);
    ui.actionsToolbar->insertActionBefore(ui.actionAddItem, ui.actionUpdateItem);

    auto* menu = new QMenu(page);
    // A second action with the same handler puts the update check inside the menu too; its text is
    // copied once, here.
    QAction* check = menu->addAction(ui.actionUpdateItem->text());
    QObject::connect(check, &QAction::triggered, page, update);
    menu->addAction(ui.actionResetItemMetadata);
    QObject::connect(ui.actionResetItemMetadata, &QAction::triggered, page, deleteMetadata);
    ui.actionUpdateItem->setMenu(menu);

    if (!texts.changeVersionToolTip.isEmpty())
        ui.actionChangeVersion->setToolTip(texts.changeVersionToolTip);
    QObject::connect(ui.actionChangeVersion, &QAction::triggered, page, changeVersion);
    // Each insertion is placed against an action already in position, so these calls depend on
    // their order: download, update, change version, lock, unlock, then Add File.
    ui.actionsToolbar->insertActionAfter(ui.actionUpdateItem, ui.actionChangeVersion);

    ui.actionsToolbar->insertActionAfter(ui.actionChangeVersion, ui.actionLockUpdates);
    ui.actionsToolbar->insertActionAfter(ui.actionLockUpdates, ui.actionUnlockUpdates);
}
