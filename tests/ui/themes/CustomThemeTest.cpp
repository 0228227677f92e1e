/*
 * Checks how a theme read from a user's folder is built on top of a base theme: palette, fade,
 * style sheet, log colours, image urls and the limits on what files it may read. The tests write a
 * manifest or a sheet into a ThemeFixture folder first, then construct a CustomTheme over the
 * shared base and compare its getters with values worked out from that base. The order matters,
 * because the files have to be on disk before the theme is constructed. Only the url test applies
 * its theme, and it undoes the application-wide changes at its end.
 */
#include "ThemeFixture.h"

#include "ui/themes/CustomTheme.h"
#include "ui/themes/DarkTheme.h"

#include <QApplication>
#include <QTest>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace customthemetest {

// A base with a known palette and sheet.
class BaseTheme : public DarkTheme {
public:
    // QPalette::setColor without a group sets the role in the Active, Inactive and Disabled groups
    // alike. The base is therefore unfaded, and a Disabled colour that differs from these must
    // come from the custom theme.
    QPalette colorScheme() override
    {
        QPalette p;
        p.setColor(QPalette::Window, QColor(10, 20, 30));
        // Even channel values halve without rounding, so 240 gives exactly 120 in the fade check.
        p.setColor(QPalette::Base, QColor(240, 240, 240));
        p.setColor(QPalette::Text, QColor(0, 0, 0));
        return p;
    }
    QString appStyleSheet() override { return QStringLiteral("QWidget { base: sheet; }"); }
};

// A test table turns a bare string literal into a QString, so manifests go through here to match a
// QByteArray column. The text ends at its first zero byte.
QByteArray json(const char* text)
{
    return QByteArray(text);
}

}  // namespace customthemetest

using namespace customthemetest;

class CustomThemeTest : public QObject {
    Q_OBJECT

private:
    // Shared by the themes of all tests. It is a member, so it outlives the themes, which are
    // locals of the test methods.
    BaseTheme base;

    // Passes the absolute path of the manifest and true, the flag for a theme described by
    // theme.json. It writes nothing itself, so a test has to create the files before calling it.
    std::unique_ptr<CustomTheme> manifestTheme(ThemeFixture& f, const QString& id)
    {
        return std::make_unique<CustomTheme>(&base, QFileInfo(f.path("themes/" + id + "/theme.json")), true);
    }

private slots:
    void oceanTakesBaseFadedAndItsSheet_data()
    {
        QTest::addColumn<bool>("withSheet");
        QTest::newRow("with themeStyle.css") << true;
        // With neither a sheet file nor a qssFilePath, the theme's sheet is expected to be empty
        // and not the base's "QWidget { base: sheet; }".
        QTest::newRow("without sheet") << false;
    }

    void oceanTakesBaseFadedAndItsSheet()
    {
        QFETCH(bool, withSheet);
        ThemeFixture f;
        QVERIFY(f.write("themes/Ocean/theme.json", json("{\"name\": \"Ocean\", \"widgets\": \"Fusion\"}")));
        if (withSheet)
            QVERIFY(f.write("themes/Ocean/themeStyle.css", "QPushButton { color: navy; }"));
        auto theme = manifestTheme(f, "Ocean");
        QCOMPARE(theme->id(), QString("Ocean"));
        QCOMPARE(theme->name(), QString("Ocean"));
        QCOMPARE(theme->qtTheme(), QString("Fusion"));
        // The manifest gives no colours, so the Active group has to equal the base palette.
        const QPalette p = theme->colorScheme();
        QCOMPARE(p.color(QPalette::Active, QPalette::Window), QColor(10, 20, 30));
        // The default fade lands halfway to black: 10, 20, 30 becomes 5, 10, 15, and the Base role
        // goes from 240 to 120.
        QCOMPARE(p.color(QPalette::Disabled, QPalette::Window), QColor(5, 10, 15));
        QCOMPARE(p.color(QPalette::Disabled, QPalette::Base), QColor(120, 120, 120));
        // Without logColors in the manifest, the log colours are the defaults worked out from the
        // theme's own palette.
        QCOMPARE(theme->logColorScheme().foreground, defaultLogColorScheme(p).foreground);
        QCOMPARE(theme->appStyleSheet(), withSheet ? QString("QPushButton { color: navy; }") : QString());
        // The test never made this folder, so its presence shows that the theme created it.
        QVERIFY(QDir(f.path("themes/Ocean/resources")).exists());
        // The path is relative although the manifest's was absolute. It resolves because the
        // fixture makes the data folder the working folder.
        QCOMPARE(theme->getResourcePaths(), QStringList{ "themes/Ocean/resources" });
    }

