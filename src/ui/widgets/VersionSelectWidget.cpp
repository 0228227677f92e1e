#include "ui/widgets/VersionSelectWidget.h"

#include "meta/BaseVersionList.h"
#include "ui/models/VersionProxyModel.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const int versionPtrTypeId = qRegisterMetaType<BaseVersion::Ptr>("BaseVersion::Ptr");

}  // namespace

VersionSelectWidget::VersionSelectWidget(QWidget* parent) : QWidget(parent)
{
    Q_UNUSED(versionPtrTypeId);
    setObjectName(QStringLiteral("VersionSelectWidget"));

    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    m_proxyModel = new VersionProxyModel(this);

    listView = new VersionListView(this);
    listView->setObjectName(QStringLiteral("listView"));
    listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listView->setAlternatingRowColors(true);
    listView->setRootIsDecorated(false);
    listView->setItemsExpandable(false);
    listView->setWordWrap(true);
    listView->header()->setCascadingSectionResizes(true);
    listView->header()->setStretchLastSection(false);
    listView->setModel(m_proxyModel);
    verticalLayout->addWidget(listView);

    search = new QLineEdit(this);
    search->setObjectName(QStringLiteral("search"));
    search->setClearButtonEnabled(true);
    search->installEventFilter(this);
    verticalLayout->addWidget(search);

    sneakyProgressBar = new QProgressBar(this);
    sneakyProgressBar->setObjectName(QStringLiteral("sneakyProgressBar"));
    sneakyProgressBar->setFormat(QStringLiteral("%p%"));
    verticalLayout->addWidget(sneakyProgressBar);
    sneakyProgressBar->setHidden(true);

    // Told in place rather than in a box: a box would take the keys typed
    // into the window meanwhile.
    failure = new QFrame(this);
    failure->setObjectName(QStringLiteral("loadFailure"));
    auto* failureRow = new QHBoxLayout(failure);
    failureRow->setContentsMargins(0, 0, 0, 0);
    failureText = new QLabel(failure);
    failureText->setObjectName(QStringLiteral("loadFailureText"));
    // The reason may carry a server's text.
    failureText->setTextFormat(Qt::PlainText);
    failureText->setWordWrap(true);
    failureText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    failureRow->addWidget(failureText, 1);
    retryButton = new QPushButton(failure);
    retryButton->setObjectName(QStringLiteral("retryButton"));
    failureRow->addWidget(retryButton, 0, Qt::AlignTop);
    verticalLayout->addWidget(failure);
    failure->setHidden(true);
    connect(retryButton, &QPushButton::clicked, this, [this] { loadList(true); });

    setFocusProxy(listView);
    setTabOrder(listView, search);

    connect(listView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &VersionSelectWidget::currentRowChanged);
    connect(search, &QLineEdit::textEdited, this, &VersionSelectWidget::searchEdited);

    retranslateUi();
}

VersionSelectWidget::~VersionSelectWidget() = default;

void VersionSelectWidget::retranslateUi()
{
    search->setPlaceholderText(tr("Search"));
    search->setAccessibleName(tr("Search versions"));
    listView->setAccessibleName(tr("Versions"));
    sneakyProgressBar->setAccessibleName(tr("Loading versions"));
    retryButton->setText(tr("Retry"));
    retryButton->setAccessibleName(tr("Retry loading the versions"));
}

void VersionSelectWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

void VersionSelectWidget::setCurrentVersion(const QString& version)
{
    m_currentVersion = version;
    m_proxyModel->setCurrentVersion(version);
}

void VersionSelectWidget::setCurrentEntry(const QString& value, int role, bool orRecommended)
{
    setCurrentVersion(role == BaseVersionList::VersionRole ? value : QString());
    m_currentVersion = value;
    m_currentRole = role;
    m_orRecommended = orRecommended;
}

void VersionSelectWidget::setEmptyString(const QString& text)
{
    listView->setEmptyString(text);
}

void VersionSelectWidget::setEmptyErrorString(const QString& text)
{
    listView->setEmptyErrorString(text);
}

void VersionSelectWidget::setEmptyMode(VersionListView::EmptyMode mode)
{
    listView->setEmptyMode(mode);
}

void VersionSelectWidget::setResizeOn(int column)
{
    QHeaderView* header = listView->header();
    if (resizeOnColumn < header->count())
        header->setSectionResizeMode(resizeOnColumn, QHeaderView::ResizeToContents);
    resizeOnColumn = column;
    if (column < header->count())
        header->setSectionResizeMode(column, QHeaderView::Stretch);
}

void VersionSelectWidget::initialize(BaseVersionList* list, bool forceLoad)
{
    m_vlist = list;
    m_proxyModel->setSourceModel(list);
    QHeaderView* header = listView->header();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    if (resizeOnColumn < header->count())
        header->setSectionResizeMode(resizeOnColumn, QHeaderView::Stretch);

    if (!list)
        return;
    if (!list->isLoaded() || forceLoad) {
        loadList(false);
        return;
    }
    if (m_proxyModel->rowCount() == 0)
        listView->setEmptyMode(VersionListView::String);
    preselect();
}

