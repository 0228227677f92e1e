#include "application/FlatpakTrashPortal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>

std::expected<quint32, QString> FlatpakTrashPortal::trashFile(int fd)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                       QStringLiteral("/org/freedesktop/portal/desktop"),
                                                       QStringLiteral("org.freedesktop.portal.Trash"),
                                                       QStringLiteral("TrashFile"));
    call << QVariant::fromValue(QDBusUnixFileDescriptor(fd));
    const QDBusReply<quint32> reply = QDBusConnection::sessionBus().call(call, QDBus::Block, kTimeoutMs);
    if (!reply.isValid())
        return std::unexpected(reply.error().name() + QStringLiteral(": ") + reply.error().message());
    return reply.value();
}