    void sheetInSubFolder()
    {
        ThemeFixture f;
        // qssFilePath is taken relative to the theme's own folder and replaces the usual
        // themeStyle.css.
        QVERIFY(f.write("themes/Deep/theme.json",
                        json("{\"name\": \"Deep\", \"widgets\": \"Fusion\", \"qssFilePath\": \"styles/deep.qss\"}")));
        QVERIFY(f.write("themes/Deep/styles/deep.qss", "QLabel { color: teal; }"));
        QCOMPARE(manifestTheme(f, "Deep")->appStyleSheet(), QString("QLabel { color: teal; }"));
    }

    void badColourKeepsBaseRole()
    {
        ThemeFixture f;
        // One unreadable colour must not discard the rest: Window falls back to the base while
        // Text and the fade settings of the same object still apply.
        QVERIFY(f.write("themes/Bad/theme.json",
                        json("{\"name\": \"Bad\", \"widgets\": \"Fusion\", \"colors\": {\"Window\": \"#zzz\", \"Text\": \"#102030\", \"fadeColor\": \"#ffffff\", \"fadeAmount\": 1}}")));
        // Has to be registered before the theme is built. The test also fails if this exact
        // warning never arrives.
        QTest::ignoreMessage(QtWarningMsg, "[Theme] Color value \"#zzz\" for \"Window\" was not recognized.");
        auto theme = manifestTheme(f, "Bad");
        const QPalette p = theme->colorScheme();
        QCOMPARE(p.color(QPalette::Active, QPalette::Window), QColor(10, 20, 30));
        QCOMPARE(p.color(QPalette::Inactive, QPalette::Window), QColor(10, 20, 30));
        QCOMPARE(p.color(QPalette::Active, QPalette::Text), QColor(0x10, 0x20, 0x30));
        QCOMPARE(theme->fadeColor(), QColor(Qt::white));
        // A fade amount of 1 goes all the way to the fade colour, so disabled text is pure white
        // and nothing of #102030 is left.
        QCOMPARE(p.color(QPalette::Disabled, QPalette::Text), QColor(Qt::white));
    }

    // Tells three cases apart: an empty object means no log colours at all, while an absent or
    // unreadable one means the defaults. The faded column records whether reading got as far as
    // fading the Disabled group.
    void logColours_data()
    {
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<bool>("defaults");
        QTest::addColumn<bool>("faded");
        QTest::newRow("empty object: no colours")
            << json("{\"name\": \"L\", \"widgets\": \"Fusion\", \"logColors\": {}}") << false << true;
        // A string where an object belongs ends the read early, so the Disabled group stays at the
        // base colour, unlike in the other two rows.
        QTest::newRow("string: unreadable, defaults")
            << json("{\"name\": \"L\", \"widgets\": \"Fusion\", \"logColors\": \"red\"}") << true << false;
        QTest::newRow("absent: defaults") << json("{\"name\": \"L\", \"widgets\": \"Fusion\"}") << true << true;
    }

    void logColours()
    {
        QFETCH(QByteArray, manifest);
        QFETCH(bool, defaults);
        QFETCH(bool, faded);
        ThemeFixture f;
        QVERIFY(f.write("themes/L/theme.json", manifest));
        QVERIFY(f.write("themes/L/themeStyle.css", "QLabel {}"));
        auto theme = manifestTheme(f, "L");
        const LogColors colors = theme->logColorScheme();
        QCOMPARE(colors.foreground.isEmpty(), !defaults);
        QCOMPARE(colors.background.isEmpty(), !defaults);
        // The base has 10, 20, 30 in the Disabled group too, so an equal colour here means that no
        // fade took place.
        QCOMPARE(theme->colorScheme().color(QPalette::Disabled, QPalette::Window) != QColor(10, 20, 30), faded);
        // The name and sheet read before a failure stay.
        QCOMPARE(theme->name(), QString("L"));
        QCOMPARE(theme->appStyleSheet(), QString("QLabel {}"));
    }

