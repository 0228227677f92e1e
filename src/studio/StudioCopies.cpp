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
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <memory>

namespace Quorvale::Studio {

namespace {

QStringList texts(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& element : value.toArray())
        list.append(element.toString());
    return list;
}

}  // namespace

ToolDialog* makeModIsolationPage(const StudioContext& services, QWidget* parent, MinecraftInstance* instance, bool safeCopy)
{
    // The page's state for its life: the stored isolation object and the candidates shown.
    struct State {
        QJsonObject isolation;
        QStringList candidates;
    };
    auto state = std::make_shared<State>();
    state->isolation = readFeatures(instance->instanceRoot()).value(QLatin1String("isolation")).toObject();
    state->candidates = texts(state->isolation.value(QLatin1String("candidates")));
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
                            names = halfToDisable(state->candidates);
                        }
                        MinecraftInstance* copy = duplicate(services, page, instance, true);
                        if (!copy)
                            return;
                        if (const QString failed = disableMods(copy->gameRoot(), names); !failed.isEmpty()) {
                            report(page, QStringLiteral("Test preparation failed"), failed);
                            return;
                        }
                        state->isolation.insert(QStringLiteral("candidates"), QJsonArray::fromStringList(state->candidates));
                        state->isolation.insert(QStringLiteral("disabled"), QJsonArray::fromStringList(names));
                        state->isolation.insert(QStringLiteral("testInstance"), copy->id());
                        // A failed write has told the user; the copy is still offered.
                        setFeature(page, instance, QStringLiteral("isolation"), state->isolation);
                        services.studio->showInstanceWindow(copy, QStringLiteral("mods"));
                        if (confirm(page, QStringLiteral("Launch sandbox?"),
                                    QStringLiteral("Start the isolated copy at its title screen. The original instance has not been changed.")))
                            services.studio->launch(copy, QString());
                    });
    if (!safeCopy) {
        const auto narrow = [page, instance, state](bool keepDisabled) {
            const QStringList disabled = texts(state->isolation.value(QLatin1String("disabled")));
            if (disabled.isEmpty())
                return;
            state->isolation.insert(QStringLiteral("candidates"),
                                    QJsonArray::fromStringList(narrowedCandidates(state->candidates, disabled, keepDisabled)));
            state->isolation.remove(QStringLiteral("disabled"));
            setFeature(page, instance, QStringLiteral("isolation"), state->isolation);
            page->accept();
        };
        page->addButton(QStringLiteral("TEST PASSED — NARROW TO DISABLED HALF"), [narrow] { narrow(true); });
        page->addButton(QStringLiteral("SAME FAILURE — NARROW TO ENABLED HALF"), [narrow] { narrow(false); });
        page->addButton(QStringLiteral("RESET CANDIDATES"), [page, instance] {
            setFeature(page, instance, QStringLiteral("isolation"), QJsonObject());
            page->accept();
        });
    }
    page->doneButton();
    list->setFocus();
    return page;
}

void modIsolation(const StudioContext& services, QWidget* parent, MinecraftInstance* instance, bool safeCopy)
{
    if (!requireStopped(parent, instance))
        return;
    const std::unique_ptr<ToolDialog> page(makeModIsolationPage(services, parent, instance, safeCopy));
    page->exec();
}

ToolDialog* makeDuplicateDialog(const StudioContext& services, QWidget* parent, MinecraftInstance* instance, bool sandbox)
{
    auto* dialog = new ToolDialog(parent, sandbox ? QStringLiteral("Create isolated test copy") : QStringLiteral("Duplicate instance"));
    dialog->setObjectName(QStringLiteral("quorvaleDuplicate"));
    dialog->resize(620, 410);
    auto* name = new QLineEdit(dialog);
    name->setObjectName(QStringLiteral("copyName"));
    name->setAccessibleName(QStringLiteral("Name of the copy"));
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
    QPushButton* create = dialog->addButton(QStringLiteral("CREATE COPY"), [dialog, name] {
        if (!name->text().trimmed().isEmpty())
            dialog->accept();
    });
    create->setDefault(true);
    dialog->addButton(QStringLiteral("CANCEL"), [dialog] { dialog->reject(); });
    name->setFocus();
    return dialog;
}

MinecraftInstance* duplicate(const StudioContext& services, QWidget* parent, MinecraftInstance* instance, bool sandbox)
{
    if (!requireStopped(parent, instance))
        return nullptr;
    const std::unique_ptr<ToolDialog> dialog(makeDuplicateDialog(services, parent, instance, sandbox));
    if (dialog->exec() != QDialog::Accepted)
        return nullptr;
    const auto ticked = [&dialog](const char* objectName) {
        return dialog->findChild<QCheckBox*>(QLatin1String(objectName))->isChecked();
    };

    InstanceList* list = services.studio->instances();
    if (!list)
        return nullptr;
    QSet<QString> before;
    for (MinecraftInstance* existing : allInstances(services.studio))
        before.insert(existing->id());

    InstanceCopyOptions options;
    options.setCopySaves(ticked("copyWorlds"));
    options.setCopyMods(ticked("copyMods"));
    options.setCopyGameOptions(ticked("copyOptions"));
    options.setCopyScreenshots(ticked("copyScreenshots"));
    options.setCopyResourcePacks(true);
    options.setCopyShaderPacks(true);
    options.setCopyServers(true);
    options.setKeepPlaytime(false);
    auto* task = new InstanceCopyTask(instance, options);
    task->setCustomName(dialog->findChild<QLineEdit*>(QStringLiteral("copyName"))->text().trimmed());
    task->setIcon(instance->iconKey());
    task->setGroup(sandbox ? QStringLiteral("Sandboxes") : list->getInstanceGroup(instance->id()));
    Task* wrapped = list->wrapInstanceTask(task);
    ProgressDialog progress(parent);
    progress.setDownloadCenter(services.ui.downloadCenter);
    progress.runTaskModally(wrapped);
    const bool succeeded = wrapped->wasSuccessful();
    wrapped->deleteLater();
    if (!succeeded)
        return nullptr;
    for (MinecraftInstance* candidate : allInstances(services.studio))
        if (!before.contains(candidate->id()))
            return candidate;
    return nullptr;
}

}  // namespace Quorvale::Studio
