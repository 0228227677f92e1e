/*
 * Pings the watched servers on a timer and announces those that come back. start() arms a
 * repeating timer, one early check and, in a GUI application, the clipboard signal. Each check
 * reads the watch list afresh and starts one ServerPingTask per valid address; pending bars a
 * second ping of a text still in flight, and states keeps the last result to compare with the
 * next. The clipboard path has its own switch in the same store and remembers only what it last
 * announced.
 */
#include "shell/WatchService.h"

#include "content/worlds/ServerPingTask.h"
#include "launch/MinecraftTarget.h"
#include "features/ServerAddressCheck.h"
#include "shell/Notices.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QSettings>
#include <QTimer>

namespace Quorvale::Features {

namespace {

// The QPointer turns null once the service is deleted, so startWatchService() never tests a
// dangling pointer.
QPointer<WatchService>& service()
{
    static QPointer<WatchService> instance;
    return instance;
}

QSettings serversStore()
{
    return QSettings(QStringLiteral("Quorvale"), QStringLiteral("Servers"));
}

}  // namespace

WatchService::WatchService(ShellServices* shell, QObject* parent) : QObject(parent), m_shell(shell) {}

WatchService::~WatchService() = default;

// cycleInterval and firstCheckDelay are read once here, so changes must come before this call;
// pingLimit is read at each ping.
void WatchService::start()
{
    auto* cycle = new QTimer(this);
    cycle->setInterval(cycleInterval);
    connect(cycle, &QTimer::timeout, this, &WatchService::checkWatches);
    cycle->start();
    QTimer::singleShot(firstCheckDelay, this, &WatchService::checkWatches);
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui->clipboard(), &QClipboard::dataChanged, this, &WatchService::checkClipboard);
}

void WatchService::checkWatches()
{
    const QStringList watches = serversStore().value(QStringLiteral("watches")).toStringList();
    for (const QString& entry : watches) {
        if (!isValidServerAddress(entry) || pending.contains(entry))
            continue;
        const MinecraftTarget target = MinecraftTarget::parse(entry, false);
        pending.insert(entry);
        auto* task = new ServerPingTask(target.address, target.port);
        task->setParent(this);
        connect(task, &Task::succeeded, this, [this, entry] {
            // Only false followed by true gives a notice: a first result is just recorded. The old
            // value must be read before the insert overwrites it.
            if (states.contains(entry) && !states.value(entry))
                notify(m_shell, QStringLiteral("servers"), QStringLiteral("Server is back online"), entry);
            states.insert(entry, true);
        });
        connect(task, &Task::failed, this, [this, entry] { states.insert(entry, false); });
        connect(task, &Task::finished, this, [this, entry, task] {
            pending.remove(entry);
            task->deleteLater();
        });
        // A server that keeps the connection open without answering counts
        // as unreachable; the task is left to end by itself.
        QTimer::singleShot(pingLimit, task, [this, entry, task] {
            if (!task->isRunning())
                return;
            states.insert(entry, false);
            pending.remove(entry);
            task->deleteLater();
        });
        task->start();
    }
}

void WatchService::checkClipboard()
{
    if (!serversStore().value(QStringLiteral("detectClipboard"), false).toBool())
        return;
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!gui)
        return;
    const QString text = gui->clipboard()->text(QClipboard::Clipboard).trimmed();
    // Copying A, A, B, A announces A, B and A, as only the latest address is remembered.
    if (!isValidServerAddress(text) || text == lastClipboardAddress)
        return;
    lastClipboardAddress = text;
    // Only announced: the copied address is never contacted.
    notify(m_shell, QStringLiteral("clipboard"), QStringLiteral("Server address detected"),
           QStringLiteral("Open Quick Join to review and save the copied address. No connection has been made."));
}

void startWatchService(ShellServices* shell)
{
    if (service())
        return;
    service() = new WatchService(shell, QCoreApplication::instance());
    service()->start();
}

}  // namespace Quorvale::Features
