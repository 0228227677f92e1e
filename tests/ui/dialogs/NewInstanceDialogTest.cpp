/*
 * Tests the dialog that creates an instance, from its page list and prefilled fields to the task
 * it hands over on OK. Each test runs on a temporary folder with its own settings, icon list and
 * services, which init() installs globally and cleanup() takes away again. Dialogs are built after
 * the settings and flags a test needs, since they are filled during construction. Fake pages and a
 * task that does nothing stand in for the real ones, so a test can pass a task to
 * setCreationTask(), look at the widgets and get the task back through takeCreationTask().
 */
#include "InstalledUiServices.h"
#include "ui/dialogs/NewInstanceDialog.h"

#include "DialogAnswers.h"
#include "core/settings/INISettingsObject.h"
#include "instances/IconList.h"
#include "instances/InstanceTask.h"
#include "support/NewInstanceSettings.h"
#include "support/TestFiles.h"
#include "support/TestServices.h"
#include "ui/dialogs/IconPickerDialog.h"
#include "ui/dialogs/NewInstancePageMakers.h"
#include "ui/pages/PageContainer.h"
#include "ui/pages/modplatform/ImportRequestPage.h"
#include "ui/pages/modplatform/ModpackProviderBasePage.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <optional>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace newinstancedialogtest {

// A page without a search field or link handling. It is both a widget and a BasePage, so the
// container can show it and ask for its id through the same object.
class PlainPage : public QWidget, public BasePage {
public:
    PlainPage(QString id, QString name) : m_id(std::move(id)), m_name(std::move(name)) {}
    QString id() const override { return m_id; }
    QString displayName() const override { return m_name; }
    QIcon icon() const override { return {}; }
    void closed() override { ++closes; }
    int closes = 0;

private:
    QString m_id;
    QString m_name;
};

// A page with a search term. The field is public so that a test can plant a term as if the user
// had typed it, or read what the dialog passed through setSearchTerm().
class BrowserPage : public QWidget, public ModpackProviderBasePage {
public:
    BrowserPage(QString id, QString name) : m_id(std::move(id)), m_name(std::move(name)) {}
    QString id() const override { return m_id; }
    QString displayName() const override { return m_name; }
    QIcon icon() const override { return {}; }
    void setSearchTerm(QString term) override { search = term; }
    QString getSearchTerm() override { return search; }
    QString search;

private:
    QString m_id;
    QString m_name;
};

// Records the link and the extra information instead of importing anything. The dialog hands them
// over through the ImportRequestPage side of the object, while the container sees the PlainPage
// side.
class FakeImportPage : public PlainPage, public ImportRequestPage {
public:
    using PlainPage::PlainPage;
    void setUrl(const QString& url) override { givenUrl = url; }
    void setExtraInfo(const QMap<QString, QString>& info) override { givenInfo = info; }
    QString givenUrl;
    QMap<QString, QString> givenInfo;
};

// Would succeed at once if run, but the tests here never start it: they look at the fields the
// dialog fills in and at who deletes it.
class QuickTask : public InstanceTask {
protected:
    void executeTask() override { emitSucceeded(); }
};

// The order here is the reverse of the one pageLists() expects, so a dialog that merely showed the
// makers in the order given would fail there.
struct Makers : NewInstancePageMakers {
    QList<NewInstancePageMaker> makers() const override
    {
        return {
            { "modrinth", [](NewInstanceDialog*) -> BasePage* { return new BrowserPage("modrinth", "Modrinth"); } },
            { "flame", [](NewInstanceDialog*) -> BasePage* { return new BrowserPage("flame", "CurseForge"); } },
            { "import", [](NewInstanceDialog*) -> BasePage* { return new FakeImportPage("import", "Import"); } },
            { "vanilla", [](NewInstanceDialog*) -> BasePage* { return new PlainPage("vanilla", "Custom"); } },
        };
    }
};

