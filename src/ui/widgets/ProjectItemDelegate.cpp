/*
 * Draws each row in layers: a cached card, the check box, the icon, the title and then the
 * description, with one rectangle shrinking from the left as each part takes its room.
 * `checkBoxOption` gives the box's place to both painting and mouse handling, so the clickable
 * area is the drawn one. The delegate keeps no state of its own; title, description and installed
 * flag come from the model's user roles, and a click only leads to a signal.
 */
#include "ui/widgets/ProjectItemDelegate.h"

#include "appearance/Appearance.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QTextLayout>

#include <algorithm>

namespace {

const QStyle* styleOf(const QStyleOptionViewItem& opt)
{
    return opt.widget ? opt.widget->style() : QApplication::style();
}

// The card behind a row, drawn once per size, scale and colours into the
// pixmap cache and copied after: stroking an antialiased rounded rectangle
// was a third of a row's paint.
void drawCard(QPainter* painter, const QRect& row, const QColor& pen, const QColor& brush)
{
    // The pixmap holds device pixels but is drawn on in logical units: a 400x60 row at scale 2
    // gets an 800x120 pixmap. Without the ratio in both size and key, a card made for one screen
    // would look blurred or wrongly sized on another.
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // Everything that changes the picture must be part of the key. A theme change gives other
    // colours and so another key, which means old cards need no clearing.
    const QString key = QStringLiteral("project-card:%1x%2@%3:%4:%5")
                            .arg(row.width())
                            .arg(row.height())
                            .arg(scale)
                            .arg(pen.rgba())
                            .arg(brush.rgba());
    QPixmap card;
    if (!QPixmapCache::find(key, &card)) {
        card = QPixmap(row.size() * scale);
        card.setDevicePixelRatio(scale);
        card.fill(Qt::transparent);
        QPainter cardPainter(&card);
        cardPainter.setRenderHint(QPainter::Antialiasing);
        cardPainter.setPen(QPen(pen, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        cardPainter.setBrush(brush);
        cardPainter.drawRoundedRect(QRectF(3, 3, row.width() - 6, row.height() - 6), 12, 12);
        // The painter has to end before the pixmap is shared with the cache.
        cardPainter.end();
        QPixmapCache::insert(key, card);
    }
    painter->drawPixmap(row.topLeft(), card);
}

} // namespace

ProjectItemDelegate::ProjectItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// Returns a copy of the option whose rect is the indicator alone, 5 pixels from the row's left
// edge and centred vertically. For a row with top 100 and height 60 and an indicator 16 high, the
// box starts at 100 + 30 - 8 = 122. The option must have gone through initStyleOption, which fills
// in the check state.
QStyleOptionViewItem ProjectItemDelegate::checkBoxOption(const QStyleOptionViewItem& opt, const QStyle* style) const
{
    QStyleOptionViewItem box = opt;
    // Hit-tested also on rows without a box: the style sizes the indicator only for a row that has one.
    box.features |= QStyleOptionViewItem::HasCheckIndicator;
    box.state &= ~QStyle::State_HasFocus;
    box.state |= box.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    const QRect indicator = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, opt.widget);
    box.rect = QRect(opt.rect.left() + 5, opt.rect.top() + opt.rect.height() / 2 - indicator.height() / 2,
                     indicator.width(), indicator.height());
    return box;
}

// The height grows line by line and gives each line its position. The result has at least one
// entry, an empty one for empty text, so callers may take the first line without checking.
QList<QPair<qreal, QString>> layoutTextLines(QTextLayout& layout, int lineWidth, qreal& height)
{
    QList<QPair<qreal, QString>> lines;
    height = 0;
    layout.beginLayout();
    const QString text = layout.text();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        // Empty text still yields one valid line of no length, which is not counted.
        if (line.textLength() == 0)
            break;
        line.setPosition(QPointF(0, height));
        height += line.height();
        lines.append({ line.naturalTextWidth(), text.mid(line.textStart(), line.textLength()) });
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines.append({ 0.0, QString() });
    return lines;
}

void ProjectItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Pen, opacity and render hints changed below must not reach the next row, hence the restore
    // at the end.
    painter->save();
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    QRect rect = opt.rect;

    const bool installed = index.data(Qt::UserRole + 3).toBool();
    const bool selected = option.state & QStyle::State_Selected;
    const QStyle* style = styleOf(opt);
    const bool windowsStyle = style->objectName().startsWith(QLatin1String("windows"));

    painter->setRenderHint(QPainter::Antialiasing);
    const QColor accent = Quorvale::Appearance::color(QStringLiteral("accent"));
    drawCard(painter, rect, selected ? accent : Quorvale::Appearance::color(QStringLiteral("border")),
             selected ? accent.darker(370) : Quorvale::Appearance::color(QStringLiteral("surface")));
    // Icon and texts keep clear of the card's rounded border.
    rect.adjust(8, 7, -14, -7);

    if (selected) {
        // On styles whose name starts with "windows" the highlight covers the whole row, card
        // included, so this has to come after the card.
        if (windowsStyle)
            painter->fillRect(opt.rect, opt.palette.highlight());
        painter->setPen(opt.palette.highlightedText().color());
    } else {
        // Unselected texts in the theme's text colour, readable on the card.
        painter->setPen(Quorvale::Appearance::color(QStringLiteral("text")));
    }

