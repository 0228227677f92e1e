/*
 * Makes copies of an instance and uses them to narrow down which mod causes a failure. The
 * isolation page asks for a sandbox copy, disables some mods in it, records the test in the
 * instance's "isolation" feature and offers to launch it; a later answer shrinks the recorded
 * candidates. Copying goes through a dialog whose named widgets are read back once it is accepted,
 * then a task with a progress window, and the new instance is handed on by callback. These steps
 * are asynchronous, so conditions such as the instance being stopped are checked again after
 * waiting.
 */
#include "studio/StudioCopies.h"

#include "game/MinecraftInstance.h"
#include "instances/InstanceCopyOptions.h"
#include "instances/InstanceCopyTask.h"
#include "instances/InstanceList.h"
#include "studio/AllInstances.h"
#include "studio/ModIsolation.h"
#include "studio/StudioContext.h"
#include "studio/StudioKit.h"
#include "studio/StudioServices.h"
#include "studio/StudioStore.h"
#include "studio/ToolDialog.h"
#include "ui/dialogs/DownloadCenterOpener.h"
#include "ui/dialogs/ProgressDialog.h"

#include <QCheckBox>
#include <QDateTime>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <memory>

namespace Quorvale::Studio {

namespace {

// A value that is missing or not an array gives an empty list, which the callers take as nothing
// stored.
QStringList texts(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& element : value.toArray())
        list.append(element.toString());
    return list;
}

}  // namespace

