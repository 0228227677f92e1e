/*
 * Keeps the column layout of a resource list in settings, as JSON text keyed by column name.
 * Visibility lives either in the instance's settings or in the global ones, chosen by a
 * per-instance override flag, while widths are kept per instance only. loadColumns applies the
 * stored state and registers the flag, saveColumns writes back what the tree shows, and the header
 * menu changes the tree first and then saves. Resize modes must be on the header before
 * loadColumns, because only Interactive columns get their widths back.
 */
#include "ui/pages/instance/ResourceFolderColumns.h"

#include "core/Json.h"
#include "core/settings/Setting.h"
#include "core/settings/SettingsObject.h"
#include "instances/BaseInstance.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTreeView>

namespace {

struct ColumnKeys {
    QString override;
    QString visibility;
    QString sizes;
};

// The model's id separates the pages' settings: an id of "abc" gives "UI/abc_Page/ColumnSizes".
// Changing an id or a pattern leaves layouts already saved under the old key unread.
ColumnKeys keysFor(const QString& id)
{
    return {QStringLiteral("UI/%1_Page/ColumnsOverride").arg(id), QStringLiteral("UI/%1_Page/ColumnsVisibility").arg(id),
            QStringLiteral("UI/%1_Page/ColumnSizes").arg(id)};
}

// A hideable column missing from this map starts hidden, because applyVisibility reads an absent
// name as false.
QString defaultVisibility()
{
    return variantMapToJsonString({{QStringLiteral("Image"), true},
                                   {QStringLiteral("Version"), true},
                                   {QStringLiteral("Last Modified"), true},
                                   {QStringLiteral("Provider"), true},
                                   {QStringLiteral("Pack Format"), true}});
}

// Null when the model has no instance, so callers test it. The raw pointer owns nothing; the
// callbacks below fetch it anew each time instead of capturing it.
SettingsObject* columnInstanceSettings(const ResourceFolderModel* model)
{
    return model->instance() ? model->instance()->settings().get() : nullptr;
}

// Shows the hideable columns the text names as shown; the image flag follows
// its "Image" entry.
void applyVisibility(ResourceFolderModel* model, QTreeView* tree, const QString& text)
{
    const QVariantMap map = variantMapFromJsonString(text);
    const QStringList names = model->columnNames();
    const QList<bool> hideable = model->columnsHideable();
    // Hiding a section makes the header emit its resize signal, which listeners could take for a
    // change by the user. The former blocked state is put back afterwards, so a caller that had
    // already blocked the header keeps it blocked.
    const bool blocked = tree->header()->blockSignals(true);
    for (int column = 0; column < names.size(); ++column)
        if (hideable.value(column))
            tree->setColumnHidden(column, !map.value(names.at(column)).toBool());
    tree->header()->blockSignals(blocked);
    model->setShowImages(map.value(QStringLiteral("Image")).toBool());
}

}  // namespace

QHeaderView::ResizeMode ResourceFolderColumns::resizeMode(ResourceFolderModel::ColumnResize resize)
{
    switch (resize) {
        case ResourceFolderModel::ColumnResize::Stretch: return QHeaderView::Stretch;
        case ResourceFolderModel::ColumnResize::Fixed: return QHeaderView::Fixed;
        case ResourceFolderModel::ColumnResize::ToContents: return QHeaderView::ResizeToContents;
        case ResourceFolderModel::ColumnResize::Interactive: break;
    }
    return QHeaderView::Interactive;
}

void ResourceFolderColumns::applyResizeModes(const ResourceFolderModel* model, QTreeView* tree)
{
    const QList<ResourceFolderModel::ColumnResize> modes = model->columnResizeModes();
    for (int column = 0; column < modes.size(); ++column)
        tree->header()->setSectionResizeMode(column, resizeMode(modes.at(column)));
}

void ResourceFolderColumns::loadColumns(ResourceFolderModel* model, QTreeView* tree, SettingsObject* global)
{
    const ColumnKeys keys = keysFor(model->id());
    SettingsObject* instance = columnInstanceSettings(model);
    // Registers the flag with false as its default; the listener below and saveColumns read it
    // with a plain get, so this has to run before them.
    const bool override = instance && instance->getOrRegisterSetting(keys.override, false)->get().toBool();
    SettingsObject* store = override ? instance : global;
    if (store)
        applyVisibility(model, tree, store->getOrRegisterSetting(keys.visibility, defaultVisibility())->get().toString());
    else
        applyVisibility(model, tree, defaultVisibility());

    if (global) {
        const auto shared = global->getOrRegisterSetting(keys.visibility, defaultVisibility());
        // Keeps an open list in step with the shared visibility. The flag is read at the time of
        // the change, so an override switched on after loading is respected. The tree is the
        // context, so the connection ends with it; a second loadColumns on the same tree would add
        // another.
        QObject::connect(shared.get(), &Setting::SettingChanged, tree,
                         [model, tree, keys](const Setting&, const QVariant& value) {
                             SettingsObject* own = columnInstanceSettings(model);
                             if (own && own->get(keys.override).toBool())
                                 return;
                             applyVisibility(model, tree, value.toString());
                         });
    }

    if (!instance)
        return;
    const QVariantMap widths =
        variantMapFromJsonString(instance->getOrRegisterSetting(keys.sizes, QStringLiteral("{}"))->get().toString());
    const QStringList names = model->columnNames();
    QHeaderView* header = tree->header();
    const bool blocked = header->blockSignals(true);
    for (int column = 0; column < names.size(); ++column) {
        // The header's current mode decides here, not the model's, and hidden columns are skipped,
        // which is why visibility is applied first.
        if (header->sectionResizeMode(column) != QHeaderView::Interactive || tree->isColumnHidden(column))
            continue;
        const int width = widths.value(names.at(column)).toInt();
        // A name with no stored width reads as 0 and leaves the column at its present size; a
        // stored 180 sets it to 180.
        if (width > 0)
            header->resizeSection(column, width);
    }
    header->blockSignals(blocked);
}

