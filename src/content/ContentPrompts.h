#pragma once

#include "core/Installable.h"

#include <QObject>
#include <QString>

#include <functional>

enum class ToggleRelatedChoice : quint8 { ToggleRelated = 0, OnlySelected = 1, Cancel = 2 };

// The questions of the content folders. They answer through a callback, so
// a model never waits inside a box: the answer may come before the call
// returns or later, once, unless context is destroyed first. The user-interface
// layer installs the real message boxes; the default answers as a closed box would.
class ContentPrompts : public Installable<ContentPrompts> {
public:
    virtual ~ContentPrompts() = default;

    // "Confirm toggle" while the game runs; true only for Yes.
    virtual void confirmToggleWhileRunning(QObject* context, std::function<void(bool)> answer)
    {
        Q_UNUSED(context);
        answer(false);
    }
    // "Confirm toggle" about the mods a toggle would also change.
    virtual void askToggleRelated(const QString& text, const QString& details, QObject* context,
                                  std::function<void(ToggleRelatedChoice)> answer)
    {
        Q_UNUSED(text);
        Q_UNUSED(details);
        Q_UNUSED(context);
        answer(ToggleRelatedChoice::Cancel);
    }
};
