#include "Gallery.h"
#include "WindowChecks.h"

#include "quorvale/appearance/Appearance.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

const Gallery::Area* area(const QString& name)
{
    for (const Gallery::Area& candidate : Gallery::areas()) {
        if (candidate.name == name)
            return &candidate;
    }
    return nullptr;
}

} // namespace

// The window checks themselves, and the settings window's text contrast in
// every colour preset, with and without high contrast. (GalleryTest holds
// every window to them in the default colours.)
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

    // The settings window at its first size on each page, in every look:
    // text readable at 4.5:1, and at 7:1 with high contrast.
    void settingsWindowInEveryLook()
    {
        const Gallery::Area* settings = area(QStringLiteral("settings"));
        QVERIFY(settings);
        QStringList problems;
        int seen = 0;
        Gallery::inspectInLooks(*settings, QStringLiteral("window-1160"), Gallery::looks(),
                                [&](const Gallery::Look& look, const QString& picture, QWidget* window) {
                                    ++seen;
                                    for (const QString& problem : Gallery::contrastProblems(window, look.highContrast ? 7.0 : 4.5))
                                        problems << QStringLiteral("%1 %2: %3").arg(picture, look.name(), problem);
                                });
        QCOMPARE(seen, 9 * Gallery::looks().size());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(WindowChecksTest)
#include "WindowChecksTest.moc"
