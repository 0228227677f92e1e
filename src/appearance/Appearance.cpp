/*
 * Keeps one current theme for the process and turns it into a palette, a style sheet, window
 * titles, blur and icon colours. The theme is read from settings on first use, held in a static
 * object and replaced by setTheme, which validates, stores and then applies it. Readers go through
 * theme() or color(), and color() also reflects the high-contrast flag that applyToApplication
 * loads, so the flag has to be read before the palette and sheet are built. An application-wide
 * event filter gives windows that appear later the same treatment that applyToApplication gives
 * existing ones.
 */
#include "appearance/Appearance.h"

#include "appearance/Motion.h"
#include "appearance/ScreenFit.h"
#include "windoweffects/KWindowEffects.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QJsonDocument>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QSettings>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace Quorvale::Appearance {

namespace {

// Returns a reference to the one shared object, so callers can assign through it. An empty object
// means "not loaded yet"; theme() relies on that to decide whether to read the store.
QJsonObject& currentTheme()
{
    static QJsonObject theme;
    return theme;
}

// QSettings cannot be copied; the returned temporary is built directly in the caller and lives
// until the end of that statement.
QSettings appearanceStore()
{
    return QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance"));
}

// Set while the filter itself puts a rewritten title on a window, so that the
// title change it causes is not taken for the window's own.
bool rewritingTitle = false;

// Guards install(): a second filter on the application would handle each window event twice.
bool filterInstalled = false;

// Set by applyToApplication from the "highContrast" key; color() then gives
// the raised text, muted, accent and border colours everything else reads.
bool highContrastInEffect = false;

// Reads the theme's own colour, untouched by high contrast. color() and the raising code build on
// this one, because going through color() here would recurse.
QColor themeColor(const QString& key)
{
    const QJsonValue value = theme().value(key);
    if (!value.isString())
        return {};
    return QColor::fromString(value.toString());
}

// The backgrounds text is drawn on: window, surface, controls, hover and selection.
QList<QColor> textBackgrounds()
{
    // These shades follow the theme, so the contrast checks do too. QColor's factors are
    // percentages of brightness: lighter(150) multiplies the HSV value by 1.5, and darker(370)
    // divides it by 3.7.
    const QColor surface = themeColor(QStringLiteral("surface"));
    return {themeColor(QStringLiteral("background")), surface, surface.lighter(118), surface.lighter(150),
        themeColor(QStringLiteral("accent")).darker(370)};
}

// color moved towards white (on dark backgrounds) or black until it reaches
// ratio against every background.
QColor raisedTo(const QColor& color, const QList<QColor>& backgrounds, double ratio)
{
    // The first background, the window's own, decides the direction for the whole list, so the
    // order in textBackgrounds() matters.
    const bool darkBackgrounds = contrastText(backgrounds.first()) == QStringLiteral("#ffffff");
    const QColor target = darkBackgrounds ? QColor(Qt::white) : QColor(Qt::black);
    // Tries the original colour first and then moves in steps of 5%, so the result stays as near
    // to the theme as the ratio allows. At step 10, f is 0.5 and a red of 0.4 heading for white
    // becomes 0.7.
    for (int step = 0; step <= 20; ++step) {
        const double f = step / 20.0;
        const QColor mixed = QColor::fromRgbF(color.redF() + (target.redF() - color.redF()) * f,
            color.greenF() + (target.greenF() - color.greenF()) * f, color.blueF() + (target.blueF() - color.blueF()) * f);
        const bool enough = std::all_of(backgrounds.begin(), backgrounds.end(),
            [&](const QColor& background) { return contrastRatio(mixed, background) >= ratio; });
        if (enough)
            return mixed.toRgb();
    }
    // Reached when even the last step misses the ratio against some background; plain white or
    // black is the furthest the colour can go.
    return target;
}

// Builds the title from the remembered original, not from the title now showing. With the original
// "Quorvale Launcher - Settings", the display name "Nova" gives "Nova - Settings", and a later
// change to "Orbit" gives "Orbit - Settings". Starting from "Nova - Settings" would find no
// product name to replace.
void rewriteOwnTitle(QWidget* window)
{
    if (!window->property("quorvaleOriginalTitle").isValid())
        window->setProperty("quorvaleOriginalTitle", window->windowTitle());
    static const QRegularExpression productName(QStringLiteral("^Quorvale(?: Launcher)?"));
    QString title = window->property("quorvaleOriginalTitle").toString();
    title.replace(productName, displayName());
    // setWindowTitle delivers its change event before it returns, so the flag has to be raised
    // around exactly this call. Without it the filter would store the rewritten title as the
    // original.
    rewritingTitle = true;
    window->setWindowTitle(title);
    rewritingTitle = false;
}

// The casts accept subclasses too, so a message box counts as a dialog. Other top-level widgets
// are left without translucency and the fit to the screen.
bool isDecoratedWindow(const QObject* object)
{
    return qobject_cast<const QDialog*>(object) || qobject_cast<const QMainWindow*>(object)
        || qobject_cast<const QMenu*>(object);
}

// Runs before the widget's own paint handler, which then draws on top. Source mode replaces
// pixels, alpha included, and so clears what was there; filling with transparent in SourceOver
// mode would change nothing. Back in SourceOver, the style draws the window's background, which
// may be partly transparent.
void paintTranslucentBackground(QWidget* window, const QPaintEvent* event)
{
    QPainter painter(window);
    painter.setClipRegion(event->region());
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(QPoint(0, 0), window->size()), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QStyleOption option(1, QStyleOption::SO_Default);
    option.initFrom(window);
    window->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, window);
}

