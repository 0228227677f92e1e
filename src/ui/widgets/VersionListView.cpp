#include "ui/widgets/VersionListView.h"

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

VersionListView::VersionListView(QWidget* parent) : QTreeView(parent)
{
    m_emptyString = tr("No versions are currently available.");
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void VersionListView::setEmptyString(const QString& text)
{
    m_emptyString = text;
    m_customEmptyString = true;
    updateEmptyViewPort();
}

void VersionListView::setEmptyErrorString(const QString& text)
{
    m_emptyErrorString = text;
    updateEmptyViewPort();
}

void VersionListView::setEmptyMode(EmptyMode mode)
{
    m_emptyMode = mode;
    updateEmptyViewPort();
}

void VersionListView::setModel(QAbstractItemModel* model)
{
    m_itemCount = model ? model->rowCount() : 0;
    QTreeView::setModel(model);
    updateEmptyViewPort();
}

void VersionListView::reset()
{
    m_itemCount = model() ? model()->rowCount() : 0;
    QTreeView::reset();
    updateEmptyViewPort();
}

void VersionListView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    m_itemCount += end - start + 1;
    QTreeView::rowsInserted(parent, start, end);
    updateEmptyViewPort();
}

void VersionListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    m_itemCount -= end - start + 1;
    QTreeView::rowsAboutToBeRemoved(parent, start, end);
    updateEmptyViewPort();
}

void VersionListView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && !m_customEmptyString) {
        m_emptyString = tr("No versions are currently available.");
        updateEmptyViewPort();
    }
    QTreeView::changeEvent(event);
}

QString VersionListView::placeholderText() const
{
    return m_emptyMode == ErrorString ? m_emptyErrorString : m_emptyString;
}

void VersionListView::updateEmptyViewPort()
{
    // The placeholder describes the list only while it is what the list shows.
    setAccessibleDescription(m_itemCount == 0 ? placeholderText() : QString());
    if (m_itemCount == 0)
        viewport()->update();
}

void VersionListView::paintEvent(QPaintEvent* event)
{
    if (m_itemCount != 0)
        QTreeView::paintEvent(event);
    else
        paintPlaceholder(event);
}

void VersionListView::paintPlaceholder(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("sans"));
    font.setPointSize(20);
    font.setWeight(QFont::Bold);
    painter.setFont(font);

    const QRect geometry = viewport()->geometry();
    const int margin = 10;
    const QRect area(QPoint(geometry.left() + margin, margin),
                     QPoint(geometry.right() - margin, viewport()->height() - 1 - margin));
    const int flags = Qt::AlignHCenter | Qt::TextWordWrap;
    const QString text = placeholderText();
    QRect textRect = painter.fontMetrics().boundingRect(area, flags, text);
    textRect.moveCenter(QPoint((geometry.left() + geometry.right()) / 2, (viewport()->height() - 1) / 2));

    const QRect box = textRect.adjusted(-margin, -margin, margin, margin);
    if (!event->rect().intersects(box))
        return;
    const QPalette palette = QApplication::palette();
    QColor outline = palette.color(QPalette::Base);
    outline.setAlpha(190);
    painter.setPen(outline);
    painter.setBrush(QBrush(palette.color(QPalette::WindowText)));
    painter.drawRoundedRect(box, 5, 5, Qt::AbsoluteSize);
    painter.drawText(textRect, flags, text);
}
