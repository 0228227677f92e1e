/*
 * Paints an instance tile either as a wide card or as a classic icon above its name, works out its
 * size, and runs the in-place editor for the name. cardMode chooses the branch in painting, sizing
 * and editor placement, so the fixed offsets of the three have to be changed together. Classic
 * painting and sizing share the same option setup and line breaking. An edit goes from
 * createEditor through setEditorData to editingDone, whose commitData signal leads the view to
 * setModelData, which then emits textChanged.
 */
#include "ui/instanceview/ListViewDelegate.h"

#include "instances/BaseInstance.h"
#include "instances/InstanceList.h"
#include "appearance/Appearance.h"
#include "ui/instanceview/NoReturnTextEdit.h"
#include "ui/quorvale/CachedInstanceFeatures.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace {

using Quorvale::Appearance::color;

QPen pen(const QColor& colour, qreal width)
{
    return QPen(QBrush(colour), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// Pixel sizes keep the text in step with the fixed pixel rectangles it is drawn into. The bold
// flag only adds weight: a bold base font stays bold without it.
QFont sizedFont(const QFont& base, int pixelSize, bool bold)
{
    QFont font(base);
    font.setPixelSize(pixelSize);
    if (bold)
        font.setWeight(QFont::Bold);
    return font;
}

// The role carries an untyped pointer, so the model must store exactly a BaseInstance* there.
// Without such data the result is null, which the callers check for.
BaseInstance* instanceOf(const QModelIndex& index)
{
    return static_cast<BaseInstance*>(index.data(InstanceList::InstanceObjectRole).value<void*>());
}

// The cover, decoded and scaled once per file version. A cover that cannot be
// decoded, or is too large to decode safely, is cached as a transparent pixel,
// so only the shade shows.
QPixmap coverPixmap(const QString& path, const QFileInfo& info)
{
    // The modification time is part of the key: a replaced cover is decoded afresh, and the entry
    // for the old one is left to the cache's eviction.
    const QString key =
        path + QString::number(info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    QImageReader reader(path);
    // Asks for the dimensions without decoding the picture; a cover whose size is unknown or over
    // the limit on either side is not read.
    const QSize size = reader.size();
    QImage image;
    if (size.isValid() && size.width() <= ListViewDelegate::maxCoverSide &&
        size.height() <= ListViewDelegate::maxCoverSide)
        image = reader.read();
    if (image.isNull()) {
        pixmap = QPixmap(1, 1);
        pixmap.fill(Qt::transparent);
    } else {
        // Expanding fills at least 1200 by 200 and crops nothing: 1920 by 1080 is scaled by 0.625
        // to 1200 by 675.
        pixmap = QPixmap::fromImage(
            image.scaled(1200, 200, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    }
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

int focusMargin(const QStyleOptionViewItem& option)
{
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    return style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, option.widget);
}

QTextOption tileTextOption(const QStyleOptionViewItem& opt)
{
    QTextOption textOption;
    // Breaks inside a word when it has to, so a long name without spaces still stays within the
    // tile's width.
    textOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    textOption.setTextDirection(opt.direction);
    textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
    return textOption;
}

// Lays the text out at the given width; the height of all lines and the widest.
QSizeF layoutTileText(QTextLayout& layout, qreal lineWidth)
{
    qreal height = 0;
    qreal widest = 0;
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid() || line.textLength() == 0)
            break;
        // The width has to be set before the height is read, since it decides how much text the
        // line takes.
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, height));
        height += line.height();
        widest = qMax(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return { widest, height };
}

// The rounded, gradient-filled card behind a classic tile, with its stripe.
void paintClassicTileBackground(QPainter* painter, QStyle::State state, const QRect& r)
{
    const bool selected = state & QStyle::State_Selected;
    const bool hovered = state & QStyle::State_MouseOver;
    const QRectF card(r.x() + 4, r.y() + 4, r.width() - 8, r.height() - 8);
    QPainterPath path;
    path.addRoundedRect(card, 14, 14);
    QLinearGradient gradient(card.topLeft(), card.bottomRight());
    QColor first = color("surface");
    if (selected)
        first = color("accent").darker(370);
    else if (hovered)
        first = color("surface").lighter(140);
    gradient.setColorAt(0, first);
    gradient.setColorAt(1, color("surface"));
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->fillPath(path, gradient);
    if (selected)
        painter->strokePath(path, pen(color("accent"), 2));
    else if (hovered)
        painter->strokePath(path, pen(color("accent"), 1));
    else
        painter->strokePath(path, pen(color("border"), 1));
    painter->setPen(pen(color("accent"), 3));
    painter->drawLine(QPointF(card.left() + 15, card.top() + 2), QPointF(card.right() - 15, card.top() + 2));
}

// The keyboard's ring around the current tile of a focused grid, outside
// the card so it reads apart from the selection's border.
void paintFocusRing(QPainter* painter, QStyle::State state, const QRect& r, qreal radius)
{
    if (!(state & QStyle::State_HasFocus))
        return;
    QPainterPath ring;
    // Inset by 1, the 2-pixel stroke covers the outermost two pixels of the tile and so is not cut
    // by the clip set in paint.
    ring.addRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), radius, radius);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->strokePath(ring, pen(color("text"), 2));
}

// The running or crashed/broken badge in the tile's top-right corner.
void paintStatusBadges(QPainter* painter, BaseInstance* instance, const QRect& r, QIcon::Mode mode, QIcon::State state)
{
    if (!instance)
        return;
    QString badge;
    // Running comes first: an instance that is both running and broken shows the running badge.
    if (instance->isRunning())
        badge = QStringLiteral("status-running");
    else if (instance->hasCrashed() || instance->isBroken())
        badge = QStringLiteral("status-bad");
    if (badge.isEmpty())
        return;
    // A QRect built from two points includes both: a tile of width 160 at x 0 gets columns 136 to
    // 159, 24 in all.
    const QRect square(QPoint(r.left() + r.width() - 24, r.top()), QPoint(r.left() + r.width() - 1, r.top() + 23));
    QIcon::fromTheme(badge).paint(painter, square, Qt::AlignCenter, mode, state);
}

}  // namespace

