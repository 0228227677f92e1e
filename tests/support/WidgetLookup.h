#pragma once

// Finds widgets the way a user names them: by the text they show.

#include <QString>
#include <QWidget>

// The first child of parent of type T showing text (and named objectName when
// one is given); null when there is none.
template <class T>
T* childWithText(QWidget* parent, const QString& text, const QString& objectName = QString())
{
    const auto candidates = objectName.isEmpty() ? parent->findChildren<T*>() : parent->findChildren<T*>(objectName);
    for (T* candidate : candidates)
        if (candidate->text() == text)
            return candidate;
    return nullptr;
}

// The first shown child of parent of type T, such as a question opened over a
// window without blocking; null when there is none.
template <class T>
T* shownChild(QWidget& parent)
{
    for (T* candidate : parent.findChildren<T*>())
        if (candidate->isVisible())
            return candidate;
    return nullptr;
}
