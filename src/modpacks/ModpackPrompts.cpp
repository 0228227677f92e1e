/*
 * Answers each question meant for the user with a refusal, showing nothing: no value for a choice
 * or a search, false for a yes-or-no question. The answer function runs before the method returns,
 * so callers must have their state ready beforehand.
 */
#include "modpacks/ModpackPrompts.h"

ModpackPrompts::~ModpackPrompts() = default;

void ModpackPrompts::chooseOptionalFiles(QWidget*, const QStringList&, QObject*,
                                         std::function<void(std::optional<QStringList>)> answer)
{
    answer(std::nullopt);
}

void ModpackPrompts::confirmUntrustedFiles(QWidget*, const QStringList&, QObject*, std::function<void(bool)> answer)
{
    answer(false);
}

void ModpackPrompts::findBlockedMods(QWidget*, const QString&, const QString&, const QList<BlockedMod>&,
                                     const QString&, QObject*,
                                     std::function<void(std::optional<QList<BlockedMod>>)> answer)
{
    answer(std::nullopt);
}

void ModpackPrompts::askToContinue(QWidget*, const QString&, const QString&, QObject*,
                                   std::function<void(bool)> answer)
{
    answer(false);
}
