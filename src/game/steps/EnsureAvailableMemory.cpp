/*
 * Compares the larger of the two heap settings with the free memory and ends the step at once, or
 * leaves it running until the user has answered a question. The answer arrives in a callback that
 * finishes the step.
 */
#include "game/steps/EnsureAvailableMemory.h"

#include "game/MinecraftInstance.h"
#include "launch/LaunchTask.h"
#include "game/steps/LaunchStepServices.h"

#include <QPointer>

void EnsureAvailableMemory::executeTask()
{
    LaunchStepServices* services = LaunchStepServices::get();
    const quint64 available = services->availableRamMiB();
    if (available == 0) {
        emitSucceeded();
        return;
    }
    const auto settings = m_instance->settings();
    const quint64 requested = qMax(settings->get("MinMemAlloc").toUInt(), settings->get("MaxMemAlloc").toUInt());
    // Launching is accepted when 70% of the requested heap is free. For 4096 MiB the limit is
    // 2867.2, so 2868 MiB free passes and 2867 does not.
    if (double(requested) * 0.7 <= double(available)) {
        emitSucceeded();
        return;
    }
    const QString notEnough = tr("Not enough RAM available to launch this instance");
    if (!settings->get("LowMemWarning").toBool()) {
        emit logLine(notEnough, MessageLevel::Warning);
        emitSucceeded();
        return;
    }
    const QString question = tr("There might not be enough free RAM to launch this instance with the current memory settings.\n\nMaximum "
                                "allocated: %1 MiB\nFree: %2 MiB (out of %3 MiB total)\n\nLaunch anyway? This may cause slowdowns in "
                                "the game and your system.")
                                 .arg(requested)
                                 .arg(available)
                                 .arg(services->totalRamMiB());
    // The answer may come after the step has ended or been destroyed. The guarded pointer turns
    // null on destruction, and isRunning() keeps an ended step from finishing twice.
    QPointer<EnsureAvailableMemory> self(this);
    services->askLaunchWithLowMemory(m_parent ? m_parent->promptWindow() : nullptr, question, this, [self, notEnough](bool yes) {
        if (!self || !self->isRunning())
            return;
        if (!yes) {
            emit self->logLine(notEnough, MessageLevel::Fatal);
            self->emitFailed(notEnough);
            return;
        }
        emit self->logLine(notEnough, MessageLevel::Warning);
        self->emitSucceeded();
    });
}
