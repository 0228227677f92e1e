/*
 * Runs the theme manager against a temporary data folder and checks which widget themes, icon
 * themes and cat packs it finds, which it refuses, and what selecting one does to the running
 * application. Tests that need a manager write their files first, then construct it, since it
 * scans the folders on construction and again on refresh. Results are read from the manager, from
 * Qt's global style, palette and icon theme, and from the "[Theme]" messages that ThemeLog
 * captures. That global state outlives a manager, so cleanup resets the sheet and icon theme
 * between tests.
 */
#include "EventCount.h"
#include "ThemeFixture.h"

#include "ui/themes/ThemeFiles.h"
#include "ui/themes/ThemeManager.h"
#include "appearance/Appearance.h"

#include <QApplication>
#include <QDirIterator>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <algorithm>

namespace {

// Collects the "[Theme]" lines written while it lives.
class ThemeLog {
public:
    // The pointer is set before the handler goes in, because the handler uses it without a check.
    // Only one ThemeLog may live at a time: a second would take over the lines, and its end would
    // clear the pointer for both.
    ThemeLog() { s_current = this; m_previous = qInstallMessageHandler(handler); }
    // The reverse order, so no message reaches the handler once the pointer is cleared.
    ~ThemeLog() { qInstallMessageHandler(m_previous); s_current = nullptr; }
    QStringList lines;
    QStringList warnings;

private:
    // Static because Qt takes a plain function pointer, which is why the instance is reached
    // through s_current.
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        // Other messages are dropped and not handed on to the previous handler while the log
        // lives.
        if (!text.startsWith("[Theme]"))
            return;
        s_current->lines << text;
        // A warning lands in both lists, so lines keeps the full sequence.
        if (type == QtWarningMsg)
            s_current->warnings << text;
    }
    static inline ThemeLog* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
};

// Keeps the order of the list, which the order test relies on.
QStringList ids(const QList<ITheme*>& themes)
{
    QStringList result;
    for (ITheme* theme : themes)
        result << theme->id();
    return result;
}

// The smallest index file the tests use for a theme: a display name put in for %1 and one scalable
// folder. The theme's id comes from its folder and not from this name.
const QString indexTheme = QStringLiteral("[Icon Theme]\nName=%1\nDirectories=scalable\n\n[scalable]\nSize=48\nType=Scalable\n");

// The appearance's style sheet wraps the theme's style in Qt's style-sheet
// style, which keeps the wrapped one as its child.
QString themeStyleName()
{
    QStyle* style = QApplication::style();
    if (style->objectName().isEmpty()) {
        // A style with no name and no child style is left as it is, which gives an empty string.
        if (auto* inner = style->findChild<QStyle*>())
            style = inner;
    }
    // Lower case makes the comparison independent of how a style spells its name.
    return style->objectName().toLower();
}

// What polishing gave a widget.
struct Polished {
    QPalette palette;
    QFont font;
    QSize sizeHint;
    // Compares palette, font and size hint member by member, so a difference in one of them makes
    // two states unequal.
    bool operator==(const Polished&) const = default;
};

// The result follows the order of the widgets, so two states can be compared only when taken from
// the same list.
QList<Polished> polishedState(const QList<QWidget*>& widgets)
{
    QList<Polished> state;
    for (QWidget* widget : widgets)
        state.append({ widget->palette(), widget->font(), widget->sizeHint() });
    return state;
}

} // namespace