void ResourceFolderColumns::saveColumns(ResourceFolderModel* model, QTreeView* tree, SettingsObject* global)
{
    const ColumnKeys keys = keysFor(model->id());
    const QStringList names = model->columnNames();
    const QList<bool> hideable = model->columnsHideable();
    SettingsObject* instance = columnInstanceSettings(model);
    const bool override = instance && instance->get(keys.override).toBool();
    SettingsObject* store = override ? instance : global;
    if (store) {
        const auto setting = store->getOrRegisterSetting(keys.visibility, defaultVisibility());
        // Starts from the stored map so that entries this model doesn't handle survive: with
        // "Image" stored and a model without image support, that entry is written back unchanged.
        QVariantMap map = variantMapFromJsonString(setting->get().toString());
        for (int column = 0; column < names.size(); ++column)
            if (hideable.value(column))
                map.insert(names.at(column), !tree->isColumnHidden(column));
        if (model->supportsImages())
            map.insert(QStringLiteral("Image"), model->showImages());
        store->set(keys.visibility, variantMapToJsonString(map));
    }
    if (!instance)
        return;
    // Built from nothing, unlike the visibility map, so a column that is hidden at this moment
    // loses its stored width.
    QVariantMap widths;
    QHeaderView* header = tree->header();
    for (int column = 0; column < names.size(); ++column)
        if (header->sectionResizeMode(column) == QHeaderView::Interactive && !tree->isColumnHidden(column))
            widths.insert(names.at(column), header->sectionSize(column));
    instance->getOrRegisterSetting(keys.sizes, QStringLiteral("{}"));
    instance->set(keys.sizes, variantMapToJsonString(widths));
}

QMenu* ResourceFolderColumns::createHeaderContextMenu(ResourceFolderModel* model, QTreeView* tree,
                                                      SettingsObject* global)
{
    const ColumnKeys keys = keysFor(model->id());
    // The tree owns the menu, which lives until the tree does unless the caller deletes it sooner.
    // The check marks show the state at creation, so a menu kept for longer would not follow later
    // changes.
    auto* menu = new QMenu(tree);

    QAction* override = menu->addAction(tr("Override Columns Visibility"));
    override->setCheckable(true);
    SettingsObject* instance = columnInstanceSettings(model);
    // Set before toggled is connected, so that showing the present state doesn't trigger a save;
    // the actions below keep the same order.
    override->setChecked(instance && instance->getOrRegisterSetting(keys.override, false)->get().toBool());
    QObject::connect(override, &QAction::toggled, tree, [model, tree, keys, global](bool checked) {
        // The flag is written first because saveColumns reads it to pick the store. Switching it
        // on copies the columns now on screen to the instance; switching it off writes them to the
        // global settings.
        if (SettingsObject* own = columnInstanceSettings(model))
            own->set(keys.override, checked);
        saveColumns(model, tree, global);
    });

    menu->addSeparator()->setText(tr("Show / Hide Columns"));

    if (model->supportsImages()) {
        QAction* images = menu->addAction(tr("Image"));
        images->setCheckable(true);
        images->setChecked(model->showImages());
        QObject::connect(images, &QAction::toggled, tree, [model, tree, global](bool checked) {
            model->setShowImages(checked);
            saveColumns(model, tree, global);
        });
    }

    const QList<bool> hideable = model->columnsHideable();
    const QStringList titles = model->columnTitles();
    for (int column = 0; column < model->columnCount(); ++column) {
        if (!hideable.value(column))
            continue;
        QAction* action = menu->addAction(titles.value(column));
        action->setCheckable(true);
        action->setChecked(!tree->isColumnHidden(column));
        QObject::connect(action, &QAction::toggled, tree, [model, tree, column, global](bool shown) {
            QHeaderView* header = tree->header();
            const bool blocked = header->blockSignals(true);
            tree->setColumnHidden(column, !shown);
            // Showing or hiding one column can leave the content-sized ones at a stale width, so
            // they are measured again while the header is still silent.
            const QList<ResourceFolderModel::ColumnResize> modes = model->columnResizeModes();
            for (int other = 0; other < modes.size(); ++other)
                if (modes.at(other) == ResourceFolderModel::ColumnResize::ToContents)
                    tree->resizeColumnToContents(other);
            header->blockSignals(blocked);
            // The tree learns of section changes through the header's signals, which were blocked
            // above, so it has to be told to lay out its rows again.
            tree->doItemsLayout();
            saveColumns(model, tree, global);
        });
    }
    return menu;
}
