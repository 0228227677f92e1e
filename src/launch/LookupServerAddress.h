#pragma once

#include "launch/LaunchStep.h"
#include "launch/MinecraftTarget.h"

#include <QHostAddress>
#include <QPointer>

class QDnsLookup;

// Asks DNS for the game's service record of the server to join and, when one
// exists, writes its host and port into the launch's target. Never fails.
class LookupServerAddress : public LaunchStep {
    Q_OBJECT
public:
    explicit LookupServerAddress(LaunchTask* parent);

    void setLookupAddress(const QString& lookupAddress);
    void setOutputAddressPtr(MinecraftTargetPtr output);
    // The resolver to ask (port 53) instead of the system's.
    void setNameserver(const QHostAddress& nameserver);

    bool canAbort() const override { return true; }

public slots:
    bool abort() override;

private slots:
    void on_dnsLookupFinished();

protected:
    void executeTask() override;

private:
    void finishWith(const QString& address, quint16 port);

    QPointer<QDnsLookup> m_dnsLookup;
    QString m_hostToResolve;
    MinecraftTargetPtr m_output;
};
