#pragma once

#include "launch/LogModel.h"

#include <QString>

#include <functional>
#include <memory>

class QThread;

// Reads a log file (plain, or gzip when its name ends in ".gz") into a fresh
// LogModel, guessing or reading each line's level. Meant for a worker thread:
// the model is made there and handed to `modelThread` before it is returned.
struct LogFileRead {
    enum class Outcome { Read, CannotOpen, TooBig, ReadError, Cancelled };
    struct Options {
        // Game output guesses levels from the text; the launcher's own log marks them.
        bool guessLevels = true;
        int maxLines = 1000;
        bool stopOnOverflow = false;
        QString overflowMessage;
        // Larger files on disk are not read; gzip logs stop at this many inflated bytes.
        qint64 maxFileBytes = 12LL * 1024 * 1024;
        qint64 maxInflatedBytes = 128LL * 1024 * 1024;
    };

    Outcome outcome = Outcome::Read;
    // Why the file could not be opened or read.
    QString error;
    // Set when read; deleted on its own thread when the last holder lets go.
    std::shared_ptr<LogModel> model;

    static LogFileRead read(const QString& path, const Options& options, QThread* modelThread,
                            const std::function<bool()>& cancelled = {});
};
