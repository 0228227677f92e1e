/*
 * Gathers memory, Java and hardware facts from the proc folder and from commands, and turns them
 * into page text. Parsing is kept apart from reading: the functions for available memory, Java
 * version and processor block work on text passed to them. The memory advice goes from the meminfo
 * figure through the suggested maximum to the page text; the Java report goes from the probe's
 * output through the major version to a verdict. A missing memory figure counts as 0, a missing
 * version as an empty optional.
 */
#include "studio/SystemProbes.h"

#include "javainstall/JavaUtils.h"
#include "studio/CommandProbe.h"
#include "studio/StudioKit.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Quorvale::Studio {

QString runCommand(const QString& program, const QStringList& arguments)
{
    return CommandProbe().run(program, arguments);
}

namespace {

// The kernel gives VmRSS in units of 1024 bytes, hence the factor: "VmRSS: 204800 kB" becomes
// 209715200 bytes, later shown as 200 MiB. Without that line, or with an unreadable file, the
// result is 0.
qint64 residentBytesFrom(const QString& statusPath)
{
    static const QRegularExpression vmRss(QStringLiteral("VmRSS:\\s+(\\d+)"));
    const QRegularExpressionMatch match = vmRss.match(readTail(statusPath, 16384));
    return match.hasMatch() ? match.captured(1).toLongLong() * 1024 : 0;
}

constexpr qint64 mebibyte = 1048576;
constexpr qint64 commBytes = 128;

// The last commBytes of "<entry>/comm" under the open proc folder, as
// readTail reads it (nothing unless a regular file), opened relative to the
// folder: the dashboard reads one per process each tick.
QString processName(int procFd, const char* entry)
{
    const QByteArray path = QByteArray(entry) + "/comm";
    // O_NONBLOCK keeps the open from waiting on a pipe, O_NOCTTY keeps a terminal from becoming
    // the controlling one, and O_CLOEXEC keeps the descriptor out of started programs. The file
    // type is checked afterwards on the open descriptor.
    const int fd = ::openat(procFd, path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buffer[commBytes];
    qsizetype total = 0;
    struct stat info {};
    // Files in /proc report size 0, so they are read from the start. A 200-byte file in an
    // ordinary folder is read from offset 72.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        (info.st_size <= commBytes || ::lseek(fd, info.st_size - commBytes, SEEK_SET) >= 0)) {
        // A regular file reads short only at its end: no second read then.
        while (total < commBytes) {
            const ssize_t want = commBytes - total;
            // An error gives -1, which adds nothing to the total and ends the loop as a short read
            // does.
            const ssize_t got = ::read(fd, buffer + total, size_t(want));
            if (got > 0)
                total += got;
            if (got < want)
                break;
        }
    }
    ::close(fd);
    // Only the bytes counted in total are converted, as the rest of the buffer is uninitialised;
    // with none read the name is empty.
    return QString::fromUtf8(buffer, total);
}

// The names of the proc folder's sub-folders (links to folders too, as
// QDir::Dirs lists them) that read as a process id of 0 or more and whose
// "comm" reads "java", sorted by name in any case as the dashboard always
// listed them.
QStringList javaProcesses(const QString& procRoot)
{
    QStringList names;
    DIR* dir = ::opendir(QFile::encodeName(procRoot).constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        bool numeric = false;
        // Both tests are needed: "-5" parses but is negative, while "self" yields 0 and is caught
        // only by the flag.
        if (entry->d_name[0] == '.' || name.toLongLong(&numeric) < 0 || !numeric)
            continue;
        struct stat info {};
        // The entry type usually spares a stat call. Links, and file systems that don't fill in
        // the type, need one; flag 0 makes it follow the link.
        const bool folder = entry->d_type == DT_DIR ||
                            ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
                             ::fstatat(::dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode));
        // Trimming removes the newline that ends "comm". The folder test comes first, so other
        // entries are never opened.
        if (folder && processName(::dirfd(dir), entry->d_name).trimmed() == QLatin1String("java"))
            names.append(name);
    }
    ::closedir(dir);
    // Names compare as text, not as numbers: "1000" comes before "999".
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

}  // namespace

qint64 residentMemoryBytes(qint64 pid)
{
    return residentBytesFrom(QStringLiteral("/proc/%1/status").arg(pid));
}

QString ramUsageReport()
{
    return ramUsageReport(QStringLiteral("/proc"));
}

