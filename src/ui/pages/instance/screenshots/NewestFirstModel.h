#pragma once

#include <QCollator>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QTimer>

class QFileSystemModel;

// A folder model's files newest first; files of the same time by name, as
// the folder model would order them, the later name first. Each file's time
// is read from the folder model once and kept until its row changes: the
// folder model's own sort by date turns both file times of every comparison
// into local time, which held the GUI thread for a large folder.
//
// The folder model brings a large folder's listing in one piece; placing
// thousands of rows at once held the GUI thread far too long. Beyond the
// first batch, the rows it adds are let in a batch per turn of the event
// loop, in the order they came.
class NewestFirstModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit NewestFirstModel(QObject* parent = nullptr);

    // A QFileSystemModel; any other source keeps the proxy's own order.
    void setSourceModel(QAbstractItemModel* source) override;

    // Rows let in at once, and then per turn of the event loop.
    static constexpr int admitBatch = 250;
    int heldBackForTests() const { return int(m_heldBack.size()); }

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    // Milliseconds since the epoch, in UTC.
    qint64 modified(const QModelIndex& source) const;
    void forgetRows(const QModelIndex& parent, int first, int last);
    void rowsArrived(const QModelIndex& parent, int first, int last);
    void rowsLeaving(const QModelIndex& parent, int first, int last);
    void admitNext();

    QFileSystemModel* m_files = nullptr;
    // By the folder model's own handle of each row, which lives as long as
    // the row: forgotten when the row goes, comes back or changes.
    mutable QHash<const void*, qint64> m_modified;
    QCollator m_names;
    QList<QMetaObject::Connection> m_watching;
    // Rows of the root not let in yet, by the folder model's handle, and the
    // order they came in (handles of rows gone since are passed over).
    QSet<const void*> m_heldBack;
    QList<const void*> m_arrivals;
    QTimer m_admit;
};
