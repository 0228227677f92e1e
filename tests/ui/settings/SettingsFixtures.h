/*
 * Builds the settings object and the service fakes that a settings window test runs on. A test
 * derives a file path from its own name, has the settings registered on that path, then puts the
 * object's raw pointer into the fake services, which own nothing they point to. The fakes answer
 * from public fields that a test may change at any time, and the setters also log their calls, so
 * a test can check both the resulting state and the order of calls.
 */
#pragma once

// What the settings window tests share: the launcher-wide settings with every
// key start-up registers, and settings services whose answers a test sets.

#include "application/GlobalSettings.h"
#include "application/StartupProbes.h"
#include "core/settings/INISettingsObject.h"
#include "launch/BaseProfiler.h"
#include "launch/JProfiler.h"
#include "launch/JVisualVM.h"
#include "ui/SettingsServices.h"

#include <QMap>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace settings_fixtures {

// A settings file of the current test function and data row alone.
inline QString settingsPath(const QTemporaryDir& dir)
{
    // Without a data row the tag is null and the row part stays empty. The row "no such page" of
    // opensAtThePage gives launcher-opensAtThePage-no_such_page.cfg.
    QString row = QString::fromLatin1(QTest::currentDataTag());
    row.replace(QLatin1Char(' '), QLatin1Char('_'));
    return dir.filePath(QStringLiteral("launcher-%1-%2.cfg").arg(QString::fromLatin1(QTest::currentTestFunction()), row));
}

// The caller owns the result and must keep it alive for as long as a fake points at it.
inline std::unique_ptr<INISettingsObject> makeGlobalSettings(const QString& path)
{
    auto settings = std::make_unique<INISettingsObject>(path);
    GlobalSettingsDefaults defaults;
    defaults.downloadsDir = QStringLiteral("downloads");
    defaults.consoleFont = QStringLiteral("Monospace");
    GlobalSettings::registerAllForTests(*settings, defaults);
    JProfilerFactory().registerSettings(settings.get());
    JVisualVMFactory().registerSettings(settings.get());
    return settings;
}

class RecordingUpdater : public SettingsServices::Updater {
public:
    bool automatic = true;
    double interval = 86400;
    QStringList calls;
    bool getAutomaticallyChecksForUpdates() override { return automatic; }
    double getUpdateCheckInterval() override { return interval; }
    void setAutomaticallyChecksForUpdates(bool on) override
    {
        automatic = on;
        // A bool is formatted as a number, so switching on is logged as "auto=1".
        calls << QStringLiteral("auto=%1").arg(on);
    }
    void setUpdateCheckInterval(double seconds) override
    {
        interval = seconds;
        calls << QStringLiteral("interval=%1").arg(seconds);
    }
};

class FakeSettingsServices : public SettingsServices {
public:
    SettingsObject* settings = nullptr;
    Updater* updaterOptions = nullptr;
    QMap<QString, BaseExternalToolFactory*> profilerFactories;
    quint32 flags = GameModeAvailable | MangoHudAvailable;
    QString glfw, openal, sdl;
    AccountList* accountList = nullptr;
    bool flatpak = false;
    // Proxy changes go to the real start-up code with this network.
    QNetworkAccessManager* network = nullptr;
    QStringList proxyCalls;

    SettingsObject* globalSettings() override { return settings; }
    Updater* updater() override { return updaterOptions; }
    // An unknown key gives null, the default value of a pointer in QMap::value.
    BaseExternalToolFactory* profiler(const QString& key) override { return profilerFactories.value(key); }
    void updateProxySettings(const QString& type, const QString& address, quint16 port, const QString& user,
                             const QString& password) override
    {
        // Logged before the real code runs, and by type alone: address, port, user and password
        // are passed on but not recorded.
        proxyCalls << type;
        StartupProbes::applyProxySettings(network, type, address, port, user, password);
    }
    quint32 capabilities() override { return flags; }
    QString detectedGLFWPath() override { return glfw; }
    QString detectedOpenALPath() override { return openal; }
    QString detectedSDLPath() override { return sdl; }
    AccountList* accounts() override { return accountList; }
    bool isFlatpak() override { return flatpak; }
};

}  // namespace settings_fixtures
