#pragma once

#include "tasks/Task.h"

#include <QString>

class SettingsObject;

namespace Technic {

// Runs the pack processor as a task, for callers that chain tasks (the
// instance import).
class TechnicProcessTask : public Task {
    Q_OBJECT
public:
    TechnicProcessTask(SettingsObject* globalSettings, QString instanceName, QString iconKey, QString stagingPath,
                       QString minecraftVersion, bool isSolder);

protected:
    void executeTask() override;

private:
    SettingsObject* m_globalSettings;
    QString m_instanceName;
    QString m_iconKey;
    QString m_stagingPath;
    QString m_minecraftVersion;
    bool m_isSolder;
};

}  // namespace Technic
