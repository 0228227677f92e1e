/*
 * Shows an instance's screenshots in a gallery with favorites and export, and opens a chosen
 * picture in an editor for hiding parts of it. The gallery's lambdas share one GalleryState, which
 * lives as long as one of them does. Each refill rebuilds the list and its path index together,
 * and arriving thumbnails find their cell through that index. A favorite is changed in memory
 * first, then handed to the feature store and drawn again. The editor works on a decoded image and
 * asks for a target when saving.
 */
#include "studio/StudioScreenshots.h"

#include "game/MinecraftInstance.h"
#include "studio/BoundedImage.h"
#include "studio/PrivacyCanvas.h"
#include "studio/ScreenshotRedaction.h"
#include "studio/StudioContext.h"
#include "studio/StudioKit.h"
#include "studio/StudioPrompts.h"
#include "studio/StudioStore.h"
#include "studio/ThumbnailCache.h"
#include "studio/ToolDialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QListWidget>
#include <QPixmap>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace Quorvale::Studio {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Quorvale::Studio", text);
}

// The folder is not checked or created; when it is missing, the gallery is just empty.
QString screenshotsFolder(MinecraftInstance* instance)
{
    return instance->gameRoot() + QStringLiteral("/screenshots");
}

// The icon size, the thumbnails requested and the placeholder all use this size, so a cell does
// not shift when its picture arrives.
const QSize thumbnailSize(144, 90);

// What the gallery keeps while it is open, shared by its buttons.
struct GalleryState {
    // Bare file names, kept in their stored JSON form, so entries that are not strings survive a
    // toggle unchanged.
    QJsonArray favorites;
    // Keyed by absolute path. The list owns the items, so these pointers are valid only until the
    // list is cleared.
    QHash<QString, QListWidgetItem*> itemsByPath;
    // Decoded thumbnails waiting for the next pass over the list.
    QHash<QString, QImage> arrived;
};

// The list of pictures, its cells fixed before any thumbnail arrives.
QListWidget* addScreenshotList(ToolDialog* dialog)
{
    auto* list = new QListWidget(dialog);
    list->setObjectName(QStringLiteral("screenshotList"));
    list->setAccessibleName(tr("Screenshots"));
    list->setViewMode(QListView::IconMode);
    list->setIconSize(thumbnailSize);
    list->setResizeMode(QListView::Adjust);
    list->setUniformItemSizes(true);
    // Every cell is fixed before any thumbnail arrives: the uniform size comes
    // from the first item, which may still be waiting for its picture.
    list->setWordWrap(true);
    // Leaves room for the picture, three lines of text and a margin: at a line spacing of 16 a
    // cell is 144 + 24 = 168 wide and 90 + 48 + 8 = 146 high. fillGallery keeps this height and
    // may widen the cell.
    list->setGridSize(QSize(thumbnailSize.width() + 24, thumbnailSize.height() + 3 * list->fontMetrics().lineSpacing() + 8));
    dialog->layout->addWidget(list, 1);
    return list;
}

// Thumbnails arriving together are shown in one pass, so the list lays
// itself out and repaints once per batch rather than once per picture.
void showArrivingThumbnails(ThumbnailCache* thumbnails, QListWidget* list, const std::shared_ptr<GalleryState>& state,
                            QObject* owner)
{
    auto* flush = new QTimer(owner);
    flush->setSingleShot(true);
    flush->setInterval(30);
    QObject::connect(thumbnails, &ThumbnailCache::ready, flush, [state, flush](const QString& path, const QImage& image) {
        // A second image for the same path replaces the first, so a batch holds one image per
        // picture.
        state->arrived.insert(path, image);
        // A running timer is left alone: restarting it would postpone the pass for as long as
        // pictures keep coming. Images arriving at 0, 10 and 25 ms are shown together at about 30
        // ms.
        if (!flush->isActive())
            flush->start();
    });
    QObject::connect(flush, &QTimer::timeout, list, [state, list] {
        // Holds back repaints until all icons of the batch are set.
        list->setUpdatesEnabled(false);
        for (auto it = state->arrived.cbegin(); it != state->arrived.cend(); ++it) {
            // A refill may have dropped the picture since its thumbnail was requested; value()
            // then gives null and the image is skipped.
            if (QListWidgetItem* item = state->itemsByPath.value(it.key()))
                item->setIcon(QIcon(QPixmap::fromImage(it.value())));
        }
        state->arrived.clear();
        list->setUpdatesEnabled(true);
    });
}

