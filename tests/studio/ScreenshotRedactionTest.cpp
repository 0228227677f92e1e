/*
 * Checks the image functions behind screenshot redaction: how an area is cut into flat blocks, how
 * a selection drawn on a widget maps to image pixels, how wide a picture may be to open, and what
 * a saved copy holds. Pictures are made in memory, and those that must be files go to a temporary
 * folder. The first three tests take their rows from the matching _data function; the last walks
 * one picture through load, black-out, save and reading back.
 */
#include "studio/BoundedImage.h"
#include "studio/ScreenshotRedaction.h"

#include "support/TestFiles.h"

#include <QImageReader>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Quorvale::Studio;

namespace {

// Every pixel a different colour, so a flat block shows.
QImage gradient(int width, int height)
{
    // Red rises with x and green with y, so blocks side by side or one above the other come out in
    // different colours. At width 200, x = 100 gives red 100 * 255 / 200 = 127.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x * y) % 256));
    return image;
}

}  // namespace

class ScreenshotRedactionTest : public QObject {
    Q_OBJECT

private slots:
    void pixelBlocksOnImage_data()
    {
        // The rows agree with one block per full 18 pixels of a side: 35 / 18 gives 1, 36 / 18
        // gives 2 and 90 / 18 gives 5.
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QSize>("blocks");
        QTest::newRow("20x40: one across, two down") << QSize(20, 40) << QSize(1, 2);
        QTest::newRow("36x36: two by two") << QSize(36, 36) << QSize(2, 2);
        QTest::newRow("35x35: one block") << QSize(35, 35) << QSize(1, 1);
        QTest::newRow("90x54: five by three") << QSize(90, 54) << QSize(5, 3);
    }
    void pixelBlocksOnImage()
    {
        QFETCH(QSize, area);
        QFETCH(QSize, blocks);
        QCOMPARE(pixelBlocks(area), blocks);
        QImage image = gradient(200, 200);
        // QImage shares its pixels until one copy is written to, so this one keeps the untouched
        // picture when pixelateArea changes the other.
        const QImage before = image;
        const QRect r(QPoint(30, 40), area);
        pixelateArea(image, r);
        // Count the flat blocks on the pixels: distinct colours along the top
        // row and down the left column of the area.
        QSet<QRgb> across, down;
        // QRect::right() is left + width - 1, so the loop has to include it: an area 20 wide at x
        // 30 runs from 30 to 49.
        for (int x = r.left(); x <= r.right(); ++x)
            across.insert(image.pixel(x, r.top()));
        for (int y = r.top(); y <= r.bottom(); ++y)
            down.insert(image.pixel(r.left(), y));
        QCOMPARE(QSize(int(across.size()), int(down.size())), blocks);
        // Outside the area nothing moved.
        QCOMPARE(image.pixel(r.left() - 1, r.top()), before.pixel(r.left() - 1, r.top()));
        QCOMPARE(image.pixel(r.right() + 1, r.bottom()), before.pixel(r.right() + 1, r.bottom()));
    }

    void selectionMapping_data()
    {
        QTest::addColumn<QSize>("widget");
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QRect>("selection");
        // In the first row widget x 150 to 199 lies on the picture: 50 pixels at 3 per image pixel
        // is 16.67, and the part pixel is dropped to give 16.
        QTest::addColumn<QRect>("mapped");
        // 100x100 shown as 300x300 at x 150: the part over the left bar is dropped.
        QTest::newRow("letterboxed, partly over the bar")
            << QSize(600, 300) << QSize(100, 100) << QRect(QPoint(100, 0), QPoint(199, 299)) << QRect(0, 0, 16, 100);
        QTest::newRow("wholly over the bar") << QSize(600, 300) << QSize(100, 100) << QRect(QPoint(0, 0), QPoint(149, 299))
                                             << QRect();
        QTest::newRow("1x1 press, reduced image") << QSize(500, 500) << QSize(1000, 1000) << QRect(10, 10, 1, 1)
                                                   << QRect(20, 20, 2, 2);
        // The press covers 10 / 5 = 2 to 11 / 5 = 2.2 in image pixels, less than one whole pixel,
        // so nothing is selected.
        QTest::newRow("1x1 press, enlarged image") << QSize(500, 500) << QSize(100, 100) << QRect(10, 10, 1, 1) << QRect();
        QTest::newRow("no selection") << QSize(500, 500) << QSize(100, 100) << QRect() << QRect();
        QTest::newRow("beyond the widget is clipped") << QSize(500, 500) << QSize(100, 100)
                                                      << QRect(QPoint(-50, -50), QPoint(900, 900)) << QRect(0, 0, 100, 100);
    }
    void selectionMapping()
    {
        QFETCH(QSize, widget);
        QFETCH(QSize, image);
        QFETCH(QRect, selection);
        QFETCH(QRect, mapped);
        // Equality is exact, so an empty result has to be QRect() itself, not some other rectangle
        // without area.
        QCOMPARE(mapSelectionToImage(selection, widget, image), mapped);
    }

    void sideLimit_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("opens");
        QTest::newRow("8192 wide opens") << 8192 << true;
        QTest::newRow("8193 wide refused") << 8193 << false;
    }
    void sideLimit()
    {
        QFETCH(int, width);
        QFETCH(bool, opens);
        QTemporaryDir dir;
        QImage wide(width, 2, QImage::Format_RGB32);
        wide.fill(Qt::gray);
        QVERIFY(wide.save(dir.filePath("wide.png")));
        const BoundedImage read = readBoundedImage(dir.filePath("wide.png"));
        // The two results move together: a refused picture sets tooLarge and leaves the image
        // null.
        QCOMPARE(read.tooLarge, !opens);
        QCOMPARE(read.image.isNull(), !opens);
    }

    void redactedCopy()
    {
        QTemporaryDir dir;
        QImage source = gradient(64, 48);
        source.setText("Comment", "home at 120 64 -300");
        source.setText("Author", "someone");
        QVERIFY(source.save(dir.filePath("shot.png")));
        QImage loaded(dir.filePath("shot.png"));
        // Shows that the text survived the first save and load; otherwise finding none in the copy
        // would prove nothing.
        QVERIFY(!loaded.textKeys().isEmpty());
        blackOutArea(loaded, QRect(0, 0, 10, 10));

        // A ".jpg" name still gets PNG data.
        const QString target = dir.filePath("redacted.jpg");
        QVERIFY(saveRedactedCopy(loaded, target).has_value());
        // These eight bytes are the PNG signature, read straight from the file so that the check
        // does not lean on the reader's own format detection.
        QCOMPARE(TestFiles::read(target).left(8), QByteArray("\x89PNG\r\n\x1a\n"));
        QImageReader reader(target);
        QCOMPARE(reader.format(), QByteArray("png"));
        QCOMPARE(reader.textKeys(), QStringList());
        const QImage written = reader.read();
        QCOMPARE(written.pixel(5, 5), qRgb(0, 0, 0));
        QCOMPARE(written.pixel(40, 40), loaded.pixel(40, 40));
        // The folder missing/ does not exist, and the failed save has to come back as an empty
        // result.
        QVERIFY(!saveRedactedCopy(loaded, dir.filePath("missing/redacted.png")).has_value());
    }
};

QTEST_MAIN(ScreenshotRedactionTest)
#include "ScreenshotRedactionTest.moc"
