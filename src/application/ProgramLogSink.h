#pragma once

#include <QString>
#include <QtGlobal>

class LogModel;

// Feeds the program's own log lines into its log model. The handler runs on
// whatever thread logs; lines gather in order and reach the model through a
// queued call to the model's (GUI) thread, one call for all that gathered.
namespace ProgramLogSink {

// The model to fill (not owned; null stops feeding).
void setModel(LogModel* model);
// Matches Logging::LineSink.
void append(QtMsgType type, const QString& line);

}  // namespace ProgramLogSink
