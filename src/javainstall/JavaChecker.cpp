/*
 * Starts the given Java binary on the probe jar, collects both output streams and turns the
 * printed key=value lines into a Result. Exit, failed start, timeout and abort all meet in
 * processFinished, which reads m_ending to tell them apart. That field must therefore be set
 * before the process is killed. stopProcess clears the process and timer pointers, and a null
 * m_process tells late callbacks that the run is over.
 */
#include "javainstall/JavaChecker.h"

#include "javainstall/JavaLogging.h"
#include "javainstall/JavaUtils.h"

#include <QMap>
#include <QTimer>

namespace {
// Registers Result with the meta-type system so that queued connections can carry it; the local
// static makes this happen once per program, however many checkers are built.
void registerResultType()
{
    static const bool registered = [] {
        qRegisterMetaType<JavaChecker::Result>();
        return true;
    }();
    Q_UNUSED(registered);
}
}  // namespace

JavaChecker::JavaChecker(QString path, QString args, int minMem, int maxMem, int permGen, int id, QObject* parent)
    : m_path(std::move(path)), m_args(std::move(args)), m_minMem(minMem), m_maxMem(maxMem), m_permGen(permGen), m_id(id)
{
    registerResultType();
    setParent(parent);
}

JavaChecker::~JavaChecker()
{
    // A probe that is still running is killed without emitting anything from this checker.
    stopProcess();
}

QString JavaChecker::architectureClass(const QString& osArch)
{
    static const QStringList wide = { QStringLiteral("x86_64"),  QStringLiteral("amd64"),   QStringLiteral("aarch64"),
                                      QStringLiteral("arm64"),   QStringLiteral("riscv64"), QStringLiteral("ppc64le"),
                                      QStringLiteral("ppc64") };
    return wide.contains(osArch) ? QStringLiteral("64") : QStringLiteral("32");
}

// The caller's own options come first and the jar last, since Java hands whatever follows the jar
// to the program in it. With args "-Xint", minMem 0 and maxMem 512 the result is -Xint -Xmx512m
// -jar followed by the jar path.
QStringList JavaChecker::arguments(const QString& probeJar) const
{
    // Split like a command line, without a shell: nothing in the text is expanded.
    QStringList args = QProcess::splitCommand(m_args);
    if (m_minMem > 0)
        args << QStringLiteral("-Xms%1m").arg(m_minMem);
    if (m_maxMem > 0)
        args << QStringLiteral("-Xmx%1m").arg(m_maxMem);
    if (m_permGen > 0)
        args << QStringLiteral("-XX:PermSize=%1m").arg(m_permGen);
    args << QStringLiteral("-jar") << probeJar;
    return args;
}

void JavaChecker::executeTask()
{
    // Leftovers of an earlier run would otherwise mix into this result. Exited is the assumption
    // until a kill or a failed start replaces it.
    m_stdout.clear();
    m_stderr.clear();
    m_ending = Ending::Exited;

    const QString probeJar = JavaUtils::getJavaCheckPath();
    if (probeJar.isEmpty()) {
        Result result;
        result.path = m_path;
        result.id = m_id;
        result.errorLog = tr("Java checker library could not be found. Please check your installation.");
        finishWith(std::move(result));
        return;
    }

    m_process = new QProcess(this);
    m_process->setProcessEnvironment(JavaUtils::cleanJavaEnvironment());
    m_process->setProgram(m_path);
    m_process->setArguments(arguments(probeJar));
    connect(m_process, &QProcess::readyReadStandardOutput, this,
            [this] { readStream(QProcess::StandardOutput); });
    connect(m_process, &QProcess::readyReadStandardError, this, [this] { readStream(QProcess::StandardError); });
    connect(m_process, &QProcess::finished, this, &JavaChecker::processFinished);
    connect(m_process, &QProcess::errorOccurred, this, &JavaChecker::processErrored);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &JavaChecker::timedOut);

    qCDebug(javaLogC).noquote() << "Running java checker:" << m_path << m_process->arguments().join(QLatin1Char(' '));
    m_process->start(QIODevice::ReadOnly);
    // start() may report a failure before it returns; processErrored has then already run
    // stopProcess, and m_timer is null as well.
    if (m_process)
        m_timer->start(m_timeoutMs);
}

void JavaChecker::readStream(QProcess::ProcessChannel channel)
{
    if (!m_process)
        return;
    // readAll() takes from the current read channel only, so the channel has to be chosen first.
    m_process->setReadChannel(channel);
    QByteArray& buffer = channel == QProcess::StandardOutput ? m_stdout : m_stderr;
    const QByteArray data = m_process->readAll();
    // The data is taken out of the process even when the buffer is full, so QProcess does not pile
    // it up. With 1048000 bytes stored, 576 more fit and the rest is dropped.
    const qsizetype room = maxCapturedBytes - buffer.size();
    if (room > 0)
        buffer.append(data.left(room));
}

