/*
 * Drives the launcher's settings window from outside: a page provider builds the pages,
 * GlobalSettingsWindow::run opens them, and queued dialog answers play the user. Around each test
 * function and data row, init() sets up settings, fake services and provider, and cleanup() takes
 * them down. run() returns while the window is still open, so tests follow it through its three
 * callbacks (about to open, applied, closed) and wait for them with the QTRY macros. Results are
 * then read from the settings object, from the file on disk and from the calls the fake recorded.
 */
#include "InstalledUiServices.h"
#include "DialogAnswers.h"
#include "NestedLoop.h"
#include "SettingsFixtures.h"
#include "TestFiles.h"
#include "InstalledShellContext.h"
#include "FakeStudioChoosers.h"

#include "appearance/AppearanceStudio.h"
#include "application/GlobalSettingsWindow.h"
#include "ui/dialogs/PageDialog.h"
#include "ui/pages/BasePage.h"
#include "ui/pages/GenericPageProvider.h"
#include "ui/pages/PageContainer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace settings_fixtures;

// The members point at one another: the provider's pages use the installed services, the
// installation holds the fake, and the fake holds the settings. They are declared in the order
// they are built, so destruction runs the other way as well.
class SettingsWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;
    std::unique_ptr<INISettingsObject> m_settings;
    std::unique_ptr<FakeSettingsServices> m_fake;
    // Optional, so that the installation can begin in init() and end in cleanup() instead of
    // lasting as long as the test object.
    std::optional<SettingsServices::Scoped> m_installed;
    std::unique_ptr<GenericPageProvider> m_provider;

    // Matches the whole text, case included, and returns the first hit. The result is null when no
    // button matches, and callers use it unchecked, so the text must be exactly what the window
    // shows.
    static QPushButton* button(PageDialog* dialog, const QString& text)
    {
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

private slots:
    void init()
    {
        m_file = settingsPath(m_dir);
        m_settings = makeGlobalSettings(m_file);
        // A known start other than "Default", so that choosing the default proxy in saveWritesOnce
        // is a real change.
        m_settings->set(QStringLiteral("ProxyType"), QStringLiteral("None"));
        m_fake = std::make_unique<FakeSettingsServices>();
        m_fake->settings = m_settings.get();
        m_installed.emplace(m_fake.get());
        // The provider gets a function, not a context, so the context is fetched when it is needed
        // and not frozen here.
        m_provider = GlobalSettingsWindow::makeProvider([] { return installedShellContext(); });
        // screenSize() hands out a replaceable function. A fixed size keeps the window's layout
        // independent of the screen the tests run on.
        PageDialog::screenSize() = [] { return std::optional<QSize>(QSize(1440, 900)); };
    }

    void cleanup()
    {
        // Users go before what they use: the provider first, then the installation that points at
        // the fake, then the fake that points at the settings.
        m_provider.reset();
        m_installed.reset();
        m_fake.reset();
        m_settings.reset();
    }

    void pagesInOrder()
    {
        QCOMPARE(m_provider->dialogTitle(), QStringLiteral("Settings"));
        const QList<BasePage*> pages = m_provider->getPages();
        QStringList ids, names;
        for (BasePage* page : pages) {
            ids << page->id();
            names << page->displayName();
        }
        // Compares whole lists, so a missing, added or moved page fails. The ids are also what
        // run() takes as the requested page.
        QCOMPARE(ids, (QStringList{ "launcher-settings", "language-settings", "appearance-settings", "minecraft-settings",
                                    "java-settings", "accounts", "apis", "external-tools", "proxy-settings" }));
        QCOMPARE(names, (QStringList{ "General", "Language", "Appearance", "Minecraft", "Java", "Accounts", "Services", "Tools",
                                      "Proxy" }));
        // The pages were never put in a window, so the test has to delete them. BasePage is not
        // itself the widget, hence the cast to the QWidget side.
        for (BasePage* page : pages)
            delete dynamic_cast<QWidget*>(page);
    }

    void opensAtThePage_data()
    {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("shown");
        // An id that no page has falls back to the first page, launcher-settings.
        QTest::newRow("no such page") << "global-settings" << "launcher-settings";
        QTest::newRow("minecraft") << "minecraft-settings" << "minecraft-settings";
        QTest::newRow("tools") << "external-tools" << "external-tools";
    }

    void opensAtThePage()
    {
        QFETCH(QString, requested);
        QFETCH(QString, shown);
        QString current;
        DialogAnswers answers;
        // The page is read while the dialog still exists; after reject() the window may be gone by
        // the time the test goes on.
        answers.next<PageDialog>([&current](PageDialog* dialog) {
            current = dialog->findChild<PageContainer*>()->selectedPage()->id();
            dialog->reject();
        });
        bool closed = false;
        // The window opens and the call returns; closed follows its end.
        QVERIFY(!spinsEventLoop([&] {
            GlobalSettingsWindow::run(m_provider.get(), m_settings.get(), { installedUiServices().instances }, nullptr, requested,
                                      {}, {}, [&closed] { closed = true; });
        }));
        // The callback must not have run inside run(). It comes later, once the event loop has
        // handled the queued rejection.
        QVERIFY(!closed);
        QTRY_VERIFY(closed);
        QCOMPARE(current, shown);
    }

    // A second opening while the window is up raises it instead of building
    // another one, and both callers hear of its end.
    void oneWindowAtATime()
    {
        DialogAnswers answers;
        QStringList calls;
        // The callbacks hold their own copy of the name, because they run after this lambda has
        // returned and its parameter is gone.
        const auto run = [&](const QString& who) {
            GlobalSettingsWindow::run(m_provider.get(), m_settings.get(), { installedUiServices().instances }, nullptr, QString(),
                                      [&calls, who] { calls << who + " opens"; }, {}, [&calls, who] { calls << who + " closed"; });
        };
        run("first");
        run("second");
        QCOMPARE(answers.openedDialogs.size(), 1);
        // QPointer turns null when the dialog is destroyed, so the wait below proves that the
        // window was deleted and not merely hidden.
        QPointer<QDialog> window = answers.openedDialogs.first();
        QVERIFY(window && window->isVisible());
        window->reject();
        QTRY_VERIFY(!window);
        // There is no "second opens": the second call builds nothing, so its opening callback is
        // not run. Its closing callback is still run, after the first caller's.
        QTRY_COMPARE(calls, (QStringList{ "first opens", "first closed", "second closed" }));
    }

    // Each opening builds its pages on the services as they are then, not as
    // they were when the window was first made, nor as installed.
    void pagesUseTheServicesOfTheirOpening()
    {
        auto later = makeGlobalSettings(m_dir.filePath(QStringLiteral("later.cfg")));
        later->set(QStringLiteral("UserAgentOverride"), QStringLiteral("Later/1.0"));
        FakeSettingsServices laterServices;
        laterServices.settings = later.get();
        Quorvale::ShellContext current = installedShellContext();
        // Returns a copy of the context as it stands at each call, so the change on the next line
        // reaches pages built after it. A provider that had fetched its context on creation would
        // miss it.
        auto provider = GlobalSettingsWindow::makeProvider([&current] { return current; });
        current.ui.settings = &laterServices;

        const QList<BasePage*> pages = provider->getPages();
        QString shown;
        for (BasePage* page : pages) {
            if (page->id() == QLatin1String("apis"))
                shown = dynamic_cast<QWidget*>(page)->findChild<QLineEdit*>(QStringLiteral("userAgentLineEdit"))->text();
        }
        // Deleted before the comparison, since a failing QCOMPARE returns at once and would leave
        // pages alive that use the local services and settings.
        for (BasePage* page : pages)
            delete dynamic_cast<QWidget*>(page);
        QCOMPARE(shown, QStringLiteral("Later/1.0"));
    }

    // The appearance page opens the studio with the choosers it was handed,
    // not the installed ones.
    void appearanceStudioUsesTheHandedChoosers()
    {
        FakeStudioChoosers handed;
        FakeStudioChoosers installed;
        // Installs the second fake for this scope, so a page that fell back on the installed
        // choosers would leave a trace in its list.
        Quorvale::Appearance::StudioChoosers::Scoped installation(&installed);
        Quorvale::ShellContext current = installedShellContext();
        current.ui.appearanceChoosers = &handed;
        auto provider = GlobalSettingsWindow::makeProvider([&current] { return current; });
        const QList<BasePage*> pages = provider->getPages();
        QWidget* appearance = nullptr;
        for (BasePage* page : pages) {
            if (page->id() == QLatin1String("appearance-settings"))
                appearance = dynamic_cast<QWidget*>(page);
        }
        QVERIFY(appearance);
        appearance->findChild<QPushButton*>(QStringLiteral("appearanceStudioButton"))->click();
        // The studio is open over the page once the click returns.
        auto* studio = appearance->findChild<Quorvale::Appearance::AppearanceStudio*>();
        QVERIFY(studio);
        // Makes the studio ask a chooser for the accent colour; the fake notes the question as
        // "Choose accent", which is compared below.
        studio->chooseColor(QStringLiteral("accent"));
        studio->reject();
        for (BasePage* page : pages)
            delete dynamic_cast<QWidget*>(page);
        QCOMPARE(handed.asked, QStringList{ QStringLiteral("Choose accent") });
        QCOMPARE(installed.asked, QStringList{});
    }

    // Three pages' edits reach the file in one save when the window closes.
    void saveWritesOnce()
    {
        QStringList calls;
        QByteArray fileWhenApplied;
        DialogAnswers answers;
        // Queued before run(), because the dialog has to find its answer waiting when it opens.
        answers.next<PageDialog>([](PageDialog* dialog) {
            // Index 2 is the choice that stores both release and beta, as the check of
            // ModUpdateReleaseTypes below shows.
            dialog->findChild<QComboBox*>(QStringLiteral("modUpdateChannelComboBox"))->setCurrentIndex(2);
            dialog->findChild<QCheckBox*>(QStringLiteral("showConsoleCheck"))->setChecked(true);
            dialog->findChild<QRadioButton*>(QStringLiteral("proxyDefaultBtn"))->setChecked(true);
            button(dialog, QStringLiteral("SAVE CHANGES"))->click();
        });
        GlobalSettingsWindow::run(
            m_provider.get(), m_settings.get(), { installedUiServices().instances }, nullptr, QStringLiteral("minecraft-settings"),
            [&calls] { calls << QStringLiteral("aboutToOpen"); },
            [&] {
                calls << QStringLiteral("applied");
                // Keeps the file as it is at the moment of the applied callback, to compare with
                // the file after closing.
                fileWhenApplied = TestFiles::read(m_file);
            },
            [&calls] { calls << QStringLiteral("closed"); });
        QTRY_COMPARE(calls, (QStringList{ "aboutToOpen", "applied", "closed" }));
        // The edits are not on disk yet when the applied callback runs; the write follows it. The
        // search is case-sensitive, so only the stored value "release" can match, not the key
        // ModUpdateReleaseTypes.
        QVERIFY(!fileWhenApplied.contains("release"));
        QVERIFY(TestFiles::read(m_file).contains("release"));
        QCOMPARE(m_settings->get(QStringLiteral("ModUpdateReleaseTypes")).toString(), QStringLiteral("[\"release\", \"beta\"]"));
        QCOMPARE(m_settings->get(QStringLiteral("ShowConsole")).toBool(), true);
        QCOMPARE(m_settings->get(QStringLiteral("ProxyType")).toString(), QStringLiteral("Default"));
        // One entry, so the proxy was applied once for the whole save.
        QCOMPARE(m_fake->proxyCalls, QStringList{ QStringLiteral("Default") });
    }

    void closeAppliesNothing()
    {
        // Read after init() has set ProxyType, so the comparison below covers just what the window
        // does.
        const QByteArray before = TestFiles::read(m_file);
        QStringList calls;
        DialogAnswers answers;
        answers.next<PageDialog>([](PageDialog* dialog) {
            // Makes real edits first; closing an untouched window would prove nothing about
            // dropping them.
            dialog->findChild<QComboBox*>(QStringLiteral("modUpdateChannelComboBox"))->setCurrentIndex(2);
            dialog->findChild<QCheckBox*>(QStringLiteral("showConsoleCheck"))->setChecked(true);
            button(dialog, QStringLiteral("CLOSE"))->click();
        });
        GlobalSettingsWindow::run(
            m_provider.get(), m_settings.get(), { installedUiServices().instances }, nullptr, QString(), [&calls] { calls << QStringLiteral("aboutToOpen"); },
            [&calls] { calls << QStringLiteral("applied"); }, [&calls] { calls << QStringLiteral("closed"); });
        // The closed callback runs on this path too, but the applied one does not.
        QTRY_COMPARE(calls, (QStringList{ "aboutToOpen", "closed" }));
        QCOMPARE(TestFiles::read(m_file), before);
        QCOMPARE(m_settings->get(QStringLiteral("ShowConsole")).toBool(), false);
        // The proxy is left alone too, so closing has no effect outside the settings either.
        QVERIFY(m_fake->proxyCalls.isEmpty());
    }
};

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(SettingsWindowTest)
#include "SettingsWindowTest.moc"
