// Five hundred 1920 x 1080 screenshots shown in the screenshots page and
// scrolled through. Prints the time until every thumbnail is cached against a
// one-thread load-and-scale loop over the same files, the thumbnail jobs
// started per file, and the longest gap between 10 ms GUI-thread ticks.

#include "application/LocalTimeZone.h"
#include "BenchVerdict.h"
#include "ScreenshotPicture.h"
#include "TickGapProbe.h"

#include "instances/InstanceServices.h"
#include "net/Environment.h"
#include "ui/instance/InstanceWindowServices.h"
#include "ui/pages/instance/ScreenshotsPage.h"
#include "ui/pages/instance/screenshots/FilterModel.h"
#include "ui/pages/instance/screenshots/ThumbnailRunnable.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// The page's completeness check and the jobs per file both use this count, so the short run's 60
// files are judged by the same rules as the full 500.
const int kFiles = benchSize(500, 60);

// One image buffer is repainted for each index and saved. The returned strings are the very ones
// main later asks the model about, so their spelling matters beyond this function.
QStringList makePictures(const QString& folder)
{
    QDir().mkpath(folder);
    QStringList paths;
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (int i = 0; i < kFiles; ++i) {
        paintScreenshot(image, i);
        // Zero-padded to three digits, index 7 gives shot-007.png, which keeps name order equal to
        // number order.
        const QString path = QStringLiteral("%1/shot-%2.png").arg(folder).arg(i, 3, 10, QLatin1Char('0'));
        // For PNG the 90 sets compression, not loss: a high value compresses less, for quicker
        // writing and larger files.
        image.save(path, "PNG", 90);
        paths << path;
    }
    return paths;
}

}  // namespace

int main(int argc, char** argv)
{
    LocalTimeZone::nameProcessZone();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = dir.filePath("screenshots");
    std::printf("Writing %d pictures of 1920 x 1080...\n", kFiles);
    std::fflush(stdout);
    const QStringList paths = makePictures(folder);

    // The reference loop ends before the page exists, so the two timings do not compete for the
    // processor. It calls the same makeThumbnail the page's classes provide.
    QElapsedTimer clock;
    clock.start();
    for (const QString& path : paths) {
        const QImage thumbnail = ThumbnailRunnable::makeThumbnail(QImage(path));
        if (thumbnail.isNull())
            return 1;
    }
    const double loopMs = clock.nsecsElapsed() / 1e6;

    ScreenshotsPage page(folder, { .instances = InstanceServices::get(),
                                   .instanceWindow = InstanceWindowServices::get(),
                                   .net = Net::Environment::get() });
    page.resize(1440, 900);
    page.show();
    // Looked up by object name: findChild gives null if the page's list view is called anything
    // else.
    auto* view = page.findChild<QListView*>(QStringLiteral("listView"));
    FilterModel* model = page.displayModelForTests();

    TickGapProbe ticks;

    // Both measurements begin before opened(), so work it does directly on this thread counts in
    // the time and in the tick gap.
    clock.restart();
    ticks.start();
    page.opened();
    // Scroll a screen at a time down to the end, then check every path.
    QTimer scroll;
    // A tick moves half the viewport's height, for example 400 pixels of 800. The maximum is read
    // afresh each time, so scrolling goes on when arriving rows lengthen the range.
    scroll.setInterval(16);
    QObject::connect(&scroll, &QTimer::timeout, [&] {
        QScrollBar* bar = view->verticalScrollBar();
        if (bar->value() < bar->maximum())
            bar->setValue(bar->value() + view->viewport()->height() / 2);
    });
    scroll.start();
    // Negative means not finished; it is still so if the 120 s timer below ends the loop first.
    double pageMs = -1;
    QTimer check;
    check.setInterval(20);
    QObject::connect(&check, &QTimer::timeout, [&] {
        // The folder's rows can arrive over several turns of the event loop, so a short row count
        // only means trying again in 20 ms.
        if (!view->model() || view->model()->rowCount(view->rootIndex()) < kFiles)
            return;
        for (const QString& path : paths) {
            if (!model->hasThumbnailForTests(path))
                return;
        }
        pageMs = clock.nsecsElapsed() / 1e6;
        app.quit();
    });
    check.start();
    QTimer::singleShot(120000, &app, &QApplication::quit);
    app.exec();
    ticks.stop();

    if (pageMs < 0) {
        std::printf("MISS not every thumbnail was cached within 120 s\n");
        return 2;
    }
    // A page time of 2500 ms against a loop of 5000 ms gives 0.5 and meets the target.
    const double ratio = pageMs / loopMs;
    const double jobsPerFile = double(model->jobsStartedForTests()) / kFiles;
    bool met = true;
    // The &= does not short-circuit, so all three verdicts are printed even after a miss.
    met &= benchVerdict(ratio <= 0.6, "every thumbnail cached in %.0f ms, %.2fx the one-thread loop's %.0f ms (target 0.6x)",
                        pageMs, ratio, loopMs);
    met &= benchVerdict(jobsPerFile <= 1.0, "%.2f thumbnail jobs started per file (target 1.0)", jobsPerFile);
    met &= benchVerdict(ticks.longestGapMs() < 50, "longest gap between 10 ms GUI ticks %.1f ms (target under 50 ms)",
                        ticks.longestGapMs());
    return met ? 0 : 2;
}