// The caller owns the returned page, which is not shown yet. Both modes share the list and the
// copy step; safeCopy disables the checked mods, while the wizard picks half of the candidates and
// adds the buttons that record a test's outcome.
ToolDialog* makeModIsolationPage(const StudioContext& services, QWidget* parent, MinecraftInstance* instance, bool safeCopy)
{
    // The page's state for its life: the stored isolation object and the candidates shown.
    struct State {
        QJsonObject isolation;
        QStringList candidates;
    };
    // Shared by the button callbacks, which run after this function has returned.
    auto state = std::make_shared<State>();
    state->isolation = readFeatures(instance->instanceRoot()).value(QLatin1String("isolation")).toObject();
    state->candidates = texts(state->isolation.value(QLatin1String("candidates")));
    // Without stored candidates, as on a first visit or after a reset, the search starts from the
    // mods of the instance. Otherwise it resumes with the narrowed list.
    if (state->candidates.isEmpty())
        state->candidates = modJarNames(instance->gameRoot());

    auto* page = new ToolDialog(parent, safeCopy ? QStringLiteral("Safe launch copy") : QStringLiteral("Mod isolation wizard"));
    page->setObjectName(QStringLiteral("quorvaleModIsolation"));
    page->addText(QStringLiteral("Tests run in a separate instance without worlds. A dependency error in a reduced mod set is inconclusive. Mod interactions may require testing multiple combinations."));
    auto* list = new QListWidget(page);
    list->setObjectName(QStringLiteral("isolationCandidates"));
    list->setAccessibleName(QStringLiteral("Suspected mods"));
    for (const QString& candidate : std::as_const(state->candidates)) {
        auto* item = new QListWidgetItem(candidate, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    page->layout->addWidget(list, 1);

    page->addButton(safeCopy ? QStringLiteral("CREATE COPY WITH CHECKED MODS DISABLED")
                             : QStringLiteral("CREATE TEST COPY WITH HALF DISABLED"),
                    [services, page, instance, safeCopy, state, list] {
                        QStringList names;
                        if (safeCopy) {
                            for (int row = 0; row < list->count(); ++row)
                                if (list->item(row)->checkState() == Qt::Checked)
                                    names.append(list->item(row)->text());
                        } else {
                            // The half is taken from the whole candidate list; check marks count
                            // only for the safe copy.
                            names = halfToDisable(state->candidates);
                        }
                        // Nothing is stored until the copy exists and its mods are disabled, so a
                        // cancelled or failed attempt leaves the earlier isolation record as it
                        // was.
                        duplicate(services, page, instance, true, [services, page, instance, state, names](MinecraftInstance* copy) {
                            if (!copy)
                                return;
                            if (const QString failed = disableMods(copy->gameRoot(), names); !failed.isEmpty()) {
                                report(page, QStringLiteral("Test preparation failed"), failed);
                                return;
                            }
                            // The candidates are stored together with the disabled names, because
                            // the outcome buttons need both, possibly after the page was closed
                            // and opened again.
                            state->isolation.insert(QStringLiteral("candidates"), QJsonArray::fromStringList(state->candidates));
                            state->isolation.insert(QStringLiteral("disabled"), QJsonArray::fromStringList(names));
                            state->isolation.insert(QStringLiteral("testInstance"), copy->id());
                            // A failed write has told the user; the copy is still offered.
                            setFeature(page, instance, QStringLiteral("isolation"), state->isolation);
                            services.studio->showInstanceWindow(copy, QStringLiteral("mods"));
                            confirm(page, QStringLiteral("Launch sandbox?"),
                                    QStringLiteral("Start the isolated copy at its title screen. The original instance has not been changed."),
                                    [services, copyGuard = QPointer(copy)] {
                                        // The prompt may stay open for a while; the guarded
                                        // pointer turns the answer into nothing if the copy was
                                        // removed meanwhile.
                                        if (copyGuard)
                                            services.studio->launch(copyGuard, QString());
                                    });
                        });
                    });
    if (!safeCopy) {
        // Applies a test's outcome. With A, B, C and D suspected and A and B disabled, a passing
        // test points to A and B (keepDisabled true), the same failure to C and D (false).
        const auto narrow = [page, instance, state](bool keepDisabled) {
            // No recorded test means there is no outcome to apply, so the page stays open and
            // unchanged.
            const QStringList disabled = texts(state->isolation.value(QLatin1String("disabled")));
            if (disabled.isEmpty())
                return;
            state->isolation.insert(QStringLiteral("candidates"),
                                    QJsonArray::fromStringList(narrowedCandidates(state->candidates, disabled, keepDisabled)));
            // An outcome counts once: without this key, another answer does nothing until a new
            // test copy is made.
            state->isolation.remove(QStringLiteral("disabled"));
            // Closed once written, so a failed write is told over the page.
            setFeature(page, instance, QStringLiteral("isolation"), state->isolation, [page](bool) { page->accept(); });
        };
        page->addButton(QStringLiteral("TEST PASSED — NARROW TO DISABLED HALF"), [narrow] { narrow(true); });
        page->addButton(QStringLiteral("SAME FAILURE — NARROW TO ENABLED HALF"), [narrow] { narrow(false); });
        page->addButton(QStringLiteral("RESET CANDIDATES"), [page, instance] {
            // An empty object also drops the recorded test, so the next page lists the instance's
            // mods again.
            setFeature(page, instance, QStringLiteral("isolation"), QJsonObject(), [page](bool) { page->accept(); });
        });
    }
    page->doneButton();
    list->setFocus();
    return page;
}

void modIsolation(const StudioContext& services, QWidget* parent, MinecraftInstance* instance, bool safeCopy)
{
    // Refused before the page is built; duplicate() checks once more when a copy is asked for.
    if (!requireStopped(parent, instance))
        return;
    // The page acts on the instance; it closes when the instance goes.
    openPage(makeModIsolationPage(services, parent, instance, safeCopy), instance);
}

// Only builds the dialog; the copying reads its widgets by object name after acceptance, so those
// names must match the ones looked up in runCopy(). The sandbox flag changes the title, the
// suggested name and the defaults for worlds and screenshots.
ToolDialog* makeDuplicateDialog(const StudioContext&, QWidget* parent, MinecraftInstance* instance, bool sandbox)
{
    auto* dialog = new ToolDialog(parent, sandbox ? QStringLiteral("Create isolated test copy") : QStringLiteral("Duplicate instance"));
    dialog->setObjectName(QStringLiteral("quorvaleDuplicate"));
    dialog->resize(620, 410);
    auto* name = new QLineEdit(dialog);
    name->setObjectName(QStringLiteral("copyName"));
    name->setAccessibleName(QStringLiteral("Name of the copy"));
    // The time keeps the suggested names of successive sandboxes apart: one made at 14:05:09 ends
    // in "Sandbox 140509".
    name->setText(instance->name()
                  + (sandbox ? QStringLiteral(" · Sandbox ") + QDateTime::currentDateTime().toString(QStringLiteral("hhmmss"))
                             : QStringLiteral(" · Copy")));
    dialog->layout->addWidget(name);
    const auto box = [dialog](const QString& text, const char* objectName, bool ticked) {
        auto* check = new QCheckBox(text, dialog);
        check->setObjectName(QLatin1String(objectName));
        check->setChecked(ticked);
        dialog->layout->addWidget(check);
    };
    box(QStringLiteral("Copy worlds"), "copyWorlds", !sandbox);
    box(QStringLiteral("Copy mods"), "copyMods", true);
    box(QStringLiteral("Copy settings and options"), "copyOptions", true);
    box(QStringLiteral("Copy screenshots"), "copyScreenshots", !sandbox);
    dialog->addText(QStringLiteral("The copy remains locked to Minecraft 1.21.11 and Fabric. Sandbox worlds are excluded by default."));
    // A blank name keeps the dialog open, so an accepted dialog always carries a usable name.
    QPushButton* create = dialog->addButton(QStringLiteral("CREATE COPY"), [dialog, name] {
        if (!name->text().trimmed().isEmpty())
            dialog->accept();
    });
    create->setDefault(true);
    dialog->addButton(QStringLiteral("CANCEL"), [dialog] { dialog->reject(); });
    name->setFocus();
    return dialog;
}

namespace {

// Copies the instance with the options ticked in the accepted copy dialog;
// done gets the new instance or null.
void runCopy(const StudioContext& services, QWidget* parent, MinecraftInstance* instance, ToolDialog* dialog, bool sandbox,
             std::function<void(MinecraftInstance*)> done)
{
    // The lookup result is used without a null check: each name passed here must belong to a check
    // box of the dialog.
    const auto ticked = [dialog](const char* objectName) {
        return dialog->findChild<QCheckBox*>(QLatin1String(objectName))->isChecked();
    };
    InstanceList* list = services.studio->instances();
    if (!list)
        return done(nullptr);
    // Taken before the task starts, since the new instance is recognised afterwards as the one
    // whose id is not in this set.
    QSet<QString> before;
    for (MinecraftInstance* existing : allInstances(services.studio))
        before.insert(existing->id());

    InstanceCopyOptions options;
    options.setCopySaves(ticked("copyWorlds"));
    options.setCopyMods(ticked("copyMods"));
    options.setCopyGameOptions(ticked("copyOptions"));
    options.setCopyScreenshots(ticked("copyScreenshots"));
    // Resource packs, shader packs and servers have no box in the dialog and are always copied,
    // while the playtime is not carried over.
    options.setCopyResourcePacks(true);
    options.setCopyShaderPacks(true);
    options.setCopyServers(true);
    options.setKeepPlaytime(false);
    auto* task = new InstanceCopyTask(instance, options);
    task->setCustomName(dialog->findChild<QLineEdit*>(QStringLiteral("copyName"))->text().trimmed());
    task->setIcon(instance->iconKey());
    // Sandboxes are gathered in a group of their own; an ordinary copy joins the group of its
    // source.
    task->setGroup(sandbox ? QStringLiteral("Sandboxes") : list->getInstanceGroup(instance->id()));
    std::unique_ptr<Task> wrapped(list->wrapInstanceTask(task));
    auto* progress = new ProgressDialog(parent);
    progress->setDownloadCenter(services.ui.downloadCenter);
    // The window's parent is the context: a page that went takes the answer along.
    QObject* context = parent ? static_cast<QObject*>(parent) : progress;
    // Connected before the task is started, so that its end cannot be missed. With ids A and B
    // known before and A, B and C listed now, C is handed to done; if no new id turns up, done
    // gets null.
    QObject::connect(progress, &ProgressDialog::ended, context, [services, before, done](bool succeeded) {
        if (!succeeded)
            return done(nullptr);
        for (MinecraftInstance* candidate : allInstances(services.studio))
            if (!before.contains(candidate->id()))
                return done(candidate);
        done(nullptr);
    });
    // Ownership of the wrapped task passes to the progress window here.
    progress->runOwnedTask(std::move(wrapped));
}

}  // namespace

void duplicate(const StudioContext& services, QWidget* parent, MinecraftInstance* instance, bool sandbox,
               std::function<void(MinecraftInstance* copy)> done)
{
    // Calling an empty std::function throws, so a caller without interest in the result gets a
    // callback that does nothing.
    if (!done)
        done = [](MinecraftInstance*) {};
    if (!requireStopped(parent, instance))
        return done(nullptr);
    ToolDialog* dialog = makeDuplicateDialog(services, parent, instance, sandbox);
    // The answer acts on the instance, checked again: it may have started meanwhile.
    openPage(dialog, instance, [services, parent = QPointer(parent), instance, dialog, sandbox, done](int result) {
        // Cancelling, or an instance that is running by now, is answered with null, so the caller
        // hears back in these cases too.
        if (result != QDialog::Accepted || !requireStopped(parent, instance))
            return done(nullptr);
        runCopy(services, parent, instance, dialog, sandbox, done);
    });
}

}  // namespace Quorvale::Studio
