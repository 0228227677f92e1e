#pragma once

// The services the windows of the widget floor and above may use, as plain
// pointers. The application fills one set when it starts (the only place that
// looks them up) and hands it to every window it opens; a window hands the
// services its children need on to them. A window or page takes a small
// `Services` struct of just what it uses; one that opens other windows keeps
// the whole set in it (a field named `ui`) to pass on. Tests fill the fields
// with their fakes.

class AccountSignIn;
class AuthEnvironment;
class ContentDownloadOpener;
class DownloadCenterOpener;
class FileChooser;
class GameServices;
class InstanceLaunchHook;
class InstanceServices;
class InstanceWindowServices;
class JavaEnvironment;
class LaunchServices;
class LaunchStepServices;
class NewInstancePageMakers;
class SettingsServices;
class SettingsStores;
class ShortcutServices;
class ThemeServices;
class WindowOpeners;

namespace Meta {
class MetaEnvironment;
}
namespace Net {
class Environment;
}
namespace Quorvale {
class DownloadList;
}
namespace Quorvale::Appearance {
class StudioChoosers;
}

struct UiServices {
    SettingsServices* settings = nullptr;
    InstanceServices* instances = nullptr;
    InstanceWindowServices* instanceWindow = nullptr;
    FileChooser* files = nullptr;
    Net::Environment* net = nullptr;
    ContentDownloadOpener* contentDownloads = nullptr;
    ThemeServices* themes = nullptr;
    GameServices* game = nullptr;
    LaunchServices* launch = nullptr;
    LaunchStepServices* launchSteps = nullptr;
    AuthEnvironment* auth = nullptr;
    AccountSignIn* signIn = nullptr;
    JavaEnvironment* java = nullptr;
    Meta::MetaEnvironment* meta = nullptr;
    InstanceLaunchHook* launchHook = nullptr;
    NewInstancePageMakers* newInstancePages = nullptr;
    // Null until the application has made its openers.
    WindowOpeners* openers = nullptr;
    ShortcutServices* shortcuts = nullptr;
    Quorvale::DownloadList* downloads = nullptr;
    // Null when the program has no download centre.
    DownloadCenterOpener* downloadCenter = nullptr;
    SettingsStores* stores = nullptr;
    Quorvale::Appearance::StudioChoosers* appearanceChoosers = nullptr;
};
