#pragma once

#include "instances/InstancePrompts.h"

// The instance layer's warnings and yes/no questions as modal selectable
// message boxes.
class InstancePromptBoxes : public InstancePrompts {
public:
    void warn(QWidget* parent, const QString& title, const QString& text) override;
    bool askYesNo(QWidget* parent, const YesNoQuestion& question, bool* checked = nullptr) override;
};
