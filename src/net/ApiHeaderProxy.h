#pragma once

#include "net/HeaderProxy.h"

#include <QString>

namespace Net {

// The platform API headers: the CurseForge key, the Modrinth token and the
// Modrinth download record. Credentials go only to the exact configured hosts.
class ApiHeaderProxy : public HeaderProxy {
public:
    ApiHeaderProxy() = default;
    ApiHeaderProxy(QString reason, QString gameVersion, QString loader, QString dependentOn)
        : reason(std::move(reason)), gameVersion(std::move(gameVersion)), loader(std::move(loader)),
          dependentOn(std::move(dependentOn))
    {}

    QList<HeaderPair> headers(const QNetworkRequest& request) const override;

private:
    QString reason;
    QString gameVersion;
    QString loader;
    QString dependentOn;
};

}  // namespace Net
