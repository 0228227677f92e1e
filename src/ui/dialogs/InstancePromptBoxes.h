#pragma once

#include "instances/InstancePrompts.h"

// The instance layer's warnings and questions as selectable message boxes,
// opened window-modal without blocking the caller.
class InstancePromptBoxes : public InstancePrompts {
public:
    void askUpdateOrCreate(QWidget* parent, const QString& versionSuffix, QObject* context,
                           std::function<void(UpdateChoice)> answer) override;
    void askRenameToNewVersion(QWidget* parent, const QString& oldName, const QString& newName, QObject* context,
                               std::function<void(RenameChoice)> answer) override;
    void askToDeleteSaves(QWidget* parent, QObject* context, std::function<void(SaveRemovalAnswer)> answer) override;
    void warn(QWidget* parent, const QString& title, const QString& text) override;
    void askYesNo(QWidget* parent, const YesNoQuestion& question, QObject* context,
                  std::function<void(YesNoAnswer)> answer) override;
};
