// The mod page of the content dialog on a 1.21.11 Fabric instance: 1,000
// Modrinth results in 40 pages from the loopback stand-in, every 256x256 icon
// fetched and cached first, then the result list scrolled a page per frame at
// 800x600; beside a QStandardItemModel holding the same names and decoded
// icons under the same view and delegate. Counts the icon decodes (each
// announces its row once) per address.
//   content-modpage-bench

#include "InstalledUiServices.h"
#include "BenchVerdict.h"
#include "ui/contentlibrary/ContentFixture.h"

#include "ui/dialogs/ResourceDownloadDialog.h"
#include "ui/pages/modplatform/ResourceModel.h"
#include "ui/pages/modplatform/ResourcePage.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace ResourceDownload;

namespace {

// Builds a fake catalogue on a local server, opens the real dialog against it and measures three
// things: row insertion, scrolling and icon loading. main drives the order, which matters: signal
// counters are connected before the remaining pages are fetched, the icons are waited for before
// any frame is timed, and the plain list is scrolled last with the dialog's delegate.
// waitForSearch keeps the paging in step with the model's search task, and scroll times both lists
// in the same way. Setup failures exit with 1, a missed target with 2.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // With an even count this takes the upper of the two middle values, so four values give index
    // 2. An empty vector gives 0, which the ratio in main has to guard against.
    return values.empty() ? 0 : values[values.size() / 2];
}

