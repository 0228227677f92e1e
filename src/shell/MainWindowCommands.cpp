#include "shell/MainWindow.h"

#include "instances/BaseInstance.h"
#include "instances/InstanceList.h"
#include "instances/InstanceServices.h"
#include "ui/FileChooser.h"
#include "ui/WindowOpeners.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/ProgressDialog.h"
#include "tasks/Task.h"
#include "ui/instanceview/InstanceView.h"
#include "core/FileSystem.h"
#include "game/Component.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "instances/IconList.h"
#include "instances/InstanceFolderRename.h"
#include "ui/dialogs/IconPickerDialog.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

void MainWindow::addInstance(const QString& url, const QMap<QString, QString>& extraInfo, const QString& page)
{
    if (!WindowOpeners::available(&WindowOpeners::newInstance))
        return;
    // A group chosen where the command came from travels as "group"; the
    // opener takes it out before the pack sees the rest.
    QMap<QString, QString> extra = extraInfo;
    if (auto* action = qobject_cast<QAction*>(sender())) {
        const QString group = action->data().toMap().value(QStringLiteral("group")).toString();
        if (!group.isEmpty())
            extra.insert(QStringLiteral("group"), group);
    }
    WindowOpeners::installed()->newInstance(this, url, extra, page);
}

void MainWindow::runModalTask(Task* task, QWidget* parent, DownloadCenterOpener* downloads)
{
    if (!task)
        return;
    QPointer<QWidget> owner(parent);
    QObject::connect(task, &Task::failed, parent, [owner](const QString& reason) {
        QMessageBox* box = makeSelectableMessageBox(owner, tr("Error"), reason, QMessageBox::Critical, QMessageBox::Ok);
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
    });
    QObject::connect(task, &Task::succeeded, parent, [owner, task] {
        const QStringList warnings = task->warnings();
        if (warnings.isEmpty())
            return;
        QMessageBox* box =
            makeSelectableMessageBox(owner, tr("Warnings"), warnings.join(QLatin1Char('\n')), QMessageBox::Warning, QMessageBox::Ok);
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
    });
    ProgressDialog dialog(parent);
    dialog.setDownloadCenter(downloads);
    dialog.setSkipButton(true, tr("Abort"));
    dialog.runTask(task);
}

void MainWindow::on_actionAddInstance_triggered()
{
    addInstance();
}

void MainWindow::on_actionLaunchInstance_triggered()
{
    BaseInstance* instance = m_selectedInstance;
    if (!instance || instance->isRunning() || !m_services.launch)
        return;
    m_services.launch(instance);
}

void MainWindow::on_actionKillInstance_triggered()
{
    BaseInstance* instance = m_selectedInstance;
    if (!instance || !instance->isRunning() || !m_services.kill)
        return;
    m_services.kill(instance);
}

void MainWindow::on_actionEditInstance_triggered()
{
    if (m_selectedInstance)
        editInstance(m_selectedInstance);
}

