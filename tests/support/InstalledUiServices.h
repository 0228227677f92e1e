/*
 * Collects the window services into one UiServices value by asking each service's own static
 * getter at the moment of the call. Fakes therefore have to be in place before it runs, and should
 * outlive the window that is handed the result. The shell context helper builds on this one, and
 * the tool and studio helpers build on that in turn, so a service added here reaches them as well.
 */
#pragma once

#include "appearance/StudioChoosers.h"
#include "auth/AuthEnvironment.h"
#include "game/GameServices.h"
#include "game/controller/LaunchServices.h"
#include "game/steps/LaunchStepServices.h"
#include "instances/InstanceServices.h"
#include "instances/ShortcutServices.h"
#include "javainstall/JavaEnvironment.h"
#include "meta/MetaEnvironment.h"
#include "net/Environment.h"
#include "platforms/DownloadList.h"
#include "ui/FileChooser.h"
#include "ui/InstanceLaunchHook.h"
#include "ui/SettingsServices.h"
#include "ui/UiServices.h"
#include "ui/WindowOpeners.h"
#include "ui/dialogs/AccountSignIn.h"
#include "ui/dialogs/ContentDownloadOpener.h"
#include "ui/dialogs/DownloadCenterOpener.h"
#include "core/settings/SettingsStores.h"
#include "ui/dialogs/NewInstancePageMakers.h"
#include "ui/instance/InstanceWindowServices.h"
#include "ui/themes/ThemeServices.h"

// The window services as a test has installed them (its fakes through
// `X::Scoped`, the defaults elsewhere), for a window under test to be handed.
// A test that fakes one service may also set that field directly.
inline UiServices installedUiServices()
{
    // Designated initialisers have to follow the order in which UiServices declares its fields, so
    // a new entry goes at its declared position, not simply at the end. A field left out here
    // still compiles and takes its default from UiServices, so a forgotten service shows up only
    // when a window uses it.
    return {
        .settings = SettingsServices::get(),
        .instances = InstanceServices::get(),
        .instanceWindow = InstanceWindowServices::get(),
        .files = FileChooser::get(),
        .net = Net::Environment::get(),
        .contentDownloads = ContentDownloadOpener::get(),
        .themes = ThemeServices::get(),
        .game = GameServices::get(),
        .launch = LaunchServices::get(),
        .launchSteps = LaunchStepServices::get(),
        .auth = AuthEnvironment::get(),
        .signIn = AccountSignIn::get(),
        .java = JavaEnvironment::get(),
        .meta = Meta::MetaEnvironment::get(),
        .launchHook = InstanceLaunchHook::get(),
        .newInstancePages = NewInstancePageMakers::get(),
        .openers = WindowOpeners::installed(),
        .shortcuts = ShortcutServices::get(),
        .downloads = Quorvale::DownloadList::get(),
        .downloadCenter = DownloadCenterOpener::installed(),
        .stores = SettingsStores::installed(),
        .appearanceChoosers = Quorvale::Appearance::StudioChoosers::get(),
    };
}
