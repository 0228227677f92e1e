/*
 * Checks the page container piece by piece: its widgets, page selection, filtering, section jumps,
 * captions, closing protocol, and the models and delegate under the strip. Most tests build a
 * provider of recording pages, adjust the pages through its build hook, then hand it to a
 * container and compare the journal or the widgets with what is expected. The hook has to be set
 * before the container, which asks for the pages as it is built. The journal is cleared before a
 * step when earlier notices would blur the result.
 */
#include "RecordingPages.h"

#include "buildconfig/BuildConfigOverride.h"
#include "ui/pages/PageContainer.h"
#include "ui/pages/PageEntryFilterModel.h"
#include "ui/pages/PageModel.h"
#include "ui/pages/PageView.h"
#include "ui/pages/PageViewDelegate.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

QString caption(PageContainer& container)
{
    return container.findChild<QLabel*>(QStringLiteral("quorvaleSettingsTitle"))->text();
}

// Returns the items in picker order, with the prompt first; tests that compare sections take the
// prompt off.
QStringList pickerItems(PageContainer& container)
{
    auto* picker = container.findChild<QComboBox*>(QStringLiteral("quorvaleSectionPicker"));
    QStringList items;
    for (int i = 0; i < picker->count(); ++i)
        items.append(picker->itemText(i));
    return items;
}

// A window around the container that answers its close requests.
class CountingParent : public BasePageContainer {
public:
    // The page functions are stubs, since the close request is the one call these tests send to a
    // parent.
    bool selectPage(const QString&) override { return false; }
    BasePage* selectedPage() const override { return nullptr; }
    BasePage* getPage(const QString&) override { return nullptr; }
    void refreshContainer() override {}
    bool requestClose() override
    {
        // Counted so that a test can tell one forwarded request from none or several; the answer
        // is always yes.
        ++requests;
        return true;
    }
    int requests = 0;
};

// Fills a page with a tab widget: "Network" on the first tab, "&Advanced"
// far down a scroll area on the second, and a box without a title.
void buildSections(RecordingPage* page)
{
    // The two titled boxes lie on different tabs, so a jump to the second has to change the tab
    // and also scroll.
    auto* layout = new QVBoxLayout(page);
    auto* tabs = new QTabWidget(page);
    tabs->setObjectName(QStringLiteral("tabs"));
    layout->addWidget(tabs);

    auto* first = new QWidget;
    auto* firstLayout = new QVBoxLayout(first);
    auto* network = new QGroupBox(QStringLiteral("Network"), first);
    new QVBoxLayout(network);
    network->layout()->addWidget(new QLineEdit(network));
    firstLayout->addWidget(network);
    // A box without a title has no name to offer, and the section test expects it to be missing
    // from the picker.
    firstLayout->addWidget(new QGroupBox(first));
    tabs->addTab(first, QStringLiteral("General"));

    // Made without a parent; the tab widget takes it over in addTab() below, as the scroll area
    // takes over its inner widget.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("scroll"));
    scroll->setWidgetResizable(true);
    auto* inner = new QWidget;
    auto* innerLayout = new QVBoxLayout(inner);
    auto* filler = new QWidget(inner);
    // Taller than the 480 and 600 pixel containers in these tests, so the box below it starts out
    // of sight.
    filler->setMinimumHeight(3000);
    innerLayout->addWidget(filler);
    auto* advanced = new QGroupBox(QStringLiteral("&Advanced"), inner);
    advanced->setObjectName(QStringLiteral("advanced"));
    new QVBoxLayout(advanced);
    advanced->layout()->addWidget(new QLineEdit(advanced));
    innerLayout->addWidget(advanced);
    scroll->setWidget(inner);
    tabs->addTab(scroll, QStringLiteral("More"));
}

} // namespace

class UrlRecorder : public QObject {
    Q_OBJECT
public slots:
    // QDesktopServices calls this by its name as a string, so it has to remain a slot named "open"
    // that takes one URL. Renaming it would still compile.
    void open(const QUrl& url) { urls.append(url); }

public:
    QList<QUrl> urls;
};

class PageContainerTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_settings;

