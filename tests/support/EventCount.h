#pragma once

// Counts the events of one type that an object receives while the counter
// lives. Header-only.

#include <QEvent>
#include <QObject>

class EventCount : public QObject {
public:
    EventCount(QObject* watched, QEvent::Type type) : m_type(type) { watched->installEventFilter(this); }

    int count() const { return m_count; }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type)
            ++m_count;
        return false;
    }

private:
    QEvent::Type m_type;
    int m_count = 0;
};
