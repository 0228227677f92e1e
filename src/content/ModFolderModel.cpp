/*
 * Shows a folder of mod files as a table and keeps a graph of which mods require which others.
 * Each finished parse moves its details into the row's mod; when no parse is outstanding, the
 * graph is rebuilt from the dependencies named by mod files and metadata records. Enabling and
 * disabling walk this graph, ask about other affected mods, and hand ids to the base model. The
 * graph is keyed by modId and holds plain pointers, so items must be taken out of it before they
 * leave the model; row lookups use internal_id instead.
 */
#include "content/ModFolderModel.h"

#include "content/ContentPrompts.h"
#include "content/LocalModParseTask.h"
#include "content/Mod.h"
#include "platforms/Packwiz.h"

namespace {

// Compares ids, not pointers, so a second file with the same mod id counts as a match.
Mod* findModById(const QSet<Mod*>& mods, const QString& id)
{
    for (Mod* mod : mods)
        if (mod->modId() == id)
            return mod;
    return nullptr;
}

// Columns 6 to 11 are the mod model's own; 12 shows the base file-name column.
constexpr int kBaseColumnOf[] = {0, 1, 2, 3, 4, 5, -1, -1, -1, -1, -1, -1, 6};

}  // namespace

ModFolderModel::ModFolderModel(const QDir& folder, BaseInstance* instance, bool useIndex, bool createFolder,
                               QObject* parent)
    : ResourceFolderModel(folder, instance, useIndex, createFolder, parent)
{
    using K = ResourceSortKey;
    // This list and those below are indexed by column. A new column needs an entry at the same
    // place in each, in kBaseColumnOf and in the header tips, and the literal 13 and the column
    // numbers in data() must follow.
    m_column_sort_keys = {K::ENABLED, K::NAME,        K::VERSION,      K::DATE,     K::PROVIDER,
                          K::SIZE,    K::SIDE,        K::LOADERS,      K::MC_VERSIONS, K::RELEASE_TYPE,
                          K::REQUIRES, K::REQUIRED_BY, K::FILE_NAME};
    m_column_names = {"Enable", "Name",    "Version",     "Last Modified", "Provider", "Size",     "Side",
                      "Loaders", "Minecraft Versions", "Release Type", "Requires", "Required By", "File Name"};
    m_column_titles = {QString(),        tr("Name"),     tr("Version"),     tr("Last Modified"),
                       tr("Provider"),   tr("Size"),     tr("Side"),        tr("Loaders"),
                       tr("Minecraft Versions"), tr("Release Type"), tr("Requires"), tr("Required By"),
                       tr("File Name")};
    m_column_resize_modes = {ColumnResize::Fixed};
    m_column_resize_modes << ColumnResize::Stretch << ColumnResize::Interactive << ColumnResize::ToContents;
    // Four modes are set above, so filling starts at column 4.
    for (int column = 4; column < 13; ++column)
        m_column_resize_modes << ColumnResize::Interactive;
    // The enable and name columns can't be hidden.
    m_columns_hideable = {false, false};
    for (int column = 2; column < 13; ++column)
        m_columns_hideable << true;

    // Subfolders of a mods folder are never items.
    m_folder.setFilter(QDir::Files | QDir::Readable | QDir::NoDotAndDotDot);
    connect(this, &ResourceFolderModel::parseFinished, this, &ModFolderModel::onParseFinished);
    // Relations never point at items that left the model.
    connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { forgetRows(first, last); });
}

ResourceFolderModel::Factory ModFolderModel::resourceFactory() const
{
    // The lambda captures nothing, so it does not depend on the model staying alive.
    return [](const QFileInfo& file) { return new Mod(file); };
}

Resource* ModFolderModel::createResource(const QFileInfo& file) const
{
    return new Mod(file);
}

Task* ModFolderModel::createParseTask(Resource& item)
{
    // The task receives the file info and not the item, so the item may be replaced while the
    // parse runs; onParseSucceeded looks it up again by id.
    return new LocalModParseTask(nextParseTicket(), item.type(), item.fileinfo());
}