void VersionSelectWidget::loadList(bool forceReload)
{
    if (!m_vlist)
        return;
    if (m_loadTask)
        disconnect(m_loadTask.get(), nullptr, this, nullptr);
    m_loadTask = m_vlist->getLoadTask(forceReload);
    if (!m_loadTask)
        return;
    connect(m_loadTask.get(), &Task::succeeded, this, &VersionSelectWidget::onTaskSucceeded);
    connect(m_loadTask.get(), &Task::failed, this, &VersionSelectWidget::onTaskFailed);
    connect(m_loadTask.get(), &Task::progress, this, &VersionSelectWidget::changeProgress);
    failure->setHidden(true);
    if (!m_loadTask->isRunning())
        m_loadTask->start();
    // A task that ended inside start() has already hidden the bar and let go.
    if (m_loadTask)
        sneakyProgressBar->setHidden(false);
}

void VersionSelectWidget::onTaskSucceeded()
{
    if (m_proxyModel->rowCount() == 0)
        listView->setEmptyMode(VersionListView::String);
    sneakyProgressBar->setHidden(true);
    preselect();
    m_loadTask.reset();
}

void VersionSelectWidget::onTaskFailed(const QString& reason)
{
    onTaskSucceeded();
    failureText->setText(tr("List update failed:\n%1").arg(reason));
    failure->setHidden(false);
}

void VersionSelectWidget::changeProgress(qint64 current, qint64 total)
{
    sneakyProgressBar->setMaximum(int(total));
    sneakyProgressBar->setValue(int(current));
}

void VersionSelectWidget::currentRowChanged(const QModelIndex& current, const QModelIndex&)
{
    emit selectedVersionChanged(m_proxyModel->data(current, BaseVersionList::VersionPointerRole).value<BaseVersion::Ptr>());
}

void VersionSelectWidget::preselect()
{
    if (preferredSet)
        return;
    selectCurrent();
    if (!preferredSet && (m_currentVersion.isEmpty() || m_orRecommended))
        selectRecommended();
}

void VersionSelectWidget::selectRow(const QModelIndex& index)
{
    listView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::SelectCurrent | QItemSelectionModel::Rows);
    listView->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void VersionSelectWidget::selectCurrent()
{
    if (m_currentVersion.isEmpty())
        return;
    QModelIndex index;
    if (m_currentRole == BaseVersionList::VersionRole) {
        index = m_proxyModel->indexOfVersion(m_currentVersion);
    } else {
        for (int row = 0; row < m_proxyModel->rowCount() && !index.isValid(); ++row) {
            const QModelIndex candidate = m_proxyModel->index(row, 0);
            if (candidate.data(m_currentRole).toString() == m_currentVersion)
                index = candidate;
        }
    }
    if (!index.isValid())
        return;
    preferredSet = true;
    selectRow(index);
}

void VersionSelectWidget::selectRecommended()
{
    const QModelIndex index = m_proxyModel->recommendedIndex();
    if (!index.isValid())
        return;
    preferredSet = true;
    selectRow(index);
}

void VersionSelectWidget::selectSearch()
{
    search->setFocus(Qt::OtherFocusReason);
}

VersionListView* VersionSelectWidget::view()
{
    return listView;
}

bool VersionSelectWidget::hasVersions() const
{
    return m_proxyModel->rowCount() != 0;
}

BaseVersion::Ptr VersionSelectWidget::selectedVersion() const
{
    const QModelIndex current = listView->selectionModel()->currentIndex();
    if (!current.isValid())
        return nullptr;
    return m_proxyModel->data(current, BaseVersionList::VersionPointerRole).value<BaseVersion::Ptr>();
}

void VersionSelectWidget::setFilter(int role, std::function<bool(const QString&)> filter)
{
    m_proxyModel->setFilter(role, std::move(filter));
}

void VersionSelectWidget::setExactFilter(int role, const QString& value)
{
    setFilter(role, [value](const QString& text) { return text == value; });
}

void VersionSelectWidget::setExactIfPresentFilter(int role, const QString& value)
{
    setFilter(role, [value](const QString& text) { return text.isEmpty() || text == value; });
}

void VersionSelectWidget::setContainsFilter(int role, const QString& value)
{
    setFilter(role, [value](const QString& text) { return text.contains(value, Qt::CaseSensitive); });
}

void VersionSelectWidget::searchEdited(const QString& text)
{
    m_proxyModel->setSearch(text);
    QItemSelectionModel* selection = listView->selectionModel();
    if (!text.isEmpty() || !selection->hasSelection()) {
        selection->setCurrentIndex(m_proxyModel->index(0, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        listView->scrollToTop();
    } else {
        listView->scrollTo(selection->currentIndex(), QAbstractItemView::PositionAtCenter);
    }
}

bool VersionSelectWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            const QModelIndex current = listView->selectionModel()->currentIndex();
            const int row = current.row() + (key == Qt::Key_Up ? -1 : 1);
            if (row >= 0 && row < m_proxyModel->rowCount()) {
                listView->selectionModel()->setCurrentIndex(
                    m_proxyModel->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
