#pragma once

#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QSize>

// One of the small icons a content row shows side by side in its name cell;
// a list of them is the cell's decoration, painted by the window layer's
// MultiDecorationItemDelegate.
struct DecorationIcon {
    QIcon icon;
    // Asked of the icon; its width is the width of the slot it is centred in.
    QSize size;
};

Q_DECLARE_METATYPE(DecorationIcon)
Q_DECLARE_METATYPE(QList<DecorationIcon>)
