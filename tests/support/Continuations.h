#pragma once

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

// What a call with a continuation handed it, once it has: the test waits on
// events (never a sleep) until then. The sink outlives the test's frame, so a
// late call writes nowhere harmful.
template <class T>
struct Answer {
    std::shared_ptr<std::optional<T>> value = std::make_shared<std::optional<T>>();
    std::function<void(T)> sink() const
    {
        return [value = value](T given) { *value = std::move(given); };
    }
    bool wait(int timeoutMs = 60000) const
    {
        return QTest::qWaitFor([this] { return value->has_value(); }, timeoutMs);
    }
    const T& operator*() const { return **value; }
    const T* operator->() const { return &**value; }
    bool has_value() const { return value->has_value(); }
};

// The tools' busy window open now, or null.
inline QDialog* openBusyWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("quorvaleBusy") && widget->isVisible())
            return qobject_cast<QDialog*>(widget);
    return nullptr;
}

// Waits (on events) until no dialog is open any more: the flow a call
// started has come to rest once every window it opened has closed.
// With keep given, it stays and only the others are waited for (a handler
// waiting for what a click on its own page started).
inline bool dialogsClosed(int timeoutMs = 60000, QWidget* keep = nullptr)
{
    return QTest::qWaitFor(
        [keep] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget != keep && widget->isVisible() && qobject_cast<QDialog*>(widget))
                    return false;
            return true;
        },
        timeoutMs);
}

// What a click on page started has come to rest: every other dialog closed.
inline bool othersClosed(QWidget* page)
{
    return dialogsClosed(60000, page);
}
