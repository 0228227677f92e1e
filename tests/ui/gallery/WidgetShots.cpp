/*
 * Builds dialogs and widgets with prepared contents and returns them open, or as a picture where
 * the window cannot stay open. makeFixtures() must come first, and its result must be held while
 * shots run: the loader and mod detail shots reach the instances and the mod file through the
 * pointer it sets. Loader data comes from a local metadata service, so those shots handle events
 * until the list has arrived and the page has settled. The remaining shots need no fixtures and
 * make their data on the spot.
 */
#include "WidgetShots.h"

#include "TestVersionList.h"
#include "game/GameFixtures.h"

#include "content/Mod.h"
#include "content/ModUtils.h"
#include "core/archives/ArchiveWriter.h"
#include "game/MetadataAccess.h"
#include "ui/dialogs/InstallLoaderDialog.h"
#include "ui/dialogs/InstallLoaderPage.h"
#include "ui/dialogs/NewComponentDialog.h"
#include "ui/dialogs/OptionalModDialog.h"
#include "ui/dialogs/ScrollMessageBox.h"
#include "ui/dialogs/UntrustedModsDialog.h"
#include "ui/dialogs/VersionSelectDialog.h"
#include "ui/pages/PageContainer.h"
#include "ui/widgets/CheckComboBox.h"
#include "ui/widgets/CustomCommands.h"
#include "ui/widgets/EnvironmentVariables.h"
#include "ui/widgets/InfoFrame.h"
#include "ui/widgets/VersionSelectWidget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

namespace Gallery::WidgetShots {

// Owns what several shots share: the metadata service with its folder, the settings, two instances
// and a mod file. The order of the fields matters, because destruction runs from the bottom up:
// the instances go first, then the settings they point to, then the service and its folder.
class Fixtures {
public:
    Fixtures()
    {
        // The metadata is put on the server before any instance loads its components, so a lookup
        // started by a load finds it there.
        MetaTree::gameWithLoaders().serve(meta.net.server);
        global = game_fixtures::makeGlobalSettings(meta.path() + "/global.cfg");
        plain = instance("survival", { gameEntry() });
        withQuilt = instance("quilted", { gameEntry(), game_fixtures::component("org.quiltmc.quilt-loader", "0.26.0",
                                                                           { { "cachedName", "Quilt Loader" },
                                                                             { "cachedVersion", "0.26.0" } }) });
        modFile = meta.path() + "/sodium-extra.jar";
        writeMod();
    }

    // Waits for updates of both profiles before any field is destroyed. An update still running
    // would otherwise outlive the profile and the server it works with.
    ~Fixtures()
    {
        for (auto* list : { plain.get(), withQuilt.get() })
            game_fixtures::waitForUpdate(list->getPackProfile());
    }

    MetaServiceFixture meta;
    std::unique_ptr<INISettingsObject> global;
    std::unique_ptr<MinecraftInstance> plain;
    // Already has the Quilt loader, so that choosing Fabric for it raises the conflict question;
    // plain has the game alone and raises none.
    std::unique_ptr<MinecraftInstance> withQuilt;
    // Path of the jar that writeMod() creates in the service's folder and modDetails() reads,
    // valid as long as the fixtures live.
    QString modFile;

private:
    static QJsonObject gameEntry()
    {
        return game_fixtures::component("net.minecraft", "1.21.11",
                                        { { "important", true }, { "cachedName", "Minecraft" },
                                          { "cachedVersion", "1.21.11" } });
    }

    // Writes the component file into a new folder, makes the instance over it and loads its
    // profile at once. It uses meta and global, so the constructor may call it only after global
    // is set.
    std::unique_ptr<MinecraftInstance> instance(const QString& id, const QJsonArray& components)
    {
        const QString folder = game_fixtures::makeInstanceFolder(meta.path() + "/instances", id,
                                                                  game_fixtures::componentFile(components));
        auto made = game_fixtures::makeInstance(global.get(), folder);
        made->getPackProfile()->load();
        return made;
    }

