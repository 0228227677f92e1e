#pragma once

#include "launch/BaseProfiler.h"

// Starts nothing: names the game's process so the user can attach a tool.
class GenericProfiler : public BaseProfiler {
    Q_OBJECT
public:
    using BaseProfiler::BaseProfiler;

protected:
    void beginProfilingImpl(LaunchTask* process) override;
};

class GenericProfilerFactory : public BaseProfilerFactory {
public:
    QString name() const override { return QStringLiteral("Generic"); }
    void registerSettings(SettingsObject*) override {}
    BaseExternalTool* createTool(BaseInstance* instance, QObject* parent = nullptr) override;
    bool check(QString*) override { return true; }
    bool check(const QString&, QString*) override { return true; }
};
