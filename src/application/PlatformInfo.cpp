/*
 * Reads facts about the machine from Qt, /proc, a command's output and the environment, and
 * derives the Java runtime key and a default heap size from them. The key and the heap size each
 * come as a pair of functions: one works on its arguments alone, the other feeds it this machine's
 * values. Reading problems are logged and give a fallback result instead of an exception: 0 for
 * memory, "unknown" for the processor, a one-line message for graphics. The graphics listing goes
 * through one line reader, whether the lines come from the live command or from a list.
 */
#include "application/PlatformInfo.h"

#include <QDebug>
#include <QFile>
#include <QSysInfo>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace PlatformInfo {

QString currentSystem()
{
    return QStringLiteral("linux");
}

QString currentArch()
{
    return QSysInfo::currentCpuArchitecture();
}

// Architecture names are those of QSysInfo, such as x86_64, i386 and arm64. One without a special
// name is passed through, so linux with arm64 gives linux-arm64; an unknown system gives an empty
// key.
QString javaRuntimePlatform(const QString& system, const QString& arch)
{
    if (system == QLatin1String("windows")) {
        if (arch == QLatin1String("x86_64"))
            return QStringLiteral("windows-x64");
        if (arch == QLatin1String("i386"))
            return QStringLiteral("windows-x86");
        return QStringLiteral("windows-") + arch;
    }
    if (system == QLatin1String("osx")) {
        // The order of these tests matters: arm64 also contains "64", and x86_64 contains both
        // "64" and "86", so the narrower match has to come first.
        if (arch == QLatin1String("arm64"))
            return QStringLiteral("mac-os-arm64");
        if (arch.contains(QLatin1String("64")))
            return QStringLiteral("mac-os-x64");
        if (arch.contains(QLatin1String("86")))
            return QStringLiteral("mac-os-x86");
        return QStringLiteral("mac-os-") + arch;
    }
    if (system == QLatin1String("linux")) {
        if (arch == QLatin1String("x86_64"))
            return QStringLiteral("linux-x64");
        if (arch == QLatin1String("i386"))
            return QStringLiteral("linux-x86");
        return QStringLiteral("linux-") + arch;
    }
    return {};
}

QString javaRuntimePlatform()
{
    return javaRuntimePlatform(currentSystem(), currentArch());
}

// Two thirds of the memory below 6144 MiB, a flat 4096 from there on. The two meet at the border,
// as 6144 / 1.5 is 4096; a machine with 4096 MiB gets 2730. A total of 0, which is what a failed
// read gives, yields 0.
int suggestedMaxMemoryMiB(quint64 totalMiB)
{
    const double total = double(totalMiB);
    if (total < 6144)
        return int(total / 1.5);
    return 4096;
}

int suggestedMaxMemoryMiB()
{
    return suggestedMaxMemoryMiB(totalRamMiB());
}

quint64 readMemInfo(const QString& key, const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream stream(&file);
        QString line;
        while (stream.readLineInto(&line)) {
            if (!line.startsWith(key))
                continue;
            // The number is padded with a run of spaces, which simplified() shrinks to one, so the
            // second field is the value.
            const QString field = line.simplified().section(QLatin1Char(' '), 1, 1);
            bool ok = false;
            const uint value = field.toUInt(&ok);
            if (!ok) {
                qWarning() << "Could not read /proc/meminfo: failed to parse string:" << line;
                return 0;
            }
            // The kernel gives the value in units of 1024 bytes, so 16384000 becomes 16000 MiB.
            return quint64(value) >> 10;
        }
    }
    qWarning() << "Could not read /proc/meminfo: search target not found:" << key;
    return 0;
}

quint64 totalRamMiB()
{
    return readMemInfo(QStringLiteral("MemTotal"));
}

quint64 availableRamMiB()
{
    return readMemInfo(QStringLiteral("MemAvailable"));
}

