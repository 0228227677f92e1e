#pragma once

#include "features/FrameTimes.h"

#include <QList>
#include <QStringView>

namespace Quorvale {

// The frame-time capture reader fed one line at a time, so a large capture
// never has to be held whole; parseFrameTimes is this over split text.
class FrameTimeReader {
public:
    // One line of the CSV text, without its line feed.
    void addLine(QStringView line);
    FrameTimeStats result() const;

private:
    QList<double> m_samples;
    qsizetype m_column = -1;
};

}  // namespace Quorvale
