#pragma once

#include "instances/InstancePrompts.h"

// The instance layer's warnings and yes/no questions as modal selectable
// message boxes; the pack update's questions open window-modal without
// blocking the caller.
class InstancePromptBoxes : public InstancePrompts {
public:
    void askUpdateOrCreate(QWidget* parent, const QString& versionSuffix, QObject* context,
                           std::function<void(UpdateChoice)> answer) override;
    void askRenameToNewVersion(QWidget* parent, const QString& oldName, const QString& newName, QObject* context,
                               std::function<void(RenameChoice)> answer) override;
    void askToDeleteSaves(QWidget* parent, QObject* context, std::function<void(SaveRemovalAnswer)> answer) override;
    void warn(QWidget* parent, const QString& title, const QString& text) override;
    bool askYesNo(QWidget* parent, const YesNoQuestion& question, bool* checked = nullptr) override;
};
