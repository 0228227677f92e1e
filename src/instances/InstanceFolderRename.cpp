/*
 * Moves an instance's folder to match a changed name, asking first where the settings call for it.
 * The entry function picks a new path, drops out where no move is wanted or possible, then leads
 * through up to two questions: whether to rename at all, and whether to go on despite linked
 * instances. Answers come through callbacks, so the outcome goes to done instead of being
 * returned: the new root after a move, an empty string when the folder was not moved.
 */
#include "instances/InstanceFolderRename.h"

#include "core/FileSystem.h"
#include "core/settings/SettingsObject.h"
#include "instances/BaseInstance.h"
#include "instances/InstanceList.h"
#include "instances/InstancePrompts.h"
#include "instances/InstanceServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace {
// Free functions have no QObject class to supply tr(), so the translation context is named here.
// The default n of -1 means that no count is involved.
QString tr(const char* text, int n = -1)
{
    return QCoreApplication::translate("InstanceFolderRename", text, nullptr, n);
}
}  // namespace

namespace {

// The last step of a rename, once every question is answered.
QString moveInstanceFolder(BaseInstance* instance, const QString& oldRoot, const QString& newRoot, QWidget* parent)
{
    if (!instance->syncInstanceDirName(newRoot)) {
        InstancePrompts::get()->warn(
            parent, tr("Cannot rename instance"),
            tr("An error occurred when performing the following renaming operation: <br/> - Old instance "
               "root: %1<br/> - New instance root: %2<br/>Only the metadata is renamed.")
                .arg(oldRoot.toHtmlEscaped(), newRoot.toHtmlEscaped()));
        return {};
    }
    return newRoot;
}

}  // namespace

// The early exits call done before this function returns, so the caller must be ready for the
// result by then.
void askToUpdateInstanceDirName(BaseInstance* instance, const QString& oldName, const QString& newName,
                                QWidget* parent, QObject* context, std::function<void(const QString& newRoot)> done)
{
    if (!instance || oldName == newName)
        return done({});
    SettingsObject* settings = InstanceServices::get()->settings();
    // Without a settings object the user is asked.
    const QString mode = settings ? settings->get("InstRenamingMode").toString() : QStringLiteral("AskEverytime");
    if (mode == QLatin1String("MetadataOnly"))
        return done({});

    const QString oldRoot = instance->instanceRoot();
    const QString parentFolder = QFileInfo(oldRoot).absolutePath();
    InstanceList* list = InstanceServices::get()->instanceList();
    const QStringList roots = list ? list->instanceRoots() : QStringList{ parentFolder };
    const QString folderName = FS::uniqueDirName(newName, roots);
    if (folderName.isEmpty())
        return done({});
    // The folder stays beside its old place: with an old root of /data/Foo and the folder name
    // Bar, the new root is /data/Bar.
    const QString newRoot = FS::combinePath(parentFolder, folderName);
    if (newRoot == oldRoot)
        return done({});
    // The folder already bears the new name; the search only found a numbered variant of it.
    if (oldRoot == FS::combinePath(parentFolder, newName))
        return done({});

    InstancePrompts* prompts = InstancePrompts::get();
    // This and the running check come before the questions, so nobody is asked about a move
    // already ruled out.
    if (QFileInfo::exists(newRoot)) {
        // The box shows rich text; the paths hold names typed or taken from packs.
        prompts->warn(parent, tr("Cannot rename instance"),
                      tr("New instance root (%1) already exists. <br />Only the metadata will be renamed.")
                          .arg(newRoot.toHtmlEscaped()));
        return done({});
    }
    if (instance->isRunning()) {
        prompts->warn(parent, tr("Cannot rename instance folder"),
                      tr("The instance folder cannot be renamed while the instance is running.\n\nOnly the instance "
                         "name will be changed. The folder will keep its current name."));
        return done({});
    }

    // The instance may go while a question is open.
    const QPointer<BaseInstance> guard(instance);
    const QString id = instance->id();
    // Last step of both routes below. The guard is tested here, right before the move, because
    // either question may have outlasted the instance.
    auto afterLinked = [guard, oldRoot, newRoot, parent, done](bool proceed) {
        if (!proceed || !guard)
            return done({});
        done(moveInstanceFolder(guard, oldRoot, newRoot, parent));
    };
    // A mode other than the two named ones skips the first question, but not the one about linked
    // instances.
    if (mode != QLatin1String("AskEverytime"))
        return confirmLinkedInstances(id, parent, tr("Renaming"), context, afterLinked);

    YesNoQuestion question;
    question.title = tr("Rename instance folder");
    question.text = tr("Would you also like to rename the instance folder?\n\nOld name: %1\nNew name: %2")
                        .arg(oldName, newName);
    question.checkBoxText = tr("&Remember my choice");
    prompts->askYesNo(parent, question, context, [id, parent, context, afterLinked, done](YesNoAnswer answer) {
        SettingsObject* settings = InstanceServices::get()->settings();
        // A ticked box also remembers a No: it stores MetadataOnly, and the next call then ends
        // before any question.
        if (answer.checked && settings)
            settings->set("InstRenamingMode", answer.yes ? QStringLiteral("PhysicalDir") : QStringLiteral("MetadataOnly"));
        if (!answer.yes)
            return done({});
        confirmLinkedInstances(id, parent, tr("Renaming"), context, afterLinked);
    });
}

// Takes the id instead of the instance, so it can still be called after the instance is gone.
void confirmLinkedInstances(const QString& id, QWidget* parent, const QString& verb, QObject* context,
                            std::function<void(bool proceed)> answer)
{
    InstanceList* list = InstanceServices::get()->instanceList();
    const QStringList linked = list ? list->getLinkedInstancesById(id) : QStringList();
    // With nothing linked, the answer is given at once, inside this call.
    if (linked.isEmpty())
        return answer(true);
    YesNoQuestion question;
    question.title = tr("There are linked instances");
    // The count selects the plural form. Both values go in through one arg() call, so a "%2"
    // within a listed entry is left as it is.
    question.text = tr("The following instance(s) might reference files in this instance:\n\n%1\n\n%2 it could break "
                       "the other instance(s), \n\nDo you wish to proceed?",
                       int(linked.size()))
                        .arg(linked.join(QLatin1Char('\n')), verb);
    question.warning = true;
    question.defaultNo = true;
    InstancePrompts::get()->askYesNo(parent, question, context, [answer](YesNoAnswer given) { answer(given.yes); });
}