// Makes main windows, dialogs and menus translucent, paints their translucent
// background, and sets blur and title as they appear.
class WindowFilter : public QObject {
public:
    using QObject::QObject;

    // Only observes: it returns false on every path, so the widget still gets the event. Child
    // widgets and tooltips are dropped first, because an application-wide filter sees the events
    // of all of them.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !widget->isWindow() || widget->windowType() == Qt::ToolTip)
            return false;
        switch (event->type()) {
        // Polish arrives before a widget is first shown, which lets the attribute be in place
        // before the window appears.
        case QEvent::Polish:
            if (isDecoratedWindow(widget))
                widget->setAttribute(Qt::WA_TranslucentBackground);
            break;
        case QEvent::Paint:
            if (widget->testAttribute(Qt::WA_TranslucentBackground) && isDecoratedWindow(widget))
                paintTranslucentBackground(widget, static_cast<QPaintEvent*>(event));
            break;
        // By the time of the show event the native window exists, which applyBlur needs. Repeating
        // this on each show also picks up theme changes made while the window was hidden.
        case QEvent::Show:
            applyBlur(widget);
            rewriteOwnTitle(widget);
            // Every window opens inside its screen, however small.
            if (!qobject_cast<QMenu*>(widget) && isDecoratedWindow(widget))
                fitToScreen(widget);
            break;
        case QEvent::WindowTitleChange:
            // A title the window's own code sets is the one later rewrites
            // start from, not the first one ever captured.
            if (!rewritingTitle)
                widget->setProperty("quorvaleOriginalTitle", widget->windowTitle());
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

// Lets code outside this namespace's private part share the same remembered title and the same
// guard. AmbientFilter calls it after setting a message box's title, so the new title, not an
// older one, is rewritten.
void rewriteTitle(QWidget* window)
{
    rewriteOwnTitle(window);
}

const QStringList& colorKeys()
{
    static const QStringList keys{QStringLiteral("background"), QStringLiteral("surface"), QStringLiteral("accent"),
        QStringLiteral("button"), QStringLiteral("text"), QStringLiteral("muted"), QStringLiteral("border")};
    return keys;
}

// Also serves as the list of permitted keys: validateTheme rejects any key not found here. A new
// theme field has to be added here, and to the checks there if it needs a range or a type.
QJsonObject defaultTheme()
{
    return QJsonObject{
        {QStringLiteral("format"), 1},
        {QStringLiteral("displayName"), QStringLiteral("Quorvale Launcher")},
        {QStringLiteral("background"), QStringLiteral("#0b0b0e")},
        {QStringLiteral("surface"), QStringLiteral("#16161c")},
        {QStringLiteral("accent"), QStringLiteral("#f472b6")},
        {QStringLiteral("button"), QStringLiteral("#f472b6")},
        {QStringLiteral("text"), QStringLiteral("#f6f6f8")},
        {QStringLiteral("muted"), QStringLiteral("#a1a1b0")},
        {QStringLiteral("border"), QStringLiteral("#30303b")},
        {QStringLiteral("opacity"), 96},
        {QStringLiteral("radius"), 10},
        {QStringLiteral("blur"), true},
    };
}

// Stops at the first failure, so message carries one problem at a time. The fields are all
// required, and a missing one fails its type or range check.
bool validateTheme(const QJsonObject& theme, QString* message)
{
    const auto fail = [message](const QString& text) {
        if (message)
            *message = text;
        return false;
    };
    if (theme.isEmpty() || theme.value(QStringLiteral("format")).toInt() != 1)
        return fail(QStringLiteral("Choose an Quorvale theme JSON with format 1."));

    // Narrower than what QColor can parse: names such as "red" and short forms such as "#abc" are
    // refused.
    static const QRegularExpression colorCode(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    for (const QString& key : colorKeys()) {
        const QJsonValue value = theme.value(key);
        if (!value.isString() || !colorCode.match(value.toString()).hasMatch())
            return fail(QStringLiteral("Theme color %1 must use #RRGGBB.").arg(key));
    }

    // Angle brackets are refused because the name also goes into labels, and a QLabel may take
    // text with tags for rich text.
    static const QRegularExpression controlOrMarkup(QStringLiteral("[\\x00-\\x1f<>]"));
    const QString name = theme.value(QStringLiteral("displayName")).toString();
    if (name.trimmed().isEmpty() || name.size() > 40 || controlOrMarkup.match(name).hasMatch())
        return fail(QStringLiteral("Display name must be 1–40 characters without control characters or markup."));

    // toInt() gives 0 for a number with a fraction, and 0 is below both lower limits in use. An
    // opacity of 80.5 therefore becomes 0 and fails against 70. A caller with a low of 0 would
    // lose that protection.
    const auto wholeNumberIn = [&theme](const QString& key, int low, int high) {
        const QJsonValue value = theme.value(key);
        return value.isDouble() && value.toInt() >= low && value.toInt() <= high;
    };
    if (!wholeNumberIn(QStringLiteral("opacity"), 70, 100))
        return fail(QStringLiteral("Panel opacity must be between 70 and 100 percent."));
    if (!wholeNumberIn(QStringLiteral("radius"), 4, 18) || !theme.value(QStringLiteral("blur")).isBool())
        return fail(QStringLiteral("Corner radius must be 4–18 and blur must be true or false."));

    const QJsonObject known = defaultTheme();
    for (const QString& key : theme.keys()) {
        if (!known.contains(key))
            return fail(QStringLiteral("Unknown theme field: ") + key);
    }
    return true;
}

// Filling in the defaults first makes the object non-empty, so the store is read once even when it
// holds nothing usable. Missing or broken JSON becomes an empty object, fails validation and
// leaves the defaults standing.
QJsonObject theme()
{
    QJsonObject& current = currentTheme();
    if (current.isEmpty()) {
        current = defaultTheme();
        const QByteArray stored = appearanceStore().value(QStringLiteral("customTheme")).toByteArray();
        const QJsonObject document = QJsonDocument::fromJson(stored).object();
        if (validateTheme(document)) {
            for (auto it = document.begin(); it != document.end(); ++it)
                current.insert(it.key(), it.value());
        }
    }
    return current;
}

QColor color(const QString& key)
{
    // An invalid colour is handed back as it is, since there is nothing to raise. Background,
    // surface and button also keep the theme's value under high contrast.
    const QColor own = themeColor(key);
    if (!highContrastInEffect || !own.isValid())
        return own;
    // Text is not raised step by step but switched straight to the dark or white shade that suits
    // the window background.
    if (key == QStringLiteral("text"))
        return QColor::fromString(contrastText(themeColor(QStringLiteral("background"))));
    if (key == QStringLiteral("muted") || key == QStringLiteral("accent"))
        return raisedTo(own, textBackgrounds(), 7.0);
    if (key == QStringLiteral("border"))
        return raisedTo(own, textBackgrounds(), 3.0);
    return own;
}

bool highContrast()
{
    return highContrastInEffect;
}

QString displayName()
{
    return theme().value(QStringLiteral("displayName")).toString().trimmed();
}

void setTheme(const QJsonObject& document)
{
    if (!validateTheme(document))
        return;
    // The cached theme has to change before applyToApplication runs, because everything there
    // reads it back through theme().
    currentTheme() = document;
    appearanceStore().setValue(QStringLiteral("customTheme"), QJsonDocument(document).toJson(QJsonDocument::Compact));
    applyToApplication();
}

QPalette palette()
{
    QPalette result;
    const QColor background = color(QStringLiteral("background"));
    const QColor surface = color(QStringLiteral("surface"));
    const QColor text = color(QStringLiteral("text"));
    const QColor accent = themeColor(QStringLiteral("accent"));
    const QColor muted = color(QStringLiteral("muted"));
    const QColor border = color(QStringLiteral("border"));
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base})
        result.setBrush(QPalette::All, role, background);
    for (QPalette::ColorRole role : {QPalette::AlternateBase, QPalette::Button, QPalette::ToolTipBase})
        result.setBrush(QPalette::All, role, surface);
    for (QPalette::ColorRole role :
        {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText, QPalette::HighlightedText})
        result.setBrush(QPalette::All, role, text);
    // darker(230) divides the brightness by 2.3, so the default accent's 244 drops to about 106
    // and selected text, drawn in the text colour, has a darker ground.
    result.setBrush(QPalette::All, QPalette::Highlight, accent.darker(230));
    result.setBrush(QPalette::All, QPalette::Link, accent);
    result.setBrush(QPalette::All, QPalette::PlaceholderText, muted);
    // These have to follow the loops above: QPalette::All includes the disabled group, so setting
    // it later would overwrite the muted shades.
    result.setBrush(QPalette::Disabled, QPalette::Text, muted);
    result.setBrush(QPalette::Disabled, QPalette::ButtonText, muted);
    // The frame and line shades: left at Qt's defaults they draw white
    // separators on the dark surfaces.
    result.setBrush(QPalette::All, QPalette::Light, border);
    // Midway between border and surface: with the default theme's reds of 48 and 22 it gets 35.
    result.setBrush(QPalette::All, QPalette::Midlight, QColor::fromRgbF((border.redF() + surface.redF()) / 2,
        (border.greenF() + surface.greenF()) / 2, (border.blueF() + surface.blueF()) / 2).toRgb());
    result.setBrush(QPalette::All, QPalette::Mid, border.darker(130));
    result.setBrush(QPalette::All, QPalette::Dark, background.darker(150));
    result.setBrush(QPalette::All, QPalette::Shadow, background.darker(300));
    result.setBrush(QPalette::All, QPalette::BrightText, text);
    return result;
}

void applyToApplication()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    const QString name = displayName();
    // The window system puts the application's display name after every
    // window title; the titles carry the name themselves, so it stays empty.
    QGuiApplication::setApplicationDisplayName(QString());
    // Read before palette() and styleSheet(), which both take their colours from color() and so
    // depend on this flag.
    highContrastInEffect = appearanceStore().value(QStringLiteral("highContrast"), false).toBool();
    // Taken before the new palette is set, so the test below can tell whether the palette changed
    // even when the sheet's text did not.
    const QPalette before = QApplication::palette();
    QApplication::setPalette(palette());
    QString sheet = styleSheet();
    if (highContrastInEffect)
        sheet += QStringLiteral("QLabel {color:white;} QPushButton,QToolButton,QLineEdit {border-width:2px;}");
    // Setting a sheet repolishes every widget, several times over in nested
    // ones; the same sheet under the same palette would change nothing.
    if (app->styleSheet() != sheet || QApplication::palette() != before)
        app->setStyleSheet(sheet);
    const QColor text = color(QStringLiteral("text"));
    // Covers hidden widgets too. The dynamic properties mark which labels show the product name
    // and which buttons need their icon redrawn in the text colour; the final update() repaints
    // widgets that read theme colours while painting.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->property("quorvaleBrand").toBool()) {
            if (auto* label = qobject_cast<QLabel*>(widget))
                label->setText(name.toUpper());
        }
        if (widget->isWindow()) {
            rewriteOwnTitle(widget);
            applyBlur(widget);
        }
        const QVariant icon = widget->property("quorvaleNavIcon");
        if (icon.isValid()) {
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                button->setIcon(Quorvale::navIcon(icon.toString(), text));
        }
        widget->update();
    }
}

void install()
{
    // Needs the application object to exist already, and that object owns the filter. Later calls
    // skip this part and just apply the theme again.
    if (!filterInstalled) {
        auto* app = QCoreApplication::instance();
        app->installEventFilter(new WindowFilter(app));
        filterInstalled = true;
    }
    applyToApplication();
}

void applyBlur(QWidget* widget)
{
    if (!widget || !widget->isWindow() || qobject_cast<QMenu*>(widget) || widget->windowType() == Qt::ToolTip)
        return;
    // A window that has not been created natively has no handle yet; the filter calls this again
    // when it is shown.
    QWindow* window = widget->windowHandle();
    if (!window)
        return;
    const QJsonObject current = theme();
    // At 100 percent opacity nothing shows through, so blur is requested only up to 99. The call
    // below is made either way, because passing false is what turns an earlier blur off.
    const bool on = current.value(QStringLiteral("blur")).toBool() && current.value(QStringLiteral("opacity")).toInt() <= 99;
    KWindowEffects::enableBlurBehind(window, on, QRegion());
}

} // namespace Quorvale::Appearance
