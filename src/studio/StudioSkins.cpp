#include "studio/StudioSkins.h"

#include "auth/AccountList.h"
#include "shell/AccountSkinWidget.h"
#include "shell/ShellServices.h"
#include "shell/SkinModel.h"
#include "shell/SkinOpenGLWindow.h"
#include "studio/StudioContext.h"
#include "studio/StudioKit.h"
#include "studio/StudioPrompts.h"
#include "studio/StudioServices.h"
#include "studio/ToolDialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QVBoxLayout>

#include <memory>

namespace Quorvale::Studio {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Quorvale::Studio", text);
}

MinecraftAccountPtr defaultAccount(const StudioContext& services)
{
    AccountList* accounts = services.shell->accounts();
    return accounts ? accounts->defaultAccount() : MinecraftAccountPtr();
}

QString pageTitle(int tool)
{
    switch (tool) {
        case 41:
            return tr("Player poses");
        case 42:
            return tr("Skin lighting");
        case 43:
            return tr("Compare skins");
        default:
            return tr("Skin favorites");
    }
}

AccountSkinWidget* makePreview(const StudioContext& services, QWidget* page, const QString& name)
{
    auto* preview = new AccountSkinWidget({ .shell = services.shell }, page);
    preview->setObjectName(name);
    preview->setMinimumSize(300, 350);
    preview->setAccount(defaultAccount(services));
    return preview;
}

// "PREVIEW PNG" and the two comparison sides.
void choosePreviewSkin(const StudioContext& services, QWidget* page, AccountSkinWidget* preview)
{
    services.prompts->openFileName(page, tr("Preview skin"), QString(), tr("Minecraft skins (*.png)"),
                                   [page, preview](const QString& path) {
                                       if (path.isEmpty())
                                           return;
                                       if (!preview->previewSkinFile(path))
                                           report(page, tr("Invalid skin"),
                                                  tr("Choose a 64×64 or 64×32 Minecraft skin."));
                                   });
}

constexpr int longestFavoriteName = 80;

}  // namespace

QString skinFavoritesFolder(StudioServices* studio)
{
    return studio->dataRoot() + QStringLiteral("/account-skins/favorites");
}

