#pragma once

#include <QString>
#include <QtGlobal>

// Host and port of a server address as typed in the server list: an IPv6 host
// stands in brackets, ":" separates the port, 25565 when none is given. The
// launch layer parses addresses the same way; this layer sits below it.
struct ServerAddress {
    QString host;
    quint16 port = 25565;

    static ServerAddress split(const QString& address);
};
