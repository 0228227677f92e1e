#pragma once

#include "net/ChecksumValidator.h"
#include "net/FileSink.h"
#include "net/HttpMetaCache.h"

namespace Net {

// A file sink for a download-cache entry: asks conditionally for a file it
// already holds, and records the server's cache headers into the entry.
class MetaCacheSink : public FileSink {
public:
    MetaCacheSink(MetaEntryPtr entry, ChecksumValidator* md5Validator, bool isEternal = false);

    bool hasLocalData() override;

protected:
    std::expected<StartState, QString> initCache(QNetworkRequest& request) override;
    std::expected<void, QString> finalizeCache(QNetworkReply& reply) override;

private:
    MetaEntryPtr entry;
    ChecksumValidator* md5Validator = nullptr;
    bool isEternal = false;
};

}  // namespace Net
