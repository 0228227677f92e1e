#pragma once

#include "content/ContentPrompts.h"

class QWidget;

// The content folders' "Confirm toggle" questions as selectable message boxes,
// opened without waiting: the answer comes when the box closes. Each opens
// window-modal over the window of the page that shows the asking model, so
// the window takes no further clicks (no second question) meanwhile; a model
// no page has named asks without a parent. Away from the GUI thread, or
// without a widget application, they answer as a closed box would.
class ContentPromptBoxes : public ContentPrompts {
public:
    // The page showing the model `context`; its window is where the model's
    // questions open. Forgotten when either goes.
    static void setWindowFor(QObject* context, QWidget* page);

    void confirmToggleWhileRunning(QObject* context, std::function<void(bool)> answer) override;
    void askToggleRelated(const QString& text, const QString& details, QObject* context,
                          std::function<void(ToggleRelatedChoice)> answer) override;
};
