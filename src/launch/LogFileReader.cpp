/*
 * Reads one log on the calling thread into a new LogModel and moves the filled model to another
 * thread at the end. Gzip blocks and plain lines both go through one lambda, which strips the line
 * ending, picks a level and appends. A cancel, a size over a limit, or a failed open or inflate
 * returns early without a model. A model that overflows ends the reading, yet the result counts as
 * read.
 */
#include "launch/LogFileReader.h"

#include "core/GZip.h"
#include "launch/GuessLogLevel.h"
#include "launch/MessageLevel.h"

#include <QFile>
#include <QThread>

LogFileRead LogFileRead::read(const QString& path, const Options& options, QThread* modelThread,
                              const std::function<bool()>& cancelled)
{
    LogFileRead result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.outcome = Outcome::CannotOpen;
        result.error = file.errorString();
        return result;
    }
    // For gzip this is the compressed size; the inflated bytes are counted separately below.
    if (file.size() > options.maxFileBytes) {
        result.outcome = Outcome::TooBig;
        return result;
    }
    // No view watches the model while it fills; it reaches its thread when done.
    std::shared_ptr<LogModel> model(new LogModel, [](LogModel* m) {
        if (m->thread() == QThread::currentThread())
            delete m;
        else
            m->deleteLater();
    });
    model->setMaxLines(options.maxLines);
    model->setStopOnOverflow(options.stopOnOverflow);
    model->setOverflowMessage(options.overflowMessage);

    MessageLevel previous = MessageLevel::Unknown;
    auto handleLine = [&](const QByteArray& bytes) {
        QString line = QString::fromUtf8(bytes);
        // The feed goes first: "abc\r\n" becomes "abc\r", then "abc". In the other order the
        // return would not be last and would stay.
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            return;
        MessageLevel level;
        if (options.guessLevels) {
            level = guessLogLevel(line, previous);
        } else {
            // The level is read from a copy, so the appended line stays whole whatever the call
            // does to its argument.
            QString copy = line;
            level = messageLevelFromLine(copy);
        }
        previous = level;
        model->append(level, line);
    };
    const auto stopped = [&] { return cancelled && cancelled(); };

    if (path.endsWith(QLatin1String(".gz"))) {
        // Bytes after the last line feed wait here for the next block, so a line or UTF-8
        // character cut by a block's end is decoded whole.
        QByteArray carry;
        qint64 inflated = 0;
        bool tooBig = false;
        bool gaveUp = false;
        const QString error = gzipReadFileByBlocks(&file, [&](const QByteArray& block) {
            inflated += block.size();
            // Bound the work even when the lines are empty.
            if (inflated > options.maxInflatedBytes) {
                tooBig = true;
                return false;
            }
            if (stopped()) {
                gaveUp = true;
                return false;
            }
            carry.append(block);
            qsizetype start = 0;
            for (qsizetype end = carry.indexOf('\n', start); end >= 0; end = carry.indexOf('\n', start)) {
                // Empty lines are skipped before any decoding: they can be most of a file.
                const qsizetype length = end - start;
                if (length > 1 || (length == 1 && carry.at(start) != '\r'))
                    handleLine(QByteArrayView(carry).sliced(start, length + 1).toByteArray());
                start = end + 1;
                if (model->isOverFlow()) {
                    // Otherwise the rest would be handled as a last unfinished line after the
                    // loop.
                    carry.clear();
                    return false;
                }
            }
            carry.remove(0, start);
            return true;
        });
        // Both flags are checked before the error, so a stop made in the callback keeps its own
        // outcome whatever the reader returned.
        if (gaveUp) {
            result.outcome = Outcome::Cancelled;
            return result;
        }
        if (tooBig) {
            result.outcome = Outcome::TooBig;
            return result;
        }
        if (!error.isEmpty()) {
            result.outcome = Outcome::ReadError;
            result.error = error;
            return result;
        }
        if (!carry.isEmpty())
            handleLine(carry);
    } else {
        for (int lines = 0; !file.atEnd(); ++lines) {
            if (lines % 4096 == 0 && stopped()) {
                result.outcome = Outcome::Cancelled;
                return result;
            }
            handleLine(file.readLine());
            if (model->isOverFlow())
                break;
        }
    }
    // This comes last because a QObject can only be moved away from the thread it lives on, and no
    // append may follow from here.
    if (modelThread)
        model->moveToThread(modelThread);
    result.model = std::move(model);
    return result;
}
