#pragma once

#include "ui/instanceview/VisualGroup.h"

#include <QAbstractItemView>
#include <QCache>
#include <QHash>
#include <QList>
#include <QPersistentModelIndex>
#include <QRect>
#include <QUrl>

#include <functional>
#include <optional>

class CatPainter;
class InstanceServices;
class ThemeServices;

// The main window's grid of instance tiles in collapsible, named groups.
class InstanceView : public QAbstractItemView {
    Q_OBJECT
public:
    struct Services {
        // The settings of the cat and the list groups move in; null: none.
        InstanceServices* instances = nullptr;
        // The cat's pictures; null: no cat.
        ThemeServices* themes = nullptr;
    };

    explicit InstanceView(Services services, QWidget* parent = nullptr);
    ~InstanceView() override;

    void setModel(QAbstractItemModel* model) override;
    void setListMode(bool on);
    void setPaintCat(bool visible);

    // The group under a viewport point; empty for the ungrouped group and for
    // no group at all.
    QString groupNameAt(const QPoint& pos);

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

    // A drop of the view's own tile (a drag this view started): with the move
    // action among the possible ones, the instance goes to the group under
    // the drop. Apart from dropEvent so that tests can deliver such a drop:
    // a drop event's source is the running drag's, which they cannot start.
    void dropOwnTile(QDropEvent* event);

    // Asked for the collapsed state of a group the view has not shown before.
    std::function<bool(const QString&)> groupCollapsedCallback;

signals:
    void droppedURLs(QList<QUrl> urls);
    void groupStateChanged(QString group, bool collapsed);
    void playRequested(QModelIndex index);

public slots:
    void updateGeometries() override;

protected slots:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void modelReset();
    void rowsRemoved();
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void commitData(QWidget* editor) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    friend struct VisualGroup;

    void dragUpdate();
    void updateScrollbar();
    QRect geometryRect(const QModelIndex& index) const;
    VisualGroup* category(const QModelIndex& index) const;
    VisualGroup* category(const QString& name) const;
    QPair<VisualGroup*, VisualGroup::HitResults> groupAt(const QPoint& contentPos) const;
    int contentWidth() const;
    int itemWidth() const;
    int itemsPerRow() const;
    int verticalScrollToValue(const QModelIndex& index, const QRect& rect, ScrollHint hint) const;
    template <typename Visit>
    void forEachTile(Visit visit) const;
    QRect tileRect(const VisualGroup* group, const VisualRow& row, int column, const QModelIndex& index) const;
    QPixmap renderToPixmap(const QModelIndexList& indices, QRect* r) const;
    QStyleOptionViewItem itemOption() const;
    void paintTile(QPainter& painter, QStyleOptionViewItem option, const QModelIndex& index, const QRect& rect);
    void paintEmptyCard(QPainter& painter, const QRect& exposed);

    QList<VisualGroup*> groups;
    QHash<QString, VisualGroup*> groupsByName;
    int leftMargin = 16;
    int rightMargin = 16;
    int bottomMargin = 16;
    int groupSpacing = 5;
    int spacing = 12;
    int baseItemWidth = 360;
    bool listMode = false;
    int currentItemsPerRow = -1;
    int currentCursorColumn = -1;
    mutable QCache<int, QRect> geometryCache;
    Services m_services;
    CatPainter* catPainter = nullptr;

    QPoint pressedPosition;
    QPersistentModelIndex pressedIndex;
    bool pressedAlreadySelected = false;
    // Kept by name: a relayout between press and release replaces the groups.
    std::optional<QString> pressedGroup;
};
