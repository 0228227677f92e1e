#include "InstalledUiServices.h"
#include "application/GlobalSettings.h"
#include "application/SetupCheck.h"
#include "application/TranslationsModel.h"
#include "buildconfig/BuildConfig.h"
#include "core/settings/INISettingsObject.h"
#include "instances/InstanceServices.h"
#include "ui/SettingsServices.h"
#include "ui/setupwizard/LanguageWizardPage.h"
#include "ui/setupwizard/SetupWizard.h"
#include "ui/setupwizard/ThemeWizardPage.h"
#include "ui/themes/ThemeManager.h"
#include "support/TestFiles.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QIcon>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace setupwizardflowtest {
// The application's side of the pages: its settings and two translations,
// "en_US" chosen.
class FlowServices : public SettingsServices {
public:
    SettingsObject* settings = nullptr;
    ThemeManager* manager = nullptr;
    QStandardItemModel model;
    // When set, the application's own translations stand in for the two rows.
    TranslationsModel* real = nullptr;

    FlowServices()
    {
        for (const char* key : { "de_DE", "en_US" }) {
            auto* item = new QStandardItem(QLatin1String(key));
            item->setData(QLatin1String(key), Qt::UserRole);
            model.appendRow({ item, new QStandardItem(QStringLiteral("100%")) });
        }
    }
    SettingsObject* globalSettings() override { return settings; }
    ThemeManager* themeManager() override { return manager; }
    QAbstractItemModel* translations() override
    {
        return real ? static_cast<QAbstractItemModel*>(real) : &model;
    }
    bool selectLanguage(const QString&) override { return true; }
    void updateLanguage(const QString&) override {}
    QModelIndex selectedLanguageIndex() override { return real ? real->selectedIndex() : model.index(1, 0); }
    QString selectedLanguage() override { return QStringLiteral("en_US"); }
    void setUseSystemLocale(bool) override {}
    void downloadTranslationsIndex() override {}
};

// The theme manager reads the chosen themes through the instance layer's seam.
class FlowInstanceServices : public InstanceServices {
public:
    SettingsObject* globalSettings = nullptr;
    SettingsObject* settings() override { return globalSettings; }
};
}  // namespace setupwizardflowtest

using namespace setupwizardflowtest;

// The first start from the settings to the wizard and back: what a fresh data
// folder shows, that finishing stores the answer, and that the next start
// asks nothing.
class SetupWizardFlowTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<INISettingsObject> m_settings;
    FlowServices m_services;
    FlowInstanceServices m_instanceServices;
    std::optional<SettingsServices::Scoped> m_guard;
    std::optional<InstanceServices::Scoped> m_instanceGuard;
    QString m_previousDir;

    SetupNeeds needs(bool themesValid = true) const
    {
        return setupNeeds(*m_settings, { "box", true, false, themesValid, themesValid });
    }

