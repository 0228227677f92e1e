/*
 * Drives the pack readers with mcmeta text held in memory and with zips and folders written to one
 * temporary directory, then checks the parsed fields, the rendered description, the icon and the
 * warnings. Most cases are tables: a _data function fills columns by name, and the slot of the
 * same stem fetches those columns for each row. Zips and folders get a name of their own per test
 * or row because the directory is shared by the whole run. Icons pass through a pixmap cache that
 * is installed once, before the first test.
 */
#include "ContentFixtures.h"

#include "content/DataPack.h"
#include "content/DataPackUtils.h"
#include "content/LocalDataPackParseTask.h"
#include "content/LocalTexturePackParseTask.h"
#include "content/PixmapCache.h"
#include "content/ResourcePack.h"
#include "content/TexturePack.h"
#include "content/TexturePackUtils.h"
#include "core/FileSystem.h"

#include <QDir>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Fixture::file;
using Entries = ContentFixtures::Entries;
using Format = DataPack::Format;

namespace {

// Joins plain text, so the argument must itself be a JSON value: {"pack_format":4} becomes
// {"pack":{"pack_format":4}}.
QByteArray packParseMcmeta(const QByteArray& pack)
{
    return "{\"pack\":" + pack + "}";
}

// Renders one component given as JSON text. The text may be a bare string, number or boolean,
// since it is wrapped in an array before parsing and taken out again as element 0.
QString json(const QByteArray& text)
{
    return DataPackUtils::processComponent(QJsonDocument::fromJson("[" + text + "]").array().at(0));
}

}  // namespace

class PackParseTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    // A member, so that it stays alive from initTestCase until after the last slot; the static
    // PixmapCache calls work on it meanwhile.
    PixmapCache m_cache;

    QString path(const QString& name) const { return m_tmp.filePath(name); }

