#pragma once

#include "core/Installable.h"

#include <QString>

class QWidget;

enum class UpdateChoice : quint8 { Update = 0, CreateNew = 1, Cancel = 2 };
enum class RenameChoice : quint8 { Change = 0, Keep = 1 };
enum class SaveRemovalAnswer : quint8 { NotAsked = 0, Remove = 1, Keep = 2 };

// A question with the buttons Yes and No.
struct YesNoQuestion {
    QString title;
    QString text;
    bool warning = false;  // warning icon, else a question icon
    bool defaultNo = false;  // No is the default button, else there is none
    QString checkBoxText;
};

// The message boxes of instance creation. The user-interface layer installs the
// real boxes; the default answers as a closed box would, and logs the error.
class InstancePrompts : public Installable<InstancePrompts> {
public:
    virtual ~InstancePrompts() = default;

    virtual UpdateChoice askUpdateOrCreate(QWidget* parent, const QString& versionSuffix);
    virtual RenameChoice askRenameToNewVersion(QWidget* parent, const QString& oldName, const QString& newName);
    virtual SaveRemovalAnswer askToDeleteSaves(QWidget* parent);
    // Non-modal "Error" box: the game files of a new instance could not be downloaded.
    virtual void showDownloadError(const QString& reason);

    // A modal warning box with an OK button.
    virtual void warn(QWidget* parent, const QString& title, const QString& text);
    // A modal box with Yes and No; true for Yes. A non-empty checkBoxText adds an
    // unticked check box whose final state lands in *checked.
    virtual bool askYesNo(QWidget* parent, const YesNoQuestion& question, bool* checked = nullptr);
};

// These ask the installed prompts. askUpdateOrCreate answers CreateNew without a
// box when "SkipModpackUpdatePrompt" is set.
UpdateChoice askUpdateOrCreate(QWidget* parent, const QString& versionSuffix);
RenameChoice askRenameToNewVersion(QWidget* parent, const QString& oldName, const QString& newName);
SaveRemovalAnswer askToDeleteSaves(QWidget* parent);
