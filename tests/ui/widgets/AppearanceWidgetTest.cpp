/*
 * Builds the appearance settings widget over an INI file in a temporary directory, works its
 * controls from code and checks what is shown, what applySettings() writes and what is stored at
 * once. init() installs a recording service and a fixed clock through scoped guards, and cleanup()
 * releases them and deletes the file, so each test and data row starts from the registered
 * defaults. Controls are looked up by object name, so renaming one in the form breaks the lookup
 * here.
 */
#include "ui/widgets/AppearanceWidget.h"

#include "InstalledUiServices.h"
#include "core/Clock.h"
#include "core/settings/INISettingsObject.h"
#include "ui/SettingsServices.h"
#include "instances/InstanceServices.h"
#include "ui/themes/ThemeManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QTextBrowser>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace appearancewidgettest {
// Returns whatever date the test has put in, so text that depends on the day can be checked on any
// day.
class FakeClock : public Clock {
public:
    QDateTime when;
    QDateTime now() const override { return when; }
};

// Hands out the test's own settings and theme manager, neither of which it owns, and keeps each
// reported cat index in order of arrival.
class RecordingServices : public SettingsServices {
public:
    SettingsObject* settings = nullptr;
    // Stays null except in the test that builds a manager of its own; the widget has to work
    // without one.
    ThemeManager* manager = nullptr;
    QList<int> cats;
    SettingsObject* globalSettings() override { return settings; }
    ThemeManager* themeManager() override { return manager; }
    void currentCatChanged(int index) override { cats << index; }
};
}  // namespace appearancewidgettest

using namespace appearancewidgettest;

class AppearanceWidgetTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_previous;
    std::unique_ptr<INISettingsObject> m_settings;
    RecordingServices m_services;
    FakeClock m_clock;
    // The guards sit in optionals so that init() can start them and cleanup() can end them,
    // instead of lasting as long as the test object.
    std::optional<SettingsServices::Scoped> m_guard;
    std::optional<Clock::Scoped> m_clockGuard;

