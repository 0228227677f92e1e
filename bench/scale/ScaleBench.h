#pragma once

// What the cases of bench/scale share besides bench/gui's GuiBench helpers
// (waiting on the event loop): rounds, the real program's isolated environment
// and the figures line a case's run in its own process prints for the case's
// main to read.

#include "BenchVerdict.h"
#include "ProgramEnvironment.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace ScaleBench {

// ROUNDS from the environment, else three (one in the short run).
inline int rounds()
{
    const int asked = qEnvironmentVariableIntValue("ROUNDS");
    return asked > 0 ? asked : benchSize(3, 1);
}

inline bool writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The launcher's settings of a case's data folder: English, no first-run
// questions, a Java temporary folder outside the data folder, then `more` lines.
inline bool writeLauncherSettings(const QString& data, const QByteArray& more = {})
{
    return writeFile(data + "/quorvale-launcher.cfg",
                     "Language=en_US\nIgnoreJavaWizard=true\nUserAskedAboutAutomaticJavaDownload=true\n"
                     "JvmArgs=-Djava.io.tmpdir=/var/tmp\n" + more) &&
           ProgramEnvironment::seedSettings(data);
}

// The tests' isolated environment under `home` (private XDG folders, every
// start-up address on a closed local port), on this run's platform; nothing
// when its runtime folder cannot be made.
inline std::optional<QProcessEnvironment> isolatedEnvironment(const QString& home)
{
    if (!ProgramEnvironment::prepare(home))
        return std::nullopt;
    QProcessEnvironment env = ProgramEnvironment::make(home);
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM"));
    // A data folder inside the temporary folder would make start-up warn about it.
    const QString temp = QDir(home).filePath("tmp");
    QDir().mkpath(temp);
    env.insert("TMPDIR", temp);
    env.insert("QT_LOGGING_RULES", "*.debug=false");
    return env;
}

// Runs this program again as the real launcher would run, in the tests'
// isolated environment under `home` (private XDG folders, every start-up
// address on a closed local port), with `arguments`; the numbers of the line
// starting "figures ", or nothing when the run failed (its log then goes to
// stderr).
inline std::optional<QList<double>> runIsolated(const QString& home, const QStringList& arguments)
{
    const auto env = isolatedEnvironment(home);
    if (!env)
        return std::nullopt;
    QProcess process;
    process.setProcessEnvironment(*env);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        // The program's log only when it failed: a start offline logs a lot.
        std::fputs(process.readAllStandardError().constData(), stderr);
        std::fprintf(stderr, "the run %s (exit %d)\n",
                     process.exitStatus() == QProcess::NormalExit ? "failed" : "crashed or was stopped", process.exitCode());
        return std::nullopt;
    }
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("figures "))
            continue;
        QList<double> numbers;
        for (const QByteArray& field : line.trimmed().split(' ').mid(1))
            numbers << field.toDouble();
        return numbers;
    }
    return std::nullopt;
}

inline double best(QList<double> values)
{
    return values.isEmpty() ? 0 : *std::min_element(values.begin(), values.end());
}

inline double worst(QList<double> values)
{
    return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
}

}  // namespace ScaleBench
