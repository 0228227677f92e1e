/*
 * Declares a profiler driven by its helper process's signals, and the factory that registers its
 * settings and checks the install folder.
 */
#pragma once

#include "launch/BaseProfiler.h"

#include <QProcess>

// Attaches JProfiler through its "bin/jpenable" program.
class JProfiler : public BaseProfiler {
    Q_OBJECT
public:
    using BaseProfiler::BaseProfiler;

private slots:
    void profilerStarted();
    void profilerFinished(int exit, QProcess::ExitStatus status);

protected:
    void beginProfilingImpl(LaunchTask* process) override;

private:
    // Read from the settings at each beginProfilingImpl; stays 0 when there are none.
    int m_port = 0;
};

class JProfilerFactory : public BaseProfilerFactory {
public:
    QString name() const override { return QStringLiteral("JProfiler"); }
    void registerSettings(SettingsObject* settings) override;
    BaseExternalTool* createTool(BaseInstance* instance, QObject* parent = nullptr) override;
    bool check(QString* error) override;
    bool check(const QString& path, QString* error) override;
};