ListViewDelegate::ListViewDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QStyleOptionViewItem ListViewDelegate::classicOption(const QStyleOptionViewItem& option,
                                                     const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    opt.features |= QStyleOptionViewItem::WrapText;
    opt.text = index.data(Qt::DisplayRole).toString();
    opt.textElideMode = Qt::ElideRight;
    opt.displayAlignment = Qt::AlignTop | Qt::AlignHCenter;
    return opt;
}

void ListViewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Saving and restoring keeps the clip, pen, font and render hints of one tile from reaching
    // the next.
    painter->save();
    painter->setClipRect(option.rect);
    if (cardMode)
        paintCard(painter, option, index);
    else
        paintClassic(painter, option, index);
    painter->restore();
}

// Paints from back to front: fill, cover and shade, border and focus ring, then icon and text. The
// border has to follow the cover, which would otherwise hide its inner half.
void ListViewDelegate::paintCard(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;

    painter->setRenderHint(QPainter::Antialiasing, true);
    const QRectF card(r.x() + 3, r.y() + 3, r.width() - 6, r.height() - 6);
    const qreal cx = card.left();
    const qreal cy = card.top();
    const qreal cw = card.width();
    QPainterPath path;
    path.addRoundedRect(card, 12, 12);

    QColor fill = color("surface");
    if (selected)
        fill = color("accent").darker(380);
    else if (hovered)
        fill = color("surface").lighter(140);
    painter->fillPath(path, fill);

    BaseInstance* instance = instanceOf(index);
    // Without an instance the object is empty, so the lookups below find no favourite and no tags.
    const QJsonObject meta =
        instance ? Quorvale::cachedInstanceFeatures(instance->instanceRoot()) : QJsonObject();

    if (instance) {
        const QString coverPath = instance->instanceRoot() + QStringLiteral("/.quorvale/cover.png");
        const QFileInfo coverInfo(coverPath);
        if (coverInfo.exists()) {
            const QPixmap cover = coverPixmap(coverPath, coverInfo);
            painter->save();
            // Adds the rounded outline to the tile's clip, so the square cover does not show past
            // the corners.
            painter->setClipPath(path, Qt::IntersectClip);
            painter->drawPixmap(card, cover, QRectF(cover.rect()));
            // At alpha 200 of 255 the shade hides about 78 percent of the cover, which keeps the
            // text readable on bright pictures.
            painter->fillRect(card, QColor(8, 5, 13, 200));
            painter->restore();
        }
    }

    painter->strokePath(path, selected ? pen(color("accent"), 2) : pen(color("border"), 1));
    paintFocusRing(painter, option.state, r, 14);

    const int ix = int(cx);
    const int iy = int(cy);
    opt.icon.paint(painter, QRect(QPoint(ix + 18, iy + 14), QPoint(ix + 73, iy + 69)), Qt::AlignCenter,
                   QIcon::Normal, QIcon::Off);

    // The text starts 88 from the card's left. On a card 600 wide it gets 360 and ends at 448,
    // before the play chip at 484; on one 400 wide there is no chip and it ends at 378.
    const qreal reserved = cw > 500 ? 240 : 110;
    QString title = opt.text;
    if (meta.value("favorite").toBool())
        title = QStringLiteral("★  ") + title;
    painter->setPen(pen(color("text"), 1));
    painter->setFont(sizedFont(option.font, 15, true));
    // Names come from outside: drawText never interprets markup.
    painter->drawText(QRectF(cx + 88, cy + 18, cw - reserved, 27), Qt::AlignLeft | Qt::AlignVCenter, title);

    const QJsonValue tags = meta.value("tags");
    const QString subtitle =
        QStringLiteral("FABRIC 1.21.11  •  ") + (tags.isString() ? tags.toString() : QStringLiteral("CUSTOM PROFILE"));
    painter->setPen(pen(color("muted"), 1));
    painter->setFont(sizedFont(option.font, 11, false));
    painter->drawText(QRectF(cx + 88, cy + 47, cw - reserved, 20), Qt::AlignLeft | Qt::AlignVCenter, subtitle);

    if (cw >= 500) {
        // This is only a picture; InstanceView tests the click by its distance from the tile's
        // right edge, so the two have to move together.
        const QRectF chip(cx + cw - 116, cy + 20, 98, 43);
        QPainterPath chipPath;
        chipPath.addRoundedRect(chip, 8, 8);
        painter->fillPath(chipPath, color("button"));
        painter->setPen(pen(QColor("#ffffff"), 1));
        painter->setFont(sizedFont(option.font, 12, true));
        painter->drawText(chip, Qt::AlignCenter, QStringLiteral("▶  PLAY"));
    }
}

