/*
 * Pairs a profiler, which starts from a LaunchTask and follows an outside process through two
 * private slots, with the factory that names it, registers its settings, checks its path and
 * creates it.
 */
#pragma once

#include "launch/BaseProfiler.h"

#include <QProcess>

// Opens VisualVM on the game's process.
class JVisualVM : public BaseProfiler {
    Q_OBJECT
public:
    using BaseProfiler::BaseProfiler;

private slots:
    void profilerStarted();
    // The parameters match QProcess::finished, so that signal can be connected here directly.
    void profilerFinished(int exit, QProcess::ExitStatus status);

protected:
    void beginProfilingImpl(LaunchTask* process) override;
};

class JVisualVMFactory : public BaseProfilerFactory {
public:
    QString name() const override { return QStringLiteral("VisualVM"); }
    void registerSettings(SettingsObject* settings) override;
    BaseExternalTool* createTool(BaseInstance* instance, QObject* parent = nullptr) override;
    bool check(QString* error) override;
    bool check(const QString& path, QString* error) override;
};
