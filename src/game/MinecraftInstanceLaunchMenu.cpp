// The launch button's menu of a game instance.
#include "game/MinecraftInstance.h"

#include "game/GameServices.h"
#include "game/PackProfile.h"
#include "game/auth/AccountList.h"
#include "game/auth/MinecraftAccount.h"
#include "game/launch/BaseProfiler.h"
#include "meta/Version.h"

#include <QActionGroup>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>

bool MinecraftInstance::supportsDemo()
{
    return Version(m_components->getComponentVersion("net.minecraft")) >= Version(QStringLiteral("1.3.1"));
}

void MinecraftInstance::populateLaunchMenu(QMenu* menu)
{
    const auto launchIn = [this](LaunchMode mode, MinecraftAccountPtr account = nullptr) {
        GameServices::get()->launch(this, mode, nullptr, std::move(account), QString());
    };

    QAction* normal = menu->addAction(tr("&Launch"));
    normal->setShortcut(QKeySequence::Open);
    connect(normal, &QAction::triggered, this, [launchIn] { launchIn(LaunchMode::Online); });

    QAction* offline = menu->addAction(tr("Launch &Offline"));
    offline->setShortcut(QKeySequence(tr("Ctrl+Shift+O")));
    connect(offline, &QAction::triggered, this, [launchIn] { launchIn(LaunchMode::Offline); });

    QAction* demo = menu->addAction(tr("Launch &Demo"));
    demo->setShortcut(QKeySequence(tr("Ctrl+Alt+O")));
    demo->setEnabled(supportsDemo());
    connect(demo, &QAction::triggered, this, [launchIn] { launchIn(LaunchMode::Demo); });

    AccountList* accounts = GameServices::get()->accounts();
    if (accounts && accounts->count() >= 2) {
        QMenu* accountMenu = menu->addMenu(tr("Launch &As"));
        for (int row = 0; row < accounts->count(); ++row) {
            const MinecraftAccountPtr account = accounts->at(row);
            QAction* entry = accountMenu->addAction(account->displayName());
            const QPixmap face = account->getFace(64, 64);
            entry->setIcon(face.isNull() ? QIcon::fromTheme("noaccount") : QIcon(face));
            // The entry keeps the account for as long as it exists.
            connect(entry, &QAction::triggered, this, [launchIn, account] { launchIn(LaunchMode::Online, account); });
        }
    }

    menu->addSeparator()->setText(tr("Profilers"));
    auto* profilers = new QActionGroup(menu);
    profilers->setExclusive(true);
    connect(profilers, &QActionGroup::triggered, this, [this](QAction* action) {
        settings()->set("Profiler", action->data());
        emit profilerChanged();
    });

    QAction* none = menu->addAction(tr("&No Profiler"));
    none->setData(QString());
    none->setCheckable(true);
    profilers->addAction(none);
    none->setChecked(true);

    const QString chosen = settings()->get("Profiler").toString();
    const auto factories = GameServices::get()->profilers();
    for (auto factory = factories.cbegin(); factory != factories.cend(); ++factory) {
        QAction* entry = menu->addAction(factory.value()->name());
        entry->setData(factory.key());
        entry->setCheckable(true);
        // In the exclusive group, checking this entry unchecks "No Profiler".
        profilers->addAction(entry);
        entry->setChecked(chosen == factory.key());
        QString error;
        entry->setEnabled(factory.value()->check(&error));
    }
}
