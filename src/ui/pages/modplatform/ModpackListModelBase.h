#pragma once

#include "tasks/Task.h"
#include "platforms/ModPlatform.h"
#include "platforms/ResourceAPI.h"
#include "ui/widgets/ModFilterWidget.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QMap>
#include <QStringList>

#include <functional>
#include <memory>

namespace Net {
class Environment;
}

// The rows, roles, paging and logos the CurseForge and Modrinth modpack lists
// share; each provider's model makes its own requests.
class ModpackListModelBase : public QAbstractListModel {
    Q_OBJECT
public:
    enum SearchState { Idle = 0, MoreAvailable = 1, ResetPending = 2, Exhausted = 3 };

    struct Services {
        Net::Environment* net = nullptr;
    };

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void fetchMore(const QModelIndex& parent) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // searchJob while it runs, else null.
    Task::Ptr activeSearchTask() const;
    // Calls back at once with the cached file when the logo is loaded; else
    // starts its download and never calls back.
    void provideLogoFile(const QString& logoName, const QString& logoUrl, std::function<void(QString)> callback);

    SearchState searchState() const { return m_searchState; }
    // Whether the page is in front. A page behind others neither asks nor
    // shows boxes about its searches; their failures go to searchFailed only.
    void setShown(bool shown);
    bool isShown() const { return m_shown; }

signals:
    // A search ended without a list: the page says so with text; details
    // is the failure's own reason (addresses and all).
    void searchFailed(const QString& text, const QString& details);

protected slots:
    virtual void performPaginatedSearch() = 0;
    // The "#id" lookup's one project, appended; the state stays as it was.
    void searchRequestForOneSucceeded(ModPlatform::IndexedPack::Ptr pack);
    void logoFailed(QString logo);
    void logoLoaded(QString logo, QIcon icon);

protected:
    // logoBase: the download-cache base of the logos; logoJob: the job name
    // with %1 for the logo name.
    ModpackListModelBase(Services services, QObject* parent, QString logoBase, QString logoJob, bool blankInRest);

    void downloadLogo(const QString& logoName, const QString& logoUrl);
    // Rows removed, offset 0, then the search made again.
    void clearAndSearch();
    // A page arrived: paging state, then the rows appended.
    void appendPage(const QList<ModPlatform::IndexedPack>& list);
    // Starts the job as searchJob; its outcomes go to the handlers only while
    // it still is searchJob.
    void runSearchJob(Task::Ptr job, std::function<void()> onSucceeded,
                      std::function<void(const QString& reason, int status)> onFailed);
    // Marks ResetPending, then aborts the running job: the abort reports before
    // it returns, and its failure path starts the new search exactly once.
    void abortForReset();
    // The end of a failed or aborted search: restarts in ResetPending when a
    // reset was asked for, else ends Exhausted (a restarted search that fails
    // again ends there too).
    void endFailedSearch();
    void markResetPending();
    // The page search of nextOffset for searchTerm under the filter; the
    // Modrinth one also leaves out the excluded disclosures.
    ResourceAPI::SearchArgs pageSearchArgs(ResourceAPI::SortingMethod sorting, bool withDisclosures) const;
    // Starts the "#id" lookup; a 404 answer searches the text instead.
    void lookUpProject(const ResourceAPI& api, const QString& id,
                       std::function<void(const QString& reason, int status)> onFailed);

    QList<ModPlatform::IndexedPack::Ptr> packs;
    QStringList failedLogos;
    QStringList loadingLogos;
    QMap<QString, QIcon> logoMap;
    QString searchTerm;
    std::shared_ptr<ModFilterWidget::Filter> filter;
    int nextOffset = 0;
    SearchState m_searchState = Idle;
    Task::Ptr searchJob;
    const int pageSize = 25;

private:
    Services m_services;
    QString m_logoBase;
    QString m_logoJob;
    bool m_blankInRest = true;
    bool m_resetRequested = false;
    bool m_shown = true;
};
