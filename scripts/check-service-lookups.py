#!/usr/bin/env python3
"""Checks that windows are handed their services instead of looking them up.

In the window floors (src/ui, src/shell, src/tools, src/studio) no file calls
`X::get()` or `X::installed()` of a service: the application looks each
service up once (`Application::uiServices`) and hands them down. The default
implementations of the window floors' own interfaces may reach the lower
floors' services (DEFAULTS). Files still being moved over are in PENDING:
reported, not failed. Prints every lookup and exits 1 when there is one.
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
FLOORS = ["src/ui", "src/shell", "src/tools", "src/studio"]

# Default implementations of interfaces a window floor declares.
DEFAULTS: set[str] = {
    # The settings pages' services without the application: the game and theme seams.
    "src/ui/SettingsServices.cpp",
    # The built-in sign-in runs the sign-in window with the launch and auth seams.
    "src/ui/dialogs/AccountSignIn.cpp",
}

# Files that still look services up while their move is under way.
PENDING: set[str] = {
    "src/shell/AccountListPage.cpp",
    "src/shell/AccountSkinDialog.cpp",
    "src/shell/AccountSkinWidget.cpp",
    "src/shell/MainWindow.cpp",
    "src/shell/MainWindowAccounts.cpp",
    "src/shell/MainWindowCommands.cpp",
    "src/shell/MainWindowHome.cpp",
    "src/shell/MainWindowHubs.cpp",
    "src/shell/MainWindowLibrary.cpp",
    "src/shell/Notices.cpp",
    "src/shell/ShellServices.cpp",
    "src/shell/SkinList.cpp",
    "src/shell/SkinManageDialog.cpp",
    "src/studio/AllInstances.cpp",
    "src/studio/InstanceLibraryPage.cpp",
    "src/studio/ServerBrowser.cpp",
    "src/studio/ServerRows.cpp",
    "src/studio/StudioCharts.cpp",
    "src/studio/StudioCollections.cpp",
    "src/studio/StudioCopies.cpp",
    "src/studio/StudioKit.cpp",
    "src/studio/StudioLibrary.cpp",
    "src/studio/StudioModTools.cpp",
    "src/studio/StudioScreenshots.cpp",
    "src/studio/StudioServices.cpp",
    "src/studio/StudioSkins.cpp",
    "src/studio/StudioSupport.cpp",
    "src/studio/StudioWorlds.cpp",
    "src/tools/ContentTools.cpp",
    "src/tools/DownloadCenter.cpp",
    "src/tools/InstanceStudio.cpp",
    "src/tools/SettingsProfiles.cpp",
    "src/ui/instance/InstanceWindow.cpp",
    "src/ui/instance/InstanceWindowServices.cpp",
    "src/ui/pages/global/APIPage.cpp",
    "src/ui/pages/global/ExternalToolsPage.cpp",
    "src/ui/pages/global/JavaPage.cpp",
    "src/ui/pages/global/LanguagePage.cpp",
    "src/ui/pages/global/LauncherPage.cpp",
    "src/ui/pages/global/ProxyPage.cpp",
    "src/ui/pages/instance/ContentActions.cpp",
    "src/ui/pages/instance/DataPackPage.cpp",
    "src/ui/pages/instance/ExternalResourcesPage.cpp",
    "src/ui/pages/instance/InstanceSettingsPage.cpp",
    "src/ui/pages/instance/LogFormatProxyModel.cpp",
    "src/ui/pages/instance/LogPage.cpp",
    "src/ui/pages/instance/ManagedPackPage.cpp",
    "src/ui/pages/instance/ModFolderPage.cpp",
    "src/ui/pages/instance/OtherLogsPage.cpp",
    "src/ui/pages/instance/ResourceFolderColumns.cpp",
    "src/ui/pages/instance/ScreenshotsPage.cpp",
    "src/ui/pages/instance/ServersPage.cpp",
    "src/ui/pages/instance/VersionPage.cpp",
    "src/ui/pages/instance/WorldListPage.cpp",
    "src/ui/pages/modplatform/ContentSettings.cpp",
    "src/ui/pages/modplatform/ModpackListSupport.cpp",
    "src/ui/pages/modplatform/ResourceModel.cpp",
    "src/ui/pages/modplatform/ResourcePackModels.cpp",
    "src/ui/pages/modplatform/atlauncher/AtlListModel.cpp",
    "src/ui/pages/modplatform/atlauncher/AtlOptionalModListModel.cpp",
    "src/ui/pages/modplatform/custom/CustomPage.cpp",
    "src/ui/pages/modplatform/ftb/ListModel.cpp",
    "src/ui/pages/modplatform/import/ImportPage.cpp",
    "src/ui/pages/modplatform/import_ftb/ListModel.cpp",
    "src/ui/pages/modplatform/legacy_ftb/ListModel.cpp",
    "src/ui/pages/modplatform/legacy_ftb/Page.cpp",
    "src/ui/pages/modplatform/technic/ListModel.cpp",
    "src/ui/pages/modplatform/technic/TechnicPage.cpp",
    "src/ui/widgets/AppearanceWidget.cpp",
    "src/ui/widgets/JavaSettingsWidget.cpp",
    "src/ui/widgets/LanguageSelectionWidget.cpp",
    "src/ui/widgets/MinecraftSettingsWidget.cpp",
    "src/ui/widgets/ModFilterWidget.cpp",
    "src/ui/widgets/VariableSizedImageObject.cpp",
}

lookup = re.compile(r"\b([A-Z]\w*(?:::[A-Z]\w*)*)::(get|installed)\(\)")


def code_lines(text):
    """Lines without // comments (enough for this check)."""
    for number, line in enumerate(text.splitlines(), 1):
        yield number, line.split("//", 1)[0]


failed = []
pending = 0
for floor in FLOORS:
    for path in sorted((root / floor).rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        name = path.relative_to(root).as_posix()
        if name in DEFAULTS:
            continue
        for number, line in code_lines(path.read_text(encoding="utf-8", errors="replace")):
            for match in lookup.finditer(line):
                where = f"{name}:{number}: {match.group(0)}"
                if name in PENDING:
                    pending += 1
                else:
                    failed.append(where)

for where in failed:
    print(f"service looked up in a window: {where}")
if pending:
    print(f"({pending} lookups left in {len(PENDING)} files being moved over)")
sys.exit(1 if failed else 0)
