/*
 * Answers the questions of instance creation when no user interface is installed: the callback
 * runs before the call returns, with Cancel, Keep or No, and messages go to the log. The free
 * function at the end looks at a setting first and passes the question to the installed prompts
 * only if that does not settle it.
 */
#include "instances/InstancePrompts.h"

#include "core/settings/SettingsObject.h"
#include "instances/InstanceServices.h"

#include <QDebug>

void InstancePrompts::askUpdateOrCreate(QWidget*, const QString&, QObject*, std::function<void(UpdateChoice)> answer)
{
    answer(UpdateChoice::Cancel);
}

void InstancePrompts::askRenameToNewVersion(QWidget*, const QString&, const QString&, QObject*,
                                            std::function<void(RenameChoice)> answer)
{
    answer(RenameChoice::Keep);
}

void InstancePrompts::askToDeleteSaves(QWidget*, QObject*, std::function<void(SaveRemovalAnswer)> answer)
{
    answer(SaveRemovalAnswer::Keep);
}

void InstancePrompts::showDownloadError(const QString& reason)
{
    qWarning().noquote() << QString("Could not download game files: %1").arg(reason);
}

void InstancePrompts::warn(QWidget*, const QString& title, const QString& text)
{
    qWarning().noquote() << title << ":" << text;
}

void InstancePrompts::askYesNo(QWidget*, const YesNoQuestion&, QObject*, std::function<void(YesNoAnswer)> answer)
{
    // The empty braces take the struct's defaults: No, with the box unticked.
    answer({});
}

// Without settings the question is still asked, so the default prompts then answer Cancel, not
// CreateNew.
void askUpdateOrCreate(QWidget* parent, const QString& versionSuffix, QObject* context,
                       std::function<void(UpdateChoice)> answer)
{
    auto* settings = InstanceServices::get()->settings();
    if (settings && settings->get("SkipModpackUpdatePrompt").toBool()) {
        answer(UpdateChoice::CreateNew);
        return;
    }
    InstancePrompts::get()->askUpdateOrCreate(parent, versionSuffix, context, std::move(answer));
}
