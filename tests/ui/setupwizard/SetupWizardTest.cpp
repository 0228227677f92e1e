/*
 * Tests the frame of the setup wizard and two of its small pages. Counting pages stand in for real
 * ones, to show that the window's minimum size follows its content and that the refresh button
 * serves only the page on screen. The paste and automatic Java pages run on settings in a
 * temporary INI file, which init() installs and cleanup() removes; each test chooses a radio
 * button, leaves the page and compares what was stored.
 */
#include "InstalledUiServices.h"
#include "ui/setupwizard/SetupWizard.h"

#include "core/settings/INISettingsObject.h"
#include "ui/SettingsServices.h"
#include "ui/setupwizard/AutoJavaWizardPage.h"
#include "ui/setupwizard/BaseWizardPage.h"
#include "ui/setupwizard/PasteWizardPage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace setupwizardtest {
class SetupWizardFakeSettingsServices : public SettingsServices {
public:
    // Points at the fixture's m_settings, which owns the object; init() sets it again for each
    // row.
    SettingsObject* settings = nullptr;
    SettingsObject* globalSettings() override { return settings; }
};

// A page that counts its refreshes.
class CountingPage : public BaseWizardPage {
public:
    CountingPage(bool refreshable, QWidget* parent) : BaseWizardPage(parent), m_refreshable(refreshable) {}
    bool wantsRefreshButton() override { return m_refreshable; }
    void refresh() override { ++refreshes; }
    // Nothing to do, as the texts are set by the tests and not translated.
    void retranslate() override {}
    int refreshes = 0;

private:
    bool m_refreshable;
};
}  // namespace setupwizardtest

using namespace setupwizardtest;

class SetupWizardTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<INISettingsObject> m_settings;
    SetupWizardFakeSettingsServices m_services;
    // Declared after the service it installs, so that it is also destroyed before it.
    std::optional<SettingsServices::Scoped> m_guard;

