/*
 * Measures the content of a scroll area and sets the area's minimum width from it. One filter
 * object, a child of the area, listens to both the area and its content, so a show, polish, style
 * change or layout request on either leads to a new measurement. The content widget must be set
 * before keepContentWidth is called, as the call does nothing without one.
 */
#include "appearance/ContentWidth.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

namespace Quorvale::Appearance {

namespace {

class ContentWidthFloor : public QObject {
public:
    ContentWidthFloor(QScrollArea* scroll) : QObject(scroll), m_scroll(scroll) {}

    void update()
    {
        QWidget* content = m_scroll->widget();
        if (!content)
            return;
        // Sized as the theme draws it, also before the first show.
        content->ensurePolished();
        const int bar = m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll->verticalScrollBar());
        // The bar counts even while it is hidden: a content hint of 300, a frame of 1 and a bar of
        // 14 give 300 + 2 + 14 = 316.
        const int needed = content->minimumSizeHint().width() + 2 * m_scroll->frameWidth() + bar;
        // A new minimum can cause another layout request that leads back here; the comparison ends
        // that round.
        if (needed != m_scroll->minimumWidth())
            m_scroll->setMinimumWidth(needed);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::Polish:
            case QEvent::StyleChange:
            case QEvent::LayoutRequest:
                update();
                break;
            default:
                break;
        }
        return false;
    }

private:
    QScrollArea* m_scroll;
};

}  // namespace

void keepContentWidth(QScrollArea* scroll, int minimumHeight)
{
    static const QString name = QStringLiteral("contentWidthFloor");
    if (!scroll || !scroll->widget())
        return;
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (minimumHeight > 0)
        scroll->setMinimumHeight(minimumHeight);
    // A repeated call still applies the policy and height above, but adds no second filter.
    if (scroll->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* floor = new ContentWidthFloor(scroll);
    floor->setObjectName(name);
    scroll->widget()->installEventFilter(floor);
    scroll->installEventFilter(floor);
    floor->update();
}

}  // namespace Quorvale::Appearance