private slots:
    // The theme manager looks for user themes in the current folder: an empty one.
    void initTestCase()
    {
        m_previousDir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
    }

    void cleanupTestCase() { QDir::setCurrent(m_previousDir); }

    void init()
    {
        m_settings = std::make_unique<INISettingsObject>(m_dir.filePath("quorvale-launcher.cfg"));
        GlobalSettings::registerAllForTests(*m_settings, GlobalSettingsDefaults{});
        m_services.settings = m_settings.get();
        m_guard.emplace(&m_services);
        m_instanceServices.globalSettings = m_settings.get();
        m_instanceGuard.emplace(&m_instanceServices);
    }

    void cleanup()
    {
        m_instanceGuard.reset();
        m_services.manager = nullptr;
        m_services.real = nullptr;
        m_guard.reset();
        m_settings.reset();
        QFile::remove(m_dir.filePath("quorvale-launcher.cfg"));
    }

    void freshFolderAsksTheLanguageOnceAndNoMore()
    {
        const SetupNeeds first = needs();
        QVERIFY(first.any());
        const auto wizard = makeSetupWizard(first, installedUiServices());
        QCOMPARE(wizard->windowTitle(), QStringLiteral("%1 Quick Setup").arg(BuildConfig.displayName));
        QCOMPARE(wizard->pageIds().size(), 1);
        wizard->show();
        QVERIFY(qobject_cast<LanguageWizardPage*>(wizard->currentPage()));
        QVERIFY(!wizard->button(QWizard::CancelButton)->isVisible());

        wizard->button(QWizard::FinishButton)->click();
        QCOMPARE(wizard->result(), int(QDialog::Accepted));
        QCOMPARE(m_settings->get("Language").toString(), QStringLiteral("en_US"));
        QVERIFY(!needs().any());
    }

    // With the real translations of a fresh folder (no language chosen yet),
    // Finish without touching the list stores the language the interface
    // shows, so the wizard does not come back.
    void freshFolderWithRealTranslationsStoresTheShownLanguage()
    {
        const QString folder = m_dir.filePath("translations");
        QVERIFY(TestFiles::write(folder + "/index_v2.json",
                                 R"({"file_type": "VRK-TRANSLATION-INDEX", "version": 2, "languages": {)"
                                 R"("de": {"file": "de.qm", "sha1": "", "size": 1}}})"));
        TranslationsModel translations(folder, m_settings.get());
        QCOMPARE(translations.rowCount(), 2);
        m_services.real = &translations;
        const auto wizard = makeSetupWizard(needs(), installedUiServices());
        wizard->show();
        QVERIFY(qobject_cast<LanguageWizardPage*>(wizard->currentPage()));
        wizard->button(QWizard::FinishButton)->click();
        QCOMPARE(m_settings->get("Language").toString(), QStringLiteral("en_US"));
        QVERIFY(!needs().any());
    }

    void unloadedThemesAskOnlyForTheTheme()
    {
        m_settings->set("Language", "en_US");
        m_settings->set("LastHostname", "box");
        const SetupNeeds themes = needs(false);
        QVERIFY(themes.themePage);
        const auto wizard = makeSetupWizard(themes, installedUiServices());
        QCOMPARE(wizard->pageIds().size(), 1);
        wizard->show();
        QVERIFY(qobject_cast<ThemeWizardPage*>(wizard->currentPage()));
    }

    // A theme that is no longer loaded is repaired before the wizard shows;
    // the wizard then holds the theme page alone, showing the repaired value,
    // and Finish leaves it stored so the next start asks nothing.
    void unknownThemeIsRepairedBeforeTheThemePage_data()
    {
        QTest::addColumn<QString>("iconTheme");
        QTest::addColumn<QString>("widgetTheme");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("repairedIcons");
        QTest::addColumn<QString>("repairedWidgets");
        QTest::newRow("unknown icon theme, light") << "no-such-icons" << "dark" << false << "flat" << "dark";
        QTest::newRow("unknown icon theme, dark") << "no-such-icons" << "bright" << true << "flat_white" << "bright";
        QTest::newRow("unknown widget theme") << "dx_blue" << "no-such-theme" << false << "dx_blue" << "system";
    }

    void unknownThemeIsRepairedBeforeTheThemePage()
    {
        QFETCH(QString, iconTheme);
        QFETCH(QString, widgetTheme);
        QFETCH(bool, dark);
        QFETCH(QString, repairedIcons);
        QFETCH(QString, repairedWidgets);
        m_settings->set("Language", "en_US");
        m_settings->set("LastHostname", "box");
        m_settings->set("IconTheme", iconTheme);
        m_settings->set("ApplicationTheme", widgetTheme);
        ThemeManager themes(InstanceServices::get()->settings());
        m_services.manager = &themes;
        QVERIFY(themes.isValidIconTheme(repairedIcons));
        QVERIFY(themes.isValidApplicationTheme(repairedWidgets));

        const SetupFacts facts{ "box", true, false };
        const SetupNeeds repaired = prepareSetup(*m_settings, themes, facts, QStringLiteral("fusion"), dark);
        QVERIFY(repaired.themePage);
        QVERIFY(!repaired.languagePage && !repaired.javaPage && !repaired.autoJavaPage && !repaired.pastePage);
        QCOMPARE(m_settings->get("IconTheme").toString(), repairedIcons);
        QCOMPARE(m_settings->get("ApplicationTheme").toString(), repairedWidgets);
        QCOMPARE(m_settings->get("LastHostname").toString(), QStringLiteral("box"));
        QCOMPARE(QIcon::themeName(), repairedIcons);

        const auto wizard = makeSetupWizard(repaired, installedUiServices());
        QCOMPARE(wizard->pageIds().size(), 1);
        wizard->show();
        auto* page = qobject_cast<ThemeWizardPage*>(wizard->currentPage());
        QVERIFY(page);
        QCOMPARE(page->findChild<QComboBox*>("iconsComboBox")->currentData().toString(), repairedIcons);
        QCOMPARE(page->findChild<QComboBox*>("widgetStyleComboBox")->currentData().toString(), repairedWidgets);

        wizard->button(QWizard::FinishButton)->click();
        QCOMPARE(wizard->result(), int(QDialog::Accepted));
        QCOMPARE(m_settings->get("IconTheme").toString(), repairedIcons);
        QCOMPARE(m_settings->get("ApplicationTheme").toString(), repairedWidgets);
        QVERIFY(!prepareSetup(*m_settings, themes, facts, QStringLiteral("fusion"), dark).any());
    }

    // With nothing missing, nothing is written: valid themes stay as chosen.
    void nothingMissingWritesNothing()
    {
        m_settings->set("Language", "en_US");
        m_settings->set("LastHostname", "box");
        m_settings->set("IconTheme", "zentrik");
        ThemeManager themes(InstanceServices::get()->settings());
        m_services.manager = &themes;
        QVERIFY(!prepareSetup(*m_settings, themes, { "box", true, false }, QStringLiteral("breeze"), true).any());
        QCOMPARE(m_settings->get("IconTheme").toString(), QStringLiteral("zentrik"));
        QCOMPARE(m_settings->get("LastHostname").toString(), QStringLiteral("box"));
    }

    // A start with automatic download on records the host, so turning the
    // download off in Settings later (with a working Java) asks nothing again
    // and leaves the choice as the user saved it.
    void automaticDownloadTurnedOffStaysOff()
    {
        m_settings->set("Language", "en_US");
        m_settings->set("AutomaticJavaDownload", true);
        ThemeManager themes(InstanceServices::get()->settings());
        m_services.manager = &themes;
        QVERIFY(!prepareSetup(*m_settings, themes, { "box", true, true }, QStringLiteral("fusion"), false).any());
        QCOMPARE(m_settings->get("LastHostname").toString(), QStringLiteral("box"));

        m_settings->set("AutomaticJavaDownload", false);
        m_settings->set("UserAskedAboutAutomaticJavaDownload", true);
        QVERIFY(!prepareSetup(*m_settings, themes, { "box", true, true }, QStringLiteral("fusion"), false).any());
        QCOMPARE(m_settings->get("AutomaticJavaDownload").toBool(), false);
    }
};

QTEST_MAIN(SetupWizardFlowTest)
#include "SetupWizardFlowTest.moc"
