/*
 * Runs the window's commands on the selected instance and on instance groups. A command looks up
 * the selection through selected(), returns quietly when that or a service it needs is missing,
 * and then hands on to a window opener, a callback or the instance list. Questions do not block:
 * the answer arrives in a handler later, so handlers hold an id, a group name or a guarded pointer
 * and check again before they act. A renamed instance passes from instanceRenamed() to
 * instanceFolderRenamed(), which carries selection and group over to the new id. The two static
 * helpers work without a commands object.
 */
#include "shell/MainWindowCommands.h"

#include "instances/BaseInstance.h"
#include "instances/InstanceList.h"
#include "instances/InstanceServices.h"
#include "ui/FileChooser.h"
#include "ui/WindowOpeners.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/dialogs/ProgressDialog.h"
#include "tasks/Task.h"
#include "ui/instanceview/InstanceView.h"
#include "shell/MainWindowLibrary.h"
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
#include <QPointer>

MainWindowCommands::Services MainWindowCommands::servicesFrom(const MainWindow::Services& s)
{
    return {
        .instances = s.instances,
        .icons = s.icons,
        .launch = s.launch,
        .kill = s.kill,
        .openPath = s.openPath,
        .confirmLinkedInstances = s.confirmLinkedInstances,
        .ui = s.ui,
    };
}

MainWindowCommands::MainWindowCommands(MainWindow* window, Services services)
    : QObject(window), m_window(window), ui(window->ui), m_services(std::move(services))
{
    // The actions reach these through the window's on_action..._triggered slots.
}

// Null when nothing is selected; the commands test for that before they use the result.
BaseInstance* MainWindowCommands::selected() const
{
    return m_window->library()->selectedInstance();
}

void MainWindowCommands::addInstance(const QString& url, const QMap<QString, QString>& extraInfo, const QString& page)
{
    if (!WindowOpeners::available(m_services.ui.openers, &WindowOpeners::newInstance))
        return;
    // A group chosen where the command came from travels as "group"; the
    // opener takes it out before the pack sees the rest.
    QMap<QString, QString> extra = extraInfo;
    // With no action behind the call, the extras go on as given. A non-empty group from the action
    // replaces a "group" already in the extras.
    if (auto* action = qobject_cast<QAction*>(sender())) {
        const QString group = action->data().toMap().value(QStringLiteral("group")).toString();
        if (!group.isEmpty())
            extra.insert(QStringLiteral("group"), group);
    }
    m_services.ui.openers->newInstance(m_window, url, extra, page);
}

// Returns the dialog so that the caller can follow it, or null when there is no task. The dialog
// is a child of parent and takes the task over.
ProgressDialog* MainWindowCommands::runModalTask(std::unique_ptr<Task> task, QWidget* parent, DownloadCenterOpener* downloads)
{
    if (!task)
        return nullptr;
    auto* dialog = new ProgressDialog(parent);
    dialog->setDownloadCenter(downloads);
    dialog->setSkipButton(true, tr("Abort"));
    // The window raises these itself once the task ends: nothing here waits.
    dialog->setOutcomeBoxes(tr("Error"), tr("Warnings"));
    // Comes last: the download centre, the Abort button and the outcome boxes have to be set up
    // before the task runs.
    dialog->runOwnedTask(std::move(task));
    return dialog;
}

void MainWindowCommands::addInstanceFromAction()
{
    addInstance();
}

void MainWindowCommands::launchSelected()
{
    BaseInstance* instance = selected();
    // An instance that is already running is not launched a second time; killSelected() has the
    // opposite test.
    if (!instance || instance->isRunning() || !m_services.launch)
        return;
    m_services.launch(instance);
}

void MainWindowCommands::killSelected()
{
    BaseInstance* instance = selected();
    if (!instance || !instance->isRunning() || !m_services.kill)
        return;
    m_services.kill(instance);
}

void MainWindowCommands::editSelected()
{
    if (BaseInstance* instance = selected())
        editInstance(instance);
}