    // Draws an icon, encodes it as PNG in memory and packs it into a jar along with a Fabric
    // description.
    void writeMod()
    {
        QImage icon(64, 64, QImage::Format_ARGB32);
        icon.fill(QColor("#3b7dd8"));
        QPainter painter(&icon);
        // A 32 pixel square starting at 16 leaves a border of 16 on each side of the 64 pixel
        // icon.
        painter.fillRect(16, 16, 32, 32, QColor("#f2c14e"));
        // The painter has to let go of the image before the image is saved.
        painter.end();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        icon.save(&buffer, "PNG");
        // Name and description carry section-sign formatting codes, and the description also has
        // "<with>" and "&", which would be misread if put into rich text unescaped. The icon's
        // path must equal the name under which the PNG is added below.
        const QJsonObject details{
            { "schemaVersion", 1 },
            { "id", "sodium_extra" },
            { "version", "0.6.0" },
            { "name", QString::fromUtf8("Sodium Extra \u00a7a(Fabric)") },
            { "description", QString::fromUtf8("Adds \u00a7lextra options\u00a7r to the video settings: fog, "
                                               "particles, sky and \u00a7canimations\u00a7r. Works <with> any "
                                               "shader pack & resource pack.") },
            { "authors", QJsonArray{ "FlashyReese", "Sample Author" } },
            { "license", "LGPL-3.0-only" },
            { "icon", "assets/sodium_extra/icon.png" },
            { "contact", QJsonObject{ { "homepage", "https://example.org/sodium-extra" },
                                      { "issues", "https://example.org/sodium-extra/issues" } } },
        };
        VRKZip::ArchiveWriter writer(modFile);
        writer.open();
        writer.addFile("fabric.mod.json", QJsonDocument(details).toJson());
        writer.addFile("assets/sodium_extra/icon.png", png);
        // A zip's directory is written at its end, so the jar can be read only after this call.
        writer.close();
    }
};

namespace {

// A borrowed pointer to the live fixtures, null before makeFixtures() and after the last owner
// lets go. The shots use it without a check.
Fixtures* current = nullptr;

// Lets the page's fade-in end.
void settle()
{
    // Takes the full 400 ms even when nothing is pending, since a fade is driven by timers and
    // offers no condition to test.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 400)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Lets queued work (loads from the loopback service) run for up to ten seconds.
template <class Done>
void waitFor(Done done)
{
    // The condition is tested before events are handled, so one that already holds costs nothing.
    // After ten seconds the function returns just the same, and the caller goes on with whatever
    // has arrived.
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Opens the dialog and returns it once its selected page has its versions. The dialog has no
// parent; the caller owns it.
InstallLoaderDialog* shownLoaderDialog(MinecraftInstance* instance)
{
    auto* dialog = new InstallLoaderDialog(instance->getPackProfile(), QString());
    dialog->show();
    auto* page = dynamic_cast<InstallLoaderPage*>(dialog->findChild<PageContainer*>()->selectedPage());
    const auto list = metadataIndex()->get("net.fabricmc.fabric-loader");
    // Two conditions, because a loaded list does not yet mean the page has caught up: its progress
    // bar must be hidden as well. isHidden() asks whether the bar itself was hidden, whatever the
    // state of its parents.
    waitFor([&] {
        return list->isLoaded() && page->findChild<QProgressBar*>("sneakyProgressBar")->isHidden();
    });
    settle();
    return dialog;
}

// A picture of a window that cannot stay open for the gallery.
QWidget* picture(const QPixmap& pixmap)
{
    // The label is sized in logical units: a pixmap of 560 by 400 pixels at a ratio of 2 gives 280
    // by 200. A null pixmap gives an empty label.
    auto* label = new QLabel;
    label->setPixmap(pixmap);
    label->resize(pixmap.deviceIndependentSize().toSize());
    return label;
}

} // namespace

// Allows one set of fixtures at a time, since there is a single pointer to them. The deleter
// clears that pointer first, so nothing can reach the fixtures through it while the destructor is
// still handling events.
std::shared_ptr<Fixtures> makeFixtures()
{
    current = new Fixtures;
    return std::shared_ptr<Fixtures>(current, [](Fixtures* fixtures) {
        current = nullptr;
        delete fixtures;
    });
}

QWidget* versionDialog(ThemeManager&)
{
    auto* list = new TestVersionList({ BaseVersionList::VersionPointerRole, BaseVersionList::VersionRole,
                                       BaseVersionList::VersionIdRole, BaseVersionList::TypeRole,
                                       BaseVersionList::RecommendedRole, TestVersionList::SortRole,
                                       TestVersionList::TimeRole });
    QList<TestVersionRow> rows;
    const std::tuple<const char*, const char*, const char*> versions[] = {
        { "1.21.11", "release", "2025-12-09" }, { "1.21.10", "release", "2025-10-07" },
        { "25w41a", "snapshot", "2025-10-08" }, { "1.21.9", "release", "2025-09-30" },
        { "1.21.8", "release", "2025-07-17" },  { "1.21.5", "release", "2025-03-25" },
        { "1.20.6", "release", "2024-04-29" },  { "1.20.1", "release", "2023-06-12" },
    };
    // Counts down from 100, so the eight rows get 100 to 93 and a descending sort keeps the order
    // of the table. The dates would not: 25w41a is a day later than 1.21.10 but stands below it.
    qint64 sort = 100;
    for (const auto& [name, type, day] : versions) {
        TestVersionRow row;
        row.version = name;
        row.type = type;
        row.recommended = row.version == "1.21.11";
        // A fixed hour in UTC keeps the stored moment the same in each time zone.
        row.time = QDateTime(QDate::fromString(day, Qt::ISODate), QTime(10, 0), Qt::UTC);
        row.sort = sort--;
        rows.append(row);
    }
    list->setRows(rows);
    auto* dialog = new VersionSelectDialog(list, "Change Minecraft version");
    // Makes the dialog the owner of the list, so both go together when the dialog is deleted.
    list->setParent(dialog);
    dialog->setCurrentVersion("1.21.10");
    // What exec() does, without its modal loop.
    auto* chooser = dialog->findChild<VersionSelectWidget*>();
    chooser->initialize(list);
    dialog->show();
    return dialog;
}

QWidget* loaderDialog(ThemeManager&)
{
    return shownLoaderDialog(current->plain.get());
}

// Presses OK on the instance that has Quilt and photographs the question that follows. The dialog
// belongs to a unique_ptr and ends with this function, taking the question with it, so a picture
// is returned in its place.
QWidget* loaderConflict(ThemeManager&)
{
    std::unique_ptr<InstallLoaderDialog> dialog(shownLoaderDialog(current->withQuilt.get()));
    // The conflict question opens over the dialog without waiting.
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    QPixmap shot;
    // The box is looked up among the dialog's children and used only if visible. It is grabbed
    // before reject() closes it; if none has opened, the pixmap stays null and the label empty.
    if (auto* box = dialog->findChild<QMessageBox*>(); box && box->isVisible()) {
        QApplication::processEvents();
        shot = box->grab();
        box->reject();
    }
    return picture(shot);
}

// Uses show() because exec() would not return until the dialog is closed; the dialogs below do the
// same.
QWidget* newComponentDialog(ThemeManager&)
{
    auto* dialog = new NewComponentDialog("My Tweaks");
    dialog->setTakenUids({ "org.zentrik.custom.other" });
    dialog->show();
    return dialog;
}

QWidget* optionalModsDialog(ThemeManager&)
{
    auto* dialog = new OptionalModDialog(nullptr, { "Sodium Extra", "Reese's Sodium Options", "Iris Shaders",
                                                    "Mod Menu", "Zoomify" });
    dialog->show();
    return dialog;
}

QWidget* untrustedModsDialog(ThemeManager&)
{
    auto* dialog = new UntrustedModsDialog({ "https://files.example.net/mods/fastchest-1.4.jar",
                                             "https://cdn.example.org/dl/betterf3-12.0.jar" });
    dialog->show();
    return dialog;
}

QWidget* scrollMessageBox(ThemeManager&)
{
    // The list of updates is HTML with bold names, arrows and a link, to show that the box renders
    // rich text.
    auto* box = new ScrollMessageBox(
        nullptr, "Review updates", "The following mods will be updated:",
        "<b>Sodium</b> 0.6.0 &rarr; 0.6.5<br><b>Lithium</b> 0.14.0 &rarr; 0.14.3<br>"
        "<b>Mod Menu</b> 13.0.0 &rarr; 13.0.2<br><a href=\"https://example.org/changelog\">Change log</a>",
        "Don't show again");
    box->show();
    return box;
}

QWidget* modDetails(ThemeManager&)
{
    Mod mod{ QFileInfo(current->modFile) };
    // Runs the parsing here and now, so the details are complete before the frame is given the
    // mod. The mod is a local that ends with this function; the frame can show later only what
    // showMod() has taken from it.
    ModUtils::process(mod, ModUtils::ProcessingLevel::Full);
    auto* frame = new InfoFrame;
    frame->showMod(mod);
    frame->resize(560, 150);
    frame->show();
    return frame;
}

// Composes one picture from two windows, because an open popup is a window of its own and grabbing
// the host would leave it out. The host is temporary and is deleted on return.
QWidget* openCheckComboBox(ThemeManager&)
{
    auto host = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(host.get());
    auto* combo = new CheckComboBox(host.get());
    auto* model = new QStringListModel({ "1.21.11", "1.21.10", "1.21.8", "1.20.6", "1.20.1", "1.19.4" }, combo);
    combo->setDefaultText("All versions");
    combo->setSourceModel(model);
    // Ticks rows 0 and 3, "1.21.11" and "1.20.6", so the picture has ticked and unticked rows.
    combo->setItemCheckState(0, Qt::Checked);
    combo->setItemCheckState(3, Qt::Checked);
    layout->addWidget(combo);
    layout->addStretch();
    host->resize(280, 60);
    host->show();
    QApplication::processEvents();
    combo->showPopup();
    QApplication::processEvents();
    QWidget* popup = combo->view()->window();
    // Both grabs and the offset are taken while the popup is open, as its place and contents count
    // only until hidePopup().
    const QPixmap base = host->grab();
    const QPixmap list = popup->grab();
    QPoint offset = popup->geometry().topLeft() - host->mapToGlobal(QPoint(0, 0));
    // A popup that opens left of or above the host has a negative offset and would be cut off. It
    // is moved to the edge instead: (-4, 45) becomes (0, 45).
    offset.setX(std::max(0, offset.x()));
    offset.setY(std::max(0, offset.y()));
    combo->hidePopup();
    const qreal ratio = base.devicePixelRatio();
    // Large enough for both parts: a 280 by 60 host with a 280 by 150 popup at (0, 50) gives 280
    // by 200.
    const QSize size(std::max(host->width(), offset.x() + popup->width()),
                     std::max(host->height(), offset.y() + popup->height()));
    // The size is multiplied into device pixels, 560 by 400 at a ratio of 2, and the ratio is then
    // set so that the painter can go on using logical coordinates.
    QPixmap composed(size * ratio);
    composed.setDevicePixelRatio(ratio);
    // A new pixmap has undefined contents, and host and popup need not cover all of it.
    composed.fill(host->palette().window().color());
    QPainter painter(&composed);
    painter.drawPixmap(0, 0, base);
    painter.drawPixmap(offset, list);
    painter.end();
    return picture(composed);
}

QWidget* customCommands(ThemeManager&)
{
    auto* editor = new CustomCommands;
    editor->initialize(true, true, "", "$INST_JAVA -version", "mangohud --dlsym", "notify-send \"$INST_NAME closed\"");
    // Widens the editor to at least 560 and leaves the height alone, since expandedTo() takes the
    // larger value per side: a hint of 420 by 180 becomes 560 by 180.
    editor->resize(editor->sizeHint().expandedTo(QSize(560, 0)));
    editor->show();
    return editor;
}

QWidget* environmentVariables(ThemeManager&)
{
    auto* editor = new EnvironmentVariables;
    editor->initialize(true, true,
                       { { "MESA_GL_VERSION_OVERRIDE", "4.6" }, { "__GL_THREADED_OPTIMIZATIONS", "1" },
                         { "ALSOFT_DRIVERS", "pulse" } });
    // The widget has no parent whose layout could size it, so this size is the one in the picture.
    editor->resize(680, 280);
    editor->show();
    return editor;
}

} // namespace Gallery::WidgetShots
