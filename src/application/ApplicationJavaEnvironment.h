#pragma once

#include "javainstall/JavaEnvironment.h"

#include <functional>

class SettingsObject;

// Java management's view of the running program: its jar folders and the
// settings "JavaDir" and "PinnedJavaPaths".
class ApplicationJavaEnvironment : public JavaEnvironment {
public:
    ApplicationJavaEnvironment(std::function<SettingsObject*()> settings, std::function<QStringList()> jarFolders);

    QStringList jarFolders() const override;
    QString javaDir() const override;
    QString pinnedJavaPaths() const override;

private:
    std::function<SettingsObject*()> m_settings;
    std::function<QStringList()> m_jarFolders;
};