private slots:
    // QtTest runs this before every other slot and skips them all if it fails, so no test runs
    // without a usable directory.
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        // While no cache is installed, an insert gives back an invalid key, so this has to come
        // before any test that reads an icon.
        PixmapCache::install(&m_cache);
    }

    // Each row gives the "pack" object, then the format numbers expected from it. A field that is
    // absent or of the wrong type is expected as 0 or {0, 0}.
    void formats_data()
    {
        QTest::addColumn<QByteArray>("pack");
        QTest::addColumn<int>("packFormat");
        QTest::addColumn<Format>("minFormat");
        QTest::addColumn<Format>("maxFormat");
        QTest::addColumn<bool>("valid");
        // A lone pack_format is enough for a valid pack and does not fill in the range, which
        // stays {0, 0}.
        QTest::newRow("pack_format") << QByteArray(R"({"pack_format":15,"description":""})") << 15 << Format{0, 0}
                                     << Format{0, 0} << true;
        // A bound may be a [major, minor] pair or a bare major. With both bounds present the pack
        // is valid although pack_format is absent and reads as 0.
        QTest::newRow("min [82,3] max 88") << QByteArray(R"({"min_format":[82,3],"max_format":88,"description":""})") << 0
                                           << Format{82, 3} << Format{88, 0} << true;
        // The minor may be left out of the array too: [82] reads as 82.0.
        QTest::newRow("min [82]") << QByteArray(R"({"min_format":[82],"max_format":[90,1],"description":""})") << 0
                                  << Format{82, 0} << Format{90, 1} << true;
        // Text is not converted to a number, so the minimum stays unset. The maximum is still
        // read, but half a range does not make the pack valid.
        QTest::newRow("min as text") << QByteArray(R"({"min_format":"82","max_format":88,"description":""})") << 0
                                     << Format{0, 0} << Format{88, 0} << false;
        // A fraction is not rounded to 15 or 16; it counts as no format at all.
        QTest::newRow("fractional format") << QByteArray(R"({"pack_format":15.5,"description":""})") << 0
                                           << Format{0, 0} << Format{0, 0} << false;
        QTest::newRow("no format") << QByteArray(R"({"description":""})") << 0 << Format{0, 0} << Format{0, 0} << false;
        // supported_formats comes in three shapes: a list of two ends here, then a single number
        // that serves as both ends, then an object with inclusive ends.
        QTest::newRow("supported list") << QByteArray(R"({"pack_format":18,"supported_formats":[18,34],"description":""})")
                                        << 18 << Format{18, 0} << Format{34, 0} << true;
        QTest::newRow("supported number") << QByteArray(R"({"supported_formats":22,"description":""})") << 0
                                          << Format{22, 0} << Format{22, 0} << true;
        QTest::newRow("supported object")
            << QByteArray(R"({"supported_formats":{"min_inclusive":16,"max_inclusive":20},"description":""})") << 0
            << Format{16, 0} << Format{20, 0} << true;
        // A bare major as the maximum covers all its minor revisions.
        QTest::newRow("max 83 covers 83.1") << QByteArray(R"({"min_format":82,"max_format":83,"description":""})") << 0
                                            << Format{82, 0} << Format{83, 1} << true;
        // The counterpart to the row above: a minor that is written out is kept, so [83,0] stays
        // 83.0 where a bare 83 became 83.1.
        QTest::newRow("max [83,0] stays") << QByteArray(R"({"min_format":82,"max_format":[83,0],"description":""})") << 0
                                          << Format{82, 0} << Format{83, 0} << true;
        QTest::newRow("max 99 covers 99.3") << QByteArray(R"({"min_format":[94,1],"max_format":99,"description":""})")
                                            << 0 << Format{94, 1} << Format{99, 3} << true;
        // The widening applies to the upper end of supported_formats as well, turning 87 into
        // 87.1, while the lower end 80 keeps minor 0.
        QTest::newRow("supported up to 87") << QByteArray(R"({"supported_formats":[80,87],"description":""})") << 0
                                            << Format{80, 0} << Format{87, 1} << true;
        // One of the two new keys is enough to shut out supported_formats. The maximum is not
        // borrowed from its 34, so the range lacks an end and the pack is invalid.
        QTest::newRow("min/max win over supported")
            << QByteArray(R"({"min_format":40,"supported_formats":[18,34],"description":""})") << 0 << Format{40, 0}
            << Format{0, 0} << false;
    }
    void formats()
    {
        QFETCH(QByteArray, pack);
        QFETCH(int, packFormat);
        QFETCH(Format, minFormat);
        QFETCH(Format, maxFormat);
        QFETCH(bool, valid);
        DataPack item;
        // True is expected for the invalid rows as well: the return value tells whether the
        // document could be read, and valid() tells whether its formats are usable.
        QVERIFY(DataPackUtils::processMCMeta(&item, packParseMcmeta(pack)));
        QCOMPARE(item.packFormat(), packFormat);
        QCOMPARE(item.minFormat(), minFormat);
        QCOMPARE(item.maxFormat(), maxFormat);
        QCOMPARE(item.valid(), valid);
    }

    void bareMaximumUsesThePacksOwnTable()
    {
        // Format 65 has minor revisions for resource packs only.
        const QByteArray bytes = packParseMcmeta(R"({"min_format":60,"max_format":65,"description":""})");
        DataPack data;
        ResourcePack resources;
        QVERIFY(DataPackUtils::processMCMeta(&data, bytes));
        QVERIFY(DataPackUtils::processMCMeta(&resources, bytes));
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(data.maxFormat(), (Format{65, 0}));
        QCOMPARE(resources.maxFormat(), (Format{65, 2}));
    }

    // Documents that processMCMeta turns down, each with the pattern of the warning it must log.
    void mcmetaRefusals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("warning");
        QTest::newRow("not json") << QByteArray("{\"pack\":") << "^Failed to parse JSON: \".+\"$";
        QTest::newRow("missing pack") << QByteArray("{}") << "^Could not parse data pack: \" is missing from its parent object\"$";
        QTest::newRow("pack not object") << QByteArray("{\"pack\":3}") << "^Could not parse data pack: \" is not an object\"$";
        // A document whose top level is an array gets the same message as an empty object, not one
        // of its own.
        QTest::newRow("array document") << QByteArray("[1]") << "^Could not parse data pack: \" is missing from its parent object\"$";
    }
    void mcmetaRefusals()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, warning);
        // Has to come before the call that logs. QtTest also fails the test if an announced
        // message never arrives, so this line checks the warning as well as silencing it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        DataPack item;
        QVERIFY(!DataPackUtils::processMCMeta(&item, bytes));
    }

    void trailingTextIsIgnored()
    {
        DataPack item;
        // QJsonDocument::fromJson reports an error for text behind the closing brace, so this pins
        // down that the reader takes the leading object and drops the rest.
        QVERIFY(DataPackUtils::processMCMeta(&item, packParseMcmeta(R"({"pack_format":4,"description":"x"})") + "\ntrailing text"));
        QCOMPARE(item.packFormat(), 4);
        QCOMPARE(item.description(), QStringLiteral("x"));
    }

    // A missing description is not a reason to refuse the document: it is logged, the call still
    // returns true, and the description stays empty.
    void missingDescriptionWarns()
    {
        QTest::ignoreMessage(QtWarningMsg, "Invalid component type!");
        DataPack item;
        QVERIFY(DataPackUtils::processMCMeta(&item, packParseMcmeta(R"({"pack_format":4})")));
        QCOMPARE(item.description(), QString());
    }

    void components_data()
    {
        QTest::addColumn<QByteArray>("component");
        QTest::addColumn<QString>("html");
        // Colour and weight are set once on an outer span that also encloses the child. Underline
        // is written around each text separately, so B gets its own tag through inheritance.
        QTest::newRow("the span example")
            << QByteArray(R"({"text":"A","color":"red","bold":true,"underlined":true,"extra":[{"text":"B"}]})")
            << R"(<span style="color: red; font-weight: bold;"><u>A</u><u>B</u></span>)";
        // Text from a pack is shown as text: angle brackets, ampersands and quotes all come out as
        // entities, so the img tag never becomes an element.
        QTest::newRow("markup is escaped") << QByteArray("\"<b>bold</b> & <img src=\\\"/tmp/fifo\\\">\"")
                                           << "&lt;b&gt;bold&lt;/b&gt; &amp; &lt;img src=&quot;/tmp/fifo&quot;&gt;";
        // The literal is split after the section sign because a hex escape takes in every hex
        // digit that follows, and the 6 would become part of it. The sign itself is passed on, not
        // read as a formatting code.
        QTest::newRow("section sign stays") << QByteArray("\"\xc2\xa7" "6gold\"") << QString::fromUtf8("\xc2\xa7" "6gold");
        QTest::newRow("array") << QByteArray(R"(["a","b",{"text":"c"}])") << "abc";
        // Numbers are printed with six significant digits. One million needs seven, so it switches
        // to exponent form, while 0.5 in the next row prints as written.
        QTest::newRow("number") << QByteArray("1000000") << "1e+06";
        QTest::newRow("half") << QByteArray("0.5") << "0.5";
        QTest::newRow("boolean") << QByteArray("true") << "true";
        // Fixes the nesting: strikethrough goes outside underline.
        QTest::newRow("underline and strike") << QByteArray(R"({"text":"x","underlined":true,"strikethrough":true})")
                                              << "<s><u>x</u></s>";
        // A child that is a bare string does not inherit the underline, unlike the object child in
        // the first row.
        QTest::newRow("plain child ignores flags") << QByteArray(R"({"text":"x","underlined":true,"extra":["y"]})")
                                                   << "<u>x</u>y";
        // An explicit false is written out as a normal weight, which is not the same as leaving
        // the key out.
        QTest::newRow("bold false") << QByteArray(R"({"text":"x","bold":false,"italic":true})")
                                    << R"(<span style="font-weight: normal; font-style: italic;">x</span>)";
        QTest::newRow("hex colour") << QByteArray("{\"text\":\"x\",\"color\":\"#FF0000\"}")
                                    << "<span style=\"color: #FF0000;\">x</span>";
        // The value holds more than a colour and is dropped whole, not trimmed down to "red". With
        // no style left, no span is written either.
        QTest::newRow("hostile colour dropped") << QByteArray("{\"text\":\"x\",\"color\":\"red;background:url(x)\\\"><img src=y\"}")
                                                << "x";
        // The address goes into a quoted attribute, so its ampersand and quotes are escaped there
        // too.
        QTest::newRow("link") << QByteArray("{\"text\":\"x\",\"clickEvent\":{\"action\":\"open_url\",\"value\":\"https://e.org/?a=1&b=\\\"2\\\"\"}}")
                              << "<a href=\"https://e.org/?a=1&amp;b=&quot;2&quot;\">x</a>";
        // The scheme decides: a file address gives no link, and the text remains.
        QTest::newRow("file link dropped") << QByteArray("{\"text\":\"x\",\"clickEvent\":{\"action\":\"open_url\",\"value\":\"file:///etc/passwd\"}}")
                                           << "x";
        QTest::newRow("empty link") << QByteArray(R"({"text":"x","clickEvent":{"action":"open_url","value":""}})") << "x";
        // The address alone does not make a link; the same kind of value under another action
        // leaves plain text.
        QTest::newRow("other action") << QByteArray("{\"text\":\"x\",\"clickEvent\":{\"action\":\"run_command\",\"value\":\"https://e\"}}")
                                      << "x";
    }
    void components()
    {
        QFETCH(QByteArray, component);
        QFETCH(QString, html);
        QCOMPARE(json(component), html);
    }

    // Entry order matters in these rows, since the zip is read in the order it was written.
    // Warnings are patterns because the message contains the temporary path.
    void dataPackArchive_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<bool>("processed");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("hasIcon");
        QTest::addColumn<QStringList>("warnings");
        const Entries good{file("pack.mcmeta", packParseMcmeta(R"({"pack_format":15,"description":"d"})"))};
        const QString noMeta = "^Data pack at \".*\" does not have a valid pack.mcmeta$";
        const QString noPng = "^Data pack at \".*\" does not have a valid pack.png$";
        QTest::newRow("meta and png") << Entries{good.first(), file("pack.png", ContentFixtures::image())} << true << true
                                      << true << QStringList{};
        // The icon is optional for a data pack: without it the task still succeeds, with a
        // warning.
        QTest::newRow("no png") << good << true << true << false << QStringList{noPng};
        // The metadata has been read by the time the icon fails, so the pack stays valid and only
        // the icon is missing.
        QTest::newRow("broken png after meta") << Entries{good.first(), file("pack.png", "junk")} << true << true << false
                                               << QStringList{"^Failed to parse pack.png.$", noPng};
        // The same two entries the other way round: the broken icon ends the reading before the
        // metadata is reached, so the task fails.
        QTest::newRow("broken png before meta") << Entries{file("pack.png", "junk"), good.first()} << false << false
                                                << false << QStringList{"^Failed to parse pack.png.$", noMeta};
        // Only an entry at the top level counts, and the next row shows that its name is matched
        // with case.
        QTest::newRow("meta in subfolder") << Entries{file("sub/pack.mcmeta", good.first().data)} << false << false
                                           << false << QStringList{noMeta};
        QTest::newRow("meta in capitals") << Entries{file("Pack.mcmeta", good.first().data)} << false << false << false
                                          << QStringList{noMeta};
    }
    void dataPackArchive()
    {
        QFETCH(Entries, entries);
        QFETCH(bool, processed);
        QFETCH(bool, valid);
        QFETCH(bool, hasIcon);
        QFETCH(QStringList, warnings);
        const QString zip = path(QStringLiteral("dp-%1.zip").arg(QTest::currentDataTag()));
        QVERIFY(Fixture::write(zip, entries));
        for (const QString& warning : warnings)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        ResourcePack pack{QFileInfo(zip)};
        LocalDataPackParseTask task(3, pack);
        // The spies must be connected before start(), because the task finishes inside that call;
        // the sizes are compared right after it without running an event loop.
        QSignalSpy succeeded(&task, &Task::succeeded);
        QSignalSpy failed(&task, &Task::failed);
        task.start();
        QCOMPARE(succeeded.size(), processed ? 1 : 0);
        // value() yields an empty default when an index is out of range, so a missing signal shows
        // up as a failed comparison, not as a crash.
        if (!processed)
            QCOMPARE(failed.value(0).value(0).toString(), QStringLiteral("process failed"));
        QCOMPARE(pack.valid(), valid);
        QCOMPARE(!pack.image({32, 32}).isNull(), hasIcon);
    }

    void dataPackFolder()
    {
        const QString folder = path("dp-folder");
        QVERIFY(QDir().mkpath(folder));
        Fixture::writeFile(FS::combinePath(folder, "pack.mcmeta"), packParseMcmeta(R"({"pack_format":48,"description":"f"})"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Data pack at \".*dp-folder\" does not have a valid pack.png$"));
        DataPack pack{QFileInfo(folder)};
        // Without pack.png the full read of a folder still succeeds, as it does for a zip.
        QVERIFY(DataPackUtils::process(&pack, DataPackUtils::ProcessingLevel::Full));
        QCOMPARE(pack.packFormat(), 48);
        Fixture::writeFile(FS::combinePath(folder, "pack.png"), ContentFixtures::image());
        QVERIFY(DataPackUtils::validate(QFileInfo(folder)));
        // A new object is used so that the icon comes from a fresh read of the folder, not from
        // state left by the first pass.
        DataPack withIcon{QFileInfo(folder)};
        QVERIFY(DataPackUtils::process(&withIcon, DataPackUtils::ProcessingLevel::Full));
        QVERIFY(!withIcon.image({64, 64}).isNull());
    }

    void dataPackWrongLayout()
    {
        // A plain file with its suffix in capitals. The expected warning is about the type of the
        // pack, not about damaged archive contents, and the task must fail exactly once.
        const QString single = path("pack.ZIP");
        Fixture::writeFile(single, "x");
        QTest::ignoreMessage(QtWarningMsg, "Invalid type for data pack parse task!");
        DataPack pack{QFileInfo(single)};
        LocalDataPackParseTask task(0, pack);
        QSignalSpy failed(&task, &Task::failed);
        task.start();
        QCOMPARE(failed.size(), 1);
    }

    void evictedIconIsReloaded()
    {
        const QString zip = path("evict.zip");
        QVERIFY(Fixture::write(zip, {file("pack.mcmeta", packParseMcmeta(R"({"pack_format":1,"description":""})")),
                                     file("pack.png", ContentFixtures::image())}));
        DataPack pack{QFileInfo(zip)};
        QVERIFY(DataPackUtils::process(&pack, DataPackUtils::ProcessingLevel::Full));
        // Drops the pixmap while the pack lives on. The image() call below can then only succeed
        // by reading pack.png from the zip again.
        QPixmapCache::clear();
        QVERIFY(!pack.image({32, 32}).isNull());
    }

    // Texture packs are stricter than data packs about the icon: a broken pack.png fails the task
    // in either position. The last column is the separate validate() check, which can disagree
    // with the task's result.
    void texturePackArchive_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("hasIcon");
        QTest::addColumn<bool>("passesCheck");
        const QByteArray png = ContentFixtures::image();
        QTest::newRow("txt then png") << Entries{file("pack.txt", "Old pack\nline two"), file("pack.png", png)} << true
                                      << "Old pack\nline two" << true << true;
        QTest::newRow("png then txt") << Entries{file("pack.png", png), file("pack.txt", "d")} << true << "d" << true << true;
        // The text is never reached, so both the description and the check come out negative.
        QTest::newRow("broken png before txt") << Entries{file("pack.png", "junk"), file("pack.txt", "d")} << false << ""
                                               << false << false;
        // The description was set before the icon failed and is kept. The check still passes,
        // because it needs only the text.
        QTest::newRow("broken png after txt") << Entries{file("pack.txt", "d"), file("pack.png", "junk")} << false << "d"
                                              << false << true;
        // The task accepts an empty pack.txt but the check does not, so success of the task alone
        // does not mean that a texture pack was recognised.
        QTest::newRow("empty txt") << Entries{file("pack.txt", "")} << true << "" << false << false;
        QTest::newRow("only png") << Entries{file("pack.png", png)} << true << "" << true << false;
        QTest::newRow("txt in subfolder") << Entries{file("a/pack.txt", "d")} << true << "" << false << false;
    }
    void texturePackArchive()
    {
        QFETCH(Entries, entries);
        QFETCH(bool, succeeds);
        QFETCH(QString, description);
        QFETCH(bool, hasIcon);
        QFETCH(bool, passesCheck);
        const QString zip = path(QStringLiteral("tp-%1.zip").arg(QTest::currentDataTag()));
        QVERIFY(Fixture::write(zip, entries));
        for (const Fixture::Entry& entry : entries)
            if (entry.data == "junk")
                QTest::ignoreMessage(QtWarningMsg, "Failed to parse pack.png.");
        TexturePack pack{QFileInfo(zip)};
        LocalTexturePackParseTask task(1, pack);
        QSignalSpy succeeded(&task, &Task::succeeded);
        QSignalSpy failed(&task, &Task::failed);
        task.start();
        QCOMPARE(succeeded.size(), succeeds ? 1 : 0);
        if (!succeeds)
            QCOMPARE(failed.value(0).value(0).toString(), QStringLiteral("this is not a texture pack"));
        // Compared on the failing rows too, which pins down what is left in the pack after a
        // failure.
        QCOMPARE(pack.description(), description);
        QCOMPARE(!pack.image({0, 0}).isNull(), hasIcon);
        QCOMPARE(TexturePackUtils::validate(QFileInfo(zip)), passesCheck);
    }

    void texturePackFolder()
    {
        const QString folder = path("tp-folder");
        QVERIFY(QDir().mkpath(folder));
        Fixture::writeFile(FS::combinePath(folder, "pack.txt"), "Folder pack");
        TexturePack pack{QFileInfo(folder)};
        LocalTexturePackParseTask task(1, pack);
        QSignalSpy failed(&task, &Task::failed);
        task.start();
        QCOMPARE(failed.size(), 1);  // no pack.png: the full read fails
        QCOMPARE(pack.description(), QStringLiteral("Folder pack"));
        QVERIFY(TexturePackUtils::validate(QFileInfo(folder)));  // the check only needs pack.txt
        Fixture::writeFile(FS::combinePath(folder, "pack.png"), ContentFixtures::image());
        // A second object, read after the icon was added; process() is called without a level here
        // and loads the icon as well.
        TexturePack full{QFileInfo(folder)};
        QVERIFY(TexturePackUtils::process(full));
        QVERIFY(!full.image({16, 16}).isNull());
    }

    // An abort requested ahead of start() is reported only if the parse itself succeeds; a parse
    // that fails is reported as a failure.
    void texturePackAbort_data()
    {
        QTest::addColumn<bool>("parses");
        QTest::newRow("parse succeeds") << true;
        QTest::newRow("parse fails") << false;
    }
    void texturePackAbort()
    {
        QFETCH(bool, parses);
        const QString zip = path(QStringLiteral("tp-abort-%1.zip").arg(parses));
        // The branches need no braces because QVERIFY expands to a single statement, so the else
        // still belongs to this if.
        if (parses)
            QVERIFY(Fixture::write(zip, {file("pack.txt", "d")}));
        else
            Fixture::writeFile(zip, "not a zip");
        TexturePack pack{QFileInfo(zip)};
        LocalTexturePackParseTask task(1, pack);
        // Called before the task runs and before the spies exist, so the signals counted below
        // come from start().
        QVERIFY(task.abort());
        QSignalSpy aborted(&task, &Task::aborted);
        QSignalSpy failed(&task, &Task::failed);
        task.start();
        QCOMPARE(aborted.size(), parses ? 1 : 0);
        QCOMPARE(failed.size(), parses ? 0 : 1);
    }

    void texturePackIconReload()
    {
        const QString folder = path("tp-noicon");
        QVERIFY(QDir().mkpath(folder));
        Fixture::writeFile(FS::combinePath(folder, "pack.txt"), "x");
        TexturePack pack{QFileInfo(folder)};
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Texture pack at \".*tp-noicon\" does not have a valid pack.png$"));
        // There is no return value to look at; the test rests on the announced warning, whose
        // absence would fail it.
        TexturePackUtils::loadPackImage(&pack);
    }
};

// Creates the application object before the test object, which QPixmap needs. The moc file is
// included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(PackParseTest)
#include "PackParseTest.moc"
