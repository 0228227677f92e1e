// Opens the launcher settings window as the application does, over a data
// folder holding 50 widget themes, 10 icon themes, 30 cat packs, 8 managed
// runtimes, 200 world tools and 20 additional instance folders; every opening
// builds all pages anew. Measures the call to the dialog's first paint (best
// of 5 warm) and SAVE CHANGES to the closed window (best of 5), and prints the
// construction cost of each page.

#include "BenchVerdict.h"
#include "InstalledUiServices.h"

#include "application/GlobalSettings.h"
#include "application/GlobalSettingsWindow.h"
#include "core/settings/INISettingsObject.h"
#include "launch/JProfiler.h"
#include "launch/JVisualVM.h"
#include "ui/SettingsServices.h"
#include "ui/dialogs/PageDialog.h"
#include "ui/pages/BasePage.h"
#include "ui/pages/GenericPageProvider.h"
#include "instances/InstanceServices.h"
#include "ui/themes/ThemeManager.h"
#include "shell/AccountListPage.h"
#include "support/InstalledShellContext.h"
#include "ui/pages/global/APIPage.h"
#include "ui/pages/global/AppearancePage.h"
#include "ui/pages/global/ExternalToolsPage.h"
#include "ui/pages/global/JavaPage.h"
#include "ui/pages/global/LanguagePage.h"
#include "ui/pages/global/LauncherPage.h"
#include "ui/pages/global/MinecraftPage.h"
#include "ui/pages/global/ProxyPage.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// Hands the settings window the two objects main fills in. It owns neither, so both must outlive
// it, and main sets the pointers before installing it.
class BenchServices : public SettingsServices {
public:
    SettingsObject* settings = nullptr;
    ThemeManager* themes = nullptr;
    SettingsObject* globalSettings() override { return settings; }
    ThemeManager* themeManager() override { return themes; }
};

// Creates the parent folders first, because opening a QFile does not. When the file cannot be
// opened, nothing is written and no error is reported.
void write(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
}

// The paths are relative, so main must have made the temporary folder the current one before this
// call; otherwise the files would land wherever the benchmark was started.
void makeDataFolder(SettingsObject& settings)
{
    for (int i = 0; i < 50; ++i)
        write(QStringLiteral("themes/theme%1/theme.json").arg(i),
              QStringLiteral("{\"name\": \"Theme %1\", \"widgets\": \"Fusion\"}").arg(i).toUtf8());
    // The Directories entry is left empty, so these themes have a name but list no icon folders.
    for (int i = 0; i < 10; ++i)
        write(QStringLiteral("iconthemes/icons%1/index.theme").arg(i),
              QStringLiteral("[Icon Theme]\nName=Icons %1\nDirectories=\n").arg(i).toUtf8());
    // A single small gray picture is saved into all the packs, under the file name that their
    // catpack.json gives as the default.
    QImage cat(64, 64, QImage::Format_ARGB32);
    cat.fill(Qt::gray);
    for (int i = 0; i < 30; ++i) {
        QDir().mkpath(QStringLiteral("catpacks/cat%1").arg(i));
        cat.save(QStringLiteral("catpacks/cat%1/d.png").arg(i));
        write(QStringLiteral("catpacks/cat%1/catpack.json").arg(i),
              QStringLiteral("{\"name\": \"Cat %1\", \"default\": \"d.png\", \"variants\": []}").arg(i).toUtf8());
    }
    // These stubs are written without execute permission, and their script would only exit with 1,
    // so none of them can pass for a working Java.
    for (int i = 0; i < 8; ++i)
        write(QStringLiteral("java/runtime%1/bin/java").arg(i), "#!/bin/sh\nexit 1\n");
    // The JSON object is put together as text, which needs no escaping because the names hold only
    // letters, digits and spaces. Number 7 gives "Tool 007" with /opt/tool007/run, and
    // ${WORLD_PATH} stays as it is, since arg() replaces only the % markers.
    QStringList tools;
    for (int i = 0; i < 200; ++i)
        tools << QStringLiteral("\"Tool %1\":\"/opt/tool%1/run ${WORLD_PATH}\"").arg(i, 3, 10, QLatin1Char('0'));
    settings.set(QStringLiteral("WorldTools"), QLatin1Char('{') + tools.join(QLatin1Char(',')) + QLatin1Char('}'));
    // Only the paths are stored; nothing here creates these folders.
    QStringList folders;
    for (int i = 0; i < 20; ++i)
        folders << QStringLiteral("/srv/instances/extra%1").arg(i);
    settings.set(QStringLiteral("AdditionalInstanceDirs"), folders);
}

