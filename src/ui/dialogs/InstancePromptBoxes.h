#pragma once

#include "instances/InstancePrompts.h"

// The instance layer's warnings and yes/no questions as modal selectable
// message boxes.
class InstancePromptBoxes : public InstancePrompts {
public:
    UpdateChoice askUpdateOrCreate(QWidget* parent, const QString& versionSuffix) override;
    RenameChoice askRenameToNewVersion(QWidget* parent, const QString& oldName, const QString& newName) override;
    SaveRemovalAnswer askToDeleteSaves(QWidget* parent) override;
    void warn(QWidget* parent, const QString& title, const QString& text) override;
    bool askYesNo(QWidget* parent, const YesNoQuestion& question, bool* checked = nullptr) override;
};
