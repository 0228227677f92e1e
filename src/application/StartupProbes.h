#pragma once

#include <QNetworkProxy>
#include <QString>

#include <optional>

class QNetworkAccessManager;
class SettingsObject;

// What start-up finds out about the machine and the build: optional features,
// native libraries, the network proxy, and usable address overrides.
namespace StartupProbes {

enum Capability : quint32 { SupportsMSA = 1, SupportsFlame = 2, SupportsGameMode = 4, SupportsMangoHud = 8 };

quint32 probeCapabilities(const QString& msaClientId, const QString& flameApiKey);
// True when the GameMode client library loads and reports a status; the
// library is opened at most once per process.
bool gameModeAvailable();

struct NativeLibraries {
    QString glfw;
    QString openal;
    QString sdl;
};
NativeLibraries probeNativeLibraries();

// The proxy for a "ProxyType" text; nullopt means the system's configuration.
std::optional<QNetworkProxy> proxyFor(const QString& kind, const QString& host, quint16 port, const QString& user,
                                      const QString& password);
// Sets the application proxy, hands it to `network` and logs the outcome.
void applyProxySettings(QNetworkAccessManager* network, const QString& kind, const QString& host, quint16 port,
                        const QString& user, const QString& password);

// Resets an address setting whose value is neither empty nor an http(s) URL.
void resetIfInvalidUrl(SettingsObject* settings, const QString& settingId);

// Whether a person can see a window: not on the offscreen or minimal
// platforms, nor without any screen. Without one, a modal box or question
// would wait for an answer nobody can give.
bool hasVisibleScreen();

}  // namespace StartupProbes