// Lists the folder's pictures again, only the favorites when asked.
void fillGallery(GalleryState& state, QListWidget* list, bool favoritesOnly, ThumbnailCache* thumbnails,
                 const QString& folder, const QIcon& placeholder)
{
    // clear() deletes the items, so the index must be emptied with it, or a late thumbnail would
    // reach a deleted item.
    list->clear();
    state.itemsByPath.clear();
    // QDir::Time puts the newest picture first. Name filters ignore case by default, so "A.PNG" is
    // listed too, while "a.jpeg" is not.
    const QFileInfoList files =
        QDir(folder).entryInfoList({ QStringLiteral("*.png"), QStringLiteral("*.jpg") }, QDir::Files, QDir::Time);
    QList<std::pair<QFileInfo, QString>> shown;
    // Cells as wide as the longest name: a file name cut before its
    // extension was the rule, not the exception.
    int width = thumbnailSize.width() + 24;
    // The first pass only filters and measures, because the cell width is known only after the
    // last name; the items are made in a second pass.
    for (const QFileInfo& file : files) {
        const QString name = file.fileName();
        const bool favorite = state.favorites.contains(name);
        if (favoritesOnly && !favorite)
            continue;
        const QString text = favorite ? QStringLiteral("★ ") + name : name;
        // The star counts towards the width. A label of 200 pixels gives a cell of 224, while one
        // of 100 leaves it at 168.
        width = qMax(width, list->fontMetrics().horizontalAdvance(text) + 24);
        shown.append({ file, text });
    }
    // Every item says the cell's size: of equal items the view sizes all
    // by one of them (its last), and a favorite's star made that one
    // narrower than the rest.
    const QSize cell(width, list->gridSize().height());
    list->setGridSize(cell);
    for (const auto& [file, text] : std::as_const(shown)) {
        const QString name = file.fileName();
        auto* item = new QListWidgetItem(text);
        item->setSizeHint(cell);
        // The label may carry a star, so the bare name is stored beside it; the buttons build
        // their paths from this value.
        item->setData(Qt::UserRole, name);
        item->setToolTip(name);
        // Known thumbnails show at once; the others arrive from the workers.
        if (const std::optional<QImage> image = thumbnails->thumbnail(file); image && !image->isNull())
            item->setIcon(QIcon(QPixmap::fromImage(*image)));
        else
            item->setIcon(placeholder);
        // The key must have the same form as the path that ready reports, or the thumbnail would
        // not find its item.
        state.itemsByPath.insert(file.absoluteFilePath(), item);
        list->addItem(item);
    }
}

// Takes the first entry naming the file out of the favorites, or adds it.
void toggleFavorite(QJsonArray& favorites, const QString& name)
{
    qsizetype first = -1;
    for (qsizetype i = 0; i < favorites.size() && first < 0; ++i) {
        // toString() turns a non-string entry into an empty string; the isString() test keeps such
        // an entry from matching an empty name.
        if (favorites.at(i).toString() == name && favorites.at(i).isString())
            first = i;
    }
    if (first >= 0)
        favorites.removeAt(first);
    else
        favorites.append(name);
}

}  // namespace

