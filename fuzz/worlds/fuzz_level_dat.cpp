// level.dat bytes (gzip or not) through the world's reader.
#include "content/worlds/World.h"

#include <QByteArray>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return true;
    }();
    (void)quiet;
    // Copied once, because both the world and the seed reader below take the same bytes.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The braces matter: with parentheses this line would declare a function instead of a world.
    World world{ QFileInfo() };
    world.readLevelDat(bytes);
    (void)world.levelName();
    (void)world.gameType().toTranslatedString();
    (void)seedFromWorldGenSettings(bytes);
    return 0;
}
