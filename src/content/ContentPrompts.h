#pragma once

#include "core/Installable.h"

#include <QString>

enum class ToggleRelatedChoice : quint8 { ToggleRelated = 0, OnlySelected = 1, Cancel = 2 };

// The questions of the content folders. The user-interface layer installs the
// real message boxes; the default answers as a closed box would.
class ContentPrompts : public Installable<ContentPrompts> {
public:
    virtual ~ContentPrompts() = default;

    // "Confirm toggle" while the game runs; true only for Yes.
    virtual bool confirmToggleWhileRunning() { return false; }
    // "Confirm toggle" about the mods a toggle would also change.
    virtual ToggleRelatedChoice askToggleRelated(const QString& text, const QString& details)
    {
        Q_UNUSED(text);
        Q_UNUSED(details);
        return ToggleRelatedChoice::Cancel;
    }
};
