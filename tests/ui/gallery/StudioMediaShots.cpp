/*
 * Builds the pages for screenshots, privacy editing, skins and memory over pictures and skins that
 * are drawn here. One instance in a temporary folder is created on first use and shared by the
 * gallery, privacy and memory allocation shots, so its screenshot names must agree with the
 * favourites and the path used by the editor. Skin files are kept in the working directory and
 * used again. The gallery shots run the event loop until the thumbnails are visible, as these
 * arrive after the page is built.
 */
#include "Gallery.h"

#include "game/GameFixtures.h"
#include "shell/AccountSkinWidget.h"
#include "studio/PrivacyCanvas.h"
#include "studio/StudioOptimisation.h"
#include "studio/StudioProbes.h"
#include "studio/StudioScreenshots.h"
#include "studio/StudioServices.h"
#include "studio/StudioSkins.h"
#include "studio/ToolDialog.h"
#include "support/TestFiles.h"
#include "support/InstalledStudioContext.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QTemporaryDir>

namespace Gallery {

// A namespace of its own: the gallery's files compile in batches.
namespace studiomediashots {

// A landscape with a coordinates line, like a game screenshot.
QImage picture(int seed, const QSize& size = QSize(960, 540))
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    // The seed turns the hue, with the remainder keeping it within the colour circle: seed 6 gives
    // 282 at the top and 322 at the bottom, and seed 8 gives 376 - 360 = 16. Seeds are expected to
    // be zero or more.
    sky.setColorAt(0, QColor::fromHsv((seed * 47) % 360, 120, 230));
    sky.setColorAt(1, QColor::fromHsv((seed * 47 + 40) % 360, 90, 250));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv((seed * 29 + 100) % 360, 150, 120));
    // At the default size the centre is at y = 540 + 180 = 720 and the vertical radius is 270, so
    // the hill begins at 450. Each step of the seed moves it 40 pixels to the right.
    painter.drawEllipse(QPoint(size.width() / 3 + seed * 40, size.height() + size.height() / 3), size.width(), size.height() / 2);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    // Scales with the picture: a height of 540 gives 30 pixel text with its baseline at 45. The
    // division is whole, so a height below 18 would give a size of zero.
    font.setPixelSize(size.height() / 18);
    painter.setFont(font);
    painter.drawText(QPoint(12, size.height() / 12), QStringLiteral("XYZ: 128.5 / 64 / -302.7"));
    painter.end();
    return image;
}

MinecraftInstance* mediaInstance()
{
    // Statics are destroyed in reverse order, so the instance goes before the settings it was made
    // with, and the temporary folder goes last.
    static QTemporaryDir root;
    static std::unique_ptr<INISettingsObject> global;
    static std::unique_ptr<MinecraftInstance> instance;
    if (instance)
        return instance.get();
    global = game_fixtures::makeGlobalSettings(root.path() + "/global.cfg");
    instance = game_fixtures::makeInstance(global.get(), game_fixtures::makeInstanceFolder(root.path(), "Survival 1.21.11"));
    const QString shots = instance->gameRoot() + "/screenshots";
    QDir().mkpath(shots);
    // The index goes into the day and the second of the name and picks the format: 3 gives a name
    // ending in 03.jpg, 4 one ending in 04.png. It follows a fixed leading digit in both places,
    // so it must stay a single digit.
    for (int i = 0; i < 7; ++i)
        picture(i).save(QStringLiteral("%1/2026-12-1%2_20.15.0%3.%4").arg(shots).arg(i).arg(i).arg(i % 2 ? "jpg" : "png"));
    // The two favourites are the files for index 0 and 2, both even and therefore PNG. A change to
    // the name pattern above has to be repeated here and in privacyEditor().
    TestFiles::write(instance->instanceRoot() + "/.quorvale/features.json",
                     "{\"screenshotFavorites\":[\"2026-12-10_20.15.00.png\",\"2026-12-12_20.15.02.png\"]}");
    return instance.get();
}

