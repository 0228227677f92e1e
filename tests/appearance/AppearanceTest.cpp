/*
 * Checks the launcher's look against known values: theme colours and the palette built from them,
 * the picture chosen for an icon's name, and the fade that brings a widget in. QTest feeds a slot
 * with a _data partner one row at a time. The settings store is moved to a temporary directory
 * before the first test, so the reduced motion value that the fade tests depend on is written
 * there and reset after each run.
 */
#include "appearance/Appearance.h"
#include "appearance/Motion.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace {

// Renders in white at a fixed size, so two names compare equal exactly when they give the same
// pixels.
QImage iconImage(const QString& name, int size = 48)
{
    return Quorvale::navIcon(name, Qt::white).pixmap(size, size).toImage();
}

// Stands in for an OpenGL view without linking one.
class QOpenGLWidget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

} // namespace

class AppearanceTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_config;

    // The temporary QSettings is destroyed at the end of the statement, which writes the value out
    // for the code under test to read.
    void setReducedMotion(bool on)
    {
        QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance")).setValue(QStringLiteral("reducedMotion"), on);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        // Has to come before the first QSettings object, because a changed path applies only to
        // objects built after it.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
    }

    // Runs after each test and data row, failed ones too, so the value set by the reduced motion
    // row can't suppress a later fade.
    void cleanup() { setReducedMotion(false); }

    void defaultColoursMakeThePalette()
    {
        QCOMPARE(Quorvale::Appearance::color(QStringLiteral("text")), QColor(QStringLiteral("#f6f6f8")));
        // An unknown key has to give an invalid QColor, and so does "opacity", so a caller can
        // tell by isValid().
        QVERIFY(!Quorvale::Appearance::color(QStringLiteral("nope")).isValid());
        QVERIFY(!Quorvale::Appearance::color(QStringLiteral("opacity")).isValid());
        const QPalette palette = Quorvale::Appearance::palette();
        QCOMPARE(palette.color(QPalette::Active, QPalette::Window), QColor(QStringLiteral("#0b0b0e")));
        QCOMPARE(palette.color(QPalette::Inactive, QPalette::Button), QColor(QStringLiteral("#16161c")));
        // darker(230) divides the HSV value by 2.3: the pink's 244 drops to about 106 while hue
        // and saturation stay.
        QCOMPARE(palette.color(QPalette::Active, QPalette::Highlight), QColor(QStringLiteral("#f472b6")).darker(230));
        QCOMPARE(palette.color(QPalette::Disabled, QPalette::Text), QColor(QStringLiteral("#a1a1b0")));
        QCOMPARE(palette.color(QPalette::Active, QPalette::Text), QColor(QStringLiteral("#f6f6f8")));
        QCOMPARE(Quorvale::Appearance::colorKeys().size(), 7);
        QCOMPARE(Quorvale::Appearance::defaultTheme().value(QStringLiteral("displayName")).toString(),
            QStringLiteral("Quorvale Launcher"));
    }

    // Frames and separator lines draw with the shade roles; Qt's defaults
    // are white and light grey, which cut bright lines through the dark look.
    void shadeRolesComeFromTheTheme_data()
    {
        // The role travels as an int and is cast back in the test; its number is also the row's
        // name.
        QTest::addColumn<int>("role");
        for (QPalette::ColorRole role : {QPalette::Light, QPalette::Midlight, QPalette::Mid, QPalette::Dark, QPalette::Shadow})
            QTest::addRow("%d", int(role)) << int(role);
    }
    void shadeRolesComeFromTheTheme()
    {
        QFETCH(int, role);
        const QColor shade = Quorvale::Appearance::palette().color(QPalette::Active, QPalette::ColorRole(role));
        // The ratio is 1 for equal colours. By the WCAG formula white on this background comes to
        // nearly 20, far over the limit of 2.
        const QColor background(QStringLiteral("#0b0b0e"));
        // Close to the dark surfaces: no more than the border's step from the background.
        QVERIFY2(Quorvale::Appearance::contrastRatio(shade, background) < 2.0, qPrintable(shade.name()));
    }

    void applyingSetsThePalette()
    {
        Quorvale::Appearance::applyToApplication();
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(QStringLiteral("#0b0b0e")));
    }

    void namesPickTheirShape_data()
    {
        // Each row pairs two names that must end at the same picture, whatever that picture is.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sameAs");
        QTest::newRow("Home is the play triangle") << "Home" << "play";
        QTest::newRow("HOME is the play triangle") << "HOME" << "play";
        // Part of a name can decide: "news" contains "new", which shares its picture with "add".
        QTest::newRow("news holds new") << "news" << "add";
        QTest::newRow("addresses holds add") << "addresses" << "new";
        QTest::newRow("Mods equals mods") << "Mods" << "graphics";
        // "mods" has to be the whole name. With more text around it the name falls through to the
        // picture that an unmatched word gets.
        QTest::newRow("mods folder is a page") << "mods folder" << "anything";
        QTest::newRow("Minecraft is the cube") << "Minecraft" << "version";
        // The settings window's tabs: each subject its own shape, not the gear.
        QTest::newRow("Minecraft settings is the cube") << "minecraft-settings" << "version";
        QTest::newRow("Java settings is the cup") << "java-settings" << "java";
        QTest::newRow("General settings is the gear") << "launcher-settings" << "configure";
    }

    void namesPickTheirShape()
    {
        QFETCH(QString, name);
        QFETCH(QString, sameAs);
        QCOMPARE(iconImage(name), iconImage(sameAs));
    }

    void differentRulesDrawDifferently()
    {
        // The other half of the check: if navIcon drew one picture for all names, the comparisons
        // in namesPickTheirShape would still pass.
        QVERIFY(iconImage(QStringLiteral("play")) != iconImage(QStringLiteral("page")));
        QVERIFY(iconImage(QStringLiteral("mods folder")) != iconImage(QStringLiteral("mods")));
        const QIcon icon = Quorvale::navIcon(QStringLiteral("java"), Qt::red);
        QCOMPARE(icon.availableSizes(), (QList<QSize>{{24, 24}, {48, 48}, {72, 72}}));
    }

    // Views ask for their icons on every repaint: the same icon comes back, so
    // its scaled copies are found in the pixmap cache instead of drawn again.
    void sameIconIsDrawnOnce()
    {
        // Equal cache keys mean shared icon data, not just equal pixels. Case must not split the
        // cache, but colour must.
        const QIcon first = Quorvale::navIcon(QStringLiteral("Version"), Qt::white);
        QCOMPARE(Quorvale::navIcon(QStringLiteral("version"), Qt::white).cacheKey(), first.cacheKey());
        const QIcon red = Quorvale::navIcon(QStringLiteral("version"), Qt::red);
        QVERIFY(red.cacheKey() != first.cacheKey());
        QVERIFY(red.pixmap(48, 48).toImage() != first.pixmap(48, 48).toImage());
    }

    void fadeEndsWithoutAnEffect()
    {
        QWidget widget;
        widget.show();
        Quorvale::fadeIn(&widget, 40);
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget.graphicsEffect());
        QVERIFY(effect);
        // No event has run since fadeIn, so the opacity is still at its start.
        QCOMPARE(effect->opacity(), 0.0);
        // QTRY_VERIFY keeps the event loop turning, which lets the animation finish and drop its
        // effect.
        QTRY_VERIFY(!widget.graphicsEffect());
    }

    void fadeIsSkipped_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::newRow("reduced motion") << "motion";
        QTest::newRow("OpenGL view inside") << "opengl";
    }

    void fadeIsSkipped()
    {
        QFETCH(QString, reason);
        QWidget widget;
        // The view sits two levels down, so a search of the direct children alone would miss it
        // and start a fade.
        if (reason == QLatin1String("motion"))
            setReducedMotion(true);
        else
            new QOpenGLWidget(new QWidget(&widget));
        Quorvale::fadeIn(&widget, 40);
        QVERIFY(!widget.graphicsEffect());
        // A null widget must be accepted; returning without a crash is the whole check.
        Quorvale::fadeIn(nullptr, 40);
    }
};

QTEST_MAIN(AppearanceTest)
#include "AppearanceTest.moc"