void ModFolderModel::onParseSucceeded(int ticket, const QString& resourceId)
{
    // A result whose ticket is no longer listed is dropped, and so is one whose item has left the
    // model in the meantime.
    const Task::Ptr task = m_parse_tasks.value(ticket);
    if (!task)
        return;
    const auto rowIt = m_row_of_id.constFind(resourceId);
    auto item = std::dynamic_pointer_cast<Mod>(find(resourceId));
    auto* parse = qobject_cast<LocalModParseTask*>(task.get());
    if (rowIt == m_row_of_id.constEnd() || !item || !parse)
        return;
    // The details are moved out of the task's shared result, so they can be taken only once.
    item->takeParsedDetails(std::move(parse->result()->details));
    announceRow(*rowIt);
}

void ModFolderModel::onParseFinished()
{
    // A rebuild before the last parse ends would miss dependencies on mods whose ids are not known
    // yet.
    if (hasOutstandingParseTasks())
        return;
    const QList<Mod*> list = allMods();
    // Lookups by id and by project, so a rebuild stays linear in the folder's size.
    QHash<QString, Mod*> byId;
    // The provider is part of the key because two providers may use the same project id.
    QHash<QPair<int, QString>, Mod*> byProject;
    // The first mod of the folder wins when several carry one id or project.
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        // QHash::insert replaces an existing value, hence the backward walk: with one id in rows 2
        // and 5, row 5 goes in first and row 2 replaces it.
        byId.insert((*it)->modId(), *it);
        if ((*it)->metadata())
            byProject.insert({int((*it)->metadata()->provider), (*it)->metadata()->projectId.toString()}, *it);
    }
    m_requires.clear();
    m_required_by.clear();
    for (Mod* a : list) {
        const QString id = a->modId();
        for (const QString& dependency : a->dependencies()) {
            // A dependency that matches no mod of the folder adds no relation, so the counts cover
            // present mods only.
            if (Mod* b = byId.value(dependency)) {
                m_requires[id].insert(b);
                m_required_by[b->modId()].insert(a);
            }
        }
        if (!a->metadata())
            continue;
        // Metadata names dependencies by project, looked up under the mod's own provider. The
        // relations are sets, so a mod named both here and in the mod file counts once.
        for (const ModPlatform::Dependency& dependency : a->metadata()->dependencies) {
            if (dependency.type != ModPlatform::DependencyType::Required)
                continue;
            if (Mod* b = byProject.value({int(a->metadata()->provider), dependency.projectId.toString()})) {
                m_requires[id].insert(b);
                m_required_by[b->modId()].insert(a);
            }
        }
    }
    for (Mod* mod : list) {
        const QString id = mod->modId();
        const int requiredBy = int(m_required_by.value(id).size());
        const int requiresNow = int(m_requires.value(id).size());
        // Rows whose two counts stay the same are skipped, which keeps a rebuild from announcing
        // the whole folder.
        if (mod->requiredByCount() == requiredBy && mod->requiresCount() == requiresNow)
            continue;
        mod->setRequiredByCount(requiredBy);
        mod->setRequiresCount(requiresNow);
        announceRow(m_row_of_id.value(mod->internal_id()));
    }
}

void ModFolderModel::forgetRows(int first, int last)
{
    QSet<Mod*> gone;
    // The signal comes before the removal, so the items are still in m_items and their pointers
    // can be collected. Both row bounds are inclusive, as Qt passes them.
    for (int row = first; row <= last && row < m_items.size(); ++row)
        gone.insert(static_cast<Mod*>(m_items.at(row).get()));
    for (Relation* relation : {&m_requires, &m_required_by})
        for (auto it = relation->begin(); it != relation->end(); ++it)
            it->subtract(gone);
}

// Walks the relation layer by layer and returns the mods whose enabled state differs from the
// wanted one; the starting mods are not part of the result. If A requires B and B requires C, with
// B enabled and C disabled, enabling A passes through B and returns just C.
QSet<Mod*> ModFolderModel::collectRelatedMods(const QSet<Mod*>& layer, Relation relation, QSet<QString>& visited,
                                              bool wanted)
{
    QSet<Mod*> result;
    QSet<Mod*> next;
    for (Mod* mod : layer) {
        const QString id = mod->modId();
        // The visited ids end the recursion on cycles: if A and B require each other, the second
        // layer holds B, finds A visited and leaves nothing to follow.
        if (visited.contains(id))
            continue;
        visited.insert(id);
        for (Mod* related : relation.value(id)) {
            // Mods of the current layer are handled in this round already, so they are neither
            // reported nor queued.
            if (findModById(layer, related->modId()) || visited.contains(related->modId()))
                continue;
            if (related->enabled() != wanted)
                result.insert(related);
            // Queued even when its state is already right, since mods further along may still need
            // the change.
            next.insert(related);
        }
    }
    if (!next.isEmpty())
        result.unite(collectRelatedMods(next, std::move(relation), visited, wanted));
    return result;
}

