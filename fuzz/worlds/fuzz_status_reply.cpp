// A status reply fed to the client in pieces: the first byte sets the piece size.
#include "content/worlds/McClient.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // QCoreApplication keeps references to argc and argv, so they must live as long as it does,
    // hence static.
    static int argc = 1;
    static char name[] = "fuzz_status_reply";
    static char* argv[] = { name, nullptr };
    static QCoreApplication* app = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return new QCoreApplication(argc, argv);
    }();
    (void)app;
    if (size == 0)
        return 0;
    // Gives 1 to 16 and never 0, which would stall the loop below: a first byte of 19 means pieces
    // of 4.
    const size_t piece = size_t(data[0] % 16) + 1;
    McClient client(nullptr, "fuzz.example", "127.0.0.1", 25565);
    int ends = 0;
    QObject::connect(&client, &McClient::finished, [&ends] { ++ends; });
    for (size_t at = 1; at < size; at += piece)
        client.feed(QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(std::min(piece, size - at))));
    // The client may signal its end at most once, and must have signalled exactly when it reports
    // having ended.
    if (ends > 1 || (ends == 1) != client.hasEndedForTests())
        abort();
    return 0;
}
