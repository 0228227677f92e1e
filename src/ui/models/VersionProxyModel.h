#pragma once

#include <QAbstractProxyModel>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class VersionFilterModel;

// Turns a one-column BaseVersionList into the table of a version chooser:
// columns from the roles the list provides, header texts and tool tips, marks
// for recommended, latest and installed versions, a search text and per-role
// filters, newest first. Sorting and filtering happen in a VersionFilterModel
// between the list and this model.
class VersionProxyModel : public QAbstractProxyModel {
    Q_OBJECT
public:
    // The column kinds, in the order they are appended when their role is provided.
    enum Column { Version, Architecture, Path, JavaName, JavaMajor, Released, Branch, Type };
    using FilterFunction = std::function<bool(const QString&)>;

    explicit VersionProxyModel(QObject* parent = nullptr);

    // The version list to show; any other model counts as none. The filter
    // model stays this proxy's own source model.
    void setSourceModel(QAbstractItemModel* model) override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setFilter(int role, FilterFunction filter);
    void clearFilters();
    void setSearch(const QString& text);
    // Emits nothing: rows show the new label at their next repaint.
    void setCurrentVersion(const QString& version);

    // The last recommended row in view order (row 0 when the list has no
    // recommended role); invalid on an empty model.
    QModelIndex recommendedIndex() const;
    QModelIndex indexOfVersion(const QString& version) const;

    const QHash<int, FilterFunction>& filters() const { return m_filters; }
    const QString& search() const { return m_search; }

private slots:
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void sourceAboutToBeReset();
    void sourceReset();
    void sourceRowsAboutToBeInserted(const QModelIndex& parent, int first, int last);
    void sourceRowsInserted(const QModelIndex& parent, int first, int last);
    void sourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void sourceRowsRemoved(const QModelIndex& parent, int first, int last);

private:
    QList<Column> m_columns;
    QHash<int, FilterFunction> m_filters;
    QString m_search;
    QList<int> m_roles;
    VersionFilterModel* m_filterModel = nullptr;
    bool m_hasRecommended = false;
    bool m_hasLatest = false;
    QString m_currentVersion;
};
