#pragma once

// The grid as the main window sets it up: the proxy over the instance list,
// card tiles, single selection, shown offscreen at a given size.

#include "GridFixtures.h"
#include "ui/instanceview/InstanceView.h"
#include "ui/instanceview/ListViewDelegate.h"
#include "ui/themes/ThemeServices.h"

#include <QScrollBar>
#include <QSettings>

// Named, not anonymous: test classes hold these types, and a class holding a
// type of an anonymous namespace is warned of outside the main file. Only
// classes here, whose members are inline.
namespace gridview {

struct GridView {
    GridLibrary library;
    InstanceProxyModel proxy{ { &library.services } };
    ListViewDelegate delegate;
    std::unique_ptr<InstanceView> view;

    void build(int width, int height = 600, std::function<bool(const QString&)> collapsed = {})
    {
        library.load();
        proxy.setSourceModel(library.list.get());
        proxy.sort(0);
        delegate.cardMode = true;
        view = std::make_unique<InstanceView>(InstanceView::Services{ &library.services, ThemeServices::get() });
        view->setObjectName("quorvaleInstanceView");
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setItemDelegate(&delegate);
        view->groupCollapsedCallback = collapsed;
        view->setModel(&proxy);
        view->resize(width, height);
        view->show();
        QObject::connect(view.get(), &InstanceView::groupStateChanged, library.list.get(),
                         &InstanceList::on_GroupStateChanged);
    }

    QModelIndex index(const QString& id) const
    {
        return proxy.mapFromSource(library.list->getInstanceIndexById(id));
    }
    QRect rect(const QString& id) const { return view->visualRect(index(id)); }
    QWidget* viewport() const { return view->viewport(); }

    // Viewport point inside the toggle rectangle of the header at content y.
    QPoint headerPoint(int headerTop, int x = 40) const
    {
        return QPoint(x, headerTop + 6 - view->verticalScrollBar()->value());
    }
    static int headerHeight() { return VisualGroup::headerHeight(); }
    // Content top of the header of the n-th group when all groups above are collapsed.
    static int collapsedHeaderTop(int n) { return 5 + n * (headerHeight() + 5); }
};

}  // namespace gridview

using namespace gridview;
