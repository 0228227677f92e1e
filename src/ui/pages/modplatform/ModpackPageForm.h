#pragma once

#include "platforms/ModPlatform.h"
#include "ui/widgets/ModFilterWidget.h"

#include <QString>

#include <functional>

class ProjectDescriptionPage;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QSplitter;
class QTimer;
class QVBoxLayout;
class ProgressWidget;
class QWidget;
namespace Net {
class Environment;
}

// The widgets of the CurseForge and Modrinth modpack pages: the search row,
// the filter, list and description panes, and the sort and version row.
struct ModpackPageForm {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label_2 = nullptr;  // only with a note
    QHBoxLayout* horizontalLayout = nullptr;
    QPushButton* filterButton = nullptr;
    QLineEdit* searchEdit = nullptr;
    QSplitter* splitter = nullptr;
    QWidget* widget = nullptr;
    QListView* packView = nullptr;
    ProjectDescriptionPage* packDescription = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    QComboBox* sortByBox = nullptr;
    QLabel* label = nullptr;
    QComboBox* versionSelectionBox = nullptr;

    // Builds the form on page, named objectName; a note label first when withNote.
    void setupUi(QWidget* page, const QString& objectName, bool withNote, Net::Environment* net);
    // The wiring both pages share: the version box's list, search 350 ms after
    // the last edit, the progress bar at progressIndex, the project delegate
    // and the description's cache base.
    void wire(QWidget* page, QTimer& searchTimer, ProgressWidget& progress, int progressIndex, const QString& metaEntry,
              const std::function<void()>& search);
    // Puts a new filter panel in the first pane, replacing the old one.
    ModFilterWidget* replaceFilterPanel(ModFilterWidget*& panel, bool extended, ModFilterWidget::Services services);
};

namespace ModpackPages {

// The pin's test of a pack version: marked for 1.21.11 and Fabric.
bool isPinnedVersion(const ModPlatform::IndexedVersion& version);
// The pin's test, then the filter's loaders, release types and game versions.
bool keepsVersion(const ModPlatform::IndexedVersion& version, const ModFilterWidget::Filter& filter);

// The title (a link to the website when there is one) and " by " the authors.
QString titleAndAuthors(const ModPlatform::IndexedPack& pack, const QString& by);
// "- <label with the address>" lines for the non-empty addresses, in order,
// under "External links:"; empty when every address is empty.
QString externalLinks(const QString& heading, const QList<std::pair<QString, QString>>& labelledUrls);

// The pack's versions kept in place: those that pass keepsVersion.
void keepVersions(QList<ModPlatform::IndexedVersion>& versions, ModFilterWidget& filter);
// Every field of the project information, the version list kept.
void mergeInfo(ModPlatform::IndexedPack& pack, const ModPlatform::IndexedPack& info);

// The modal "Error" box of a failed request; the reason shows as plain text.
void showError(QWidget* parent, const QString& title, const QString& reason);

}  // namespace ModpackPages
