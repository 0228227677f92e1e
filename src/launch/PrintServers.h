#pragma once

#include "launch/LaunchStep.h"

#include <QHostInfo>
#include <QMap>

// Looks up a list of host names and logs, in list order, what each resolves
// to, once every answer has come.
class PrintServers : public LaunchStep {
    Q_OBJECT
public:
    PrintServers(LaunchTask* parent, const QStringList& servers);

    bool canAbort() const override { return true; }

private slots:
    void onHostLookedUp(const QHostInfo& result);

protected:
    void executeTask() override;

private:
    QMap<QString, QString> m_textByHost;
    QStringList m_hostNames;
    // The name each lookup was asked for: a lookup of an address reports the
    // name found for it instead.
    QMap<int, QString> m_nameByLookup;
    // Answers, not distinct names: a name listed twice is answered twice.
    int m_answers = 0;
};
