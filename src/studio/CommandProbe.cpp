#include "studio/CommandProbe.h"

#include <QDeadlineTimer>
#include <QProcess>

namespace Quorvale::Studio {

QString CommandProbe::run(const QString& program, const QStringList& arguments) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    // The program and its arguments go straight to exec; no shell reads them.
    process.start(program, arguments, QIODevice::ReadWrite);
    if (!process.waitForStarted(startTimeoutMs))
        return QStringLiteral("Not available: ") + program;
    process.closeWriteChannel();

    // Drain as it runs so a flood neither fills the pipe nor grows without
    // bound; a UTF-8 character is at most four bytes.
    const qsizetype byteLimit = outputLimit * 4;
    QByteArray output;
    const auto keep = [&] {
        const QByteArray chunk = process.readAll();
        if (output.size() < byteLimit)
            output += chunk.left(byteLimit - output.size());
    };
    QDeadlineTimer deadline(finishTimeoutMs);
    bool finished = false;
    while (!finished) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            break;
        finished = process.waitForFinished(int(qMin<qint64>(left, 100)));
        keep();
        if (process.state() == QProcess::NotRunning)
            finished = true;
    }
    if (!finished) {
        process.kill();
        process.waitForFinished(killWaitMs);
        return QStringLiteral("Command timed out: ") + program;
    }
    keep();
    QString text = QString::fromUtf8(output);
    if (text.size() > outputLimit)
        text.truncate(outputLimit);
    return text;
}

}  // namespace Quorvale::Studio