QModelIndexList ModFolderModel::indexesOf(const QSet<Mod*>& mods) const
{
    QModelIndexList indexes;
    // Mods without a row are left out. The order of the indexes follows the set and is
    // unspecified.
    for (Mod* mod : mods)
        if (auto row = m_row_of_id.constFind(mod->internal_id()); row != m_row_of_id.constEnd())
            indexes.append(index(*row, 0));
    return indexes;
}

bool ModFolderModel::setResourceEnabled(const QModelIndexList& indexes, EnableAction action)
{
    if (indexes.isEmpty())
        return false;
    const QList<Mod*> selected = selectedMods(indexes);
    QSet<Mod*> toEnable;
    QSet<Mod*> toDisable;
    for (Mod* mod : selected) {
        // TOGGLE decides for each mod by its present state, so a mixed selection can fill both
        // sets.
        const bool disable = action == EnableAction::DISABLE || (action == EnableAction::TOGGLE && mod->enabled());
        (disable ? toDisable : toEnable).insert(mod);
    }

    // Held as ids: the mods may be rescanned while a question is open.
    const auto modIds = [](const QSet<Mod*>& mods) {
        QStringList ids;
        for (Mod* mod : mods)
            ids.append(mod->internal_id());
        return ids;
    };
    // Shared with the callbacks because they may run after this method has returned.
    auto changed = std::make_shared<bool>(false);
    // Both passes always run, each asking on its own while the game runs.
    const auto apply = [this, changed](const QStringList& disable, const QStringList& enable) {
        // The enabling pass starts from the callback of the disabling pass, whatever its result,
        // and the flag turns true only if both report success.
        setEnabledWhenAllowed(disable, EnableAction::DISABLE, [this, changed, enable](bool disabled) {
            setEnabledWhenAllowed(enable, EnableAction::ENABLE,
                                  [changed, disabled](bool enabled) { *changed = disabled && enabled; });
        });
    };

    // Both walks share the visited ids, enabling first, so no mod ends up in both related sets.
    QSet<QString> visited;
    const QSet<Mod*> relatedEnable = collectRelatedMods(toEnable, m_requires, visited, true);
    const QSet<Mod*> relatedDisable = collectRelatedMods(toDisable, m_required_by, visited, false);
    if (relatedEnable.isEmpty() && relatedDisable.isEmpty()) {
        apply(modIds(toDisable), modIds(toEnable));
        // Gives the flag as it stands now: if a callback runs later, false means not yet decided.
        return *changed;
    }
    // One question at a time: a further toggle that would touch other mods is turned down until
    // the open one is answered.
    if (m_related_question_open)
        return false;
    QString text = tr("Toggling these mod(s) will cause changes to other mods.\n");
    if (!relatedEnable.isEmpty())
        text += tr("%n mod(s) will be enabled\n", nullptr, int(relatedEnable.size()));
    if (!relatedDisable.isEmpty())
        text += tr("%n mod(s) will be disabled\n", nullptr, int(relatedDisable.size()));
    text += tr("Do you want to automatically apply these related changes?\nIgnoring them may break the game.");
    QString details;
    auto list = [&details](const QString& heading, const QSet<Mod*>& mods) {
        if (mods.isEmpty())
            return;
        // A blank line separates the two sections, but only when the first one was written.
        if (!details.isEmpty())
            details += QStringLiteral("\n\n");
        details += heading;
        for (Mod* mod : mods)
            details += QStringLiteral("\n- %1 (%2)").arg(mod->name(), mod->internal_id());
    };
    list(tr("The following mods will be enabled:"), relatedEnable);
    list(tr("The following mods will be disabled:"), relatedDisable);
    // Set before asking: if the answer came within the call, setting it afterwards would leave it
    // on with no question open.
    m_related_question_open = true;
    ContentPrompts::get()->askToggleRelated(
        text, details, this,
        [this, apply, disable = modIds(toDisable), enable = modIds(toEnable), relatedDisable = modIds(relatedDisable),
         relatedEnable = modIds(relatedEnable)](ToggleRelatedChoice choice) {
            // Cleared for every choice, Cancel included; otherwise later toggles with related mods
            // would be refused.
            m_related_question_open = false;
            switch (choice) {
            case ToggleRelatedChoice::ToggleRelated:
                apply(disable + relatedDisable, enable + relatedEnable);
                break;
            case ToggleRelatedChoice::OnlySelected:
                apply(disable, enable);
                break;
            case ToggleRelatedChoice::Cancel:
                break;
            }
        });
    return *changed;
}