private slots:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        // Comes before the first container is made. Where Qt stores native settings in files, they
        // go to the temporary folder and one run leaves nothing for the next.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }

    void widgetTree_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("className");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("gridRow");
        // A row of -1 means that the grid place is not checked, because the widget sits deeper or
        // its place does not matter here.
        QTest::newRow("header") << "quorvalePageHeader" << "QFrame" << true << 0;
        QTest::newRow("caption") << "quorvaleSettingsTitle" << "QLabel" << true << -1;
        QTest::newRow("version tag") << "quorvaleVersionTag" << "QLabel" << false << -1;
        QTest::newRow("search") << "quorvaleCategorySearch" << "QLineEdit" << true << -1;
        // Neither page has a titled box, so the picker exists but stays hidden.
        QTest::newRow("picker without sections") << "quorvaleSectionPicker" << "QComboBox" << false << -1;
        QTest::newRow("strip") << "quorvalePageNav" << "PageView" << true << 1;
        QTest::newRow("canvas") << "quorvaleSettingsCanvas" << "QFrame" << true << 2;
        // Present in each container yet hidden here, because this test does not turn on the
        // workspace shell.
        QTest::newRow("group bar") << "quorvaleGroupBar" << "QFrame" << false << -1;
    }

    void widgetTree()
    {
        QFETCH(QString, objectName);
        QFETCH(QString, className);
        QFETCH(bool, visible);
        QFETCH(int, gridRow);
        QStringList journal;
        RecordingProvider provider({ "a=Alpha", "b=Beta" }, &journal);
        PageContainer container(&provider);
        // Needed for the visible column: a child of a window that was never shown reports false
        // from isVisible().
        container.show();

        auto* widget = container.findChild<QWidget*>(objectName);
        QVERIFY(widget);
        // Accepts a subclass as well, so a row names the least type the widget must have.
        QVERIFY(widget->inherits(className.toLatin1()));
        QCOMPARE(widget->isVisible(), visible);
        if (gridRow >= 0) {
            auto* grid = qobject_cast<QGridLayout*>(container.layout());
            int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
            // Works for direct items of the grid. For a nested widget indexOf() would give -1 and
            // the row would stay at -1.
            grid->getItemPosition(grid->indexOf(widget), &row, &column, &rowSpan, &columnSpan);
            QCOMPARE(row, gridRow);
            QCOMPARE(column, 0);
        }
    }

    void texts()
    {
        QStringList journal;
        RecordingProvider provider({ "a=<b>Alpha</b>", "b=Beta" }, &journal);
        PageContainer container(&provider);

        // The tag is hidden in the plain container, but its text is set all the same.
        QCOMPARE(container.findChild<QLabel*>(QStringLiteral("quorvaleVersionTag"))->text(),
                 QStringLiteral("FABRIC  /  1.21.11"));
        auto* search = container.findChild<QLineEdit*>(QStringLiteral("quorvaleCategorySearch"));
        QCOMPARE(search->placeholderText(), QStringLiteral("Find a category…"));
        QCOMPARE(search->maximumWidth(), 240);
        QVERIFY(search->isClearButtonEnabled());
        QVERIFY(!search->accessibleName().isEmpty());
        auto* picker = container.findChild<QComboBox*>(QStringLiteral("quorvaleSectionPicker"));
        // With no sections the picker still holds its prompt, so it is never quite empty.
        QCOMPARE(pickerItems(container), QStringList{ QStringLiteral("Jump to section…") });
        QCOMPARE(picker->minimumWidth(), 190);
        QCOMPARE(picker->maximumWidth(), 260);
        QVERIFY(!picker->accessibleName().isEmpty());
        QVERIFY(container.findChild<QFrame*>(QStringLiteral("quorvalePageHeader"))->property("quorvaleContainerHeader").toBool());

        // A page's name is shown as it is, never as markup.
        auto* title = container.findChild<QLabel*>(QStringLiteral("quorvaleSettingsTitle"));
        QCOMPARE(title->text(), QStringLiteral("<b>Alpha</b>"));
        QCOMPARE(title->textFormat(), Qt::PlainText);
        QCOMPARE(title->font().weight(), QFont::Bold);

        auto* strip = container.findChild<PageView*>(QStringLiteral("quorvalePageNav"));
        // The container was not shown, so the height has to be fixed when the strip is made and
        // cannot come from a later layout pass.
        QCOMPARE(strip->height(), 64);
        QCOMPARE(strip->iconSize(), QSize(24, 24));
        QCOMPARE(strip->property("_kde_side_panel_view").toBool(), false);
        QVERIFY(!strip->accessibleName().isEmpty());
        // The style is a dynamic property on the strip: false before this call and true after it.
        container.setSidePanelStyle(true);
        QCOMPARE(strip->property("_kde_side_panel_view").toBool(), true);
    }

    // A page that asks to scroll keeps its controls at their size hints in a
    // small window; other pages sit in the stack as they are.
    void scrollingPageKeepsItsHeight()
    {
        QStringList journal;
        RecordingProvider provider({ "a=Alpha", "b=Beta" }, &journal);
        provider.build = [](RecordingPage* page) {
            auto* layout = new QVBoxLayout(page);
            // Twelve buttons in a column, with the header and the strip above them, are meant to
            // ask for more than a 300 pixel window can give.
            for (int i = 0; i < 12; ++i)
                layout->addWidget(new QPushButton(QStringLiteral("Button %1").arg(i), page));
            // Set inside the hook, so the container finds the property when it places the page in
            // its stack.
            if (page->id() == QStringLiteral("a"))
                page->setProperty("quorvaleScrollingPage", true);
        };
        PageContainer container(&provider, QStringLiteral("a"));
        container.resize(500, 300);
        container.show();
        QVERIFY(QTest::qWaitForWindowExposed(&container));
        RecordingPage* scrolled = provider.page(QStringLiteral("a"));
        // A scroll area puts its widget inside a viewport, so the area itself is the grandparent
        // of the page.
        QVERIFY(qobject_cast<QScrollArea*>(scrolled->parentWidget()->parentWidget()));
        QVERIFY(!qobject_cast<QScrollArea*>(provider.page(QStringLiteral("b"))->parentWidget()->parentWidget()));
        // Without scrolling the layout would squeeze the buttons below their least height to fit
        // them all in.
        for (QPushButton* button : scrolled->findChildren<QPushButton*>())
            QVERIFY2(button->height() >= button->minimumSizeHint().height(), qPrintable(button->text()));
    }

    // A strip a little narrower than its tabs with their extra room packs them
    // so every tab stays in sight; a wide one keeps the room.
    void stripPacksItsTabsBeforeScrolling_data()
    {
        QTest::addColumn<bool>("narrow");
        QTest::newRow("roomy") << false;
        QTest::newRow("one pixel short") << true;
    }
    void stripPacksItsTabsBeforeScrolling()
    {
        QFETCH(bool, narrow);
        QStringList journal;
        RecordingProvider provider({ "general=General", "language=Language", "appearance=Appearance", "minecraft=Minecraft",
                                     "java=Java", "accounts=Accounts", "services=Services", "tools=Tools", "proxy=Proxy" },
                                   &journal);
        PageContainer container(&provider, QStringLiteral("general"));
        // Starts wide in both rows, so that the widths summed below are those of tabs with their
        // full room.
        container.resize(3000, 400);
        container.show();
        QVERIFY(QTest::qWaitForWindowExposed(&container));
        auto* strip = container.findChild<PageView*>(QStringLiteral("quorvalePageNav"));
        QVERIFY(strip);
        QAbstractItemModel* model = strip->model();
        const int tabs = model->rowCount();
        QCOMPARE(tabs, 9);
        int needed = 0;
        for (int row = 0; row < tabs; ++row)
            needed += strip->visualRect(model->index(row, 0)).width();
        if (narrow) {
            // The part of the container's width that the strip's viewport does not get, such as
            // margins and borders.
            const int frame = container.width() - strip->viewport()->width();
            // Leaves the viewport exactly one pixel short. If the tabs need 1000 pixels and the
            // frame takes 20, the container becomes 1019 wide and the viewport 999.
            container.resize(frame + needed - 1, 400);
            // The resize leaves layout work in the event queue; it has to run before the tabs are
            // measured again.
            QApplication::sendPostedEvents();
            QApplication::processEvents();
        }
        const QRect last = strip->visualRect(model->index(tabs - 1, 0));
        // QRect::right() is the last pixel inside the tab, so being below the viewport width means
        // the whole tab is in sight.
        QVERIFY2(last.right() < strip->viewport()->width(), qPrintable(QString::number(last.right())));
        QVERIFY(!strip->horizontalScrollBar()->isVisible());
        for (int row = 0; row < tabs; ++row) {
            const int width = strip->visualRect(model->index(row, 0)).width();
            // In the narrow strip each tab must stay under 118 pixels, the least width of 100 plus
            // the 18 the delegate adds to the style's width. In the wide strip none may fall below
            // 100.
            QVERIFY2(narrow ? width < 100 + 18 : width >= 100, qPrintable(QString::number(width)));
        }
    }

    void emptyProvider()
    {
        QStringList journal;
        RecordingProvider provider({}, &journal);
        PageContainer container(&provider);
        // With no pages there is no selection, and each call below has to cope with that:
        // selecting fails, and refreshing changes nothing.
        QVERIFY(!container.selectedPage());
        QCOMPARE(caption(container), QString());
        QVERIFY(container.getPages().isEmpty());
        QVERIFY(!container.selectPage(QStringLiteral("a")));
        container.refreshContainer();
        QVERIFY(!container.selectedPage());
        QVERIFY(journal.isEmpty());
    }

    void selectPage_data()
    {
        QTest::addColumn<QString>("hiddenId");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("result");
        QTest::newRow("listed page") << "" << "" << "c" << "c" << true;
        // An id that is not listed still succeeds: the first listed page is selected instead.
        QTest::newRow("unknown id falls back") << "" << "" << "zz" << "a" << true;
        QTest::newRow("ids are case-sensitive") << "" << "" << "C" << "a" << true;
        QTest::newRow("hidden page falls back") << "c" << "" << "c" << "a" << true;
        // "ta" is part of Beta and Delta, so Alpha is not listed and the first page left is Beta.
        QTest::newRow("searched away falls back") << "" << "ta" << "a" << "b" << true;
        // No page name holds "zzz", so there is nothing to fall back to: the call fails and the
        // current page stays.
        QTest::newRow("nothing listed") << "" << "zzz" << "c" << "a" << false;
    }

    void selectPage()
    {
        QFETCH(QString, hiddenId);
        QFETCH(QString, search);
        QFETCH(QString, requested);
        QFETCH(QString, expected);
        QFETCH(bool, result);
        QStringList journal;
        RecordingProvider provider({ "a=Alpha", "b=Beta", "c=Gamma", "d=Delta" }, &journal);
        // No page has an empty id, so an empty hiddenId hides nothing.
        provider.build = [&](RecordingPage* page) { page->shown = page->id() != hiddenId; };
        PageContainer container(&provider, QStringLiteral("a"));
        container.findChild<QLineEdit*>(QStringLiteral("quorvaleCategorySearch"))->setText(search);
        // Moves to Delta, which the search still lists, so that ending on Beta can only come from
        // the call under test. The row that lists nothing skips this, as there is no page to move
        // to.
        if (!search.isEmpty() && result)
            container.selectPage(QStringLiteral("d"));

        QCOMPARE(container.selectPage(requested), result);
        QCOMPARE(currentId(container), expected);
        // The caption must follow the page really selected, not the id that was asked for.
        QCOMPARE(caption(container), provider.page(expected)->name);
    }

    // Pages never shown get the resizes they missed while the container
    // idles after it shows, so the first page switch's fade does not send
    // them all in one frame.
    void hiddenPagesGetTheirGeometryWhileIdle()
    {
        QStringList journal;
        RecordingProvider provider({ "a=Alpha", "b=Beta", "c=Gamma" }, &journal);
        provider.build = [](RecordingPage* page) { buildSections(page); };
        PageContainer container(&provider, QStringLiteral("a"));
        container.resize(800, 600);
        // Counts the page and its descendants that still owe a resize event. Qt sets this
        // attribute when a hidden widget gets a new size and sends the event when the widget is
        // shown.
        const auto pending = [](QWidget* page) {
            QList<QWidget*> widgets = page->findChildren<QWidget*>();
            widgets << page;
            return std::count_if(widgets.cbegin(), widgets.cend(), [](QWidget* widget) {
                return widget->testAttribute(Qt::WA_PendingResizeEvent);
            });
        };
        // Makes sure there is something owed at the start; otherwise the zero counts below would
        // prove nothing.
        QVERIFY(pending(provider.page("c")) > 0);
        container.show();
        QVERIFY(!provider.page("c")->isVisible());
        // The macro runs the event loop between tries, which gives the container the idle time it
        // needs.
        QTRY_COMPARE(pending(provider.page("b")), 0);
        QTRY_COMPARE(pending(provider.page("c")), 0);
        // The sizes must arrive without the page being shown; showing it would clear the counts as
        // well.
        QVERIFY(!provider.page("c")->isVisible());
        // Shown later, the page lays out as before.
        QVERIFY(container.selectPage(QStringLiteral("c")));
        QTRY_VERIFY(provider.page("c")->isVisible());
        QCOMPARE(provider.page("c")->findChild<QTabWidget*>(QStringLiteral("tabs"))->size().isEmpty(), false);
    }

    void getPageAndClose()
    {
        QStringList journal;
        RecordingProvider provider({ "a", "b" }, &journal);
        PageContainer container(&provider);
        QCOMPARE(container.getPage(QStringLiteral("b")), provider.page(QStringLiteral("b")));
        // Ids are compared with case, and unlike selectPage() this lookup has no fallback: an
        // unknown id gives null.
        QVERIFY(!container.getPage(QStringLiteral("B")));
        QCOMPARE(container.getPages().size(), 2);
        QCOMPARE(provider.page(QStringLiteral("b"))->ownerContainer, static_cast<BasePageContainer*>(&container));
        // The container has no parent here, so it is itself the window around its pages.
        QCOMPARE(provider.page(QStringLiteral("b"))->parentWidget()->window(), &container);

        // Without a parent container there is nobody to close the window, so the answer is no.
        QVERIFY(!container.requestClose());
        CountingParent parent;
        container.setParentContainer(&parent);
        // The page knows its container only. The request goes from there to the parent, whose yes
        // comes back as the result.
        QVERIFY(provider.page(QStringLiteral("a"))->ownerContainer->requestClose());
        QCOMPARE(parent.requests, 1);
    }

    void notificationOrder()
    {
        QStringList journal;
        RecordingProvider provider({ "a", "b", "c" }, &journal);
        // All pages start hidden, so nothing is selected although "b" was asked for.
        provider.build = [](RecordingPage* page) { page->shown = false; };
        PageContainer container(&provider, QStringLiteral("b"));
        QVERIFY(!container.selectedPage());
        connect(&container, &PageContainer::selectedPageChanged, this, [&](BasePage* previous, BasePage* selected) {
            // The previous page can be null, as in the first step below; the selected one is used
            // unchecked because each change in this test ends on a page.
            journal.append(QStringLiteral("changed:%1>%2").arg(previous ? previous->id() : QStringLiteral("null"), selected->id()));
        });

        for (RecordingPage* page : std::as_const(provider.made))
            page->shown = true;
        // Pages do not announce that they are shown again; the container finds out when it
        // refreshes.
        container.refreshContainer();
        // The first listed page wins, not the "b" given at the start. The signal comes before the
        // page is told that it opened.
        QCOMPARE(journal, (QStringList{ "changed:null>a", "open:a" }));

        journal.clear();
        QVERIFY(container.selectPage(QStringLiteral("c")));
        // The order of a switch: the signal first, then the old page closes, then the new one
        // opens.
        QCOMPARE(journal, (QStringList{ "changed:a>c", "close:a", "open:c" }));
        QVERIFY(provider.page(QStringLiteral("c"))->isCurrent);
        QVERIFY(!provider.page(QStringLiteral("a"))->isCurrent);

        // The current tab again: nothing.
        journal.clear();
        auto* strip = container.findChild<PageView*>(QStringLiteral("quorvalePageNav"));
        // Shown only now, because the mouse clicks need a strip that has been laid out.
        container.show();
        QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, strip->visualRect(strip->currentIndex()).center());
        QVERIFY(container.selectPage(QStringLiteral("c")));
        QVERIFY(journal.isEmpty());

        // A click on another tab switches.
        QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, strip->visualRect(strip->model()->index(1, 0)).center());
        // With no search typed and no page hidden, row 1 of the strip is "b".
        QCOMPARE(journal, (QStringList{ "changed:c>b", "close:c", "open:b" }));
    }

    void filtering_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("nothing typed") << "" << QStringList{ "Java", "Launcher", "Proxy" };
        // Java and Launcher hold an "a" and Proxy does not. Language would match too, but it is
        // hidden.
        QTest::newRow("part of names") << "a" << QStringList{ "Java", "Launcher" };
        QTest::newRow("case ignored") << "JAVA" << QStringList{ "Java" };
        // The text matches Language alone, and a search does not bring back a hidden page, so the
        // list is empty.
        QTest::newRow("hidden page never shows") << "lang" << QStringList{};
    }

    void filtering()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        QStringList journal;
        RecordingProvider provider({ "java=Java", "launcher=Launcher", "language=Language", "proxy=Proxy" }, &journal);
        provider.build = [](RecordingPage* page) { page->shown = page->id() != QLatin1String("language"); };
        PageContainer container(&provider);
        auto* search = container.findChild<QLineEdit*>(QStringLiteral("quorvaleCategorySearch"));
        // An empty string sends no keys, so the first row checks the unfiltered list.
        QTest::keyClicks(search, typed);
        QCOMPARE(listed(container), names);

        // Escape empties the search first.
        QTest::keyClick(search, Qt::Key_Escape);
        QCOMPARE(search->text(), QString());
        // Clearing the search brings back the shown pages in the provider's order, still without
        // Language.
        QCOMPARE(listed(container), (QStringList{ "Java", "Launcher", "Proxy" }));
    }

    void refresh_data()
    {
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("notices");
        // Hiding a page that is not current changes the strip but sends no notices.
        QTest::newRow("another page hides") << QStringList{ "b" } << "c" << QStringList{};
        QTest::newRow("current page hides") << QStringList{ "c" } << "a" << QStringList{ "close:c", "open:a" };
        // With nowhere to go the container keeps its current page and does not close it, even
        // though the strip is empty.
        QTest::newRow("every page hides") << QStringList{ "a", "b", "c" } << "c" << QStringList{};
    }

    void refresh()
    {
        QFETCH(QStringList, hidden);
        QFETCH(QString, expected);
        QFETCH(QStringList, notices);
        QStringList journal;
        RecordingProvider provider({ "a", "b", "c" }, &journal);
        PageContainer container(&provider, QStringLiteral("c"));
        // Drops the notice sent when "c" was opened, so that only those from the refresh are
        // compared.
        journal.clear();
        for (const QString& id : hidden)
            provider.page(id)->shown = false;
        container.refreshContainer();
        QCOMPARE(currentId(container), expected);
        QCOMPARE(journal, notices);
        // Works because the hidden ids in each row are distinct and all exist: hiding one of three
        // leaves two.
        QCOMPARE(listed(container).size(), 3 - hidden.size());
    }

    void sectionJump()
    {
        QStringList journal;
        RecordingProvider provider({ "a=Java", "b=Proxy" }, &journal);
        provider.build = [](RecordingPage* page) {
            if (page->id() == QLatin1String("a"))
                buildSections(page);
        };
        PageContainer container(&provider);
        container.resize(640, 480);
        container.show();
        // Focus is checked further down, and a window that is not active has no focus widget.
        QVERIFY(QTest::qWaitForWindowActive(&container));

        auto* picker = container.findChild<QComboBox*>(QStringLiteral("quorvaleSectionPicker"));
        // Boxes come in child order, which a tab widget changes as it raises its pages.
        QStringList items = pickerItems(container);
        // The prompt has to be first whatever the order of the boxes, so it is taken off before
        // the rest are sorted.
        QCOMPARE(items.takeFirst(), QStringLiteral("Jump to section…"));
        items.sort();
        // Two items from three boxes: the untitled one is left out, and "&Advanced" loses its
        // mnemonic mark.
        QCOMPARE(items, (QStringList{ "Advanced", "Network" }));
        QVERIFY(picker->isVisible());

        auto* page = provider.page(QStringLiteral("a"));
        auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("tabs"));
        auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("scroll"));
        auto* advanced = page->findChild<QGroupBox*>(QStringLiteral("advanced"));
        // The starting state, so that the tab and the scroll position checked after the jump are
        // known to be its work.
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(scroll->verticalScrollBar()->value(), 0);

        // Down to "Advanced": its tab is chosen and the box scrolled to.
        for (int i = 0; i < picker->count() && picker->currentText() != QLatin1String("Advanced"); ++i)
            QTest::keyClick(picker, Qt::Key_Down);
        QCOMPARE(tabs->currentIndex(), 1);
        QVERIFY(scroll->verticalScrollBar()->value() > 0);
        QWidget* focus = QApplication::focusWidget();
        // The focus may land on the box itself or on the line edit inside it; both count as
        // arriving.
        QVERIFY(focus == advanced || advanced->isAncestorOf(focus));

        // The first item goes nowhere.
        QTest::keyClick(picker, Qt::Key_Home);
        // Choosing the prompt leaves the page where the last jump put it, on the second tab.
        QCOMPARE(tabs->currentIndex(), 1);

        // A page without titled boxes: the first item alone, hidden.
        QVERIFY(container.selectPage(QStringLiteral("b")));
        QCOMPARE(pickerItems(container), QStringList{ QStringLiteral("Jump to section…") });
        QVERIFY(!picker->isVisible());
    }

    void captionExtension()
    {
        QStringList journal;
        RecordingProvider provider({ "a=Mods", "b=Worlds" }, &journal);
        PageContainer container(&provider);
        auto* mods = provider.page(QStringLiteral("a"));
        auto* worlds = provider.page(QStringLiteral("b"));

        // A page reports extra caption text with its own id. The text is appended as it is, so the
        // leading space has to come from the page.
        mods->headerInfoHandler(mods->id(), QStringLiteral(" (3 of 5)"));
        QCOMPARE(caption(container), QStringLiteral("Mods (3 of 5)"));
        worlds->headerInfoHandler(worlds->id(), QStringLiteral("x"));
        // Text from a page that is not current leaves the caption alone.
        QCOMPARE(caption(container), QStringLiteral("Mods (3 of 5)"));

        container.selectPage(QStringLiteral("b"));
        // The "x" sent earlier was not kept for this page's turn.
        QCOMPARE(caption(container), QStringLiteral("Worlds"));
        container.selectPage(QStringLiteral("a"));
        // Extra text lasts only while its page is shown; on return the page has to send it again.
        QCOMPARE(caption(container), QStringLiteral("Mods"));

        mods->headerInfoHandler(mods->id(), QStringLiteral("!"));
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&container, &change);
        // A language change rebuilds the caption from the page's name and drops the extra text
        // too.
        QCOMPARE(caption(container), QStringLiteral("Mods"));
    }

    void languageChange()
    {
        QStringList journal;
        RecordingProvider provider({ "a", "b", "c" }, &journal);
        PageContainer container(&provider, QStringLiteral("b"));
        journal.clear();
        // Renamed before the event, so the new name can reach the caption only if the container
        // asks the page again.
        provider.page(QStringLiteral("b"))->name = QStringLiteral("Beta again");
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(&container, &change);
        // Each page is told, in the provider's order, and not just the one on show.
        QCOMPARE(journal, (QStringList{ "retranslate:a", "retranslate:b", "retranslate:c" }));
        QCOMPARE(caption(container), QStringLiteral("Beta again"));
    }

    void applyProtocol_data()
    {
        QTest::addColumn<QString>("refusing");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("notices");
        QTest::newRow("every page applies")
            << "" << true << QStringList{ "apply:a", "apply:b", "apply:c", "close:a" };
        // A refusal by "b" stops the round, so "c" is not asked and "a" is not closed.
        QTest::newRow("second page refuses") << "b" << false << QStringList{ "apply:a", "apply:b" };
    }

    void applyProtocol()
    {
        QFETCH(QString, refusing);
        QFETCH(bool, result);
        QFETCH(QStringList, notices);
        QStringList journal;
        RecordingProvider provider({ "a", "b", "c" }, &journal);
        // No page has an empty id, so the row with an empty name lets every page accept.
        provider.build = [&](RecordingPage* page) { page->accepts = page->id() != refusing; };
        PageContainer container(&provider);

        journal.clear();
        QCOMPARE(container.saveAll(), result);
        // Saving applies but does not close, so "close:a" is cut from the expected list: three of
        // four notices when all accept, both of two when "b" refuses.
        QCOMPARE(journal, notices.mid(0, result ? 3 : 2));
        QVERIFY(provider.page(QStringLiteral("a"))->isCurrent);

        journal.clear();
        QCOMPARE(container.prepareToClose(), result);
        QCOMPARE(journal, notices);
        // After a successful close the page has been told it is no longer current, yet the
        // container still names it as selected, as the next line checks. After a refusal it simply
        // stays open.
        QCOMPARE(provider.page(QStringLiteral("a"))->isCurrent, !result);
        QCOMPARE(currentId(container), QStringLiteral("a"));
    }

    void help_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QList<QUrl>>("opened");
        // The topic takes the place of the %1 in the overridden help address.
        QTest::newRow("topic") << "Mods-management" << QList<QUrl>{ QUrl("https://help.test/wiki/help-pages/Mods-management") };
        // Without a topic the call opens nothing at all, not the bare help address.
        QTest::newRow("no topic") << "" << QList<QUrl>{};
    }

    void help()
    {
        QFETCH(QString, topic);
        QFETCH(QList<QUrl>, opened);
        BuildConfigOverride config{ { "HELP_PAGE", QStringLiteral("https://help.test/wiki/help-pages/%1") } };
        UrlRecorder recorder;
        // Catches https addresses inside the test, so that no browser is started.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
        QStringList journal;
        RecordingProvider provider({ "a" }, &journal);
        provider.build = [&](RecordingPage* page) { page->topic = topic; };
        PageContainer container(&provider);
        container.help();
        // Taken off before the comparison, because a failing QCOMPARE returns at once and would
        // leave the handler pointing at a recorder that is gone.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(recorder.urls, opened);
    }

    void models()
    {
        QStringList journal;
        RecordingProvider provider({ "mods=Mods", "worlds=Worlds", "log=Log" }, &journal);
        // No container takes over these pages, so the test deletes them itself at the end.
        const QList<BasePage*> pages = provider.getPages();
        PageModel model;
        // Keeps watching the model and reports a broken rule whenever it changes, so it is
        // attached before the pages are set.
        QAbstractItemModelTester modelTester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setPages(pages);
        QCOMPARE(model.rowCount(), 3);
        // The model is a flat list: a page has no rows below it.
        QCOMPARE(model.rowCount(model.index(0, 0)), 0);
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("Worlds"));
        const QIcon icon = model.index(0, 0).data(Qt::DecorationRole).value<QIcon>();
        QVERIFY(!icon.isNull());
        QVERIFY(!icon.pixmap(48, 48).isNull());
        QVERIFY(!model.index(0, 0).data(Qt::ToolTipRole).isValid());

        PageEntryFilterModel filter;
        // Attached while the filter is still empty, so the change of source model is checked as
        // well.
        QAbstractItemModelTester filterTester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        filter.setSourceModel(&model);
        QCOMPARE(filter.rowCount(), 3);
        filter.groupFilter = 2;
        // Setting the field alone does not run the filter again, so this call has to follow. Of
        // the three pages, group 2 keeps only Worlds.
        filter.refilter();
        QCOMPARE(filter.rowCount(), 1);
        QCOMPARE(filter.index(0, 0).data().toString(), QStringLiteral("Worlds"));
        qDeleteAll(provider.made);
    }

    void sizes()
    {
        PageViewDelegate delegate;
        QStringList journal;
        RecordingProvider provider({ "a=A", "b=A much longer page name than the least width" }, &journal);
        PageModel model;
        model.setPages(provider.getPages());
        QStyleOptionViewItem option;
        PageView view;
        view.setModel(&model);
        option.initFrom(&view);
        const QSize small = delegate.sizeHint(option, model.index(0, 0));
        // A one-letter name needs less than the least width, so the tab gets exactly 100.
        QCOMPARE(small.width(), 100);
        QVERIFY(small.height() >= 42);
        // The qualified name calls the base class's version directly and gives the style's own
        // width, without what the delegate adds.
        const QSize styled = static_cast<const QStyledItemDelegate&>(delegate).QStyledItemDelegate::sizeHint(option, model.index(1, 0));
        // A long name goes past the least width and gets 18 pixels of extra room: if the style
        // asks for 250, the tab is 268 wide.
        QCOMPARE(delegate.sizeHint(option, model.index(1, 0)).width(), styled.width() + 18);
        // This is what the view asks for by itself; inside the container the strip is 64 pixels
        // high.
        QCOMPARE(view.sizeHint().height(), 100);
        qDeleteAll(provider.made);
    }
};

QTEST_MAIN(PageContainerTest)
#include "PageContainerTest.moc"
