/*
 * Gives a marked QListView an accessibility interface that reports one child per row under the
 * view's root index. A factory installed in Qt picks this interface for lists carrying a dynamic
 * property, and leaves other widgets to Qt. Children are created on demand, registered with Qt's
 * accessibility cache and remembered by row, so a repeated request returns the same object while
 * its row stands still. Screen positions and states are read from the view at each call.
 */
#include "ui/pages/instance/screenshots/AccessibleScreenshotList.h"

#include <QListView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWindow>

namespace {

const char* const markName = "quorvaleScreenshotList";

// One picture in the list, with no QObject behind it. Assistive tools may keep it after the view
// or its row is gone, so both are held weakly and queries check isValid() first.
class Item : public QAccessibleInterface {
public:
    Item(QListView* view, const QModelIndex& index) : m_view(view), m_index(index) {}

    int row() const { return m_index.row(); }
    const QListView* view() const { return m_view; }

    bool isValid() const override { return m_view && m_index.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        // The native handle is null until the top-level window has been created.
        return m_view && m_view->window() ? m_view->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_view.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return m_index.data(Qt::DisplayRole).toString();
        if (t == QAccessible::Description)
            return m_index.data(Qt::ToolTipRole).toString();
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // visualRect() answers in viewport coordinates, while accessibility expects screen
        // coordinates.
        const QRect local = m_view->visualRect(m_index);
        return QRect(m_view->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State st;
        if (!isValid()) {
            st.invalid = true;
            return st;
        }
        st.selectable = true;
        st.focusable = true;
        st.selected = m_view->selectionModel() && m_view->selectionModel()->isSelected(m_index);
        st.focused = m_view->hasFocus() && m_view->currentIndex() == m_index;
        // A row scrolled out of the viewport still exists as a child; it is only reported as
        // invisible.
        st.invisible = !m_view->viewport()->rect().intersects(m_view->visualRect(m_index));
        st.multiSelectable = m_view->selectionMode() == QAbstractItemView::ExtendedSelection
                             || m_view->selectionMode() == QAbstractItemView::MultiSelection;
        return st;
    }

private:
    QPointer<QListView> m_view;
    QPersistentModelIndex m_index;
};

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    auto* view = qobject_cast<QListView*>(object);
    // Qt asks factories about each class name up the widget's hierarchy, so subclasses of
    // QListView arrive here too. A missing property reads as false, and null lets Qt carry on with
    // its own interface.
    if (className != QLatin1String("QListView") || !view || !view->property(markName).toBool())
        return nullptr;
    return new AccessibleScreenshotList(view);
}

}  // namespace

AccessibleScreenshotList::AccessibleScreenshotList(QListView* view) : QAccessibleWidget(view, QAccessible::List) {}

AccessibleScreenshotList::~AccessibleScreenshotList()
{
    // The items live in Qt's accessibility cache, which would otherwise keep them after their list
    // is gone.
    for (QAccessible::Id id : std::as_const(m_items))
        QAccessible::deleteAccessibleInterface(id);
}

void AccessibleScreenshotList::install()
{
    // The initializer of a local static runs once, however many pages call this.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void AccessibleScreenshotList::mark(QListView* view)
{
    // Set before the query below, which may itself create the interface through the factory.
    view->setProperty(markName, true);
    // Qt keeps the first answer about a widget: one made before the mark goes.
    QAccessibleInterface* known = QAccessible::queryAccessibleInterface(view);
    // Dropping the cached interface makes the next query go through the factory again.
    if (known && !dynamic_cast<AccessibleScreenshotList*>(known))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
}

QListView* AccessibleScreenshotList::view() const
{
    // The constructor accepts nothing but a QListView, so the cast holds.
    return static_cast<QListView*>(widget());
}

int AccessibleScreenshotList::childCount() const
{
    const QListView* v = view();
    return v->model() ? v->model()->rowCount(v->rootIndex()) : 0;
}

QAccessibleInterface* AccessibleScreenshotList::child(int index) const
{
    QListView* v = view();
    if (!v->model() || index < 0 || index >= childCount())
        return nullptr;
    if (const auto known = m_items.constFind(index); known != m_items.cend()) {
        auto* item = static_cast<Item*>(QAccessible::accessibleInterface(*known));
        // The persistent index follows its picture. If one is inserted at row 0, the item stored
        // under 0 now reports row 1, so it is deleted and a new one made for row 0.
        if (item && item->isValid() && item->row() == index)
            return item;
        QAccessible::deleteAccessibleInterface(*known);
    }
    auto* item = new Item(v, v->model()->index(index, v->modelColumn(), v->rootIndex()));
    // Registering hands the item to Qt's cache; only its id is kept here.
    m_items.insert(index, QAccessible::registerAccessibleInterface(item));
    return item;
}

int AccessibleScreenshotList::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* item = dynamic_cast<const Item*>(child);
    return item && item->isValid() && item->view() == view() ? item->row() : -1;
}

QAccessibleInterface* AccessibleScreenshotList::childAt(int x, int y) const
{
    QListView* v = view();
    const QModelIndex index = v->indexAt(v->viewport()->mapFromGlobal(QPoint(x, y)));
    // Empty space between pictures gives an invalid index, hence no child.
    return index.isValid() && index.parent() == v->rootIndex() ? child(index.row()) : nullptr;
}