QModelIndexList ModFolderModel::dependentMods(const QModelIndexList& indexes, EnableAction action) const
{
    // TOGGLE has no single direction to follow, so it gives no list.
    if (indexes.isEmpty() || action == EnableAction::TOGGLE)
        return {};
    const QList<Mod*> selected = selectedMods(indexes);
    QSet<QString> visited;
    const QSet<Mod*> start(selected.begin(), selected.end());
    const bool enabling = action == EnableAction::ENABLE;
    // Enabling follows requirements and yields those still disabled; disabling follows dependents
    // and yields those still enabled.
    return indexesOf(collectRelatedMods(start, enabling ? m_requires : m_required_by, visited, enabling));
}

void ModFolderModel::disableDependents(const QModelIndexList& dependents)
{
    setEnabledWhenAllowed(idsOf(dependents), EnableAction::DISABLE, [](bool) {});
}

Task::Ptr ModFolderModel::deleteResources(const QModelIndexList& indexes)
{
    Task::Ptr task = ResourceFolderModel::deleteResources(indexes);
    // The base may return no task. Relations are checked once the task has finished, because the
    // files are still there when it is created.
    if (task)
        connect(task.get(), &Task::finished, this, &ModFolderModel::dropRelationsToMissing);
    return task;
}

void ModFolderModel::dropRelationsToMissing()
{
    if (m_destroying)
        return;
    for (Mod* mod : allMods()) {
        const QString id = mod->modId();
        for (Relation* relation : {&m_required_by, &m_requires}) {
            auto it = relation->find(id);
            if (it == relation->end())
                continue;
            // Tests the disk and not the list of requested deletions, so a mod whose file could
            // not be deleted keeps its relations.
            it->removeIf([](Mod* other) { return !other || !QFileInfo::exists(other->fileinfo().absoluteFilePath()); });
        }
        const int requiredBy = int(m_required_by.value(id).size());
        const int requiresNow = int(m_requires.value(id).size());
        if (mod->requiredByCount() == requiredBy && mod->requiresCount() == requiresNow)
            continue;
        mod->setRequiredByCount(requiredBy);
        mod->setRequiresCount(requiresNow);
        const int row = m_row_of_id.value(mod->internal_id());
        // Only the two count columns changed, so the rest of the row needs no repaint.
        emit dataChanged(index(row, 10), index(row, 11), {});
    }
}

QList<Mod*> ModFolderModel::selectedMods(const QModelIndexList& indexes) const
{
    QList<Mod*> mods;
    // The cast relies on resourceFactory and createResource both building Mod objects.
    for (Resource* item : selectedResources(indexes))
        mods.append(static_cast<Mod*>(item));
    return mods;
}

QList<Mod*> ModFolderModel::allMods() const
{
    QList<Mod*> mods;
    mods.reserve(m_items.size());
    for (const auto& item : m_items)
        mods.append(static_cast<Mod*>(item.get()));
    return mods;
}

