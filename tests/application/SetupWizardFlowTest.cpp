#include "application/GlobalSettings.h"
#include "application/SetupCheck.h"
#include "buildconfig/BuildConfig.h"
#include "core/settings/INISettingsObject.h"
#include "ui/SettingsServices.h"
#include "ui/setupwizard/LanguageWizardPage.h"
#include "ui/setupwizard/SetupWizard.h"
#include "ui/setupwizard/ThemeWizardPage.h"

#include <QAbstractButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The application's side of the pages: its settings and two translations,
// "en_US" chosen.
class FlowServices : public SettingsServices {
public:
    SettingsObject* settings = nullptr;
    QStandardItemModel model;

    FlowServices()
    {
        for (const char* key : { "de_DE", "en_US" }) {
            auto* item = new QStandardItem(QLatin1String(key));
            item->setData(QLatin1String(key), Qt::UserRole);
            model.appendRow({ item, new QStandardItem(QStringLiteral("100%")) });
        }
    }
    SettingsObject* globalSettings() override { return settings; }
    QAbstractItemModel* translations() override { return &model; }
    bool selectLanguage(const QString&) override { return true; }
    void updateLanguage(const QString&) override {}
    QModelIndex selectedLanguageIndex() override { return model.index(1, 0); }
    QString selectedLanguage() override { return QStringLiteral("en_US"); }
    void setUseSystemLocale(bool) override {}
    void downloadTranslationsIndex() override {}
};
}  // namespace

// The first start from the settings to the wizard and back: what a fresh data
// folder shows, that finishing stores the answer, and that the next start
// asks nothing.
class SetupWizardFlowTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<INISettingsObject> m_settings;
    FlowServices m_services;
    std::optional<SettingsServices::Scoped> m_guard;

    SetupNeeds needs(bool themesValid = true) const
    {
        return setupNeeds(*m_settings, { "box", true, false, themesValid, themesValid });
    }

private slots:
    void init()
    {
        m_settings = std::make_unique<INISettingsObject>(m_dir.filePath("quorvale-launcher.cfg"));
        GlobalSettings::registerAll(*m_settings, GlobalSettingsDefaults{});
        m_services.settings = m_settings.get();
        m_guard.emplace(&m_services);
    }

    void cleanup()
    {
        m_guard.reset();
        m_settings.reset();
        QFile::remove(m_dir.filePath("quorvale-launcher.cfg"));
    }

    void freshFolderAsksTheLanguageOnceAndNoMore()
    {
        const SetupNeeds first = needs();
        QVERIFY(first.any());
        const auto wizard = makeSetupWizard(first);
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

    void unloadedThemesAskOnlyForTheTheme()
    {
        m_settings->set("Language", "en_US");
        m_settings->set("LastHostname", "box");
        const SetupNeeds themes = needs(false);
        QVERIFY(themes.themePage);
        const auto wizard = makeSetupWizard(themes);
        QCOMPARE(wizard->pageIds().size(), 1);
        wizard->show();
        QVERIFY(qobject_cast<ThemeWizardPage*>(wizard->currentPage()));
    }
};

QTEST_MAIN(SetupWizardFlowTest)
#include "SetupWizardFlowTest.moc"