// Keeps the text a combo box hands to its label: all the closed box shows.
class LabelRecordingStyle : public QProxyStyle {
public:
    // drawControl() is const in the base class, which is why the recorded fields are mutable.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_ComboBoxLabel)
            if (auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
                labels.append(combo->currentText);
                // The width the style leaves for the text, without the arrow and frame. The
                // recorded text must fit into this, not into the width of the whole box.
                room = subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget).width();
            }
        // Drawing still goes to the real style, so recording does not change how the box looks.
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    mutable QStringList labels;
    mutable int room = 0;
};

// Lets a test choose the capabilities. Set flags before the dialog is built, as pageLists() does.
struct NewInstanceDialogServices : TestServices {
    quint32 flags = 0;
    quint32 capabilities() override { return flags; }
};

}  // namespace newinstancedialogtest

using namespace newinstancedialogtest;

// The order of the fields matters: m_services keeps raw pointers to the settings and icons, and
// the two Scoped objects point to m_services and m_makers. Being declared last, they are destroyed
// first, before what they refer to.
class NewInstanceDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<IconList> m_icons;
    NewInstanceDialogServices m_services;
    Makers m_makers;
    // Optional, so that init() can install and cleanup() can uninstall around each test while the
    // object itself lives for the whole run.
    std::optional<InstanceServices::Scoped> m_installed;
    std::optional<NewInstancePageMakers::Scoped> m_makersInstalled;

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    static PageContainer* container(NewInstanceDialog& dialog) { return dialog.findChild<PageContainer*>(); }
    static QPushButton* ok(NewInstanceDialog& dialog)
    {
        return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    }
    // Returns null if the dialog has no such field, and the callers use the pointer unchecked.
    static QLineEdit* nameBox(NewInstanceDialog& dialog) { return dialog.findChild<QLineEdit*>("instNameTextBox"); }
    // Keeps the order of the container, which pageLists() compares as well as the ids.
    static QStringList pageIds(NewInstanceDialog& dialog)
    {
        QStringList ids;
        for (BasePage* page : container(dialog)->getPages())
            ids << page->id();
        return ids;
    }

