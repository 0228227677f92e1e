/*
 * Formats each Qt message and sends it to the line sink, the log file and stderr, and also renames
 * old log files and reads logging rules. The setters and logMessageHandler() share the globals
 * below under one mutex, so targets can change while other threads log. rotateLogs() frees number
 * 0 and belongs before the new log file is opened.
 */
#include "application/Logging.h"

#include "buildconfig/BuildConfig.h"
#include "core/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSettings>

#include <cstdio>

namespace Logging {

const char* const plainLogPattern =
    "%{time process} %{if-debug}Debug:%{endif}%{if-info}Info:%{endif}%{if-warning}Warning:%{endif}%{if-critical}Critical:%{endif}"
    "%{if-fatal}Fatal:%{endif} %{if-category}[%{category}] %{endif}%{message} (%{function}:%{line})";

const char* const colourLogPattern =
    "\033[2m%{time process}\033[0m %{if-debug}\033[1m\033[32mD:\033[0m%{endif}%{if-info}\033[1m\033[34mI:\033[0m%{endif}"
    "%{if-warning}\033[1m\033[33mW:\033[22m%{endif}%{if-critical}\033[1m\033[31mC:\033[22m%{endif}"
    "%{if-fatal}\033[1m\033[7m\033[31mF:\033[22m%{endif} %{if-category}\033[1m[%{category}]\033[22m %{endif}%{message} "
    "\033[0m\033[2m(%{function}:%{line})\033[0m";

namespace {
// Guards the three globals below and keeps the lines of different threads from mixing.
QMutex g_handlerMutex;
// Not owned: set it to null before the file is destroyed.
QFile* g_logFile = nullptr;
bool g_terminal = false;
LineSink g_lineSink = nullptr;
}  // namespace

QString logBaseName()
{
    // The number replaces %0, so 3 gives a name ending in "-3.log".
    return BuildConfig.launcherName + QStringLiteral("-%0.log");
}

QString logPathPattern()
{
    return FS::combinePath(QStringLiteral("logs"), logBaseName());
}

QString logFilePath(int n)
{
    return logPathPattern().arg(n);
}

void rotateLogs(const QString& dataFolder)
{
    const QDir data(dataFolder);
    const QString logsFolder = data.filePath(QStringLiteral("logs"));
    if (FS::ensureFolderPathExists(logsFolder)) {
        // Moves logs 0 to 4 lying directly in the data folder into the logs folder, before the
        // shift below numbers them on.
        for (int n = 0; n <= 4; ++n) {
            const QString old = data.filePath(logBaseName().arg(n));
            if (QFileInfo::exists(old))
                FS::move(old, data.filePath(logFilePath(n)));
        }
    }
    // Goes from the highest number down: 3 becomes 4, then 2 becomes 3, and last 0 becomes 1.
    // Upwards, log 0 would be carried along to 4.
    for (int n = 4; n >= 1; --n) {
        // On a first start there is nothing to move yet.
        const QString from = data.filePath(logFilePath(n - 1));
        if (QFileInfo::exists(from))
            FS::move(from, data.filePath(logFilePath(n)));
    }
}

void setLogFile(QFile* file)
{
    QMutexLocker lock(&g_handlerMutex);
    g_logFile = file;
}

void setTerminal(bool terminal)
{
    QMutexLocker lock(&g_handlerMutex);
    g_terminal = terminal;
}

void setLineSink(LineSink sink)
{
    QMutexLocker lock(&g_handlerMutex);
    g_lineSink = sink;
}

void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QMutexLocker lock(&g_handlerMutex);
    // The pattern is global to Qt and the previous message left the coloured one set, so sink and
    // file would get escape codes without this.
    if (g_terminal)
        qSetMessagePattern(QString::fromLatin1(plainLogPattern));

    QString line = qFormatLogMessage(type, context, message);
    // Gets the plain line without its newline. The mutex is held, so a sink must not call the
    // setters above.
    if (g_lineSink)
        g_lineSink(type, line);
    line += QLatin1Char('\n');
    if (g_logFile && g_logFile->isOpen()) {
        g_logFile->write(line.toUtf8());
        // Flushed per line, so lines already logged outlast a crash of the program.
        g_logFile->flush();
    }

    if (g_terminal) {
        qSetMessagePattern(QString::fromLatin1(colourLogPattern));
        line = qFormatLogMessage(type, context, message) + QLatin1Char('\n');
    }
    const QByteArray local = line.toLocal8Bit();
    std::fwrite(local.constData(), 1, size_t(local.size()), stderr);
    std::fflush(stderr);
}

// Turns each key of the [Rules] group into "key=value", such as "qt.network.debug=false". Without
// the file or the group the list is empty.
QStringList readLoggingRules(const QString& path)
{
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Rules"));
    QStringList rules;
    const QStringList keys = file.childKeys();
    for (const QString& key : keys)
        rules << QStringLiteral("%1=%2").arg(key, file.value(key).toString());
    return rules;
}

}  // namespace Logging
