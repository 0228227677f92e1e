/*
 * Drives askToUpdateInstanceDirName() and confirmLinkedInstances() against real folders in a
 * temporary directory, and checks the root they give back, the prompts they raise and what is left
 * on disk. init() builds three instances with links between them, then installs the services and a
 * scripted prompt object; cleanup() takes all of that down again in reverse. The prompts answer
 * from inside the call unless a test holds the answers, so rename() can read the result as soon as
 * the call returns. Tests steer the code through the mode setting and the scripted answer, then
 * look at the recorded warnings and questions.
 */
#include "InstanceFixtures.h"

#include "instances/InstanceFolderRename.h"
#include "instances/InstanceList.h"
#include "instances/InstancePrompts.h"

#include <QTemporaryDir>

#include <optional>
#include <QTest>

using namespace fixtures;

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace instancefolderrenametest {
// Serves whatever `list` points to, so a test can swap the list that the rename consults while
// m_list goes on owning the instances.
struct ListServices : TestServices {
    InstanceList* list = nullptr;
    InstanceList* instanceList() override { return list; }
};

// Stands in for the user. By default the answer callback runs before askYesNo() returns; with
// holdAnswers it is stored, and the test calls it when it likes.
struct FakePrompts : InstancePrompts {
    QStringList warnings;  // "title|text"
    QList<YesNoQuestion> questions;
    bool answerYes = true;
    // Goes out as the second part of the answer, the state of the check box.
    bool tick = false;

    bool holdAnswers = false;  // keeps the answers for the test to give
    // Oldest first. takeFirst() removes a callback before it runs, so a follow-up question asked
    // from within it becomes the new first entry.
    QList<std::function<void(YesNoAnswer)>> held;

    void warn(QWidget*, const QString& title, const QString& text) override { warnings << title + "|" + text; }
    void askYesNo(QWidget*, const YesNoQuestion& question, QObject*, std::function<void(YesNoAnswer)> answer) override
    {
        // Recorded before the answer is given: the callback may ask the next question, and the
        // list would otherwise end up in reverse order.
        questions << question;
        if (holdAnswers)
            held << answer;
        else
            answer({ answerYes, tick });
    }
};
}  // namespace instancefolderrenametest

using namespace instancefolderrenametest;

class InstanceFolderRenameTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<ListServices> m_services;
    std::unique_ptr<InstanceList> m_list;
    std::unique_ptr<FakePrompts> m_prompts;
    // Built on the raw pointer of m_prompts, so it has to be reset before m_prompts is.
    std::unique_ptr<InstancePrompts::Scoped> m_promptsScoped;

    // The canonical form keeps string comparisons with returned roots exact even where the
    // temporary directory is reached through a link. canonicalPath() is empty for a folder that
    // does not exist, so the directory must be there before this is called.
    QString path(const QString& relative) const { return QDir(m_dir.path()).canonicalPath() + "/" + relative; }

    BaseInstance* instance(const QString& id) { return m_list->getInstanceById(id); }

    // The tests use "AskEverytime", which init() sets as the default, "PhysicalDir" to rename
    // without the mode question, and "MetadataOnly" to leave the folder alone.
    void setMode(const QString& mode) { m_global->set("InstRenamingMode", mode); }

    // The new root the rename gave, "unanswered" while a question is open.
    QString rename(BaseInstance* target, const QString& oldName, const QString& newName)
    {
        // An empty root is a real answer, meaning that no folder was renamed, so a callback that
        // has not run needs a value of its own.
        QString result = QStringLiteral("unanswered");
        // The callback writes to a local variable, which works because the scripted prompts answer
        // within the call. A test that holds answers must make the call itself with a variable
        // that outlives the wait.
        askToUpdateInstanceDirName(target, oldName, newName, nullptr, &m_window,
                                   [&result](const QString& root) { result = root; });
        return result;
    }

    // Passed where the functions take a QObject beside the parent widget; the widget is null, as
    // this test runs without a GUI application.
    QObject m_window;

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_global = makeGlobalSettings(path("global.cfg"));
        m_global->registerSetting("InstRenamingMode", QStringLiteral("AskEverytime"));
        makeInstance(path("a"), "pack", "Pack");
        makeInstance(path("a"), "other", "Other");
        makeInstance(path("a"), "third", "Third");
        // A second, empty root: physicalRename() puts a folder here to occupy a name outside the
        // instance's own root.
        QDir().mkpath(path("b"));
        m_services = std::make_unique<ListServices>();
        m_services->global = m_global.get();
        InstanceServices::install(m_services.get());
        m_list = std::make_unique<InstanceList>(m_global.get(), QStringList{ path("a"), path("b") });
        m_list->setGroupFilePathForTests(path("instgroups.json"));
        m_list->loadList();
        m_services->list = m_list.get();
        // "pack" is now referenced by two instances, the unknown id "x" by one and "other" by
        // none. Renaming "other" therefore raises no question about links, which keeps the
        // remaining tests to one prompt.
        instance("other")->setLinkedInstances({ "pack" });
        instance("third")->setLinkedInstances({ "pack", "x" });
        m_prompts = std::make_unique<FakePrompts>();
        m_promptsScoped = std::make_unique<InstancePrompts::Scoped>(m_prompts.get());
    }

    void cleanup()
    {
        // What points to something goes before what it points to: the prompt scope before the
        // prompts, the list before the settings it was built on.
        m_promptsScoped.reset();
        m_prompts.reset();
        m_list.reset();
        InstanceServices::install(nullptr);
        m_services.reset();
        m_global.reset();
        // This deletes the directory itself as well. m_dir serves the whole class, so the same
        // path is made again for the next init().
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    // Looks the links up backwards, from the referenced id to the instances that name it. The id
    // need not belong to an instance, as "x" shows, and one that nobody names gives an empty list.
    void linkedIds()
    {
        QCOMPARE(m_list->getLinkedInstancesById("pack"), (QStringList{ "other", "third" }));
        QCOMPARE(m_list->getLinkedInstancesById("x"), QStringList{ "third" });
        QVERIFY(m_list->getLinkedInstancesById("nobody").isEmpty());
    }

    void nothingToDo_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("newName");
        QTest::newRow("equal names") << "PhysicalDir" << "other" << "Other";
        QTest::newRow("metadata only") << "MetadataOnly" << "other" << "Renamed";
        // The shown name changes from "Other" to "other", but the folder already has the wanted
        // name, so there is nothing to move.
        QTest::newRow("folder already so named") << "PhysicalDir" << "other" << "other";
    }

    void nothingToDo()
    {
        QFETCH(QString, mode);
        QFETCH(QString, id);
        QFETCH(QString, newName);
        setMode(mode);
        // Old and new name are equal in the first row alone. The comparison heeds case, so "other"
        // still counts as a change from "Other".
        const QString oldName = newName == "Other" ? newName : QStringLiteral("Other");
        QVERIFY(rename(instance(id), oldName, newName).isEmpty());
        QVERIFY(m_prompts->warnings.isEmpty());
        QVERIFY(m_prompts->questions.isEmpty());
        QVERIFY(QFileInfo::exists(path("a/" + id)));
    }

    void physicalRename_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "Renamed" << "Renamed";
        QTest::newRow("slash") << "Mods/Fabric" << "Mods-Fabric";
        // "taken" exists under "b" while the instance lives under "a". The name still gets a
        // number, so the search for a free name spans the roots of the list.
        QTest::newRow("taken in another root") << "taken" << "taken(1)";
    }

    void physicalRename()
    {
        QFETCH(QString, newName);
        QFETCH(QString, folder);
        QDir().mkpath(path("b/taken"));
        setMode("PhysicalDir");
        QCOMPARE(rename(instance("other"), "Other", newName), path("a/" + folder));
        // The settings file at the new place shows that the content moved along, not just that a
        // folder of that name was made.
        QVERIFY(QFileInfo(path("a/" + folder + "/instance.cfg")).isFile());
        QVERIFY(!QFileInfo::exists(path("a/other")));
        QVERIFY(m_prompts->questions.isEmpty());
    }

    // The answer decides about the folder and the tick decides about the setting. Yes with a tick
    // stores "PhysicalDir", no with a tick stores "MetadataOnly", and without a tick the mode
    // stays as it was.
    void askEveryTime_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QString>("storedMode");
        QTest::newRow("yes, remembered") << true << true << "PhysicalDir";
        QTest::newRow("no, remembered") << false << true << "MetadataOnly";
        QTest::newRow("yes") << true << false << "AskEverytime";
        QTest::newRow("no") << false << false << "AskEverytime";
    }

    void askEveryTime()
    {
        QFETCH(bool, yes);
        QFETCH(bool, tick);
        QFETCH(QString, storedMode);
        m_prompts->answerYes = yes;
        m_prompts->tick = tick;
        const QString result = rename(instance("other"), "Other", "Renamed");
        QCOMPARE(result.isEmpty(), !yes);
        QCOMPARE(m_global->get("InstRenamingMode").toString(), storedMode);
        QCOMPARE(m_prompts->questions.size(), 1);
        const YesNoQuestion question = m_prompts->questions.first();
        QCOMPARE(question.title, QStringLiteral("Rename instance folder"));
        QCOMPARE(question.text,
                 QStringLiteral("Would you also like to rename the instance folder?\n\nOld name: Other\nNew name: Renamed"));
        QCOMPARE(question.checkBoxText, QStringLiteral("&Remember my choice"));
        QVERIFY(!question.defaultNo);
        QCOMPARE(QFileInfo::exists(path("a/Renamed")), yes);
    }

    // A running instance is refused with a warning and an empty root, even in the mode that
    // renames without asking.
    void runningInstanceKeepsItsFolder()
    {
        setMode("PhysicalDir");
        instance("other")->setRunning(true);
        QVERIFY(rename(instance("other"), "Other", "Renamed").isEmpty());
        QCOMPARE(m_prompts->warnings.size(), 1);
        QVERIFY(m_prompts->warnings.first().startsWith("Cannot rename instance folder|"));
        QVERIFY(QFileInfo::exists(path("a/other")));
        instance("other")->setRunning(false);
    }

    void existingRootOutsideTheList_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QString>("shownFolder");
        QTest::newRow("plain") << "Renamed" << "Renamed";
        // Folder names hold no "<" or ">", but an entity would still be read as one by the rich-text box.
        QTest::newRow("entity") << "R&amp;D" << "R&amp;amp;D";
    }

    void existingRootOutsideTheList()
    {
        QFETCH(QString, newName);
        QFETCH(QString, shownFolder);
        setMode("PhysicalDir");
        // The list's roots say the name is free, yet the instance's own parent holds it.
        auto only = std::make_unique<InstanceList>(m_global.get(), QStringList{ path("b") });
        only->loadList();
        m_services->list = only.get();
        QDir().mkpath(path("a/" + newName));
        // The instance has to come from m_list, since `only` was loaded from "b" and holds none of
        // those under "a".
        QVERIFY(rename(m_list->getInstanceById("other"), "Other", newName).isEmpty());
        QCOMPARE(m_prompts->warnings,
                 QStringList{ "Cannot rename instance|New instance root (" + path("a/" + shownFolder)
                              + ") already exists. <br />Only the metadata will be renamed." });
        // The services hold a plain pointer, so it is turned back to m_list before `only` is
        // destroyed at the end of the function.
        m_services->list = m_list.get();
    }

    void linkedInstancesAreConfirmed_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("proceed") << true;
        QTest::newRow("decline") << false;
    }

    void linkedInstancesAreConfirmed()
    {
        QFETCH(bool, yes);
        // With the mode question out of the way, the one question left is that about the links.
        setMode("PhysicalDir");
        m_prompts->answerYes = yes;
        const QString result = rename(instance("pack"), "Pack", "Renamed");
        QCOMPARE(result.isEmpty(), !yes);
        QCOMPARE(m_prompts->questions.size(), 1);
        const YesNoQuestion question = m_prompts->questions.first();
        QCOMPARE(question.title, QStringLiteral("There are linked instances"));
        QCOMPARE(question.text, QStringLiteral("The following instance(s) might reference files in this instance:\n\n"
                                               "other\nthird\n\nRenaming it could break the other instance(s), \n\n"
                                               "Do you wish to proceed?"));
        QVERIFY(question.warning);
        QVERIFY(question.defaultNo);
        QCOMPARE(QFileInfo::exists(path("a/pack")), !yes);
    }

    void nobodyLinked()
    {
        // Starts empty, so a callback that was not called differs from one called with false.
        std::optional<bool> proceed;
        confirmLinkedInstances("other", nullptr, "Deleting", &m_window, [&proceed](bool given) { proceed = given; });
        QCOMPARE(proceed, std::optional(true));
        QVERIFY(m_prompts->questions.isEmpty());
    }

    // The question stays open while the user decides; an instance gone
    // meanwhile keeps whatever folder the answer names.
    void instanceGoneBeforeTheAnswer()
    {
        m_prompts->holdAnswers = true;
        // A separate list over the same folder, so the instance can be destroyed while m_list and
        // the services stay usable.
        auto gone = std::make_unique<InstanceList>(m_global.get(), QStringList{ path("a") });
        gone->loadList();
        QString result = QStringLiteral("unanswered");
        askToUpdateInstanceDirName(gone->getInstanceById("pack"), "Pack", "Renamed", nullptr, &m_window,
                                   [&result](const QString& root) { result = root; });
        QCOMPARE(result, QStringLiteral("unanswered"));
        QCOMPARE(m_prompts->held.size(), 1);
        // Takes the instance away while the first question is still open.
        gone.reset();
        m_prompts->held.takeFirst()({ true, false });
        QCOMPARE(m_prompts->questions.size(), 2);  // the linked instances, asked after Yes
        m_prompts->held.takeFirst()({ true, false });
        // The callback still runs, with an empty root, rather than being dropped; otherwise
        // "unanswered" would remain.
        QCOMPARE(result, QString());
        QVERIFY(QFileInfo::exists(path("a/pack")));
        QVERIFY(!QFileInfo::exists(path("a/Renamed")));
    }

    void failedRename()
    {
        setMode("PhysicalDir");
        BaseInstance* other = instance("other");
        // The instance is fetched first and its folder then removed from under it, so the move on
        // disk has no source and must fail.
        QVERIFY(QDir(path("a/other")).removeRecursively());
        QVERIFY(rename(other, "Other", "Renamed").isEmpty());
        QCOMPARE(m_prompts->warnings.size(), 1);
        QVERIFY(m_prompts->warnings.first().startsWith("Cannot rename instance|An error occurred"));
        QVERIFY(!QFileInfo::exists(path("a/Renamed")));
    }
};

QTEST_GUILESS_MAIN(InstanceFolderRenameTest)
#include "InstanceFolderRenameTest.moc"
