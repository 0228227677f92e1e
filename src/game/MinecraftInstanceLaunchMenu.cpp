// The launch button's menu of a game instance.
#include "game/MinecraftInstance.h"

#include "game/GameServices.h"
#include "game/PackProfile.h"
#include "auth/AccountList.h"
#include "auth/MinecraftAccount.h"
#include "launch/BaseProfiler.h"
#include "meta/Version.h"

#include <QIcon>
#include <QKeySequence>
#include <QPointer>

bool MinecraftInstance::supportsDemo()
{
    // The comparison includes 1.3.1 itself, so an instance on exactly that version still offers
    // the demo.
    return Version(m_components->getComponentVersion("net.minecraft")) >= Version(QStringLiteral("1.3.1"));
}

// Appends to the menu without clearing it, so entries already there stay in front. The triggers
// can run after this method has returned and therefore capture by value.
void MinecraftInstance::populateLaunchMenu(LaunchMenu& menu)
{
    // The menu can outlive the instance: the guarded pointer turns null when the instance is
    // destroyed, and the triggers then do nothing.
    const QPointer<MinecraftInstance> self(this);
    const auto launchIn = [self](LaunchMode mode, MinecraftAccountPtr account = nullptr) {
        if (self)
            GameServices::get()->launch(self, mode, nullptr, std::move(account), QString());
    };

    // The returned reference points into the list, and the next append may move its elements.
    // Finish setting up one entry before adding another.
    const auto add = [&menu](const QString& text, std::function<void()> trigger) -> LaunchMenuEntry& {
        LaunchMenuEntry entry;
        entry.text = text;
        entry.trigger = std::move(trigger);
        menu.append(std::move(entry));
        return menu.last();
    };
    add(tr("&Launch"), [launchIn] { launchIn(LaunchMode::Online); }).shortcut = QKeySequence(QKeySequence::Open);
    add(tr("Launch &Offline"), [launchIn] { launchIn(LaunchMode::Offline); }).shortcut = QKeySequence(tr("Ctrl+Shift+O"));
    LaunchMenuEntry& demo = add(tr("Launch &Demo"), [launchIn] { launchIn(LaunchMode::Demo); });
    demo.shortcut = QKeySequence(tr("Ctrl+Alt+O"));
    demo.enabled = supportsDemo();

    AccountList* accounts = GameServices::get()->accounts();
    // With fewer than two accounts there is nothing to choose between, so no account entries
    // appear.
    if (accounts && accounts->count() >= 2) {
        for (int row = 0; row < accounts->count(); ++row) {
            const MinecraftAccountPtr account = accounts->at(row);
            // The entry keeps the account for as long as it exists.
            LaunchMenuEntry& entry = add(account->displayName(), [launchIn, account] { launchIn(LaunchMode::Online, account); });
            const QPixmap face = account->getFace(64, 64);
            entry.icon = face.isNull() ? QIcon::fromTheme("noaccount") : QIcon(face);
            entry.submenu = tr("Launch &As");
        }
    }

    // A section has an empty trigger, and calling an empty std::function throws, so look at the
    // kind before running an entry.
    add(tr("Profilers"), {}).kind = LaunchMenuEntry::Kind::Section;
    const QString chosen = settings()->get("Profiler").toString();
    const auto choose = [self](const QString& key) {
        if (!self)
            return;
        self->settings()->set("Profiler", key);
        emit self->profilerChanged();
    };
    const QString group = QStringLiteral("profiler");
    LaunchMenuEntry& none = add(tr("&No Profiler"), [choose] { choose(QString()); });
    none.group = group;
    // The fallback: if the stored key matches no registered profiler, this entry stays checked.
    none.checked = true;
    const auto factories = GameServices::get()->profilers();
    for (auto factory = factories.cbegin(); factory != factories.cend(); ++factory) {
        const QString key = factory.key();
        LaunchMenuEntry& entry = add(factory.value()->name(), [choose, key] { choose(key); });
        QString error;
        // A profiler that fails its check stays listed but disabled, and it is still marked as
        // checked if it is the stored choice.
        entry.enabled = factory.value()->check(&error);
        // In the exclusive group, a checked entry unchecks "No Profiler".
        entry.group = group;
        entry.checked = chosen == key;
    }
}
