/*
 * Checks a cache that decodes pictures in the background: the first request returns nothing, a
 * signal later delivers the thumbnail, and further requests are answered at once. A file's
 * modification time decides whether the stored result still holds. Counting the signals shows how
 * many decodes took place, and waiting for them keeps the event loop running.
 */
#include "studio/ThumbnailCache.h"

#include "support/TestFiles.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Quorvale::Studio;

class ThumbnailCacheTest : public QObject {
    Q_OBJECT

private slots:
    void decodedOncePerModification_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("PNG") << QByteArray("PNG");
        QTest::newRow("JPEG") << QByteArray("JPEG");
        QTest::newRow("WebP") << QByteArray("WEBP");
    }
    void decodedOncePerModification()
    {
        QFETCH(QByteArray, format);
        QTemporaryDir dir;
        const QString path = dir.filePath("shot." + format.toLower());
        QImage picture(1920, 1080, QImage::Format_RGB32);
        picture.fill(Qt::darkYellow);
        // Fails here if Qt has no writer for the format; WebP support comes from a separate image
        // plugin.
        QVERIFY(picture.save(path, format.constData()));

        ThumbnailCache cache(QSize(144, 90));
        QSignalSpy ready(&cache, &ThumbnailCache::ready);
        QVERIFY(!cache.thumbnail(QFileInfo(path)).has_value());
        // Asked again before it is done: still one decode.
        QVERIFY(!cache.thumbnail(QFileInfo(path)).has_value());
        QTRY_COMPARE(ready.size(), 1);
        QCOMPARE(ready.at(0).at(0).toString(), QFileInfo(path).absoluteFilePath());
        // Fitting 1920 × 1080 into the box with its proportions kept would give 144 × 81, so this
        // size shows that the whole box is filled.
        QCOMPARE(ready.at(0).at(1).value<QImage>().size(), QSize(144, 90));

        const std::optional<QImage> known = cache.thumbnail(QFileInfo(path));
        QVERIFY(known.has_value());
        QCOMPARE(known->size(), QSize(144, 90));
        QCOMPARE(cache.pendingCountForTests(), 0);

        // A newer file is decoded again.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The content stays the same; moving the time 5 seconds ahead is enough to make the stored
        // thumbnail outdated.
        QVERIFY(file.setFileTime(QFileInfo(path).lastModified().addSecs(5), QFileDevice::FileModificationTime));
        file.close();
        QVERIFY(!cache.thumbnail(QFileInfo(path)).has_value());
        QTRY_COMPARE(ready.size(), 2);
        // Lets events already queued run, so that a surplus signal would be counted below.
        QTest::qWait(0);
        QCOMPARE(ready.size(), 2);
    }

    void unreadableGivesNullImage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("broken.png");
        QVERIFY(TestFiles::write(path, "not a picture"));
        ThumbnailCache cache(QSize(144, 90));
        QSignalSpy ready(&cache, &ThumbnailCache::ready);
        QVERIFY(!cache.thumbnail(QFileInfo(path)).has_value());
        QTRY_COMPARE(ready.size(), 1);
        const std::optional<QImage> known = cache.thumbnail(QFileInfo(path));
        // A null image inside a filled optional means "tried and failed", while an empty optional
        // means "not known yet".
        QVERIFY(known.has_value());
        QVERIFY(known->isNull());
    }
};

QTEST_MAIN(ThumbnailCacheTest)
#include "ThumbnailCacheTest.moc"