void ListViewDelegate::paintClassic(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    const QStyleOptionViewItem opt = classicOption(option, index);
    const QRect r = option.rect;
    const int m = focusMargin(opt);
    // The name gets the space between the icon, which ends 75 pixels down, and the 22 pixels kept
    // at the bottom for the loader line.
    const QRect textRect(QPoint(r.left() + 9 + m, r.top() + 79 + m), QPoint(r.right() - 9 - m, r.bottom() - 22));
    const bool selected = opt.state & QStyle::State_Selected;
    const bool enabled = opt.state & QStyle::State_Enabled;

    paintClassicTileBackground(painter, opt.state, r);
    paintFocusRing(painter, opt.state, r, 16);

    // Icon.
    const QIcon::Mode mode = !enabled ? QIcon::Disabled : selected ? QIcon::Selected : QIcon::Normal;
    const QIcon::State state = (opt.state & QStyle::State_Open) ? QIcon::On : QIcon::Off;
    opt.icon.paint(painter, QRect(QPoint(r.left(), r.top() + 12), QPoint(r.right(), r.top() + 75)), Qt::AlignCenter,
                   mode, state);

    // Name, as plain text.
    const QPalette::ColorGroup group =
        !enabled ? QPalette::Disabled : (opt.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    QTextLayout layout(opt.text, opt.font);
    layout.setTextOption(tileTextOption(opt));
    const QSizeF laid = layoutTileText(layout, textRect.width());
    const QRect placed = QStyle::alignedRect(opt.direction, opt.displayAlignment,
                                             QSize(textRect.width(), int(laid.height())), textRect);
    for (int i = 0; i < layout.lineCount(); ++i)
        layout.lineAt(i).draw(painter, placed.topLeft());

    paintStatusBadges(painter, instanceOf(index), r, mode, state);

    // Loader line.
    painter->setPen(QColor(selected ? "#b9efff" : "#91a6da"));
    painter->setFont(sizedFont(option.font, 10, true));
    painter->drawText(QRect(QPoint(r.left() + 8, r.top()), QPoint(r.right() - 8, r.bottom() - 9)),
                      Qt::AlignBottom | Qt::AlignHCenter, QStringLiteral("FABRIC  •  1.21.11"));
}

QSize ListViewDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (cardMode) {
        // A card follows the widget's width but keeps at least 300: 900 gives 842, while 320 would
        // give 262 and gets 300.
        if (option.widget)
            return { qMax(300, option.widget->width() - 58), 88 };
        return { 600, 88 };
    }
    const QStyleOptionViewItem opt = classicOption(option, index);
    const int m = focusMargin(opt);
    QTextLayout layout(opt.text, opt.font);
    layout.setTextOption(tileTextOption(opt));
    const int height = int(std::ceil(layoutTileText(layout, 144 - 2 * m).height()));
    // With a margin of 2, text 30 pixels high comes to 138 and is raised to 148; text 60 pixels
    // high gives 168.
    return { 160, qMax(148, 2 * m + height + 104) };
}

