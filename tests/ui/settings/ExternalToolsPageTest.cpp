/*
 * Drives a settings page that keeps a table of world tools as one JSON object, a JSON editor
 * command and the paths of two profilers. FakeFileChooser and DialogAnswers stand in for the user,
 * and both must be in place before the button that needs them is clicked. Results of a click may
 * arrive later through the event loop, which is why many checks use QTRY_COMPARE. The whole run
 * works from a "data" folder inside the temporary one, because browsed paths below the current
 * folder are shortened to relative ones.
 */
#include "FakeFileChooser.h"
#include "DialogAnswers.h"
#include "SettingsFixtures.h"
#include "TestFiles.h"

#include "ui/pages/global/ExternalToolsPage.h"

#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace settings_fixtures;

namespace {
// Reads the installed services at the moment of the call, so it may be used only between init()
// and cleanup().
ExternalToolsPage::Services toolsPageServices()
{
    const UiServices ui = installedUiServices();
    return { .settings = ui.settings, .files = ui.files };
}
}  // namespace

class ExternalToolsPageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Working folder from before the run, put back by cleanupTestCase().
    QString m_oldCwd;
    std::unique_ptr<INISettingsObject> m_settings;
    std::unique_ptr<FakeSettingsServices> m_fake;
    std::optional<SettingsServices::Scoped> m_installed;
    // The fake holds the addresses of both factories. As members of the test object they outlive
    // every fake that init() makes.
    JProfilerFactory m_jprofiler;
    JVisualVMFactory m_jvisualvm;

    template <class T>
    static T* child(QWidget& page, const char* name)
    {
        return page.findChild<T*>(QLatin1String(name));
    }

    static QTreeWidget* tree(QWidget& page) { return child<QTreeWidget>(page, "worldToolTree"); }

    // Flattens the table to "name=command" strings in display order, so that one comparison covers
    // content, order and count.
    static QStringList rows(QWidget& page)
    {
        QStringList out;
        for (int i = 0; i < tree(page)->topLevelItemCount(); ++i)
            out << tree(page)->topLevelItem(i)->text(0) + QLatin1Char('=') + tree(page)->topLevelItem(i)->text(1);
        return out;
    }

    // Writes a small script with mode 0755 below the temporary folder, so the file passes a check
    // for being executable, and returns its absolute path.
    QString executable(const QString& relative)
    {
        const QString path = m_dir.filePath(relative);
        TestFiles::write(path, "#!/bin/sh\n", 0755);
        return path;
    }

    // The boxes answered so far, as their title and text.
    static QStringList seenBoxes(const DialogAnswers& answers)
    {
        QStringList seen;
        for (const SeenDialog& box : answers.boxes())
            seen << box.title + QLatin1Char('|') + box.text;
        return seen;
    }