// Waits (bounded) until every thumbnail of the gallery shows, so the shot has
// them all. Decoded is not shown yet: the page puts the last ones on their
// items a moment later, in one pass, and a shot taken between the two missed
// them.
QWidget* settled(Quorvale::Studio::ToolDialog* page)
{
    auto* list = page->findChild<QListWidget*>("screenshotList");
    // Looks at the middle pixel of each icon as drawn at the list's icon size: a fully transparent
    // one counts as not shown yet. An empty list, or a page without the list, counts as done at
    // once.
    const auto allShown = [list] {
        for (int row = 0; list && row < list->count(); ++row) {
            const QImage icon = list->item(row)->icon().pixmap(list->iconSize()).toImage();
            // The null test comes first, because an item without an icon gives an empty image that
            // has no pixel to read.
            if (icon.isNull() || icon.pixelColor(icon.width() / 2, icon.height() / 2).alpha() == 0)
                return false;
        }
        return true;
    };
    // After ten seconds the page is returned with the thumbnails it has, so a picture that can't
    // be decoded delays the shot but doesn't block it.
    const QDeadlineTimer deadline(10000);
    while (!allShown() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return page;
}

// A 64 × 64 skin: a face, a shirt and trousers in the standard layout.
QString skinFile(const QString& name, const QColor& shirt)
{
    const QString folder = QDir::current().filePath("gallery-skins");
    const QString path = folder + "/" + name;
    // Files are found again by name alone. Asking for a known name with another shirt colour
    // returns the old file, so each colour needs a name of its own.
    if (QFile::exists(path))
        return path;
    QDir().mkpath(folder);
    QImage skin(64, 64, QImage::Format_ARGB32);
    // A new QImage has undefined content, so the parts that aren't painted must be made
    // transparent first.
    skin.fill(Qt::transparent);
    QPainter painter(&skin);
    painter.fillRect(0, 0, 32, 16, QColor("#b07a56"));
    // The face lies over the head colour painted just before. It covers columns 8 to 15, and the
    // eyes at 9 and 13, two wide, leave one column free on both sides.
    painter.fillRect(8, 8, 8, 8, QColor("#c68d66"));
    painter.fillRect(9, 12, 2, 1, Qt::white);
    painter.fillRect(13, 12, 2, 1, Qt::white);
    painter.fillRect(16, 16, 24, 16, shirt);
    painter.fillRect(40, 16, 16, 16, QColor("#c68d66"));
    painter.fillRect(0, 16, 16, 16, QColor("#2c3e73"));
    painter.fillRect(16, 48, 32, 16, QColor("#2c3e73"));
    // Paints over the right half of the rectangle before it: columns 16 to 31 stay trouser blue
    // and 32 to 47 take the skin colour. Swapping the two lines would lose the arm.
    painter.fillRect(32, 48, 16, 16, QColor("#c68d66"));
    painter.end();
    skin.save(path);
    return path;
}

QWidget* skinPage(int tool)
{
    // Tool 44 is the favourites page. Its folder is filled before the page is built, so the files
    // are there when it is created. QFile::copy() doesn't overwrite, so copies from an earlier
    // call are kept.
    if (tool == 44) {
        const QString favorites = Quorvale::Studio::skinFavoritesFolder(Quorvale::Studio::StudioServices::get());
        QDir().mkpath(favorites);
        for (const auto& [name, colour] : { std::pair{ "Alpha", "#3a8f5c" }, std::pair{ "beta", "#a23b3b" }, std::pair{ "Night runner", "#3b5fa2" } })
            QFile::copy(skinFile(QString(name) + ".png", QColor(colour)), favorites + "/" + name + ".png");
    }
    auto* page = Quorvale::Studio::buildSkinStudio(installedStudioContext(), nullptr, tool);
    // Found by name: the preview class has no meta-object of its own.
    if (auto* left = static_cast<AccountSkinWidget*>(page->findChild<QWidget*>("skinPreview")))
        left->previewSkinFile(skinFile("left.png", QColor("#2c8fd0")));
    // Pages without a second preview give null here and are left alone. The cast isn't checked at
    // run time, so both names must belong to AccountSkinWidget objects.
    if (auto* right = static_cast<AccountSkinWidget*>(page->findChild<QWidget*>("skinPreviewRight")))
        right->previewSkinFile(skinFile("right.png", QColor("#d08a2c")));
    if (auto* list = page->findChild<QListWidget*>("skinFavorites"))
        list->setCurrentRow(0);
    return page;
}

QWidget* privacyEditor()
{
    // The file made for index 0. The picture handed over with it is drawn again from the same
    // seed, so both show the same scene.
    const QString file = mediaInstance()->gameRoot() + "/screenshots/2026-12-10_20.15.00.png";
    auto* page = Quorvale::Studio::buildPrivacyEditor(installedStudioContext(), nullptr, file, picture(0));
    auto* canvas = page->findChild<Quorvale::Studio::PrivacyCanvas*>("privacyCanvas");
    page->resize(900, 620);
    // The page gets its size, is shown and handles its pending events before the canvas is
    // touched, so the areas are set on a canvas that has been laid out.
    page->show();
    QApplication::processEvents();
    // One area already blacked out, a second one selected.
    canvas->selection = QRect(QPoint(80, 10), QPoint(360, 50));
    // Works on the current selection, which is why each area is set just before its call. Both
    // corner points belong to the rectangle, so the first area is 281 by 41.
    canvas->blackOutSelection();
    canvas->selection = QRect(QPoint(300, 200), QPoint(520, 300));
    canvas->pixelateSelection();
    // This third area is only selected, so the picture shows one area blacked out, one pixelated
    // and one still marked.
    canvas->selection = QRect(QPoint(560, 120), QPoint(760, 230));
    // The selection was written straight to the field, so a repaint is asked for here.
    canvas->update();
    return page;
}

const AreaRegistrar area("feature-studio-media", [] {
    return QList<Shot>{
        { "screenshot-gallery", [](ThemeManager&) -> QWidget* { return settled(Quorvale::Studio::buildGallery(installedStudioContext(), nullptr, mediaInstance())); } },
        { "screenshot-gallery-favorites",
          [](ThemeManager&) -> QWidget* {
              // The filter is switched on before the wait, so settled() judges the list as
              // filtered and not the full one.
              auto* page = Quorvale::Studio::buildGallery(installedStudioContext(), nullptr, mediaInstance());
              page->findChild<QCheckBox*>("favoritesOnly")->setChecked(true);
              return settled(page);
          } },
        { "screenshot-privacy-editor", [](ThemeManager&) -> QWidget* { return privacyEditor(); } },
        { "skin-poses", [](ThemeManager&) -> QWidget* { return skinPage(41); } },
        { "skin-lighting", [](ThemeManager&) -> QWidget* { return skinPage(42); } },
        { "skin-compare", [](ThemeManager&) -> QWidget* { return skinPage(43); } },
        { "skin-favorites", [](ThemeManager&) -> QWidget* { return skinPage(44); } },
        { "ram-dashboard", [](ThemeManager&) -> QWidget* { return Quorvale::Studio::buildRamDashboard(nullptr); } },
        { "memory-allocation",
          [](ThemeManager&) -> QWidget* {
              // The memory figures are handed over as text in the form of /proc/meminfo: about
              // 15.5 GiB in total and 11.4 GiB available.
              return Quorvale::Studio::buildMemorySuggestions(nullptr, mediaInstance(),
                                                              "MemTotal:       16303412 kB\nMemAvailable:   12000000 kB\n");
          } },
        { "preset-comparison", [](ThemeManager&) -> QWidget* { return Quorvale::Studio::buildPresetComparison(nullptr); } },
    };
});

}  // namespace studiomediashots

}  // namespace Gallery
