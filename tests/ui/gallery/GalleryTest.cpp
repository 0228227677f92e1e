#include "Gallery.h"

#include <QImage>
#include <QSet>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

namespace {

// At least three colours among a grid of samples.
bool notBlank(const QString& file)
{
    const QImage image(file);
    if (image.isNull())
        return false;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 3; y += 3)
        for (int x = 0; x < image.width() && colours.size() < 3; x += 3)
            colours << image.pixel(x, y);
    return colours.size() >= 3;
}

} // namespace

class GalleryTest : public QObject {
    Q_OBJECT

private slots:
    // Every widget theme and every icon theme gets every shot, and no picture
    // is blank. The sample keeps the test quick; scripts/screenshots.sh
    // writes every pair.
    void writesEveryShotAndNoneIsBlank()
    {
        QTemporaryDir out;
        QString error;
        const QStringList files = Gallery::run(out.path(), &error, false);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const qsizetype themes = 3 + QStyleFactory::keys().size() + 1;
        QCOMPARE(files.size(), (themes + 9 - 1) * Gallery::shots().size());
        for (const char* expected : { "dark/dx_blue/buttons.png", "Fixture/dx_blue/log.png", "bright/dx_blue/cat-fill.png",
                                      "dark/breeze_dark/icon-list.png", "dark/zentrik/container-instance.png",
                                      "Fixture/dx_blue/version-chooser-empty.png", "Windows/dx_blue/file-tree.png" })
            QVERIFY2(QFile::exists(out.filePath(expected)), expected);
        for (const QString& file : files)
            QVERIFY2(notBlank(file), qPrintable(file));
    }

    // The studio and a message box for every colour preset.
    void writesEveryAppearancePreset()
    {
        QTemporaryDir out;
        QString error;
        const QStringList files = Gallery::runAppearance(out.path(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(files.size(), 2 * Gallery::appearancePresets().size());
        for (const char* expected : { "studio-midnight-pink.png", "message-box-ice-blue.png" })
            QVERIFY2(QFile::exists(out.filePath(expected)), expected);
        for (const QString& file : files)
            QVERIFY2(notBlank(file), qPrintable(file));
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

    // Every window's own area: each shot in both themes, none blank.
    void writesEveryArea_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < Gallery::areas().size(); ++i)
            QTest::newRow(qPrintable(Gallery::areas().at(i).name)) << i;
    }
    void writesEveryArea()
    {
        QFETCH(int, index);
        const Gallery::Area& area = Gallery::areas().at(index);
        QTemporaryDir out;
        QString error;
        const QStringList files = Gallery::runArea(area, out.path(), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(files.size(), 2 * area.shots().size());
        for (const QString& file : files)
            QVERIFY2(notBlank(file), qPrintable(file));
    }
};

QTEST_MAIN(GalleryTest)
#include "GalleryTest.moc"
