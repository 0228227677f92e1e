/*
 * Builds the tabbed studio window for one game instance, with a page each for snapshots, profiles,
 * benchmarks, logs and appearance. The pages are filled by helpers that lay out widgets and
 * connect buttons to functions of the other tool modules, handing them the list or view to work
 * on. Handlers run long after the helpers have returned, so they capture pointers and strings by
 * value and use the dialog or one of its widgets as context, which ends the connection with the
 * window. Appearance choices go straight to a settings store shared by all instances; there is no
 * apply step.
 */
#include "tools/InstanceStudio.h"

#include "game/MinecraftInstance.h"
#include "appearance/Appearance.h"
#include "shell/FeatureStudioOpener.h"
#include "tools/LaunchRecovery.h"
#include "tools/SettingsProfiles.h"
#include "tools/SnapshotTools.h"
#include "tools/ToolContext.h"
#include "tools/ToolRunner.h"
#include "ui/FileChooser.h"
#include "ui/GuiUtil.h"
#include "ui/dialogs/GuardedDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace Quorvale {

namespace {

// A new object is made for each use. QSettings cannot be copied, but returning it like this
// constructs it directly in the caller. Qt lets objects opened with the same two names see each
// other's changes at once, so a value written by one handler is there for the next read.
QSettings appearanceStore()
{
    return QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance"));
}

// The button is created without a parent; adding it to a layout already set on a page makes that
// page its owner. The caller gets it back to connect it.
QPushButton* addButton(QVBoxLayout* layout, const QString& text, const QString& name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    layout->addWidget(button);
    return button;
}

// The box is set before its signal is connected, so showing a stored value does not write it
// again. Until the first toggle nothing is stored under the key: "autoBackup" then shows as on
// only because of the fallback, and other code reading the key needs the same default.
QCheckBox* addSwitch(QVBoxLayout* layout, const QString& text, const QString& key, bool fallback)
{
    auto* box = new QCheckBox(text);
    box->setChecked(appearanceStore().value(key, fallback).toBool());
    QObject::connect(box, &QCheckBox::toggled, box, [key](bool on) { appearanceStore().setValue(key, on); });
    layout->addWidget(box);
    return box;
}

// A wrapped label's height depends on its width, which is why the dialog follows its layout's
// height. The label is returned for callers that change its text or format later.
QLabel* addNote(QVBoxLayout* layout, const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    layout->addWidget(label);
    return label;
}

// The "Backups" page.
void addBackupsTab(const ToolContext& tools, QTabWidget* tabs, QDialog* studio, MinecraftInstance* instance)
{
    // The page has no parent until addTab hands it to the tab widget at the end of this function.
    auto* backups = new QWidget;
    auto* backupsLayout = new QVBoxLayout(backups);
    addNote(backupsLayout, QStringLiteral("Worlds, mods, options, servers and config. Restore keeps a safety snapshot."));
    auto* snapshots = new QListWidget;
    snapshots->setObjectName(QStringLiteral("quorvaleSnapshotList"));
    snapshots->setAccessibleName(QStringLiteral("Snapshots"));
    backupsLayout->addWidget(snapshots, 1);
    // Styled before it is filled: a list filled before its window has a
    // style lays its rows out without the theme's padding, closer than
    // their selection is drawn.
    snapshots->ensurePolished();
    refreshSnapshotList(snapshots, instance);
    // A restore that did not finish (cut short or failed) can be completed or undone here.
    auto* pending = new QWidget;
    pending->setObjectName(QStringLiteral("quorvaleRestorePending"));
    auto* pendingLayout = new QVBoxLayout(pending);
    pendingLayout->setContentsMargins(0, 0, 0, 0);
    QLabel* pendingText = addNote(pendingLayout, QString());
    pendingText->setObjectName(QStringLiteral("quorvaleRestorePendingText"));
    // Snapshot names are inserted into this text, so it is shown literally and never read as rich
    // text.
    pendingText->setTextFormat(Qt::PlainText);
    QPushButton* finish = addButton(pendingLayout, QStringLiteral("FINISH RESTORE"), QStringLiteral("quorvaleFinishRestore"));
    QPushButton* rollBack = addButton(pendingLayout, QStringLiteral("ROLL BACK RESTORE"), QStringLiteral("quorvaleRollBackRestore"));
    backupsLayout->addWidget(pending);
    // Asks for the pending restore afresh on each call, so the same lambda serves the first
    // display and every later update. It uses the instance pointer unchecked, so a caller that may
    // outlive the instance has to test for that first.
    const auto showPending = [pending, pendingText, rollBack, instance] {
        const std::optional<PendingRestore> restore = pendingRestore(instance);
        pending->setVisible(restore.has_value());
        if (!restore)
            return;
        // Without a safety snapshot there is nothing to go back to: the text then offers no
        // rollback and the button is disabled, leaving FINISH RESTORE as the only choice.
        pendingText->setText(restore->safety.isEmpty()
                                 ? QStringLiteral("The restore of %1 did not finish.").arg(restore->snapshot)
                                 : QStringLiteral("The restore of %1 did not finish. Finish it, or roll back to the safety snapshot %2.")
                                       .arg(restore->snapshot, restore->safety));
        rollBack->setEnabled(!restore->safety.isEmpty());
    };
    showPending();
    // One handler serves both buttons; back is false for finishing and true for rolling back, and
    // is passed on to resumePendingRestore.
    for (const bool back : { false, true }) {
        // The continuations run only while the studio (the busy window's parent) is open.
        QObject::connect(back ? rollBack : finish, &QPushButton::clicked, studio, [studio, snapshots, instance, showPending, back] {
            resumePendingRestore(studio, instance, back, [snapshots, guard = QPointer(instance), showPending](bool) {
                // The instance can be destroyed while the restore runs, and both calls below use
                // it. The outcome flag is ignored, because a failed attempt may also have changed
                // what is pending.
                if (!guard)
                    return;
                refreshSnapshotList(snapshots, guard);
                showPending();
            });
        });
    }
    // The tools reference may no longer be valid when a button is clicked, so the handlers copy
    // the members they need, here the shell.
    QObject::connect(addButton(backupsLayout, QStringLiteral("CREATE SNAPSHOT"), QStringLiteral("quorvaleCreateSnapshot")),
                     &QPushButton::clicked, studio, [shell = tools.shell, studio, snapshots, instance] {
                         backupInstance(shell, studio, instance, [snapshots, guard = QPointer(instance)](bool written) {
                             // The list is read again only if a snapshot was written and the
                             // instance still exists.
                             if (written && guard)
                                 refreshSnapshotList(snapshots, guard);
                         });
                     });
    QObject::connect(addButton(backupsLayout, QStringLiteral("RESTORE SELECTED SNAPSHOT"), QStringLiteral("quorvaleRestoreSnapshot")),
                     &QPushButton::clicked, studio, [shell = tools.shell, studio, snapshots, instance, showPending] {
                         // showPending is handed on so that the restore code can bring the pending
                         // row up to date.
                         restoreSelectedSnapshot(shell, snapshots, instance, studio, showPending);
                     });
    addSwitch(backupsLayout, QStringLiteral("Back up before mod updates"), QStringLiteral("autoBackup"), true);
    tabs->addTab(backups, QStringLiteral("Backups"));
}

// The "PvP profiles" page.
void addProfilesTab(const ToolContext& tools, QTabWidget* tabs, QDialog* studio, MinecraftInstance* instance)
{
    // Worked out once and captured as a string by both buttons, so saving, applying and listing
    // use the same folder.
    const QString profiles = profilesFolder(instance);
    auto* profilePage = new QWidget;
    auto* profileLayout = new QVBoxLayout(profilePage);
    addNote(profileLayout, QStringLiteral("Save sensitivity, keys, graphics and mod configuration. Worlds stay independent."));
    auto* profileList = new QListWidget;
    profileList->setObjectName(QStringLiteral("quorvaleProfileList"));
    profileList->setAccessibleName(QStringLiteral("Profiles"));
    profileLayout->addWidget(profileList, 1);
    // Polished before filling for the same reason as the snapshot list.
    profileList->ensurePolished();
    refreshProfileList(profileList, profiles);
    QObject::connect(addButton(profileLayout, QStringLiteral("SAVE CURRENT SETTINGS AS PROFILE"), QStringLiteral("quorvaleSaveProfile")),
                     &QPushButton::clicked, studio,
                     [studio, instance, profiles, profileList] { saveProfile(studio, instance, profiles, profileList); });
    QObject::connect(addButton(profileLayout, QStringLiteral("APPLY SELECTED PROFILE"), QStringLiteral("quorvaleApplyProfile")),
                     &QPushButton::clicked, studio,
                     [shell = tools.shell, studio, instance, profiles, profileList] { applySelectedProfile(shell, studio, instance, profileList, profiles); });
    tabs->addTab(profilePage, QStringLiteral("PvP profiles"));
}

// The "Benchmarks" page.
void addBenchmarksTab(const ToolContext& tools, QTabWidget* tabs, QDialog* studio, MinecraftInstance* instance)
{
    auto* benchPage = new QWidget;
    auto* benchLayout = new QVBoxLayout(benchPage);
    auto* benchView = new QPlainTextEdit;
    benchView->setObjectName(QStringLiteral("quorvaleBenchmarkView"));
    benchView->setAccessibleName(QStringLiteral("Benchmark results"));
    benchView->setReadOnly(true);
    // The view opens with instructions instead of empty; both buttons below are given this same
    // view to work on.
    benchView->setPlainText(QStringLiteral("Import a CSV with a frametime_ms column from a real gameplay capture. Average FPS and 1% low FPS are calculated from measured frame durations. Run the same scene and duration to compare presets."));
    benchLayout->addWidget(benchView, 1);
    QObject::connect(addButton(benchLayout, QStringLiteral("IMPORT FRAMETIME CSV"), QStringLiteral("quorvaleImportFrameTimes")),
                     &QPushButton::clicked, studio, [files = tools.ui.files, studio, instance, benchView] { importFrameTimes(files, studio, instance, benchView); });
    QObject::connect(addButton(benchLayout, QStringLiteral("LOAD SAVED RESULTS"), QStringLiteral("quorvaleLoadResults")),
                     &QPushButton::clicked, studio, [instance, benchView] { loadBenchmarkResults(instance, benchView); });
    tabs->addTab(benchPage, QStringLiteral("Benchmarks"));
}

// The "Logs & recovery" page.
void addLogsTab(const ToolContext& tools, QTabWidget* tabs, QDialog* studio, MinecraftInstance* instance)
{
    // The log path and instance root are taken as strings here, so the timer below never has to
    // touch the instance.
    const QString latestLog = instance->gameRoot() + QStringLiteral("/logs/latest.log");
    auto* logPage = new QWidget;
    auto* logLayout = new QVBoxLayout(logPage);
    auto* logView = new QPlainTextEdit;
    logView->setObjectName(QStringLiteral("quorvaleLiveLog"));
    logView->setAccessibleName(QStringLiteral("Game log"));
    logView->setReadOnly(true);
    logLayout->addWidget(logView, 1);
    const QString instanceRoot = instance->instanceRoot();
    // Filled once right away; otherwise a studio opened on this page would stay blank until the
    // first timer tick, two seconds later.
    showTail(logView, latestLog, instanceRoot);
    QObject::connect(addButton(logLayout, QStringLiteral("ANALYZE LAST FAILURE"), QStringLiteral("quorvaleAnalyzeFailure")),
                     &QPushButton::clicked, studio,
                     [tools, studio, instance] { showLaunchRecovery(tools, studio, instance, QStringLiteral("Last launch diagnostics")); });
    const QString crashReports = instance->gameRoot() + QStringLiteral("/crash-reports");
    QObject::connect(addButton(logLayout, QStringLiteral("OPEN CRASH REPORTS"), QStringLiteral("quorvaleCrashReports")),
                     &QPushButton::clicked, studio, [crashReports] { QDesktopServices::openUrl(QUrl::fromLocalFile(crashReports)); });
    // "&&" shows a plain ampersand instead of a mnemonic.
    tabs->addTab(logPage, QStringLiteral("Logs && recovery"));
    // The timer belongs to the dialog and its handler to the log view, so polling stops when the
    // window is destroyed.
    auto* logTimer = new QTimer(studio);
    logTimer->setObjectName(QStringLiteral("quorvaleLiveLogTimer"));
    logTimer->setInterval(2000);
    QObject::connect(logTimer, &QTimer::timeout, logView, [tabs, logPage, logView, latestLog, instanceRoot] {
        // The log is read only while its page is in front. After switching back to it, the text
        // can be up to two seconds old.
        if (tabs->currentWidget() == logPage)
            showTail(logView, latestLog, instanceRoot);
    });
    logTimer->start();
}

// The "Appearance" page.
void addAppearanceTab(const ToolContext& tools, QTabWidget* tabs, QDialog* studio)
{
    auto* lookPage = new QWidget;
    auto* lookLayout = new QVBoxLayout(lookPage);
    addNote(lookLayout, QStringLiteral("Floating stars · 25 to 30 per window"));
    auto* stars = new QSlider(Qt::Horizontal);
    stars->setObjectName(QStringLiteral("quorvaleStarCount"));
    stars->setAccessibleName(QStringLiteral("Floating stars per window"));
    stars->setRange(25, 30);
    // A stored number outside the slider's range is pulled to the nearest end: 40 becomes 30, and
    // text that is not a number reads as 0 and becomes 25. The signal is connected afterwards, so
    // the corrected value is not stored until the slider moves.
    stars->setValue(std::clamp(appearanceStore().value(QStringLiteral("starCount"), 28).toInt(), 25, 30));
    QObject::connect(stars, &QSlider::valueChanged, stars, [](int value) { appearanceStore().setValue(QStringLiteral("starCount"), value); });
    lookLayout->addWidget(stars);
    addSwitch(lookLayout, QStringLiteral("Floating stars"), QStringLiteral("stars"), true);
    addSwitch(lookLayout, QStringLiteral("Reduce animations"), QStringLiteral("reducedMotion"), false);
    QObject::connect(addButton(lookLayout, QStringLiteral("OPEN APPEARANCE STUDIO"), QStringLiteral("quorvaleOpenAppearance")),
                     &QPushButton::clicked, studio,
                     [studio, choosers = tools.ui.appearanceChoosers] { Appearance::showStudio(studio, choosers); });
    QObject::connect(addButton(lookLayout, QStringLiteral("CHOOSE HOME BACKGROUND"), QStringLiteral("quorvaleChooseBackground")),
                     &QPushButton::clicked, studio, [chooser = tools.ui.files, studio] {
                         chooser->chooseFiles(studio, QStringLiteral("Home background"), QString(),
                                                         QStringLiteral("Images (*.png *.jpg *.jpeg *.webp)"), studio,
                                                         [studio](const QStringList& files) {
                                                             // An empty list means nothing was chosen, and the
                                                             // stored background stays as it was.
                                                             if (files.isEmpty())
                                                                 return;
                                                             // Checked before anything is stored, so a refused
                                                             // image leaves the earlier choice in place.
                                                             if (!isUsableBackground(files.first())) {
                                                                 showSummary(studio, QStringLiteral("Image not supported"),
                                                                             QStringLiteral("Choose an image no larger than 8192 pixels per side."));
                                                                 return;
                                                             }
                                                             // Only the path is stored, not the picture, so the
                                                             // setting stops pointing to an image if the file is
                                                             // moved or deleted.
                                                             appearanceStore().setValue(QStringLiteral("background"), files.first());
                                                             showSummary(studio, QStringLiteral("Background saved"),
                                                                         QStringLiteral("Restart the launcher to load this background."));
                                                         });
                     });
    QObject::connect(addButton(lookLayout, QStringLiteral("RESET HOME BACKGROUND"), QStringLiteral("quorvaleResetBackground")),
                     &QPushButton::clicked, studio, [studio] {
                         // The key is removed, not set to an empty path, so the store looks as if
                         // no background had ever been chosen.
                         appearanceStore().remove(QStringLiteral("background"));
                         showSummary(studio, QStringLiteral("Background reset"), QStringLiteral("Restart the launcher to use the default artwork."));
                     });
    addNote(lookLayout, QStringLiteral("Interface text scale"));
    auto* scale = new QComboBox;
    scale->setObjectName(QStringLiteral("quorvaleTextScale"));
    scale->setAccessibleName(QStringLiteral("Interface text scale"));
    scale->addItems({ QStringLiteral("100%"), QStringLiteral("125%"), QStringLiteral("150%") });
    // The stored value is the index of the entry, not a percentage, so reordering the entries
    // would change the meaning of saved settings. Connecting after this line keeps the application
    // font untouched when the studio merely opens.
    scale->setCurrentIndex(std::clamp(appearanceStore().value(QStringLiteral("textScale"), 0).toInt(), 0, 2));
    QObject::connect(scale, &QComboBox::currentIndexChanged, scale, [](int index) {
        QFont font = QApplication::font();
        // The size is computed from a fixed base of 10 points, not from the current font, so
        // repeated changes do not add up: index 0 gives 10, index 1 gives 12.5 and index 2 gives
        // 15. The new font applies to the whole application at once.
        font.setPointSizeF((index * 0.25 + 1) * 10);
        QApplication::setFont(font);
        appearanceStore().setValue(QStringLiteral("textScale"), index);
    });
    lookLayout->addWidget(scale);
    lookLayout->addStretch(1);
    tabs->addTab(lookPage, QStringLiteral("Appearance"));
}

}  // namespace

