#include "InstalledUiServices.h"
#include "Gallery.h"

#include "FakeJava.h"
#include "FakeJavaEnvironment.h"
#include "InstalledUiServices.h"
#include "JavaRuntimeFixture.h"

#include "core/settings/SettingsObject.h"
#include "instances/InstanceServices.h"
#include "ui/SettingsServices.h"
#include "ui/java/InstallDialog.h"
#include "ui/pages/global/AppearancePage.h"
#include "ui/pages/global/JavaPage.h"
#include "ui/setupwizard/AutoJavaWizardPage.h"
#include "ui/setupwizard/JavaWizardPage.h"
#include "ui/setupwizard/JavaWizardWidget.h"
#include "ui/setupwizard/LanguageWizardPage.h"
#include "ui/setupwizard/PasteWizardPage.h"
#include "ui/setupwizard/SetupWizard.h"
#include "ui/setupwizard/ThemeWizardPage.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QStandardItemModel>
#include <QFontDatabase>
#include <QTabWidget>

#include <memory>
#include <vector>

// A namespace of its own: the gallery's files compile in batches.
namespace setupshots {

// The keys the settings pages read, beside those the gallery registers.
void registerSettings()
{
    // Each builder here gets to this function, directly or through wizardWith(), before it makes
    // its page. With no settings object there is nothing to register on, so it returns without a
    // word.
    SettingsObject* s = InstanceServices::get()->settings();
    if (!s)
        return;
    const QList<std::pair<const char*, QVariant>> keys = {
        { "Language", QString() },
        { "UseSystemLocale", false },
        { "ConsoleFont", QStringLiteral("DejaVu Sans Mono") },
        { "ConsoleFontSize", 11 },
        { "EnableCat", true },
        { "TheCat", false },
        { "JavaPath", QString() },
        { "JvmArgs", QString() },
        { "IgnoreJavaCompatibility", false },
        { "IgnoreJavaWizard", false },
        { "AutomaticJavaSwitch", true },
        { "AutomaticJavaDownload", true },
        { "UserAskedAboutAutomaticJavaDownload", false },
        { "PinnedJavaPaths", QStringLiteral("{\"17\":\"/usr/lib/jvm/java-17-openjdk-amd64/bin/java\"}") },
        { "MinMemAlloc", 512 },
        { "MaxMemAlloc", 4096 },
        { "PermGen", 128 },
        { "LowMemWarning", true },
        { "JavaDir", QStringLiteral("java") },
        { "PastebinURL", QString() },
        { "PastebinType", 3 },
        { "PastebinCustomAPIBase", QString() },
    };
    // Keys that already exist are skipped, so a call for a later shot neither registers twice nor
    // disturbs the values set by then. A default changed in the table has no effect on a key that
    // was registered elsewhere first.
    for (const auto& [key, value] : keys) {
        if (!s->contains(QLatin1String(key)))
            s->registerSetting(QLatin1String(key), value);
    }
}

// Lets loads and Java probes of the shot run, for up to ten seconds.
template <class Done>
void waitFor(Done done)
{
    // The condition is tested before any events run, so one that already holds returns at once.
    // Running out of time is not reported: callers go on with whatever state the widget has
    // reached, and a condition that can't come true costs the full ten seconds.
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The appearance page as a first start shows it, whatever earlier shots stored.
QWidget* appearancePage()
{
    registerSettings();
    if (SettingsObject* s = InstanceServices::get()->settings()) {
        // The theme follows the palette in force: a window lightness of 30 under text of 220
        // counts as dark, 240 under 20 as bright, and equal values as bright.
        const QPalette palette = QApplication::palette();
        const bool dark = palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
        // These are plain overwrites, unlike the registration above, which leaves stored values
        // alone. They must come before the page is built, so that it is created over these values.
        s->set(QStringLiteral("ApplicationTheme"), dark ? QStringLiteral("dark") : QStringLiteral("bright"));
        s->set(QStringLiteral("IconTheme"), QStringLiteral("zentrik"));
        s->set(QStringLiteral("CatOpacity"), 100);
        s->set(QStringLiteral("CatFit"), QStringLiteral("fit"));
    }
    auto* page = new AppearancePage({ .settings = installedUiServices().settings });
    page->resize(760, 960);
    return page;
}

// Two managed runtimes in a Java folder of the shot's own, probed by stand-in
// java scripts.
QWidget* javaPageInstallations()
{
    registerSettings();
    const QDir here = QDir::current();
    // Static, so the object outlives the call and its address stays valid, although it is
    // installed only until the function returns.
    static FakeJavaEnvironment java;
    java.dir = here.absoluteFilePath(QStringLiteral("shot-java"));
    java.jars = { here.absoluteFilePath(QStringLiteral("shot-jars")) };
    TestFiles::write(java.jars.first() + QStringLiteral("/RuntimeProbe.jar"), "stand-in");
    FakeJava::write(java.dir + QStringLiteral("/java-runtime-delta/bin/java"), FakeJava::valid("21.0.5", "amd64", "Mojang"));
    FakeJava::write(java.dir + QStringLiteral("/temurin-17.0.13/bin/java"), FakeJava::valid("17.0.13", "amd64", "Eclipse Adoptium"));
    // Installed before the page is created and until the return, so the loading waited for below
    // takes place against the two scripts written above.
    const JavaEnvironment::Scoped installed(&java);
    auto* page = new JavaPage(installedUiServices());
    // Index 1 is the second tab. The page must have a tab widget of this name, as the result is
    // used without a test.
    page->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->setCurrentIndex(1);
    page->resize(760, 480);
    page->show();
    // The search gives no name, so it takes the first item view found in the page. If there is
    // none, the condition below stays false and the wait runs to its limit.
    auto* view = page->findChild<QAbstractItemView*>();
    // Two rows stand for the two java scripts written above. Whoever adds or removes a runtime
    // must change this number too, or the wait lasts the full ten seconds.
    waitFor([view] { return view && view->model() && view->model()->rowCount() == 2; });
    return page;
}

// The download dialog over a loopback metadata service of its own, with two
// vendors' runtimes for two majors.
QWidget* installDialog()
{
    registerSettings();
    // The server, the environment and its installation are locals and end in reverse order at the
    // return: first the installation, then the environment it points to, then the server whose
    // folder it uses. What the picture needs must therefore be loaded before the return.
    MetaServiceFixture meta;
    FakeJavaEnvironment java;
    java.dir = meta.path() + QStringLiteral("/java");
    const JavaEnvironment::Scoped installed(&java);
    using namespace JavaRuntimeFixture;
    const QUrl url = archiveUrl(meta);
    // One address and one filler digest serve all four entries. This shot only lists the runtimes
    // and doesn't press the download button.
    const QString hash(40, QLatin1Char('a'));
    serve(meta, "zip",
          { { 17, QJsonArray{ runtime(url, "java-runtime-gamma", hash, "sha1", platform(), "mojang", 17),
                              runtime(url, "temurin-17.0.13", hash, "sha256", platform(), "adoptium", 17) } },
            { 21, QJsonArray{ runtime(url, "java-runtime-delta", hash, "sha1", platform(), "mojang", 21),
                              runtime(url, "temurin-21.0.5", hash, "sha256", platform(), "adoptium", 21) } } });
    auto* dialog = new Java::InstallDialog(QString(), nullptr,
                                           { installedUiServices().java, installedUiServices().meta, installedUiServices().downloadCenter });
    dialog->show();
    auto* vendors = dialog->findChild<QTabWidget*>(QStringLiteral("vendorTabs"));
    // Adds up the rows of the major lists over the vendor tabs. A tab whose list doesn't exist yet
    // adds nothing, so the sum grows as the tabs fill.
    waitFor([vendors] {
        int majors = 0;
        for (int tab = 0; tab < vendors->count(); ++tab) {
            if (auto* list = vendors->widget(tab)->findChild<QListWidget*>(QStringLiteral("majorList")))
                majors += list->count();
        }
        // Two vendors with the majors 17 and 21 each give 2 + 2 = 4, matching the entries served
        // above.
        return majors == 4;
    });
    return dialog;
}

// What a download shot keeps running after its picture: the install window
// (the gallery deletes only the progress window it shows), the installed Java
// environment and the server. Let go while the application still exists.
struct DownloadingShotParts {
    // Becomes null by itself when the dialog is deleted elsewhere, so the later delete can't hit a
    // dead pointer.
    QPointer<QWidget> dialog;
    // Members are destroyed in reverse order of declaration, which would drop the server first and
    // the installation last. That is why the parts are let go one by one in
    // releaseDownloadingShotParts(). Being held by pointer, the objects keep their addresses when
    // the vector grows and moves its elements.
    std::unique_ptr<JavaEnvironment::Scoped> installed;
    std::unique_ptr<FakeJavaEnvironment> java;
    std::unique_ptr<MetaServiceFixture> meta;
};

std::vector<DownloadingShotParts>& downloadingShotParts()
{
    // Made on the first call and shared by the shot that adds parts and the routine that frees
    // them.
    static std::vector<DownloadingShotParts> parts;
    return parts;
}

void releaseDownloadingShotParts()
{
    // Goes from the newest entry to the oldest, so that nested installations are undone in the
    // opposite order to that in which they were made.
    auto& all = downloadingShotParts();
    while (!all.empty()) {
        DownloadingShotParts& last = all.back();
        // The dialog goes first, as it still uses the rest, and takes its child windows with it.
        // The installation follows, then the environment it refers to, then the server. Deleting a
        // null pointer does nothing.
        delete last.dialog.data();
        last.installed.reset();
        last.java.reset();
        last.meta.reset();
        all.pop_back();
    }
}

// A runtime download under way, with its Cancel: the archive's server never
// answers. The service and the Java folder stay until the application ends,
// as the download window outlives this call.
QWidget* installDownloading()
{
    registerSettings();
    // The routine is added only while the list is empty, which is before the first entry. A second
    // download shot finds one entry and doesn't add it again. Qt runs it while the application
    // object is being destroyed.
    if (downloadingShotParts().empty())
        qAddPostRoutine(releaseDownloadingShotParts);
    // The reference holds until the next entry is added, as growth of the vector may move the
    // elements, so it is used within this call only.
    DownloadingShotParts& parts = downloadingShotParts().emplace_back();
    parts.meta = std::make_unique<MetaServiceFixture>();
    parts.java = std::make_unique<FakeJavaEnvironment>();
    MetaServiceFixture* meta = parts.meta.get();
    FakeJavaEnvironment* java = parts.java.get();
    java->dir = meta->path() + QStringLiteral("/java");
    parts.installed = std::make_unique<JavaEnvironment::Scoped>(java);
    using namespace JavaRuntimeFixture;
    serve(*meta, "zip", { { 21, QJsonArray{ runtime(archiveUrl(*meta), "java-runtime-delta", QString(40, QLatin1Char('a'))) } } });
    // The stalled answer is set before the click below, so the download can't finish and the
    // progress window stays up for the picture.
    TestHttpServer::Response silent;
    silent.stall = true;
    meta->net.server.setResponse("/runtime.zip", silent);
    auto* dialog = new Java::InstallDialog(QStringLiteral("21"), nullptr,
                                           { installedUiServices().java, installedUiServices().meta, installedUiServices().downloadCenter });
    // Stored right away, so the dialog is freed at the end even when the progress window is what
    // gets returned.
    parts.dialog = dialog;
    dialog->show();
    auto* download = dialog->findChild<QPushButton*>(QStringLiteral("downloadButton"));
    // The button is waited for because a click on a disabled button does nothing, and no progress
    // window would then appear.
    waitFor([download] { return download && download->isEnabled(); });
    download->click();
    QDialog* progress = nullptr;
    // Looks through the dialog's child dialogs for a visible one. If several are visible, the last
    // one found is taken.
    waitFor([dialog, &progress] {
        for (auto* candidate : dialog->findChildren<QDialog*>()) {
            if (candidate->isVisible())
                progress = candidate;
        }
        return progress != nullptr;
    });
    // Without a progress window in time, the install dialog itself becomes the picture. If the
    // receiver deletes it, the guarded pointer in the parts turns null.
    return progress ? static_cast<QWidget*>(progress) : dialog;
}

// A stand-in Java typed into the Java step and tested, as a user would.
void testedJava(QWidget* page)
{
    // Separate from the environment of the installations shot, though both write the same script
    // to the same path.
    static FakeJavaEnvironment java;
    const QDir here = QDir::current();
    java.jars = { here.absoluteFilePath(QStringLiteral("shot-jars")) };
    TestFiles::write(java.jars.first() + QStringLiteral("/RuntimeProbe.jar"), "stand-in");
    const QString path = here.absoluteFilePath(QStringLiteral("shot-java/temurin-17.0.13/bin/java"));
    FakeJava::write(path, FakeJava::valid("17.0.13", "amd64", "Eclipse Adoptium"));
    const JavaEnvironment::Scoped installed(&java);
    auto* widget = page->findChild<JavaWizardWidget*>();
    auto* edit = page->findChild<QLineEdit*>(QStringLiteral("javaPathTextBox"));
    // A page without the Java widget or the path field is left as it is, and the shot goes on.
    if (!widget || !edit)
        return;
    // All but the last character is set in one go and the last is typed. For a path ending in
    // bin/java, the field gets bin/jav and then a key press for the final a. Qt reports typed text
    // with textEdited, which setText() doesn't emit.
    edit->setText(path.chopped(1));
    // The cursor has to stand at the end, or the typed character would land inside the path.
    edit->setCursorPosition(edit->text().size());
    QTest::keyClicks(edit, path.right(1));
    // The installation ends with this function, so the check has to come to its result here.
    waitFor([widget] { return widget->checkStatusForTests() == JavaWizardWidget::CheckStatus::Good; });
}

// A few languages for the language page, as the translations model lists them.
class ShotTranslations : public SettingsServices {
public:
    QStandardItemModel model;
    ShotTranslations()
    {
        model.setHorizontalHeaderLabels({ QStringLiteral("Language"), QStringLiteral("Completeness") });
        const QList<std::pair<QString, QString>> rows = { { QStringLiteral("Deutsch"), QStringLiteral("97%") },
                                                          { QStringLiteral("English (United States)"), QStringLiteral("100%") },
                                                          { QStringLiteral("Français"), QStringLiteral("88%") },
                                                          { QStringLiteral("Español"), QStringLiteral("64%") } };
        for (const auto& [name, done] : rows)
            model.appendRow({ new QStandardItem(name), new QStandardItem(done) });
        // Row 1 is the English entry, and the only one given a language code.
        // selectedLanguageIndex() returns the same row, so the order of the rows and these two
        // places must change together.
        model.item(1)->setData(QStringLiteral("en_US"), Qt::UserRole);
    }
    // The model stays owned by this object. wizardWith() keeps the object static, so the pointer
    // remains valid for wizards that outlive the call.
    QAbstractItemModel* translations() override { return &model; }
    QModelIndex selectedLanguageIndex() override { return model.index(1, 0); }
};

// The Java page's services as the test has installed them.
JavaWizardWidget::Services javaWizardServices()
{
    // The values are filled in by position, so their order must follow the fields of
    // JavaWizardWidget::Services.
    const UiServices ui = installedUiServices();
    return { ui.settings, ui.launchSteps, ui.files, ui.java, ui.meta, ui.downloadCenter };
}

QWidget* wizardWith(BaseWizardPage* (*make)(QWidget*), void (*adjust)(QWidget*) = nullptr)
{
    registerSettings();
    static ShotTranslations translations;
    const SettingsServices::Scoped installed(&translations);
    auto* wizard = new SetupWizard;
    BaseWizardPage* page = make(wizard);
    wizard->addPage(page);
    wizard->resize(620, 660);
    if (adjust) {
        // Starts the wizard first, so that adjust works on a page that has been entered and its
        // changes aren't undone by a later start here.
        wizard->restart();
        adjust(page);
    }
    return wizard;
}

// A constant at namespace scope, so registration happens during static initialisation. The widgets
// are built only when a shot's function is called.
const Gallery::AreaRegistrar setupArea("setup", [] {
    using namespace Gallery;
    return QList<Shot>{
        { "wizard-language", [](ThemeManager&) { return wizardWith([](QWidget* w) -> BaseWizardPage* { return new LanguageWizardPage({ installedUiServices().settings }, w); }); } },
        { "wizard-java-auto-download",
          [](ThemeManager&) { return wizardWith([](QWidget* w) -> BaseWizardPage* { return new JavaWizardPage(javaWizardServices(), w); }); } },
        { "wizard-java-manual",
          [](ThemeManager&) {
              return wizardWith([](QWidget* w) -> BaseWizardPage* { return new JavaWizardPage(javaWizardServices(), w); },
                                [](QWidget* page) {
                                    // Automatic download is switched off before the path is typed,
                                    // so the page is already in its manual state when testedJava()
                                    // looks for the field.
                                    if (auto* box = page->findChild<QCheckBox*>(QStringLiteral("autodownloadCheckBox")))
                                        box->setChecked(false);
                                    testedJava(page);
                                });
          } },
        { "wizard-automatic-java",
          [](ThemeManager&) { return wizardWith([](QWidget* w) -> BaseWizardPage* { return new AutoJavaWizardPage({ installedUiServices().settings }, w); }); } },
        { "wizard-paste", [](ThemeManager&) { return wizardWith([](QWidget* w) -> BaseWizardPage* { return new PasteWizardPage({ installedUiServices().settings }, w); }); } },
        { "wizard-theme", [](ThemeManager&) { return wizardWith([](QWidget* w) -> BaseWizardPage* { return new ThemeWizardPage({ .settings = installedUiServices().settings }, w); }); } },
        { "appearance-page", [](ThemeManager&) { return appearancePage(); } },
    };
});

const Gallery::AreaRegistrar javaArea("java-settings", [] {
    using namespace Gallery;
    return QList<Shot>{
        { "java-page-general",
          [](ThemeManager&) -> QWidget* {
              // This shot creates its page directly, without one of the builders above, so it has
              // to register the keys itself.
              registerSettings();
              auto* page = new JavaPage(installedUiServices());
              page->resize(760, 900);
              return page;
          } },
        { "java-page-installations", [](ThemeManager&) { return javaPageInstallations(); } },
        { "install-dialog", [](ThemeManager&) { return installDialog(); } },
        { "install-downloading", [](ThemeManager&) { return installDownloading(); } },
    };
});

}  // namespace setupshots