bool MainWindow::ask(const QString& title, const QString& text) const
{
    QMessageBox* box = makeSelectableMessageBox(const_cast<MainWindow*>(this), title, text, QMessageBox::Warning,
                                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    box->setTextFormat(Qt::PlainText);
    const int answer = box->exec();
    box->deleteLater();
    return answer == QMessageBox::Yes;
}

void MainWindow::on_actionDeleteInstance_triggered()
{
    BaseInstance* instance = m_selectedInstance;
    if (!instance || !m_services.instances)
        return;
    if (instance->isRunning()) {
        QMessageBox* box = makeSelectableMessageBox(this, tr("Cannot Delete Running Instance"),
                                                    tr("The selected instance is currently running and cannot be deleted. Please stop the instance before attempting to delete it."),
                                                    QMessageBox::Warning, QMessageBox::Ok);
        box->exec();
        box->deleteLater();
        return;
    }
    const QString id = instance->id();
    const int shortcuts = int(instance->shortcuts().size());
    const QString suffix = shortcuts > 0 ? tr(" and its %n registered shortcut(s)", nullptr, shortcuts) : QString();
    if (!ask(tr("Confirm Deletion"),
             tr("You are about to delete \"%1\"%2.\nThis may be permanent and will completely delete the instance.\n\nAre you sure?")
                 .arg(instance->name(), suffix)))
        return;
    if (m_services.confirmLinkedInstances && !m_services.confirmLinkedInstances(id, this, tr("Deleting")))
        return;
    if (!m_services.instances->trashInstance(id))
        m_services.instances->deleteInstance(id);
    storeSelected(QString());
    view->selectionModel()->clearCurrentIndex();
    selectionBad();
}

void MainWindow::undoTrashInstance()
{
    if (!m_services.instances)
        return;
    if (!m_services.instances->undoTrashInstance()) {
        QMessageBox* box = makeSelectableMessageBox(
            this, tr("Failed to undo trashing instance"),
            tr("Some instances and shortcuts could not be restored.\nPlease check your trashbin to manually restore them."),
            QMessageBox::Warning, QMessageBox::Ok);
        box->exec();
        box->deleteLater();
    }
    ui->actionUndoTrashInstance->setEnabled(m_services.instances->hasTrashedInstance());
}

void MainWindow::on_actionCopyInstance_triggered()
{
    if (m_selectedInstance && WindowOpeners::available(&WindowOpeners::copyInstance))
        WindowOpeners::installed()->copyInstance(m_selectedInstance, this);
}

void MainWindow::on_actionExportInstance_triggered()
{
    if (m_selectedInstance && WindowOpeners::available(&WindowOpeners::exportInstance))
        WindowOpeners::installed()->exportInstance(m_selectedInstance, this);
}

void MainWindow::on_actionCreateInstanceShortcut_triggered()
{
    if (m_selectedInstance && WindowOpeners::available(&WindowOpeners::createShortcut))
        WindowOpeners::installed()->createShortcut(m_selectedInstance, this);
}

void MainWindow::on_actionViewSelectedInstFolder_triggered()
{
    if (m_selectedInstance && m_services.openPath)
        m_services.openPath(m_selectedInstance->instanceRoot(), false);
}

void MainWindow::on_actionRenameInstance_triggered()
{
    if (m_selectedInstance)
        view->edit(view->currentIndex());
}

void MainWindow::on_actionChangeInstGroup_triggered()
{
    if (!m_selectedInstance || !m_services.instances)
        return;
    const QString id = m_selectedInstance->id();
    const QString current = m_services.instances->getInstanceGroup(id);
    QStringList groups = m_services.instances->getGroups();
    groups.prepend(QString());
    bool ok = false;
    const QString name = QInputDialog::getItem(this, tr("Group name"), tr("Enter a new group name."), groups,
                                               int(groups.indexOf(current)), true, &ok)
                             .simplified();
    if (ok)
        m_services.instances->setInstanceGroup(id, name);
}

void MainWindow::renameGroup(const QString& group)
{
    if (!m_services.instances)
        return;
    bool ok = false;
    const QString answer = QInputDialog::getText(this, tr("Rename group"), tr("Enter a new group name."), QLineEdit::Normal, group, &ok);
    const QString name = answer.simplified();
    if (!ok || answer.isNull() || name == group)
        return;
    const auto refuse = [this](const QString& text) {
        QMessageBox box(QMessageBox::Warning, tr("Cannot rename group"), text, QMessageBox::Ok, this);
        box.exec();
    };
    if (name.isEmpty()) {
        refuse(tr("Cannot set empty name."));
        return;
    }
    const bool taken = m_services.instances->getGroups().contains(name, Qt::CaseInsensitive);
    if (taken && name.compare(group, Qt::CaseInsensitive) != 0) {
        refuse(tr("Group already exists. :/"));
        return;
    }
    m_services.instances->renameGroup(group, name);
}

void MainWindow::deleteGroup(const QString& group)
{
    if (!m_services.instances)
        return;
    QMessageBox box(QMessageBox::Question, tr("Delete group"), tr("Are you sure you want to delete the group '%1'?").arg(group),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setTextFormat(Qt::PlainText);
    if (box.exec() == QMessageBox::Yes)
        m_services.instances->deleteGroup(group);
}

void MainWindow::instanceRenamed(const QString& oldName, const QString& newName)
{
    BaseInstance* instance = m_selectedInstance;
    if (!instance || !m_services.instances)
        return;
    const QString root = askToUpdateInstanceDirName(instance, oldName, newName, this);
    if (root.isEmpty())
        return;
    const QString oldId = instance->id();
    const QString newId = QFileInfo(root).fileName();
    const QString group = m_services.instances->getInstanceGroup(oldId);
    const bool moveGroup = !group.isEmpty() && newId != oldId;
    if (moveGroup)
        m_services.instances->setInstanceGroup(oldId, QString());
    m_services.instances->loadList();
    if (!newId.isEmpty())
        setSelectedInstanceById(newId);
    if (moveGroup)
        m_services.instances->setInstanceGroup(newId, group);
}

void MainWindow::editInstance(BaseInstance* instance)
{
    if (!instance->canEdit()) {
        QMessageBox* box = makeSelectableMessageBox(
            this, tr("Instance not editable"),
            tr("This instance is not editable. It may be broken, invalid, or too old. Check logs for details."), QMessageBox::Critical,
            QMessageBox::Ok);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
        return;
    }
    if (WindowOpeners::available(&WindowOpeners::instanceWindow))
        WindowOpeners::installed()->instanceWindow(instance, QString());
}

void MainWindow::on_actionChangeInstIcon_triggered()
{
    if (!m_selectedInstance || !m_services.icons)
        return;
    IconPickerDialog dialog({ InstanceServices::get(), FileChooser::get() }, this);
    if (dialog.execWithSelection(m_selectedInstance->iconKey()) != QDialog::Accepted)
        return;
    m_selectedInstance->setIconKey(dialog.selectedIconKey);
    setCurrentIcon(dialog.selectedIconKey);
}

void MainWindow::on_actionExportInstanceZip_triggered()
{
    on_actionExportInstance_triggered();
}

void MainWindow::on_actionExportInstanceMrPack_triggered()
{
    if (m_selectedInstance && WindowOpeners::available(&WindowOpeners::exportPack))
        WindowOpeners::installed()->exportPack(m_selectedInstance, QStringLiteral("modrinth"), this);
}

void MainWindow::on_actionExportInstanceFlamePack_triggered()
{
    if (!m_selectedInstance)
        return;
    if (auto* minecraft = dynamic_cast<MinecraftInstance*>(m_selectedInstance.data())) {
        const ComponentPtr game =
            minecraft->getPackProfile() ? minecraft->getPackProfile()->getComponent(QStringLiteral("net.minecraft")) : nullptr;
        const auto file = game ? game->getVersionFile() : nullptr;
        if (file && file->type == QLatin1String("snapshot")) {
            QMessageBox box(this);
            box.setText(QStringLiteral("Snapshots are currently not supported by CurseForge modpacks."));
            box.exec();
            return;
        }
    }
    if (WindowOpeners::available(&WindowOpeners::exportPack))
        WindowOpeners::installed()->exportPack(m_selectedInstance, QStringLiteral("curseforge"), this);
}

namespace {

// Shows the boxes one after the other without holding up the caller (start-up
// goes on behind them); each is window-modal over parent.
void showInOrder(QPointer<QWidget> parent, QList<std::pair<QString, QString>> boxes)
{
    if (boxes.isEmpty() || !parent)
        return;
    const auto [text, informative] = boxes.takeFirst();
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setText(text);
    box->setInformativeText(informative);
    box->setDefaultButton(QMessageBox::Ok);
    QObject::connect(box, &QMessageBox::finished, parent, [parent, boxes] { showInOrder(parent, boxes); });
    box->open();
}

}  // namespace

void MainWindow::checkInstancePathForProblems(QWidget* parent, const QString& instanceDir, const QString& displayName)
{
    const QString path = QDir(instanceDir).absolutePath();
    QList<std::pair<QString, QString>> boxes;
    if (FS::hasProblematicJavaPathChars(QDir(path)))
        boxes.append({ tr("Your instance folder contains '!' and this is known to cause Java problems!"),
                       tr("You have now two options: <br/> - change the instance folder in the settings <br/> - move this installation of %1 to a different folder")
                           .arg(displayName) });
    const QString problem = tr("This is a problem: <br/> - The launcher will likely be deleted without warning by the operating system <br/> - close the launcher now and extract it to a real location, not a temporary folder");
    const QString temp = QDir::tempPath();
    if (path.contains(QLatin1String("Rar$"), Qt::CaseInsensitive))
        boxes.append({ tr("Your instance folder contains 'Rar$' - that means you haven't extracted the launcher archive!"), problem });
    else if (path.startsWith(temp) || path.contains(QLatin1String("/TempState/")))
        boxes.append({ tr("Your instance folder is in a temporary folder: '%1'!").arg(temp), problem });
    showInOrder(parent, boxes);
}
