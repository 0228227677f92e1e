/*
 * Builds a Qt style sheet from the current theme by text replacement. styleSheet() works out a
 * value for the derived roles, joins the control rules and the focus rules, then fills in the
 * roles and after them the theme colours; that order matters, because some role names begin with a
 * colour's name. Arrows and ticks become SVG files through shapeFile(), whose folder and files are
 * the one thing kept between calls. contrastText() and contrastRatio() both rest on linear() for
 * their luminance sums. The finished sheet is only returned here, so the caller has to apply it.
 */
#include "appearance/Appearance.h"

#include "core/AtomicSave.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Quorvale::Appearance {

namespace {

// One rule a line; "@name" stands for a derived role or a theme colour.
const char* const sheetTemplate = R"(QWidget { color:@text; selection-background-color:@selected; selection-color:@text; }
QMainWindow, QDialog { background-color:@window; }
QWidget#centralWidget, QWidget#quorvaleHubPage, QWidget#quorvaleWorkspace, QWidget#quorvaleContentStack, QScrollArea, QScrollArea > QWidget > QWidget { background:transparent; border:0; }
QLabel, QCheckBox, QRadioButton { background:transparent; }
QLabel { border:0; }
QFrame#quorvaleNavRail { background:@surface; border:1px solid @border; border-radius:@radius; }
QToolButton#quorvaleRailButton { background:transparent; border:1px solid transparent; padding:9px; color:@muted; }
QToolButton#quorvaleRailButton[active="true"] { background:@selected; border-color:@accent; color:@text; }
QToolButton#quorvaleRailButton:hover { background:@hover; color:@text; }
QToolButton#quorvaleMenuToggle { background:transparent; border:0; font-size:20px; padding:6px; }
QFrame#quorvaleProfileStrip { background:@surface; border:1px solid @border; border-radius:@radius; }
QLabel#quorvaleProfileFace { background:transparent; border:0; }
QLabel#quorvaleProfileName { font-size:13px; font-weight:700; letter-spacing:0px; }
QLabel#quorvaleProfileStatus { color:@muted; font-size:10px; }
QLabel#quorvaleBrand { font-size:15px; font-weight:900; letter-spacing:1px; }
QLabel#quorvaleNavBrand { font-size:11px; font-weight:800; color:@accent; }
QFrame#quorvaleLibraryPanel, QFrame#quorvalePerformancePanel { background:transparent; border:0; }
QFrame#quorvaleHomeStage, QFrame#quorvaleNewsRail, QFrame#quorvaleInstanceRail { background:@surface; border:1px solid @border; border-radius:@radius; }
QFrame#quorvaleHubCard, QFrame#quorvaleSkinStage, QFrame#quorvaleCreateDetails, QFrame#quorvaleVersionCard, QFrame#quorvaleVersionSummary, QFrame#quorvaleDialogHero { background:@surface; border:1px solid @border; border-radius:@radius; }
QFrame#quorvaleHubHeader, QFrame#quorvalePageHeader, QFrame#quorvaleGroupBar { background:transparent; border:0; }
QLabel#quorvaleHubTitle, QLabel#quorvaleSummaryTitle { font-size:24px; font-weight:800; }
QLabel#quorvalePanelTitle, QLabel#quorvaleSectionHeading { font-size:11px; font-weight:800; letter-spacing:1px; color:@muted; }
QLabel#quorvaleHubEyebrow, QLabel#quorvaleSummaryEyebrow, QLabel#quorvaleVersionTag { color:@accent; font-size:10px; font-weight:800; }
QLabel#quorvaleHubDescription, QLabel#quorvaleHubCardDetail, QLabel#quorvalePanelCaption, QLabel#quorvalePanelNote, QLabel#quorvaleSummaryDescription { color:@muted; font-size:12px; }
QLabel#quorvaleHubCardTitle { font-size:15px; font-weight:700; }
QLabel#quorvalePanelSelected { font-size:14px; font-weight:700; }
QPushButton, QToolButton { background:@control; color:@text; border:1px solid @border; border-radius:@radius; padding:9px 13px; }
QPushButton:flat { padding:6px; }
QPushButton:hover, QToolButton:hover { background:@hover; border-color:@accent; }
QPushButton:pressed, QToolButton:pressed { background:@selected; }
QFrame#quorvaleHubHeader QPushButton:checked { background:@selected; border-color:@accent; }
QPushButton:disabled, QToolButton:disabled { background:@surface; color:@muted; border-color:@border; }
QPushButton#quorvaleHeroPlay, QToolButton#quorvalePlayButton, QPushButton[primary="true"] { background:@button; color:@buttonText; border:1px solid @button; font-weight:800; }
QPushButton#quorvaleHeroPlay:hover, QToolButton#quorvalePlayButton:hover, QPushButton[primary="true"]:hover { background:@buttonHover; }
QPushButton#quorvaleHeroPlay:disabled { background:@control; color:@muted; border-color:@border; }
QToolButton#quorvaleGroupTab { text-align:left; background:transparent; border:0; padding:12px; color:@muted; }
QToolButton#quorvaleGroupTab[active="true"] { background:@selected; color:@text; border-left:3px solid @accent; }
QLineEdit, QTextEdit, QPlainTextEdit, QComboBox, QSpinBox, QDoubleSpinBox { background:@control; color:@text; border:1px solid @border; border-radius:@radius; padding:8px; }
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QComboBox:focus { border-color:@accent; }
QComboBox::drop-down, QToolButton::menu-button { border:0; width:22px; }
QLineEdit QToolButton, QAbstractSpinBox QToolButton { background:transparent; border:0; padding:0; }
QComboBox::drop-down { subcontrol-origin:border; subcontrol-position:center right; width:28px; }
QComboBox::down-arrow { image:url(@arrowDown); width:10px; height:10px; }
QComboBox::down-arrow:disabled { image:url(@arrowDownMuted); }
QComboBox { padding-right:30px; }
QSpinBox, QDoubleSpinBox { padding-right:26px; }
QSpinBox::up-button, QDoubleSpinBox::up-button, QSpinBox::down-button, QDoubleSpinBox::down-button { subcontrol-origin:border; width:24px; border:0; background:transparent; }
QSpinBox::up-button, QDoubleSpinBox::up-button { subcontrol-position:top right; }
QSpinBox::down-button, QDoubleSpinBox::down-button { subcontrol-position:bottom right; }
QSpinBox::up-button:hover, QDoubleSpinBox::up-button:hover, QSpinBox::down-button:hover, QDoubleSpinBox::down-button:hover { background:@hover; }
QSpinBox::up-arrow, QDoubleSpinBox::up-arrow { image:url(@arrowUp); width:8px; height:8px; }
QSpinBox::down-arrow, QDoubleSpinBox::down-arrow { image:url(@arrowDown); width:8px; height:8px; }
QSpinBox::up-arrow:disabled, QDoubleSpinBox::up-arrow:disabled { image:url(@arrowUpMuted); }
QSpinBox::down-arrow:disabled, QDoubleSpinBox::down-arrow:disabled { image:url(@arrowDownMuted); }
QListView, QTreeView, QTableView { background:@base; alternate-background-color:@surface; border:1px solid @border; border-radius:@radius; outline:0; padding:4px; color:@text; }
QListView::item, QTreeView::item, QTableView::item { padding:6px; border:0; min-height:22px; }
QListView::item:hover, QTreeView::item:hover, QTableView::item:hover { background:@hover; }
QListView::item:selected, QTreeView::item:selected, QTableView::item:selected { background:@selected; color:@text; border-radius:5px; }
QTreeView, QTableView { show-decoration-selected:1; }
QTreeView::item:selected, QTableView::item:selected, QTreeView::branch:selected { background:@selected; border-radius:0; }
QListView#quorvalePageNav { background:transparent; border:0; font-size:12px; }
QListView#quorvalePageNav::item:selected { background:@selected; border-left:2px solid @accent; }
QWidget#quorvaleInstanceView { background:transparent; border:0; }
QHeaderView::section { background:@surface; color:@muted; border:0; border-bottom:1px solid @border; padding:8px; font-size:11px; }
QMenu { background:@surfaceSolid; color:@text; border:1px solid @border; border-radius:@radius; padding:6px; }
QMenu::item { padding:10px 20px; margin:2px; border-radius:6px; }
QMenu::item:selected { background:@selected; }
QMenu::item:disabled { color:@muted; }
QMenu::separator { height:1px; background:@border; margin:5px 9px; }
QTabWidget::pane { background:transparent; border:1px solid @border; border-radius:@radius; }
QTabBar::tab { background:transparent; color:@muted; padding:11px 16px; margin:2px; border:0; }
QTabBar::tab:selected { color:@text; border-bottom:2px solid @accent; background:@selected; }
QGroupBox { border:1px solid @border; border-radius:@radius; margin-top:14px; padding:14px 10px 10px; }
QGroupBox::title { subcontrol-origin:margin; left:12px; color:@muted; }
QToolBar, QStatusBar { background:transparent; border:0; }
QProgressBar { background:@control; border:1px solid @border; border-radius:5px; text-align:center; color:@text; min-height:7px; }
QProgressBar::chunk { background:@accent; border-radius:4px; }
QScrollBar:vertical { background:transparent; width:7px; margin:0; }
QScrollBar::handle:vertical { background:@border; border-radius:3px; min-height:25px; }
QScrollBar:horizontal { background:transparent; height:7px; margin:0; }
QScrollBar::handle:horizontal { background:@border; border-radius:3px; min-width:25px; }
QScrollBar::add-line, QScrollBar::sub-line { height:0; width:0; }
QScrollBar::add-page, QScrollBar::sub-page { background:transparent; }
QSlider::groove:horizontal { height:4px; background:@border; border-radius:2px; }
QSlider::sub-page:horizontal { background:@accent; border-radius:2px; }
QSlider::handle:horizontal { width:14px; margin:-5px 0; background:@accent; border-radius:7px; }
QCheckBox::indicator, QRadioButton::indicator, QGroupBox::indicator { width:15px; height:15px; border:1px solid @muted; border-radius:4px; background:@control; }
QCheckBox::indicator:checked, QRadioButton::indicator:checked, QGroupBox::indicator:checked { background:@accent; border-color:@accent; }
QCheckBox::indicator:checked, QGroupBox::indicator:checked { image:url(@tick); }
QRadioButton::indicator { width:16px; height:16px; border-radius:8px; }
QRadioButton::indicator:checked { background:qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, stop:0 @accentInk, stop:0.38 @accentInk, stop:0.48 @accent, stop:1 @accent); }
QCheckBox::indicator:disabled, QRadioButton::indicator:disabled, QGroupBox::indicator:disabled { border-color:@border; }
QTreeView::indicator, QListView::indicator, QTableView::indicator { width:13px; height:13px; border:1px solid @muted; border-radius:3px; background:@control; }
QTreeView::indicator:checked, QListView::indicator:checked, QTableView::indicator:checked { background:@accent; border-color:@accent; image:url(@tick); }
QTreeView::indicator:indeterminate, QListView::indicator:indeterminate, QTableView::indicator:indeterminate { background:@selected; border-color:@accent; }
QToolTip { background:@surfaceSolid; color:@text; border:1px solid @border; padding:6px; }
QSplitter::handle { background:@border; }
QFrame#quorvaleMasthead { background:transparent; border:0; border-bottom:1px solid @border; border-radius:0; }
QFrame#quorvaleCommandGrid { background:@surfaceSolid; border:0; }
QToolButton#quorvaleMenuToggle { background:@surface; border:1px solid @border; border-radius:@radius; padding:8px; }
QToolButton#quorvaleMenuToggle::menu-indicator { image:none; }
QToolButton#quorvaleRailButton { padding:10px; }
QDockWidget { background:transparent; color:@text; border:1px solid @border; }
QDockWidget::title { background:@surface; padding:12px; color:@muted; text-align:left; font-size:10px; font-weight:700; }
QFrame#quorvaleNewsRail { border-top:0; border-top-left-radius:0; border-top-right-radius:0; }
QFrame#quorvaleSettingsCanvas, QFrame#quorvaleAccountActions { background:@surface; border:1px solid @border; border-radius:@radius; }
QFrame#quorvaleContentCanvas { background:transparent; border:0; }
QLabel#quorvaleSettingsTitle { font-size:24px; font-weight:800; }
QListView#quorvalePageNav { background:@surface; border:1px solid @border; border-radius:@radius; padding:6px; }
QListView#quorvalePageNav::item { padding:9px 8px; margin:2px; }
QListView#quorvalePageNav::item:selected { background:@selected; border:0; border-bottom:2px solid @accent; }
QFrame#quorvaleContentCommandBar, QFrame#quorvaleSelectionBar, QFrame#quorvaleInstanceFooter { background:@surface; border:1px solid @border; border-radius:@radius; }
QFrame#quorvaleContentEmpty { background:@base; border:1px solid @border; border-radius:@radius; }
QFrame#quorvaleContentInspector { background:@surface; border:1px solid @border; border-radius:@radius; padding:12px; }
QFrame#quorvaleGroupBar { background:@surface; border:1px solid @border; border-radius:@radius; }
QToolButton#quorvaleWorkspaceTab { background:transparent; color:@muted; border:0; border-bottom:2px solid transparent; padding:12px 18px; }
QToolButton#quorvaleWorkspaceTab[active="true"] { background:@selected; color:@text; border-bottom:2px solid @accent; }
QToolButton[primary="true"] { background:@button; color:@buttonText; border:1px solid @button; font-weight:700; }
QToolButton[primary="true"]:disabled { background:@control; border-color:@border; color:@muted; }
QFrame#quorvaleAccountHeader { background:transparent; border:0; }
QFrame#quorvaleSettingsSection { background:@control; border:1px solid @border; border-radius:@radius; }
QToolButton#quorvaleSectionDisclosure { background:transparent; border:0; text-align:left; font-size:13px; font-weight:700; padding:8px 2px; }
QGroupBox[quorvaleCardBody="true"] { background:transparent; border:0; margin-top:0; padding:8px 0 0; }
QGroupBox[quorvaleCardBody="true"]::title { color:transparent; padding:0; }
QGroupBox { background:@surface; border:1px solid @border; border-radius:@radius; margin-top:22px; padding:22px 16px 14px; }
QGroupBox::title { color:@text; font-size:12px; font-weight:700; padding:0 6px; }
)";