    if (opt.features & QStyleOptionViewItem::HasCheckIndicator) {
        const QStyleOptionViewItem box = checkBoxOption(opt, style);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, opt.widget);
        rect.setLeft(box.rect.right());
    }

    // Dims the icon and texts of an installed row unless it is selected or checked. It is set
    // after the card and box are drawn, so those keep their full strength.
    if (!selected && installed && opt.checkState != Qt::Checked)
        painter->setOpacity(0.4);

    // Every row lays out with the view's icon slot, whatever size its own
    // picture has (a logo bitmap reports half its size at 2x, a scalable
    // placeholder the whole slot), shrunk to fit inside the card.
    QSize slot = option.decorationSize.isValid() && !option.decorationSize.isEmpty() ? option.decorationSize
                                                                                      : opt.decorationSize;
    // A 60 pixel row leaves 46 after the margins, so a 48x48 slot becomes 46x46.
    if (slot.height() > rect.height() && slot.height() > 0)
        slot = slot.scaled(slot.width(), rect.height(), Qt::KeepAspectRatio);
    const int dw = slot.width();
    const int dh = slot.height();
    if (!opt.icon.isNull()) {
        // The spare height is split evenly, and the same margin is used left and right of the
        // icon. With 46 pixels of height and a 32x32 slot, f is 14 and m is 7, so the texts start
        // 32 + 14 = 46 further right.
        const int f = rect.height() - dh;
        const int m = f / 2;
        // Taken before the shift below, which gives the texts some more distance on rows with a
        // check box but leaves the icon where it is.
        const int x0 = rect.left();
        if (opt.features & QStyleOptionViewItem::HasCheckIndicator)
            rect.translate(f / 4, 0);
        if (dw > 0 && dh > 0)
            opt.icon.paint(painter, QRect(x0 + m, rect.top() + m, dw, dh), Qt::AlignCenter, QIcon::Normal, QIcon::Off);
        const int left = rect.left() + dw + 2 * m;
        const int width = rect.width() - dw - 2 * m;
        rect.setLeft(left);
        rect.setWidth(width);
    } else {
        // The square an icon would take, the size of the whole row.
        rect.setLeft(std::max(rect.left(), opt.rect.left() + opt.rect.height()));
    }
    const int textLeft = rect.left();
    const int textWidth = rect.width();

    QString title = index.data(Qt::UserRole + 1).toString();
    int titleHeight = 0;
    {
        // The larger, perhaps bold font is for the title alone; the restore brings back the font
        // used for the description.
        painter->save();
        QFont font = opt.font;
        if (opt.checkState == Qt::Checked)
            font.setWeight(QFont::Bold);
        if (installed)
            title = tr("%1 [installed]").arg(title);
        font.setPointSize(font.pointSize() + 2);
        painter->setFont(font);
        titleHeight = QFontMetrics(font).height();
        // A point given to drawText is the baseline, not the top, so the title's height is added.
        painter->drawText(QPoint(textLeft, rect.top() + titleHeight), title);
        painter->restore();
    }

    // Line breaks and runs of spaces become single spaces, so only the width decides where lines
    // break.
    const QString description = index.data(Qt::UserRole + 2).toString().simplified();
    QTextLayout layout(description, opt.font);
    qreal height = 0;
    const auto lines = layoutTextLines(layout, textWidth, height);
    const int fontHeight = opt.fontMetrics.height();
    QString text = lines.first().second;
    int count = 1;
    // Centres one line in the space below the title.
    int top = rect.top() + titleHeight + (rect.height() - titleHeight) / 2 - fontHeight / 2;
    if (lines.size() > 1) {
        // Two lines need room for two and a half. With 60 pixels of height, a title of 20 and a
        // font height of 14, 40 is left, more than 35, so two lines fit; with 46 only 26 is left
        // and one line is drawn.
        if (double(rect.height() - titleHeight) > 2.5 * fontHeight) {
            if (lines.size() > 2)
                text += opt.fontMetrics.elidedText(lines.at(1).second, opt.textElideMode, int(lines.at(1).first));
            else
                text += lines.at(1).second;
            count = 2;
            top = rect.top() + titleHeight + (rect.height() - titleHeight) / 2 - fontHeight;
        } else {
            text = opt.fontMetrics.elidedText(lines.first().second, opt.textElideMode, int(lines.first().first));
        }
    }
    // Both lines are one string here, and drawText wraps it again within the same width.
    painter->drawText(QRect(textLeft, top, textWidth, count * fontHeight), Qt::TextWordWrap, text);
    painter->restore();
}

// Inside the box, left presses, releases and double clicks are consumed, but only the release
// emits the signal. The model is not touched: whoever receives the signal decides whether the
// check state changes. Other events and buttons return false and are left to the view.
bool ProjectItemDelegate::editorEvent(QEvent* event,
                                      QAbstractItemModel*,
                                      const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QStyleOptionViewItem box = checkBoxOption(opt, styleOf(opt));
    const bool inside = box.rect.contains(mouse->position().toPoint());
    if (inside && type == QEvent::MouseButtonRelease)
        emit checkboxClicked(index);
    return inside;
}
