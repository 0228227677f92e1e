#pragma once

#include "tasks/QObjectPtr.h"
#include "tasks/Task.h"
#include "java/JavaVersion.h"

#include <QByteArray>
#include <QMetaType>
#include <QProcess>
#include <QString>

class QTimer;

// Runs a Java binary on the runtime probe jar and reports what the runtime says
// about itself: version, vendor and architecture. The task always succeeds once
// it has reported; the result's validity says whether the Java worked.
class JavaChecker : public Task {
    Q_OBJECT
public:
    using QPtr = shared_qobject_ptr<JavaChecker>;

    struct Result {
        enum class Validity {
            // Did not start, crashed, timed out or exited with an error.
            Failed = 0,
            // Ran and exited 0, but did not report every property.
            InvalidData = 1,
            Valid = 2,
        };

        QString path;
        int id = 0;
        JavaVersion javaVersion;
        QString javaVendor;
        // "64" or "32", from the runtime's own architecture name.
        QString architecture;
        // The runtime's "os.arch" value.
        QString realArchitecture;
        bool is64bit = false;
        QString outLog;
        QString errorLog;
        Validity validity = Validity::Failed;
    };

    // permGen, minimum and maximum heap are in MiB; 0 leaves the option out.
    JavaChecker(QString path, QString args, int minMem = 0, int maxMem = 0, int permGen = 0, int id = 0,
                QObject* parent = nullptr);
    ~JavaChecker() override;

    bool canAbort() const override { return true; }
    bool abort() override;

    // Kills a probe that runs longer than this.
    int timeoutMs() const { return m_timeoutMs; }
    void setTimeoutMsForTests(int ms) { m_timeoutMs = ms; }

    // What a probe run captures of each stream at most; the rest is read and dropped.
    static constexpr qsizetype maxCapturedBytes = 1024 * 1024;

    // "64" for the 64-bit architecture names a runtime reports, "32" for everything else.
    static QString architectureClass(const QString& osArch);

    // The program and arguments a probe run uses.
    QStringList arguments(const QString& probeJar) const;

signals:
    void checkFinished(const JavaChecker::Result& result);

protected:
    void executeTask() override;

private:
    enum class Ending { Exited, FailedToStart, TimedOut, Aborted };

    void readStream(QProcess::ProcessChannel channel);
    void processFinished(int exitCode, QProcess::ExitStatus status);
    void processErrored(QProcess::ProcessError error);
    void timedOut();
    void finishWith(Result result);
    void stopProcess();

    QString m_path;
    QString m_args;
    int m_minMem = 0;
    int m_maxMem = 0;
    int m_permGen = 0;
    int m_id = 0;
    int m_timeoutMs = 15000;

    QProcess* m_process = nullptr;
    QTimer* m_timer = nullptr;
    QByteArray m_stdout;
    QByteArray m_stderr;
    Ending m_ending = Ending::Exited;
};

Q_DECLARE_METATYPE(JavaChecker::Result)
