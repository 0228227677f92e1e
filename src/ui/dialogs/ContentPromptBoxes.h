#pragma once

#include "content/ContentPrompts.h"

// The content folders' "Confirm toggle" questions as modal selectable message
// boxes without a parent window. The folder models wait for the answer, so the
// boxes run their own event loop; away from the GUI thread, or without a
// widget application, they answer as a closed box would.
class ContentPromptBoxes : public ContentPrompts {
public:
    bool confirmToggleWhileRunning() override;
    ToggleRelatedChoice askToggleRelated(const QString& text, const QString& details) override;
};
