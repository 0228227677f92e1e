/*
 * Checks the style sheet and the contrast colour derived from the theme. Most tests set a theme,
 * generate the sheet and look up single rules by their exact selector list. The focus test instead
 * renders two equal widgets and compares their pixels. The theme is shared by the whole process,
 * so the default is put back after every test, and the settings are moved to a temporary directory
 * before the first one.
 */
#include "appearance/Appearance.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Starts from the complete default theme, so a test's result depends on the one key it changes.
QJsonObject themeWith(const QString& key, const QJsonValue& value)
{
    QJsonObject theme = Quorvale::Appearance::defaultTheme();
    theme.insert(key, value);
    return theme;
}

// The declarations of the first rule whose selector list is exactly selectors.
QString rule(const QString& sheet, const QString& selectors)
{
    // The selectors are escaped because some contain brackets and quotes. The anchor at a line
    // start and the brace after the list make the match exact: QMenu does not find a rule for
    // QMenu::item.
    const QRegularExpression pattern(QStringLiteral("(?:^|\\n)") + QRegularExpression::escape(selectors)
        + QStringLiteral(" \\{([^}]*)\\}"));
    // Without a match the capture is empty, so a missing rule fails the startsWith and contains
    // checks as well as the comparisons.
    return pattern.match(sheet).captured(1).trimmed();
}

} // namespace

class StyleSheetTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        // setPath affects only QSettings objects created later, so it has to run before any test
        // touches the theme.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
    }

    // Runs after each data row too, so no row inherits the theme of the one before.
    void cleanup() { Quorvale::Appearance::setTheme(Quorvale::Appearance::defaultTheme()); }

    // Check boxes in item views (the export file tree) are outlined and
    // filled by the sheet: the base style draws an unchecked one dark on dark.
    void itemViewCheckBoxesStandOut()
    {
        const QString sheet = Quorvale::Appearance::styleSheet();
        // arg() replaces all three %1 at once: an empty string gives the base rule, ":checked" the
        // rule for that state.
        const QString views = "QTreeView::indicator%1, QListView::indicator%1, QTableView::indicator%1";
        QVERIFY(rule(sheet, views.arg("")).contains(QStringLiteral("border:1px solid #a1a1b0;")));
        QVERIFY(rule(sheet, views.arg(":checked")).contains(QStringLiteral("background:#f472b6;")));
        QVERIFY(rule(sheet, views.arg(":indeterminate")).contains(QStringLiteral("border-color:#f472b6;")));
    }

    void defaultThemeFillsTheRoles()
    {
        const QString sheet = Quorvale::Appearance::styleSheet();
        // An alpha of 244 is what an opacity of 96 gives: 96 * 255 / 100 is 244.8, cut to 244.
        QCOMPARE(rule(sheet, "QMainWindow, QDialog"), QStringLiteral("background-color:rgba(11,11,14,244);"));
        QVERIFY(rule(sheet, "QFrame#quorvaleNavRail").startsWith(QStringLiteral("background:rgba(22,22,28,244);")));
        QVERIFY(rule(sheet, "QListView, QTreeView, QTableView").startsWith("background:rgba(11,11,14,244);"));
        // Menus and tool tips use the navigation rail's colour, 22,22,28 or #16161c, but without
        // an alpha.
        QVERIFY(rule(sheet, "QMenu").startsWith(QStringLiteral("background:#16161c;")));
        QVERIFY(rule(sheet, "QToolTip").startsWith(QStringLiteral("background:#16161c;")));
        QCOMPARE(rule(sheet, "QPushButton#quorvaleHeroPlay, QToolButton#quorvalePlayButton, QPushButton[primary=\"true\"]"),
            QStringLiteral("background:#f472b6; color:#0a0a0c; border:1px solid #f472b6; font-weight:800;"));
        // The theme's radius stands in 19 rules; no other rule uses 10px.
        QCOMPARE(sheet.count(QStringLiteral("border-radius:10px;")), 19);
        // An @ left in the sheet would be a role name that was not replaced.
        QVERIFY(!sheet.contains(QLatin1Char('@')));
        // Longer role names go first: @surfaceSolid and @buttonText are not
        // read as @surface and @button followed by leftovers.
        QVERIFY(!sheet.contains(QStringLiteral("Solid")));
        QVERIFY(!sheet.contains(QStringLiteral("Text;")));
        QVERIFY(!sheet.contains(QStringLiteral("Hover;")));
        // The button face is not a theme colour of its own here but #16161c made 18 percent
        // brighter, so the expected value is computed the same way.
        QCOMPARE(rule(sheet, "QPushButton, QToolButton"),
            QStringLiteral("background:%1; color:#f6f6f8; border:1px solid #30303b; border-radius:10px; padding:9px 13px;")
                .arg(QColor("#16161c").lighter(118).name()));
    }

    // Drop-down and spin arrows and the check mark are drawn: the sheet's
    // box rules otherwise leave the controls without them.
    void controlsCarryTheirShapes_data()
    {
        QTest::addColumn<QString>("selectors");
        QTest::addColumn<QString>("colour");
        QTest::newRow("combo arrow") << "QComboBox::down-arrow" << "#f6f6f8";
        QTest::newRow("spin up") << "QSpinBox::up-arrow, QDoubleSpinBox::up-arrow" << "#f6f6f8";
        QTest::newRow("spin down") << "QSpinBox::down-arrow, QDoubleSpinBox::down-arrow" << "#f6f6f8";
        QTest::newRow("disabled combo arrow") << "QComboBox::down-arrow:disabled" << "#a1a1b0";
        // The tick takes #0a0a0c, the colour contrastText gives for the default #f472b6, where the
        // enabled arrows take the text colour.
        QTest::newRow("tick") << "QCheckBox::indicator:checked, QGroupBox::indicator:checked" << "#0a0a0c";
    }
    void controlsCarryTheirShapes()
    {
        QFETCH(QString, selectors);
        QFETCH(QString, colour);
        const QString declarations = rule(Quorvale::Appearance::styleSheet(), selectors);
        // Captures the path between the brackets as it stands. It is opened with QFile below, so
        // quotes around it in the sheet would make the open fail.
        const QRegularExpressionMatch image = QRegularExpression(QStringLiteral("image:url\\(([^)]+)\\)")).match(declarations);
        QVERIFY2(image.hasMatch(), qPrintable(declarations));
        QFile file(image.captured(1));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Searches the raw bytes, so the image has to be a text format that spells the colour in
        // lower case, as the table does.
        QVERIFY(file.readAll().contains(colour.toLatin1()));
    }

    void radioButtonsAreRound()
    {
        QVERIFY(rule(Quorvale::Appearance::styleSheet(), "QRadioButton::indicator").contains("border-radius:8px;"));
    }

    void opacityGivesTheAlpha_data()
    {
        QTest::addColumn<int>("opacity");
        QTest::addColumn<QString>("window");
        // Integer division cuts the result: 70 * 255 / 100 is 178.5 and becomes 178, not 179.
        QTest::newRow("70") << 70 << "rgba(11,11,14,178)";
        QTest::newRow("96") << 96 << "rgba(11,11,14,244)";
        QTest::newRow("100") << 100 << "rgba(11,11,14,255)";
    }

    void opacityGivesTheAlpha()
    {
        QFETCH(int, opacity);
        QFETCH(QString, window);
        Quorvale::Appearance::setTheme(themeWith("opacity", opacity));
        const QString sheet = Quorvale::Appearance::styleSheet();
        QCOMPARE(rule(sheet, "QMainWindow, QDialog"), "background-color:" + window + ";");
        const int alpha = opacity * 255 / 100;
        // Counts the rgba() colours with the expected alpha and then all of them. Equal counts
        // mean that no translucent colour in the sheet ignores the opacity.
        QCOMPARE(sheet.count(QRegularExpression(QStringLiteral("rgba\\(\\d+,\\d+,\\d+,%1\\)").arg(alpha))),
            sheet.count(QStringLiteral("rgba(")));
    }

    void themeColoursReachTheSheet()
    {
        QJsonObject theme = themeWith("button", "#000000");
        theme.insert("radius", 4);
        // Given in upper case but expected as #70d9f8 below, so the sheet has to carry the
        // normalised form of a colour.
        theme.insert("accent", "#70D9F8");
        Quorvale::Appearance::setTheme(theme);
        const QString sheet = Quorvale::Appearance::styleSheet();
        QVERIFY(rule(sheet, "QPushButton#quorvaleHeroPlay, QToolButton#quorvalePlayButton, QPushButton[primary=\"true\"]")
                    .startsWith(QStringLiteral("background:#000000; color:#ffffff;")));
        QCOMPARE(rule(sheet, "QProgressBar::chunk"), QStringLiteral("background:#70d9f8; border-radius:4px;"));
        QVERIFY(rule(sheet, "QFrame#quorvaleNavRail").endsWith(QStringLiteral("border-radius:4px;")));
        // No rule may keep the default radius as a fixed value once the theme sets another.
        QVERIFY(!sheet.contains(QStringLiteral("border-radius:10px")));
        // 19 from the theme, two fixed ones (progress chunk, check boxes).
        QCOMPARE(sheet.count(QStringLiteral("border-radius:4px;")), 21);
    }

    // A keyboard user sees where focus is: a focused control differs from the
    // same control unfocused by at least a ring around it, in the accent (or,
    // on a filled button, in the button's text colour), and keeps its size.
    void focusIsVisible_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("accent");
        for (const char* accent : { "#f472b6", "#eeeeee", "#b48aff", "#70d9f8" }) {
            // Every kind is tried with every accent, 16 rows in all, because the ring's colour
            // depends on both.
            for (const char* kind : { "button", "primary", "field", "combo" })
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(kind, accent))) << kind << accent;
        }
    }
    void focusIsVisible()
    {
        QFETCH(QString, kind);
        QFETCH(QString, accent);
        QJsonObject theme = themeWith("accent", accent);
        // With button and accent equal, an accent ring would vanish on a filled button, which is
        // why the primary kind is checked for the text colour instead.
        theme.insert("button", accent);
        Quorvale::Appearance::setTheme(theme);
        QWidget window;
        window.setStyleSheet(Quorvale::Appearance::styleSheet());
        auto* layout = new QVBoxLayout(&window);
        const auto make = [&]() -> QWidget* {
            if (kind == "field")
                return new QLineEdit("text");
            if (kind == "combo") {
                auto* box = new QComboBox;
                box->addItem("Fabric");
                return box;
            }
            auto* button = new QPushButton("Launch");
            if (kind == "primary")
                button->setProperty("primary", true);
            return button;
        };
        // Two identical controls in one window: the first stays unfocused and is the reference for
        // the second.
        QWidget* plain = make();
        QWidget* focused = make();
        layout->addWidget(plain);
        layout->addWidget(focused);
        window.show();
        window.activateWindow();
        // A widget has keyboard focus only while its window is active, so hasFocus() below would
        // fail without this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QSize before = focused->size();
        // Focus arrives as if by the Tab key. A line edit then also selects its text, so changed
        // pixels alone do not prove a ring, and ring-coloured ones are counted separately.
        focused->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(focused->hasFocus());
        QCOMPARE(focused->size(), before);
        // RGB32 leaves out the alpha channel, so the pixels are compared by colour alone.
        const QImage a = plain->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage b = focused->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(a.size(), b.size());
        const QColor ring = kind == "primary" ? QColor(Quorvale::Appearance::contrastText(QColor(accent))) : QColor(accent);
        int differing = 0;
        int ringPixels = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                // Pixels equal in both images are skipped, so accent already visible without
                // focus, such as a filled button's face, does not count as ring.
                if (a.pixel(x, y) == b.pixel(x, y))
                    continue;
                ++differing;
                const QColor c = QColor::fromRgb(b.pixel(x, y));
                // The three channel differences are added up, which leaves room for blended edge
                // pixels: 10 off in each channel gives 30 and counts, 14 off gives 42 and does
                // not.
                if (qAbs(c.red() - ring.red()) + qAbs(c.green() - ring.green()) + qAbs(c.blue() - ring.blue()) < 40)
                    ++ringPixels;
            }
        }
        // A control of 100 by 40 pixels needs 2 * 140 - 16 = 264 pixels, so a thin line under it,
        // about 100 pixels, is not enough.
        const int perimeter = 2 * (a.width() + a.height()) - 16;
        QVERIFY2(differing >= perimeter, qPrintable(QStringLiteral("%1 of %2").arg(differing).arg(perimeter)));
        QVERIFY2(ringPixels >= perimeter, qPrintable(QStringLiteral("%1 of %2").arg(ringPixels).arg(perimeter)));
    }

    void contrastText_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("text");
        QTest::newRow("black") << QColor("#000000") << "#ffffff";
        QTest::newRow("white") << QColor("#ffffff") << "#0a0a0c";
        // Greys around luminance 0.179: #757575 is 0.1779, #767676 is 0.1812.
        QTest::newRow("grey just below") << QColor("#757575") << "#ffffff";
        QTest::newRow("grey just above") << QColor("#767676") << "#0a0a0c";
        // Its luminance is about 0.35, well above the limit, so a button in the default colour
        // gets dark text.
        QTest::newRow("default button") << QColor("#f472b6") << "#0a0a0c";
    }

    void contrastText()
    {
        QFETCH(QColor, color);
        QFETCH(QString, text);
        QCOMPARE(Quorvale::Appearance::contrastText(color), text);
    }
};

QTEST_MAIN(StyleSheetTest)
#include "StyleSheetTest.moc"
