#pragma once

#include "content/ContentPrompts.h"

// The content folders' "Confirm toggle" questions as selectable message boxes
// without a parent window, opened without waiting: the answer comes when the
// box closes. Away from the GUI thread, or without a widget application, they
// answer as a closed box would.
class ContentPromptBoxes : public ContentPrompts {
public:
    void confirmToggleWhileRunning(QObject* context, std::function<void(bool)> answer) override;
    void askToggleRelated(const QString& text, const QString& details, QObject* context,
                          std::function<void(ToggleRelatedChoice)> answer) override;
};
