/*
 * Takes the place of the program behind the windows: requests are appended to public lists or
 * counted, and queries are answered from public fields. A test therefore fills in the fields
 * before it drives a window and looks at the lists afterwards.
 */
#pragma once

#include "ui/instance/InstanceWindowServices.h"

#include <QList>
#include <QString>
#include <QUrl>

// Records what the windows and pages ask of the program.
class RecordingWindowServices : public InstanceWindowServices {
public:
    QList<BaseInstance*> launches;
    QList<BaseInstance*> kills;
    QStringList openedPaths;
    QList<QUrl> openedUrls;
    int mainWindowShown = 0;
    bool killAccepted = true;
    SettingsObject* settings = nullptr;
    LogModel* logModel = nullptr;
    QString data;

    bool launch(BaseInstance* instance) override
    {
        launches.append(instance);
        return true;
    }
    // Answers at once with killAccepted.
    bool kill(BaseInstance* instance, std::function<void(bool)> answered) override
    {
        // The instance is recorded before the answer runs, so a callback that looks at kills
        // already finds it there.
        kills.append(instance);
        if (answered)
            answered(killAccepted);
        return true;
    }
    void showMainWindow() override { ++mainWindowShown; }
    SettingsObject* globalSettings() override { return settings; }
    LogModel* launcherLogModel() override { return logModel; }
    QString dataFolder() override { return data; }
    void openPath(const QString& path) override { openedPaths.append(path); }
    void openUrl(const QUrl& url) override { openedUrls.append(url); }
};