// An unreadable file, or a format that cannot tell its size in advance, gives an invalid size and
// is refused. The limit is inclusive: 8192 by 8192 passes, 8193 by 100 does not.
bool isUsableBackground(const QString& path)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    return reader.canRead() && size.isValid() && size.width() <= 8192 && size.height() <= 8192;
}

// The instance must not be null, because its name and folders are read while the pages are built.
// The handlers keep the raw pointer as well, so the window must not stay in use after the instance
// is gone; showInstanceTools sees to that through openGuardedDialog.
QDialog* buildInstanceTools(const ToolContext& tools, QWidget* parent, MinecraftInstance* instance, const QString& section)
{
    QDialog& dialog = *new QDialog(parent);
    // A second name for the same dialog, in the pointer form that the helpers and their lambdas
    // take.
    QDialog* studio = &dialog;
    dialog.setObjectName(QStringLiteral("quorvaleInstanceStudio"));
    dialog.setWindowTitle(QStringLiteral("Quorvale / Instance studio"));
    dialog.resize(920, 680);
    auto* layout = new QVBoxLayout(&dialog);
    auto* heading = new QLabel(instance->name() + QStringLiteral(" / STUDIO"), &dialog);
    heading->setObjectName(QStringLiteral("quorvaleSummaryTitle"));
    // The instance name is free text, so characters that look like markup are shown as typed.
    heading->setTextFormat(Qt::PlainText);
    auto* tabs = new QTabWidget(&dialog);
    tabs->setObjectName(QStringLiteral("quorvaleStudioTabs"));
    // Every section's tab stays in sight: the window is never narrower than the strip.
    tabs->setUsesScrollButtons(false);
    layout->addWidget(heading);
    layout->addWidget(tabs, 1);

    // The order of these calls is the order of the tabs, and the first one is what opens when
    // section matches none.
    addBackupsTab(tools, tabs, studio, instance);
    addProfilesTab(tools, tabs, studio, instance);
    addBenchmarksTab(tools, tabs, studio, instance);
    addLogsTab(tools, tabs, studio, instance);
    // This page gets no instance: its settings belong to the launcher as a whole.
    addAppearanceTab(tools, tabs, studio);

    // The feature studio sits above this layer; it is there once installed.
    auto* allTools = new QPushButton(QStringLiteral("OPEN ALL 50 TOOLS"), &dialog);
    allTools->setObjectName(QStringLiteral("quorvaleOpenAllTools"));
    allTools->setEnabled(tools.featureStudio != nullptr);
    // Inside this lambda studio means the feature studio opener, not the dialog, which is captured
    // under its own name.
    QObject::connect(allTools, &QPushButton::clicked, &dialog, [studio = tools.featureStudio, dialog = &dialog, instance] {
        if (studio)
            studio->showFeatureStudio(dialog, instance, false);
    });
    auto* done = new QPushButton(QStringLiteral("DONE"), &dialog);
    done->setObjectName(QStringLiteral("quorvaleStudioDone"));
    done->setDefault(true);
    QObject::connect(done, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(allTools);
    layout->addWidget(done);
    // The sections' notes take more lines as the window narrows.
    GuiUtil::followHeightForWidth(&dialog);

    for (int i = 0; i < tabs->count(); ++i) {
        // Compares with the text as the user sees it: the tab holding "Logs && recovery" is found
        // by "Logs & recovery". Callers pass these titles as plain strings, as the recovery window
        // does with "Backups", so renaming a tab means changing them too; a title that no longer
        // matches silently opens the first tab.
        if (QString(tabs->tabText(i)).replace(QStringLiteral("&&"), QStringLiteral("&")) == section) {
            tabs->setCurrentIndex(i);
            break;
        }
    }
    return &dialog;
}


void showInstanceTools(const ToolContext& tools, QWidget* parent, MinecraftInstance* instance, const QString& section)
{
    // This test has to come before the build, which uses the instance at once.
    if (!instance) {
        showSummary(parent, QStringLiteral("Select an instance"), QStringLiteral("Choose a Fabric 1.21.11 instance first."));
        return;
    }
    // Opened without waiting; it closes when the instance goes.
    openGuardedDialog(buildInstanceTools(tools, parent, instance, section), instance, [](int) {}, {});
}

}  // namespace Quorvale
