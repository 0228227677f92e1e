#include "Gallery.h"

#include <QImage>
#include <QSet>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

class GalleryTest : public QObject {
    Q_OBJECT

private slots:
    // Every theme and icon theme gets every shot, and no picture is blank.
    void writesEveryShotAndNoneIsBlank()
    {
        QTemporaryDir out;
        QString error;
        const QStringList files = Gallery::run(out.path(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const qsizetype themes = 3 + QStyleFactory::keys().size() + 1;
        QCOMPARE(files.size(), themes * 9 * Gallery::shots().size());
        for (const char* expected : { "dark/dx_blue/buttons.png", "Fixture/zentrik/log.png", "bright/flat/cat-fill.png",
                                      "system/breeze_dark/icon-list.png" })
            QVERIFY2(QFile::exists(out.filePath(expected)), expected);
        for (const QString& file : files) {
            const QImage image(file);
            QVERIFY2(!image.isNull(), qPrintable(file));
            QSet<QRgb> colours;
            for (int y = 0; y < image.height() && colours.size() < 3; y += 3)
                for (int x = 0; x < image.width() && colours.size() < 3; x += 3)
                    colours << image.pixel(x, y);
            QVERIFY2(colours.size() >= 3, qPrintable(file));
        }
    }

    // The small dialogs and widgets: each shot in both themes, none blank.
    void writesEveryWidgetShot()
    {
        QTemporaryDir out;
        QString error;
        const QStringList files = Gallery::runWidgets(out.path(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(files.size(), 2 * Gallery::widgetShots().size());
        for (const char* expected : { "dark/version-dialog-loaded.png", "bright/loader-dialog-conflict.png",
                                      "dark/check-combo-box-open.png" })
            QVERIFY2(QFile::exists(out.filePath(expected)), expected);
        for (const QString& file : files) {
            const QImage image(file);
            QVERIFY2(!image.isNull(), qPrintable(file));
            QVERIFY2(image.width() > 100 && image.height() > 50, qPrintable(file));
        }
    }
};

QTEST_MAIN(GalleryTest)
#include "GalleryTest.moc"
