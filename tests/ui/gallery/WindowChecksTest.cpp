#include "Gallery.h"
#include "WindowChecks.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>


// The window checks themselves see what a player would: GalleryTest holds
// every window of the gallery to them, in every look.
class WindowChecksTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        // The appearance store is the user's own: never touch the real one.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
        QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance")).setValue("reducedMotion", true);
    }

    void cleanup() { Gallery::resetLook(); }

    // The checks themselves see a crushed button and dim text.
    void checksSeeFaults()
    {
        QWidget window;
        window.setStyleSheet(QStringLiteral("QWidget { background:#101010; color:#f0f0f0; }"));
        auto* crushed = new QPushButton(QStringLiteral("Open Folder"), &window);
        crushed->setGeometry(0, 0, 20, 10);
        auto* fine = new QPushButton(QStringLiteral("OK"), &window);
        fine->setGeometry(0, 40, fine->sizeHint().width(), fine->sizeHint().height());
        auto* dim = new QLabel(QStringLiteral("Hardly readable"), &window);
        dim->setStyleSheet(QStringLiteral("color:#303030;"));
        dim->setGeometry(0, 100, 200, 30);
        window.resize(300, 200);
        window.show();
        QApplication::processEvents();
        const QStringList layout = Gallery::layoutProblems(&window);
        QCOMPARE(layout.size(), 1);
        QVERIFY(layout.first().contains(QStringLiteral("Open Folder")));
        const QStringList contrast = Gallery::contrastProblems(&window, 4.5);
        QCOMPARE(contrast.size(), 1);
        QVERIFY(contrast.first().contains(QStringLiteral("Hardly readable")));
    }

    // Each look the checks go through draws in its own colours: a primary
    // button takes the preset's colour, high contrast raises a muted label.
    void looksRecolourTheWindow()
    {
        QWidget window;
        auto* primary = new QPushButton(QStringLiteral("LAUNCH"), &window);
        primary->setProperty("primary", true);
        primary->setGeometry(0, 0, 160, 40);
        auto* muted = new QLabel(QStringLiteral("Last played"), &window);
        muted->setObjectName(QStringLiteral("quorvaleProfileStatus"));
        muted->setGeometry(0, 60, 160, 30);
        window.resize(200, 100);
        window.show();
        const auto buttonColour = [&] {
            QApplication::processEvents();
            return window.grab().toImage().pixelColor(12 * window.devicePixelRatio(), 20 * window.devicePixelRatio());
        };
        QSet<QRgb> colours;
        QSet<QRgb> labelColours;
        for (const Gallery::Look& look : Gallery::looks()) {
            Gallery::setLook(look);
            if (!look.highContrast)
                colours << buttonColour().rgb();
            labelColours << muted->palette().color(muted->foregroundRole()).rgb();
        }
        QCOMPARE(colours.size(), Gallery::appearancePresets().size());
        QVERIFY(labelColours.size() >= 2);
    }
};

QTEST_MAIN(WindowChecksTest)
#include "WindowChecksTest.moc"
