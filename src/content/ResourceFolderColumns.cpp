// The column settings and header menu of a content page (part of ResourceFolderModel).
#include "content/ResourceFolderModel.h"

#include "core/Json.h"
#include "core/settings/Setting.h"
#include "core/settings/SettingsObject.h"
#include "instances/BaseInstance.h"
#include "instances/InstanceServices.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTreeView>

namespace {

// The setting keys of one page. The first two pick and hold the visibility, which is either shared
// or the instance's own; the widths are kept per instance only.
struct ColumnKeys {
    QString override;
    QString visibility;
    QString sizes;
};

// The page id is part of each key, so pages with different ids do not share settings: the id "foo"
// gives "UI/foo_Page/ColumnsOverride".
ColumnKeys keysFor(const QString& id)
{
    return {QStringLiteral("UI/%1_Page/ColumnsOverride").arg(id), QStringLiteral("UI/%1_Page/ColumnsVisibility").arg(id),
            QStringLiteral("UI/%1_Page/ColumnSizes").arg(id)};
}

// A hideable column whose name is not in this map starts hidden, because applyVisibility reads a
// missing name as false.
QString defaultVisibility()
{
    return variantMapToJsonString({{QStringLiteral("Image"), true},
                                   {QStringLiteral("Version"), true},
                                   {QStringLiteral("Last Modified"), true},
                                   {QStringLiteral("Provider"), true},
                                   {QStringLiteral("Pack Format"), true}});
}

SettingsObject* globalSettings()
{
    return InstanceServices::get()->settings();
}

}  // namespace

// Null for a page without an instance: such a page has no override and stores no widths.
SettingsObject* ResourceFolderModel::instanceSettings() const
{
    return m_instance ? m_instance->settings().get() : nullptr;
}

// Takes the JSON map of column names to booleans and changes the hideable columns only. The
// header's signals are blocked meanwhile, so its listeners do not react to each column; putting
// back the former state instead of false respects a block set by a caller.
void ResourceFolderModel::applyVisibility(QTreeView* tree, const QString& text)
{
    const QVariantMap map = variantMapFromJsonString(text);
    const bool blocked = tree->header()->blockSignals(true);
    for (int column = 0; column < m_column_names.size(); ++column)
        if (m_columns_hideable.value(column))
            tree->setColumnHidden(column, !map.value(m_column_names.at(column)).toBool());
    tree->header()->blockSignals(blocked);
    m_show_images = map.value(QStringLiteral("Image")).toBool();
}

// The visibility comes from the instance when its override is on, else from the global settings,
// else from the built-in default. The widths follow last, because they are applied only to columns
// that ended up visible.
void ResourceFolderModel::loadColumns(QTreeView* tree)
{
    const ColumnKeys keys = keysFor(id());
    SettingsObject* instance = instanceSettings();
    SettingsObject* global = globalSettings();
    // Registers the override with the default false; the handler below and saveColumns read it
    // with a plain get.
    const bool override = instance && instance->getOrRegisterSetting(keys.override, false)->get().toBool();
    SettingsObject* store = override ? instance : global;
    if (store)
        applyVisibility(tree, store->getOrRegisterSetting(keys.visibility, defaultVisibility())->get().toString());
    else
        applyVisibility(tree, defaultVisibility());

    if (global) {
        const auto shared = global->getOrRegisterSetting(keys.visibility, defaultVisibility());
        // Keeps this tree in step when the shared visibility changes elsewhere. The tree is the
        // context object, so the connection ends with it.
        connect(shared.get(), &Setting::SettingChanged, tree, [this, tree, keys](const Setting&, const QVariant& value) {
            SettingsObject* own = instanceSettings();
            // Asked again at each change, since the header menu can switch the override after
            // loading.
            if (own && own->get(keys.override).toBool())
                return;
            // applyVisibility overwrites the flag, so the old value is kept to emit
            // sizeHintChanged only on a real change.
            const bool images = m_show_images;
            applyVisibility(tree, value.toString());
            if (images != m_show_images)
                emit sizeHintChanged();
        });
    }

    if (!instance)
        return;
    const QVariantMap widths =
        variantMapFromJsonString(instance->getOrRegisterSetting(keys.sizes, QStringLiteral("{}"))->get().toString());
    QHeaderView* header = tree->header();
    const bool blocked = header->blockSignals(true);
    for (int column = 0; column < m_column_names.size(); ++column) {
        if (header->sectionResizeMode(column) != QHeaderView::Interactive || tree->isColumnHidden(column))
            continue;
        // A column without a stored width reads as 0 and keeps the width it has.
        const int width = widths.value(m_column_names.at(column)).toInt();
        if (width > 0)
            header->resizeSection(column, width);
    }
    header->blockSignals(blocked);
}

