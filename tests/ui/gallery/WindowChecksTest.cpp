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

void setHighContrast(bool on)
{
    QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance")).setValue(QStringLiteral("highContrast"), on);
}

// The studio's presets differ in their accent.
const char* const presetAccents[] = { "#f472b6", "#eeeeee", "#b48aff", "#70d9f8" };

} // namespace

// The windows' layout at their default and minimum sizes, and their text
// contrast in every colour preset, with and without high contrast.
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

    void cleanup()
    {
        setHighContrast(false);
        Quorvale::Appearance::setTheme(Quorvale::Appearance::defaultTheme());
    }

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

    // Every other window of the gallery at the size it is shot at, in the
    // default colours: each area is a row.
    void everyArea_data()
    {
        QTest::addColumn<QString>("name");
        for (const Gallery::Area& candidate : Gallery::areas())
            QTest::newRow(qPrintable(candidate.name)) << candidate.name;
    }
    void everyArea()
    {
        QFETCH(QString, name);
        const Gallery::Area* chosen = area(name);
        QStringList shots;
        for (const Gallery::Shot& shot : chosen->shots())
            shots << shot.name;
        QStringList problems;
        Gallery::inspectArea(*chosen, shots, [&](const Gallery::Shot& shot, QWidget* window) {
            for (const QString& problem : Gallery::layoutProblems(window))
                problems << shot.name + " layout: " + problem;
            for (const QString& problem : Gallery::contrastProblems(window, 4.5))
                problems << shot.name + " contrast: " + problem;
        });
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void settingsWindow_data()
    {
        QTest::addColumn<QString>("shot");
        for (const char* page : { "general", "appearance", "accounts", "language", "proxy" })
            for (const char* size : { "1160", "980" })
                QTest::addRow("%s %s", page, size) << QStringLiteral("window-%1-%2").arg(page, size);
    }
    void settingsWindow()
    {
        QFETCH(QString, shot);
        const Gallery::Area* settings = area(QStringLiteral("settings"));
        QVERIFY(settings);
        QStringList problems;
        int seen = 0;
        Gallery::inspectArea(*settings, { shot }, [&](const Gallery::Shot&, QWidget* window) {
            ++seen;
            for (const QString& problem : Gallery::layoutProblems(window))
                problems << "layout: " + problem;
            for (bool high : { false, true }) {
                setHighContrast(high);
                for (const char* accent : presetAccents) {
                    QJsonObject theme = Quorvale::Appearance::defaultTheme();
                    theme.insert(QStringLiteral("accent"), QString::fromLatin1(accent));
                    theme.insert(QStringLiteral("button"), QString::fromLatin1(accent));
                    Quorvale::Appearance::setTheme(theme);
                    QApplication::processEvents();
                    for (const QString& problem : Gallery::contrastProblems(window, high ? 7.0 : 4.5))
                        problems << QStringLiteral("%1 %2: %3").arg(high ? "high contrast" : "contrast", accent, problem);
                }
            }
            setHighContrast(false);
            Quorvale::Appearance::setTheme(Quorvale::Appearance::defaultTheme());
        });
        QCOMPARE(seen, 1);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(WindowChecksTest)
#include "WindowChecksTest.moc"