    // Colours given by the manifest are not filled up with defaults: naming Error alone leaves one
    // foreground entry. A key ending in Highlight goes to the background map, so FatalHighlight is
    // found under Fatal there.
    void ownLogColoursOnly()
    {
        ThemeFixture f;
        QVERIFY(f.write("themes/Own/theme.json",
                        json("{\"name\": \"Own\", \"widgets\": \"Fusion\", \"logColors\": {\"Error\": \"#ff00ff\", \"FatalHighlight\": \"navy\"}}")));
        const LogColors colors = manifestTheme(f, "Own")->logColorScheme();
        QCOMPARE(colors.foreground.keys(), QList<MessageLevel>{ MessageLevel::Error });
        QCOMPARE(colors.foreground.value(MessageLevel::Error), QColor(255, 0, 255));
        QCOMPARE(colors.background.value(MessageLevel::Fatal), QColor("navy"));
    }

    // A theme made from a bare sheet takes its palette from the base and has no log colours,
    // widget style, fade colour or resource paths of its own.
    void styleSheetThemes()
    {
        ThemeFixture f;
        QVERIFY(f.write("themes/sea/ocean.qss", "A {}"));
        QVERIFY(f.write("themes/sea/ocean.css", "B {}"));
        CustomTheme qss(&base, QFileInfo(f.path("themes/sea/ocean.qss")), false);
        CustomTheme css(&base, QFileInfo(f.path("themes/sea/ocean.css")), false);
        // The id keeps the suffix and the name drops it, so ocean.qss and ocean.css can stand side
        // by side under one name.
        QCOMPARE(qss.id(), QString("ocean.qss"));
        QCOMPARE(qss.name(), QString("ocean"));
        QCOMPARE(css.id(), QString("ocean.css"));
        QCOMPARE(css.name(), QString("ocean"));
        QCOMPARE(qss.appStyleSheet(), QString("A {}"));
        QCOMPARE(qss.colorScheme(), base.colorScheme());
        QVERIFY(qss.logColorScheme().foreground.isEmpty());
        QVERIFY(qss.qtTheme().isEmpty());
        QVERIFY(!qss.fadeColor().isValid());
        QVERIFY(qss.getResourcePaths().isEmpty());
    }

    void themeSearchPathAndResourceUrls()
    {
        ThemeFixture f;
        QVERIFY(f.write("themes/Pic/theme.json", json("{\"name\": \"Pic\", \"widgets\": \"Fusion\"}")));
        QVERIFY(f.png("themes/Pic/resources/dot.png", QSize(4, 4)));
        QVERIFY(f.write("outside.png", QByteArray()));
        // Replaces the empty file with a readable image, so a url refused below is refused for its
        // place and not for its content.
        QVERIFY(f.png("outside.png", QSize(4, 4)));
        // The link's name lies inside the resources folder but its target does not, which a check
        // on the path text alone would let through.
        QVERIFY(QFile::link(f.path("outside.png"), f.path("themes/Pic/resources/leak.png")));
        // Rules A and B name a picture in the theme's resources and one built into the program.
        // The other five point outside by absolute path, parent folders, file url, link or plain
        // relative name.
        QVERIFY(f.write("themes/Pic/themeStyle.css",
                        "A { image: url(theme:dot.png); }\n"
                        "B { image: url(\":/icons/zentrik/scalable/star.svg\"); }\n"
                        "C { image: url(/etc/passwd); }\n"
                        "D { image: url('theme:../../../outside.png'); }\n"
                        "E { image: url(file:///etc/hosts); }\n"
                        "F { image: url(theme:leak.png); }\n"
                        "G { image: url(outside.png); }\n"));
        auto theme = manifestTheme(f, "Pic");
        // A refused address is emptied to url() and its rule stays in place, so the rest of the
        // sheet keeps its meaning.
        QCOMPARE(theme->appStyleSheet(), QString("A { image: url(theme:dot.png); }\n"
                                                 "B { image: url(\":/icons/zentrik/scalable/star.svg\"); }\n"
                                                 "C { image: url(); }\n"
                                                 "D { image: url(); }\n"
                                                 "E { image: url(); }\n"
                                                 "F { image: url(); }\n"
                                                 "G { image: url(); }\n"));
        // Applying is what registers the "theme" search prefix, through which Qt finds
        // theme:dot.png.
        theme->apply(false);
        QCOMPARE(QDir::searchPaths("theme"), QStringList{ "themes/Pic/resources" });
        QVERIFY(QFileInfo::exists("theme:dot.png"));
        // The sheet and the search path belong to the whole process, and the folder they refer to
        // goes away with the fixture, so both are reset for later tests.
        qApp->setStyleSheet(QString());
        QDir::setSearchPaths("theme", {});
    }

