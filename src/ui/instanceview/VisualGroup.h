#pragma once

#include <QList>
#include <QModelIndex>
#include <QPair>
#include <QString>

class InstanceView;
class QPainter;
class QPoint;
class QStyleOptionViewItem;

// One laid-out row of tiles inside a group.
struct VisualRow {
    QList<QModelIndex> items;
    int height = 0;
    // From the top of the group's content area, below the header.
    int top = 0;
};

// A named group of the instance view: a header band and, unless collapsed,
// its rows of tiles.
struct VisualGroup {
    enum HitResult { NoHit = 0x0, ToggleHit = 0x2, HeaderHit = 0x4, BodyHit = 0x8 };
    Q_DECLARE_FLAGS(HitResults, HitResult)

    VisualGroup(const QString& text, InstanceView* view);
    explicit VisualGroup(const VisualGroup* other);

    InstanceView* view = nullptr;
    QString text;
    bool collapsed = false;
    QList<VisualRow> rows;
    int verticalPosition = 0;

    void update();
    // Lays out the given items, which are this group's, in model order.
    void update(const QList<QModelIndex>& groupItems);
    QPair<int, int> positionOf(const QModelIndex& index) const;
    // The top (from the content area's top) and the height of the index's row.
    int rowTopOf(const QModelIndex& index) const;
    int rowHeightOf(const QModelIndex& index) const;

    void drawHeader(QPainter* painter, const QStyleOptionViewItem& option) const;

    static int headerHeight();
    int contentHeight() const;
    int totalHeight() const;
    int numRows() const;

    HitResults hitScan(const QPoint& pos) const;

    QList<QModelIndex> items() const;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(VisualGroup::HitResults)
