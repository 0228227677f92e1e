#include "Gallery.h"

#include "ui/pages/instance/ScreenshotsPage.h"
#include "ui/pages/instance/screenshots/FilterModel.h"

#include <QDir>
#include <QFileSystemModel>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QListView>
#include <QPainter>
#include <QTest>

namespace {

// Screenshots drawn here: a sky, a sun and a hill, in several shapes.
QString screenshotFolder()
{
    const QString folder = QDir::current().filePath("instance-pages/screenshots");
    if (QFileInfo::exists(folder + "/2026-12-01_20.14.03.png"))
        return folder;
    QDir().mkpath(folder);
    const struct {
        const char* name;
        QSize size;
        const char* sky;
        const char* ground;
    } shots[] = {
        { "2026-12-01_20.14.03", { 960, 540 }, "#3b6ea8", "#2f6b3a" },
        { "2026-12-02_08.40.51", { 960, 540 }, "#f2a65a", "#5b4636" },
        { "base at night", { 800, 800 }, "#1b2440", "#30363f" },
        { "tower", { 480, 900 }, "#86b7e0", "#6f7d48" },
        { "2026-12-03_18.02.10", { 960, 540 }, "#c4507a", "#244a5c" },
    };
    for (const auto& shot : shots) {
        QImage image(shot.size, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient sky(0, 0, 0, shot.size.height());
        sky.setColorAt(0, QColor(shot.sky));
        sky.setColorAt(1, QColor(shot.sky).lighter(160));
        painter.fillRect(image.rect(), sky);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor("#f7e27a"));
        painter.drawEllipse(QPoint(shot.size.width() * 3 / 4, shot.size.height() / 4), 40, 40);
        painter.setBrush(QColor(shot.ground));
        painter.drawEllipse(QPoint(shot.size.width() / 3, shot.size.height() * 5 / 4), shot.size.width(),
                            shot.size.height() * 3 / 5);
        painter.end();
        image.save(folder + "/" + shot.name + ".png");
    }
    return folder;
}

QWidget* screenshotsGrid()
{
    auto* page = new ScreenshotsPage(screenshotFolder());
    page->resize(900, 560);
    page->show();
    page->opened();
    auto* view = page->findChild<QListView*>("listView");
    QTest::qWaitFor([view] { return view->model() && view->model()->rowCount(view->rootIndex()) == 5; }, 5000);
    // Ask for every thumbnail, then let the jobs finish before the picture is taken.
    QTest::qWaitFor(
        [page, view] {
            bool all = true;
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
                const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
                index.data(Qt::DecorationRole);
                const QString path = index.data(QFileSystemModel::FilePathRole).toString();
                all = all && page->displayModel()->hasThumbnail(path);
            }
            return all;
        },
        10000);
    view->setCurrentIndex(view->model()->index(1, 0, view->rootIndex()));
    return page;
}

const Gallery::AreaRegistrar area("instance-pages", [] {
    return QList<Gallery::Shot>{
        { "screenshots-grid", [](ThemeManager&) -> QWidget* { return screenshotsGrid(); } },
    };
});

}  // namespace
