#include "ui/widgets/VersionListView.h"

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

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

bool VersionListView::event(QEvent* event)
{
    const bool handled = QTreeView::event(event);
    // A tree measures each row once. Rows measured before the view had its
    // style (filled and scrolled to while its window was still hidden) would
    // keep heights without the theme's padding, under taller selections.
    if (event->type() == QEvent::Polish && model()) {
        doItemsLayout();
        if (currentIndex().isValid() && verticalScrollBar()->value() > 0)
            scrollTo(currentIndex(), QAbstractItemView::PositionAtCenter);
    }
    return handled;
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
    // Quiet text in the middle of the empty list, in the placeholder colour:
    // no box, so it reads as a note and not as a control.
    QPainter painter(viewport());
    QFont font = this->font();
    font.setPointSizeF(font.pointSizeF() * 1.25);
    painter.setFont(font);

    const int margin = 16;
    const QRect area = viewport()->rect().adjusted(margin, margin, -margin, -margin);
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    const QString text = placeholderText();
    if (!event->rect().intersects(area))
        return;
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(area, flags, text);
}
