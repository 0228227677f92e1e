#include "Gallery.h"

#include "appearance/Appearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <functional>

namespace {

void settle()
{
    for (int turn = 0; turn < 3; ++turn) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

QScreen* screenNamed(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

QString describe(const QRect& rect)
{
    return QStringLiteral("%1x%2 at %3,%4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y());
}

// The control by object name, else the button with that text.
QWidget* control(QWidget* window, const QString& name)
{
    if (auto* named = window->findChild<QWidget*>(name))
        return named;
    for (auto* button : window->findChildren<QAbstractButton*>()) {
        if (button->text().remove(QLatin1Char('&')) == name)
            return button;
    }
    return nullptr;
}

// Why a player cannot get to the control, or nothing: it shows and lies
// wholly inside its window once every scroll area around it has scrolled to it.
QString unreachable(QWidget* window, const QString& name)
{
    QWidget* found = control(window, name);
    if (!found)
        return name + QStringLiteral(": missing");
    if (!found->isVisibleTo(window))
        return name + QStringLiteral(": hidden");
    for (QWidget* parent = found->parentWidget(); parent && parent != window; parent = parent->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(parent))
            scroll->ensureWidgetVisible(found, 0, 0);
    }
    settle();
    const QRect own(found->mapTo(window, QPoint(0, 0)), found->size());
    QRect shown = own;
    for (QWidget* parent = found->parentWidget(); parent && parent != window; parent = parent->parentWidget())
        shown &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
    shown &= window->rect();
    if (shown != own)
        return name + QStringLiteral(": %1 of it shows in a window of %2x%3")
                          .arg(describe(shown))
                          .arg(window->width())
                          .arg(window->height());
    return {};
}

// What is wrong with the shown window on the screen: its frame past the
// available area, a key control out of reach.
QStringList problemsOn(QWidget* window, QScreen* screen, const QStringList& controls)
{
    settle();
    QStringList problems;
    if (window->screen() != screen)
        problems << QStringLiteral("on the screen %1").arg(window->screen()->name());
    const QRect area = screen->availableGeometry();
    if (!area.contains(window->frameGeometry()))
        problems << QStringLiteral("frame %1 outside %2").arg(describe(window->frameGeometry()), describe(area));
    for (const QString& name : controls) {
        if (const QString problem = unreachable(window, name); !problem.isEmpty())
            problems << problem;
    }
    return problems;
}

// Takes the shown window to the screen, as a player dragging it there.
void moveTo(QWidget* window, QScreen* screen)
{
    window->windowHandle()->setScreen(screen);
    window->move(screen->availableGeometry().topLeft());
    settle();
}

}  // namespace

// The main windows on a 1024 x 600 screen, and on a 1280 x 800 one beside
// it: inside the screen, frame included, with their main buttons within reach.
class SmallScreenTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

public:
    // Before the application: the platform gets the two screens.
    static void initMain() { qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" QUORVALE_SCREENS_FILE); }

private:
    // Builds the window of a gallery picture with the gallery's fixtures and
    // hands it to check while it shows, on the screen it opened on.
    static void withWindow(const QString& window, const std::function<void(QWidget*)>& check)
    {
        const QStringList parts = window.split(QLatin1Char('/'));
        const auto area = std::find_if(Gallery::areas().begin(), Gallery::areas().end(),
                                       [&](const Gallery::Area& each) { return each.name == parts.first(); });
        QVERIFY2(area != Gallery::areas().end(), qPrintable(window));
        bool seen = false;
        Gallery::inspectArea(*area, { parts.last() }, [&](const QString&, QWidget* shown) {
            seen = true;
            check(shown);
        });
        QVERIFY2(seen, qPrintable(window));
    }

    // Each window with its key controls and the minimum it asks for (zero
    // where it sets none of its own or takes it from the screen).
    static void windowTable()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<QSize>("minimum");
        QTest::newRow("main window") << "main-window/home-first-size"
                                     << QStringList{ "quorvaleHeroPlay", "quorvaleMenuToggle", "quorvaleProfileSwitch" }
                                     << QSize(1060, 700);
        QTest::newRow("instance window") << "instance-window/window-idle-overview" << QStringList{ "quorvalePlayButton", "backButton" }
                                         << QSize(1040, 720);
        QTest::newRow("settings") << "settings/window-general-1160" << QStringList{ "SAVE CHANGES", "CLOSE" } << QSize();
        QTest::newRow("appearance studio") << "appearance-studio/studio-lower-controls" << QStringList{ "Save", "Cancel", "Apply" } << QSize();
        QTest::newRow("new instance") << "new-instance-pages/dialog-first-size" << QStringList{ "CREATE INSTANCE", "Cancel" } << QSize();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath("config"));
        QSettings(QStringLiteral("Quorvale"), QStringLiteral("Appearance")).setValue("reducedMotion", true);
        Quorvale::Appearance::install();
        QVERIFY2(screenNamed("Compact") && screenNamed("Laptop"), "the offscreen platform has not read " QUORVALE_SCREENS_FILE);
        QCOMPARE(screenNamed("Compact")->availableGeometry().size(), QSize(1024, 600));
    }

    // Opened on the small screen, each window fits it and its content scrolls
    // where it must, its main buttons within reach.
    void fitsTheSmallScreen_data() { windowTable(); }
    void fitsTheSmallScreen()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, controls);
        QScreen* small = screenNamed("Compact");
        withWindow(window, [&](QWidget* shown) {
            const QStringList problems = problemsOn(shown, small, controls);
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        });
    }

    // Where the screen has room, a window keeps the minimum it asks for and
    // opens inside the screen; taken to the small screen it fits that one,
    // and back on the larger one it gets its own minimum again.
    void keepsItsSizeWhereThereIsRoom_data() { windowTable(); }
    void keepsItsSizeWhereThereIsRoom()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, controls);
        QFETCH(QSize, minimum);
        QScreen* small = screenNamed("Compact");
        QScreen* laptop = screenNamed("Laptop");
        withWindow(window, [&](QWidget* shown) {
            moveTo(shown, laptop);
            QStringList problems = problemsOn(shown, laptop, controls);
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
            const QSize own = shown->minimumSize();
            if (minimum.isValid())
                QCOMPARE(own, minimum);
            moveTo(shown, small);
            problems = problemsOn(shown, small, controls);
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
            moveTo(shown, laptop);
            problems = problemsOn(shown, laptop, controls);
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
            QCOMPARE(shown->minimumSize(), own);
        });
    }
};

QTEST_MAIN(SmallScreenTest)
#include "SmallScreenTest.moc"
