#include "instances/InstancePrompts.h"

#include "core/settings/SettingsObject.h"
#include "instances/InstanceServices.h"

#include <QDebug>

UpdateChoice InstancePrompts::askUpdateOrCreate(QWidget*, const QString&)
{
    return UpdateChoice::Cancel;
}

RenameChoice InstancePrompts::askRenameToNewVersion(QWidget*, const QString&, const QString&)
{
    return RenameChoice::Keep;
}

SaveRemovalAnswer InstancePrompts::askToDeleteSaves(QWidget*)
{
    return SaveRemovalAnswer::Keep;
}

void InstancePrompts::showDownloadError(const QString& reason)
{
    qWarning().noquote() << QString("Could not download game files: %1").arg(reason);
}

void InstancePrompts::warn(QWidget*, const QString& title, const QString& text)
{
    qWarning().noquote() << title << ":" << text;
}

bool InstancePrompts::askYesNo(QWidget*, const YesNoQuestion&, bool* checked)
{
    if (checked)
        *checked = false;
    return false;
}

UpdateChoice askUpdateOrCreate(QWidget* parent, const QString& versionSuffix)
{
    auto* settings = InstanceServices::get()->settings();
    if (settings && settings->get("SkipModpackUpdatePrompt").toBool())
        return UpdateChoice::CreateNew;
    return InstancePrompts::get()->askUpdateOrCreate(parent, versionSuffix);
}

RenameChoice askRenameToNewVersion(QWidget* parent, const QString& oldName, const QString& newName)
{
    return InstancePrompts::get()->askRenameToNewVersion(parent, oldName, newName);
}

SaveRemovalAnswer askToDeleteSaves(QWidget* parent)
{
    return InstancePrompts::get()->askToDeleteSaves(parent);
}
