#include "AccessibilityChecks.h"
#include "Gallery.h"
#include "WindowChecks.h"

#include "ui/AccessibleReadings.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QSettings>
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

// The screenshot gallery, and every window of it held to the checks while
// it shows: one build of each window gives its picture, its layout, its
// contrast and its keyboard and screen-reader check. CTest runs each area
// (and each half of the theme sample) as an entry of its own.
class GalleryTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        // The appearance store is the user's own: never touch the real one.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
        QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance")).setValue("reducedMotion", true);
        // As the program does at start-up.
        Quorvale::installAccessibleReadings();
    }

    // Every widget theme and every icon theme gets every shot, and no picture
    // is blank. The sample keeps the test quick; scripts/screenshots.sh
    // writes every pair.
    void writesEveryShotAndNoneIsBlank_data()
    {
        QTest::addColumn<Gallery::Pairs>("pairs");
        QTest::addColumn<qsizetype>("themes");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("widget themes") << Gallery::Pairs::EachWidgetTheme << 3 + QStyleFactory::keys().size() + 1
                                       << QStringList{ "dark/dx_blue/buttons.png", "Fixture/dx_blue/log.png",
                                                       "bright/dx_blue/cat-fill.png", "Fixture/dx_blue/version-chooser-empty.png",
                                                       "Windows/dx_blue/file-tree.png" };
        QTest::newRow("icon themes") << Gallery::Pairs::EachOtherIconTheme << qsizetype(9 - 1)
                                     << QStringList{ "dark/breeze_dark/icon-list.png", "dark/zentrik/container-instance.png" };
    }
    void writesEveryShotAndNoneIsBlank()
    {
        QFETCH(Gallery::Pairs, pairs);
        QFETCH(qsizetype, themes);
        QFETCH(QStringList, expected);
        QTemporaryDir out;
        QString error;
        const QStringList files = Gallery::run(out.path(), &error, pairs);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(files.size(), themes * Gallery::shots().size());
        for (const QString& file : std::as_const(expected))
            QVERIFY2(QFile::exists(out.filePath(file)), qPrintable(file));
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

    // CTest runs each area (or each part of a large one) as an entry of its
    // own, from the names the build found in the *Shots.cpp files: an area it
    // missed would never run.
    void everyAreaHasAnEntry()
    {
#ifndef QUORVALE_GALLERY_AREAS
        QSKIP("The build names no gallery areas.");
#else
        QStringList registered;
        for (const Gallery::Area& area : Gallery::areas())
            registered << area.name;
        QStringList entries;
        for (const QString& entry : QStringLiteral(QUORVALE_GALLERY_AREAS).split(QLatin1Char(','), Qt::SkipEmptyParts))
            entries << entry.section(QLatin1Char('/'), 0, 0);
        entries.sort();
        QCOMPARE(entries, registered);
#endif
    }

    // Every window's own area: each picture in both themes, none blank; and
    // each window, while it shows in the dark theme, at least its minimum
    // layout at the size it is shot at and at its own minimum size, its text
    // readable and every control reachable and named. Its
    // text is measured in every look: 4.5:1, 7:1 with high contrast. A large
    // area runs in parts (every n-th window), "<area> <k> of <n>".
    void writesEveryArea_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("parts");
        QHash<QString, int> split;
#ifdef QUORVALE_GALLERY_AREAS
        for (const QString& entry : QStringLiteral(QUORVALE_GALLERY_AREAS).split(QLatin1Char(','), Qt::SkipEmptyParts))
            split.insert(entry.section(QLatin1Char('/'), 0, 0), qMax(1, entry.section(QLatin1Char('/'), 1, 1).toInt()));
#endif
        for (int i = 0; i < Gallery::areas().size(); ++i) {
            const QString name = Gallery::areas().at(i).name;
            const int parts = split.value(name, 1);
            if (parts == 1) {
                QTest::newRow(qPrintable(name)) << i << 0 << 1;
                continue;
            }
            for (int part = 0; part < parts; ++part)
                QTest::addRow("%s %d of %d", qPrintable(name), part + 1, parts) << i << part << parts;
        }
    }
    void writesEveryArea()
    {
        QFETCH(int, index);
        QFETCH(int, part);
        QFETCH(int, parts);
        const Gallery::Area& whole = Gallery::areas().at(index);
        const Gallery::Area area{ whole.name, [&whole, part, parts] {
                                     QList<Gallery::Shot> chosen;
                                     const QList<Gallery::Shot> all = whole.shots();
                                     for (int i = part; i < all.size(); i += parts)
                                         chosen << all.at(i);
                                     return chosen;
                                 } };
        QTemporaryDir out;
        QString error;
        QStringList problems;
        const auto inDefaultLook = [&](const QString& picture, QWidget* window) {
            for (const QString& problem : Gallery::layoutProblems(window))
                problems << picture + " layout: " + problem;
            // Colours and controls are those of the size it was first shot at.
            if (picture.endsWith(QLatin1String("-minimum")))
                return;
            for (const QString& problem : Gallery::contrastProblems(window, 4.5))
                problems << picture + " contrast: " + problem;
            for (const QString& problem : Gallery::accessibilityProblems(window))
                problems << picture + ": " + problem;
        };
        // The dark pictures are of the default look, the first preset.
        const QList<Gallery::Look> otherLooks = Gallery::looks().mid(1);
        const auto inOtherLook = [&](const Gallery::Look& look, const QString& picture, QWidget* window) {
            for (const QString& problem : Gallery::contrastProblems(window, look.highContrast ? 7.0 : 4.5))
                problems << picture + " in " + look.name() + ": " + problem;
        };
        const QStringList files = Gallery::runArea(area, out.path(), &error, inDefaultLook, otherLooks, inOtherLook);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Both themes, and the dark one at the minimum size too where it is smaller.
        const qsizetype pictures = Gallery::pictureNames(area.shots()).size();
        QVERIFY2(files.size() >= 2 * pictures && files.size() <= 3 * pictures, qPrintable(files.join(QLatin1Char('\n'))));
        for (const QString& file : files)
            QVERIFY2(notBlank(file), qPrintable(file));
        problems.removeDuplicates();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(GalleryTest)
#include "GalleryTest.moc"
