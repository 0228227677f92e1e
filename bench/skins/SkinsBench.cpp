/*
 * Times three parts of the skin interface against fixed targets: painting the preview during a
 * drag, swapping the previewed skin, and opening the skin manager over a large folder. Its skins
 * and capes are generated, with the files kept in a temporary folder. The first two measurements
 * share one visible preview, which is hidden before the dialog opens. Verdicts gather in one flag
 * that gives exit code 0 or 2, while 1 means a window or the scene never appeared.
 */
#include "BenchVerdict.h"

#include "core/settings/INISettingsObject.h"
#include "auth/MinecraftAccount.h"
#include "game/controller/LaunchServices.h"
#include "auth/AuthEnvironment.h"
#include "instances/InstanceServices.h"
#include "net/Environment.h"
#include "ui/FileChooser.h"
#include "shell/SkinManageDialog.h"
#include "shell/SkinModel.h"
#include "shell/SkinOpenGLWindow.h"
#include "shell/SkinProvider.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

// The modulo keeps the hue within 0 to 359: seed 1 gives hues 37 and 91, seed 10 gives 10 and 190.
// Colours repeat after 360 seeds, so seed 360 draws the same picture as seed 0.
QImage skinImage(int seed)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(0, 0, 64, 64, QColor::fromHsv((seed * 37) % 360, 160, 200));
    painter.fillRect(8, 8, 8, 8, QColor::fromHsv((seed * 91) % 360, 200, 120));
    return image;
}

struct Provider : SkinProvider {
    // Not owned; the skin must outlive its use through this provider.
    SkinModel* skin = nullptr;
    SkinModel* getSelectedSkin() override { return skin; }
    QHash<QString, QImage> capes() override { return {}; }
};

// The preview exposes its frame for timing through a subclass.
struct TimedView : SkinOpenGLWindow {
    using SkinOpenGLWindow::SkinOpenGLWindow;
    using SkinOpenGLWindow::mouseMoveEvent;
    using SkinOpenGLWindow::mousePressEvent;
    using SkinOpenGLWindow::paintGL;
};

// Takes a copy, so sorting leaves the caller's order alone. An even count yields the upper middle
// value: 300 frames give index 150. An empty list gives 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Services : LaunchServices {
    std::unique_ptr<INISettingsObject> settings;
    SettingsObject* globalSettings() override { return settings.get(); }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (!SkinOpenGLWindow::hasOpenGL()) {
        std::puts("SKIP no OpenGL here (run under xvfb-run with Mesa)");
        return 0;
    }
    QTemporaryDir dir;
    bool ok = true;

    // A 300-frame drag at 512 by 640.
    const QString path = dir.filePath("skin.png");
    skinImage(1).save(path);
    SkinModel skin(path);
    Provider provider;
    provider.skin = &skin;
    TimedView view(&provider, Qt::transparent);
    view.resize(512, 640);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        std::fprintf(stderr, "the view was never shown\n");
        return 1;
    }
    // Being exposed is not enough: the scene appears later, so events are processed for up to 5 s
    // until it exists.
    if (!QTest::qWaitFor([&] { return view.scene != nullptr; }, 5000)) {
        std::fprintf(stderr, "the view never made its scene\n");
        return 1;
    }
    std::vector<double> frames;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    view.mousePressEvent(&press);
    for (int i = 0; i < 300; ++i) {
        // A move reports no changed button but the left one as held, which makes it a drag. x runs
        // from 10 to 309, inside the 512 pixel width.
        QMouseEvent move(QEvent::MouseMove, QPointF(10 + i, 10), QPointF(10 + i, 10), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        view.mouseMoveEvent(&move);
        // The paint is called directly, so the context has to be made current by hand.
        view.makeCurrent();
        QElapsedTimer timer;
        timer.start();
        view.paintGL();
        // Waits for the GPU to finish; without it the timer could stop once the commands were
        // merely queued.
        view.context()->functions()->glFinish();
        frames.push_back(timer.nsecsElapsed() / 1e6);
        view.doneCurrent();
    }
    const double frame = median(frames);
    ok &= benchVerdict(frame < 8.0, "drag frame (paintGL + glFinish, 512x640): median %.2f ms per frame (target < 8 ms)", frame);

    std::vector<double> updates;
    // All models are built before the timed loop, which keeps file writing and model construction
    // out of the figures.
    std::vector<std::unique_ptr<SkinModel>> skins;
    for (int i = 0; i < 20; ++i) {
        const QString other = dir.filePath(QStringLiteral("s%1.png").arg(i));
        skinImage(i).save(other);
        skins.push_back(std::make_unique<SkinModel>(other));
    }
    for (auto& next : skins) {
        QElapsedTimer timer;
        timer.start();
        view.updateScene(next.get());
        updates.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double update = median(updates);
    ok &= benchVerdict(update < 2.0, "updateScene: median %.2f ms (target < 2 ms)", update);
    view.hide();

    // The skin manager over 500 skins and 8 capes with data, warm.
    const QString folder = dir.filePath("skins");
    QDir().mkpath(folder);
    for (int i = 0; i < 500; ++i)
        skinImage(i).save(folder + QStringLiteral("/skin-%1.png").arg(i));
    Services services;
    services.settings = std::make_unique<INISettingsObject>(dir.filePath("global.cfg"));
    services.settings->registerSetting("SkinsDir", folder);
    // Declared after the services, so it is destroyed before them.
    LaunchServices::Scoped scoped(&services);
    auto account = MinecraftAccount::createBlankMSA();
    MinecraftProfile& profile = account->accountData()->minecraftProfile;
    for (int i = 0; i < 8; ++i) {
        QImage cape(64, 32, QImage::Format_ARGB32);
        cape.fill(QColor::fromHsv(i * 40, 200, 200));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        cape.save(&buffer, "PNG");
        const QString id = QStringLiteral("cape-%1").arg(i);
        profile.capes.insert(id, Cape{ id, QString(), id, bytes });
    }
    double firstPaint = 0;
    // The second round overwrites the first, so the reported time is that of a warm opening.
    for (int round = 0; round < 2; ++round) {
        QElapsedTimer timer;
        timer.start();
        SkinManageDialog dialog({ .instances = InstanceServices::get(),
                                  .files = FileChooser::get(),
                                  .net = Net::Environment::get(),
                                  .auth = AuthEnvironment::get(),
                                  .launch = LaunchServices::get() },
                                nullptr, account);
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog)) {
            std::fprintf(stderr, "the dialog was never shown\n");
            return 1;
        }
        // Renders the dialog synchronously, so the figure covers construction, showing and a
        // complete paint.
        dialog.grab();
        firstPaint = timer.nsecsElapsed() / 1e6;
    }
    ok &= benchVerdict(firstPaint < 500, "skin manager, 500 skins and 8 capes: first paint %.1f ms warm, %.3f ms per skin (target < 500 ms)",
                       firstPaint, firstPaint / 500);
    return ok ? 0 : 2;
}
