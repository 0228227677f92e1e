/*
 * Declares a page whose state is the chosen pack, the chosen version and whether the index was
 * already requested. The slots update that state and suggestCurrent turns it into an offer.
 * Widgets and models are children of the page, while the dialog and the network environment are
 * borrowed and must outlive their use here.
 */
#pragma once

#include "modpacks/atlauncher/PackIndex.h"
#include "ui/pages/modplatform/ModpackProviderBasePage.h"

#include <QModelIndex>
#include <QWidget>

class NewInstanceDialog;
namespace Net {
class Environment;
}
class ProjectDescriptionPage;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTreeView;
class QVBoxLayout;

namespace Atl {
class FilterModel;
class ListModel;
}  // namespace Atl

// The ATLauncher packs: search and sort the index, read a pack's description,
// pick a version; the page offers an install of that version with the pack's
// logo. The new instance dialog of this launcher does not list it.
class AtlPage : public QWidget, public ModpackProviderBasePage {
    Q_OBJECT
public:
    // Pointers to the widgets and layouts, filled by the constructor. Qt's parent chain owns what
    // they point to.
    struct Form {
        QVBoxLayout* verticalLayout = nullptr;
        QLabel* label_2 = nullptr;
        QLineEdit* searchEdit = nullptr;
        QHBoxLayout* horizontalLayout = nullptr;
        QTreeView* packView = nullptr;
        ProjectDescriptionPage* packDescription = nullptr;
        QHBoxLayout* horizontalLayout_2 = nullptr;
        QComboBox* sortByBox = nullptr;
        QLabel* label = nullptr;
        QComboBox* versionSelectionBox = nullptr;
    };

    // The environment is passed on to the description view, the list model and the install
    // dialogs.
    struct Services {
        Net::Environment* net = nullptr;
    };

    explicit AtlPage(Services services, NewInstanceDialog* dialog, QWidget* parent = nullptr);
    ~AtlPage() override;

    QString displayName() const override { return QStringLiteral("ATLauncher"); }
    QIcon icon() const override;
    QString id() const override { return QStringLiteral("atl"); }
    QString helpPage() const override { return QStringLiteral("ATL-platform"); }
    bool shouldDisplay() const override { return true; }
    void retranslate() override;
    void opened() override;
    void setSearchTerm(QString term) override;
    QString getSearchTerm() override;

    // The page keeps ownership of both models.
    Atl::ListModel* listModel() const { return m_listModel; }
    Atl::FilterModel* filterModel() const { return m_filterModel; }

private slots:
    void triggerSearch();
    void onSortingSelectionChanged(QString data);
    // The second index, the row left behind, is not used.
    void onSelectionChanged(QModelIndex first, QModelIndex second);
    void onVersionSelectionChanged(QString data);

private:
    void suggestCurrent();
    void retranslateForm();

    Services m_services;
    // Allocated in the constructor and deleted in the destructor.
    Form* ui = nullptr;
    NewInstanceDialog* dialog = nullptr;
    Atl::ListModel* m_listModel = nullptr;
    Atl::FilterModel* m_filterModel = nullptr;
    // Means something only while selectedVersion is not empty: it keeps the last pack after the
    // selection is gone.
    ATLauncher::IndexedPack selected;
    // Empty means that there is nothing to install.
    QString selectedVersion;
    bool initialized = false;
};
