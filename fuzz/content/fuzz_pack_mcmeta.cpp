// pack.mcmeta bytes through the format reader and the text-component renderer.
#include "content/DataPack.h"
#include "content/DataPackUtils.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The initialiser of a static local runs on the first call only, so messages are silenced once
    // per process.
    static const bool quiet = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return true;
    }();
    (void)quiet;
    // A new pack for each input, so nothing parsed earlier carries over.
    DataPack pack;
    (void)DataPackUtils::processMCMeta(&pack, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    (void)pack.valid();
    (void)pack.description();
    return 0;
}
