/*
 * Probes what the system offers at startup and applies the network settings that depend on it.
 * Optional features are reported as bits in one mask and library locations as paths, so a missing
 * library is an ordinary result and not an error. The proxy code first turns the settings into an
 * explicit proxy or none at all, then installs that choice for the whole process and for the given
 * network manager.
 */
#include "application/StartupProbes.h"

#include "buildconfig/BuildConfig.h"
#include "core/VulkanLookup.h"
#include "core/settings/SettingsObject.h"
#include "net/SystemProxies.h"

#include <QDebug>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QUrl>

#include <dlfcn.h>

namespace StartupProbes {

bool gameModeAvailable()
{
    using QueryStatus = int (*)();
    // The lookup runs once per process, so a library installed later is not noticed until a
    // restart. The handle is not closed, because the function pointer must stay valid; the query
    // itself runs again on each call, and a negative answer counts as unavailable.
    static const QueryStatus query = []() -> QueryStatus {
        void* library = ::dlopen("libgamemode.so.0", RTLD_NOW);
        if (!library)
            library = ::dlopen("libgamemode.so", RTLD_NOW);
        if (!library)
            return nullptr;
        // Older libraries lack the status query; then the feature stays off.
        return reinterpret_cast<QueryStatus>(::dlsym(library, "real_gamemode_query_status"));
    }();
    return query && query() >= 0;
}

// Each test sets its own bit independently: with both keys filled in and neither library usable,
// the result is SupportsMSA | SupportsFlame.
quint32 probeCapabilities(const QString& msaClientId, const QString& flameApiKey)
{
    quint32 capabilities = 0;
    if (!msaClientId.isEmpty())
        capabilities |= SupportsMSA;
    if (!flameApiKey.isEmpty())
        capabilities |= SupportsFlame;
    if (gameModeAvailable())
        capabilities |= SupportsGameMode;
    if (!findMangoHudLibrary().isEmpty())
        capabilities |= SupportsMangoHud;
    return capabilities;
}

NativeLibraries probeNativeLibraries()
{
    // The values are matched to the fields by position, so this order has to follow the struct.
    NativeLibraries found{ findLibraryPath(BuildConfig.glfwLibraryName), findLibraryPath(BuildConfig.openalLibraryName),
                           findLibraryPath(BuildConfig.sdlLibraryName) };
    qDebug() << "Detected native libraries:" << found.glfw << found.openal << found.sdl;
    return found;
}

// "None" is an explicit choice and gives a NoProxy value; an unrecognised kind gives nullopt,
// which tells applyProxySettings to use the system's proxies.
std::optional<QNetworkProxy> proxyFor(const QString& kind, const QString& host, quint16 port, const QString& user,
                                      const QString& password)
{
    if (kind == QLatin1String("SOCKS5"))
        return QNetworkProxy(QNetworkProxy::Socks5Proxy, host, port, user, password);
    if (kind == QLatin1String("HTTP"))
        return QNetworkProxy(QNetworkProxy::HttpProxy, host, port, user, password);
    if (kind == QLatin1String("None"))
        return QNetworkProxy(QNetworkProxy::NoProxy);
    return std::nullopt;
}

void applyProxySettings(QNetworkAccessManager* network, const QString& kind, const QString& host, quint16 port,
                        const QString& user, const QString& password)
{
    if (auto proxy = proxyFor(kind, host, port, user, password)) {
        // System lookup has to be switched off first: dropping Qt's proxy factory also clears the
        // application proxy, so in the opposite order the proxy just set could be lost.
        QNetworkProxyFactory::setUseSystemConfiguration(false);
        QNetworkProxy::setApplicationProxy(*proxy);
    } else {
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::DefaultProxy));
        Net::useSystemProxies();
    }

    qDebug() << "Detecting proxy settings...";
    const QNetworkProxy proxy = QNetworkProxy::applicationProxy();
    // Without a manager only the process-wide setting changes.
    if (network)
        network->setProxy(proxy);

    QString label;
    switch (proxy.type()) {
    case QNetworkProxy::NoProxy:
        qDebug() << "Using no proxy is an option!";
        return;
    case QNetworkProxy::DefaultProxy: label = QStringLiteral("Default proxy: "); break;
    case QNetworkProxy::Socks5Proxy: label = QStringLiteral("Socks5 proxy: "); break;
    case QNetworkProxy::HttpProxy: label = QStringLiteral("HTTP proxy: "); break;
    case QNetworkProxy::HttpCachingProxy: label = QStringLiteral("HTTP caching: "); break;
    case QNetworkProxy::FtpCachingProxy: label = QStringLiteral("FTP caching: "); break;
    default: label = QStringLiteral("DERP proxy: "); break;
    }
    // Only host and port are logged; the user name and password stay out.
    qDebug().noquote() << label + QStringLiteral("%1:%2").arg(proxy.hostName()).arg(proxy.port());
}

// An empty value is left alone. Tolerant parsing accepts much, so the scheme is tested as well: an
// ftp address, or a bare host name without a scheme, goes back to the default. QUrl lowers the
// scheme, so HTTPS passes too.
void resetIfInvalidUrl(SettingsObject* settings, const QString& settingId)
{
    const QString value = settings->get(settingId).toString();
    if (value.isEmpty())
        return;
    const QUrl url(value, QUrl::TolerantMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        settings->reset(settingId);
}

// The offscreen and minimal platforms can report a screen that nobody sees, so they are ruled out
// by name before the screen is asked for.
bool hasVisibleScreen()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    return QGuiApplication::primaryScreen() != nullptr;
}

}  // namespace StartupProbes