// Writes the visibility to the store that the override selects at this moment, then the widths to
// the instance. Callers must therefore update the override, m_show_images and the hidden columns
// before calling.
void ResourceFolderModel::saveColumns(QTreeView* tree)
{
    const ColumnKeys keys = keysFor(id());
    SettingsObject* instance = instanceSettings();
    const bool override = instance && instance->get(keys.override).toBool();
    SettingsObject* store = override ? instance : globalSettings();
    if (store) {
        const auto setting = store->getOrRegisterSetting(keys.visibility, defaultVisibility());
        // Starts from the stored map, so entries that this page does not manage survive the write.
        QVariantMap map = variantMapFromJsonString(setting->get().toString());
        for (int column = 0; column < m_column_names.size(); ++column)
            if (m_columns_hideable.value(column))
                map.insert(m_column_names.at(column), !tree->isColumnHidden(column));
        if (supportsImages())
            map.insert(QStringLiteral("Image"), m_show_images);
        store->set(keys.visibility, variantMapToJsonString(map));
    }
    if (!instance)
        return;
    // Built anew on each save, so it holds just the columns that are visible and can be dragged
    // now.
    QVariantMap widths;
    QHeaderView* header = tree->header();
    for (int column = 0; column < m_column_names.size(); ++column)
        if (header->sectionResizeMode(column) == QHeaderView::Interactive && !tree->isColumnHidden(column))
            widths.insert(m_column_names.at(column), header->sectionSize(column));
    instance->getOrRegisterSetting(keys.sizes, QStringLiteral("{}"));
    instance->set(keys.sizes, variantMapToJsonString(widths));
}

// Builds the menu from the current state, owned by the tree. Each action gets its check mark
// before its handler is connected, so building the menu saves nothing.
QMenu* ResourceFolderModel::createHeaderContextMenu(QTreeView* tree)
{
    const ColumnKeys keys = keysFor(id());
    auto* menu = new QMenu(tree);

    QAction* override = menu->addAction(tr("Override Columns Visibility"));
    override->setCheckable(true);
    SettingsObject* instance = instanceSettings();
    override->setChecked(instance && instance->getOrRegisterSetting(keys.override, false)->get().toBool());
    connect(override, &QAction::toggled, tree, [this, tree, keys](bool checked) {
        // Must come before saveColumns, which picks its store by this value: checking copies the
        // tree's present columns to the instance, unchecking writes them to the global settings.
        if (SettingsObject* own = instanceSettings())
            own->set(keys.override, checked);
        saveColumns(tree);
    });

    menu->addSeparator()->setText(tr("Show / Hide Columns"));

    if (supportsImages()) {
        QAction* images = menu->addAction(tr("Image"));
        images->setCheckable(true);
        images->setChecked(m_show_images);
        connect(images, &QAction::toggled, tree, [this, tree](bool checked) {
            // Set before the signal and the save, because saveColumns stores this flag.
            m_show_images = checked;
            emit sizeHintChanged();
            saveColumns(tree);
        });
    }

    for (int column = 0; column < columnCount(); ++column) {
        if (!m_columns_hideable.value(column))
            continue;
        // The title is for display only; the settings use the entry of m_column_names.
        QAction* action = menu->addAction(m_column_titles.value(column));
        action->setCheckable(true);
        action->setChecked(!tree->isColumnHidden(column));
        connect(action, &QAction::toggled, tree, [this, tree, column](bool shown) {
            QHeaderView* header = tree->header();
            // While the header is blocked the tree does not hear of the new column sizes, hence
            // the explicit doItemsLayout after the block is lifted. Columns sized to their
            // contents are measured again in between.
            const bool blocked = header->blockSignals(true);
            tree->setColumnHidden(column, !shown);
            for (int other = 0; other < m_column_resize_modes.size(); ++other)
                if (m_column_resize_modes.at(other) == QHeaderView::ResizeToContents)
                    tree->resizeColumnToContents(other);
            header->blockSignals(blocked);
            tree->doItemsLayout();
            saveColumns(tree);
        });
    }
    return menu;
}
