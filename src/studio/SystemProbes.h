#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace Quorvale::Studio {

// Runs a short external command with the standard limits (see CommandProbe).
QString runCommand(const QString& program, const QStringList& arguments);

// Resident memory of a process in bytes from its /proc status, 0 when unreadable.
qint64 residentMemoryBytes(qint64 pid);

// The RAM dashboard text: the launcher's own resident memory, every process
// called exactly "java" with its resident memory, then the whole meminfo.
// procRoot is "/proc" outside tests.
QString ramUsageReport();
QString ramUsageReport(const QString& procRoot);

// "MemAvailable" of a meminfo text in whole MiB; 0 without it.
qint64 availableMemoryMiB(const QString& meminfo);
// 60% of the available memory, at most 4096 MiB, rounded down to 256 MiB steps.
qint64 suggestedMaximumMiB(qint64 availableMiB);
// The page text of the memory suggestion.
QString memorySuggestionText(qint64 availableMiB, qint64 suggestedMiB);

// The major version in the output of "java -XshowSettings:properties -version"
// (a 1.8 banner gives 1); empty when none is found.
std::optional<int> javaMajorVersion(const QString& output);
QString javaVerdict(const QString& output);
// The "Java health" report for the path used and the command's output.
QString javaHealthText(const QString& javaPath, const QString& output);
// Runs the Java path with the two settings arguments in the cleaned Java environment.
QString probeJava(const QString& javaPath);

// The first processor's block of a cpuinfo text.
QString firstProcessorBlock(const QString& cpuinfo);
// The hardware overview: cpu block, kernel, GPU query and PCI list, each
// command run through runCommand.
QString hardwareOverviewText(const QString& cpuinfo);

}  // namespace Quorvale::Studio