private slots:
    void init()
    {
        m_settings = std::make_unique<INISettingsObject>(m_dir.filePath(QStringLiteral("launcher.cfg")));
        m_settings->registerSetting(QStringLiteral("PastebinURL"), QString());
        // The defaults are chosen against the tests: both Java switches start off, so the row that
        // enables them must really change the stored values.
        m_settings->registerSetting(QStringLiteral("PastebinType"), 3);
        m_settings->registerSetting(QStringLiteral("PastebinCustomAPIBase"), QString());
        m_settings->registerSetting(QStringLiteral("AutomaticJavaSwitch"), false);
        m_settings->registerSetting(QStringLiteral("AutomaticJavaDownload"), false);
        m_settings->registerSetting(QStringLiteral("UserAskedAboutAutomaticJavaDownload"), false);
        m_services.settings = m_settings.get();
        m_guard.emplace(&m_services);
    }

    void cleanup()
    {
        // The guard goes first, while the settings object behind the service still exists.
        // Removing the file afterwards keeps stored values out of the next row.
        m_guard.reset();
        m_settings.reset();
        QFile::remove(m_dir.filePath(QStringLiteral("launcher.cfg")));
    }

    void windowShape()
    {
        SetupWizard wizard;
        QCOMPARE(wizard.objectName(), QStringLiteral("SetupWizard"));
        QCOMPARE(wizard.windowTitle(), QStringLiteral("Quorvale Launcher Quick Setup"));
        QVERIFY(wizard.testOption(QWizard::NoCancelButton));
        QVERIFY(wizard.testOption(QWizard::IndependentPages));
        QCOMPARE(wizard.buttonText(QWizard::CustomButton1), QStringLiteral("&Refresh"));
    }

    // The window never gets narrower than the wrapped subtitle of its page
    // (which would then be cut at the right edge), nor smaller than 300 x 400.
    void minimumHoldsTheSubtitle_data()
    {
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("short") << QStringLiteral("Select theme and icons to use");
        QTest::newRow("long") << QStringLiteral("Please select how much memory to allocate to instances and if Quorvale "
                                                "Launcher should manage Java automatically or manually.");
    }
    void minimumHoldsTheSubtitle()
    {
        QFETCH(QString, subtitle);
        SetupWizard wizard;
        auto* page = new CountingPage(true, &wizard);
        page->setTitle(QStringLiteral("Java"));
        page->setSubTitle(subtitle);
        wizard.addPage(page);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        QVERIFY(wizard.minimumWidth() >= 300 && wizard.minimumHeight() >= 400);
        // At the smallest size the window allows, a minimum that is too low shows up as a subtitle
        // reaching past the edge.
        wizard.resize(wizard.minimumSize());
        // The resize leaves layout requests in the event queue. They are handled here, so that the
        // label is measured at its final place.
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        QLabel* shown = nullptr;
        // The label is created by QWizard and not by this test, so it is recognised by its text
        // and by being visible.
        for (QLabel* label : wizard.findChildren<QLabel*>())
            if (label->text() == subtitle && label->isVisible())
                shown = label;
        QVERIFY(shown);
        // The label's position is relative to its parent, so its corner is converted to wizard
        // coordinates first. In a window 300 wide the last column is 299, and a label ending at
        // 310 would fail the check.
        const QRect inWindow(shown->mapTo(&wizard, QPoint()), shown->size());
        QVERIFY2(wizard.rect().contains(inWindow), qPrintable(QStringLiteral("%1 wide in %2").arg(inWindow.right()).arg(wizard.width())));
    }

    // A page whose parts grow once shown (themed, or filled later) raises the
    // wizard's floor with it: at its smallest nothing is squeezed off.
    void minimumFollowsAPageThatGrows()
    {
        SetupWizard wizard;
        auto* page = new CountingPage(false, &wizard);
        auto* layout = new QVBoxLayout(page);
        auto* wide = new QWidget(page);
        layout->addWidget(wide);
        wizard.addPage(page);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        // Taken once the window is exposed, so the comparison starts from the settled minimum and
        // not from the one before the first layout.
        const int before = wizard.minimumWidth();
        // Larger than the whole window by design: with a minimum of 500, the widget now needs 700
        // and the wizard has to follow.
        wide->setMinimumWidth(before + 200);
        // The new minimum travels up through layout events, so it may not be there at once.
        QTRY_VERIFY2(wizard.minimumWidth() >= before + 200,
                     qPrintable(QStringLiteral("%1 < %2").arg(wizard.minimumWidth()).arg(before + 200)));
    }

    void refreshReachesOnlyTheCurrentPageOnce()
    {
        SetupWizard wizard;
        auto* first = new CountingPage(true, &wizard);
        auto* second = new CountingPage(true, &wizard);
        wizard.addPage(first);
        wizard.addPage(second);
        wizard.show();
        QVERIFY(wizard.button(QWizard::CustomButton1)->isVisible());
        // Going back and forth three times would pile up connections if each visit to a page added
        // one; the single click below must still cause one refresh, not several. The loop ends on
        // the first page.
        for (int i = 0; i < 3; ++i) {
            wizard.next();
            wizard.back();
        }
        wizard.next();
        wizard.button(QWizard::CustomButton1)->click();
        // The first page was shown more often, yet it gets nothing: only the current page is
        // refreshed.
        QCOMPARE(first->refreshes, 0);
        QCOMPARE(second->refreshes, 1);
    }

    void buttonRowFollowsThePage()
    {
        SetupWizard wizard;
        wizard.addPage(new CountingPage(true, &wizard));
        wizard.addPage(new CountingPage(false, &wizard));
        wizard.show();
        // Visibility is tested on both pages, as the button has to disappear again when the new
        // page does not want it.
        QVERIFY(wizard.button(QWizard::CustomButton1)->isVisible());
        wizard.next();
        QVERIFY(!wizard.button(QWizard::CustomButton1)->isVisible());
    }

    void pastePage_data()
    {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("customBase");
        // Giving up the old address leaves the type at 3, the registered default, and the custom
        // base empty.
        QTest::newRow("new default") << "https://paste.example.org" << false << 3 << "";
        // Keeping it moves the address from PastebinURL to PastebinCustomAPIBase and sets the type
        // to 0.
        QTest::newRow("keep another address") << "https://paste.example.org" << true << 0 << "https://paste.example.org";
    }

    void pastePage()
    {
        QFETCH(QString, previous);
        QFETCH(bool, keep);
        QFETCH(int, type);
        QFETCH(QString, customBase);
        // The old address has to be stored before the page is built, so that there is a previous
        // setting to offer.
        m_settings->set(QStringLiteral("PastebinURL"), previous);
        PasteWizardPage page({ installedUiServices().settings });
        page.findChild<QRadioButton*>(keep ? QStringLiteral("previousSettingsRadioButton") : QStringLiteral("defaultSettingsRadioButton"))
            ->setChecked(true);
        QVERIFY(page.validatePage());
        // Emptied in both rows: the old key is given up whichever choice is made.
        QCOMPARE(m_settings->get(QStringLiteral("PastebinURL")).toString(), QString());
        QCOMPARE(m_settings->get(QStringLiteral("PastebinType")).toInt(), type);
        QCOMPARE(m_settings->get(QStringLiteral("PastebinCustomAPIBase")).toString(), customBase);
    }

    void autoJavaPage_data()
    {
        QTest::addColumn<bool>("disable");
        QTest::addColumn<bool>("automatic");
        QTest::newRow("enable") << false << true;
        QTest::newRow("disable") << true << false;
    }

    void autoJavaPage()
    {
        QFETCH(bool, disable);
        QFETCH(bool, automatic);
        AutoJavaWizardPage page({ installedUiServices().settings });
        // Without this click the page is left as it opens, so the "enable" row also shows that
        // enabling is the preselected choice.
        if (disable)
            page.findChild<QRadioButton*>(QStringLiteral("previousSettingsRadioButton"))->setChecked(true);
        QVERIFY(page.validatePage());
        QCOMPARE(m_settings->get(QStringLiteral("AutomaticJavaSwitch")).toBool(), automatic);
        QCOMPARE(m_settings->get(QStringLiteral("AutomaticJavaDownload")).toBool(), automatic);
        // In the "disable" row both switches already had the expected value before, so this flag,
        // which starts as false, is what proves that the page stored its answer.
        QCOMPARE(m_settings->get(QStringLiteral("UserAskedAboutAutomaticJavaDownload")).toBool(), true);
    }
};

QTEST_MAIN(SetupWizardTest)
#include "SetupWizardTest.moc"
