/*
 * Shows why a launch failed, with advice picked by searching the log for known error texts. The
 * window opens at once with the reason alone; a worker then reads the log files, and its result
 * fills in the advice and the log view on the interface thread. The text functions need only
 * strings, so they can run without the instance or any widget. From the window the player can go
 * on to the studio's backups page.
 */
#include "tools/LaunchRecovery.h"

#include "game/MinecraftInstance.h"
#include "game/controller/LaunchHistory.h"
#include "tools/InstanceStudio.h"
#include "tools/ToolContext.h"
#include "tools/ToolRunner.h"
#include "ui/GuiUtil.h"
#include "core/WorkerPool.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace Quorvale {

namespace {

// One kind of failure: finding any one of the texts in the log is enough to select the advice.
struct Signature {
    QStringList texts;
    const char* advice;
};

// The order decides when a log matches several entries, since the first match wins: a log with
// both "OutOfMemoryError" and "GLFW error" gets the memory advice. Put a broad text below the more
// specific ones.
const Signature kSignatures[] = {
    { { "OutOfMemoryError" },
      "Java ran out of memory. Close other applications and review the instance memory allocation. Keep RAM available for KDE and the operating system." },
    { { "UnsupportedClassVersionError" },
      "The Java runtime is too old for a class in this instance. Minecraft 1.21.11 requires Java 21. Check Java settings and mod requirements." },
    { { "Incompatible mods found", "requires version" },
      "Fabric reported a dependency mismatch. Open Mods, check required versions, and restore the snapshot taken before the latest update if needed." },
    { { "Mixin apply failed", "MixinTransformerError" },
      "A mod mixin failed. The log may name the responsible mod. Review recent mod changes before replacing anything." },
    { { "GLFW error", "Failed to create window" },
      "Minecraft could not create its graphics window. Review the NVIDIA driver, OpenGL support, and game native library settings. The launcher's Wayland surface is separate from Minecraft's window." },
};

}  // namespace

// The saved log of the last launch is preferred, and the game's own logs are read only when it
// yields nothing. If those are empty too, the result is a single newline and not an empty string,
// which is why launchRecoveryAdvice trims before testing.
QString launchRecoveryLog(const QString& instanceRoot, const QString& gameRoot)
{
    const QString failure = readLogTail(instanceRoot + QStringLiteral("/.quorvale/last-launch.log"), instanceRoot);
    if (!failure.isEmpty())
        return failure;
    return readLogTail(gameRoot + QStringLiteral("/logs/latest.log"), instanceRoot) + QLatin1Char('\n') +
           readLogTail(gameRoot + QStringLiteral("/logs/stderr_stream.log"), instanceRoot);
}

// Reads the instance itself, so it belongs on the thread that owns the instance; workers use the
// overload with two paths.
QString launchRecoveryLog(MinecraftInstance* instance)
{
    return launchRecoveryLog(instance->instanceRoot(), instance->gameRoot());
}

QString launchRecoveryAdvice(const QString& logText)
{
    for (const Signature& signature : kSignatures) {
        for (const QString& text : signature.texts) {
            if (logText.contains(text, Qt::CaseSensitive))
                return QString::fromUtf8(signature.advice);
        }
    }
    // Over an empty view the advice cannot send the player to its lines.
    if (logText.trimmed().isEmpty())
        return QStringLiteral("No known signature was identified. No launch log was found: the reason above is all that is known. This "
                              "suggestion is based on local log text; no logs are uploaded.");
    return QStringLiteral("No known signature was identified. Review the final error lines and the newest crash report. This suggestion is based on local log text; no logs are uploaded.");
}

// The instance must not be null, as its folders are read here. The caller gets a hidden window
// whose log reading has already begun.
QDialog* buildLaunchRecovery(const ToolContext& tools, QWidget* parent, MinecraftInstance* instance, const QString& reason)
{
    QDialog& dialog = *new QDialog(parent);
    dialog.setObjectName(QStringLiteral("quorvaleLaunchRecovery"));
    dialog.setWindowTitle(QStringLiteral("Quorvale / Launch recovery"));
    dialog.resize(780, 540);
    auto* layout = new QVBoxLayout(&dialog);
    auto* heading = new QLabel(QStringLiteral("LET’S GET YOU BACK IN GAME"), &dialog);
    heading->setObjectName(QStringLiteral("quorvaleSummaryTitle"));
    // The advice and the log follow once the log files are read on a worker.
    auto* advice = new QLabel(reason + QLatin1Char('\n'), &dialog);
    advice->setObjectName(QStringLiteral("quorvaleRecoveryAdvice"));
    // The reason can hold arbitrary text, so it is shown literally.
    advice->setTextFormat(Qt::PlainText);
    advice->setWordWrap(true);
    advice->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* view = new QPlainTextEdit(&dialog);
    view->setObjectName(QStringLiteral("quorvaleRecoveryLog"));
    view->setAccessibleName(QStringLiteral("Launch log"));
    view->setReadOnly(true);
    auto* reading = new QFutureWatcher<QString>(&dialog);
    // Connected before the future is set, so even a very quick read is not missed. With the dialog
    // as context and owner of the watcher, closing the window early just drops the result.
    QObject::connect(reading, &QFutureWatcherBase::finished, &dialog, [reading, advice, view, reason] {
        // The watcher is the sender of this signal, so it is deleted later from the event loop;
        // its result can still be read on the next line.
        reading->deleteLater();
        const QString log = reading->result();
        advice->setText(reason + QLatin1Char('\n') + launchRecoveryAdvice(log));
        view->setPlainText(log);
    });
    // Both paths are copied on the calling thread before the worker starts, so the worker does not
    // use the instance, which may be destroyed meanwhile.
    reading->setFuture(QtConcurrent::run(workerPool(),
        [instanceRoot = instance->instanceRoot(), gameRoot = instance->gameRoot()] {
            // The failure that opened this window has its log written first.
            LaunchHistory::awaitFailureLogWrites();
            return launchRecoveryLog(instanceRoot, gameRoot);
        }));
    auto* backups = new QPushButton(QStringLiteral("OPEN RECOVERY AND BACKUPS"), &dialog);
    backups->setObjectName(QStringLiteral("quorvaleRecoveryBackups"));
    // The window is not modal, so the instance may be gone by the time of a click.
    QObject::connect(backups, &QPushButton::clicked, &dialog, [tools, recovery = &dialog, guard = QPointer<MinecraftInstance>(instance)] {
        if (guard)
            showInstanceTools(tools, recovery, guard, QStringLiteral("Backups"));
    });
    auto* close = new QPushButton(QStringLiteral("CLOSE"), &dialog);
    close->setObjectName(QStringLiteral("quorvaleRecoveryClose"));
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(heading);
    layout->addWidget(advice);
    layout->addWidget(view, 1);
    layout->addWidget(backups);
    layout->addWidget(close);
    // The advice takes more lines as the window narrows.
    GuiUtil::followHeightForWidth(&dialog);
    // Push buttons in a dialog become the default when focused, so starting here keeps Enter on
    // CLOSE.
    close->setFocus();
    return &dialog;
}

void showLaunchRecovery(const ToolContext& tools, QWidget* parent, MinecraftInstance* instance, const QString& reason)
{
    // Without an instance nothing is shown, not even the reason.
    if (!instance)
        return;
    // Shown without waiting: the failed launch ends while the advice stays
    // open (a command-line launch's program ends once it is closed).
    QDialog* dialog = buildLaunchRecovery(tools, parent, instance, reason);
    // No one keeps the pointer, so the window deletes itself on closing, along with its child
    // widgets and any watcher still waiting.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

}  // namespace Quorvale