// Changes the caller's string as well as returning the rest: "Kernel modules: nouveau" leaves
// "nouveau". Pass a copy if the full line is still needed.
QString textAfterColon(QString& line)
{
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    line.remove(0, colon < 0 ? 1 : colon + 2);
    return line.trimmed();
}

QString cpuName(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream stream(&file);
        QString line;
        // The file repeats this field for each logical processor; the first one is taken.
        while (stream.readLineInto(&line)) {
            if (line.startsWith(QLatin1String("model name")))
                return textAfterColon(line);
        }
    }
    qWarning() << "Could not get CPU model: /proc/cpuinfo";
    return QStringLiteral("unknown");
}

namespace {

// Gathers one graphics card at a time from `lspci -k` output, where a device line starts at the
// margin and its details follow indented by a tab. `open` is true while the lines belong to a
// card.
struct GpuReader {
    QString name;
    QString driverInUse = QStringLiteral("NONE");
    QString driversAvailable = QStringLiteral("NONE");
    bool open = false;
    QStringList result;

    void complete()
    {
        if (!open)
            return;
        result << QStringLiteral("GPU: %1 (driver in use: %2; drivers available: %3)")
                      .arg(name, driverInUse, driversAvailable);
        // Put back so that the next card does not inherit the drivers of this one.
        driverInUse = QStringLiteral("NONE");
        driversAvailable = QStringLiteral("NONE");
        open = false;
    }

    void fields(const QString& line)
    {
        // textAfterColon cuts the label off, and the tests below still need it, so it works on a
        // copy.
        QString copy = line;
        const QString value = textAfterColon(copy);
        if (line.contains(QLatin1String("Subsystem")))
            name = value;
        if (line.contains(QLatin1String("Kernel driver in use")))
            driverInUse = value;
        if (line.contains(QLatin1String("Kernel modules")))
            driversAvailable = value;
    }

    // A controller line ends the card before it and opens a new one; an indented line adds to the
    // open card or is skipped; any other line, such as an audio device, closes the card.
    void feed(const QString& line)
    {
        if (line.contains(QLatin1String("VGA compatible controller")) || line.contains(QLatin1String("3D controller"))) {
            complete();
            open = true;
            fields(line);
        } else if (line.startsWith(QLatin1Char('\t'))) {
            if (open)
                fields(line);
        } else {
            complete();
        }
    }
};

}  // namespace

QStringList gpuNamesFromLinesForTests(const QStringList& lines)
{
    GpuReader reader;
    for (const QString& line : lines)
        reader.feed(line);
    // No further line closes the last card of the output.
    reader.complete();
    return reader.result;
}

QStringList gpuNames(const QString& command)
{
    const QStringList failure{ QStringLiteral("GPU discovery failed: could not read from lspci") };
    const QByteArray commandBytes = command.toLocal8Bit();
    FILE* pipe = ::popen(commandBytes.constData(), "r");
    if (!pipe) {
        qWarning().noquote() << QStringLiteral("Could not execute command '%1': %2")
                                    .arg(command, QString::fromLocal8Bit(std::strerror(errno)));
        return failure;
    }
    GpuReader reader;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        QString line = QString::fromUtf8(buffer);
        if (line.endsWith(QLatin1Char('\n')))
            line.chop(1);
        reader.feed(line);
    }
    reader.complete();
    const int status = ::pclose(pipe);
    if (status == -1) {
        qWarning().noquote() << QStringLiteral("Could not close stream for command '%1': %2")
                                    .arg(command, QString::fromLocal8Bit(std::strerror(errno)));
        return failure;
    }
    // popen succeeds as soon as the shell starts, so a command that is not installed shows up only
    // here, as a non-zero status. Whatever was read before is then discarded.
    if (status != 0) {
        qWarning().noquote() << QStringLiteral("Command '%1' exited with code %2").arg(command).arg(status);
        return failure;
    }
    return reader.result;
}

// Only the presence of the variable counts; an empty value is enough.
bool isSnap()
{
    return qEnvironmentVariableIsSet("SNAP");
}

}  // namespace PlatformInfo
