/*
 * Shows the instances as a filtered list and applies the buttons to the current row. Each row
 * carries only an instance id, which currentInstance() resolves again at every use. Edits go
 * through the feature store helpers, whose completion callbacks call refill(), so the list is
 * rebuilt from what is stored and not patched in place.
 */
#include "studio/InstanceLibraryPage.h"

#include "game/MinecraftInstance.h"
#include "instances/FeatureStore.h"
#include "instances/InstanceList.h"
#include "studio/AllInstances.h"
#include "studio/LibraryRows.h"
#include "studio/StudioKit.h"
#include "studio/StudioServices.h"
#include "studio/StudioStore.h"

#include <QPointer>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace Quorvale::Studio {

InstanceLibraryPage::InstanceLibraryPage(Services services, QWidget* parent, bool favouritesOnly)
    : ToolDialog(parent, favouritesOnly ? QStringLiteral("Favorite instances") : QStringLiteral("Instance search and tags")),
      m_services(services),
      m_favouritesOnly(favouritesOnly)
{
    setObjectName(QStringLiteral("quorvaleInstanceLibrary"));
    search = new QLineEdit(this);
    search->setObjectName(QStringLiteral("librarySearch"));
    search->setPlaceholderText(QStringLiteral("Search names and tags"));
    search->setAccessibleName(QStringLiteral("Search names and tags"));
    search->setClearButtonEnabled(true);
    layout->addWidget(search);

    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("libraryList"));
    list->setAccessibleName(QStringLiteral("Instances"));
    layout->addWidget(list, 1);

    addButton(QStringLiteral("EDIT SELECTED INSTANCE"), [this] { editSelected(); });
    addButton(QStringLiteral("EDIT TAGS"), [this] { editTags(); });
    addButton(QStringLiteral("TOGGLE FAVORITE"), [this] { toggleFavorite(); });
    doneButton();

    // Each keystroke rebuilds the whole list, reading the features of every Minecraft instance
    // again through libraryRows.
    connect(search, &QLineEdit::textChanged, this, [this] { refill(); });
    // Styled before it is filled: a screen reader's bridge lays the rows out
    // as they come, and unstyled they stay closer than their items are tall.
    list->ensurePolished();
    refill();
    search->setFocus();
}

InstanceLibraryPage::~InstanceLibraryPage() = default;

void InstanceLibraryPage::refill()
{
    // Clearing also drops the current row, so after a refill the buttons do nothing until a row is
    // current again.
    list->clear();
    for (const LibraryRow& row : libraryRows(allInstances(m_services.studio), m_favouritesOnly, search->text())) {
        auto* item = new QListWidgetItem(row.text, list);
        // The id is stored in place of a pointer, which could dangle if the instance were deleted
        // while the page is open.
        item->setData(Qt::UserRole, row.instanceId);
    }
}

// Gives null without a current row, without an instance list, or when the id does not lead to a
// Minecraft instance; the callers then do nothing.
MinecraftInstance* InstanceLibraryPage::currentInstance() const
{
    const QListWidgetItem* current = list->currentItem();
    InstanceList* instances = m_services.studio->instances();
    if (!current || !instances)
        return nullptr;
    return dynamic_cast<MinecraftInstance*>(instances->getInstanceById(current->data(Qt::UserRole).toString()));
}

void InstanceLibraryPage::editSelected()
{
    if (MinecraftInstance* instance = currentInstance())
        m_services.studio->showInstanceWindow(instance, QStringLiteral("version"));
}

void InstanceLibraryPage::editTags()
{
    // Fixed before the question is asked, so the answer goes to this instance even if another row
    // becomes current meanwhile.
    MinecraftInstance* instance = currentInstance();
    if (!instance)
        return;
    const QString tags = instanceTags(readFeatures(instance->instanceRoot()));
    // A cancelled question keeps the tags; an emptied field clears them.
    askText(m_services.prompts, this, QStringLiteral("Tags"), QStringLiteral("Tags separated by spaces"), tags,
            [this, guard = QPointer(instance)](const QString& answer) {
                // The answer arrives later through a callback, and the instance may have been
                // deleted by then.
                if (!guard)
                    return;
                // The flag is ignored: the refill shows the stored tags whatever the outcome.
                setFeature(this, guard, QStringLiteral("tags"), answer, [this](bool) { refill(); });
            });
}

void InstanceLibraryPage::toggleFavorite()
{
    MinecraftInstance* instance = currentInstance();
    if (!instance)
        return;
    // A function is handed over in place of a finished value, so the new mark is derived from the
    // store passed to it and not from the star in the row. A store without the mark counts as not
    // favourite and becomes true.
    updateFeature(
        this, instance, QStringLiteral("favorite"), [](const QJsonObject& store) { return !isFavorite(store); },
        [this](bool) { refill(); });
}

}  // namespace Quorvale::Studio
