/*
 * Exercises the theme on a running application: the sheet and palette, window titles, brand
 * labels, navigation icons, high contrast and translucent windows. The filters are installed once
 * before the first test, and later tests rely on them when they show a window. Tests change the
 * look through useTheme, or write a value to the settings store and then apply it explicitly.
 * Theme, store, sheet and palette are shared by all tests, so cleanup resets the stored flag and
 * the theme after each one.
 */
#include "EventCount.h"

#include "appearance/AmbientFilter.h"
#include "appearance/Appearance.h"
#include "appearance/Motion.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Has to equal the text the application appends character for character, because the tests compare
// whole sheets built with it.
const QString highContrastAddition
    = QStringLiteral("QLabel {color:white;} QPushButton,QToolButton,QLineEdit {border-width:2px;}");

// Both keys are overwritten on every call, so a call with only a name also puts the usual text
// colour back.
void useTheme(const QString& name, const QString& text = QStringLiteral("#f6f6f8"))
{
    QJsonObject theme = Quorvale::Appearance::defaultTheme();
    theme.insert(QStringLiteral("displayName"), name);
    theme.insert(QStringLiteral("text"), text);
    Quorvale::Appearance::setTheme(theme);
}

// A window's title as the window system shows it: Qt's platform plugins put
// the application display name, when there is one, after every title that
// does not end with it already, and show the application name for no title.
QString titleAsShown(const QWidget& window)
{
    const QString own = window.windowTitle();
    const QString application = QGuiApplication::applicationDisplayName();
    // With a display name of "Night Owl", the title "Night Owl / Error" would be shown with the
    // name a second time at its end. With no display name the window's own title stands alone.
    if (!application.isEmpty() && !own.endsWith(application))
        return own.isEmpty() ? application : own + QStringLiteral(" \u2014 ") + application;
    return own.isEmpty() ? QCoreApplication::applicationName() : own;
}

// Uses a short-lived QSettings. Other QSettings objects in the process with the same organisation
// and application see the value at once, so no sync is needed before the look is applied.
void themeApplicationSetStoreValue(const QString& key, const QVariant& value)
{
    QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance")).setValue(key, value);
}

} // namespace

class ThemeApplicationTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
        // As start-up does: the ambient filter first, then the window filter.
        qApp->installEventFilter(new Quorvale::AmbientFilter(qApp));
        // Taken after the ambient filter was added, so the one extra child comes from install, and
        // the second call must add none.
        const qsizetype before = qApp->children().size();
        Quorvale::Appearance::install();
        Quorvale::Appearance::install();
        QCOMPARE(qApp->children().size(), before + 1);
    }

    void cleanup()
    {
        // Reset before the theme, so a sheet set while the default theme is restored no longer
        // finds high contrast on.
        themeApplicationSetStoreValue(QStringLiteral("highContrast"), false);
        Quorvale::Appearance::setTheme(Quorvale::Appearance::defaultTheme());
    }

    void nameReachesApplicationAndBrand()
    {
        QLabel brand(QStringLiteral("brand"));
        brand.setProperty("quorvaleBrand", true);
        QLabel plain(QStringLiteral("plain"));
        QLabel notBrand(QStringLiteral("not a brand"));
        // The property's value decides, not its presence: a label that carries it as false keeps
        // its text.
        notBrand.setProperty("quorvaleBrand", false);
        useTheme(QStringLiteral("  Night Owl "));
        // Titles carry the name; the window system gets none to add to them.
        QVERIFY(QGuiApplication::applicationDisplayName().isEmpty());
        // The surrounding spaces are trimmed from the name; the brand label shows the trimmed name
        // in capitals.
        QCOMPARE(Quorvale::Appearance::displayName(), QStringLiteral("Night Owl"));
        QCOMPARE(brand.text(), QStringLiteral("NIGHT OWL"));
        QCOMPARE(plain.text(), QStringLiteral("plain"));
        QCOMPARE(notBrand.text(), QStringLiteral("not a brand"));
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(QStringLiteral("#0b0b0e")));
    }

    void navIconsTakeTheTextColour()
    {
        QToolButton button;
        button.setProperty("quorvaleNavIcon", QStringLiteral("Download center"));
        QToolButton other;
        useTheme(QStringLiteral("Quorvale Launcher"), QStringLiteral("#ff2200"));
        // The property's text selects the icon. Rendered images are compared because QIcon has no
        // equality operator, both at 48 by 48 so that the sizes agree.
        const QImage expected = Quorvale::navIcon(QStringLiteral("Download center"), QColor(QStringLiteral("#ff2200")))
                                    .pixmap(48, 48)
                                    .toImage();
        QCOMPARE(button.icon().pixmap(48, 48).toImage(), expected);
        QVERIFY(other.icon().isNull());
    }

    void titles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("product name with Launcher") << "Night Owl" << "Quorvale Launcher / News" << "Night Owl / News";
        QTest::newRow("product name alone") << "Night Owl" << "Quorvale / Instance studio" << "Night Owl / Instance studio";
        // Only a product name at the start of a title is replaced; one further on is left as it
        // is.
        QTest::newRow("unrelated title") << "Night Owl" << "Settings of Quorvale" << "Settings of Quorvale";
        QTest::newRow("default name gains Launcher")
            << "Quorvale Launcher" << "Quorvale / Instance studio" << "Quorvale Launcher / Instance studio";
        // The longer name has to be recognised first: replacing just "Quorvale" would give
        // "Quorvale Launcher Launcher / News".
        QTest::newRow("default name unchanged") << "Quorvale Launcher" << "Quorvale Launcher / News"
                                                << "Quorvale Launcher / News";
    }

    void titles()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, shown);
        // Never shown, so its title can change only through the theme being set, not through a
        // show event.
        QDialog hidden;
        hidden.setWindowTitle(title);
        useTheme(name);
        QCOMPARE(hidden.windowTitle(), shown);
        // The window carries its own title in a property; later names are applied to that and not
        // to the title already changed.
        QCOMPARE(hidden.property("quorvaleOriginalTitle").toString(), title);
        // A second name starts again from the window's own title.
        useTheme(QStringLiteral("Other"));
        // "Night Owl / News" becomes "Other / News". The unrelated title does not contain the
        // name, so the replacement leaves it alone and it must stay unchanged.
        QCOMPARE(hidden.windowTitle(), QString(shown).replace(name, QStringLiteral("Other")));

        // This dialog goes through both paths, the theme change and then the show, and the second
        // must not alter what the first produced.
        QDialog shownWindow;
        shownWindow.setWindowTitle(title);
        useTheme(name);
        shownWindow.show();
        QCOMPARE(shownWindow.windowTitle(), shown);
    }

    // The product is named once in every title bar, and no title bar is empty.
    void titleBarsNameTheProductOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        for (const QString& name : { QStringLiteral("Quorvale Launcher"), QStringLiteral("Night Owl") }) {
            // Holds the bytes that constData() points to while the rows of this pass are added.
            const QByteArray tag = name.toUtf8();
            QTest::addRow("%s dialog", tag.constData()) << name << "dialog" << "Quorvale / Create Instance"
                                                      << name + " / Create Instance";
            QTest::addRow("%s window", tag.constData()) << name << "window" << "Quorvale Launcher: Survival"
                                                      << name + ": Survival";
            QTest::addRow("%s main window", tag.constData()) << name << "window" << "Quorvale Launcher" << name;
            // A message box gets the name and a slash put before its title, though the title does
            // not begin with the product name. Without a title it gets the name alone, with no
            // slash.
            QTest::addRow("%s message box", tag.constData()) << name << "box" << "Error" << name + " / Error";
            QTest::addRow("%s untitled box", tag.constData()) << name << "box" << "" << name;
        }
    }
    void titleBarsNameTheProductOnce()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, title);
        QFETCH(QString, shown);
        useTheme(name);
        std::unique_ptr<QWidget> window;
        if (kind == QLatin1String("box"))
            window = std::make_unique<QMessageBox>(QMessageBox::Warning, title, QStringLiteral("text"));
        else if (kind == QLatin1String("dialog"))
            window = std::make_unique<QDialog>();
        else
            window = std::make_unique<QMainWindow>();
        if (kind != QLatin1String("box"))
            window->setWindowTitle(title);
        window->show();
        QCOMPARE(titleAsShown(*window), shown);
        // The comparison above checks the whole text; this one states the rule itself, so a row
        // whose expected title held the name twice would fail too.
        QCOMPARE(titleAsShown(*window).count(name), 1);
    }

    void ownTitleChangesAreKept()
    {
        QDialog window;
        window.setWindowTitle(QStringLiteral("Quorvale / One"));
        useTheme(QStringLiteral("Night Owl"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Night Owl / One"));
        // The title now differs from the one last applied, so it has to be taken as the window's
        // new own title. Working on from the remembered one would bring back "Day Owl / One".
        window.setWindowTitle(QStringLiteral("Quorvale / Two"));
        useTheme(QStringLiteral("Day Owl"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Day Owl / Two"));
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("Day Owl / Two"));
    }

    void messageBoxPrefixSurvivesApply()
    {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Error"), QStringLiteral("text"));
        box.show();
        // The same form as every other window's title.
        QCOMPARE(box.windowTitle(), QStringLiteral("Quorvale Launcher / Error"));
        useTheme(QStringLiteral("Night Owl"));
        QCOMPARE(box.windowTitle(), QStringLiteral("Night Owl / Error"));
        // The second show sends the show event again, which must not put another prefix before the
        // title.
        box.hide();
        box.show();
        QCOMPARE(box.windowTitle(), QStringLiteral("Night Owl / Error"));
    }

    // A box without a title is never titled "Quorvale / " with nothing after it.
    void untitledMessageBoxTakesTheName()
    {
        QMessageBox box(QMessageBox::Warning, QString(), QStringLiteral("text"));
        box.show();
        QCOMPARE(box.windowTitle(), QStringLiteral("Quorvale Launcher"));
    }

    void highContrastIsAppendedAndRemoved()
    {
        themeApplicationSetStoreValue(QStringLiteral("highContrast"), true);
        Quorvale::Appearance::applyToApplication();
        // The whole sheet is compared, so the addition must stand exactly once and at the end,
        // after the theme's rules.
        QCOMPARE(qApp->styleSheet(), Quorvale::Appearance::styleSheet() + highContrastAddition);
        themeApplicationSetStoreValue(QStringLiteral("highContrast"), false);
        Quorvale::Appearance::applyToApplication();
        QCOMPARE(qApp->styleSheet(), Quorvale::Appearance::styleSheet());
    }

    // Setting a sheet repolishes every widget: the look already in effect is
    // not set again, any change to it is.
    void sheetIsSetAgainOnlyForAChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("repolished");
        QTest::newRow("nothing") << "nothing" << false;
        QTest::newRow("other sheet") << "sheet" << true;
        QTest::newRow("other palette") << "palette" << true;
        QTest::newRow("high contrast") << "high contrast" << true;
    }

    void sheetIsSetAgainOnlyForAChange()
    {
        QFETCH(QString, change);
        QFETCH(bool, repolished);
        QWidget window;
        // The button sits two levels below the window, so the test also covers nested widgets.
        auto* button = new QToolButton(new QWidget(&window));
        // Polishes the window and its children now, so that their first polish is not mistaken for
        // a restyle later.
        window.ensurePolished();
        // Puts the current look into effect, so the "nothing" row really has nothing left to
        // change.
        Quorvale::Appearance::applyToApplication();
        if (change == "sheet")
            qApp->setStyleSheet(qApp->styleSheet() + QStringLiteral(" QLabel { color: red; }"));
        if (change == "palette")
            QApplication::setPalette(QPalette(Qt::darkRed));
        if (change == "high contrast")
            themeApplicationSetStoreValue(QStringLiteral("highContrast"), true);
        // Created after the change, because setting another sheet restyles the button by itself.
        // Only events from the next call are counted.
        EventCount restyled(button, QEvent::StyleChange);
        Quorvale::Appearance::applyToApplication();
        QCOMPARE(restyled.count() > 0, repolished);
        const QString addition = change == "high contrast" ? highContrastAddition : QString();
        QCOMPARE(qApp->styleSheet(), Quorvale::Appearance::styleSheet() + addition);
        // Checked in every row: after the palette change, the dark red has to give way to the
        // theme's colours again.
        for (QPalette::ColorRole role : { QPalette::Window, QPalette::Text, QPalette::Highlight })
            QCOMPARE(QApplication::palette().color(role), Quorvale::Appearance::palette().color(role));
    }

    // The object-name rules of the sheet colour most labels; high contrast
    // must reach them too, not only plain labels.
    void highContrastRaisesEveryLabel_data()
    {
        QTest::addColumn<QString>("accent");
        QTest::addColumn<QString>("objectName");
        for (const char* accent : {"#f472b6", "#eeeeee", "#b48aff", "#70d9f8"}) {
            // Each name is tried with each accent, 24 rows in all, since a label's own rule may
            // take its colour from the accent.
            for (const char* name : {"quorvaleHubDescription", "quorvalePanelTitle", "quorvaleHubEyebrow",
                     "quorvaleProfileStatus", "quorvaleNavBrand", "plain"})
                QTest::addRow("%s %s", accent, name) << QString::fromLatin1(accent) << QString::fromLatin1(name);
        }
    }
    void highContrastRaisesEveryLabel()
    {
        QFETCH(QString, accent);
        QFETCH(QString, objectName);
        QJsonObject theme = Quorvale::Appearance::defaultTheme();
        theme.insert(QStringLiteral("accent"), accent);
        theme.insert(QStringLiteral("button"), accent);
        Quorvale::Appearance::setTheme(theme);
        themeApplicationSetStoreValue(QStringLiteral("highContrast"), true);
        Quorvale::Appearance::applyToApplication();
        QLabel label(QStringLiteral("Text"));
        label.setObjectName(objectName);
        // The label is never shown, and the sheet's colour reaches its palette only when it is
        // polished. Without this the test would read the colour from before.
        label.ensurePolished();
        const QColor text = label.palette().color(label.foregroundRole());
        const QColor surface = QColor::fromString(theme.value(QStringLiteral("surface")).toString());
        // The same text colour has to reach a ratio of 7 on all three backgrounds. For light text
        // the surface made 50 percent brighter is the hardest of them.
        for (const QColor& background : {QColor::fromString(theme.value(QStringLiteral("background")).toString()),
                 surface, surface.lighter(150)})
            QVERIFY2(Quorvale::Appearance::contrastRatio(text, background) >= 7.0, qPrintable(text.name()));
    }

    void installReplacesAnEarlierSheet()
    {
        // Start-up appends its own high-contrast text before install runs;
        // the sheet in force afterwards is the theme's with this addition.
        themeApplicationSetStoreValue(QStringLiteral("highContrast"), true);
        qApp->setStyleSheet(qApp->styleSheet()
            + QStringLiteral(" QLabel {color:white;} QPushButton,QToolButton,QLineEdit {border:2px solid #e3c6ff;} "));
        // The filter is already in place from initTestCase, but a repeated call still has to set
        // the sheet anew.
        Quorvale::Appearance::install();
        QCOMPARE(qApp->styleSheet(), Quorvale::Appearance::styleSheet() + highContrastAddition);
        QVERIFY(!qApp->styleSheet().contains(QStringLiteral("#e3c6ff")));
    }

    void filterMakesWindowsTranslucent_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("translucent");
        QTest::newRow("dialog") << "dialog" << true;
        QTest::newRow("main window") << "main" << true;
        QTest::newRow("menu") << "menu" << true;
        // The window type Qt::ToolTip makes this a tool tip; the class is a plain QWidget, as in
        // the next row.
        QTest::newRow("tool tip") << "tooltip" << false;
        QTest::newRow("plain window") << "plain" << false;
    }

    void filterMakesWindowsTranslucent()
    {
        QFETCH(QString, kind);
        QFETCH(bool, translucent);
        std::unique_ptr<QWidget> window;
        if (kind == "dialog")
            window = std::make_unique<QDialog>();
        else if (kind == "main")
            window = std::make_unique<QMainWindow>();
        else if (kind == "menu")
            window = std::make_unique<QMenu>();
        else if (kind == "tooltip")
            window = std::make_unique<QWidget>(nullptr, Qt::ToolTip);
        else
            window = std::make_unique<QWidget>();
        window->resize(120, 80);
        window->show();
        // The attribute is read only once the window is on screen, when the filter has seen it
        // being shown.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(window->testAttribute(Qt::WA_TranslucentBackground), translucent);
        // Painting through the filter works on every kind.
        QVERIFY(!window->grab().isNull());
    }
};

QTEST_MAIN(ThemeApplicationTest)
#include "ThemeApplicationTest.moc"
