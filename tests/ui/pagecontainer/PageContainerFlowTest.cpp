/*
 * Plays whole user journeys through a page container, once inside a settings dialog and once
 * inside an instance window. Both hosts own a container and let it decide whether they may close:
 * it asks the pages to apply, and a refusal keeps the host open. The recording pages write each
 * notice to a journal that the test owns, so the tests can check which pages were asked and in
 * what order. Input goes in as key presses and mouse clicks, and the results are read from the
 * widgets.
 */
#include "RecordingPages.h"

#include "ui/pages/PageContainer.h"
#include "ui/pages/PageView.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A paged settings dialog: closes on OK only when every page applied.
class SettingsDialog : public QDialog {
public:
    explicit SettingsDialog(BasePageProvider* provider)
    {
        auto* layout = new QVBoxLayout(this);
        container = new PageContainer(provider, QString(), this);
        layout->addWidget(container);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        // QDialog::accept is virtual, so this connection ends in the override below and OK passes
        // through the pages' check.
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        container->addButtons(buttons);
    }
    void accept() override
    {
        // When a page refuses, the base accept() is not reached: the dialog stays open and its
        // result is not set.
        if (container->prepareToClose())
            QDialog::accept();
    }
    PageContainer* container;
};

// An instance window: the container's enclosing container, with the shell.
class InstanceWindow : public QWidget, public BasePageContainer {
public:
    InstanceWindow(BasePageProvider* provider, const QString& name)
    {
        auto* layout = new QVBoxLayout(this);
        container = new PageContainer(provider, QStringLiteral("mods"), this);
        // Makes this window the one that answers when a page asks its container to close. The
        // container is also a child widget here, so it does not outlive the window it points to.
        container->setParentContainer(this);
        container->enableWorkspaceShell(name);
        layout->addWidget(container);
    }
    bool selectPage(const QString& id) override { return container->selectPage(id); }
    BasePage* selectedPage() const override { return container->selectedPage(); }
    BasePage* getPage(const QString& id) override { return container->getPage(id); }
    void refreshContainer() override { container->refreshContainer(); }
    bool requestClose() override
    {
        // The pages apply first and the window closes after that; a refusal is passed back to the
        // caller as false.
        if (!container->prepareToClose())
            return false;
        close();
        return true;
    }
    PageContainer* container;
};

// Builds two titled boxes in a scroll area, with a filler between them that is far taller than the
// test's 600 pixel dialog. Reaching the second box therefore has to scroll. Each box holds a line
// edit so that a jump has something to focus.
void addSections(RecordingPage* page)
{
    auto* layout = new QVBoxLayout(page);
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("scroll"));
    scroll->setWidgetResizable(true);
    auto* inner = new QWidget;
    auto* innerLayout = new QVBoxLayout(inner);
    auto* runtime = new QGroupBox(QStringLiteral("Runtime"), inner);
    new QVBoxLayout(runtime);
    runtime->layout()->addWidget(new QLineEdit(runtime));
    innerLayout->addWidget(runtime);
    auto* filler = new QWidget(inner);
    filler->setMinimumHeight(2500);
    innerLayout->addWidget(filler);
    auto* memory = new QGroupBox(QStringLiteral("&Memory"), inner);
    // Found later by this object name, since the title carries a mnemonic mark.
    memory->setObjectName(QStringLiteral("memory"));
    new QVBoxLayout(memory);
    memory->layout()->addWidget(new QLineEdit(memory));
    innerLayout->addWidget(memory);
    scroll->setWidget(inner);
    layout->addWidget(scroll);
}

} // namespace

class PageContainerFlowTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_settings;