QStringList skinFavoriteNames(const QString& folder)
{
    return QDir(folder).entryList({ QStringLiteral("*.png") }, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

ToolDialog* buildSkinStudio(const StudioContext& services, QWidget* parent, int tool)
{
    auto* dialog = new ToolDialog(parent, pageTitle(tool));
    dialog->setObjectName(QStringLiteral("skinStudio"));
    auto* row = new QHBoxLayout;
    AccountSkinWidget* first = makePreview(services, dialog, QStringLiteral("skinPreview"));
    row->addWidget(first, 1);
    AccountSkinWidget* second = nullptr;
    if (tool == 43) {
        second = makePreview(services, dialog, QStringLiteral("skinPreviewRight"));
        row->addWidget(second, 1);
    }
    dialog->layout->addLayout(row, 1);

    if (tool == 41) {
        auto* poses = new QComboBox(dialog);
        poses->setObjectName(QStringLiteral("skinPose"));
        poses->setAccessibleName(tr("Pose"));
        poses->addItems({ tr("Relaxed"), tr("Walking pose"), tr("Wide stance"), tr("Raised arm") });
        dialog->layout->addWidget(poses, 0);
        QObject::connect(poses, &QComboBox::currentIndexChanged, dialog, [first](int pose) {
            if (first->glView)
                first->glView->setPose(pose);
        });
    }
    if (tool == 42) {
        dialog->addText(tr("Brightness and directional light affect this preview only."));
        auto* brightnessLabel = new QLabel(tr("Brightness"), dialog);
        auto* brightness = new QSlider(Qt::Horizontal, dialog);
        brightness->setObjectName(QStringLiteral("skinBrightness"));
        brightness->setRange(40, 160);
        brightness->setValue(100);
        brightnessLabel->setBuddy(brightness);
        brightness->setAccessibleName(tr("Brightness"));
        auto* directionLabel = new QLabel(tr("Light direction"), dialog);
        auto* direction = new QSlider(Qt::Horizontal, dialog);
        direction->setObjectName(QStringLiteral("skinLightDirection"));
        direction->setRange(-180, 180);
        direction->setValue(35);
        directionLabel->setBuddy(direction);
        direction->setAccessibleName(tr("Light direction"));
        for (QWidget* widget : { static_cast<QWidget*>(brightnessLabel), static_cast<QWidget*>(brightness),
                                 static_cast<QWidget*>(directionLabel), static_cast<QWidget*>(direction) })
            dialog->layout->addWidget(widget, 0);
        const auto light = [first, brightness, direction] {
            if (first->glView)
                first->glView->setLighting(float(brightness->value()) / 100.0f, float(direction->value()));
        };
        QObject::connect(brightness, &QSlider::valueChanged, dialog, light);
        QObject::connect(direction, &QSlider::valueChanged, dialog, light);
    }

    if (tool == 43) {
        dialog->addButton(tr("CHOOSE LEFT SKIN"), [services, dialog, first] { choosePreviewSkin(services, dialog, first); });
        dialog->addButton(tr("CHOOSE RIGHT SKIN"), [services, dialog, second] { choosePreviewSkin(services, dialog, second); });
    } else {
        dialog->addButton(tr("PREVIEW PNG"), [services, dialog, first] { choosePreviewSkin(services, dialog, first); });
    }

    if (tool != 41 && tool != 42 && tool != 43) {
        const QString folder = skinFavoritesFolder(services.studio);
        QDir().mkpath(folder);
        auto* favorites = new QListWidget(dialog);
        favorites->setObjectName(QStringLiteral("skinFavorites"));
        favorites->setAccessibleName(tr("Skin favorites"));
        // Four rows stay visible beside the preview, which takes the spare height.
        favorites->setMinimumHeight(favorites->fontMetrics().height() * 4 + 24);
        dialog->layout->addWidget(favorites, 0);
        favorites->ensurePolished();  // styled before filled: a bridge lays out rows as they come
        const auto refill = [favorites, folder] {
            favorites->clear();
            favorites->addItems(skinFavoriteNames(folder));
        };
        refill();
        QObject::connect(favorites, &QListWidget::currentTextChanged, dialog, [first, folder](const QString& name) {
            if (isPlainFileName(name))
                first->previewSkinFile(folder + QLatin1Char('/') + name);
        });
        dialog->addButton(tr("ADD FAVORITE SKIN"), [services, dialog, folder, refill] {
            services.prompts->openFileName(dialog, tr("Save skin favorite"), QString(), tr("Minecraft skins (*.png)"),
                                           [services, dialog, folder, refill](const QString& path) {
                if (path.isEmpty())
                    return;
                const SkinModel skin(path);
                if (!skin.isValid()) {
                    report(dialog, tr("Invalid skin"), path);
                    return;
                }
                askText(services.prompts, dialog, tr("Favorite name"), tr("Name"), QFileInfo(path).completeBaseName(),
                        [dialog, folder, refill, image = skin.image()](const QString& name) {
                            if (!isPlainFileName(name) || name.size() > longestFavoriteName)
                                return;
                            const QString target = folder + QLatin1Char('/') + name + QStringLiteral(".png");
                            if (QFile::exists(target)) {
                                report(dialog, tr("Name exists"), tr("Choose a different favorite name."));
                                return;
                            }
                            if (!image.save(target))
                                report(dialog, tr("Save failed"), target);
                            refill();
                        });
            });
        });
        dialog->addButton(tr("USE FAVORITE AS LOCAL PROFILE PREVIEW"), [services, dialog, favorites, folder] {
            const QListWidgetItem* item = favorites->currentItem();
            if (!item)
                return;
            const MinecraftAccountPtr account = defaultAccount(services);
            QString error;
            if (!Quorvale::importAccountSkin(services.shell, account, folder + QLatin1Char('/') + item->text(), &error)) {
                report(dialog, tr("Skin import failed"), error);
                return;
            }
            if (AccountList* accounts = services.shell->accounts())
                accounts->accountChanged();
        });
    }
    dialog->doneButton();
    return dialog;
}

void skinStudio(const StudioContext& services, QWidget* parent, int tool)
{
    openPage(buildSkinStudio(services, parent, tool));
}

}  // namespace Quorvale::Studio
