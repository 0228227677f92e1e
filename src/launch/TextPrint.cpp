/*
 * Both constructors store a list, so a single line takes the same path as many.
 */
#include "launch/TextPrint.h"

TextPrint::TextPrint(LaunchTask* parent, const QStringList& lines, MessageLevel level)
    : LaunchStep(parent), m_lines(lines), m_level(level)
{}

TextPrint::TextPrint(LaunchTask* parent, const QString& line, MessageLevel level)
    : TextPrint(parent, QStringList{ line }, level)
{}

void TextPrint::executeTask()
{
    // Sent before success is reported, while the step is still running.
    emit logLines(m_lines, m_level);
    emitSucceeded();
}

bool TextPrint::abort()
{
    emitAborted();
    return true;
}