QWidget* ListViewDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new NoReturnTextEdit(parent);
    editor->setTextInteractionFlags(Qt::TextEditorInteraction);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(editor, &NoReturnTextEdit::editingDone, this, &ListViewDelegate::editingDone);
    return editor;
}

void ListViewDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                            const QModelIndex&) const
{
    // In card mode the editor covers the title line and stops short of the play chip; in a classic
    // tile it covers everything from 69 pixels down, the name and the loader line.
    if (cardMode)
        editor->setGeometry(option.rect.adjusted(88, 14, -135, -42));
    else
        editor->setGeometry(option.rect.adjusted(0, 69, 0, 0));
}

void ListViewDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QTextEdit*>(editor);
    if (!edit)
        return;
    const QString text = index.data(Qt::EditRole).toString();
    edit->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // append() would guess rich text from the name; the name is plain text.
    QTextCursor cursor(edit->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    // Typing replaces the selected old name at once, and the undo history cleared next keeps undo
    // from emptying the editor.
    edit->selectAll();
    edit->document()->clearUndoRedoStacks();
}

void ListViewDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* edit = qobject_cast<QTextEdit*>(editor);
    if (!edit)
        return;
    const QString newText = edit->toPlainText();
    // Taken before setData, after which the index may show the new name.
    const QString before = index.data(Qt::DisplayRole).toString();
    // A sorted model moves the row when the name changes: follow it, or the
    // name read back would be the neighbour's that took its place.
    const QPersistentModelIndex edited(index);
    if (!model->setData(index, newText, Qt::EditRole))
        return;
    // Reports the name as the model now has it, which may differ from the typed text. The method
    // is const and the signal is not, hence the cast.
    emit const_cast<ListViewDelegate*>(this)->textChanged(before, edited.data(Qt::DisplayRole).toString());
}

void ListViewDelegate::editingDone()
{
    auto* editor = qobject_cast<NoReturnTextEdit*>(sender());
    if (!editor)
        return;
    // Commits first: the view has to read the text from the editor before closeEditor lets it go.
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}
