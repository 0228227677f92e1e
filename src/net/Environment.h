#pragma once

#include "core/Installable.h"
#include "net/BodyLimit.h"

#include <QString>

class HttpMetaCache;
class QNetworkAccessManager;

namespace Net {

// What the network layer needs of the running program. The application installs
// its own implementation at start-up; without one (tests, tools) this default
// applies: one process-wide network manager, the build's user agent, no API
// keys, no download cache, and the stock download settings.
class Environment : public Installable<Environment> {
public:
    virtual ~Environment();

    virtual QNetworkAccessManager* network();
    virtual QString userAgent() const;
    // The CurseForge capability: on when a CurseForge API key is configured.
    virtual bool supportsFlame() const;
    virtual QString flameApiKey() const;
    virtual QString modrinthApiToken() const;
    // The program's download cache; null when there is none.
    virtual HttpMetaCache* metacache();
    virtual int numberOfConcurrentDownloads() const;  // 6
    virtual int networkRetryLimit() const;            // 3
    virtual int requestTimeoutSeconds() const;        // 15
    // The most a reply kept whole in memory may hold, in bytes: 128 MiB for a
    // page (a whole pack's lookup answers at once), 64 MiB for a manifest,
    // 256 MiB for an index.
    virtual qint64 inMemoryBodyLimit(BodyKind kind) const;
};

}  // namespace Net