private slots:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        // Must come before a container is made. Where Qt keeps native settings in files, it sends
        // reads and writes to the temporary folder instead of the user's own settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }

    // Five settings pages: search, click, jump to a section, then OK twice
    // while one page refuses and then accepts.
    void settingsContainerFiltersJumpsAndCloses()
    {
        QStringList journal;
        RecordingProvider provider({ "launcher=Launcher", "java=Java", "proxy=Proxy", "language=Language", "apis=APIs" },
                                   &journal);
        // Set before the dialog exists, because the container asks for the pages while it is
        // built.
        provider.build = [](RecordingPage* page) {
            if (page->id() == QLatin1String("java"))
                addSections(page);
            if (page->id() == QLatin1String("proxy"))
                page->accepts = false;
        };
        SettingsDialog dialog(&provider);
        PageContainer& container = *dialog.container;
        dialog.resize(800, 600);
        dialog.show();
        // The focus checks below need an active window; being visible is not enough for
        // focusWidget().
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(container.selectedPage()->id(), QStringLiteral("launcher"));

        auto* search = container.findChild<QLineEdit*>(QStringLiteral("quorvaleCategorySearch"));
        // Upper case on purpose: the search ignores case, and of the five names only "Java" holds
        // these letters. Java is then row 0 of the strip, which the click below relies on.
        QTest::keyClicks(search, QStringLiteral("JA"));
        QCOMPARE(listed(container), QStringList{ QStringLiteral("Java") });
        auto* strip = container.findChild<PageView*>(QStringLiteral("quorvalePageNav"));
        QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, strip->visualRect(strip->model()->index(0, 0)).center());
        QCOMPARE(container.selectedPage()->id(), QStringLiteral("java"));
        QCOMPARE(container.findChild<QLabel*>(QStringLiteral("quorvaleSettingsTitle"))->text(), QStringLiteral("Java"));

        auto* picker = container.findChild<QComboBox*>(QStringLiteral("quorvaleSectionPicker"));
        QVERIFY(picker->isVisible());
        // The prompt plus the two boxes, "Runtime" and "Memory".
        QCOMPARE(picker->count(), 3);
        // Found without the "&" of the box title, so the picker shows titles with the mnemonic
        // mark removed.
        const int memoryItem = picker->findText(QStringLiteral("Memory"));
        QVERIFY(memoryItem > 0);
        // Starting from the prompt at index 0, one press per step lands on the item; with "Memory"
        // at index 2 that is two presses.
        for (int i = 0; i < memoryItem; ++i)
            QTest::keyClick(picker, Qt::Key_Down);
        auto* memory = provider.page(QStringLiteral("java"))->findChild<QGroupBox*>(QStringLiteral("memory"));
        QVERIFY(memory->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == memory);
        QVERIFY(provider.page(QStringLiteral("java"))->findChild<QScrollArea*>()->verticalScrollBar()->value() > 0);

        // A QDialog closes on an Escape that no child consumes, so the dialog still being visible
        // shows that the search box kept the key. The key is sent straight to the box, and the
        // focus stays in the page.
        QTest::keyClick(search, Qt::Key_Escape);
        QCOMPARE(listed(container), (QStringList{ "Launcher", "Java", "Proxy", "Language", "APIs" }));
        QVERIFY(dialog.isVisible());

        // Enter in a field is the dialog's OK: the proxy page refuses.
        journal.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        // The proxy page is the third to be asked. Its refusal ends the round, so language and
        // apis are never asked and no page gets a close notice.
        QCOMPARE(journal, (QStringList{ "apply:launcher", "apply:java", "apply:proxy" }));

        journal.clear();
        provider.page(QStringLiteral("proxy"))->accepts = true;
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // After all five pages have applied, only the page on show is told that it closes.
        QCOMPARE(journal,
                 (QStringList{ "apply:launcher", "apply:java", "apply:proxy", "apply:language", "apply:apis", "close:java" }));
    }

    void instanceContainerShowsFourTabs()
    {
        QStringList journal;
        RecordingProvider provider({ "version=Version", "mods=Mods", "resourcepacks=Resource packs", "worlds=Worlds",
                                     "servers=Servers", "log=Minecraft Log", "notes=Notes" },
                                   &journal);
        // The name looks like markup so that the label check below can tell whether it was
        // altered.
        InstanceWindow window(&provider, QStringLiteral("Skyblock <i>2</i>"));
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Looked up by object name; the checks below take the tabs in the order of the names list.
        const QList<QToolButton*> tabs = window.findChildren<QToolButton*>(QStringLiteral("quorvaleWorkspaceTab"));
        QCOMPARE(tabs.size(), 4);
        const QStringList names{ "OVERVIEW", "CONTENT", "WORLDS & MEDIA", "DIAGNOSTICS" };
        const QList<QStringList> pages{ { "Version", "Notes" }, { "Mods", "Resource packs" }, { "Worlds", "Servers" }, { "Minecraft Log" } };
        QCOMPARE(window.container->selectedPage()->id(), QStringLiteral("mods"));
        // The window asked for the mods page, which belongs to the second group, so that tab has
        // to start active.
        QVERIFY(tabs[1]->property("active").toBool());
        for (int group = 0; group < 4; ++group) {
            QVERIFY(tabs[group]->isVisible());
            QCOMPARE(tabs[group]->accessibleName(), names[group]);
            QTest::mouseClick(tabs[group], Qt::LeftButton);
            QCOMPARE(listed(*window.container), pages[group]);
            // Switching groups also selects the first page listed in the group, for example
            // Version and not Notes under "OVERVIEW".
            QCOMPARE(window.container->selectedPage()->displayName(), pages[group].first());
            for (QToolButton* tab : tabs)
                QCOMPARE(tab->property("active").toBool(), tab == tabs[group]);
        }
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("quorvalePanelSelected"))->text(), QStringLiteral("Skyblock <i>2</i>"));
        QVERIFY(!window.findChild<QWidget*>(QStringLiteral("quorvalePageHeader"))->isVisible());

        // A page asks to close: through its container to the window.
        journal.clear();
        // The log page is current because the loop clicked the last group at the end. Its request
        // goes to the container, on to the window, and back into the container's prepareToClose()
        // before the window closes.
        QVERIFY(provider.page(QStringLiteral("log"))->ownerContainer->requestClose());
        QVERIFY(!window.isVisible());
        QCOMPARE(journal.last(), QStringLiteral("close:log"));
    }
};

QTEST_MAIN(PageContainerFlowTest)
#include "PageContainerFlowTest.moc"
