#pragma once

#include <QCollator>
#include <QHash>
#include <QSortFilterProxyModel>

class QFileSystemModel;

// A folder model's files newest first; files of the same time by name, as
// the folder model would order them, the later name first. Each file's time
// is read from the folder model once and kept until its row changes: the
// folder model's own sort by date turns both file times of every comparison
// into local time, which held the GUI thread for a large folder.
class NewestFirstModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit NewestFirstModel(QObject* parent = nullptr);

    // A QFileSystemModel; any other source keeps the proxy's own order.
    void setSourceModel(QAbstractItemModel* source) override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    // Milliseconds since the epoch, in UTC.
    qint64 modified(const QModelIndex& source) const;
    void forgetRows(const QModelIndex& parent, int first, int last);

    QFileSystemModel* m_files = nullptr;
    // By the folder model's own handle of each row, which lives as long as
    // the row: forgotten when the row goes, comes back or changes.
    mutable QHash<const void*, qint64> m_modified;
    QCollator m_names;
    QList<QMetaObject::Connection> m_watching;
};