// Returns the first button whose text matches exactly, capitals included, or null when there is
// none.
QPushButton* button(PageDialog* dialog, const QString& text)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // Relative paths, those of makeDataFolder and the downloads folder below, resolve inside the
    // temporary folder from here on.
    QDir::setCurrent(dir.path());
    // setPath affects only QSettings objects made afterwards, so it comes before the code that may
    // create one. It keeps the benchmark away from the user's own native settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("native")));

    const QString settingsFile = dir.filePath(QStringLiteral("quorvale-launcher.cfg"));
    INISettingsObject settings(settingsFile);
    GlobalSettingsDefaults defaults;
    defaults.downloadsDir = QStringLiteral("downloads");
    defaults.consoleFont = QStringLiteral("Monospace");
    // Registration comes before makeDataFolder, which sets two of the settings, and before any
    // page reads them.
    GlobalSettings::registerAllForTests(settings, defaults);
    JProfilerFactory().registerSettings(&settings);
    JVisualVMFactory().registerSettings(&settings);
    makeDataFolder(settings);

    ThemeManager themes(InstanceServices::get()->settings());
    BenchServices services;
    services.settings = &settings;
    services.themes = &themes;
    SettingsServices::install(&services);
    // A fixed screen size keeps the window's size, and with it the amount to lay out and paint,
    // from depending on the machine's display.
    PageDialog::screenSize() = [] { return std::optional<QSize>(QSize(1440, 900)); };

    // One provider serves all the rounds below, which borrow it as a plain pointer.
    auto provider = GlobalSettingsWindow::makeProvider([] { return installedShellContext(); });

    // One warm-up, then the rounds whose best counts; one in the short run.
    const int rounds = benchShort() ? 2 : 6;

    // Construction cost of each page, best of 5 after a warm-up.
    const UiServices ui = installedUiServices();
    // The names are only labels for the printed table. A page added to the settings window must be
    // added here too, or it is left out of the table and of its sum.
    const std::pair<const char*, std::function<BasePage*()>> factories[] = {
        { "General", [ui] { return new LauncherPage({ .settings = ui.settings, .files = ui.files }); } },
        { "Language", [ui] { return new LanguagePage({ .settings = ui.settings }); } },
        { "Appearance", [ui] { return new AppearancePage({ .settings = ui.settings }); } },
        { "Minecraft", [ui] { return new MinecraftPage(ui); } },
        { "Java", [ui] { return new JavaPage(ui); } },
        { "Accounts", [] { return new AccountListPage(installedShellContext()); } },
        { "Services", [ui] { return new APIPage({ .settings = ui.settings }); } },
        { "Tools", [ui] { return new ExternalToolsPage({ .settings = ui.settings, .files = ui.files }); } },
        { "Proxy", [ui] { return new ProxyPage({ .settings = ui.settings }); } },
    };
    std::printf("page construction, best of 5:\n");
    double sum = 0;
    for (const auto& [name, make] : factories) {
        // Starts above any real time, so the first counted round replaces it. Round 0 is the
        // warm-up, so rounds must be at least 2.
        double best = 1e9;
        for (int round = 0; round < rounds; ++round) {
            QElapsedTimer clock;
            clock.start();
            // Only the constructor is timed; the clock is read before the page is deleted.
            BasePage* page = make();
            const double ms = clock.nsecsElapsed() / 1e6;
            // The page has no parent, so it is deleted here. The cast goes across to its QWidget
            // side, whose virtual destructor destroys the whole object.
            delete dynamic_cast<QWidget*>(page);
            if (round > 0)
                best = std::min(best, ms);
        }
        // Adds up the best times of the separate pages, which need not come from the same round.
        sum += best;
        std::printf("  %-10s %7.2f ms\n", name, best);
    }
    std::printf("  %-10s %7.2f ms\n", "all", sum);

    bool ok = true;

    // Each window opens without waiting: a round runs the event loop until the
    // window has gone, or gives up when it never paints or never closes.
    const auto runRound = [&](const std::function<void()>& atPaint, const std::function<void(PageDialog*)>& painted,
                              const std::function<void()>& applied, const std::function<void()>& closed) {
        // A round goes through its callbacks in this order: atPaint at the first paint, painted
        // from the event loop just after it, applied while saving, and closed once the window has
        // gone. Closing ends this loop, and with it the round.
        QEventLoop loop;
        // Installed on the application, the filter sees the events of all objects on this thread
        // and picks out the first paint of a PageDialog. It runs before the dialog handles that
        // event, so atPaint marks the moment painting is about to begin.
        struct Watcher : QObject {
            std::function<void()> atPaint;
            std::function<void(PageDialog*)> painted;
            bool seen = false;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (event->type() == QEvent::Paint && !seen)
                    if (auto* dialog = qobject_cast<PageDialog*>(watched)) {
                        // Set before the callbacks, so that later paints of the dialog are
                        // ignored. The queued call below has the dialog as its context, so it is
                        // dropped if the dialog is destroyed first.
                        seen = true;
                        if (atPaint)
                            atPaint();
                        // Acting from inside its paint would close it mid-event.
                        QTimer::singleShot(0, dialog, [this, dialog] { painted(dialog); });
                    }
                // Returning true would swallow the event, and nothing in the application would be
                // drawn.
                return false;
            }
        } watcher;
        watcher.atPaint = atPaint;
        watcher.painted = painted;
        // Installed before the window is opened, so that its first paint cannot be missed.
        app.installEventFilter(&watcher);
        bool gone = false;
        // The loop is the timer's context: a round that ends earlier destroys it and cancels the
        // timeout, so an old timer cannot cut a later round short.
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        GlobalSettingsWindow::run(provider.get(), &settings, { installedUiServices().instances }, nullptr,
                                  QStringLiteral("global-settings"), {}, applied, [&] {
                                      // Set first, because it is how the check after the loop
                                      // tells a closed window from a timeout. The closed callback
                                      // runs before quit, so a clock it reads leaves out the
                                      // loop's own ending.
                                      gone = true;
                                      if (closed)
                                          closed();
                                      loop.quit();
                                  });
        loop.exec();
        app.removeEventFilter(&watcher);
        // A failed round ends the benchmark with 1, while a missed target gives 2.
        if (!gone || !watcher.seen) {
            std::fprintf(stderr, "the settings window %s\n", watcher.seen ? "never closed" : "never painted");
            std::exit(1);
        }
    };

    // Opening: the call to the first paint, best of 5 after a warm-up.
    double bestOpen = -1;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        double ms = -1;
        // The time is taken in atPaint, so closing is not part of it. Rejecting the dialog closes
        // it without saving, and runRound returns only after that, so ms is filled in by the next
        // line.
        runRound([&] { ms = clock.nsecsElapsed() / 1e6; }, [](PageDialog* dialog) { dialog->reject(); }, {}, {});
        // With rounds of 620, 310 and 290 ms, the 620 is dropped as the warm-up and 290 is kept.
        if (round > 0 && (bestOpen < 0 || ms < bestOpen))
            bestOpen = ms;
    }
    // One round fewer than were run, since the warm-up does not count: 5, or 1 in the short run.
    ok &= benchVerdict(bestOpen < 400.0, "showGlobalSettings to first paint: %.1f ms best of %d warm (target < 400 ms)",
                       bestOpen, rounds - 1);

    // Saving: SAVE CHANGES to the closed window, with one write of the settings file.
    double bestSave = -1;
    bool oneWrite = true;
    // No round is dropped here, because the opening rounds have already warmed up the window; the
    // count is lowered to give the same 5 or 1.
    for (int round = 0; round < rounds - 1; ++round) {
        QElapsedTimer clock;
        // Stays empty if the applied callback never runs, which then differs from a file that has
        // content and fails the one-write check.
        QByteArray whenApplied;
        // A different value in each round, from 100000 to 140000 in the full run. The file is read
        // only after this, so a write caused here is not mistaken for one made while applying.
        settings.set(QStringLiteral("ConsoleMaxLines"), 100000 + round * 10000);
        const QByteArray before = [&] {
            QFile f(settingsFile);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        double ms = -1;
        runRound(
            {},
            [&](PageDialog* dialog) {
                QPushButton* save = button(dialog, QStringLiteral("SAVE CHANGES"));
                if (!save) {
                    std::fprintf(stderr, "the settings window has no SAVE CHANGES button\n");
                    std::exit(1);
                }
                // Started before the click, because click() runs the connected handlers before it
                // returns and the saving may already be over by then.
                clock.start();
                save->click();
            },
            [&] {
                // This read happens while the clock is running, so its time is part of the
                // measured figure.
                QFile f(settingsFile);
                whenApplied = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            },
            [&] { ms = clock.nsecsElapsed() / 1e6; });
        // Nothing reaches the file while the pages apply; the one save follows.
        oneWrite &= whenApplied == before;
        if (bestSave < 0 || ms < bestSave)
            bestSave = ms;
    }
    // A fast save still misses the target if the file changed while the pages were applying, in
    // any one round; the printed text then says so.
    ok &= benchVerdict(bestSave < 50.0 && oneWrite, "SAVE CHANGES to closed window: %.1f ms best of %d, %s (target < 50 ms, one write)",
                       bestSave, rounds - 1, oneWrite ? "one write" : "written while applying");
    return ok ? 0 : 2;
}
