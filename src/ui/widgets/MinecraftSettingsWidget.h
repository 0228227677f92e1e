#pragma once

#include "ui/UiServices.h"

#include <QWidget>

class JavaSettingsWidget;
class MinecraftInstance;
class SettingsObject;

// How the game is run: window, console, play time, commands, environment,
// native libraries, performance and legacy tweaks. Without an instance it
// edits the launcher-wide settings; with one, each group is an override of
// them, and the instance's Java settings and its own options (auto-join,
// account, data packs, download loaders) join. The page built on it decides
// when to save.
class MinecraftSettingsWidget : public QWidget {
public:
    // The whole set: it opens the launcher settings and holds the Java settings.
    explicit MinecraftSettingsWidget(const UiServices& services, MinecraftInstance* instance, QWidget* parent = nullptr);
    ~MinecraftSettingsWidget() override;

    void loadSettings();
    void saveSettings();

private:
    struct Form;

    SettingsObject* settingsObject() const;
    bool supportsSingleplayerQuickPlay() const;
    bool canOpenGlobalSettings() const;
    void openGlobalSettings();
    void storeDataPacksPath();
    void selectDataPacksFolder();
    void storeModDownloadLoaders();
    void fillAccountSelector(SettingsObject* settings);
    void updateMaximizedWarning();
    void loadInstanceOptions(SettingsObject* settings);
    void saveInstanceOptions(SettingsObject* settings);
    void loadDataPacks(SettingsObject* settings);

    UiServices m_services;
    MinecraftInstance* m_instance = nullptr;
    Form* m_ui = nullptr;
    JavaSettingsWidget* m_javaSettings = nullptr;
    bool m_quickPlaySingleplayer = false;
};
