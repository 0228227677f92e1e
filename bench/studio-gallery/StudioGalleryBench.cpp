// Three hundred 1920 x 1080 screenshots (PNG and JPEG) in the feature studio's
// gallery. Prints the time until the list shows on opening and after a
// favourite toggle, the time to the last thumbnail and per picture, and the
// longest gap between 10 ms GUI-thread ticks while the thumbnails arrive.

#include "BenchVerdict.h"
#include "ScreenshotPicture.h"
#include "TickGapProbe.h"

#include "game/GameFixtures.h"
#include "studio/StudioScreenshots.h"
#include "studio/ThumbnailCache.h"
#include "studio/ToolDialog.h"
#include "support/InstalledStudioContext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kFiles = 300;

void makePictures(const QString& folder)
{
    QDir().mkpath(folder);
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (int i = 0; i < kFiles; ++i) {
        paintScreenshot(image, i);
        const bool png = i % 2 == 0;
        image.save(QStringLiteral("%1/shot-%2.%3").arg(folder).arg(i, 3, 10, QLatin1Char('0')).arg(png ? "png" : "jpg"),
                   png ? "PNG" : "JPEG", 90);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir root;
    auto global = game_fixtures::makeGlobalSettings(root.filePath("global.cfg"));
    auto instance = game_fixtures::makeInstance(global.get(), game_fixtures::makeInstanceFolder(root.path(), "bench"));
    std::printf("Writing %d pictures of 1920 x 1080...\n", kFiles);
    std::fflush(stdout);
    makePictures(instance->gameRoot() + "/screenshots");

    TickGapProbe ticks;

    // The program's first window pays for the font database and the backing
    // store; a page opened in the studio never does.
    {
        QListWidget warm;
        warm.addItem(QStringLiteral("warm-up"));
        warm.show();
        QApplication::processEvents();
    }

    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<Quorvale::Studio::ToolDialog> page(Quorvale::Studio::buildGallery(installedStudioContext(), nullptr, instance.get()));
    auto* list = page->findChild<QListWidget*>(QStringLiteral("screenshotList"));
    const double builtMs = clock.nsecsElapsed() / 1e6;
    page->show();
    QApplication::processEvents();
    const double openMs = clock.nsecsElapsed() / 1e6;
    const int rows = list->count();

    auto* cache = page->findChild<Quorvale::Studio::ThumbnailCache*>();
    ticks.start();
    double lastThumbnailMs = -1;
    QTimer check;
    check.setInterval(5);
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (cache->pendingCountForTests() > 0)
            return;
        lastThumbnailMs = clock.nsecsElapsed() / 1e6;
        check.stop();
        app.quit();
    });
    check.start();
    QTimer::singleShot(120000, &app, &QApplication::quit);
    app.exec();
    ticks.stop();

    // A toggle refills the list from the cache.
    list->setCurrentRow(0);
    QPushButton* toggle = nullptr;
    for (auto* button : page->findChildren<QPushButton*>())
        if (button->text() == QLatin1String("TOGGLE FAVORITE"))
            toggle = button;
    clock.restart();
    toggle->click();
    QApplication::processEvents();
    const double toggleMs = clock.nsecsElapsed() / 1e6;

    if (rows != kFiles || lastThumbnailMs < 0) {
        std::printf("MISS %d rows, thumbnails %s\n", rows, lastThumbnailMs < 0 ? "not all decoded in 120 s" : "done");
        return 2;
    }
    bool met = true;
    met &= benchVerdict(openMs < 150, "list of %d shown %.1f ms after opening (target under 150 ms)", rows, openMs);
    met &= benchVerdict(toggleMs < 150, "list shown %.1f ms after TOGGLE FAVORITE (target under 150 ms)", toggleMs);
    met &= benchVerdict(ticks.longestGapMs() < 50, "longest gap between 10 ms GUI ticks %.1f ms (target under 50 ms)",
                        ticks.longestGapMs());
    std::printf("INFO page built in %.1f ms of the %.1f ms\n", builtMs, openMs);
    std::printf("INFO last thumbnail %.0f ms after opening, %.2f ms per picture\n", lastThumbnailMs, lastThumbnailMs / kFiles);
    return met ? 0 : 2;
}
