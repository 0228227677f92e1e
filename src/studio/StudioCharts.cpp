#include "studio/StudioCharts.h"

#include "game/MinecraftInstance.h"
#include "studio/BenchmarkChart.h"
#include "studio/StudioContext.h"
#include "studio/StudioKit.h"
#include "studio/StudioServices.h"
#include "studio/ToolDialog.h"

#include "core/WorkerPool.h"

#include <QFutureWatcher>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace Quorvale::Studio {

namespace {

// However long the file grows, only its end is read.
constexpr qint64 kBenchmarkTail = 524288;

}  // namespace

std::unique_ptr<ToolDialog> makeBenchmarkPage(const StudioContext& services, QWidget* parent, MinecraftInstance* instance)
{
    auto page = std::make_unique<ToolDialog>(parent, QStringLiteral("Measured benchmark comparison"));
    page->setObjectName(QStringLiteral("quorvaleBenchmarkChart"));
    page->addText(QStringLiteral("Bars show saved average FPS. Compare captures made in the same scene with the same duration and settings."));
    auto* chart = new BenchmarkChart(page.get());
    // Read on a worker; the bars come once it has, and a page gone by then drops them.
    auto* read = new QFutureWatcher<QString>(chart);
    read->setObjectName(QStringLiteral("quorvaleBenchmarkRead"));
    QObject::connect(read, &QFutureWatcher<QString>::finished, chart, [chart, read] {
        chart->entries = parseBenchmarks(read->result());
        // The labels above the bars may be cut: the whole names are read here.
        chart->setToolTip(benchmarkSummary(chart->entries));
        chart->setAccessibleDescription(chart->toolTip());
        chart->updateGeometry();
        chart->update();
        read->deleteLater();
    });
    read->setFuture(QtConcurrent::run(workerPool(), [root = instance->instanceRoot()] {
        return readTail(root + QStringLiteral("/.quorvale/benchmarks.txt"), kBenchmarkTail, root);
    }));
    page->layout->addWidget(chart, 1);
    ToolDialog* dialog = page.get();
    page->addButton(QStringLiteral("IMPORT OR REVIEW CAPTURES"),
                    [services, dialog, instance] { services.studio->showInstanceTools(dialog, instance, QStringLiteral("Benchmarks")); });
    page->doneButton();
    return page;
}

void benchmarkChart(const StudioContext& services, QWidget* parent, MinecraftInstance* instance)
{
    openPage(makeBenchmarkPage(services, parent, instance).release(), instance);
}

}  // namespace Quorvale::Studio
