#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

class QFile;

// The launcher's own log: rotated files under "logs", one line per message,
// written under one process-wide lock by the installed message handler.
namespace Logging {

extern const char* const plainLogPattern;
extern const char* const colourLogPattern;

// "QuorvaleLauncher-%0.log"
QString logBaseName();
// "logs/QuorvaleLauncher-%0.log"
QString logPathPattern();
// File n of the rotation, relative to the data folder.
QString logFilePath(int n);

// Moves old log files from the data folder into "logs", then shifts files
// 0..3 to 1..4 (the oldest is dropped). `dataFolder` is the folder the
// relative names are resolved against.
void rotateLogs(const QString& dataFolder);

// What the handler writes to. The file is not owned; null stops file output.
void setLogFile(QFile* file);
// Whether standard error gets the coloured pattern.
void setTerminal(bool terminal);
// Called with every formatted plain line (the in-program log model).
using LineSink = void (*)(QtMsgType type, const QString& line);
void setLineSink(LineSink sink);

void logMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

// Rules from the [Rules] group of a logging-rules INI file, as "key=value".
QStringList readLoggingRules(const QString& path);

}  // namespace Logging
