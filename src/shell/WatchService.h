#pragma once

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

namespace Quorvale {
class ShellServices;
}

namespace Quorvale::Features {

// Watches the servers on the "Servers" store's `watches` list: pings each
// about once a minute and shows "Server is back online" when one that was
// unreachable answers again. With `detectClipboard` on, it also mentions a
// copied server address once, without contacting it. Lives on the GUI
// thread as a child of the application.
class WatchService : public QObject {
public:
    explicit WatchService(ShellServices* shell, QObject* parent = nullptr);
    ~WatchService() override;

    void checkWatches();
    void checkClipboard();

    // Last known availability per watched address text.
    QMap<QString, bool> states;
    // Watched address texts whose ping is in flight.
    QSet<QString> pending;
    // The last clipboard text announced as a server address.
    QString lastClipboardAddress;

    // The cycle, the first check after start-up and the limit of one ping,
    // in milliseconds; tests shorten them.
    int cycleInterval = 60000;
    int firstCheckDelay = 1000;
    int pingLimit = 20000;

    // The repeating timer, the first check and the clipboard, as at start-up.
    void start();

private:
    ShellServices* m_shell = nullptr;
};

// Creates and starts the one service unless it exists.
void startWatchService(ShellServices* shell);

}  // namespace Quorvale::Features
