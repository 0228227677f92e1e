#pragma once

#include "core/Installable.h"

#include <QString>

#include <functional>

class QObject;
class QWidget;

enum class UpdateChoice : quint8 { Update = 0, CreateNew = 1, Cancel = 2 };
enum class RenameChoice : quint8 { Change = 0, Keep = 1, Cancel = 2 };
enum class SaveRemovalAnswer : quint8 { NotAsked = 0, Remove = 1, Keep = 2, Cancel = 3 };

// A question with the buttons Yes and No.
struct YesNoQuestion {
    QString title;
    QString text;
    bool warning = false;  // warning icon, else a question icon
    bool defaultNo = false;  // No is the default button, else there is none
    QString checkBoxText;
};

// The answer to a YesNoQuestion; a box closed without a choice is No.
struct YesNoAnswer {
    bool yes = false;
    bool checked = false;  // the check box's final state
};

// The message boxes of instance creation. The user-interface layer installs the
// real boxes; the default answers as a closed box would, and logs the error.
class InstancePrompts : public Installable<InstancePrompts> {
public:
    virtual ~InstancePrompts() = default;

    // The questions of a pack update. Each opens without blocking and answers
    // exactly once on the caller's thread, later or before it returns, and
    // never once `context` (the asking task) is destroyed. A box whose window
    // goes unanswered answers Cancel.
    virtual void askUpdateOrCreate(QWidget* parent, const QString& versionSuffix, QObject* context,
                                   std::function<void(UpdateChoice)> answer);
    virtual void askRenameToNewVersion(QWidget* parent, const QString& oldName, const QString& newName,
                                       QObject* context, std::function<void(RenameChoice)> answer);
    virtual void askToDeleteSaves(QWidget* parent, QObject* context, std::function<void(SaveRemovalAnswer)> answer);
    // Non-modal "Error" box: the game files of a new instance could not be downloaded.
    virtual void showDownloadError(const QString& reason);

    // A warning box with an OK button, opened without waiting for it.
    virtual void warn(QWidget* parent, const QString& title, const QString& text);
    // A box with Yes and No, opened without blocking; answers as the questions
    // above do, and No when its window goes unanswered. A non-empty
    // checkBoxText adds an unticked check box.
    virtual void askYesNo(QWidget* parent, const YesNoQuestion& question, QObject* context,
                          std::function<void(YesNoAnswer)> answer);
};

// Asks the installed prompts; answers CreateNew without a box when
// "SkipModpackUpdatePrompt" is set.
void askUpdateOrCreate(QWidget* parent, const QString& versionSuffix, QObject* context,
                       std::function<void(UpdateChoice)> answer);