// Where focus is: every focusable control in every preset.
const char* const focusRules = R"(QPushButton:focus, QToolButton:focus { border:2px solid @accent; padding:8px 12px; }
QPushButton:flat:focus { padding:5px; }
QPushButton#quorvaleHeroPlay:focus, QToolButton#quorvalePlayButton:focus, QPushButton[primary="true"]:focus { border:2px solid @buttonText; }
QToolButton#quorvaleRailButton:focus { padding:9px; }
QToolButton#quorvaleMenuToggle:focus { border:2px solid @accent; padding:7px; }
QToolButton#quorvaleGroupTab:focus { border:2px solid @accent; padding:10px; }
QToolButton#quorvaleWorkspaceTab:focus { border:2px solid @accent; padding:10px 16px 12px 16px; }
QToolButton#quorvaleSectionDisclosure:focus { border:2px solid @accent; padding:6px 0px; }
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QComboBox:focus, QSpinBox:focus, QDoubleSpinBox:focus { border:2px solid @accent; padding:7px; }
QComboBox:focus { padding-right:29px; }
QSpinBox:focus, QDoubleSpinBox:focus { padding-right:25px; }
QListView:focus, QTreeView:focus, QTableView:focus { border:1px solid @accent; }
QTabBar::tab:focus { border:2px solid @accent; padding:9px 14px; }
QCheckBox::indicator:focus, QRadioButton::indicator:focus, QGroupBox::indicator:focus { border:2px solid @accent; }
)";

