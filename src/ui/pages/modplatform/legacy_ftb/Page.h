/*
 * Declares a QWidget that is also a ModpackProviderBasePage, with a list model and a filter model
 * for public, third-party and private packs. Its slots take the outcome of the pack fetches and
 * the user's choices of tab, pack, sorting and version. The chosen pack and version are kept as
 * members, next to the pointers to the list, model and description now in use.
 */
#pragma once

#include "modpacks/legacy_ftb/LegacyFTBModpack.h"
#include "ui/pages/modplatform/ModpackProviderBasePage.h"
#include "ui/pages/modplatform/legacy_ftb/PrivatePackCodes.h"

#include <QModelIndex>
#include <QWidget>

#include <optional>

class NewInstanceDialog;
namespace Net {
class Environment;
}
class QTextBrowser;
class QTreeView;

namespace LegacyFTB {

class FilterModel;
class ListModel;
class PackFetchTask;

// Public, 3rd Party and private packs of the legacy FTB service; a chosen pack
// and version become an install task for the new instance dialog.
class Page : public QWidget, public ModpackProviderBasePage {
    Q_OBJECT
public:
    struct Services {
        Net::Environment* net = nullptr;
    };

    // Services is an aggregate with a null default, so the creator must fill in net by name, as in
    // { .net = environment }.
    explicit Page(Services services, NewInstanceDialog* dialog, QWidget* parent = nullptr);
    ~Page() override;

    QString id() const override { return QStringLiteral("legacy_ftb"); }
    QString displayName() const override { return QStringLiteral("FTB Legacy"); }
    QIcon icon() const override;
    QString helpPage() const override { return QStringLiteral("FTB-legacy"); }
    bool shouldDisplay() const override { return true; }
    void opened() override;
    void retranslate() override;

    void setSearchTerm(QString term) override;
    QString getSearchTerm() override;

private slots:
    void ftbPackDataDownloadSuccessfully(LegacyFTB::ModpackList publicPacks, LegacyFTB::ModpackList thirdPartyPacks);
    void ftbPackDataDownloadFailed(QString reason);
    void ftbPrivatePackDataDownloadSuccessfully(LegacyFTB::Modpack pack);
    void ftbPrivatePackDataDownloadFailed(QString reason, QString packCode);

    void onSortingSelectionChanged(QString selected);
    void onVersionSelectionItemChanged(QString version);
    // The pair of indexes matches QItemSelectionModel::currentChanged, which passes the new index
    // first.
    void onPublicPackSelectionChanged(QModelIndex now, QModelIndex prev);
    void onThirdPartyPackSelectionChanged(QModelIndex now, QModelIndex prev);
    void onPrivatePackSelectionChanged(QModelIndex now, QModelIndex prev);
    void onTabChanged(int tab);
    void onAddPackClicked();
    void onRemovePackClicked();
    void triggerSearch();

private:
    // Declared here without its members, so code that creates or deletes a Form needs the full
    // definition in view.
    struct Form;

    void suggestCurrent();
    // Called without an argument, it gets an empty optional, which stands for no pack being
    // selected.
    void onPackSelectionChanged(std::optional<Modpack> pack = std::nullopt);
    void setupList(QTreeView* view, FilterModel* filter, ListModel* model);

    Services m_services;
    FilterModel* currentModel = nullptr;
    QTreeView* currentList = nullptr;
    QTextBrowser* currentModpackInfo = nullptr;

    bool initialized = false;
    Modpack selected;
    QString selectedVersion;

    ListModel* publicListModel = nullptr;
    FilterModel* publicFilterModel = nullptr;
    ListModel* thirdPartyModel = nullptr;
    FilterModel* thirdPartyFilterModel = nullptr;
    ListModel* privateListModel = nullptr;
    FilterModel* privateFilterModel = nullptr;

    PackFetchTask* ftbFetchTask = nullptr;
    // Held by value: its destructor calls save(), so codes still marked as changed are written
    // when the page is destroyed.
    PrivatePackCodes ftbPrivatePacks;

    NewInstanceDialog* dialog = nullptr;
    Form* ui = nullptr;
};

}  // namespace LegacyFTB