    // The kind column picks which files the test lays down for the one theme folder H.
    void hostileFoldersReadNothingOutside_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("sheet path leaves the folder") << "escape";
        QTest::newRow("absolute sheet path") << "absolute";
        QTest::newRow("theme.json is a FIFO") << "fifo-json";
        QTest::newRow("sheet is a FIFO") << "fifo-sheet";
        QTest::newRow("theme.json over 1 MiB") << "huge-json";
        QTest::newRow("sheet over 1 MiB") << "huge-sheet";
        QTest::newRow("sheet links out") << "link-sheet";
    }

    void hostileFoldersReadNothingOutside()
    {
        QFETCH(QString, kind);
        ThemeFixture f;
        // The marker text to look for: if it turns up in the theme's sheet, a file outside the
        // theme folder was read.
        QVERIFY(f.write("secret.css", "SECRET {}"));
        const QString id = "H";
        // From themes/H, two steps up reach the data folder, so this path names the marker file
        // just written.
        if (kind == "escape")
            QVERIFY(f.write("themes/H/theme.json", json("{\"name\": \"H\", \"widgets\": \"Fusion\", \"qssFilePath\": \"../../secret.css\"}")));
        if (kind == "absolute")
            QVERIFY(f.write("themes/H/theme.json",
                            QStringLiteral("{\"name\": \"H\", \"widgets\": \"Fusion\", \"qssFilePath\": \"%1\"}").arg(f.path("secret.css")).toUtf8()));
        if (kind == "fifo-json")
            QVERIFY(f.fifo("themes/H/theme.json"));
        if (kind == "fifo-sheet") {
            QVERIFY(f.write("themes/H/theme.json", json("{\"name\": \"H\", \"widgets\": \"Fusion\"}")));
            QVERIFY(f.fifo("themes/H/themeStyle.css"));
        }
        // 1100000 bytes of padding exceed the 1 MiB limit of 1048576, while the manifest stays
        // valid JSON, so size is the only ground to refuse it.
        if (kind == "huge-json")
            QVERIFY(f.write("themes/H/theme.json", "{\"name\": \"H\", \"widgets\": \"Fusion\", \"x\": \"" + QByteArray(1100000, 'a') + "\"}"));
        if (kind == "huge-sheet") {
            QVERIFY(f.write("themes/H/theme.json", json("{\"name\": \"H\", \"widgets\": \"Fusion\"}")));
            // The padding sits in a CSS comment, so the sheet is valid too. The run of letters is
            // what the last check looks for.
            QVERIFY(f.write("themes/H/themeStyle.css", "/*" + QByteArray(1100000, 'a') + "*/"));
        }
        if (kind == "link-sheet") {
            QVERIFY(f.write("themes/H/theme.json", json("{\"name\": \"H\", \"widgets\": \"Fusion\"}")));
            QVERIFY(QFile::link(f.path("secret.css"), f.path("themes/H/themeStyle.css")));
        }
        // A FIFO read would block here for good.
        auto theme = manifestTheme(f, id);
        QVERIFY(!theme->appStyleSheet().contains("SECRET"));
        QVERIFY(!theme->appStyleSheet().contains("aaaa"));
    }
};

// Creates the QApplication that palettes, style sheets and qApp need. The include after it brings
// in the meta-object code of a Q_OBJECT class defined in a source file.
QTEST_MAIN(CustomThemeTest)
#include "CustomThemeTest.moc"
