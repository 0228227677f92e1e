#include "Gallery.h"

#include "appearance/Appearance.h"
#include "ui/pages/PageContainer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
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

// Why the control does not show whole in its window as it opened, or
// nothing: no scroll area around it is scrolled.
QString hiddenAtFirst(QWidget* window, const QString& name)
{
    QWidget* found = control(window, name);
    if (!found || !found->isVisibleTo(window))
        return name + QStringLiteral(": missing");
    const QRect own(found->mapTo(window, QPoint(0, 0)), found->size());
    QRect shown = own & window->rect();
    for (QWidget* parent = found->parentWidget(); parent && parent != window; parent = parent->parentWidget())
        shown &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
    if (shown != own)
        return name + QStringLiteral(": %1 of %2 shows").arg(describe(shown), describe(own));
    return {};
}

// The scroll bars a player sees in the window, each named by its area.
QList<QScrollBar*> shownScrollBars(QWidget* window)
{
    QList<QScrollBar*> bars;
    for (QScrollBar* bar : window->findChildren<QScrollBar*>()) {
        if (bar->isVisibleTo(window) && bar->maximum() > bar->minimum())
            bars << bar;
    }
    return bars;
}

// The scroll area a bar belongs to (it sits in the area's bar container).
QWidget* areaOf(const QScrollBar* bar)
{
    return bar->parentWidget() ? bar->parentWidget()->parentWidget() : nullptr;
}

QString nameOf(const QWidget* area)
{
    return area->objectName().isEmpty() ? QString::fromLatin1(area->metaObject()->className()) : area->objectName();
}

