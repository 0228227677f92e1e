#pragma once

#include <QString>
#include <QStringList>

// What the program learns about the machine it runs on. Nothing is cached:
// every call reads its source again.
namespace PlatformInfo {

QString currentSystem();
QString currentArch();
// The key under which Java runtime downloads are listed ("linux-x64", ...).
QString javaRuntimePlatform();
QString javaRuntimePlatform(const QString& system, const QString& arch);

// Default of the maximum Java heap, from the total memory.
int suggestedMaxMemoryMiB();
int suggestedMaxMemoryMiB(quint64 totalMiB);

// The value of the first line of the file that begins with `key`, in MiB.
quint64 readMemInfo(const QString& key, const QString& path = QStringLiteral("/proc/meminfo"));
quint64 totalRamMiB();
quint64 availableRamMiB();

QString cpuName(const QString& path = QStringLiteral("/proc/cpuinfo"));

// One description per display controller reported by the command.
QStringList gpuNames(const QString& command = QStringLiteral("lspci -k"));
// The reader behind gpuNames, for output already at hand.
QStringList gpuNamesFromLinesForTests(const QStringList& lines);

// Cuts `line` after its first colon and the character that follows; trimmed.
QString textAfterColon(QString& line);

bool isSnap();

}  // namespace PlatformInfo
