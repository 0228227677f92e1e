/*
 * Shows memory use, hardware and the configured Java runtime, and lets the user set an instance's
 * memory limit. The hardware and Java probes run as busy jobs whose text ends in a report, unless
 * cancelled. The RAM page refreshes itself by a timer, while the memory page works from one
 * meminfo text taken when it opens. Only the memory page changes anything: it writes three
 * settings of a stopped instance.
 */
#include "studio/StudioProbes.h"

#include "core/settings/SettingsObject.h"
#include "game/MinecraftInstance.h"
#include "studio/StudioKit.h"
#include "studio/SystemProbes.h"
#include "studio/ToolDialog.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace Quorvale::Studio {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Quorvale::Studio", text);
}

}  // namespace

ToolDialog* buildRamDashboard(QWidget* parent)
{
    auto* dialog = new ToolDialog(parent, tr("RAM usage dashboard"));
    dialog->setObjectName(QStringLiteral("ramDashboard"));
    dialog->addText(tr(
        "Live resident memory, refreshed every two seconds while this window is active. Java processes are listed by PID; they may include other Java applications."));
    auto* box = new QPlainTextEdit(dialog);
    box->setObjectName(QStringLiteral("ramReport"));
    box->setAccessibleName(tr("RAM usage"));
    box->setReadOnly(true);
    // Filled at once, since the timer first fires two seconds after it starts.
    box->setPlainText(ramUsageReport());
    dialog->layout->addWidget(box, 1);
    // A child of the dialog, so the refresh ends with the page.
    auto* timer = new QTimer(dialog);
    timer->setObjectName(QStringLiteral("ramRefresh"));
    timer->setInterval(2000);
    QObject::connect(timer, &QTimer::timeout, box, [dialog, box] {
        // The timer keeps running in the background, but a tick without the active window costs
        // only this check. On return the old text stays until the next tick, at most about two
        // seconds.
        if (dialog->isActiveWindow())
            box->setPlainText(ramUsageReport());
    });
    timer->start();
    dialog->doneButton();
    return dialog;
}

void ramDashboard(QWidget* parent)
{
    openPage(buildRamDashboard(parent));
}

void hardwareOverview(QWidget* parent)
{
    const QString cpuinfo = readTail(QStringLiteral("/proc/cpuinfo"), 16000);
    runBusy(parent, tr("Reading hardware information"), [cpuinfo] { return hardwareOverviewText(cpuinfo); },
            [parent](const BusyOutcome& outcome) {
                if (!outcome.cancelled)
                    report(parent, tr("Hardware overview"), outcome.text);
            });
}

void javaHealth(QWidget* parent, MinecraftInstance* instance)
{
    QString java = instance->settings()->get(QStringLiteral("JavaPath")).toString();
    // An empty setting falls back to the bare command name; the same string is probed and named in
    // the report.
    if (java.isEmpty())
        java = QStringLiteral("java");
    runBusy(parent, tr("Checking configured Java runtime"), [java] { return probeJava(java); },
            [parent, java](const BusyOutcome& outcome) {
                if (!outcome.cancelled)
                    report(parent, tr("Java health"), javaHealthText(java, outcome.text));
            });
}

void memorySuggestions(QWidget* parent, MinecraftInstance* instance)
{
    memorySuggestions(parent, instance, readTail(QStringLiteral("/proc/meminfo"), 1 << 20));
}

ToolDialog* buildMemorySuggestions(QWidget* parent, MinecraftInstance* instance, const QString& meminfo)
{
    const qint64 available = availableMemoryMiB(meminfo);
    const qint64 suggested = suggestedMaximumMiB(available);
    auto* dialog = new ToolDialog(parent, tr("Memory allocation"));
    dialog->setObjectName(QStringLiteral("memoryAllocation"));
    dialog->addText(memorySuggestionText(available, suggested));
    auto* spin = new QSpinBox(dialog);
    spin->setObjectName(QStringLiteral("maxMemory"));
    spin->setAccessibleName(tr("Maximum memory"));
    spin->setRange(512, 32768);
    spin->setSuffix(tr(" MiB"));
    // Raised to 512 before the cast, then clamped by the spin box to its range: a suggestion of 0
    // shows 512 and one of 40000 shows 32768.
    spin->setValue(int(qMax<qint64>(suggested, 512)));
    dialog->layout->addWidget(spin, 0);
    // The instance is held by a raw pointer, so the page has to close before the instance is
    // destroyed; whoever opens the page must see to that.
    dialog->addButton(tr("APPLY TO STOPPED INSTANCE"), [=] {
        // Tested at the click, because the game may have been started since the page was built.
        if (!requireStopped(dialog, instance))
            return;
        // Compares with the figure from when the page was built. With 6000 MiB available, 6000 is
        // accepted and 6001 is refused, and the page stays open for a lower choice.
        if (available < spin->value()) {
            report(dialog, tr("Not enough available RAM"), tr("Choose a lower allocation or close other applications first."));
            return;
        }
        const auto settings = instance->settings();
        settings->set(QStringLiteral("OverrideMemory"), true);
        // The minimum equals the lower bound of the spin box, so it cannot exceed the maximum set
        // next.
        settings->set(QStringLiteral("MinMemAlloc"), 512);
        settings->set(QStringLiteral("MaxMemAlloc"), spin->value());
        dialog->accept();
    });
    dialog->doneButton();
    return dialog;
}

void memorySuggestions(QWidget* parent, MinecraftInstance* instance, const QString& meminfo)
{
    // The page acts on the instance; it closes when the instance goes.
    openPage(buildMemorySuggestions(parent, instance, meminfo), instance);
}

}  // namespace Quorvale::Studio