// The small vector shapes the sheet draws controls with, in one colour.
const char* const shapes[][2] = {
    {"down", R"(<path d="M2 5 L8 11 L14 5" fill="none" stroke="%1" stroke-width="2.4" stroke-linecap="round" stroke-linejoin="round"/>)"},
    {"up", R"(<path d="M2 11 L8 5 L14 11" fill="none" stroke="%1" stroke-width="2.4" stroke-linecap="round" stroke-linejoin="round"/>)"},
    {"tick", R"(<path d="M3 8.5 L6.5 12 L13 4.5" fill="none" stroke="%1" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/>)"},
};

// A file holding shape in color, written once per process into a folder of
// its own: style sheets take images only by file name. Empty when it cannot
// be written (the control is then drawn without it).
QString shapeFile(const char* shape, const QColor& color)
{
    // Created on the first call and removed with its files when the process ends normally. The
    // paths in a finished sheet are therefore good for this run only: a sheet stored and loaded by
    // a later run would point at images that are gone.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/quorvale-controls-XXXXXX"));
    // The folder is a static, so a failure to create it is not retried: later calls end here as
    // well, and the controls stay without their shapes until the program starts again.
    if (!folder.isValid())
        return {};
    // Shape and colour together make the name, so a new theme colour gets a new file and never
    // overwrites one that a sheet in use refers to. The down arrow in #e0e0e0 becomes
    // down-e0e0e0.svg. name() leaves out alpha, so colours that differ only in alpha share a file.
    const QString path = folder.filePath(QStringLiteral("%1-%2.svg").arg(QLatin1String(shape), color.name().mid(1)));
    // Building the sheet again with the same colours writes nothing. It also covers one build
    // asking twice for the same file, as when the text and muted colours are equal.
    if (QFile::exists(path))
        return path;
    // A linear search is enough for a table this small. The names are C strings, so qstrcmp
    // compares their characters; comparing the pointers would depend on where the literals are
    // stored.
    for (const auto& [name, body] : shapes) {
        if (qstrcmp(name, shape) != 0)
            continue;
        // Kept as long as it exists: a short file would stay broken.
        const auto saved = FS::saveFile(
            path, QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">%1</svg>)")
                      .arg(QString::fromLatin1(body).arg(color.name()))
                      .toUtf8());
        // After a failed save the caller gets an empty name, which leaves url() empty in the
        // sheet. Nothing remembers the failure, so the next build tries again as long as no file
        // exists at this path.
        return saved ? path : QString();
    }
    // Reached only when shape is not in the table. A new shape needs an entry there before
    // styleSheet() asks for it, otherwise its control is drawn without an image and no error is
    // raised.
    return {};
}