// Only requests the end: the aborted signal follows from processFinished once the killed process
// is gone. Returns false when there is no process to kill.
bool JavaChecker::abort()
{
    if (!isRunning() || !m_process)
        return false;
    m_ending = Ending::Aborted;
    m_process->kill();
    return true;
}

void JavaChecker::timedOut()
{
    if (!m_process)
        return;
    qCWarning(javaLogC).noquote() << "Java checker took too long, killing it:" << m_path;
    // Recorded before the kill, so that processFinished reports a timeout and not a plain crash.
    m_ending = Ending::TimedOut;
    m_process->kill();
}

void JavaChecker::processErrored(QProcess::ProcessError error)
{
    // Only a failed start ends without a finished signal; every other error is
    // followed by one.
    if (error != QProcess::FailedToStart || !m_process)
        return;
    m_ending = Ending::FailedToStart;
    // Does by hand what the missing finished signal would do. The exit values passed are not
    // looked at for this ending.
    processFinished(-1, QProcess::CrashExit);
}

void JavaChecker::processFinished(int exitCode, QProcess::ExitStatus status)
{
    if (!m_process)
        return;
    // Fetches what arrived since the last ready signal; it must happen while m_process is still
    // set.
    readStream(QProcess::StandardOutput);
    readStream(QProcess::StandardError);

    Result result;
    result.path = m_path;
    result.id = m_id;
    result.outLog = QString::fromLocal8Bit(m_stdout);
    result.errorLog = QString::fromLocal8Bit(m_stderr);

    // Validity starts as Failed, so a branch that leaves early reports a Java that did not work.
    switch (m_ending) {
        case Ending::FailedToStart:
            if (result.errorLog.isEmpty())
                result.errorLog = m_process->errorString();
            break;
        case Ending::TimedOut:
            // Appended, so the runtime's own error output stays in front; the default 15000 ms
            // reads as 15 seconds.
            result.errorLog += tr("The Java process did not finish within %1 seconds.").arg(m_timeoutMs / 1000.0);
            break;
        case Ending::Aborted:
            break;
        case Ending::Exited:
            // A crash or non-zero exit is a failure even if the properties were printed.
            if (status != QProcess::NormalExit || exitCode != 0)
                break;
            QMap<QString, QString> values;
            for (const QString& line : result.outLog.split(QLatin1Char('\n'))) {
                // Splits at the first '=' only, so values may contain more of them. Lines without
                // a key are skipped, a repeated key keeps its last value, and trimming removes a
                // trailing carriage return.
                const qsizetype eq = line.indexOf(QLatin1Char('='));
                if (eq > 0)
                    values.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
            }
            const QString osArch = values.value(QStringLiteral("os.arch"));
            const QString version = values.value(QStringLiteral("java.version"));
            const QString vendor = values.value(QStringLiteral("java.vendor"));
            // Asks for the keys, not for their text: a property printed with an empty value still
            // counts as reported.
            if (!values.contains(QStringLiteral("os.arch")) || !values.contains(QStringLiteral("java.version"))
                || !values.contains(QStringLiteral("java.vendor"))) {
                result.validity = Result::Validity::InvalidData;
                break;
            }
            result.javaVersion = JavaVersion(version);
            result.javaVendor = vendor;
            result.realArchitecture = osArch;
            result.architecture = architectureClass(osArch);
            result.is64bit = result.architecture == QLatin1String("64");
            result.validity = Result::Validity::Valid;
            break;
    }

    const bool aborted = m_ending == Ending::Aborted;
    // The process is released before any signal goes out, so listeners meet a checker whose run is
    // over.
    stopProcess();
    if (aborted) {
        emit checkFinished(result);
        emitAborted();
        return;
    }
    finishWith(std::move(result));
}

void JavaChecker::finishWith(Result result)
{
    // The result goes out before the task ends, so a listener has it by the time success is
    // signalled. Success covers failed probes too.
    emit checkFinished(result);
    emitSucceeded();
}

void JavaChecker::stopProcess()
{
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    if (!m_process)
        return;
    // The member is cleared first, so a nested call finds nothing left to stop.
    QProcess* process = std::exchange(m_process, nullptr);
    // From here on the process can no longer call into this checker, which may be in its
    // destructor.
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) {
        // Reaped from the event loop once the kill lands, not waited for
        // here; the process object outlives the checker until then.
        process->setParent(nullptr);
        connect(process, &QProcess::finished, process, &QObject::deleteLater);
        connect(process, &QProcess::errorOccurred, process, &QObject::deleteLater);
        process->kill();
        return;
    }
    process->deleteLater();
}
