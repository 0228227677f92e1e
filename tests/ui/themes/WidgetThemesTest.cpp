/*
 * Applies the bright, dark and system themes to the running application and reads back the style,
 * palette and style sheet they leave, and checks the colour helpers on plain values without
 * applying anything. Style, palette and sheet belong to the whole process, so cleanup() resets the
 * last two between tests; the style stays as the latest apply() left it, and a test that depends
 * on it applies a theme first. Functions ending in _data fill the table from which the function of
 * the same name fetches one row per run.
 */
#include "ui/themes/BrightTheme.h"
#include "ui/themes/ColorUtils.h"
#include "ui/themes/DarkTheme.h"
#include "ui/themes/HintOverrideProxyStyle.h"
#include "ui/themes/SystemTheme.h"

#include "appearance/Appearance.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

class WidgetThemesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function and after each row of a data-driven one, also
    // when a check has failed, so no sheet or palette leaks into the next run.
    void cleanup()
    {
        qApp->setStyleSheet(QString());
        // A default-built palette has no explicitly set roles, so setting it hands the colours
        // back to Qt's defaults.
        QApplication::setPalette(QPalette());
    }

    void applyWrapsStyleAndOverridesHints()
    {
        BrightTheme theme;
        theme.apply(false);
        QStyle* style = QApplication::style();
        // The cast needs an empty application style sheet: with one set, QApplication::style()
        // returns Qt's own sheet wrapper instead of the installed proxy.
        QVERIFY(qobject_cast<HintOverrideProxyStyle*>(style));
        // The factory hands over ownership, hence the unique_ptr. The fresh instance supplies the
        // name the proxy has to carry on from the style it wraps.
        std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
        QCOMPARE(style->objectName(), fusion->objectName());
        QCOMPARE(style->styleHint(QStyle::SH_ComboBox_Popup), 0);
        QCOMPARE(style->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick), 0);
        // These two hints are masks of Qt::MouseButton: 5 is left (1) plus middle (4), the buttons
        // that jump to the clicked spot, and 2 is right, which moves by a page.
        QCOMPARE(style->styleHint(QStyle::SH_Slider_AbsoluteSetButtons), 5);
        QCOMPARE(style->styleHint(QStyle::SH_Slider_PageSetButtons), 2);
        QCOMPARE(QApplication::palette().color(QPalette::Active, QPalette::Highlight), QColor(137, 207, 84));
        QVERIFY(QDir::searchPaths("theme").isEmpty());
    }

    void brightPaletteFadesDisabledColours()
    {
        BrightTheme theme;
        const QPalette p = theme.colorScheme();
        QCOMPARE(p.color(QPalette::Disabled, QPalette::Window), QColor(255, 255, 255));
        // QColor compares 16-bit channels, so the grey is built from 0.5, stored as 32768.
        // QColor(128, 128, 128) would store 32896 and not be equal.
        QCOMPARE(p.color(QPalette::Disabled, QPalette::Text), QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f));
        QCOMPARE(p.color(QPalette::Active, QPalette::Text), QColor(Qt::black));
        QCOMPARE(p.color(QPalette::Inactive, QPalette::Link), QColor(37, 137, 164));
        QCOMPARE(p.color(QPalette::Active, QPalette::ToolTipBase), QColor(17, 17, 17));
    }

    void fadeAmounts_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QColor>("fade");
        QTest::addColumn<QColor>("disabledText");
        const QColor text(200, 100, 0);
        QTest::newRow("zero copies active") << 0.0 << QColor(Qt::white) << text;
        QTest::newRow("one is the fade colour") << 1.0 << QColor(Qt::white) << QColor(Qt::white);
        // Ordered comparisons with NaN are false, so a range check on the amount can let it slip
        // through; the expected result is the same as for zero.
        QTest::newRow("not a number copies active") << std::numeric_limits<double>::quiet_NaN() << QColor(Qt::white) << text;
        // An invalid QColor has zero colour channels and full alpha, so half way from (200, 100,
        // 0) is (100, 50, 0), still opaque.
        QTest::newRow("invalid fade is opaque black") << 0.5 << QColor() << QColor::fromRgbF(100 / 255.f / 1, 50 / 255.f, 0);
        // Each channel is mixed by itself, without weighting by alpha: 200 becomes 100, 100
        // becomes 50, and alpha goes from 1 to 0.5. Premultiplied mixing would keep 200 and 100.
        QTest::newRow("alpha mixes unpremultiplied")
            << 0.5 << QColor(0, 0, 0, 0) << QColor::fromRgbF(100 / 255.f, 50 / 255.f, 0, 0.5f);
    }

    void fadeAmounts()
    {
        QFETCH(double, amount);
        QFETCH(QColor, fade);
        QFETCH(QColor, disabledText);
        QPalette p;
        // Without a group argument setColor() writes the active, inactive and disabled groups
        // alike, so disabled text starts at the active colour and a difference afterwards comes
        // from the fade.
        p.setColor(QPalette::Text, QColor(200, 100, 0));
        p.setColor(QPalette::Shadow, QColor(1, 2, 3));
        const QPalette faded = fadeDisabledPalette(p, amount, fade);
        // Compared as 8-bit rgba(), so that rounding differences in the 16-bit channels of a mixed
        // colour do not count.
        QCOMPARE(faded.color(QPalette::Disabled, QPalette::Text).rgba(), disabledText.rgba());
        QCOMPARE(faded.color(QPalette::Active, QPalette::Text), QColor(200, 100, 0));
        // Roles outside the list keep their disabled colour.
        QCOMPARE(faded.color(QPalette::Disabled, QPalette::Shadow), p.color(QPalette::Disabled, QPalette::Shadow));
    }

    void logColoursOfLightPaletteAreExact()
    {
        QPalette light;
        light.setColor(QPalette::Base, Qt::white);
        light.setColor(QPalette::Text, Qt::black);
        // Black text on a white base is the case where the log colours come out unmixed, so they
        // can be compared exactly here; the dark palette below allows just relative checks.
        const LogColors colors = defaultLogColorScheme(light);
        QCOMPARE(colors.background.keys(), QList<MessageLevel>{ MessageLevel::Fatal });
        QCOMPARE(colors.background.value(MessageLevel::Fatal), QColor(Qt::black));
        QCOMPARE(colors.foreground.value(MessageLevel::Launcher), QColor(128, 0, 128));
        QCOMPARE(colors.foreground.value(MessageLevel::Debug), QColor(0, 128, 0));
        QCOMPARE(colors.foreground.value(MessageLevel::Warning), QColor(255, 165, 0));
        QCOMPARE(colors.foreground.value(MessageLevel::Error), QColor(255, 0, 0));
        QCOMPARE(colors.foreground.value(MessageLevel::Fatal), QColor(255, 0, 0));
        // These levels must have no entry at all. An invalid colour stored under one of them would
        // fail too, since contains() looks at the key.
        for (MessageLevel level : { MessageLevel::Unknown, MessageLevel::StandardOutput, MessageLevel::StandardError,
                                    MessageLevel::Trace, MessageLevel::Info, MessageLevel::Message })
            QVERIFY(!colors.foreground.contains(level));
    }

    void logColoursOfDarkPaletteMoveTowardsText()
    {
        QPalette dark;
        dark.setColor(QPalette::Base, QColor(20, 20, 20));
        dark.setColor(QPalette::Text, QColor(230, 230, 230));
        const LogColors colors = defaultLogColorScheme(dark);
        // The same five levels as on the light palette: Launcher, Debug, Warning, Error and Fatal.
        QCOMPARE(colors.foreground.size(), 5);
        const QColor red = colors.foreground.value(MessageLevel::Error);
        QVERIFY(red != QColor(Qt::red));
        // Brighter than plain red, still reddish.
        QVERIFY(ColorUtils::luma(red) > ColorUtils::luma(QColor(Qt::red)));
        QVERIFY(red.red() > red.green() && red.red() > red.blue());
        const QColor purple = colors.foreground.value(MessageLevel::Launcher);
        QVERIFY(ColorUtils::luma(purple) > ColorUtils::luma(QColor(128, 0, 128)));
        // Mixing with a light grey raises the green channel from 0, but it has to stay below red
        // and blue or the hue is lost.
        QVERIFY(purple.red() > purple.green() && purple.blue() > purple.green());
    }

    void lumaAndTint()
    {
        QCOMPARE(ColorUtils::luma(Qt::white), 1.0);
        // QCOMPARE on floating-point values uses a relative tolerance, so against 0.0 nothing but
        // an exact zero passes. The inexact values below use an absolute tolerance instead.
        QCOMPARE(ColorUtils::luma(Qt::black), 0.0);
        QVERIFY(std::abs(ColorUtils::luma(Qt::red) - 0.2126) < 1e-6);
        // The channel weights add up to 1, so the luma of a grey is just its channel raised to
        // 2.2: 128 / 255 is about 0.502, which gives about 0.22.
        QVERIFY(std::abs(ColorUtils::luma(QColor(128, 128, 128)) - std::pow(128 / 255.0, 2.2)) < 1e-6);
        QCOMPARE(ColorUtils::tint(Qt::blue, Qt::red, 0.0), QColor(Qt::blue));
        QCOMPARE(ColorUtils::tint(Qt::blue, Qt::red, 1.0), QColor(Qt::red));
    }

    void darkThemeIsTheAppearance()
    {
        DarkTheme theme;
        QCOMPARE(theme.id(), QString("dark"));
        // Palette and sheet must equal the shared Appearance ones, so a change made to just one
        // side fails here.
        QCOMPARE(theme.colorScheme(), Quorvale::Appearance::palette());
        QCOMPARE(theme.appStyleSheet(), Quorvale::Appearance::styleSheet());
        QCOMPARE(theme.fadeColor(), QColor(12, 17, 19));
        QVERIFY(theme.hasStyleSheet());
    }

    void systemStyleNames_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("isDefault");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tooltip");
        // The default flag decides, not the style: "Fusion" gives the id "system" here and its own
        // name in the row further down. qtTheme() still returns the style name in both cases.
        QTest::newRow("default") << "Fusion" << true << "system" << "System" << "Your current system theme";
        QTest::newRow("vista") << "WindowsVista" << false << "WindowsVista" << "Windows Vista"
                               << "Widget style trying to look like your win32 theme";
        QTest::newRow("windows") << "Windows" << false << "Windows" << "Windows 9x" << "Windows 9x inspired widget style";
        QTest::newRow("windows11") << "windows11" << false << "windows11" << "Windows 11" << "WinUI 3 inspired Qt widget style";
        QTest::newRow("fusion") << "Fusion" << false << "Fusion" << "Fusion" << "The default Qt widget style";
        // A style without a special name is shown under its own id, with an empty tooltip.
        QTest::newRow("other") << "Breeze" << false << "Breeze" << "Breeze" << "";
    }

    void systemStyleNames()
    {
        QFETCH(QString, style);
        QFETCH(bool, isDefault);
        SystemTheme theme(style, QPalette(), isDefault);
        // QTEST compares with the column of that name in the current row, so these columns need no
        // QFETCH.
        QTEST(theme.id(), "id");
        QTEST(theme.name(), "name");
        QTEST(theme.tooltip(), "tooltip");
        QCOMPARE(theme.qtTheme(), style);
    }

    void systemPalettes()
    {
        QPalette given;
        given.setColor(QPalette::Window, QColor(1, 2, 3));
        // "Windows" is not "windows": its own standard palette is taken.
        SystemTheme windows("Windows", given, false);
        std::unique_ptr<QStyle> style(QStyleFactory::create("Windows"));
        QCOMPARE(windows.colorScheme(), style->standardPalette());
        SystemTheme native("windows11", given, false);
        QCOMPARE(native.colorScheme().color(QPalette::Window), QColor(1, 2, 3));
        // The factory can make no style of this name, so there is no standard palette to take and
        // the given one is kept.
        SystemTheme unknown("NoSuchStyle", given, false);
        QCOMPARE(unknown.colorScheme().color(QPalette::Window), QColor(1, 2, 3));
    }

    void nativeApplyAtStartUpKeepsPalette()
    {
        QPalette given;
        given.setColor(QPalette::Window, QColor(1, 2, 3));
        // This sheet and the palette set next play the state found at start-up. apply(true) has to
        // leave both alone, while apply(false) below replaces the palette and empties the sheet.
        qApp->setStyleSheet("QWidget { color: red; }");
        QApplication::setPalette(given);
        SystemTheme theme("Fusion", QPalette(Qt::green), true);
        theme.apply(true);
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(1, 2, 3));
        QCOMPARE(qApp->styleSheet(), QString("QWidget { color: red; }"));
        // The sheet wraps the application style; the hints still come from ours.
        QCOMPARE(QApplication::style()->styleHint(QStyle::SH_Slider_PageSetButtons), 2);
        theme.apply(false);
        QCOMPARE(QApplication::palette().color(QPalette::Window), QPalette(Qt::green).color(QPalette::Window));
        QCOMPARE(qApp->styleSheet(), QString());
    }

    // A disabled icon is clearly fainter than the enabled one in every look
    // and icon colour: a white line icon on the dark look stayed light grey.
    void disabledIconsFade_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("ink");
        QTest::newRow("white icon, dark look") << true << QColor(Qt::white);
        QTest::newRow("black icon, bright look") << false << QColor(Qt::black);
        QTest::newRow("blue icon, dark look") << true << QColor(0x1c, 0x7e, 0xd6);
    }
    void disabledIconsFade()
    {
        QFETCH(bool, dark);
        QFETCH(QColor, ink);
        // Both branches of the conditional need one common type, so each pointer is wrapped as
        // unique_ptr<ITheme> at once.
        std::unique_ptr<ITheme> theme = dark ? std::unique_ptr<ITheme>(new DarkTheme) : std::unique_ptr<ITheme>(new BrightTheme);
        // Has to come before the pixmaps are requested: for an icon with just a normal pixmap, Qt
        // lets the application style generate the disabled one.
        theme->apply(false);
        QPixmap drawing(32, 32);
        drawing.fill(Qt::transparent);
        {
            QPainter painter(&drawing);
            // The square covers pixels 8 to 23 in both directions, so (16, 16) samples the ink and
            // (2, 2) the empty margin.
            painter.fillRect(QRect(8, 8, 16, 16), ink);
        }
        const QIcon icon(drawing);
        const QImage normal = icon.pixmap(QSize(32, 32), 1.0, QIcon::Normal).toImage();
        const QImage disabled = icon.pixmap(QSize(32, 32), 1.0, QIcon::Disabled).toImage();
        QCOMPARE(normal.pixelColor(16, 16), ink);
        // Faded: what the eye sees over the window is at most half as far from it.
        const QColor window = QApplication::palette().color(QPalette::Window);
        // Composites the colour over the window and sums the three channel differences. Each comes
        // to alpha times (colour - window), so halving alpha halves the distance: opaque black
        // over white gives 3, and at half alpha 1.5, which just passes.
        const auto distance = [&window](const QColor& colour) {
            const double a = colour.alphaF();
            return std::abs(colour.redF() * a + window.redF() * (1 - a) - window.redF())
                 + std::abs(colour.greenF() * a + window.greenF() * (1 - a) - window.greenF())
                 + std::abs(colour.blueF() * a + window.blueF() * (1 - a) - window.blueF());
        };
        QVERIFY2(distance(disabled.pixelColor(16, 16)) <= distance(ink) / 2,
                 qPrintable(disabled.pixelColor(16, 16).name(QColor::HexArgb)));
        // Where the drawing is empty it stays empty.
        QCOMPARE(disabled.pixelColor(2, 2).alpha(), 0);
    }

    // The critical message-box icon is red whatever single colour the icon
    // theme draws in; the others keep the theme's own colour.
    void criticalIconIsRed()
    {
        QTemporaryDir icons;
        QVERIFY(icons.isValid());
        QDir().mkpath(icons.filePath("grey/scalable"));
        {
            // The inner scope closes the file, so its text is on disk before the icon theme is
            // read. The same holds for the drawings written in the loop.
            QFile index(icons.filePath("grey/index.theme"));
            QVERIFY(index.open(QIODevice::WriteOnly));
            index.write("[Icon Theme]\nName=Grey\nDirectories=scalable\n\n[scalable]\nSize=48\nType=Scalable\nMinSize=16\nMaxSize=256\n");
        }
        const QByteArray square = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
                                   R"(<rect x="3" y="3" width="18" height="18" fill="#8a8f98"/></svg>)";
        // Both icons get the same grey square, so a difference in colour between them can come
        // just from the style.
        for (const char* name : { "error.svg", "dialog-warning.svg" }) {
            QFile file(icons.filePath(QStringLiteral("grey/scalable/") + name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(square);
        }
        const QStringList paths = QIcon::themeSearchPaths();
        const QString name = QIcon::themeName();
        QIcon::setThemeSearchPaths({ icons.path() });
        QIcon::setThemeName("grey");
        DarkTheme theme;
        theme.apply(false);
        // The square spans 3 to 21 of 24 units, which is 6 to 42 at 48 pixels, so (24, 24) lies
        // well inside it. The ratio of 1.0 keeps the image at 48 pixels on dense screens.
        const auto centre = [](QStyle::StandardPixmap kind) {
            return QApplication::style()->standardIcon(kind).pixmap(QSize(48, 48), 1.0).toImage().pixelColor(24, 24);
        };
        const QColor critical = centre(QStyle::SP_MessageBoxCritical);
        const QColor warning = centre(QStyle::SP_MessageBoxWarning);
        // Search paths and theme name are global, and a failing check returns from the function at
        // once. They are therefore restored after the colours are read but before these are
        // checked.
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(name);
        QVERIFY2(critical.red() > 2 * critical.green() && critical.red() > 2 * critical.blue(), qPrintable(critical.name()));
        QCOMPARE(critical.alpha(), 255);
        QCOMPARE(warning, QColor("#8a8f98"));
    }
};

// Creates the QApplication that styles and pixmaps need, then runs the slots. The moc output is
// included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(WidgetThemesTest)
#include "WidgetThemesTest.moc"