// Undoes the sRGB gamma curve for one channel. Luminance is a weighted sum of light, and stored
// channel values are not proportional to light, so each must pass through here before it is
// weighted. It expects 0 to 1, as redF() and its siblings give, not 0 to 255.
double linear(double channel)
{
    // The curve has a straight piece near black and a power piece above it. A channel of 0.04
    // takes the first and gives about 0.0031; 0.5 takes the second and gives about 0.214, far less
    // than half the light.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

// Writes a colour with an opacity in percent as the rgba() form style sheets read, whose alpha
// here runs from 0 to 255. The alpha that color itself carries is ignored. The opacity is expected
// in 0 to 100, as nothing here limits it.
QString rgbaString(const QColor& color, int opacity)
{
    // The product comes before the division because this is integer arithmetic: 50 gives 12750 /
    // 100 = 127, while dividing first would turn everything below 100 into 0. An opacity of 100
    // gives exactly 255.
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(opacity * 255 / 100);
}

// Picks the ink, near black or white, that reads better on a filled area of the given colour. Only
// these two strings are returned, and styleSheet() relies on that to parse one back into a colour
// for the tick.
QString contrastText(const QColor& color)
{
    // The weights follow how bright the eye finds each primary and add up to 1, so black gives 0
    // and white gives 1. Green counts most and blue least.
    const double luminance
        = 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
    // 0.179 is about where black and white contrast equally with the colour: (L + 0.05) / 0.05
    // equals 1.05 / (L + 0.05) at that luminance. Pure red has 0.2126 and gets the dark ink; pure
    // blue has 0.0722 and gets white.
    return luminance > 0.179 ? QStringLiteral("#0a0a0c") : QStringLiteral("#ffffff");
}

// The WCAG contrast ratio of two colours, from 1 for equal luminance up to 21 for black and white.
// Alpha is not considered, so a translucent colour has to be blended with what lies behind it
// before it is passed in.
double contrastRatio(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        // The same sum as in contrastText(). The two must stay alike, or the ink chosen there
        // would no longer match the ratio measured here.
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Taking the larger luminance as the numerator makes the order of the arguments irrelevant.
    // The 0.05 on both sides also keeps the divisor above zero for black: white on black is 1.05 /
    // 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Reads the theme afresh on every call and keeps no copy of the result, so after a theme or
// contrast change it has to be called again and the new text applied. It may write shape files on
// the way.
QString styleSheet()
{
    // Opacity, radius and the theme's own accent are taken from this one object, while the colours
    // below come through color(), which may differ from the stored value in high contrast.
    const QJsonObject current = theme();
    // toInt() gives 0 for a value that is absent or not a number, and 0 here means fully
    // transparent windows, lists and panels.
    const int opacity = current.value(QStringLiteral("opacity")).toInt();
    const QColor background = color(QStringLiteral("background"));
    // Source of several shades: the translucent panel, the solid form for menus and tooltips, the
    // control fill at 118 percent brightness and the hover fill at 150 percent. The factors
    // multiply the brightness, so a black surface gives black for all of them.
    const QColor surface = color(QStringLiteral("surface"));
    // The accent as it is drawn. It decides the ink of the tick and of the radio dot, because both
    // lie on a fill of this same colour.
    const QColor accent = color(QStringLiteral("accent"));
    // The selection shade comes from the theme's own accent, also when high
    // contrast lightens the accent drawn as text.
    const QColor ownAccent = QColor::fromString(current.value(QStringLiteral("accent")).toString());
    // The text on a filled button is chosen against this colour alone. The hover fill is 12
    // percent brighter but keeps that text, so a larger hover step could bring the two too close
    // together.
    const QColor button = color(QStringLiteral("button"));
    // Values made with name() are opaque, and only window, base and surface carry the theme's
    // opacity. Menus and tooltips use surfaceSolid for that reason. darker(370) divides the
    // brightness by 3.7, so an accent at full brightness, 255, gives a selection shade of about
    // 69, dark enough to lie under text.
    std::vector<std::pair<QString, QString>> roles{
        {QStringLiteral("window"), rgbaString(background, opacity)},
        {QStringLiteral("base"), rgbaString(background, opacity)},
        {QStringLiteral("surface"), rgbaString(surface, opacity)},
        {QStringLiteral("surfaceSolid"), surface.name()},
        {QStringLiteral("control"), surface.lighter(118).name()},
        {QStringLiteral("selected"), ownAccent.darker(370).name()},
        {QStringLiteral("accentInk"), contrastText(accent)},
        {QStringLiteral("arrowDown"), shapeFile("down", color(QStringLiteral("text")))},
        {QStringLiteral("arrowDownMuted"), shapeFile("down", color(QStringLiteral("muted")))},
        {QStringLiteral("arrowUp"), shapeFile("up", color(QStringLiteral("text")))},
        {QStringLiteral("arrowUpMuted"), shapeFile("up", color(QStringLiteral("muted")))},
        {QStringLiteral("tick"), shapeFile("tick", QColor::fromString(contrastText(accent)))},
        {QStringLiteral("hover"), surface.lighter(150).name()},
        {QStringLiteral("radius"), QString::number(current.value(QStringLiteral("radius")).toInt()) + QStringLiteral("px")},
        {QStringLiteral("buttonText"), contrastText(button)},
        {QStringLiteral("buttonHover"), button.lighter(112).name()},
    };
    // A longer name first, so that @surfaceSolid is not read as @surface.
    std::stable_sort(roles.begin(), roles.end(),
        [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    // Focus indicators come after the control rules, so that they win over
    // them. A focused control gets a 2 px ring; its padding drops by the
    // extra pixel so that nothing moves. Filled buttons take the ring in
    // their text colour, where the accent would vanish.
    QString sheet = QString::fromLatin1(sheetTemplate) + QString::fromLatin1(focusRules);
    // In high contrast focus stands out more again: a thicker white ring.
    if (highContrast())
        sheet += QStringLiteral("QPushButton:focus, QToolButton:focus, QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, "
                                "QComboBox:focus, QSpinBox:focus, QDoubleSpinBox:focus, QTabBar::tab:focus { border:3px solid #ffffff; }\n");
    // Roles go in before the theme colours, since @accentInk, @buttonText and @buttonHover begin
    // with colour names: with @accent replaced first, @accentInk would end up as a colour value
    // followed by "Ink". Among the roles the sort does the same job, so @arrowDownMuted, 14
    // letters, is replaced before @arrowDown with 9. For the same reason no theme colour may have
    // a name that begins with a role's name, as this loop would consume its front part.
    for (const auto& [name, value] : roles)
        sheet.replace(QLatin1Char('@') + name, value);
    // These follow the order of colorKeys() without sorting, so a key that begins with another
    // key's name has to stand before it there. A key that is also a role finds nothing left to
    // replace, and the role's value stays. The colours go in without alpha, as #rrggbb.
    for (const QString& key : colorKeys())
        sheet.replace(QLatin1Char('@') + key, color(key).name());
    // A placeholder known to neither loop is still in the text at this point, and Qt cannot read
    // it as a value. A new @name in the rules therefore needs an entry in roles or in colorKeys().
    return sheet;
}

} // namespace Quorvale::Appearance
