#pragma once

#include "tasks/Task.h"
#include "meta/BaseVersion.h"
#include "meta/BaseVersionList.h"
#include "ui/widgets/VersionListView.h"

#include <QWidget>

#include <functional>

class BaseVersionList;
class QFrame;
class QLabel;
class QLineEdit;
class QModelIndex;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class VersionProxyModel;

// The reusable chooser of one entry of a BaseVersionList: a table of versions
// with a search field under it and a progress bar while the list loads. It
// loads the list on demand, preselects the version in use (else the
// recommended one) once, and reports every change of the current row.
class VersionSelectWidget : public QWidget {
    Q_OBJECT
public:
    explicit VersionSelectWidget(QWidget* parent = nullptr);
    ~VersionSelectWidget() override;

    void initialize(BaseVersionList* list, bool forceLoad = false);
    void loadList(bool forceReload = false);

    BaseVersion::Ptr selectedVersion() const;
    void selectCurrent();
    void selectRecommended();
    void selectSearch();
    VersionListView* view();
    bool hasVersions() const;

    void setCurrentVersion(const QString& version);
    // The entry in use is the one whose role holds value; when the list has
    // none, orRecommended says whether the recommended one is taken instead.
    void setCurrentEntry(const QString& value, int role, bool orRecommended);
    void setFilter(int role, std::function<bool(const QString&)> filter);
    void setExactFilter(int role, const QString& value);
    void setExactIfPresentFilter(int role, const QString& value);
    void setContainsFilter(int role, const QString& value);
    void setEmptyString(const QString& text);
    void setEmptyErrorString(const QString& text);
    void setEmptyMode(VersionListView::EmptyMode mode);
    void setResizeOn(int column);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void selectedVersionChanged(BaseVersion::Ptr version);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void onTaskSucceeded();
    void onTaskFailed(const QString& reason);
    void changeProgress(qint64 current, qint64 total);
    void currentRowChanged(const QModelIndex& current, const QModelIndex& previous);

private:
    void retranslateUi();
    void preselect();
    void selectRow(const QModelIndex& index);
    void searchEdited(const QString& text);

    QString m_currentVersion;
    int m_currentRole = BaseVersionList::VersionRole;
    bool m_orRecommended = true;
    BaseVersionList* m_vlist = nullptr;
    VersionProxyModel* m_proxyModel = nullptr;
    int resizeOnColumn = 0;
    Task::Ptr m_loadTask;
    bool preferredSet = false;

    QVBoxLayout* verticalLayout = nullptr;
    VersionListView* listView = nullptr;
    QLineEdit* search = nullptr;
    QProgressBar* sneakyProgressBar = nullptr;
    // A failed load, told under the list with a way to try again.
    QFrame* failure = nullptr;
    QLabel* failureText = nullptr;
    QPushButton* retryButton = nullptr;
};