private slots:
    // Runs before each test and each data row. The settings and icons must exist before their
    // pointers go into m_services, and the services must be filled before they are installed.
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The default instance folder has to exist on disk, because a missing one is left out of
        // the folder box, as folders() shows.
        QDir().mkpath(path("instances"));
        m_global = std::make_unique<INISettingsObject>(path("global.cfg"));
        registerNewInstanceSettings(*m_global, path("instances"));
        m_icons = std::make_unique<IconList>(QStringList{}, path("icons"));
        m_services.global = m_global.get();
        m_services.iconList = m_icons.get();
        // The services object is shared by all tests, so a flag set by an earlier one must not
        // leak into the next.
        m_services.flags = 0;
        m_installed.emplace(&m_services);
        m_makersInstalled.emplace(&m_makers);
    }
    void cleanup()
    {
        // Undone in the reverse order of init(): the installed objects go first, so nothing
        // installed can still point to freed settings or icons.
        m_makersInstalled.reset();
        m_installed.reset();
        m_icons.reset();
        m_global.reset();
        // Removes the folder itself along with its contents, so it is made again at the same path.
        // m_dir can then serve the next test, which starts without leftover settings, icons or
        // instances.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void pageLists_data()
    {
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("without CurseForge") << quint32(0) << QStringList{ "vanilla", "import", "modrinth" };
        QTest::newRow("with CurseForge") << quint32(InstanceServices::SupportsFlame)
                                         << QStringList{ "vanilla", "import", "flame", "modrinth" };
    }
    void pageLists()
    {
        QFETCH(quint32, flags);
        // Must precede the dialog, whose page list depends on the capabilities when it is built.
        m_services.flags = flags;
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        // QTEST compares with the "ids" column of the current row, so that column needs no QFETCH.
        QTEST(pageIds(dialog), "ids");
        QCOMPARE(dialog.windowTitle(), QString("Quorvale  /  Create Instance"));
        QCOMPARE(dialog.objectName(), QString("quorvaleNewInstanceDialog"));
        QCOMPARE(dialog.findChild<QLabel*>("quorvaleDialogTitle")->text(), QString("CREATE YOUR FABRIC INSTANCE"));
        QCOMPARE(dialog.findChild<QLabel*>("quorvaleVersionTag")->text(), QString("1.21.11  /  FABRIC ONLY"));
        QVERIFY(dialog.findChild<QFrame*>("quorvaleCreateDetails"));
        QCOMPARE(ok(dialog)->text(), QString("CREATE INSTANCE"));
        // With no creation task yet there is nothing to create, whichever page is shown first.
        QVERIFY(!ok(dialog)->isEnabled());
        QCOMPARE(dialog.iconKey(), QString("default"));
    }

    void builtInPages()
    {
        // The program's own list: each page that has landed, none selected
        // into a task yet.
        NewInstancePageMakers builtIn;
        // Takes the place of the fake makers until the end of this test. Declared before the
        // dialog, it also outlives it.
        NewInstancePageMakers::Scoped installed(&builtIn);
        QStringList landed;
        for (const NewInstancePageMaker& maker : builtIn.makers())
            landed << maker.id;
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        // A one-way check: the dialog may leave out a page the capabilities do not allow, but must
        // not show one that has no maker.
        for (const QString& id : pageIds(dialog))
            QVERIFY2(landed.contains(id), qPrintable(id));
        QVERIFY(pageIds(dialog).contains("import"));
        QVERIFY(!ok(dialog)->isEnabled());
    }

    void groups_data()
    {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("second");
        // Entry 0 is the blank one for no group, so an empty request selects it; "Modded" is not
        // known yet, is added after it and selected at index 1.
        QTest::newRow("none") << "" << 0 << "";
        QTest::newRow("new group") << "Modded" << 1 << "Modded";
    }
    void groups()
    {
        QFETCH(QString, requested);
        NewInstanceDialog dialog(NewInstanceDialog::Services{ installedUiServices() }, requested);
        auto* box = dialog.findChild<QComboBox*>("groupBox");
        QTEST(box->currentIndex(), "index");
        QCOMPARE(box->itemText(0), QString());
        // The first row may leave only the blank entry, and then there is no second text to
        // compare.
        if (box->count() > 1)
            QTEST(box->itemText(1), "second");
        QCOMPARE(dialog.instGroup(), requested);
        QCOMPARE(box->lineEdit()->placeholderText(), QString("No group"));
    }

    // Follows one name through three suggestions: the first two are taken over, and after a key
    // press the third changes the task but not the text.
    void namesFollowSuggestionsUntilTyped()
    {
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        dialog.setCreationTask("Pack One", new QuickTask);
        QCOMPARE(nameBox(dialog)->text(), QString("Pack One"));
        QVERIFY(ok(dialog)->isEnabled());
        dialog.setCreationTask("Pack Two", new QuickTask);
        QCOMPARE(nameBox(dialog)->text(), QString("Pack Two"));

        // Real key events, since it is typing that ends the following. The "!" lands behind the
        // suggested text, giving "Pack Two!".
        QTest::keyClicks(nameBox(dialog), "!");
        dialog.setCreationTask("Pack Three", new QuickTask);
        QCOMPARE(nameBox(dialog)->text(), QString("Pack Two!"));
        nameBox(dialog)->clear();
        // An emptied name field is acceptable because the last suggestion, "Pack Three", still
        // supplies a name.
        QVERIFY(ok(dialog)->isEnabled());

        // Ownership passes to the caller, hence the unique_ptr. The custom name stays empty, and
        // name() falls back to the pack name.
        std::unique_ptr<InstanceTask> task(dialog.takeCreationTask());
        QCOMPARE(task->customNameForTests(), QString());
        QCOMPARE(task->packName(), QString("Pack Three"));
        QCOMPARE(task->name(), QString("Pack Three"));
        // The task has left the dialog, so OK goes off again although the suggested name remains.
        QVERIFY(!ok(dialog)->isEnabled());
    }

    // By keys alone: Tab reaches the name field, a typed name replaces the
    // suggestion and Return creates; Escape cancels.
    void keyboardOnly_data()
    {
        QTest::addColumn<Qt::Key>("finish");
        QTest::addColumn<int>("result");
        QTest::newRow("Return creates") << Qt::Key_Return << int(QDialog::Accepted);
        QTest::newRow("Escape cancels") << Qt::Key_Escape << int(QDialog::Rejected);
    }
    void keyboardOnly()
    {
        QFETCH(Qt::Key, finish);
        QFETCH(int, result);
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        dialog.setCreationTask("Pack One", new QuickTask);
        dialog.show();
        // Keyboard focus is only dependable in an active window, so the key presses wait for it.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Stops after 40 presses so that a field Tab cannot reach fails the comparison below
        // instead of looping forever. Without a focused child the key goes to the dialog.
        for (int press = 0; press < 40 && dialog.focusWidget() != nameBox(dialog); ++press)
            QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Tab);
        QCOMPARE(dialog.focusWidget(), nameBox(dialog));
        // Selects the whole suggestion, so that "Keyed" replaces "Pack One" instead of being added
        // to it.
        QTest::keyClick(nameBox(dialog), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(nameBox(dialog), "Keyed");
        QTest::keyClick(nameBox(dialog), finish);
        QCOMPARE(dialog.result(), result);
        // Needed beside the result: Rejected is also the result of a dialog that was never
        // finished, so for Escape this is what proves that it closed.
        QVERIFY(!dialog.isVisible());
        if (result == QDialog::Accepted) {
            std::unique_ptr<InstanceTask> task(dialog.takeCreationTask());
            QCOMPARE(task->customNameForTests(), QString("Keyed"));
        }
    }

    // The first keys typed name the instance.
    void nameBoxHasTheKeyboardFirst()
    {
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.focusWidget(), nameBox(dialog));
        QTest::keyClicks(dialog.focusWidget(), "Typed");
        QCOMPARE(nameBox(dialog)->text(), QString("Typed"));
    }

    // The page's suggestion lands after the box took the keyboard: it is
    // selected, so the first keys replace it; once typed into, a later
    // suggestion neither replaces nor selects the name.
    void suggestionAfterFocusIsReplacedByTyping()
    {
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QVERIFY(nameBox(dialog)->hasFocus());
        // Lets events still queued from showing the window run first, so that the suggestion
        // really comes after the focus change.
        QCoreApplication::processEvents();
        dialog.setCreationTask("1.21.11 Fabric", new QuickTask);
        QCOMPARE(nameBox(dialog)->selectedText(), QString("1.21.11 Fabric"));
        QTest::keyClicks(nameBox(dialog), "Zed");
        QCOMPARE(nameBox(dialog)->text(), QString("Zed"));
        dialog.setCreationTask("1.21.11 Quilt", new QuickTask);
        QCOMPARE(nameBox(dialog)->text(), QString("Zed"));
        // A selection here would be harmful: the next key would wipe out the name the user typed.
        QVERIFY(!nameBox(dialog)->hasSelectedText());
    }

    // OK needs both a usable name and a task. Three spaces count as no name, and a null task
    // withdraws the earlier one even though "Pack" would be a good name.
    void blankSuggestionKeepsOkDisabled()
    {
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        dialog.setCreationTask("   ", new QuickTask);
        QVERIFY(!ok(dialog)->isEnabled());
        dialog.setCreationTask("Pack", nullptr);
        QVERIFY(!ok(dialog)->isEnabled());
    }

    void replacedTasksAreDeleted()
    {
        // A QPointer turns null when its object is deleted, which makes the deletion visible
        // without touching freed memory.
        QPointer<QuickTask> first = new QuickTask;
        QPointer<QuickTask> second = new QuickTask;
        {
            NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
            dialog.setCreationTask("A", first);
            dialog.setCreationTask("B", second);
            // The old task is gone as soon as the new one is set; the test runs no event loop in
            // between.
            QVERIFY(!first);
            QVERIFY(second);
        }
        // A task that nobody took belongs to the dialog and dies with it.
        QVERIFY(!second);
    }

    void takeCreationTaskFields()
    {
        QDir().mkpath(path("more"));
        // Set before the dialog is built, because the folder box is filled from the settings at
        // that time.
        m_global->set("AdditionalInstanceDirs", QStringList{ path("more") });
        NewInstanceDialog dialog(NewInstanceDialog::Services{ installedUiServices() }, "Survival");
        dialog.setCreationTask("Fabulous Pack", "2.1", new QuickTask);
        // The surrounding spaces are trimmed on the way to the task, which gets "Mine".
        nameBox(dialog)->setText("  Mine  ");
        // Entry 0 is the default folder, so 1 is the single additional one.
        dialog.findChild<QComboBox*>("instDirBox")->setCurrentIndex(1);
        std::unique_ptr<InstanceTask> task(dialog.takeCreationTask());
        QVERIFY(task);
        QCOMPARE(task->customNameForTests(), QString("Mine"));
        QCOMPARE(task->packName(), QString("Fabulous Pack"));
        QCOMPARE(task->packVersion(), QString("2.1"));
        QCOMPARE(task->group(), QString("Survival"));
        QCOMPARE(task->icon(), QString("default"));
        // Compared in canonical form, since the temporary folder may itself be reached through a
        // symbolic link.
        QCOMPARE(task->targetRoot(), QDir(path("more")).canonicalPath());
        // A task can be taken once; after that the dialog has none and returns null.
        QVERIFY(!dialog.takeCreationTask());
    }

    // A link goes to the modrinth page only if it has that scheme, in any letter case, and comes
    // with a pack id. With just one of the two, as in the third and fourth rows, the import page
    // gets it.
    void links_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("packId");
        QTest::addColumn<QString>("page");
        QTest::newRow("modrinth with id") << "modrinth://mod/abc" << "AANobbMI" << "modrinth";
        QTest::newRow("Modrinth any case") << "MoDrInTh://x" << "AANobbMI" << "modrinth";
        QTest::newRow("modrinth without id") << "modrinth://x" << "" << "import";
        QTest::newRow("https address") << "https://example.invalid/pack.zip" << "AANobbMI" << "import";
        QTest::newRow("file path") << "/home/user/My Pack.zip" << "" << "import";
    }
    void links()
    {
        QFETCH(QString, url);
        QFETCH(QString, packId);
        QFETCH(QString, page);
        QMap<QString, QString> extra;
        if (!packId.isEmpty())
            extra.insert("pack_id", packId);
        // An entry the dialog has no use for, to show that the import page receives the whole map
        // and not just the pack id.
        extra.insert("other", "value");
        NewInstanceDialog dialog(NewInstanceDialog::Services{ installedUiServices() }, QString(), url, extra);
        auto* selected = container(dialog)->getPage(page);
        QVERIFY(selected);
        // The dialog is never shown, so isVisible() would be false for every page. isVisibleTo()
        // asks whether the page would appear if the dialog did, which singles out the selected
        // one.
        QVERIFY(dynamic_cast<QWidget*>(selected)->isVisibleTo(&dialog));
        if (page == "modrinth") {
            // The id is passed as a search term with "#" in front, here "#AANobbMI".
            QCOMPARE(dynamic_cast<BrowserPage*>(selected)->search, "#" + packId);
        } else {
            auto* import = dynamic_cast<FakeImportPage*>(selected);
            QCOMPARE(import->givenUrl, url);
            QCOMPARE(import->givenInfo, extra);
        }
    }

    void searchTermThroughTheCustomPage()
    {
        m_services.flags = InstanceServices::SupportsFlame;
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        dialog.selectPage("flame");
        auto* flame = dynamic_cast<BrowserPage*>(container(dialog)->getPage("flame"));
        auto* modrinth = dynamic_cast<BrowserPage*>(container(dialog)->getPage("modrinth"));
        // Planted directly in the page, so the dialog has to ask the page for its term when
        // another one is selected.
        flame->search = "skyblock";
        // This page has no search term, so the dialog must remember the one from before across it
        // rather than just copy from the previous page.
        dialog.selectPage("vanilla");
        dialog.selectPage("modrinth");
        QCOMPARE(modrinth->search, QString("skyblock"));
    }

    void folders_data()
    {
        QTest::addColumn<QString>("instanceDir");
        QTest::addColumn<QStringList>("additional");
        QTest::addColumn<int>("count");
        QTest::newRow("missing default, none more") << "missing" << QStringList{} << 0;
        // Repeats are kept, even of the default folder: one default and two additional entries
        // make 3.
        QTest::newRow("listed twice") << "instances" << QStringList{ "instances", "instances" } << 3;
        // Folders that do not exist are skipped, so only the default is left of the two.
        QTest::newRow("missing additional dropped") << "instances" << QStringList{ "gone" } << 1;
    }
    void folders()
    {
        QFETCH(QString, instanceDir);
        QFETCH(QStringList, additional);
        m_global->set("InstanceDir", path(instanceDir));
        QStringList absolute;
        for (const QString& folder : additional)
            absolute << path(folder);
        m_global->set("AdditionalInstanceDirs", absolute);
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        QTEST(dialog.findChild<QComboBox*>("instDirBox")->count(), "count");
        // With no folder to offer, the directory is empty and accept() still succeeds, without the
        // complaint that folderVanishedAtOk() expects for a folder that was there and is gone.
        if (dialog.findChild<QComboBox*>("instDirBox")->count() == 0) {
            QCOMPARE(dialog.instanceDirectory(), QString());
            dialog.setCreationTask("Pack", new QuickTask);
            dialog.accept();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        } else {
            QCOMPARE(dialog.findChild<QComboBox*>("instDirBox")->itemText(0),
                     QString("Default (%1)").arg(path("instances")));
        }
    }

    void longFolderIsShortenedInItsBox()
    {
        // Eight times 19 characters plus "instances/" and "last" make 166, on top of the temporary
        // path, far more than the box can show.
        const QString deep = path("instances/" + QString("a-long-folder-name/").repeated(8) + "last");
        QVERIFY(QDir().mkpath(deep));
        m_global->set("InstanceDir", deep);
        // Made first, so it outlives the box that draws with it.
        LabelRecordingStyle style;
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        auto* box = dialog.findChild<QComboBox*>("instDirBox");
        box->setStyle(&style);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Rendering into a pixmap paints the box at once, so a label is recorded without waiting
        // for the screen.
        QPixmap target(box->size());
        box->render(&target);
        QVERIFY(!style.labels.isEmpty());
        // Showing the window may have painted the box already at another size; the last label
        // belongs to the render above and matches room.
        const QString painted = style.labels.last();
        // Shortened in the middle: the start and the last folder still show.
        QVERIFY2(box->fontMetrics().horizontalAdvance(painted) <= style.room, qPrintable(painted));
        QVERIFY2(painted.startsWith("Default (") && painted.endsWith("last)") && painted.contains(QChar(0x2026)),
                 qPrintable(painted));
        // The tooltip keeps the full path, the one place where the shortened part can be read.
        QCOMPARE(box->toolTip(), QString("Default (%1)").arg(deep));
    }

    // A folder removed while the dialog is open is noticed on accept(): the user is told, the
    // dialog stays open for another choice, and what was entered is kept.
    void folderVanishedAtOk()
    {
        QDir().mkpath(path("second"));
        m_global->set("AdditionalInstanceDirs", QStringList{ path("second") });
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        dialog.setCreationTask("Pack", new QuickTask);
        dialog.findChild<QComboBox*>("instDirBox")->setCurrentIndex(1);
        // Read before the folder is removed, because the box is filled anew afterwards and would
        // no longer give this path.
        const QString chosen = dialog.instanceDirectory();
        QVERIFY(QDir(path("second")).removeRecursively());
        DialogAnswers answers;
        // The answer is prepared before accept(), which raises the message box; it is looked up by
        // the window title.
        answers.answers["Directory unavailable"] = QMessageBox::Ok;
        dialog.accept();
        QCOMPARE(answers.titles(), QStringList{ "Directory unavailable" });
        QCOMPARE(answers.seen.first().text,
                 QString("The instance directory \"%1\" is no longer accessible. Please choose another location.")
                     .arg(chosen));
        // Plain text, so that a folder name containing markup is shown as it is and not
        // interpreted.
        QCOMPARE(answers.seen.first().format, Qt::PlainText);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // The vanished folder has left the list and the default remains.
        QCOMPARE(dialog.findChild<QComboBox*>("instDirBox")->count(), 1);
        QCOMPARE(nameBox(dialog)->text(), QString("Pack"));
        // Name and task are still there, so the user can press OK again at once.
        QVERIFY(ok(dialog)->isEnabled());
    }

    void iconFileThenPicker_data()
    {
        QTest::addColumn<bool>("pick");
        QTest::newRow("picker cancelled") << false;
        QTest::newRow("picker accepted") << true;
    }
    void iconFileThenPicker()
    {
        QFETCH(bool, pick);
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(path("pack-icon.png")));
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        dialog.setIconFromFile(path("pack-icon.png"), "pack-icon.png");
        // Offering a file does not change the key yet; it becomes "pack-icon" only once the icon
        // button has been used.
        QCOMPARE(dialog.iconKey(), QString("default"));
        DialogAnswers answers;
        // The answer must be queued before the click that opens the picker.
        answers.next<IconPickerDialog>([&](IconPickerDialog* picker) {
            if (pick) {
                // Set before accept(), so that the chosen key is in place when the dialog reads
                // it.
                picker->selectedIconKey = "flame";
                picker->accept();
            } else {
                picker->reject();
            }
        });
        QPointer<IconPickerDialog> opened;
        dialog.findChild<QToolButton*>("iconButton")->click();
        QCOMPARE(answers.openedDialogs.size(), 1);
        opened = qobject_cast<IconPickerDialog*>(answers.openedDialogs.first().data());
        // click() has returned while the picker still exists, so opening it does not block.
        QVERIFY(opened);
        // The picker is answered later, from the event loop, and goes once closed.
        QTRY_VERIFY(!opened);
        // Cancelling the picker keeps the icon from the file, whose key is the file name without
        // its extension; accepting replaces it with the picked key.
        QCOMPARE(dialog.iconKey(), pick ? QString("flame") : QString("pack-icon"));
        // The file is in the icon folder in both rows, even when another icon was picked in the
        // end.
        QVERIFY(QFileInfo::exists(path("icons/pack-icon.png")));
    }

    void geometryStoredOnCancel()
    {
        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        QCOMPARE(m_global->get("NewInstanceGeometry").toString(), QString());
        // Cancelling stores the geometry as well, and does so even for a dialog that was never
        // shown.
        dialog.reject();
        const QString stored = m_global->get("NewInstanceGeometry").toString();
        QVERIFY(!stored.isEmpty());
        dialog.resize(1200, 650);
        dialog.reject();
        // Reads the stored geometry while being built, so the size from the second reject() has to
        // be in the settings by now, in place of the first one.
        NewInstanceDialog again{ NewInstanceDialog::Services{ installedUiServices() } };
        QCOMPARE(again.size(), QSize(1200, 650));
    }
};

QTEST_MAIN(NewInstanceDialogTest)
#include "NewInstanceDialogTest.moc"
