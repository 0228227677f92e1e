/*
 * Checks the launch panel's texts, its profile hint, its choice of background picture and its
 * painting. The painting tests set a theme, draw the panel into a transparent image and read
 * single pixels from it. Settings are pointed at a temporary folder before the first panel is
 * made, and the stored background is removed before each test, because a picture kept there would
 * change what a panel without a cover shows.
 */
#include "shell/LaunchHero.h"

#include "appearance/Appearance.h"
#include "support/FakeShellServices.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class LaunchHeroTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    FakeShellServices m_services;
    std::unique_ptr<Quorvale::ShellServices::Scoped> m_installed;

    // Makes a picture whose left and right halves differ, split at x = width / 2; passing one
    // colour twice gives a plain one. The format follows the suffix of the name.
    QString picture(const QString& name, QSize size, QColor left, QColor right)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(left);
        for (int y = 0; y < size.height(); ++y)
            for (int x = size.width() / 2; x < size.width(); ++x)
                image.setPixelColor(x, y, right);
        const QString path = m_dir.filePath(name);
        image.save(path);
        return path;
    }
    static QImage rendered(LaunchHero& hero)
    {
        QImage image(hero.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // The empty flags leave out the child widgets and the window background that render()
        // draws by default. Only the panel's own painting lands in the image, so its alpha can be
        // measured.
        hero.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    }
    static void useTheme(int opacity, int radius)
    {
        QJsonObject theme = Quorvale::Appearance::defaultTheme();
        theme["opacity"] = opacity;
        theme["radius"] = radius;
        Quorvale::Appearance::setTheme(theme);
        // Confirms that the theme took the opacity as given; the expected alpha values would be
        // meaningless if it had been altered.
        QCOMPARE(Quorvale::Appearance::theme().value("opacity").toInt(), opacity);
        // The panel's own painting alone, without the application sheet's rules.
        qApp->setStyleSheet(QString());
    }

private slots:
    void initTestCase()
    {
        // Comes before any QSettings object is made, since the path has no effect on those that
        // already exist.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath("config"));
        m_services.data = m_dir.filePath("data");
        m_installed = std::make_unique<Quorvale::ShellServices::Scoped>(&m_services);
    }
    void init() { QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance")).remove("background"); }

    void layout()
    {
        LaunchHero hero({ .shell = &m_services });
        QCOMPARE(hero.objectName(), QString("quorvaleHomeStage"));
        QCOMPARE(hero.minimumHeight(), 400);
        QCOMPARE(hero.launchButton->objectName(), QString("quorvaleHeroPlay"));
        QCOMPARE(hero.launchButton->text(), QString("▶  LAUNCH GAME"));
        QCOMPARE(hero.launchButton->minimumSize(), QSize(300, 52));
        QCOMPARE(hero.findChild<QLabel*>("quorvaleHubEyebrow")->text(), QString("PLAY  /  MINECRAFT JAVA"));
        QStringList captions;
        // The comparison below covers the order as well as the texts: findChildren returns the
        // captions in the order of the widget tree.
        for (auto* label : hero.findChildren<QLabel*>("quorvalePanelCaption"))
            captions.append(label->text());
        QCOMPARE(captions, (QStringList{ "1.21.11  ·  FABRIC", "DRAG TO ROTATE  ·  SCROLL TO ZOOM" }));
        hero.setLaunchEnabled(false);
        QVERIFY(!hero.launchButton->isEnabled());
    }

    void hints()
    {
        LaunchHero hero({ .shell = &m_services });
        // isVisible is true only when the parent is shown too, so without this the visibility
        // checks below would say nothing.
        hero.show();
        QCOMPARE(hero.hintLabel->objectName(), QString("quorvalePanelSelected"));
        QCOMPARE(hero.hintLabel->text(), QString("Select a profile to begin"));
        // Text that looks like markup must appear letter for letter; as rich text this would be
        // taken for an image tag.
        hero.setProfileHint("<img src=x>");
        QCOMPARE(hero.hintLabel->text(), QString("<img src=x>"));
        QCOMPARE(hero.hintLabel->textFormat(), Qt::PlainText);
        hero.setProfileHint(QString());
        QCOMPARE(hero.hintLabel->text(), QString("Select a profile to begin"));
        QVERIFY(hero.hintLabel->isVisible());

        // Declared after the hero, so both are destroyed before it. The other way round, the hero
        // would delete them as its children although they live on the stack.
        QPushButton edit("EDIT");
        QLabel picker("picker");
        hero.addControls(&picker, &edit);
        QVERIFY(!hero.hintLabel->isVisible());
        // With the controls in place the hint still takes the new text but doesn't come back into
        // view.
        hero.setProfileHint("Survival");
        QCOMPARE(hero.hintLabel->text(), QString("Survival"));
        QVERIFY(!hero.hintLabel->isVisible());
        QCOMPARE(hero.controlsRow->indexOf(&picker), 1);
        QCOMPARE(hero.controlsRow->indexOf(&edit), 2);
        hero.controlsRow->removeWidget(&picker);
        hero.controlsRow->removeWidget(&edit);
    }

    // Each picture has its own size, so the size of the loaded pixmap tells which source was used.
    // In the first row both exist and the cover wins.
    void backgrounds_data()
    {
        QTest::addColumn<bool>("cover");
        QTest::addColumn<bool>("appearance");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("cover") << true << true << QSize(40, 30);
        QTest::newRow("appearance background") << false << true << QSize(20, 10);
        QTest::newRow("neither") << false << false << QSize();
    }
    void backgrounds()
    {
        QFETCH(bool, cover);
        QFETCH(bool, appearance);
        QFETCH(QSize, expected);
        if (appearance)
            QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance"))
                .setValue("background", picture("appearance.png", QSize(20, 10), Qt::red, Qt::red));
        // The path without a cover isn't empty but names a file that doesn't exist, which must
        // lead to the appearance background or, failing that, to no picture.
        const QString coverPath = cover ? picture("cover.png", QSize(40, 30), Qt::red, Qt::red) : m_dir.filePath("missing/cover.png");
        LaunchHero hero({ .shell = &m_services });
        hero.setBackgroundImage(coverPath);
        // The "neither" row holds a default QSize, which is invalid, so expected.isValid() stands
        // for "a picture is expected".
        QCOMPARE(hero.backgroundPixmap.isNull(), !expected.isValid());
        if (expected.isValid())
            QCOMPARE(hero.backgroundPixmap.size(), expected);
    }

    void fillAlpha_data()
    {
        QTest::addColumn<int>("opacity");
        QTest::addColumn<int>("alpha");
        // 70 percent of 255 is 178.5, and the fraction is dropped.
        QTest::newRow("70") << 70 << 178;
        QTest::newRow("100") << 100 << 255;
    }
    void fillAlpha()
    {
        QFETCH(int, opacity);
        QFETCH(int, alpha);
        useTheme(opacity, 4);
        LaunchHero hero({ .shell = &m_services });
        hero.resize(400, 400);
        // Far from the glow, inside the border and the corner.
        QCOMPARE(rendered(hero).pixelColor(6, 6).alpha(), alpha);
    }

    // A wide picture is cut equally on both sides: the seam between its
    // halves stays in the middle of the panel.
    void centredCrop()
    {
        useTheme(100, 0);
        LaunchHero hero({ .shell = &m_services });
        hero.resize(400, 400);
        hero.setBackgroundImage(picture("wide.png", QSize(400, 100), Qt::red, Qt::blue));
        const QImage image = rendered(hero);
        const QColor left = image.pixelColor(196, 6);
        const QColor right = image.pixelColor(204, 6);
        // Only the stronger channel is compared, so a tint painted over the picture doesn't matter
        // as long as red or blue still leads.
        QVERIFY(left.red() > left.blue());
        QVERIFY(right.blue() > right.red());
    }
};

QTEST_MAIN(LaunchHeroTest)
#include "LaunchHeroTest.moc"