// The result depends on i alone, so main can call this again for the reference model and get the
// picture that the server hands out.
QByteArray icon(int i)
{
    QImage image(256, 256, QImage::Format_ARGB32);
    // 37 and 360 share no factor, so the hue repeats only after 360 icons; icon 10 gets 370 % 360
    // = 10. The line colour below cycles after 256 instead, which keeps icons with equal hues
    // apart.
    image.fill(QColor::fromHsv((i * 37) % 360, 160, 200));
    // Odd rows of cells start 16 pixels in, and one diagonal is drawn in every second cell. The
    // last start is x = 240, so x + d ends at 255, inside the image.
    for (int y = 0; y < 256; y += 16)
        for (int x = (y / 16 % 2) * 16; x < 256; x += 32)
            for (int d = 0; d < 16; ++d)
                image.setPixel(x + d, y + d % 16, qRgb(i % 256, 40, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// True means that no search is running, not that rows arrived; main checks the row count itself.
// False means a search took over 30 seconds or one was still active after four rounds.
bool waitForSearch(ResourceModel& model)
{
    for (int round = 0; round < 4; ++round) {
        auto* task = model.activeSearchTask();
        if (!task)
            return true;
        QSignalSpy finished(task, &Task::finished);
        if (!finished.wait(30000))
            return false;
        // Events queued by the finished search are handled here, so a follow-up search it sets off
        // is seen by the next round.
        QCoreApplication::processEvents();
    }
    return !model.activeSearchTask();
}

// A page per frame down the whole list: each step's scroll and repaint timed.
std::vector<double> scroll(QListView& view)
{
    std::vector<double> frames;
    auto* bar = view.verticalScrollBar();
    bar->setValue(0);
    QApplication::processEvents();
    while (bar->value() < bar->maximum()) {
        QElapsedTimer timer;
        timer.start();
        // The bar clamps the value to its maximum, so the last step may be shorter and the loop
        // then ends. A list that fits its viewport yields no frames.
        bar->setValue(bar->value() + view.viewport()->height());
        // repaint() paints before it returns, which puts the painting inside the timed span;
        // update() would merely queue it.
        view.viewport()->repaint();
        frames.push_back(timer.nsecsElapsed() / 1e6);
    }
    return frames;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    ContentFixture fx;
    if (!fx.start()) {
        std::fprintf(stderr, "the loopback fixture did not start\n");
        return 1;
    }
    const int results = 1000;
    for (int i = 0; i < results; ++i) {
        FakeModrinthApi::Project project;
        project.id = QStringLiteral("Mod%1").arg(i);
        project.slug = project.id.toLower();
        project.title = QStringLiteral("Mod %1").arg(i);
        project.description = QStringLiteral("A mod for the bench, number %1, with a longer summary line.").arg(i);
        // The address and the response registered below must use the same path, such as
        // /icons/7.png. The server's request log is later filtered by that prefix.
        project.iconUrl = fx.files.url(QStringLiteral("/icons/%1.png").arg(i)).toString();
        project.versions = { { project.id + "-2", "", "release" } };
        fx.modrinth.projects.append(project);
        fx.files.setResponse(QStringLiteral("/icons/%1.png").arg(i).toUtf8(), TestHttpServer::Response::ok(icon(i), "image/png"));
    }

    // Declared after the fixture, so it is destroyed first, while the instance and mod list it was
    // given still exist.
    std::unique_ptr<ResourceDownloadDialog> dialog(
        createModDownloadDialog(installedUiServices(), nullptr, fx.game->instance->loaderModList(), fx.game->instance.get()));
    dialog->resize(800, 600);
    dialog->show();
    QApplication::processEvents();
    ResourcePage* page = dialog->selectedPage();
    if (!page) {
        std::fprintf(stderr, "no mod page\n");
        return 1;
    }
    ResourceModel* model = page->getModelForTests();
    auto* view = page->findChild<QListView*>("packView");

    // Each page's rows inserted: from the announcement to the view's update.
    std::vector<double> inserts;
    QElapsedTimer insertTimer;
    QObject::connect(model, &QAbstractItemModel::rowsAboutToBeInserted, [&] { insertTimer.start(); });
    QObject::connect(model, &QAbstractItemModel::rowsInserted, [&] { inserts.push_back(insertTimer.nsecsElapsed() / 1e6); });
    int decodes = 0;
    // One signal adds one, however many rows it spans, and a signal with an empty role list is not
    // counted.
    QObject::connect(model, &QAbstractItemModel::dataChanged, [&](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
        if (roles.contains(Qt::DecorationRole))
            ++decodes;
    });

    // Showing the dialog may already have started or completed a search; a second one is started
    // only if there are neither rows nor a task.
    if (model->rowCount() == 0 && !model->activeSearchTask())
        model->searchWithTerm("", 0);
    if (!waitForSearch(*model))
        return 1;
    while (model->canFetchMore({})) {
        model->fetchMore({});
        if (!waitForSearch(*model))
            return 1;
    }
    if (model->rowCount() != results) {
        std::fprintf(stderr, "%d results, %d expected\n", model->rowCount(), results);
        return 1;
    }
    // Asks for the icon of rows that were never on screen too, so that loading is over before the
    // scroll is timed.
    for (int row = 0; row < model->rowCount(); ++row)
        model->data(model->index(row), Qt::DecorationRole);
    // Compares with >= because an address decoded twice would push the count past the goal; the
    // surplus shows up in the last verdict.
    if (!QTest::qWaitFor([&] { return decodes >= results; }, 60000)) {
        std::fprintf(stderr, "%d of %d icons decoded\n", decodes, results);
        return 1;
    }
    QApplication::processEvents();

    // The page's own list at 800x600: the dialog grown around it.
    dialog->resize(dialog->size() + (QSize(800, 600) - view->viewport()->size()));
    QApplication::processEvents();
    const std::vector<double> frames = scroll(*view);
    // Icons the scroll found missing would load now.
    QTest::qWait(500);
    int fetched = 0;
    for (const auto& request : fx.files.requests())
        fetched += request.path.startsWith("/icons/") ? 1 : 0;

    // The reference: the same names and decoded icons in a plain item model.
    QStandardItemModel reference;
    for (int i = 0; i < results; ++i) {
        QImage image;
        image.loadFromData(icon(i));
        auto* item = new QStandardItem(QIcon(QPixmap::fromImage(image)), QStringLiteral("Mod %1").arg(i));
        item->setData(QStringLiteral("A mod for the bench, number %1, with a longer summary line.").arg(i), Qt::UserRole + 1);
        reference.appendRow(item);
    }
    QListView plain;
    plain.setModel(&reference);
    // The delegate is borrowed, as setItemDelegate takes no ownership. Locals are destroyed in
    // reverse order, so this view goes before the dialog.
    plain.setItemDelegate(view->itemDelegate());
    plain.setIconSize(view->iconSize());
    plain.setUniformItemSizes(view->uniformItemSizes());
    plain.resize(view->size());
    plain.show();
    QApplication::processEvents();
    const std::vector<double> plainFrames = scroll(plain);

    const double frame = median(frames);
    const double plainFrame = median(plainFrames);
    const double insert = median(inserts);
    std::printf("mod page: %d results in %zu pages; %.3f ms per page insert (median); list %dx%d\n", model->rowCount(),
                inserts.size(), insert, view->viewport()->width(), view->viewport()->height());
    std::printf("scroll: %zu frames, %.2f ms per frame (median); QStandardItemModel %.2f ms; %d icon decodes, %d icon "
                "downloads for %d addresses\n",
                frames.size(), frame, plainFrame, decodes, fetched, results);
    bool met = true;
    // &= does not short-circuit, so a missed target still lets the later verdicts run.
    met &= benchVerdict(frame < 8, "mod page frame: %.2f ms median (target under 8 ms)", frame);
    met &= benchVerdict(frame <= 3 * plainFrame, "mod page frame: %.2fx a QStandardItemModel (target at most 3x)",
                        plainFrame > 0 ? frame / plainFrame : 0);
    const double perAddress = double(decodes) / results;
    // 1000 decodes for 1000 addresses give exactly 1.0 and pass; 1001 give 1.001 and miss,
    // although two decimals print it as 1.00.
    met &= benchVerdict(perAddress <= 1.0, "icon decodes per address: %.2f (target 1.0)", perAddress);
    return met ? 0 : 2;
}