QVariant ModFolderModel::data(const QModelIndex& index, int role) const
{
    if (!validateIndex(index) || index.column() >= 13)
        return {};
    const auto* mod = static_cast<const Mod*>(m_items.at(index.row()).get());
    const int column = index.column();
    if (role == Qt::BackgroundRole)
        return rowBackground(index.row());
    // Only columns with a text of their own return here; the others fall through to the base model
    // below.
    if (role == Qt::DisplayRole) {
        switch (column) {
        case 2:
            return mod->type() == ResourceLayout::SINGLEFILE ? tr("File") : mod->version();
        case 6:
            return mod->side();
        case 7:
            return mod->loaders();
        case 8:
            return mod->mcVersions().join(QStringLiteral(", "));
        case 9:
            return mod->releaseType();
        case 10:
            return mod->requiresCount();
        case 11:
            return mod->requiredByCount();
        default:
            break;
        }
    }
    if (role == Qt::ToolTipRole && (column == 10 || column == 11)) {
        // Looked up by modId, the key the relations are built with. A mod without relations gets
        // no tooltip.
        const QSet<Mod*> related = (column == 10 ? m_requires : m_required_by).value(mod->modId());
        QStringList names;
        for (Mod* other : related)
            names << other->name();
        if (names.isEmpty())
            return {};
        return plainTooltip(names.join(QLatin1Char('\n')));
    }
    // An invalid value outside column 0 keeps views from drawing a checkbox there.
    if (role == Qt::CheckStateRole)
        return column == 0 ? QVariant(mod->enabled() ? Qt::Checked : Qt::Unchecked) : QVariant();
    // Column 12 turns into base column 6, while -1 ends the request, for instance a tooltip on
    // column 6.
    const int base = kBaseColumnOf[column];
    if (base < 0)
        return {};
    // The base class reads its own column numbers, so it gets an index moved to the matching
    // column.
    return ResourceFolderModel::data(index.siblingAtColumn(base), role);
}

QList<DecorationIcon> ModFolderModel::statusIcons(int row) const
{
    QList<DecorationIcon> icons = ResourceFolderModel::statusIcons(row);
    const auto* mod = static_cast<const Mod*>(at(row));
    // Returning here with images turned off also avoids opening the mod file for its icon.
    if (!m_show_images || !mod)
        return icons;
    const QPixmap pixmap = mod->icon({32, 32}, Qt::KeepAspectRatio);
    QIcon icon;
    if (!pixmap.isNull()) {
        icon = QIcon(pixmap);
    } else {
        // A mod without a usable icon shows the theme icon of its loader, and this name stands
        // when no case matches.
        QString name = QStringLiteral("loadermods");
        switch (mod->details().loader) {
        case ModPlatform::NeoForge:
            name = QStringLiteral("neoforged");
            break;
        case ModPlatform::Forge:
            name = QStringLiteral("forge");
            break;
        case ModPlatform::LiteLoader:
            name = QStringLiteral("liteloader");
            break;
        case ModPlatform::Fabric:
            name = QStringLiteral("fabricmc");
            break;
        case ModPlatform::Quilt:
            name = QStringLiteral("quiltmc");
            break;
        default:
            break;
        }
        icon = QIcon::fromTheme(name);
    }
    // Put in front, so the mod's picture comes before the icons of the base model.
    icons.prepend({icon, QSize(32, 32)});
    return icons;
}

QVariant ModFolderModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::ToolTipRole && section >= 0 && section < 13) {
        // Entries are in column order. They are only marked for translation here and translated on
        // each request, unlike the column titles, which are translated once in the constructor.
        static const char* const tips[] = {
            QT_TR_NOOP("Is the mod enabled?"),
            QT_TR_NOOP("The name of the mod."),
            QT_TR_NOOP("The version of the mod."),
            QT_TR_NOOP("The date and time this mod was last changed (or added)."),
            QT_TR_NOOP("The source provider of the mod."),
            QT_TR_NOOP("The size of the mod."),
            QT_TR_NOOP("On what environment the mod is running."),
            QT_TR_NOOP("The mod loader."),
            QT_TR_NOOP("The supported minecraft versions."),
            QT_TR_NOOP("The release type."),
            QT_TR_NOOP("For each mod, the number of other mods it depends on."),
            QT_TR_NOOP("For each mod, the number of other mods which depend on it."),
            QT_TR_NOOP("The file name of the mod."),
        };
        return tr(tips[section]);
    }
    if (role == Qt::DisplayRole && section >= 0 && section < m_column_titles.size())
        return m_column_titles.at(section);
    return ResourceFolderModel::headerData(section, orientation, role);
}
