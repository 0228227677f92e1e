#pragma once

#include "tasks/Task.h"

#include <QString>

// Asks one game server for its online player count.
class ServerPingTask : public Task {
    Q_OBJECT
public:
    ServerPingTask(QString domain, int port);

    // -1 until the query succeeded; 0 when the reply had no count.
    int onlinePlayers = -1;

    // How long a silent server is waited for; shortened in tests.
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }

protected:
    void executeTask() override;

private:
    QString m_domain;
    int m_port;
    int m_timeout = 10000;
};