// A shown scroll bar inside an area that shows one too: the player scrolls
// one area inside another.
QStringList nestedScrollBars(QWidget* window)
{
    const QList<QScrollBar*> bars = shownScrollBars(window);
    QStringList nested;
    for (QScrollBar* inner : bars) {
        for (QScrollBar* outer : bars) {
            QWidget* innerArea = areaOf(inner);
            QWidget* outerArea = areaOf(outer);
            if (innerArea && outerArea && innerArea != outerArea && outerArea->isAncestorOf(innerArea))
                nested << nameOf(innerArea) + QStringLiteral(" inside ") + nameOf(outerArea);
        }
    }
    return nested;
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
        QVERIFY2(screenNamed("Compact") && screenNamed("Laptop") && screenNamed("Desktop"), "the offscreen platform has not read " QUORVALE_SCREENS_FILE);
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

    // A new player on a small screen sees the Home page's main action and
    // the title bar's buttons as the window opens, without scrolling.
    void homeShowsItsMainActionUnscrolled()
    {
        QScreen* small = screenNamed("Compact");
        withWindow("main-window/home-first-size", [&](QWidget* shown) {
            QStringList problems = problemsOn(shown, small, {});
            for (const char* name : { "quorvaleHeroPlay", "quorvaleMenuToggle", "quorvaleProfileSwitch" }) {
                if (const QString problem = hiddenAtFirst(shown, QLatin1String(name)); !problem.isEmpty())
                    problems << problem;
            }
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        });
    }

    // Where the screen has room the Home page keeps its design: nothing
    // scrolls and the rail keeps its gaps.
    void homeKeepsItsDesignWhereThereIsRoom()
    {
        QScreen* desktop = screenNamed("Desktop");
        withWindow("main-window/home-first-size", [&](QWidget* shown) {
            moveTo(shown, desktop);
            const QStringList problems = problemsOn(shown, desktop, {});
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
            QCOMPARE(shownScrollBars(shown).size(), 0);
            auto* rail = shown->findChild<QWidget*>(QStringLiteral("quorvaleNewsRail"));
            QVERIFY(rail);
            auto* title = rail->findChild<QWidget*>(QStringLiteral("quorvalePanelTitle"));
            auto* account = rail->findChild<QWidget*>(QStringLiteral("quorvalePanelSelected"));
            QVERIFY(title && account);
            QCOMPARE(account->y() - title->geometry().bottom() - 1, 14);
            auto* play = shown->findChild<QWidget*>(QStringLiteral("quorvaleHeroPlay"));
            QVERIFY(play);
            QCOMPARE(play->height(), 52);
        });
    }

    // On the small screen no page of the main window scrolls inside another
    // scrolling area.
    void mainWindowPagesScrollOnce()
    {
        QScreen* small = screenNamed("Compact");
        withWindow("main-window/home-first-size", [&](QWidget* shown) {
            auto* stack = shown->findChild<QStackedWidget*>(QStringLiteral("quorvaleContentStack"));
            QVERIFY(stack);
            for (int page = 0; page < stack->count(); ++page) {
                stack->setCurrentIndex(page);
                QStringList problems = problemsOn(shown, small, {});
                problems << nestedScrollBars(shown);
                QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("page %1: ").arg(page) + problems.join(QLatin1Char('\n'))));
            }
        });
    }

    // On the small screen the library, whose cards fit, shows no scroll bar,
    // and a hub page that does not fit one, reaching the foot of the page.
    void mainWindowPagesShowOneBarOnlyWhereTheyDoNotFit()
    {
        QScreen* small = screenNamed("Compact");
        withWindow("main-window/home-first-size", [&](QWidget* shown) {
            auto* stack = shown->findChild<QStackedWidget*>(QStringLiteral("quorvaleContentStack"));
            QVERIFY(stack);
            for (int page = 0; page < stack->count(); ++page) {
                QWidget* each = stack->widget(page);
                const bool library = each->findChild<QWidget*>(QStringLiteral("quorvaleInstanceView")) != nullptr;
                const bool hub = each->findChild<QWidget*>(QStringLiteral("quorvaleHubPage")) != nullptr;
                if (!library && !hub)
                    continue;
                stack->setCurrentIndex(page);
                QStringList problems = problemsOn(shown, small, {});
                const QList<QScrollBar*> bars = shownScrollBars(shown);
                QStringList names;
                for (QScrollBar* bar : bars)
                    names << nameOf(areaOf(bar));
                if ((library && !bars.isEmpty()) || bars.size() > 1)
                    problems << QStringLiteral("scroll bars of ") + names.join(QLatin1String(", "));
                for (QScrollBar* bar : bars) {
                    const int foot = bar->mapTo(shown, QPoint(0, bar->height())).y();
                    const int pageFoot = stack->parentWidget()->mapTo(shown, QPoint(0, stack->parentWidget()->height())).y();
                    if (bar->orientation() == Qt::Vertical && foot < pageFoot - 1)
                        problems << QStringLiteral("%1's bar ends at %2, the page at %3").arg(nameOf(areaOf(bar))).arg(foot).arg(pageFoot);
                }
                QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("page %1: ").arg(page) + problems.join(QLatin1Char('\n'))));
            }
        });
    }

    // Settings on the small screen: one scroll bar where a page does not
    // fit, none where it does.
    void settingsPagesScrollOnce_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("fits");
        QTest::newRow("general") << "launcher-settings" << false;
        QTest::newRow("language") << "language-settings" << true;
        QTest::newRow("minecraft") << "minecraft-settings" << false;
        QTest::newRow("java") << "java-settings" << false;
        QTest::newRow("accounts") << "accounts" << false;
        QTest::newRow("proxy") << "proxy-settings" << false;
    }
    void settingsPagesScrollOnce()
    {
        QFETCH(QString, page);
        QFETCH(bool, fits);
        QScreen* small = screenNamed("Compact");
        withWindow("settings/window-general-1160", [&](QWidget* shown) {
            auto* container = shown->findChild<PageContainer*>();
            QVERIFY(container);
            container->selectPage(page);
            QStringList problems = problemsOn(shown, small, { "SAVE CHANGES", "CLOSE" });
            problems << nestedScrollBars(shown);
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
            if (fits) {
                QStringList bars;
                for (QScrollBar* bar : shownScrollBars(shown))
                    bars << nameOf(areaOf(bar));
                QVERIFY2(bars.isEmpty(), qPrintable(bars.join(QLatin1String(", "))));
            }
        });
    }

    // Dialogs too tall for the small screen but not too wide, made as small
    // as a player can: their content keeps its width and scrolls only down.
    void tallDialogsKeepTheirWidthAtTheirMinimum_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("mod list") << "dialogs2/modlist-csv";
        QTest::newRow("pack export") << "dialogs2/export-pack-modrinth";
    }
    void tallDialogsKeepTheirWidthAtTheirMinimum()
    {
        QFETCH(QString, window);
        QScreen* small = screenNamed("Compact");
        withWindow(window, [&](QWidget* shown) {
            QStringList problems = problemsOn(shown, small, {});
            shown->resize(shown->minimumSize());
            settle();
            for (QScrollBar* bar : shownScrollBars(shown)) {
                if (bar->orientation() == Qt::Horizontal)
                    problems << QStringLiteral("%1 scrolls %2 px sideways in a window %3 wide")
                                    .arg(nameOf(areaOf(bar)))
                                    .arg(bar->maximum())
                                    .arg(shown->width());
            }
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        });
    }

    // Any window whose part that scrolls when cramped holds pages, one of
    // them too tall for the small screen: the shown page that scrolls by
    // itself is the only thing that scrolls, and a short one not at all.
    void crampedPartScrollsOnce_data()
    {
        QTest::addColumn<bool>("tallPage");
        QTest::newRow("page that scrolls by itself") << true;
        QTest::newRow("short page") << false;
    }
    void crampedPartScrollsOnce()
    {
        QFETCH(bool, tallPage);
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel(QStringLiteral("Title"), &dialog));
        auto* part = new QFrame(&dialog);
        part->setProperty("quorvaleScrollsWhenCramped", true);
        auto* stack = new QStackedLayout(part);
        auto* page = new QWidget;
        auto* rows = new QVBoxLayout(page);
        for (int row = 0; row < (tallPage ? 60 : 3); ++row)
            rows->addWidget(new QPushButton(QStringLiteral("Row %1").arg(row), page));
        if (tallPage) {
            auto* own = new QScrollArea;
            own->setObjectName(QStringLiteral("ownScroll"));
            own->setWidgetResizable(true);
            own->setWidget(page);
            stack->addWidget(own);
        } else {
            stack->addWidget(page);
        }
        // Another page, not shown, too tall for the screen.
        auto* tall = new QWidget;
        tall->setMinimumHeight(700);
        stack->addWidget(tall);
        layout->addWidget(part, 1);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        layout->addWidget(buttons);
        dialog.setMinimumSize(900, 800);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QStringList problems = problemsOn(&dialog, screenNamed("Compact"), { "OK", "Cancel" });
        problems << nestedScrollBars(&dialog);
        QStringList bars;
        for (QScrollBar* bar : shownScrollBars(&dialog))
            bars << nameOf(areaOf(bar));
        if (!tallPage && !bars.isEmpty())
            problems << QStringLiteral("scroll bars of ") + bars.join(QLatin1String(", "));
        if (tallPage && bars != QStringList{ QStringLiteral("ownScroll") })
            problems << QStringLiteral("scroll bars of ") + bars.join(QLatin1String(", "));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(SmallScreenTest)
#include "SmallScreenTest.moc"