private slots:
    void initTestCase()
    {
        // Saved before the switch. This runs once, ahead of the first init().
        m_oldCwd = QDir::currentPath();
        QDir().mkpath(m_dir.filePath(QStringLiteral("data")));
        QDir::setCurrent(m_dir.filePath(QStringLiteral("data")));
    }

    // Leaves the temporary folder before m_dir deletes it at the end of the run.
    void cleanupTestCase() { QDir::setCurrent(m_oldCwd); }

    void init()
    {
        m_settings = makeGlobalSettings(settingsPath(m_dir));
        m_fake = std::make_unique<FakeSettingsServices>();
        m_fake->settings = m_settings.get();
        m_fake->profilerFactories = { { QStringLiteral("jprofiler"), &m_jprofiler }, { QStringLiteral("jvisualvm"), &m_jvisualvm } };
        m_installed.emplace(m_fake.get());
    }

    void cleanup()
    {
        // The reverse of init(), so that nothing installed points at an object already gone.
        m_installed.reset();
        m_fake.reset();
        m_settings.reset();
    }

    void unreadableToolsLoadEmpty_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << "";
        // Valid JSON, but not an object, so it holds no name and command pairs and counts as
        // unreadable.
        QTest::newRow("array") << "[]";
        QTest::newRow("not JSON") << "tool=cmd";
    }

    void unreadableToolsLoadEmpty()
    {
        QFETCH(QString, stored);
        m_settings->set(QStringLiteral("WorldTools"), stored);
        ExternalToolsPage page(toolsPageServices());
        QCOMPARE(tree(page)->topLevelItemCount(), 0);
        page.apply();
        // Applying an untouched page still writes: the unreadable text is replaced by an empty
        // object.
        QCOMPARE(m_settings->get(QStringLiteral("WorldTools")).toString(), QStringLiteral("{}"));
    }

    void toolsStoredSortedAndDeduplicated()
    {
        ExternalToolsPage page(toolsPageServices());
        // Names and commands are trimmed at the ends only, so " a  b " becomes "a  b" with both
        // inner spaces. Of the two "beta" rows the later one wins, and a row with a blank name or
        // a blank command is dropped. That leaves three of the seven.
        const QList<QPair<QString, QString>> entered{ { "zeta", "z ${WORLD_PATH}" },      { " Alpha ", " a  b " },
                                                      { "beta", "first" },              { "beta", "second" },
                                                      { "   ", "blank name" },          { "blank command", "  " },
                                                      { "", "" } };
        for (const auto& [name, command] : entered) {
            child<QPushButton>(page, "worldToolAddBtn")->click();
            // The add button makes its new row the current one, which is how the test gets hold of
            // it.
            QTreeWidgetItem* item = tree(page)->currentItem();
            item->setText(0, name);
            item->setText(1, command);
        }
        page.apply();
        // Capitals sort before small letters, so "Alpha" comes first, and "zeta" comes last
        // although it was entered first. The placeholder in its command is stored unexpanded.
        QCOMPARE(m_settings->get(QStringLiteral("WorldTools")).toString(),
                 QStringLiteral("{\"Alpha\":\"a  b\",\"beta\":\"second\",\"zeta\":\"z ${WORLD_PATH}\"}"));
        ExternalToolsPage again(toolsPageServices());
        QCOMPARE(rows(again), (QStringList{ "Alpha=a  b", "beta=second", "zeta=z ${WORLD_PATH}" }));
    }

    void browseCommand_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("givenName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("quoted");
        // The name is the file name up to its first dot, so "tool.sh" gives "tool". A space in the
        // path puts the command in quotes.
        QTest::newRow("spaced path") << "with space/tool.sh" << "" << "tool" << true;
        // Only a space brings quotes, a tab does not. The unquoted rows also count on the
        // temporary folder's own path having no space.
        QTest::newRow("tab") << "with\ttab/tool" << "" << "tool" << false;
        // Cut at the first dot, not the last: "amulet" rather than "amulet.map".
        QTest::newRow("several dots") << "bin/amulet.map.editor" << "" << "amulet" << false;
        QTest::newRow("name given") << "bin/other" << "Mine" << "Mine" << false;
    }

    void browseCommand()
    {
        QFETCH(QString, file);
        QFETCH(QString, givenName);
        QFETCH(QString, name);
        QFETCH(bool, quoted);
        const QString path = executable(file);
        FakeFileChooser chooser;
        // Declared after the chooser it points at, so it ends before the chooser does.
        FileChooser::Scoped scoped(&chooser);
        chooser.files = { path };
        ExternalToolsPage page(toolsPageServices());
        child<QPushButton>(page, "worldToolAddBtn")->click();
        QTreeWidgetItem* item = tree(page)->currentItem();
        item->setText(0, givenName);
        // Browsing replaces a command that is already there, while the name is filled in only if
        // it was empty.
        item->setText(1, QStringLiteral("old command"));
        // Column 2 holds a button set as an item widget, so it is reached through the tree and not
        // by object name.
        qobject_cast<QPushButton*>(tree(page)->itemWidget(item, 2))->click();
        const QString command = (quoted ? QLatin1Char('"') + path + QLatin1Char('"') : path) + QStringLiteral(" ${WORLD_PATH}");
        QTRY_COMPARE(item->text(1), command);
        QCOMPARE(item->text(0), name);
        QCOMPARE(chooser.titles, QStringList{ QStringLiteral("Select Executable") });
    }

    void browseCommandRefusesAPlainFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("plain.txt"));
        // Mode 0644 has no execute bit, which is the reason for the refusal.
        TestFiles::write(path, "text", 0644);
        FakeFileChooser chooser;
        FileChooser::Scoped scoped(&chooser);
        chooser.files = { path };
        ExternalToolsPage page(toolsPageServices());
        child<QPushButton>(page, "worldToolAddBtn")->click();
        QTreeWidgetItem* item = tree(page)->currentItem();
        // Has to exist before the click, so that it can answer the box the click brings up.
        DialogAnswers answers;
        qobject_cast<QPushButton*>(tree(page)->itemWidget(item, 2))->click();
        QTRY_COMPARE(seenBoxes(answers), QStringList{ QStringLiteral("Invalid command|The selected file is not executable") });
        // The refused file leaves no trace in the command column.
        QVERIFY(item->text(1).isEmpty());
    }

    void editorResolvedOnApply()
    {
        const QString bin = m_dir.filePath(QStringLiteral("path-bin"));
        const QString editor = executable(QStringLiteral("path-bin/quorvale-test-editor"));
        const QByteArray oldPath = qgetenv("PATH");
        // Put in front of the old value, so the bare editor name is found in path-bin while other
        // programs stay reachable.
        qputenv("PATH", bin.toUtf8() + ':' + oldPath);
        ExternalToolsPage page(toolsPageServices());
        child<QLineEdit>(page, "jsonEditorTextBox")->setText(QStringLiteral("quorvale-test-editor"));
        page.apply();
        // Restored before the comparisons, because a failing QCOMPARE returns at once and would
        // leave the changed PATH to later tests.
        qputenv("PATH", oldPath);
        QCOMPARE(m_settings->get(QStringLiteral("JsonEditor")).toString(), editor);
        // The full path goes to the settings only; the field keeps the short name as typed.
        QCOMPARE(child<QLineEdit>(page, "jsonEditorTextBox")->text(), QStringLiteral("quorvale-test-editor"));

        child<QLineEdit>(page, "jsonEditorTextBox")->clear();
        page.apply();
        // An empty field is stored as empty and not looked up in PATH.
        QCOMPARE(m_settings->get(QStringLiteral("JsonEditor")).toString(), QString());
    }

    // A refused folder opens the chooser again at that folder; cancelling keeps the field.
    void jprofilerBrowseLoop()
    {
        const QString bad = m_dir.filePath(QStringLiteral("jprofiler-bad"));
        // Has the program but not "bin/agent.jar", so the folder is refused at first.
        TestFiles::write(bad + QStringLiteral("/bin/jprofiler"), "#!/bin/sh\n", 0755);
        m_settings->set(QStringLiteral("JProfilerPath"), QStringLiteral("/kept"));
        FakeFileChooser chooser;
        FileChooser::Scoped scoped(&chooser);
        // One entry for each opening of the chooser: first the bad folder, then an empty list,
        // which stands for cancelling.
        chooser.queued = { { bad }, {} };
        ExternalToolsPage page(toolsPageServices());
        DialogAnswers answers;
        child<QPushButton>(page, "jprofilerPathBtn")->click();
        // The chooser opens again once the refusal has been read.
        QCOMPARE(chooser.titles.size(), 1);
        QTRY_COMPARE(chooser.titles.size(), 2);
        QCOMPARE(seenBoxes(answers), QStringList{ QStringLiteral("Error|Error while checking JProfiler install:\nInvalid JProfiler install") });
        // The first opening starts at the stored path, the second at the folder just refused.
        QCOMPARE(chooser.folders, (QStringList{ QStringLiteral("/kept"), bad }));
        // The field holds "/kept" from the start, so a retrying comparison would pass at once. The
        // pause gives a wrong change after the cancel time to show.
        QTest::qWait(10);
        QCOMPARE(child<QLineEdit>(page, "jprofilerPathEdit")->text(), QStringLiteral("/kept"));

        // With "bin/agent.jar" the folder passes.
        TestFiles::write(bad + QStringLiteral("/bin/agent.jar"), "jar");
        // The same folder is offered again, so the added jar is the only thing that makes the
        // difference.
        chooser.queued = { { bad } };
        child<QPushButton>(page, "jprofilerPathBtn")->click();
        QTRY_COMPARE(child<QLineEdit>(page, "jprofilerPathEdit")->text(), bad);
    }

    void profilerChecks_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("box");
        QTest::newRow("empty JProfiler") << "jprofilerCheckBtn" << "jprofilerPathEdit" << ""
                                         << "Error|Error while checking JProfiler install:\nEmpty path";
        // The file exists and is executable, yet it is refused: the name is compared with regard
        // to case, and only the small-letter form in the next row passes.
        QTest::newRow("VisualVM in capitals") << "jvisualvmCheckBtn" << "jvisualvmPathEdit" << "<exe>/VisualVM"
                                              << "Error|Error while checking VisualVM install:\nInvalid path to VisualVM";
        QTest::newRow("jvisualvm") << "jvisualvmCheckBtn" << "jvisualvmPathEdit" << "<exe>/jvisualvm"
                                   << "OK|VisualVM setup seems to be OK";
    }

    void profilerChecks()
    {
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, box);
        // The marker "<exe>/" is six characters long, so "<exe>/jvisualvm" becomes an executable
        // at "tools/jvisualvm" in the temporary folder. Values without it, such as the empty path,
        // are used as they are.
        if (value.startsWith(QLatin1String("<exe>/")))
            value = executable(QStringLiteral("tools/") + value.mid(6));
        ExternalToolsPage page(toolsPageServices());
        page.findChild<QLineEdit*>(field)->setText(value);
        DialogAnswers answers;
        page.findChild<QPushButton*>(button)->click();
        // Compares the whole list, so a second box would fail the test as well.
        QTRY_COMPARE(seenBoxes(answers), QStringList{ box });
    }

    void typedAgainstBrowsedPaths()
    {
        // Lies below the current folder, which is what lets a browsed path be shortened.
        const QString inside = QDir::current().filePath(QStringLiteral("tools/jvisualvm"));
        TestFiles::write(inside, "#!/bin/sh\n", 0755);
        FakeFileChooser chooser;
        FileChooser::Scoped scoped(&chooser);
        ExternalToolsPage page(toolsPageServices());
        child<QLineEdit>(page, "jvisualvmPathEdit")->setText(inside);
        page.apply();
        // A typed absolute path is stored unchanged, even though it lies inside the data folder.
        QCOMPARE(m_settings->get(QStringLiteral("JVisualVMPath")).toString(), inside);

        chooser.files = { inside };
        child<QPushButton>(page, "jvisualvmPathBtn")->click();
        // The same file picked with the chooser becomes relative to the current folder, and
        // apply() stores it in that form.
        QTRY_COMPARE(child<QLineEdit>(page, "jvisualvmPathEdit")->text(), QStringLiteral("tools/jvisualvm"));
        page.apply();
        QCOMPARE(m_settings->get(QStringLiteral("JVisualVMPath")).toString(), QStringLiteral("tools/jvisualvm"));
    }

    void removeTools()
    {
        m_settings->set(QStringLiteral("WorldTools"), QStringLiteral("{\"a\":\"1\",\"b\":\"2\",\"c\":\"3\"}"));
        ExternalToolsPage page(toolsPageServices());
        // Clears the selection but not the current item, so the next click shows that removal goes
        // by selection and does nothing without one.
        tree(page)->clearSelection();
        child<QPushButton>(page, "worldToolRemoveBtn")->click();
        QCOMPARE(tree(page)->topLevelItemCount(), 3);
        tree(page)->topLevelItem(0)->setSelected(true);
        // Needs a tree that allows several selected rows. Once "a" is gone, "c" moves from row 2
        // to row 1, so a removal that trusted the old row numbers would miss it.
        tree(page)->topLevelItem(2)->setSelected(true);
        child<QPushButton>(page, "worldToolRemoveBtn")->click();
        QCOMPARE(rows(page), QStringList{ "b=2" });
    }
};

QTEST_MAIN(ExternalToolsPageTest)
#include "ExternalToolsPageTest.moc"
#include "InstalledUiServices.h"
