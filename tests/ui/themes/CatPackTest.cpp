/*
 * Checks which picture a cat pack picks for a day and how CatPainter draws it. The pack tests
 * write a catpack.json and its pictures into a ThemeFixture, load it with
 * JsonCatPack::fromManifest and compare the path given for a date, while the built-in pack is
 * driven through the fixture's clock. The painter tests hand a file straight to CatPainter, paint
 * onto a small image and look at the pixels left there. Files and settings have to be in place
 * before the pack or painter that uses them is built.
 */
#include "ThemeFixture.h"

#include "ui/themes/CatPack.h"
#include "ui/themes/CatPainter.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

// Unites a 1 x 1 rectangle for each pixel that is not fully transparent, so the result is the
// bounding box and gaps inside it do not show. An untouched canvas gives an empty rectangle. The
// canvas has to start out transparent, or its background counts as painted.
QRect paintedArea(const QImage& image)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                area |= QRect(x, y, 1, 1);
    return area;
}

} // namespace

// Qt Test calls a slot once for each row of the _data slot named after it, so each row works in a
// fixture of its own and leaves nothing behind for the next.
class CatPackTest : public QObject {
    Q_OBJECT

private slots:
    void seasons_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("path");
        // The rows stand in pairs on either side of a change, which pins both ends of each season
        // as inclusive. The bday picture runs from 20 October to 13 November, but spooky takes
        // over inside it from 27 October to 4 November.
        QTest::newRow("20 Dec") << QDate(2026, 12, 20) << ":/backgrounds/kitteh";
        QTest::newRow("21 Dec") << QDate(2026, 12, 21) << ":/backgrounds/kitteh-xmas";
        QTest::newRow("29 Dec") << QDate(2026, 12, 29) << ":/backgrounds/kitteh-xmas";
        QTest::newRow("30 Dec") << QDate(2026, 12, 30) << ":/backgrounds/kitteh";
        QTest::newRow("19 Oct") << QDate(2026, 10, 19) << ":/backgrounds/kitteh";
        QTest::newRow("20 Oct") << QDate(2026, 10, 20) << ":/backgrounds/kitteh-bday";
        QTest::newRow("26 Oct") << QDate(2026, 10, 26) << ":/backgrounds/kitteh-bday";
        QTest::newRow("27 Oct") << QDate(2026, 10, 27) << ":/backgrounds/kitteh-spooky";
        QTest::newRow("4 Nov") << QDate(2026, 11, 4) << ":/backgrounds/kitteh-spooky";
        QTest::newRow("5 Nov") << QDate(2026, 11, 5) << ":/backgrounds/kitteh-bday";
        QTest::newRow("13 Nov") << QDate(2026, 11, 13) << ":/backgrounds/kitteh-bday";
        QTest::newRow("14 Nov") << QDate(2026, 11, 14) << ":/backgrounds/kitteh";
    }

    void seasons()
    {
        QFETCH(QDate, day);
        ThemeFixture f;
        // path() takes no date here, so the day has to come from the clock. The step is counted
        // from noon on 15 June 2026, which must match the time the fixture's clock starts at. Noon
        // to noon stays well away from midnight, so an hour's error could not change the date.
        f.clock.advance(QDateTime(QDate(2026, 6, 15), QTime(12, 0)).msecsTo(QDateTime(day, QTime(12, 0))));
        BasicCatPack pack("kitteh");
        QTEST(pack.path(), "path");
        QVERIFY(QFile::exists(pack.path()));
    }

    void builtInPicturesExist()
    {
        for (const char* id : { "kitteh", "fennel", "fennel-flat", "bramble" })
            for (const char* suffix : { "", "-xmas", "-spooky", "-bday" }) {
                // Joins each id to each suffix, for example :/backgrounds/fennel-flat-spooky. The
                // image is null when the resource is missing or cannot be decoded; the failure
                // message gives the id but not the suffix.
                const QImage image(QStringLiteral(":/backgrounds/%1%2").arg(id, suffix));
                QVERIFY2(!image.isNull(), id);
            }
    }

    void variants_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("matches");
        // The start falls later in the year than the end, so the range wraps over New Year: 15
        // January and 15 December are in, 15 June is out.
        const QString winter = "{\"path\": \"v.png\", \"startTime\": {\"month\": 12, \"day\": 1}, \"endTime\": {\"month\": 1, \"day\": 31}}";
        QTest::newRow("winter in January") << winter << QDate(2026, 1, 15) << true;
        QTest::newRow("winter in December") << winter << QDate(2026, 12, 15) << true;
        QTest::newRow("winter in June") << winter << QDate(2026, 6, 15) << false;
        // Wraps too, leaving out only 11 to 19 March. The four rows sit on both edges and show
        // that the first and last day belong to the range.
        const QString almostYear = "{\"path\": \"v.png\", \"startTime\": {\"month\": 3, \"day\": 20}, \"endTime\": {\"month\": 3, \"day\": 10}}";
        QTest::newRow("10 Mar in long range") << almostYear << QDate(2026, 3, 10) << true;
        QTest::newRow("11 Mar outside") << almostYear << QDate(2026, 3, 11) << false;
        QTest::newRow("19 Mar outside") << almostYear << QDate(2026, 3, 19) << false;
        QTest::newRow("20 Mar inside") << almostYear << QDate(2026, 3, 20) << true;
        // A day past the end of its month becomes that month's last day, in the year asked about:
        // 28 February in 2026, 29 February in 2028.
        const QString feb = "{\"path\": \"v.png\", \"startTime\": {\"month\": 2, \"day\": 31}, \"endTime\": {\"month\": 3, \"day\": 1}}";
        QTest::newRow("31 Feb is 28 Feb") << feb << QDate(2026, 2, 28) << true;
        QTest::newRow("31 Feb is 29 Feb in a leap year") << feb << QDate(2028, 2, 29) << true;
        QTest::newRow("27 Feb before") << feb << QDate(2026, 2, 27) << false;
        const QString empty = "{\"path\": \"v.png\", \"startTime\": {}, \"endTime\": {}}";
        QTest::newRow("empty dates mean 1 Jan") << empty << QDate(2026, 1, 1) << true;
        QTest::newRow("empty dates not 2 Jan") << empty << QDate(2026, 1, 2) << false;
        // Month 0, day -4 is pulled up to 1 January and month 13, day 40 down to 31 December, so
        // the last day of the year still matches.
        const QString clamped = "{\"path\": \"v.png\", \"startTime\": {\"month\": 0, \"day\": -4}, \"endTime\": {\"month\": 13, \"day\": 40}}";
        QTest::newRow("clamped covers all year") << clamped << QDate(2026, 12, 31) << true;
    }

    void variants()
    {
        QFETCH(QString, variant);
        QFETCH(QDate, day);
        QFETCH(bool, matches);
        ThemeFixture f;
        // Both pictures exist, so falling back to d.png can only come from the date and not from a
        // missing file.
        QVERIFY(f.png("catpacks/p/v.png", QSize(2, 2)));
        QVERIFY(f.png("catpacks/p/d.png", QSize(2, 2)));
        QVERIFY(f.write("catpacks/p/catpack.json",
                        QStringLiteral("{\"name\": \"P\", \"default\": \"d.png\", \"variants\": [%1]}").arg(variant).toUtf8()));
        auto pack = JsonCatPack::fromManifest(QFileInfo(f.path("catpacks/p/catpack.json")));
        QVERIFY(pack);
        // The id comes from the folder and the name from the manifest; they differ in case here so
        // that mixing them up fails.
        QCOMPARE((*pack)->id(), QString("p"));
        QCOMPARE((*pack)->name(), QString("P"));
        QCOMPARE((*pack)->path(day), QFileInfo(f.path(matches ? "catpacks/p/v.png" : "catpacks/p/d.png")).absoluteFilePath());
    }

    void manifestErrors_data()
    {
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<QString>("error");
        QTest::newRow("no name") << QByteArray("{\"default\": \"d.png\"}") << "Catpack name is missing from its parent object";
        QTest::newRow("no default") << QByteArray("{\"name\": \"x\"}") << "Default Cat is missing from its parent object";
        QTest::newRow("variant without path")
            << QByteArray("{\"name\": \"x\", \"default\": \"\", \"variants\": [{\"startTime\": {}, \"endTime\": {}}]}")
            << "Variant path is missing from its parent object";
        QTest::newRow("not an object") << QByteArray("[]") << "CatPack JSON file is not an object";
        // The text is well-formed JSON with 1,100,000 letters of padding, above the 1,048,576
        // bytes of 1 MiB, so its size is what gets it refused.
        QTest::newRow("over 1 MiB") << QByteArray("{\"name\": \"x\", \"default\": \"\", \"pad\": \"") + QByteArray(1100000, 'a') + "\"}"
                                    << "CatPack JSON file is larger than 1 MiB";
    }

    void manifestErrors()
    {
        QFETCH(QByteArray, manifest);
        ThemeFixture f;
        QVERIFY(f.write("catpacks/p/catpack.json", manifest));
        auto pack = JsonCatPack::fromManifest(QFileInfo(f.path("catpacks/p/catpack.json")));
        QVERIFY(!pack);
        // Compares the whole message, so rewording an error in the loader means changing its row
        // too.
        QTEST(pack.error(), "error");
    }

    void defaultFolders_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("defaultName");
        QTest::newRow("day of year") << "catpacks/p/daily" << "daily";
        QTest::newRow("empty default is the pack folder") << "catpacks/p" << "";
        QTest::newRow("random") << "catpacks/p/RaNdOm" << "RaNdOm";
    }

    void defaultFolders()
    {
        QFETCH(QString, folder);
        QFETCH(QString, defaultName);
        ThemeFixture f;
        // The upper-case extension checks that pictures are found whatever the case of their
        // suffix.
        for (const char* name : { "a.png", "b.PNG", "c.png" })
            QVERIFY(f.png(folder + "/" + name, QSize(2, 2)));
        // If the hidden file were counted, the cycle would be four long and the day checks below
        // would shift.
        QVERIFY(f.write(folder + "/.hidden.png", "x"));
        QVERIFY(f.write("catpacks/p/catpack.json",
                        QStringLiteral("{\"name\": \"P\", \"default\": \"%1\"}").arg(defaultName).toUtf8()));
        auto pack = JsonCatPack::fromManifest(QFileInfo(f.path("catpacks/p/catpack.json")));
        QVERIFY(pack);
        const QString dir = QFileInfo(f.path(folder)).absoluteFilePath();
        if (defaultName.compare("random", Qt::CaseInsensitive) == 0) {
            QSet<QString> seen;
            // The date stays the same, so any variety comes from the random choice. With even
            // draws from three pictures, 200 tries practically never miss one.
            for (int i = 0; i < 200; ++i)
                seen << (*pack)->path(QDate(2026, 1, 1));
            QCOMPARE(seen.size(), 3);
            return;
        }
        // The day of the year steps through the pictures in name order and starts over after the
        // last: day 1 gives index 0, day 2 index 1, and day 4 gives (4 - 1) % 3 = 0, a.png again.
        QCOMPARE((*pack)->path(QDate(2026, 1, 1)), dir + "/a.png");
        QCOMPARE((*pack)->path(QDate(2026, 1, 2)), dir + "/b.PNG");
        QCOMPARE((*pack)->path(QDate(2026, 1, 4)), dir + "/a.png");
    }

    void picturesMustStayInsideAndBeFiles_data()
    {
        QTest::addColumn<QString>("manifest");
        QTest::newRow("default leaves the folder") << "{\"name\": \"P\", \"default\": \"../../outside.png\"}";
        QTest::newRow("absolute default") << "{\"name\": \"P\", \"default\": \"OUTSIDE\"}";
        // The range covers the whole year, so 5 May falls in it and only the variant's path can
        // rule it out. The same holds for the FIFO variant below.
        QTest::newRow("variant leaves the folder")
            << "{\"name\": \"P\", \"default\": \"missing.png\", \"variants\": [{\"path\": \"../../outside.png\", \"startTime\": {}, \"endTime\": {\"month\": 12, \"day\": 31}}]}";
        QTest::newRow("default is a FIFO") << "{\"name\": \"P\", \"default\": \"fifo.png\"}";
        QTest::newRow("variant is a FIFO")
            << "{\"name\": \"P\", \"default\": \"\", \"variants\": [{\"path\": \"fifo.png\", \"startTime\": {}, \"endTime\": {\"month\": 12, \"day\": 31}}]}";
        QTest::newRow("default links out") << "{\"name\": \"P\", \"default\": \"link.png\"}";
    }

    void picturesMustStayInsideAndBeFiles()
    {
        QFETCH(QString, manifest);
        ThemeFixture f;
        QVERIFY(f.png("outside.png", QSize(2, 2)));
        // Opening a FIFO for reading normally waits for a writer, so code that opened this one
        // could hang the test instead of failing it.
        QVERIFY(f.fifo("catpacks/p/fifo.png"));
        QVERIFY(QFile::link(f.path("outside.png"), f.path("catpacks/p/link.png")));
        // The fixture's folder is known only at run time, so the row carries a placeholder. The
        // match is case-sensitive and leaves the outside.png of other rows alone.
        manifest.replace("OUTSIDE", f.path("outside.png"));
        QVERIFY(f.write("catpacks/p/catpack.json", manifest.toUtf8()));
        auto pack = JsonCatPack::fromManifest(QFileInfo(f.path("catpacks/p/catpack.json")));
        QVERIFY(pack);
        const QString path = (*pack)->path(QDate(2026, 5, 5));
        // The manifest still loads; only the picture is turned down. The check searches the full
        // path, so the fixture's own folder must not contain these words.
        QVERIFY2(!path.contains("outside") && !path.contains("fifo") && !path.contains("link"), qPrintable(path));
        // Goes around the pack, to show that the painter itself draws nothing from a FIFO.
        CatPainter painter(f.path("catpacks/p/fifo.png"), f.settings.get());
        QImage canvas(10, 10, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        painter.paint(&p, canvas.rect());
        QVERIFY(paintedArea(canvas).isEmpty());
    }

    void fits_data()
    {
        QTest::addColumn<QString>("fit");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QRect>("painted");
        // The picture is 40 x 20 and sits in the bottom right corner of the rectangle: at full
        // size in 100 x 100 it starts at 100 - 40 = 60, 100 - 20 = 80. A width of 20 halves it to
        // 20 x 10, and fill scales it by 2.5 to 100 x 50.
        QTest::newRow("fit never enlarges") << "fit" << QRect(0, 0, 100, 100) << QRect(60, 80, 40, 20);
        QTest::newRow("fit shrinks keeping ratio") << "fit" << QRect(0, 0, 20, 100) << QRect(0, 90, 20, 10);
        QTest::newRow("fill keeps ratio") << "fill" << QRect(0, 0, 100, 100) << QRect(0, 50, 100, 50);
        QTest::newRow("strech fills exactly") << "strech" << QRect(0, 0, 100, 100) << QRect(0, 0, 100, 100);
        // The right edge is 10 + 80 = 90 and the bottom 5 + 60 = 65, so the picture starts at 50,
        // 45; ignoring the offset would show here.
        QTest::newRow("offset rectangle") << "fit" << QRect(10, 5, 80, 60) << QRect(50, 45, 40, 20);
    }

    void fits()
    {
        QFETCH(QString, fit);
        QFETCH(QRect, rect);
        ThemeFixture f;
        f.settings->set("CatFit", fit);
        QVERIFY(f.png("cat.png", QSize(40, 20)));
        CatPainter painter(f.path("cat.png"), f.settings.get());
        // Larger than the rectangles of the rows, so painting past their right or bottom edge
        // shows up in the result.
        QImage canvas(120, 120, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        painter.paint(&p, rect);
        // The painter belongs to the caller, so paint() must leave its opacity as it found it.
        QCOMPARE(p.opacity(), 1.0);
        p.end();
        QTEST(paintedArea(canvas), "painted");
    }

    void opacity()
    {
        ThemeFixture f;
        f.settings->set("CatOpacity", 50);
        QVERIFY(f.png("cat.png", QSize(4, 4), Qt::white));
        CatPainter painter(f.path("cat.png"), f.settings.get());
        QImage canvas(4, 4, QImage::Format_ARGB32);
        canvas.fill(Qt::black);
        QPainter p(&canvas);
        painter.paint(&p, canvas.rect());
        p.end();
        // White at 50 percent over black gives about 255 * 0.5 = 127.5 in each channel; the margin
        // of 2 allows for rounding.
        QVERIFY(qAbs(qRed(canvas.pixel(2, 2)) - 128) <= 2);
    }

    void unsafePicturesAreNotDecoded_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("declares 30000 px") << "huge.png";
        QTest::newRow("svg names a file outside") << "outside.svg";
    }

    void unsafePicturesAreNotDecoded()
    {
        QFETCH(QString, file);
        ThemeFixture f;
        QVERIFY(f.write("huge.png", ThemeFixtures::pngDeclaring(30000, 30000)));
        // The file the SVG names really exists, so an empty canvas cannot be put down to a missing
        // picture.
        QVERIFY(f.png("secret.png", QSize(8, 8)));
        QVERIFY(f.write("outside.svg", ThemeFixtures::svgNaming(f.path("secret.png"))));
        CatPainter painter(f.path(file), f.settings.get());
        QImage canvas(10, 10, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        painter.paint(&p, canvas.rect());
        p.end();
        QVERIFY(paintedArea(canvas).isEmpty());
    }

    void gifFramesRepaint()
    {
        ThemeFixture f;
        QVERIFY(f.write("anim.gif", ThemeFixtures::twoFrameGif()));
        CatPainter painter(f.path("anim.gif"), f.settings.get());
        QSignalSpy frames(&painter, &CatPainter::updateFrame);
        // The wait runs the event loop and ends once two frame signals have come, or fails at the
        // timeout. Nothing is painted here, so the frames have to advance without a call to
        // paint().
        QTRY_VERIFY(frames.size() >= 2);
    }
};

// The Q_OBJECT class is defined in this .cpp, so the moc file has to be included after it for its
// meta-object code to be built.
QTEST_MAIN(CatPackTest)
#include "CatPackTest.moc"
