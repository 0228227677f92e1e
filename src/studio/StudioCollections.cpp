#include "studio/StudioCollections.h"

#include "game/MinecraftInstance.h"
#include "studio/ModIsolation.h"
#include "studio/StudioContext.h"
#include "studio/StudioKit.h"
#include "studio/StudioServices.h"
#include "studio/StudioStore.h"
#include "studio/ToolDialog.h"

#include <QJsonArray>
#include <QListWidget>
#include <QVBoxLayout>

#include <memory>

namespace Quorvale::Studio {

ToolDialog* makeModCollectionPage(const StudioContext& services, QWidget* parent, MinecraftInstance* instance)
{
    auto* page = new ToolDialog(parent, QStringLiteral("Mod collections"));
    ToolDialog& dialog = *page;
    dialog.setObjectName(QStringLiteral("quorvaleModCollections"));
    // The page's own copy for its life; saving writes it back whole.
    auto collections = std::make_shared<QJsonObject>(
        readFeatures(instance->instanceRoot()).value(QLatin1String("collections")).toObject());
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("collectionList"));
    list->setAccessibleName(QStringLiteral("Collections"));
    // Styled before it is filled: a screen reader's bridge lays the rows out
    // as they come, and unstyled they stay closer than their items are tall.
    list->ensurePolished();
    list->addItems(collections->keys());
    dialog.layout->addWidget(list, 1);

    dialog.addButton(QStringLiteral("SAVE CURRENT ENABLED MODS"), [services, page, instance, collections, list] {
        askText(services.prompts, page, QStringLiteral("Collection name"), QStringLiteral("Name"), QString(),
                [page, instance, collections, list](const QString& name) {
                    if (name.isEmpty())
                        return;
                    collections->insert(name, QJsonArray::fromStringList(modJarNames(instance->gameRoot())));
                    setFeature(page, instance, QStringLiteral("collections"), *collections, [collections, list](bool written) {
                        if (!written)
                            return;
                        list->clear();
                        list->addItems(collections->keys());
                    });
                });
    });
    dialog.addButton(QStringLiteral("APPLY SELECTED COLLECTION"), [services, page, instance, collections, list] {
        const QListWidgetItem* current = list->currentItem();
        if (!current)
            return;
        if (!requireStopped(page, instance))
            return;
        const QString name = current->text();
        // Every application is preceded by a snapshot of the instance.
        services.studio->backupInstance(page, instance, [page, instance, collections, name](bool written) {
            // It may have started while the snapshot was taken.
            if (!written || !requireStopped(page, instance))
                return;
            QStringList wanted;
            for (const QJsonValue& file : collections->value(name).toArray())
                wanted.append(file.toString());
            const QString warnings = applyCollection(instance->gameRoot(), wanted);
            appendFeatureHistoryLater(instance->instanceRoot(), QStringLiteral("modHistory"),
                                      QJsonObject{ { QStringLiteral("action"), QStringLiteral("Applied collection") },
                                                   { QStringLiteral("name"), name } });
            if (!warnings.isEmpty())
                report(page, QStringLiteral("Collection warnings"), warnings);
        });
    });
    dialog.doneButton();
    list->setFocus();
    return page;
}

void modCollection(const StudioContext& services, QWidget* parent, MinecraftInstance* instance)
{
    // The page acts on the instance; it closes when the instance goes.
    openPage(makeModCollectionPage(services, parent, instance), instance);
}

}  // namespace Quorvale::Studio