private slots:
    void initTestCase()
    {
        m_previous = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
    }

    // Leaves the temporary directory before m_dir is destroyed and removes it; some platforms
    // refuse to delete the current directory.
    void cleanupTestCase() { QDir::setCurrent(m_previous); }

    void init()
    {
        m_settings = std::make_unique<INISettingsObject>(m_dir.filePath(QStringLiteral("launcher.cfg")));
        m_settings->registerSetting(QStringLiteral("ApplicationTheme"), QStringLiteral("dark"));
        m_settings->registerSetting(QStringLiteral("IconTheme"), QStringLiteral("dx_blue"));
        m_settings->registerSetting(QStringLiteral("BackgroundCat"), QStringLiteral("kitteh"));
        m_settings->registerSetting(QStringLiteral("ConsoleFont"), QStringLiteral("DejaVu Sans Mono"));
        m_settings->registerSetting(QStringLiteral("ConsoleFontSize"), 11);
        m_settings->registerSetting(QStringLiteral("EnableCat"), true);
        m_settings->registerSetting(QStringLiteral("TheCat"), false);
        m_settings->registerSetting(QStringLiteral("CatOpacity"), 100);
        m_settings->registerSetting(QStringLiteral("CatFit"), QStringLiteral("fit"));
        // A plain pointer into m_settings, so it has to be set again for each new settings object,
        // before the guard makes the service reachable.
        m_services.settings = m_settings.get();
        m_services.manager = nullptr;
        m_services.cats.clear();
        m_guard.emplace(&m_services);
        m_clock.when = QDateTime(QDate(2025, 3, 31), QTime(12, 0));
        m_clockGuard.emplace(&m_clock);
    }

    void cleanup()
    {
        // Released in the reverse order of init(). The service guard must go before the settings
        // object, or the installed service would hand out a dangling pointer.
        m_clockGuard.reset();
        m_guard.reset();
        m_settings.reset();
        // Without this, values written by one test would be loaded by the next one instead of the
        // defaults.
        QFile::remove(m_dir.filePath(QStringLiteral("launcher.cfg")));
    }

    void spookyLine_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("line");
        QTest::newRow("31 October") << QDate(2025, 10, 31) << "[ERROR] OOoooOOOoooo! A spooky error!";
        // This row has the right month and the next one the right day; neither alone may bring out
        // the long line.
        QTest::newRow("30 October") << QDate(2025, 10, 30) << "[ERROR] A spooky error!";
        QTest::newRow("31 March") << QDate(2025, 3, 31) << "[ERROR] A spooky error!";
    }

    void spookyLine()
    {
        QFETCH(QDate, day);
        QFETCH(QString, line);
        // Set before the widget is built, because the preview is read straight after construction.
        m_clock.when = QDateTime(day, QTime(12, 0));
        AppearanceWidget widget({ .settings = installedUiServices().settings }, false);
        const QStringList lines = widget.findChild<QTextBrowser*>(QStringLiteral("consolePreview"))->toPlainText().split(QLatin1Char('\n'));
        // Guards the fixed indexes below, up to 6, since at() asserts on an index out of range.
        QVERIFY(lines.size() >= 7);
        QVERIFY(lines.at(0).startsWith(QStringLiteral("Quorvale Launcher version: ")));
        QCOMPARE(lines.at(1), QString());
        QCOMPARE(lines.at(2), line);
        QCOMPARE(lines.at(3), QStringLiteral("[INFO] A harmless message..."));
        QCOMPARE(lines.at(6), QStringLiteral("[FATAL] A terrifying fatal error!"));
    }

    void catOffClearsTheCat()
    {
        m_settings->set(QStringLiteral("TheCat"), true);
        AppearanceWidget widget({ .settings = installedUiServices().settings }, false);
        widget.findChild<QCheckBox*>(QStringLiteral("enableCatCheckBox"))->setChecked(false);
        widget.applySettings();
        QCOMPARE(m_settings->get(QStringLiteral("EnableCat")).toBool(), false);
        QCOMPARE(m_settings->get(QStringLiteral("TheCat")).toBool(), false);
        // The first half has cleared this value. It is set again to show that applying with the
        // box checked leaves it alone, while applying with the box unchecked forces it to false.
        m_settings->set(QStringLiteral("TheCat"), true);
        widget.findChild<QCheckBox*>(QStringLiteral("enableCatCheckBox"))->setChecked(true);
        widget.applySettings();
        QCOMPARE(m_settings->get(QStringLiteral("EnableCat")).toBool(), true);
        QCOMPARE(m_settings->get(QStringLiteral("TheCat")).toBool(), true);
    }

    void stored_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("written");
        QTest::newRow("fit") << "CatFit" << QVariant("fit") << QVariant("fit");
        QTest::newRow("fill") << "CatFit" << QVariant("fill") << QVariant("fill");
        // The match is case-sensitive: "Fill" is not "fill" and ends up as the fallback, whose
        // stored text is exactly "strech".
        QTest::newRow("other fit stretches") << "CatFit" << QVariant("Fill") << QVariant("strech");
        QTest::newRow("empty fit stretches") << "CatFit" << QVariant("") << QVariant("strech");
        // Numbers out of range are pulled to the nearest limit: 20 becomes 16 here, and an opacity
        // of -5 becomes 0 below.
        QTest::newRow("size above range") << "ConsoleFontSize" << QVariant(20) << QVariant(16);
        QTest::newRow("size not a number") << "ConsoleFontSize" << QVariant("abc") << QVariant(11);
        QTest::newRow("opacity below range") << "CatOpacity" << QVariant(-5) << QVariant(0);
    }

    void stored()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, written);
        m_settings->set(key, stored);
        AppearanceWidget widget({ .settings = installedUiServices().settings }, false);
        widget.applySettings();
        // Compared as text, so the number 16 and a stored "16" count as equal.
        QCOMPARE(m_settings->get(key).toString(), written.toString());
    }

    // The opacity slider has room to be set with some care, in its box of
    // at most 300 pixels; at its size hint it was little wider than the
    // "Transparent" and "Opaque" under its ends.
    void catOpacitySliderHasRoom()
    {
        AppearanceWidget widget({ .settings = installedUiServices().settings }, false);
        widget.resize(900, 700);
        widget.show();
        // The layout gives the slider its real width when the window is shown, so the sizes are
        // read after that.
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        auto* slider = widget.findChild<QSlider*>(QStringLiteral("catOpacitySlider"));
        QVERIFY(slider);
        const auto* ends = widget.findChild<QLabel*>(QStringLiteral("label_4"));
        // Asks for twice the label's hint, capped at 300: a hint of 70 demands 140 pixels, while
        // one of 160 demands 300 and not 320.
        QVERIFY2(slider->width() >= qMin(300, 2 * ends->sizeHint().width()), qPrintable(QString::number(slider->width())));
        QVERIFY(slider->parentWidget()->width() <= 300);
    }

    void simpleModeHidesTheRest()
    {
        AppearanceWidget widget({ .settings = installedUiServices().settings }, true);
        // isVisible() is false for children of a window not yet shown. Without show() the first
        // two checks would pass for the wrong reason and the last would fail.
        widget.show();
        QVERIFY(!widget.findChild<QComboBox*>(QStringLiteral("catPackComboBox"))->isVisible());
        QVERIFY(!widget.findChild<QTextBrowser*>(QStringLiteral("consolePreview"))->isVisible());
        QVERIFY(widget.findChild<QComboBox*>(QStringLiteral("widgetStyleComboBox"))->isVisible());
    }

    void themesStoredAtOnceAndReloadRunsNoHandler()
    {
        // Declared before the widget, so it is destroyed after it. init() sets the service's
        // pointer back to null before the next test.
        ThemeManager manager(InstanceServices::get()->settings());
        m_services.manager = &manager;
        // Differs from the id "dark" in case alone, so no entry matches. Filling the box must not
        // replace it with the entry that happens to be selected.
        m_settings->set(QStringLiteral("ApplicationTheme"), QStringLiteral("DARK"));
        AppearanceWidget widget({ .settings = installedUiServices().settings }, false);
        auto* styles = widget.findChild<QComboBox*>(QStringLiteral("widgetStyleComboBox"));
        QVERIFY(styles->count() > 1);
        // An id no entry carries stays stored.
        QCOMPARE(m_settings->get(QStringLiteral("ApplicationTheme")).toString(), QStringLiteral("DARK"));
        // Emits the signal directly, which runs the connected reload without a mouse event.
        // Refilling the boxes may neither store a theme nor report a cat.
        widget.findChild<QPushButton*>(QStringLiteral("reloadThemesButton"))->pressed();
        QCOMPARE(m_settings->get(QStringLiteral("ApplicationTheme")).toString(), QStringLiteral("DARK"));
        QVERIFY(m_services.cats.isEmpty());

        const int bright = styles->findData(QStringLiteral("bright"));
        QVERIFY(bright >= 0);
        // Stored by the change itself; applySettings() is not called in this test.
        styles->setCurrentIndex(bright);
        QCOMPARE(m_settings->get(QStringLiteral("ApplicationTheme")).toString(), QStringLiteral("bright"));

        auto* cats = widget.findChild<QComboBox*>(QStringLiteral("catPackComboBox"));
        QVERIFY(cats->count() > 1);
        // Picks an index that is not the current one, as setCurrentIndex() emits no change for the
        // same index: 0 leads to 1, and anything else, -1 included, leads to 0.
        const int other = cats->currentIndex() == 0 ? 1 : 0;
        cats->setCurrentIndex(other);
        QCOMPARE(m_settings->get(QStringLiteral("BackgroundCat")).toString(), cats->itemData(other).toString());
        // The list must hold this one index, so a second report for the same change would fail.
        QCOMPARE(m_services.cats, QList<int>{ other });
    }
};

QTEST_MAIN(AppearanceWidgetTest)
#include "AppearanceWidgetTest.moc"
