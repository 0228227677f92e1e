/*
 * Covers the tools around saved worlds: listing their names, building and writing desktop
 * shortcuts, and computing icon and cover pictures. Shortcut text is compared byte by byte,
 * because a name passes through two layers of escaping before it reaches the launcher. The picture
 * cases work on sizes and plain colours, so no image files are needed.
 */
#include "studio/WorldTools.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Quorvale::Studio;

class WorldToolsTest : public QObject {
    Q_OBJECT

private slots:
    // Entries are created out of order, so the sorted result is not an accident of creation. A
    // link is left out even though it leads to a folder, and a missing saves folder gives an empty
    // list.
    void worldNamesSkipLinksAndFiles()
    {
        QTemporaryDir game;
        const QString saves = game.filePath("saves");
        QVERIFY(QDir().mkpath(saves + "/b world"));
        QVERIFY(QDir().mkpath(saves + "/A world"));
        QVERIFY(QDir().mkpath(saves + "/a world"));
        QVERIFY(QDir().mkpath(game.filePath("elsewhere")));
        QVERIFY(QFile::link(game.filePath("elsewhere"), saves + "/linked"));
        QVERIFY(TestFiles::write(saves + "/level.dat"));
        QCOMPARE(worldNames(game.path()), QStringList({ "A world", "a world", "b world" }));
        QCOMPARE(worldNames(game.filePath("nowhere")), QStringList());
    }

    void shortcutContent_data()
    {
        QTest::addColumn<QString>("world");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("nameLine");
        QTest::addColumn<QByteArray>("execLine");
        QTest::newRow("plain") << "Survival" << "inst-1" << QByteArray("Name=Quorvale - Survival")
                               << QByteArray(R"(Exec="/opt/q l/quorvale" --launch "inst-1" --world "Survival")");
        // The desktop unescapes the string first, then applies the quoting rule.
        QTest::newRow("double quote") << "My \"Best\" world" << "i" << QByteArray("Name=Quorvale - My \"Best\" world")
                                      << QByteArray(R"(Exec="/opt/q l/quorvale" --launch "i" --world "My \\"Best\\" world")");
        QTest::newRow("backtick and dollar") << "`rm` $HOME" << "i" << QByteArray("Name=Quorvale - `rm` $HOME")
                                             << QByteArray(R"(Exec="/opt/q l/quorvale" --launch "i" --world "\\`rm\\` \\$HOME")");
        // A percent sign introduces a field code in Exec, so a literal one is doubled there, but
        // not in Name.
        QTest::newRow("percent doubled") << "100% done" << "i" << QByteArray("Name=Quorvale - 100% done")
                                         << QByteArray(R"(Exec="/opt/q l/quorvale" --launch "i" --world "100%% done")");
        // The world is called a\b. Name needs the string rule alone and gets two backslashes; Exec
        // goes through both rules and gets four.
        QTest::newRow("backslash") << "a\\b" << "i" << QByteArray(R"(Name=Quorvale - a\\b)")
                                   << QByteArray(R"(Exec="/opt/q l/quorvale" --launch "i" --world "a\\\\b")");
        QTest::newRow("id quoted too") << "w" << "id $x" << QByteArray("Name=Quorvale - w")
                                       << QByteArray(R"(Exec="/opt/q l/quorvale" --launch "id \\$x" --world "w")");
    }
    void shortcutContent()
    {
        QFETCH(QString, world);
        QFETCH(QString, id);
        QFETCH(QByteArray, nameLine);
        QFETCH(QByteArray, execLine);
        const auto content = worldShortcutContent(world, "/opt/q l/quorvale", id);
        QVERIFY(content.has_value());
        QCOMPARE(*content, "[Desktop Entry]\nType=Application\n" + nameLine + "\n" + execLine +
                               "\nIcon=org.quorvale.QuorvaleLauncher\nTerminal=false\n");
    }

    // Such a name is refused outright instead of being escaped or shortened. A raw line feed, for
    // example, would end the value and let the rest be read as another line of the shortcut.
    void controlCharactersRefused_data()
    {
        QTest::addColumn<QString>("world");
        QTest::addColumn<QString>("id");
        QTest::newRow("line feed in world") << "two\nlines" << "i";
        QTest::newRow("carriage return in world") << "cr\rhere" << "i";
        QTest::newRow("tab in world") << "tab\there" << "i";
        QTest::newRow("escape in id") << "w" << "id\x1b";
    }
    void controlCharactersRefused()
    {
        QFETCH(QString, world);
        QFETCH(QString, id);
        QVERIFY(!worldShortcutContent(world, "/usr/bin/quorvale", id).has_value());
    }