QString ramUsageReport(const QString& procRoot)
{
    // The launcher's own id is looked up under procRoot too, so a test folder without that entry
    // reports 0 MiB. The division drops fractions of a MiB.
    QString text = QStringLiteral("Launcher resident RAM: %1 MiB\n")
                       .arg(residentBytesFrom(QStringLiteral("%1/%2/status").arg(procRoot).arg(QCoreApplication::applicationPid())) /
                            mebibyte);
    // A process that ends between the listing and this read stays in the report with 0 MiB.
    for (const QString& name : javaProcesses(procRoot)) {
        const QString folder = procRoot + QLatin1Char('/') + name;
        text += QStringLiteral("Java PID %1: %2 MiB\n").arg(name).arg(residentBytesFrom(folder + QStringLiteral("/status")) / mebibyte);
    }
    text += QLatin1Char('\n');
    text += readTail(procRoot + QStringLiteral("/meminfo"), 1 << 20);
    return text;
}

qint64 availableMemoryMiB(const QString& meminfo)
{
    static const QRegularExpression available(QStringLiteral("MemAvailable:\\s+(\\d+)"));
    const QRegularExpressionMatch match = available.match(meminfo);
    // The figure is in units of 1024 bytes, so one division gives MiB: 8388608 becomes 8192.
    return match.hasMatch() ? match.captured(1).toLongLong() / 1024 : 0;
}

qint64 suggestedMaximumMiB(qint64 availableMiB)
{
    // 5000 MiB gives 3000, then 2816 after rounding down; 10000 gives 6000, capped to 4096, which
    // is itself a multiple of 256. Below 427 MiB the result is 0, so callers must expect a
    // suggestion of 0.
    qint64 suggested = qMin<qint64>(qint64(double(availableMiB) * 0.6), 4096);
    suggested -= suggested % 256;
    return qMax<qint64>(suggested, 0);
}

QString memorySuggestionText(qint64 availableMiB, qint64 suggestedMiB)
{
    return QCoreApplication::translate(
               "Quorvale::Studio",
               "Available system RAM: %1 MiB\nSuggested maximum: %2 MiB\nReserve memory for Windows and other applications. This is a conservative starting point, not an FPS guarantee.")
        .arg(availableMiB)
        .arg(suggestedMiB);
}

std::optional<int> javaMajorVersion(const QString& output)
{
    // Accepts the property line (java.version = 21.0.3) or the banner (version "21.0.3"),
    // whichever comes first, and captures only the digits before the first dot.
    static const QRegularExpression version(QStringLiteral("(?:java\\.version\\s*=\\s*|version\\s+\")(\\d+)"));
    const QRegularExpressionMatch match = version.match(output);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int major = match.captured(1).toInt(&ok);
    // Digits too long for an int are no version anyone runs.
    return ok ? std::optional<int>(major) : std::nullopt;
}

QString javaVerdict(const QString& output)
{
    const std::optional<int> major = javaMajorVersion(output);
    if (!major)
        return QCoreApplication::translate("Quorvale::Studio", "Could not establish the configured Java version.");
    // 21 is the first version to pass; 17, and the 1 read from a 1.8 banner, fall through to the
    // last verdict.
    if (*major > 20)
        return QCoreApplication::translate(
            "Quorvale::Studio",
            "The configured runtime meets the Java 21 baseline. Individual mods may impose additional requirements.");
    return QCoreApplication::translate("Quorvale::Studio", "The configured Java runtime is too old for Minecraft 1.21.11.");
}

QString javaHealthText(const QString& javaPath, const QString& output)
{
    return javaVerdict(output) + QCoreApplication::translate("Quorvale::Studio", "\n\nConfigured: ") + javaPath +
           QStringLiteral("\n\n") + output;
}

QString probeJava(const QString& javaPath)
{
    // Uses its own probe instead of runCommand because the environment has to be set before the
    // run.
    CommandProbe probe;
    probe.environment = JavaUtils::cleanJavaEnvironment();
    return probe.run(javaPath, { QStringLiteral("-XshowSettings:properties"), QStringLiteral("-version") });
}

QString firstProcessorBlock(const QString& cpuinfo)
{
    // A blank line separates the processors; a text without one is returned whole.
    const qsizetype blank = cpuinfo.indexOf(QLatin1String("\n\n"));
    return blank < 0 ? cpuinfo : cpuinfo.left(blank);
}

QString hardwareOverviewText(const QString& cpuinfo)
{
    // The commands run one after another and the text is built only when the last has returned, so
    // the caller waits for all three.
    const QString pci = runCommand(QStringLiteral("lspci"), { QStringLiteral("-nn") });
    const QString gpu = runCommand(QStringLiteral("nvidia-smi"), { QStringLiteral("--query-gpu=name,driver_version,memory.total"),
                                                                   QStringLiteral("--format=csv,noheader") });
    const QString kernel = runCommand(QStringLiteral("uname"), { QStringLiteral("-r") });
    return firstProcessorBlock(cpuinfo) + QStringLiteral("\n\n") + kernel + QLatin1Char('\n') + gpu + QLatin1Char('\n') + pci;
}

}  // namespace Quorvale::Studio