// In the tests the manager is declared after the fixture and is therefore destroyed first, while
// the settings object it was given still exists.
class ThemeManagerTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, also after a failed one.
    void cleanup()
    {
        qApp->setStyleSheet(QString());
        QIcon::setThemeName(QString());
    }

    void constructionCreatesFoldersAndLogs()
    {
        ThemeFixture f;
        // Has to exist before the manager, as the lines checked below are written during
        // construction.
        ThemeLog log;
        ThemeManager manager(f.settings.get());
        for (const char* folder : { "themes", "iconthemes", "catpacks" })
            QVERIFY(QDir(f.path(folder)).exists());
        QVERIFY(log.lines.contains("[Theme] Determining System Widget Theme..."));
        QVERIFY(log.lines.contains("[Theme] <> Initializing Widget Themes"));
        QVERIFY(log.lines.contains("[Theme] Loading Built-in Theme: \"dark\""));
        QVERIFY(log.lines.contains("[Theme] <> Icon themes initialized."));
        QVERIFY(log.warnings.isEmpty());
        // Only the first two search paths are compared, since Qt may have entries of its own after
        // them. The second is relative and depends on the fixture's working folder.
        QCOMPARE(QIcon::themeSearchPaths().mid(0, 2), QStringList({ ":/icons", "iconthemes" }));
        QCOMPARE(manager.getIconThemesFolder().path(), QString("iconthemes"));
    }

    void widgetThemesInIdOrder()
    {
        ThemeFixture f;
        ThemeManager manager(f.settings.get());
        // The expected list is built from the style factory because the available widget styles
        // differ between machines.
        QStringList expected{ "system", "dark", "bright" };
        expected += QStyleFactory::keys();
        std::sort(expected.begin(), expected.end());
        // std::unique drops only neighbours, so the sort has to come first. It matters when a
        // style key equals one of the three ids above.
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        QCOMPARE(ids(manager.getValidApplicationThemes()), expected);
        // Ids sort by character code, where capitals precede small letters: "F" is 0x46 and "b" is
        // 0x62.
        QVERIFY(expected.indexOf("Fusion") < expected.indexOf("bright"));
    }

    // Built-in themes are registered ahead of those in folders, so a folder that repeats the id of
    // one is skipped with a warning.
    void folderThemesAndDuplicates()
    {
        ThemeFixture f;
        QVERIFY(f.write("themes/dark/theme.json", "{\"name\": \"Fake dark\", \"widgets\": \"Fusion\"}"));
        // Clashes with the widget style of that name, not with one of the program's own themes.
        QVERIFY(f.write("themes/Fusion/theme.json", "{\"name\": \"Fake fusion\", \"widgets\": \"Fusion\"}"));
        QVERIFY(f.write("themes/Both/theme.json", "{\"name\": \"Both\", \"widgets\": \"Fusion\"}"));
        // A folder with a theme.json counts as a single theme, so a further sheet in it is not
        // listed.
        QVERIFY(f.write("themes/Both/extra.qss", "A {}"));
        QVERIFY(f.write("themes/sheets/one.qss", "A {}"));
        QVERIFY(f.write("themes/sheets/two.css", "B {}"));
        // Sheets count only inside a sub-folder of themes, so this one is ignored.
        QVERIFY(f.write("themes/loose.qss", "C {}"));
        // Has the right suffix but is no regular file. Reading it would hang the construction
        // below.
        QVERIFY(f.fifo("themes/sheets/pipe.qss"));
        ThemeLog log;
        ThemeManager manager(f.settings.get());
        const QStringList list = ids(manager.getValidApplicationThemes());
        QVERIFY(list.contains("Both"));
        QVERIFY(!list.contains("extra.qss"));
        QVERIFY(list.contains("one.qss"));
        QVERIFY(list.contains("two.css"));
        QVERIFY(!list.contains("loose.qss"));
        QVERIFY(!list.contains("pipe.qss"));
        QVERIFY(log.warnings.contains("[Theme] Theme(dark) not added to prevent id duplication"));
        QVERIFY(log.warnings.contains("[Theme] Theme(Fusion) not added to prevent id duplication"));
        // The name tells which of the two survived: "Dark" is the built-in one, "Fake dark" the
        // folder's.
        for (ITheme* theme : manager.getValidApplicationThemes())
            if (theme->id() == "dark")
                QCOMPARE(theme->name(), QString("Dark"));
    }

    // Widget and icon themes have separate sets of ids: "dark" is valid only as the first and
    // "dx_blue" only as the second. The empty id is valid as neither.
    void validIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("application");
        QTest::addColumn<bool>("icon");
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("unknown") << "nope" << false << false;
        QTest::newRow("dark") << "dark" << true << false;
        QTest::newRow("dx_blue") << "dx_blue" << false << true;
        QTest::newRow("case matters") << "Dark" << false << false;
    }

    void validIds()
    {
        QFETCH(QString, id);
        ThemeFixture f;
        ThemeManager manager(f.settings.get());
        QTEST(manager.isValidApplicationTheme(id), "application");
        QTEST(manager.isValidIconTheme(id), "icon");
    }

    void applySetsLookAndLogColours()
    {
        ThemeFixture f;
        ThemeManager manager(f.settings.get());
        // Constructing the manager applies nothing, so there are no log colours yet.
        QVERIFY(manager.getLogColors().foreground.isEmpty());
        // Changing the settings has no effect on the look until the selected theme is applied.
        f.settings->set("ApplicationTheme", "bright");
        f.settings->set("IconTheme", "flat");
        manager.applyCurrentlySelectedTheme(false);
        QCOMPARE(QIcon::themeName(), QString("flat"));
        QCOMPARE(manager.getLogColors().foreground.value(MessageLevel::Error), QColor(Qt::red));
        QCOMPARE(themeStyleName(), QString("fusion"));
        // Item views must not activate an entry on a single click, whatever the desktop's own
        // style prefers.
        QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick), 0);
    }

    // A switch polishes each widget once without the old sheet, once in the
    // new style and once under the sheet, and ends in the look a sheet set
    // from scratch gives.
    void switchPolishesOnceUnderTheSheet_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("bright to dark") << "bright" << "dark";
        QTest::newRow("dark to bright") << "dark" << "bright";
        // Choosing the current theme again goes through the same three passes as a real change.
        QTest::newRow("dark again") << "dark" << "dark";
        QTest::newRow("Fusion to dark") << "Fusion" << "dark";
    }

    void switchPolishesOnceUnderTheSheet()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        ThemeFixture f;
        ThemeManager manager(f.settings.get());
        QWidget window;
        auto* frame = new QFrame(&window);
        auto* button = new QPushButton(QStringLiteral("Button"), frame);
        const QList<QWidget*> widgets{ button, new QLabel(QStringLiteral("Label"), frame),
                                       new QLineEdit(QStringLiteral("Edit"), &window) };
        // Qt restyles only widgets that are already polished. The window is never shown, so it and
        // its children are polished by hand.
        window.ensurePolished();
        manager.setApplicationTheme(from, false);
        // Counting starts after the first switch, so only the events of the second are seen.
        EventCount restyled(button, QEvent::StyleChange);
        manager.setApplicationTheme(to, false);
        QCOMPARE(restyled.count(), 3);

        QCOMPARE(themeStyleName(), QString("fusion"));
        QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick), 0);
        QCOMPARE(qApp->styleSheet(), Quorvale::Appearance::styleSheet());
        for (QPalette::ColorRole role : { QPalette::Window, QPalette::Text, QPalette::Highlight, QPalette::Base })
            QCOMPARE(QApplication::palette().color(role), Quorvale::Appearance::palette().color(role));
        // Taken before the sheet is touched, then compared with the state after the same sheet is
        // cleared and set again. A difference would mean that the switch left something of the old
        // look behind.
        const QList<Polished> switched = polishedState(widgets);
        const QString sheet = qApp->styleSheet();
        qApp->setStyleSheet(QString());
        qApp->setStyleSheet(sheet);
        QVERIFY(switched == polishedState(widgets));
    }

    // On the dark look every built-in icon theme's drawings stand out from
    // the background: black line themes come recoloured in the text colour.
    void iconsStandOutOnTheLook_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("icon");
        // Six themes by five icons give 30 rows, each named after its pair, such as "flat
        // settings".
        for (const char* theme : { "breeze_light", "dx_dark", "flat", "breeze_dark", "flat_white", "zentrik" })
            for (const char* icon : { "settings", "viewfolder", "launch", "about", "dialog-warning" })
                QTest::addRow("%s %s", theme, icon) << QString::fromLatin1(theme) << QString::fromLatin1(icon);
    }
    void iconsStandOutOnTheLook()
    {
        QFETCH(QString, theme);
        QFETCH(QString, icon);
        ThemeFixture f;
        ThemeManager manager(f.settings.get());
        // The look comes before the icon theme, so the icons are chosen against the dark palette
        // whose window colour is measured below.
        manager.setApplicationTheme("dark", false);
        manager.setIconTheme(theme);
        const QImage image = QIcon::fromTheme(icon).pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!image.isNull());
        const QColor background = QApplication::palette().color(QPalette::Window);
        // The most opaque pixels are the drawing's own colour.
        double best = 0;
        // Half-transparent edge pixels are skipped because their stored colour does not show how
        // they look on the background. With no fully opaque pixel best stays 0 and the test fails.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) == 255)
                    best = std::max(best, Quorvale::Appearance::contrastRatio(image.pixelColor(x, y), background));
        // Taking the maximum means that a single opaque pixel with enough contrast is sufficient,
        // so multi-coloured drawings may contain dark parts.
        QVERIFY2(best >= 3.0, qPrintable(QString::number(best)));
    }

    // Qt draws currentColor black; no built-in drawing may rely on it.
    void noDrawingUsesCurrentColor()
    {
        QDirIterator it(":/icons", { "*.svg" }, QDir::Files, QDirIterator::Subdirectories);
        int seen = 0;
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains("currentColor"), qPrintable(file.fileName()));
            ++seen;
        }
        // Guards against an empty pass: if the built-in icons were not linked in, the loop would
        // run zero times and check nothing.
        QVERIFY(seen > 100);
    }

    // Message boxes and the close button take the theme's vector drawings.
    void standardIconsComeFromTheTheme_data()
    {
        // The pixmap travels through the table as an int and is cast back to the enum in the test.
        QTest::addColumn<int>("pixmap");
        QTest::newRow("warning") << int(QStyle::SP_MessageBoxWarning);
        QTest::newRow("critical") << int(QStyle::SP_MessageBoxCritical);
        QTest::newRow("information") << int(QStyle::SP_MessageBoxInformation);
        QTest::newRow("question") << int(QStyle::SP_MessageBoxQuestion);
        QTest::newRow("close") << int(QStyle::SP_DialogCloseButton);
    }
    void standardIconsComeFromTheTheme()
    {
        QFETCH(int, pixmap);
        ThemeFixture f;
        ThemeManager manager(f.settings.get());
        manager.setApplicationTheme("dark", false);
        manager.setIconTheme("zentrik");
        const QIcon icon = QApplication::style()->standardIcon(QStyle::StandardPixmap(pixmap));
        // An icon looked up in an icon theme knows its name, while one assembled from bitmaps has
        // none.
        QVERIFY(!icon.name().isEmpty());
        // Drawn at 2x from the vector source, not scaled up from a bitmap.
        const QPixmap large = icon.pixmap(QSize(32, 32), 2.0);
        // 32 by 32 at a device pixel ratio of 2 makes 64 by 64 real pixels.
        QCOMPARE(large.size(), QSize(64, 64));
    }

    void unknownIdsKeepTheLook()
    {
        ThemeFixture f;
        ThemeManager manager(f.settings.get());
        // Sets a known look with valid ids first, so that a fallback to some default would show up
        // as a change.
        manager.setIconTheme("flat");
        manager.setApplicationTheme("bright", false);
        const LogColors before = manager.getLogColors();
        ThemeLog log;
        manager.setIconTheme("nope");
        manager.setApplicationTheme("nope", false);
        QCOMPARE(QIcon::themeName(), QString("flat"));
        QCOMPARE(manager.getLogColors().foreground, before.foreground);
        // The whole list is compared, so each refused id has to give exactly one warning, in the
        // order of the calls.
        QCOMPARE(log.warnings, QStringList({ "[Theme] Tried to set invalid icon theme: \"nope\"",
                                             "[Theme] Tried to set invalid theme: \"nope\"" }));
    }

    void emptyApplicationThemeMeansTheStartUpStyle()
    {
        ThemeFixture f;
        // Read before a manager exists, as applying a theme replaces the application's style.
        const QString startStyle = QApplication::style()->objectName();
        ThemeManager manager(f.settings.get());
        f.settings->set("ApplicationTheme", "");
        ThemeLog log;
        manager.applyCurrentlySelectedTheme(false);
        // The style's object name is lower case, the factory's keys are not.
        const bool registered = manager.isValidApplicationTheme(startStyle);
        // The outcome depends on the machine. For example, a start-up style named "fusion" is no
        // valid id when the factory lists "Fusion", so the warning is expected; where the name is
        // a valid id, there must be none.
        QCOMPARE(log.warnings.contains("[Theme] Tried to set invalid theme: \"" + startStyle + "\""), !registered);
    }

    // Covers loose pictures, folders of pictures and folders with a catpack.json, together with
    // clashes between them and with built-in packs.
    void catPacks()
    {
        ThemeFixture f;
        QVERIFY(f.png("catpacks/loose.png", QSize(2, 2)));
        // Repeats a built-in id. The default lookup below still gives the built-in picture, so the
        // file has lost.
        QVERIFY(f.png("catpacks/kitteh.png", QSize(2, 2)));
        QVERIFY(f.png("catpacks/dup.png", QSize(2, 2)));
        // The id is the file name without its suffix, so dup.png and dup.gif clash and only one is
        // kept.
        QVERIFY(f.write("catpacks/dup.gif", ThemeFixtures::twoFrameGif()));
        QVERIFY(f.png("catpacks/folder/inner.png", QSize(2, 2)));
        // Clashes with the loose.png one level up, as the folder is not part of the id.
        QVERIFY(f.png("catpacks/folder/loose.png", QSize(2, 2)));
        QVERIFY(f.write("catpacks/json/catpack.json", "{\"name\": \"Json\", \"default\": \"x.png\"}"));
        QVERIFY(f.png("catpacks/json/x.png", QSize(2, 2)));
        // In a folder with a catpack.json only the manifest counts, so this picture does not
        // become a pack.
        QVERIFY(f.png("catpacks/json/notapack.png", QSize(2, 2)));
        // Has no name, which the reader reports, and the pack is left out of the list.
        QVERIFY(f.write("catpacks/broken/catpack.json", "{\"default\": \"x.png\"}"));
        QVERIFY(f.fifo("catpacks/pipe.png"));
        // QSettings and the JSON reader would block on these.
        QVERIFY(f.fifo("catpacks/piped/catpack.json"));
        ThemeLog log;
        ThemeManager manager(f.settings.get());
        QStringList packIds;
        for (CatPack* pack : manager.getValidCatPacks())
            packIds << pack->id();
        // Four of the ids are built in and four come from the files above: dup, inner, json and
        // loose. They come sorted by id.
        QCOMPARE(packIds, QStringList({ "bramble", "dup", "fennel", "fennel-flat", "inner", "json", "kitteh", "loose" }));
        QVERIFY(log.warnings.contains("[Theme] CatPack(kitteh) not added to prevent id duplication"));
        QVERIFY(log.warnings.contains("[Theme] CatPack(dup) not added to prevent id duplication"));
        QVERIFY(log.warnings.contains("[Theme] CatPack(loose) not added to prevent id duplication"));
        QVERIFY(log.warnings.contains("[Theme] Couldn't load catpack json: \"Catpack name is missing from its parent object\""));
        // Without an argument the manager uses the BackgroundCat setting, which the fixture
        // registers as "kitteh".
        QCOMPARE(manager.getCatPack(), QString(":/backgrounds/kitteh"));
        QCOMPARE(manager.getCatPack("json"), QFileInfo(f.path("catpacks/json/x.png")).absoluteFilePath());
        // Unknown: the pack with the smallest id.
        QCOMPARE(manager.getCatPack("nope"), QString(":/backgrounds/bramble"));
        QVERIFY(log.warnings.contains("[Theme] Tried to get invalid catPack: \"nope\""));
    }

    // Checks the scan of the icon theme folder against an exact list, so an entry too many fails
    // it just as one too few does.
    void iconThemes()
    {
        ThemeFixture f;
        QVERIFY(f.write("iconthemes/flat/index.theme", indexTheme.arg("Fake flat").toUtf8()));
        QVERIFY(f.write("iconthemes/mine/index.theme", indexTheme.arg("Mine").toUtf8()));
        // Has an index file but no "[Icon Theme]" group, so it is not listed.
        QVERIFY(f.write("iconthemes/noname/index.theme", "[Other]\nName=x\n"));
        // A plain file directly in the folder is no theme, even with valid index text in it.
        QVERIFY(f.write("iconthemes/afile", indexTheme.arg("File").toUtf8()));
        QVERIFY(f.fifo("iconthemes/piped/index.theme"));
        ThemeLog log;
        ThemeManager manager(f.settings.get());
        QStringList names;
        QStringList themeIds;
        for (IconTheme* theme : manager.getValidIconThemes()) {
            themeIds << theme->id;
            names << theme->name;
        }
        QCOMPARE(themeIds, QStringList({ "breeze_dark", "breeze_light", "dx_blue", "dx_colored", "dx_dark", "dx_light",
                                         "flat", "flat_white", "mine", "zentrik" }));
        // Runs parallel to the ids. "Material (Black)" in the place of "flat" shows that the
        // built-in theme won over "Fake flat".
        QCOMPARE(names, QStringList({ "Breeze (White)", "Breeze (Black)", "Simple (Blue)", "Simple (Colored)",
                                      "Simple (Black)", "Simple (White)", "Material (Black)", "Material (White)", "Mine",
                                      "Legacy" }));
        QVERIFY(log.warnings.contains("[Theme] IconTheme(flat) not added to prevent id duplication"));
        // The theme "mine" consists of an index file alone and is exempt. The others must have
        // this drawing at their path.
        for (IconTheme* theme : manager.getValidIconThemes())
            QVERIFY2(QFile::exists(theme->path + "/scalable/settings.svg") || theme->id == "mine", qPrintable(theme->id));
        manager.setIconTheme("flat");
        QCOMPARE(QIcon::themeName(), QString("flat"));
        QVERIFY(!QIcon::fromTheme("settings").isNull());
        // A theme without a single drawing can still be selected.
        manager.setIconTheme("mine");
        QCOMPARE(QIcon::themeName(), QString("mine"));
    }

    // Four contents that make an icon theme unfit for use, all placed in a folder whose index file
    // is valid.
    void hostileIconThemesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link out") << "link";
        QTest::newRow("svg names a file") << "svg";
        QTest::newRow("huge png") << "huge";
    }

    void hostileIconThemesAreRefused()
    {
        QFETCH(QString, kind);
        ThemeFixture f;
        QVERIFY(f.write("iconthemes/evil/index.theme", indexTheme.arg("Evil").toUtf8()));
        QVERIFY(f.png("secret.png", QSize(4, 4)));
        // Needed for the link row, because creating a link does not create its parent folder.
        QDir().mkpath(f.path("iconthemes/evil/scalable"));
        if (kind == "fifo")
            QVERIFY(f.fifo("iconthemes/evil/scalable/pipe"));
        if (kind == "link")
            QVERIFY(QFile::link(f.path("secret.png"), f.path("iconthemes/evil/scalable/other.png")));
        if (kind == "svg")
            QVERIFY(f.write("iconthemes/evil/scalable/star.svg", ThemeFixtures::svgNaming(f.path("secret.png"))));
        // The header claims 30000 by 30000 pixels. At 4 bytes each that would be 3.6 GB to decode,
        // although the file itself is tiny.
        if (kind == "huge")
            QVERIFY(f.write("iconthemes/evil/scalable/bug.png", ThemeFixtures::pngDeclaring(30000, 30000)));
        ThemeManager manager(f.settings.get());
        // The theme is still listed. The refusal happens only when it is selected.
        QVERIFY(manager.isValidIconTheme("evil"));
        // Gives a known theme to stay on, and the log starts after it so that only the refusal is
        // counted.
        manager.setIconTheme("dx_blue");
        ThemeLog log;
        manager.setIconTheme("evil");
        QCOMPARE(QIcon::themeName(), QString("dx_blue"));
        QCOMPARE(log.warnings.size(), 1);
    }

    // Files added after construction stay unknown until refresh, which must pick up all three
    // kinds and leave the selected theme in force.
    void refreshReloads()
    {
        ThemeFixture f;
        ThemeManager manager(f.settings.get());
        manager.setApplicationTheme("bright", false);
        const QString sheet = qApp->styleSheet();
        // Shows that the id is new, so that finding it later is the work of refresh.
        QVERIFY(!manager.isValidApplicationTheme("New"));
        QVERIFY(f.write("themes/New/theme.json", "{\"name\": \"New\", \"widgets\": \"Fusion\"}"));
        QVERIFY(f.write("iconthemes/fresh/index.theme", indexTheme.arg("Fresh").toUtf8()));
        QVERIFY(f.png("catpacks/newcat.png", QSize(2, 2)));
        manager.refresh();
        QVERIFY(manager.isValidApplicationTheme("New"));
        QVERIFY(manager.isValidIconTheme("fresh"));
        QCOMPARE(manager.getCatPack("newcat"), QFileInfo(f.path("catpacks/newcat.png")).absoluteFilePath());
        // The same sheet and the log colours of "bright" have to survive, although the list of
        // themes was built anew.
        QCOMPARE(qApp->styleSheet(), sheet);
        QCOMPARE(manager.getLogColors().foreground.value(MessageLevel::Error), QColor(Qt::red));
    }

    // Every icon name the program asks for resolves in the base theme.
    void everyProgramIconResolvesInZentrik()
    {
        ThemeFixture f;
        ThemeManager manager(f.settings.get());
        // Starts from the names the program lists itself, since the source scan finds only names
        // written out as literals.
        QStringList names = ThemeFiles::programIconNames();
        // Matches the call with a bare literal or one wrapped in QStringLiteral and captures the
        // text between the quotes. A name passed in a variable does not match.
        const QRegularExpression literal(QStringLiteral("QIcon::fromTheme\\(\\s*(?:QStringLiteral\\()?\"([^\"]+)\""));
        QDirIterator it(QStringLiteral(QUORVALE_SOURCE_DIR "/src"), { "*.cpp", "*.h" }, QDir::Files,
                        QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++files;
            auto matches = literal.globalMatch(QString::fromUtf8(file.readAll()));
            while (matches.hasNext())
                names << matches.next().captured(1);
        }
        // Fails when the source folder is wrong or empty, where the scan would otherwise add no
        // names and pass unnoticed.
        QVERIFY(files > 100);
        names.removeDuplicates();
        // Has to come before the checks, because hasThemeIcon looks in the current icon theme.
        manager.setIconTheme("zentrik");
        for (const QString& name : names)
            QVERIFY2(QIcon::hasThemeIcon(name), qPrintable(name));
        // Checked by name as well, so they are covered even where the scan finds no literal call
        // for them.
        for (const char* name : { "modrinth", "flame", "atlauncher", "technic", "ftb_logo", "fabricmc", "minecraft",
                                  "discord", "matrix", "reddit-alien" })
            QVERIFY2(QIcon::hasThemeIcon(name), name);
        // Fixed sizes are bitmaps rendered at build time.
        QVERIFY(QFile::exists(":/icons/zentrik/16x16/star.png"));
        QVERIFY(QFile::exists(":/icons/zentrik/256x256/bug.png"));
    }
};

// Supplies the QApplication whose style, palette and sheet the tests change, one instance shared
// by all of them.
QTEST_MAIN(ThemeManagerTest)
#include "ThemeManagerTest.moc"