    void shortcutFileMode()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("World.desktop");
        // Starts from an existing 0600 file, so the mode must be set on overwriting too, not just
        // on creation.
        QVERIFY(TestFiles::write(path, "old", 0600));
        QVERIFY(writeWorldShortcut(path, "new\n").has_value());
        QCOMPARE(TestFiles::read(path), QByteArray("new\n"));
        // This is 0744 in Unix terms. Qt reports the current user's rights separately from the
        // owner's, so for a file owned by that user both groups of flags are expected.
        QCOMPARE(QFile::permissions(path) & 0x7777,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser |
                     QFileDevice::WriteUser | QFileDevice::ExeUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        QVERIFY(!writeWorldShortcut(dir.filePath("missing/World.desktop"), "x").has_value());
    }

    void worldIconKeepsLeftColumns()
    {
        QImage source(200, 100, QImage::Format_RGB32);
        for (int x = 0; x < 200; ++x)
            for (int y = 0; y < 100; ++y)
                source.setPixel(x, y, x < 100 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
        const QImage icon = worldIconImage(source);
        QCOMPARE(icon.size(), QSize(64, 64));
        // 128 × 64 after scaling: the left 64 columns are the red half.
        QCOMPARE(QColor(icon.pixel(0, 32)), QColor(255, 0, 0));
        // A centred crop would begin at scaled column 32 and show blue here, since column 60 would
        // then be 92, past the colour change at 64.
        QCOMPARE(QColor(icon.pixel(60, 32)), QColor(255, 0, 0));
    }

    // The cover must fill 1920 × 1080, so the larger of the two factors wins: for 4000 × 1000 they
    // are 0.48 and 1.08, giving 4320 × 1080. A source with either side above 8192 is refused.
    void cover_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QSize>("cover");
        QTest::addColumn<QRect>("used");
        QTest::newRow("1000x1000") << QSize(1000, 1000) << true << QSize(1920, 1920) << QRect(0, 0, 1000, 1000);
        QTest::newRow("4000x1000") << QSize(4000, 1000) << true << QSize(4320, 1080) << QRect(0, 0, 4000, 1000);
        QTest::newRow("8192x8192") << QSize(8192, 8192) << true << QSize(1920, 1920) << QRect(0, 0, 8192, 8192);
        QTest::newRow("3000x9000 refused") << QSize(3000, 9000) << false << QSize() << QRect();
        QTest::newRow("8193 wide refused") << QSize(8193, 100) << false << QSize() << QRect();
        // 1080 times wider than 8192 pixels: only the middle 8 columns are scaled.
        QTest::newRow("8192x1 cropped first") << QSize(8192, 1) << true << QSize(8192, 1080) << QRect(4092, 0, 8, 1);
        // Filling the width takes a factor of 1920, and 8192 / 1920 is about 4.27, so 4 rows are
        // used, starting at (8192 - 4) / 2 = 4094. In the row above, 8192 / 1080 is about 7.59 and
        // gives 8 columns.
        QTest::newRow("1x8192 cropped first") << QSize(1, 8192) << true << QSize(1920, 8192) << QRect(0, 4094, 1, 4);
    }
    void cover()
    {
        QFETCH(QSize, source);
        QFETCH(bool, allowed);
        QFETCH(QSize, cover);
        QFETCH(QRect, used);
        QCOMPARE(imageSideAllowed(source), allowed);
        if (!allowed)
            return;
        const CoverGeometry geometry = coverGeometry(source);
        QCOMPARE(geometry.targetSize, cover);
        QCOMPARE(geometry.sourceRect, used);
        // Real scaling is limited to sources of up to four million pixels, which leaves out 8192 ×
        // 8192 with its 67 million. The product is taken in 64 bits so that large sides cannot
        // overflow.
        if (source.width() * qint64(source.height()) <= 1000 * 4000) {
            QImage image(source, QImage::Format_RGB32);
            image.fill(Qt::darkGreen);
            QCOMPARE(coverImage(image).size(), cover);
        }
    }
};

QTEST_GUILESS_MAIN(WorldToolsTest)
#include "WorldToolsTest.moc"
