// The first byte picks one of the mod metadata readers; the rest is the file.
#include "content/ModUtils.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        // Warnings about malformed metadata are the expected case here.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return true;
    }();
    (void)quiet;
    if (size == 0)
        return 0;
    const QByteArray contents(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 6) {
    case 0:
        (void)ModUtils::readModsToml(contents);
        break;
    case 1:
        (void)ModUtils::readMCModInfo(contents);
        break;
    case 2:
        (void)ModUtils::readFabricModInfo(contents);
        break;
    case 3:
        (void)ModUtils::readQuiltModInfo(contents);
        break;
    case 4:
        (void)ModUtils::readLiteModInfo(contents);
        break;
    case 5:
        (void)ModUtils::readNilModInfo(contents, QStringLiteral("fuzz.nilmod.css"));
        break;
    }
    return 0;
}
