#include "core/Durations.h"

#include <QObject>
#include <QTextStream>

#include <algorithm>
#include <cmath>

QString formatDuration(qint64 seconds, bool noDays)
{
    const qint64 totalMinutes = seconds / 60;
    const qint64 totalHours = totalMinutes / 60;
    const qint64 minutes = totalMinutes % 60;
    const qint64 restSeconds = seconds % 60;

    if (noDays) {
        if (totalHours != 0) {
            return QObject::tr("%1h %2min").arg(totalHours).arg(minutes);
        }
        return QObject::tr("%1min %2s").arg(minutes).arg(restSeconds);
    }

    const qint64 days = totalHours / 24;
    const qint64 hours = totalHours % 24;
    if (days == 0 && hours == 0) {
        return QObject::tr("%1min %2s").arg(minutes).arg(restSeconds);
    }
    if (days == 0) {
        return QObject::tr("%1h %2min").arg(hours).arg(minutes);
    }
    return QObject::tr("%1d %2h %3min").arg(days).arg(hours).arg(minutes);
}

QString humanReadableDuration(double seconds, int precision)
{
    // A stalled download gives an infinite or NaN estimate; keep the integer
    // conversions below defined (about 285 million years is still readable).
    constexpr double kLongest = 9.0e15;
    if (std::isnan(seconds)) {
        seconds = 0;
    }
    seconds = std::clamp(seconds, -kLongest, kLongest);

    QString text;
    QTextStream os(&text);
    // Right-aligned with spaces; a field width stays in force for every later write.
    os.setFieldAlignment(QTextStream::AlignRight);
    os.setPadChar(u' ');

    if (seconds < 0) {
        os << "-";
        seconds = -seconds;
    }
    double rest = seconds;
    const auto days = static_cast<qint64>(rest / 86400);
    rest -= static_cast<double>(days) * 86400;
    const auto hours = static_cast<qint64>(rest / 3600);
    rest -= static_cast<double>(hours) * 3600;
    const auto minutes = static_cast<qint64>(rest / 60);
    rest -= static_cast<double>(minutes) * 60;
    const auto wholeSeconds = static_cast<qint64>(rest);
    rest -= static_cast<double>(wholeSeconds);
    const auto milliseconds = static_cast<qint64>(rest * 1000);

    if (days != 0) {
        os << days << QObject::tr("days");
    }
    if (hours != 0) {
        if (days != 0) {
            os << " ";
        }
        os.setFieldWidth(2);
        os << hours << QObject::tr("h");
    }
    if (minutes != 0) {
        if (days != 0 || hours != 0) {
            os << " ";
        }
        os.setFieldWidth(2);
        os << minutes << QObject::tr("m");
    }
    const bool anyLarger = days != 0 || hours != 0 || minutes != 0;
    if (anyLarger || wholeSeconds != 0) {
        if (anyLarger) {
            os << " ";
        }
        os.setFieldWidth(2);
        os << wholeSeconds << QObject::tr("s");
    }
    const bool anyWhole = anyLarger || wholeSeconds != 0;
    if ((milliseconds != 0 && precision > 0) || !anyWhole) {
        if (anyWhole) {
            os << " ";
        }
        os.setFieldWidth(0);
        os.setRealNumberPrecision(std::max(0, precision));
        os << milliseconds << QObject::tr("ms");
    }
    os.flush();
    return text;
}
