#include "net/ApiHeaderProxy.h"

#include "buildconfig/BuildConfig.h"
#include "core/Json.h"
#include "net/Environment.h"

#include <QHash>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QUrl>

namespace Net {

namespace {
// Host of a configured base address; empty when it has none, so an empty
// request host never matches it.
QString hostOf(const QString& baseUrl)
{
    // Asked three times for every request, thousands in a pack's job; the
    // configured addresses are few and rarely change.
    thread_local QHash<QString, QString> hosts;
    if (const auto known = hosts.constFind(baseUrl); known != hosts.cend())
        return *known;
    if (hosts.size() >= 16)
        hosts.clear();
    return *hosts.insert(baseUrl, QUrl(baseUrl).host(QUrl::FullyDecoded));
}

bool sameHost(const QString& host, const QString& configured)
{
    return !host.isEmpty() && !configured.isEmpty() && host == configured;
}
}  // namespace

QList<HeaderPair> ApiHeaderProxy::headers(const QNetworkRequest& request) const
{
    QList<HeaderPair> out;
    const QString host = request.url().host(QUrl::FullyDecoded);
    auto* env = Environment::get();

    // The key belongs to the API alone; the file host never needs it.
    const bool flameHost = sameHost(host, hostOf(BuildConfig.curseForgeApiUrl));
    if (env->supportsFlame() && flameHost) {
        const QString key = env->flameApiKey();
        if (!key.isEmpty())
            out.append({ "x-api-key", key.toUtf8() });
    } else if (sameHost(host, hostOf(BuildConfig.modrinthApiUrl)) ||
               sameHost(host, hostOf(BuildConfig.modrinthStagingUrl))) {
        const QString token = env->modrinthApiToken();
        if (!token.isEmpty())
            out.append({ "Authorization", token.toUtf8() });
    }

    if (sameHost(host, BuildConfig.modrinthCdnHost) && !reason.isEmpty()) {
        QJsonObject meta;
        meta.insert("reason", reason);
        writeStringIfNotEmpty(meta, "game_version", gameVersion);
        writeStringIfNotEmpty(meta, "loader", loader);
        writeStringIfNotEmpty(meta, "dependent_on", dependentOn);
        out.append({ "modrinth-download-meta", toJsonBytes(meta) });
    }
    return out;
}

}  // namespace Net
