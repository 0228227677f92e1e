#pragma once

#include <functional>

#include "modpacks/ModpackPrompts.h"

class SettingsObject;

// Answers the pack installers' questions with the program's dialogs, opened
// window-modal without blocking the caller.
class ModpackPromptDialogs : public ModpackPrompts {
public:
    // settings: the global settings as they are when a question is asked
    // (the blocked files dialog watches the folders they name); empty: none.
    explicit ModpackPromptDialogs(std::function<SettingsObject*()> settings = {}) : m_settings(std::move(settings)) {}

    void chooseOptionalFiles(QWidget* parent, const QStringList& files, QObject* context,
                             std::function<void(std::optional<QStringList>)> answer) override;
    void confirmUntrustedFiles(QWidget* parent, const QStringList& files, QObject* context,
                               std::function<void(bool)> answer) override;
    void findBlockedMods(QWidget* parent, const QString& title, const QString& text, const QList<BlockedMod>& mods,
                         const QString& hashType, QObject* context,
                         std::function<void(std::optional<QList<BlockedMod>>)> answer) override;
    void askToContinue(QWidget* parent, const QString& title, const QString& text, QObject* context,
                       std::function<void(bool)> answer) override;

private:
    std::function<SettingsObject*()> m_settings;
};
