#pragma once

// A copy of the running test program started as the real program (its
// main() builds the application when the environment says so) that drives
// its own windows, while this process serves its files. Waits for it to end.

#include <QCoreApplication>
#include <QDebug>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QStringList>

namespace DriverProgram {

// Runs it with `arguments` for at most `timeout` ms (then kills it). Its
// lines that start with `tracePrefix` are logged as they come; when it did
// not exit with 0, the last 150 lines of its output are. Returns its exit
// code, or -1 when it crashed or was killed.
inline int run(const QProcessEnvironment& env, const QStringList& arguments, int timeout, const QString& tracePrefix = {})
{
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    QStringList output;
    QObject::connect(&program, &QProcess::readyRead, &program, [&program, &output, &tracePrefix] {
        while (program.canReadLine()) {
            const QString line = QString::fromLocal8Bit(program.readLine()).trimmed();
            if (!tracePrefix.isEmpty() && line.startsWith(tracePrefix))
                qInfo().noquote() << line;
            output << line;
        }
    });
    QSignalSpy finished(&program, &QProcess::finished);
    program.start(QCoreApplication::applicationFilePath(), arguments);
    if (!program.waitForStarted())
        return -1;
    const bool ended = finished.wait(timeout);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    const int code = ended && program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    if (code != 0) {
        // The program's log ends with what the driver found.
        output << QString::fromLocal8Bit(program.readAll()).split('\n');
        for (const QString& line : output.mid(qMax(0, output.size() - 150)))
            qWarning().noquote() << line.left(400);
    }
    return code;
}

}  // namespace DriverProgram
