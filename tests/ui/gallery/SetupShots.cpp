#include "Gallery.h"

#include "core/settings/SettingsObject.h"
#include "instances/InstanceServices.h"
#include "ui/SettingsServices.h"
#include "ui/java/InstallDialog.h"
#include "ui/pages/global/AppearancePage.h"
#include "ui/pages/global/JavaPage.h"
#include "ui/setupwizard/AutoJavaWizardPage.h"
#include "ui/setupwizard/JavaWizardPage.h"
#include "ui/setupwizard/LanguageWizardPage.h"
#include "ui/setupwizard/PasteWizardPage.h"
#include "ui/setupwizard/SetupWizard.h"
#include "ui/setupwizard/ThemeWizardPage.h"

#include <QCheckBox>
#include <QStandardItemModel>
#include <QFontDatabase>
#include <QTabWidget>

namespace {

// The keys the settings pages read, beside those the gallery registers.
void registerSettings()
{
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
    for (const auto& [key, value] : keys) {
        if (!s->contains(QLatin1String(key)))
            s->registerSetting(QLatin1String(key), value);
    }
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
        model.item(1)->setData(QStringLiteral("en_US"), Qt::UserRole);
    }
    QAbstractItemModel* translations() override { return &model; }
    QModelIndex selectedLanguageIndex() override { return model.index(1, 0); }
};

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
        wizard->restart();
        adjust(page);
    }
    return wizard;
}

const Gallery::AreaRegistrar setupArea("setup", [] {
    using namespace Gallery;
    return QList<Shot>{
        { "wizard-language", [](ThemeManager&) { return wizardWith([](QWidget* w) -> BaseWizardPage* { return new LanguageWizardPage(w); }); } },
        { "wizard-java-auto-download",
          [](ThemeManager&) { return wizardWith([](QWidget* w) -> BaseWizardPage* { return new JavaWizardPage(w); }); } },
        { "wizard-java-manual",
          [](ThemeManager&) {
              return wizardWith([](QWidget* w) -> BaseWizardPage* { return new JavaWizardPage(w); },
                                [](QWidget* page) {
                                    if (auto* box = page->findChild<QCheckBox*>(QStringLiteral("autodownloadCheckBox")))
                                        box->setChecked(false);
                                });
          } },
        { "wizard-automatic-java",
          [](ThemeManager&) { return wizardWith([](QWidget* w) -> BaseWizardPage* { return new AutoJavaWizardPage(w); }); } },
        { "wizard-paste", [](ThemeManager&) { return wizardWith([](QWidget* w) -> BaseWizardPage* { return new PasteWizardPage(w); }); } },
        { "wizard-theme", [](ThemeManager&) { return wizardWith([](QWidget* w) -> BaseWizardPage* { return new ThemeWizardPage(w); }); } },
        { "appearance-page",
          [](ThemeManager&) -> QWidget* {
              registerSettings();
              auto* page = new AppearancePage;
              page->resize(760, 960);
              return page;
          } },
    };
});

const Gallery::AreaRegistrar javaArea("java-settings", [] {
    using namespace Gallery;
    return QList<Shot>{
        { "java-page-general",
          [](ThemeManager&) -> QWidget* {
              registerSettings();
              auto* page = new JavaPage;
              page->resize(760, 900);
              return page;
          } },
        { "java-page-installations",
          [](ThemeManager&) -> QWidget* {
              registerSettings();
              auto* page = new JavaPage;
              page->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->setCurrentIndex(1);
              page->resize(760, 480);
              return page;
          } },
        { "install-dialog",
          [](ThemeManager&) -> QWidget* {
              registerSettings();
              return new Java::InstallDialog(QString(), nullptr);
          } },
    };
});

}  // namespace