ToolDialog* buildGallery(const StudioContext& services, QWidget* parent, MinecraftInstance* instance)
{
    auto state = std::make_shared<GalleryState>();
    const QJsonValue stored = readFeatures(instance->instanceRoot()).value(QStringLiteral("screenshotFavorites"));
    // A missing value, or one of another type, counts as no favorites.
    state->favorites = stored.isArray() ? stored.toArray() : QJsonArray();
    const QString folder = screenshotsFolder(instance);

    auto* dialog = new ToolDialog(parent, tr("Screenshot gallery"));
    dialog->setObjectName(QStringLiteral("screenshotGallery"));
    auto* favoritesOnly = new QCheckBox(tr("Favorites only"), dialog);
    favoritesOnly->setObjectName(QStringLiteral("favoritesOnly"));
    dialog->layout->addWidget(favoritesOnly, 0);
    QListWidget* list = addScreenshotList(dialog);
    // A transparent picture of full size holds the place of a thumbnail that is still being made
    // or came back null.
    QPixmap waiting(thumbnailSize);
    waiting.fill(Qt::transparent);
    const QIcon placeholder(waiting);

    auto* thumbnails = new ThumbnailCache(thumbnailSize, dialog);
    showArrivingThumbnails(thumbnails, list, state, dialog);

    // Reads the checkbox when called, so the same lambda serves the first fill, the filter and the
    // favorite button.
    const auto refill = [state, list, favoritesOnly, thumbnails, folder, placeholder] {
        fillGallery(*state, list, favoritesOnly->isChecked(), thumbnails, folder, placeholder);
    };
    // Comes after the connection to ready, since filling the list is what requests the thumbnails.
    refill();
    QObject::connect(favoritesOnly, &QCheckBox::toggled, dialog, refill);

    // Gives an empty name when there is no current item, as in an empty gallery; each button tests
    // for that first.
    const auto currentName = [list]() -> QString {
        const QListWidgetItem* item = list->currentItem();
        return item ? item->data(Qt::UserRole).toString() : QString();
    };
    dialog->addButton(tr("TOGGLE FAVORITE"), [=] {
        const QString name = currentName();
        if (name.isEmpty())
            return;
        toggleFavorite(state->favorites, name);
        // Stores the whole array, not just the change.
        setFeature(dialog, instance, QStringLiteral("screenshotFavorites"), state->favorites);
        // Needed even without the filter, as the star changes the label and perhaps the cell
        // width. With the filter on, a picture that is no longer a favorite leaves the list.
        refill();
    });
    dialog->addButton(tr("VIEW SELECTED"), [=] {
        const QString name = currentName();
        if (!name.isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(folder + QLatin1Char('/') + name));
    });
    dialog->addButton(tr("EXPORT SELECTED"), [=] {
        const QString name = currentName();
        if (name.isEmpty())
            return;
        services.prompts->saveFileName(dialog, tr("Export screenshot"), name, tr("Images (*.png *.jpg)"),
                                       [dialog, source = folder + QLatin1Char('/') + name](const QString& target) {
                                           if (target.isEmpty())
                                               return;
                                           // QFile::copy never overwrites, so an existing target
                                           // fails and leads to this message.
                                           if (!QFile::copy(source, target))
                                               report(dialog, tr("Export failed"), tr("Choose a new destination file."));
                                       });
    });
    dialog->doneButton();
    return dialog;
}

void gallery(const StudioContext& services, QWidget* parent, MinecraftInstance* instance)
{
    // The favorite button holds the raw instance pointer, so the instance is passed along for the
    // page to close with it.
    openPage(buildGallery(services, parent, instance), instance);
}

ToolDialog* buildPrivacyEditor(const StudioContext& services, QWidget* parent, const QString& file, const QImage& image)
{
    auto* dialog = new ToolDialog(parent, tr("Screenshot privacy editor"));
    dialog->setObjectName(QStringLiteral("screenshotPrivacyEditor"));
    dialog->addText(tr("Drag a rectangle over coordinates or private text. Save writes a new copy."));
    auto* canvas = new PrivacyCanvas(image, dialog);
    dialog->layout->addWidget(canvas, 1);
    dialog->addButton(tr("PIXELATE SELECTION"), [canvas] { canvas->pixelateSelection(); });
    dialog->addButton(tr("BLACK OUT SELECTION"), [canvas] { canvas->blackOutSelection(); });
    dialog->addButton(tr("SAVE REDACTED COPY"), [services, dialog, canvas, file] {
        // The proposed copy lies beside its source: "/shots/a.png" gives "/shots/redacted.png".
        const QString suggested = QFileInfo(file).absolutePath() + QStringLiteral("/redacted.png");
        services.prompts->saveFileName(dialog, tr("Save image copy"), suggested, tr("PNG (*.png)"),
                                       [dialog, canvas](const QString& target) {
                                           if (target.isEmpty())
                                               return;
                                           // The image is read from the canvas only once a target
                                           // is chosen, so the copy holds the edits made up to
                                           // then.
                                           if (!saveRedactedCopy(canvas->image, target))
                                               report(dialog, tr("Save failed"), target);
                                       });
    });
    dialog->doneButton();
    return dialog;
}

void privacyEditor(const StudioContext& services, QWidget* parent, MinecraftInstance* instance)
{
    // The services are captured by value, because the answer may come after this function has
    // returned.
    services.prompts->openFileName(parent, tr("Screenshot to redact"), screenshotsFolder(instance),
                                   tr("Images (*.png *.jpg)"), [services, parent](const QString& file) {
                                       if (file.isEmpty())
                                           return;
                                       const BoundedImage loaded = readBoundedImage(file);
                                       // An oversized picture and an undecodable one both end
                                       // here, so this path never opens the editor on a null
                                       // image.
                                       if (loaded.tooLarge || loaded.image.isNull())
                                           return;
                                       openPage(buildPrivacyEditor(services, parent, file, loaded.image));
                                   });
}

}  // namespace Quorvale::Studio
