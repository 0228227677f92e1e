#pragma once

#include <QString>
#include <QtGlobal>

class LogModel;

// Feeds the program's own log lines into its log model. The handler runs on
// whatever thread logs; every line reaches the model through a queued call
// to the model's (GUI) thread, so lines keep the order they were logged in.
namespace ProgramLogSink {

// The model to fill (not owned; null stops feeding).
void setModel(LogModel* model);
// Matches Logging::LineSink.
void append(QtMsgType type, const QString& line);

}  // namespace ProgramLogSink