void MainWindowCommands::ask(const QString& title, const QString& text, std::function<void()> onYes)
{
    // No is the default button, so pressing Enter at once does not confirm.
    QMessageBox* box = makeSelectableMessageBox(m_window, title, text, QMessageBox::Warning,
                                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // Texts passed in can hold instance names; as plain text, a name such as "<b>x</b>" shows as
    // typed instead of being read as markup.
    box->setTextFormat(Qt::PlainText);
    openGuardedDialog(box, this, [onYes = std::move(onYes)](int answer) {
        if (answer == QMessageBox::Yes)
            onYes();
    }, {});
}

void MainWindowCommands::deleteSelected()
{
    BaseInstance* instance = selected();
    if (!instance || !m_services.instances)
        return;
    // Refused before any question is asked. The same test is made again after the answer, as the
    // instance can be started while the box is open.
    if (instance->isRunning()) {
        QMessageBox* box = makeSelectableMessageBox(m_window, tr("Cannot Delete Running Instance"),
                                                    tr("The selected instance is currently running and cannot be deleted. Please stop the instance before attempting to delete it."),
                                                    QMessageBox::Warning, QMessageBox::Ok);
        openNotice(box);
        return;
    }
    // The id is kept instead of the pointer, which may dangle by the time the answer comes.
    const QString id = instance->id();
    const int shortcuts = int(instance->shortcuts().size());
    // With two shortcuts the question reads: delete "Name" and its 2 registered shortcut(s). With
    // none the suffix is empty.
    const QString suffix = shortcuts > 0 ? tr(" and its %n registered shortcut(s)", nullptr, shortcuts) : QString();
    // Takes a bool because it also serves as the answer callback of confirmLinkedInstances; false
    // leaves the instance alone.
    const auto remove = [this, id](bool proceed) {
        if (!proceed || !m_services.instances)
            return;
        // The trash is tried first, as undoTrashInstance() can bring an instance back from there.
        // The permanent deletion runs when trashing returns false.
        if (!m_services.instances->trashInstance(id))
            m_services.instances->deleteInstance(id);
        m_window->library()->clearSelection();
    };
    // The two-argument arg() fills both places in one pass, so a name that itself contains "%2" is
    // not expanded with the suffix.
    ask(tr("Confirm Deletion"),
        tr("You are about to delete \"%1\"%2.\nThis may be permanent and will completely delete the instance.\n\nAre you sure?")
            .arg(instance->name(), suffix),
        [this, id, remove] {
            // The answer came later: the instance may have gone or started meanwhile.
            BaseInstance* still = m_services.instances ? m_services.instances->getInstanceById(id) : nullptr;
            if (!still || still->isRunning())
                return;
            // A second question may follow the first. It gets remove as its answer callback, so
            // the deletion waits for that reply too; without the service, Yes to the first
            // question is enough.
            if (m_services.confirmLinkedInstances)
                m_services.confirmLinkedInstances(id, m_window, tr("Deleting"), this, remove);
            else
                remove(true);
        });
}

void MainWindowCommands::undoTrashInstance()
{
    if (!m_services.instances)
        return;
    // False means that something could not be restored. The user is told, and the code goes on to
    // refresh the action.
    if (!m_services.instances->undoTrashInstance()) {
        QMessageBox* box = makeSelectableMessageBox(
            m_window, tr("Failed to undo trashing instance"),
            tr("Some instances and shortcuts could not be restored.\nPlease check your trashbin to manually restore them."),
            QMessageBox::Warning, QMessageBox::Ok);
        openNotice(box);
    }
    // Read again after success and failure alike, since further trashed instances may remain to be
    // undone.
    ui->actionUndoTrashInstance->setEnabled(m_services.instances->hasTrashedInstance());
}

void MainWindowCommands::copySelected()
{
    // available() is asked before the opener is used, so the command does nothing when that window
    // is not provided. The export and shortcut commands below follow the same pattern.
    if (selected() && WindowOpeners::available(m_services.ui.openers, &WindowOpeners::copyInstance))
        m_services.ui.openers->copyInstance(selected(), m_window);
}

void MainWindowCommands::exportSelected()
{
    if (selected() && WindowOpeners::available(m_services.ui.openers, &WindowOpeners::exportInstance))
        m_services.ui.openers->exportInstance(selected(), m_window);
}

void MainWindowCommands::createShortcut()
{
    if (selected() && WindowOpeners::available(m_services.ui.openers, &WindowOpeners::createShortcut))
        m_services.ui.openers->createShortcut(selected(), m_window);
}

void MainWindowCommands::openSelectedFolder()
{
    // The false is the create argument: the folder is opened, not made if it is absent.
    if (selected() && m_services.openPath)
        m_services.openPath(selected()->instanceRoot(), false);
}

void MainWindowCommands::renameSelected()
{
    InstanceView* view = m_window->library()->view();
    // Starts in-place editing in the view, at its current index. The new name is handled
    // elsewhere, not on return from edit().
    if (selected())
        view->edit(view->currentIndex());
}

void MainWindowCommands::changeGroup()
{
    if (!selected() || !m_services.instances)
        return;
    const QString id = selected()->id();
    const QString current = m_services.instances->getInstanceGroup(id);
    QStringList groups = m_services.instances->getGroups();
    // The empty first entry lets the user pick "no group" from the list.
    groups.prepend(QString());
    auto* dialog = new QInputDialog(m_window);
    dialog->setWindowTitle(tr("Group name"));
    dialog->setLabelText(tr("Enter a new group name."));
    dialog->setComboBoxItems(groups);
    dialog->setComboBoxEditable(true);
    // Set after the items and the editable flag, so the box opens on the instance's present group
    // and not on the first entry.
    dialog->setTextValue(current);
    // The handler reads the text from the dialog, so the dialog must still exist when it runs.
    openGuardedDialog(dialog, this, [this, dialog, id](int result) {
        // The instance may have been removed while the dialog was open; its id is then unknown and
        // the answer is dropped.
        if (result != QDialog::Accepted || !m_services.instances || !m_services.instances->getInstanceById(id))
            return;
        // simplified() trims the ends and joins inner runs of white space: "  My   packs " is
        // stored as "My packs". A blank answer takes the instance out of its group.
        m_services.instances->setInstanceGroup(id, dialog->textValue().simplified());
    }, {});
}

void MainWindowCommands::renameGroup(const QString& group)
{
    if (!m_services.instances)
        return;
    auto* dialog = new QInputDialog(m_window);
    dialog->setWindowTitle(tr("Rename group"));
    dialog->setLabelText(tr("Enter a new group name."));
    dialog->setTextEchoMode(QLineEdit::Normal);
    dialog->setTextValue(group);
    openGuardedDialog(dialog, this, [this, dialog, group](int result) {
        if (result == QDialog::Accepted)
            renameGroupTo(group, dialog->textValue());
    }, {});
}

// Checks the answer apart from the dialog that asked for it. A null answer or an unchanged name
// ends it without a message; an empty or taken name is refused with a notice.
void MainWindowCommands::renameGroupTo(const QString& group, const QString& answer)
{
    const QString name = answer.simplified();
    if (!m_services.instances || answer.isNull() || name == group)
        return;
    const auto refuse = [this](const QString& text) {
        openNotice(new QMessageBox(QMessageBox::Warning, tr("Cannot rename group"), text, QMessageBox::Ok, m_window));
    };
    if (name.isEmpty()) {
        refuse(tr("Cannot set empty name."));
        return;
    }
    // Group names are compared without regard to case, but a group may change its own case.
    // Renaming "mods" to "Mods" finds "mods" in the list, yet passes because the two differ in
    // case alone. Renaming "mods" to "Tech" while "tech" exists is refused.
    const bool taken = m_services.instances->getGroups().contains(name, Qt::CaseInsensitive);
    if (taken && name.compare(group, Qt::CaseInsensitive) != 0) {
        refuse(tr("Group already exists. :/"));
        return;
    }
    m_services.instances->renameGroup(group, name);
}

void MainWindowCommands::deleteGroup(const QString& group)
{
    if (!m_services.instances)
        return;
    auto* box = new QMessageBox(QMessageBox::Question, tr("Delete group"), tr("Are you sure you want to delete the group '%1'?").arg(group),
                                QMessageBox::Yes | QMessageBox::No, m_window);
    // The group name is the user's own text and must not be read as markup.
    box->setTextFormat(Qt::PlainText);
    openGuardedDialog(box, this, [this, group](int answer) {
        if (answer == QMessageBox::Yes && m_services.instances)
            m_services.instances->deleteGroup(group);
    }, {});
}

void MainWindowCommands::instanceRenamed(const QString& oldName, const QString& newName)
{
    // Acts on the selected instance, so the one just renamed has to be the selection when this is
    // called.
    BaseInstance* instance = selected();
    if (!instance || !m_services.instances)
        return;
    // The id is captured now, before the folder moves, because the group is still filed under it
    // when instanceFolderRenamed() runs.
    askToUpdateInstanceDirName(instance, oldName, newName, m_window, this,
                               [this, oldId = instance->id()](const QString& root) { instanceFolderRenamed(oldId, root); });
}

void MainWindowCommands::instanceFolderRenamed(const QString& oldId, const QString& root)
{
    if (root.isEmpty() || !m_services.instances)
        return;
    // The folder's name serves as the instance's id: a root ending in "/instances/New" gives
    // "New".
    const QString newId = QFileInfo(root).fileName();
    const QString group = m_services.instances->getInstanceGroup(oldId);
    const bool moveGroup = !group.isEmpty() && newId != oldId;
    // The group moves in two steps around the reload. For "Old" in group "Tech" renamed to "New",
    // the entry for "Old" is cleared, the list is loaded so that it knows "New", and then "New" is
    // put into "Tech". Setting it before the reload would name an instance the list does not have
    // yet.
    if (moveGroup)
        m_services.instances->setInstanceGroup(oldId, QString());
    m_services.instances->loadList();
    if (!newId.isEmpty())
        m_window->library()->setSelectedInstanceById(newId);
    if (moveGroup)
        m_services.instances->setInstanceGroup(newId, group);
}

// The instance must not be null; editSelected() tests that before it calls.
void MainWindowCommands::editInstance(BaseInstance* instance)
{
    if (!instance->canEdit()) {
        QMessageBox* box = makeSelectableMessageBox(
            m_window, tr("Instance not editable"),
            tr("This instance is not editable. It may be broken, invalid, or too old. Check logs for details."), QMessageBox::Critical,
            QMessageBox::Ok);
        openNotice(box);
        return;
    }
    if (WindowOpeners::available(m_services.ui.openers, &WindowOpeners::instanceWindow))
        m_services.ui.openers->instanceWindow(instance, QString());
}

void MainWindowCommands::changeIcon()
{
    if (!selected() || !m_services.icons)
        return;
    // The instance may be removed while the picker is open: the answer then
    // goes nowhere.
    QPointer<BaseInstance> instance = selected();
    // The picker opens on the instance's present icon, and the callback gets the chosen key.
    IconPickerDialog::openWithSelection({ m_services.ui.instances, m_services.ui.files }, m_window,
                                        instance->iconKey(), [this, instance](const QString& key) {
                                            if (!instance)
                                                return;
                                            instance->setIconKey(key);
                                            // The user may have selected another instance
                                            // meanwhile. The icon shown by the window changes only
                                            // if the answer belongs to the instance now selected.
                                            if (selected() == instance)
                                                m_window->library()->setCurrentIcon(key);
                                        });
}

void MainWindowCommands::exportModrinthPack()
{
    // Both pack exports use the same opener; the string tells it which format to write.
    if (selected() && WindowOpeners::available(m_services.ui.openers, &WindowOpeners::exportPack))
        m_services.ui.openers->exportPack(selected(), QStringLiteral("modrinth"), m_window);
}

void MainWindowCommands::exportCurseForgePack()
{
    BaseInstance* instance = selected();
    if (!instance)
        return;
    // Instances of another type skip the snapshot check and go straight to the export.
    if (auto* minecraft = dynamic_cast<MinecraftInstance*>(instance)) {
        // Profile, component and version file may each be absent. A gap in that chain means that
        // the type is unknown, and the export then goes ahead.
        const ComponentPtr game =
            minecraft->getPackProfile() ? minecraft->getPackProfile()->getComponent(QStringLiteral("net.minecraft")) : nullptr;
        const auto file = game ? game->getVersionFile() : nullptr;
        if (file && file->type == QLatin1String("snapshot")) {
            auto* box = new QMessageBox(m_window);
            box->setText(QStringLiteral("Snapshots are currently not supported by CurseForge modpacks."));
            openNotice(box);
            return;
        }
    }
    if (WindowOpeners::available(m_services.ui.openers, &WindowOpeners::exportPack))
        m_services.ui.openers->exportPack(instance, QStringLiteral("curseforge"), m_window);
}

namespace {

// Shows the boxes one after the other without holding up the caller (start-up
// goes on behind them); each is window-modal over parent.
struct PathProblem {
    // The main line of the box.
    QString text;
    // The longer text under it, written with <br/> line breaks.
    QString informative;
    // Empty keeps the box's own title. The default value lets an entry leave it out.
    QString title{};
};

// Shows the first box and calls itself with the rest when that one closes. Two problems give a box
// with one left, then a box with none left, then a call that returns at once. The guarded parent
// ends the chain if the window goes away in between.
void showInOrder(QPointer<QWidget> parent, QList<PathProblem> boxes)
{
    if (boxes.isEmpty() || !parent)
        return;
    // takeFirst() also shortens the list, and the handler below copies what remains.
    const auto [text, informative, title] = boxes.takeFirst();
    auto* box = new QMessageBox(parent);
    if (!title.isEmpty())
        box->setWindowTitle(title);
    box->setText(text);
    box->setInformativeText(informative);
    box->setDefaultButton(QMessageBox::Ok);
    openGuardedDialog(box, parent, [parent, boxes](int) { showInOrder(parent, boxes); }, {});
}

}  // namespace

void MainWindowCommands::checkInstancePathForProblems(QWidget* parent, const QString& instanceDir, const QString& displayName)
{
    const QString path = QDir(instanceDir).absolutePath();
    QList<PathProblem> boxes;
    if (FS::hasProblematicJavaPathChars(QDir(path)))
        boxes.append({ tr("Your instance folder contains '!' and this is known to cause Java problems!"),
                       tr("You have now two options: <br/> - change the instance folder in the settings <br/> - move this installation of %1 to a different folder")
                           .arg(displayName) });
    const QString problem = tr("This is a problem: <br/> - The launcher will likely be deleted without warning by the operating system <br/> - close the launcher now and extract it to a real location, not a temporary folder");
    const QString temp = QDir::tempPath();
    // An archive opened without extracting usually sits in the temporary folder as well. The else
    // keeps it to the more exact message, so at most two boxes appear: one for '!' and one for the
    // location.
    if (path.contains(QLatin1String("Rar$"), Qt::CaseInsensitive))
        boxes.append({ tr("Your instance folder contains 'Rar$' - that means you haven't extracted the launcher archive!"), problem });
    else if (path.startsWith(temp) || path.contains(QLatin1String("/TempState/")))
        boxes.append({ tr("Your instance folder is in a temporary folder: '%1'!").arg(temp), problem,
                       tr("Instance folder in a temporary folder") });
    showInOrder(parent, boxes);
}
