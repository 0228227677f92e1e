#pragma once

// The shell's services for its tests: a data folder of the test's own, an
// optional account list, a tray that can be there or not, and the notices
// the tray was asked to show.

#include "shell/ShellServices.h"

#include <QList>
#include <QString>
#include <QStringList>

struct FakeShellServices : Quorvale::ShellServices {
    QString data;
    AccountList* accountList = nullptr;
    bool tray = true;
    // Title and message of every notice shown.
    QList<QStringList> notices;

    QString dataRoot() override { return data; }
    AccountList* accounts() override { return accountList; }
    bool systemTrayAvailable() override { return tray; }
    void showTrayMessage(QSystemTrayIcon*, const QString& title, const QString& message) override { notices.append({ title, message }); }
};
