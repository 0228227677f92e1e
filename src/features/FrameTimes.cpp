/*
 * Feeds the text to a FrameTimeReader line by line; a carriage return left by the split is trimmed
 * there.
 */
#include "features/FrameTimes.h"

#include "features/FrameTimeReader.h"

namespace Quorvale {

FrameTimeStats parseFrameTimes(const QString& csvText)
{
    FrameTimeReader reader;
    for (const QStringView line : QStringView(csvText).split(QLatin1Char('\n')))
        reader.addLine(line);
    return reader.result();
}

}  // namespace Quorvale
