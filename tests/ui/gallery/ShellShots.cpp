/*
 * Builds the launch panel, the skin preview, the skin dialog and the styled menu with fixed sample
 * content and registers them with the gallery. The public functions are thin: they call helpers in
 * the inner namespace, which fill the widgets from offline or made-up accounts and a picture drawn
 * on demand. That picture is kept as a file in the working directory and used again by later
 * calls.
 */
#include "ShellShots.h"
#include "Gallery.h"

#include "auth/MinecraftAccount.h"
#include "shell/AccountSkinDialog.h"
#include "shell/AccountSkinWidget.h"
#include "shell/LaunchHero.h"
#include "shell/ShellServices.h"
#include "shell/VeskMenu.h"
#include "ui/FileChooser.h"

#include <QComboBox>
#include <QDir>
#include <QJsonObject>
#include <QTabWidget>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

namespace Gallery {

// A namespace of its own: the gallery's files compile in batches.
namespace shellshots {

// Both launch shots come through here and differ only in the cover path, so a change to the sample
// profiles, size or account shows in both.
LaunchHero* hero(const QString& cover)
{
    auto* panel = new LaunchHero({ .shell = Quorvale::ShellServices::get() });
    panel->resize(720, 520);
    auto* profiles = new QComboBox;
    profiles->addItems({ "Survival 1.21.11", "Creative 1.21.11" });
    panel->addControls(profiles, new QPushButton("EDIT"));
    panel->setProfileHint("Survival 1.21.11");
    panel->setBackgroundImage(cover);
    panel->setLaunchEnabled(true);
    panel->skinWidget->setAccount(MinecraftAccount::createOffline("Alex"));
    return panel;
}

// A cover picture made here: a sky and a hill.
QString coverPicture()
{
    const QString path = QDir::current().filePath("gallery-cover.png");
    // An existing file is returned as it is, also one from an earlier run in the same directory.
    // After a change to the drawing below, the old file must be deleted for the change to show.
    if (QFile::exists(path))
        return path;
    QImage image(960, 540, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 540);
    sky.setColorAt(0, QColor("#3b6ea8"));
    sky.setColorAt(1, QColor("#f2c27b"));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor("#2f6b3a"));
    painter.setPen(Qt::NoPen);
    // The centre lies below the picture, so only the top of the ellipse is seen: 700 - 330 = 370,
    // which leaves a hill of 170 pixels in a height of 540.
    painter.drawEllipse(QPoint(300, 700), 700, 330);
    // Painting is ended before the image is saved, so that the file holds the finished picture.
    painter.end();
    image.save(path);
    return path;
}

// A signed-in looking account with a public profile, so the dialog shows
// both its tabs; no token, nothing leaves the machine.
MinecraftAccountPtr profileAccount()
{
    return MinecraftAccount::loadFromJsonV3(QJsonObject{
        { "type", "MSA" },
        { "profile", QJsonObject{ { "id", "0123456789abcdef0123456789abcdef" }, { "name", "Alex" } } },
    });
}

QWidget* skinDialog(int tab)
{
    auto* dialog = new AccountSkinDialog({ .files = FileChooser::get(), .shell = Quorvale::ShellServices::get() }, profileAccount());
    // Index 0 is the skin tab and 1 the profile tab, as the two callers below use them. If no tab
    // widget has this name, the dialog is returned as it opened.
    if (auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("quorvaleSkinTabs")))
        tabs->setCurrentIndex(tab);
    return dialog;
}

}  // namespace shellshots

QWidget* launchHero(ThemeManager&)
{
    return shellshots::hero(QString());
}

QWidget* launchHeroWithCover(ThemeManager&)
{
    return shellshots::hero(shellshots::coverPicture());
}

QWidget* skinPreview(ThemeManager&)
{
    auto* widget = new AccountSkinWidget({ .shell = Quorvale::ShellServices::get() });
    widget->setAccount(MinecraftAccount::createOffline("Alex"));
    widget->resize(200, 200);
    return widget;
}

QWidget* styledMenu(ThemeManager&)
{
    auto* menu = new VeskMenu("Instance");
    menu->addAction("Launch");
    menu->addAction("Launch offline");
    menu->addSeparator();
    menu->addAction("Edit...");
    menu->addAction("Back up worlds and mods");
    menu->addAction("Open folder");
    menu->addSeparator();
    menu->addAction("Delete");
    // Sized by hand because the menu is returned without being popped up. This must follow the
    // last action, as the size hint depends on the entries.
    menu->resize(menu->sizeHint());
    return menu;
}

QWidget* skinDialogSkinTab(ThemeManager&)
{
    return shellshots::skinDialog(0);
}
QWidget* skinDialogProfileTab(ThemeManager&)
{
    return shellshots::skinDialog(1);
}
}  // namespace Gallery

namespace {

// The shell's launch panel, skin preview and dialog, and styled menu.
const Gallery::AreaRegistrar shellArea("shell", [] {
    using namespace Gallery;
    // The text is the name of the shot and needn't match the function: the last skin dialog entry
    // is the one that opens the profile tab.
    return QList<Shot>{
        { "launch-hero", launchHero },
        { "launch-hero-cover", launchHeroWithCover },
        { "skin-preview", skinPreview },
        { "skin-dialog-skin-tab", skinDialogSkinTab },
        { "skin-dialog-namemc-tab", skinDialogProfileTab },
        { "styled-menu-open", styledMenu },
    };
});

} // namespace
