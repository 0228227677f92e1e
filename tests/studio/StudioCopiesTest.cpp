/*
 * Tests duplicating an instance and the two tools that make copies with mods disabled, 7 and 8, on
 * instance folders written to a temporary directory. Handlers answer the copy dialog and the
 * isolation page, and the tests then compare what was left behind: the isolation object in the
 * source's features.json, the files in the copy, and the calls recorded by the studio services.
 * init builds the folder, settings and list anew for each test and cleanup takes them down again.
 * The prompts, studio services and staging policy stay installed for the whole run.
 */
#include "game/GameInstanceFactory.h"
#include "instances/InstanceList.h"
#include "studio/FeatureStudio.h"
#include "studio/StudioCopies.h"

#include "StudioFixtures.h"
#include "support/Continuations.h"
#include "support/TestFiles.h"
#include "support/TestServices.h"
#include "support/TestStagingPolicy.h"
#include "ui/dialogs/ProgressDialog.h"
#include "support/InstalledStudioContext.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Quorvale;

namespace {

// Returns the first button whose whole label equals the text, or null. Most callers click the
// result directly, so a changed label has to be changed here too; the safe copy test uses the null
// to show that a button is absent.
QPushButton* studioCopiesButton(QDialog* dialog, const QString& text)
{
    for (QPushButton* candidate : dialog->findChildren<QPushButton*>())
        if (candidate->text() == text)
            return candidate;
    return nullptr;
}

// Reads the file itself, not the program's store, so the tests see what was really written.
// Without an isolation object the result is empty, which makes isEmpty() mean that nothing was
// stored.
QJsonObject isolationOf(MinecraftInstance* instance)
{
    return QJsonDocument::fromJson(TestFiles::read(instance->instanceRoot() + "/.quorvale/features.json"))
        .object()
        .value("isolation")
        .toObject();
}

// A missing key and an empty array both give an empty list. Tests that must tell them apart use
// contains() or compare the QJsonValue.
QStringList texts(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& element : value.toArray())
        list.append(element.toString());
    return list;
}

}  // namespace

class StudioCopiesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    studiofixtures::FakePrompts m_prompts;
    // Lives for the whole run, unlike the list it points to: init and cleanup set and clear that
    // pointer, and init empties the recorded calls.
    studiofixtures::RecordingServices m_services;
    // These scopes are declared after the objects they are given, so they are destroyed before
    // them.
    std::unique_ptr<Studio::StudioPrompts::Scoped> m_installedPrompts;
    std::unique_ptr<Studio::StudioServices::Scoped> m_installedServices;
    TestStagingPolicy m_staging;
    std::unique_ptr<StagingPolicy::Scoped> m_installedStaging;

    // From here on the members belong to a single test: init fills them and cleanup empties them,
    // because the order in which they go matters.
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<INISettingsObject> m_global;
    // The object itself is kept between tests; init gives it new settings and a new list each
    // time.
    TestServices m_instanceServices;
    std::unique_ptr<InstanceServices::Scoped> m_installedInstanceServices;
    std::unique_ptr<InstanceList> m_list;

    // Looked up by id on each call, so no pointer is kept across a reload of the list. Null when
    // the id is not listed or is no MinecraftInstance; init checks this before each test.
    MinecraftInstance* source() { return dynamic_cast<MinecraftInstance*>(m_list->getInstanceById("src")); }

    // The copy dialog's answer: set the name (a null text keeps the proposal), then CREATE COPY.
    std::function<bool(QDialog*)> createCopy(const QString& name = QString(), QStringList* seen = nullptr)
    {
        // The handler returns false for other dialogs, so a larger handler can try it first and go
        // on when it declines. The name is captured by value, but seen is a bare pointer and must
        // outlive the handler.
        return [name, seen](QDialog* dialog) {
            if (dialog->objectName() != "quorvaleDuplicate")
                return false;
            // Records the proposal before anything is changed: the name first, then one entry per
            // box. The bool is written as a number, so a ticked box reads "copyWorlds 1".
            if (seen) {
                seen->append(dialog->findChild<QLineEdit*>("copyName")->text());
                for (const char* box : { "copyWorlds", "copyMods", "copyOptions", "copyScreenshots" })
                    seen->append(QString("%1 %2").arg(box).arg(dialog->findChild<QCheckBox*>(box)->isChecked()));
            }
            // Null and empty differ here: a null name keeps the proposal, while an empty one would
            // be typed into the field.
            if (!name.isNull())
                dialog->findChild<QLineEdit*>("copyName")->setText(name);
            studioCopiesButton(dialog, "CREATE COPY")->click();
            // If CREATE COPY did not close the dialog, cancel it, so that the test fails on a
            // missing copy instead of waiting on an open window.
            if (dialog->isVisible())
                studioCopiesButton(dialog, "CANCEL")->click();
            return true;
        };
    }

private slots:
    void initTestCase()
    {
        // Sends user settings to a temporary folder before any test can read or write them, so the
        // real ones of the account running the tests are not used.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_home.filePath("config"));
        m_installedPrompts = std::make_unique<Studio::StudioPrompts::Scoped>(&m_prompts);
        m_installedServices = std::make_unique<Studio::StudioServices::Scoped>(&m_services);
        m_installedStaging = std::make_unique<StagingPolicy::Scoped>(&m_staging);
    }
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        m_global = game_fixtures::makeGlobalSettings(m_root->filePath("global.cfg"));
        // Filled in before the scope below installs the object, so the settings are there as soon
        // as the services can be reached.
        m_instanceServices.global = m_global.get();
        m_installedInstanceServices = std::make_unique<InstanceServices::Scoped>(&m_instanceServices);
        const QString folder = game_fixtures::makeInstanceFolder(m_root->filePath("instances"), "src");
        TestFiles::write(folder + "/instance.cfg", "name=Source\niconKey=grass\n");
        // Five enabled mods, one already disabled, and one file each for worlds, screenshots and
        // options, so that each box of the copy dialog has something to act on. Each file holds
        // its own relative path as its content.
        for (const char* file : { "mods/a.jar", "mods/b.jar", "mods/c.jar", "mods/d.jar", "mods/e.jar",
                                  "mods/off.jar.disabled", "saves/w/level.dat", "screenshots/s.png", "options.txt" })
            TestFiles::write(folder + "/minecraft/" + file, file);
        m_list = std::make_unique<InstanceList>(m_global.get(), QStringList{ m_root->filePath("instances") });
        m_list->setGroupFilePathForTests(m_root->filePath("instgroups.json"));
        // The factory and the group file path are set before loadList, which builds the instances
        // and must not use a group file outside the test's folder.
        m_list->setInstanceFactory(gameInstanceFactory());
        m_list->loadList();
        // Set after loading, when "src" is known to the list. The plain copy is expected to take
        // over this group.
        m_list->setInstanceGroup("src", "Survival");
        m_instanceServices.list = m_list.get();
        m_services.list = m_list.get();
        // The recorder outlives each test, so calls left by the one before would otherwise spoil
        // the exact comparisons.
        m_services.calls.clear();
        // A failure in init makes Qt Test skip the test function, so the tests can use source()
        // without checking it again.
        QVERIFY(source());
    }
    void cleanup()
    {
        // The borrowed pointers are cleared first, then the list goes, then the scope, and after
        // that the settings that both of them used. The folder is removed last, once nothing that
        // works on it is left.
        m_services.list = nullptr;
        m_instanceServices.list = nullptr;
        m_list.reset();
        m_installedInstanceServices.reset();
        m_global.reset();
        m_root.reset();
    }

    void duplicateProposes_data()
    {
        QTest::addColumn<bool>("sandbox");
        QTest::addColumn<QString>("namePattern");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("copied");
        // The sandbox name ends in six digits that vary, hence the pattern. Worlds and screenshots
        // are off by default, so only the mod and the options file are expected in the copy.
        QTest::newRow("sandbox") << true << "^Source · Sandbox \\d{6}$"
                                 << QStringList{ "copyWorlds 0", "copyMods 1", "copyOptions 1", "copyScreenshots 0" }
                                 << "Sandboxes" << QStringList{ "mods/a.jar", "options.txt" };
        // A plain copy proposes everything and stays in the source's group, so all four files are
        // expected.
        QTest::newRow("plain copy") << false << "^Source · Copy$"
                                    << QStringList{ "copyWorlds 1", "copyMods 1", "copyOptions 1", "copyScreenshots 1" }
                                    << "Survival" << QStringList{ "mods/a.jar", "options.txt", "saves/w/level.dat", "screenshots/s.png" };
    }
    void duplicateProposes()
    {
        QFETCH(bool, sandbox);
        QFETCH(QStringList, copied);
        QStringList seen;
        studiofixtures::DialogRecorder recorder;
        // A null name leaves the proposed one in place, so the copy's name can be checked against
        // what the dialog showed.
        recorder.handler = createCopy(QString(), &seen);
        Answer<MinecraftInstance*> made;
        Studio::duplicate(installedStudioContext(), nullptr, source(), sandbox, made.sink());
        // The result arrives through the sink, possibly after duplicate has returned, so the test
        // waits for it before reading it.
        QVERIFY(made.wait());
        MinecraftInstance* copy = *made;
        QVERIFY(copy);
        QVERIFY(copy != source());
        QFETCH(QString, namePattern);
        // value(0) gives an empty string if the dialog never appeared, so the test fails with a
        // message instead of reading past the end of the list.
        QVERIFY2(QRegularExpression(namePattern).match(seen.value(0)).hasMatch(), qPrintable(seen.value(0)));
        QTEST(seen.mid(1), "boxes");
        QCOMPARE(copy->name(), seen.value(0));
        QCOMPARE(copy->iconKey(), QString("grass"));
        QTEST(m_list->getInstanceGroup(copy->id()), "group");
        // Compares presence with expectation in both directions: a file that should have stayed
        // behind fails the test just like one that is missing.
        for (const QString file : { "mods/a.jar", "options.txt", "saves/w/level.dat", "screenshots/s.png" })
            QCOMPARE(QFileInfo::exists(copy->gameRoot() + "/" + file), copied.contains(file));
    }

    void duplicateWithoutACopy_data()
    {
        QTest::addColumn<QString>("answer");
        // Only blanks, which must count as no name: CREATE COPY then leaves the dialog open, and
        // the handler cancels it.
        QTest::newRow("emptied name, then cancel") << "   ";
        QTest::newRow("cancelled") << "cancel";
    }
    void duplicateWithoutACopy()
    {
        QFETCH(QString, answer);
        QStringList clicked;
        studiofixtures::DialogRecorder recorder;
        recorder.handler = [&](QDialog* dialog) {
            if (dialog->objectName() != "quorvaleDuplicate")
                return false;
            if (answer == "cancel") {
                studioCopiesButton(dialog, "CANCEL")->click();
                return true;
            }
            dialog->findChild<QLineEdit*>("copyName")->setText(answer);
            studioCopiesButton(dialog, "CREATE COPY")->click();
            // Noted between the two clicks, since after CANCEL the dialog is closed in either
            // case.
            clicked << (dialog->isVisible() ? "still open" : "closed");
            studioCopiesButton(dialog, "CANCEL")->click();
            return true;
        };
        Answer<MinecraftInstance*> made;
        Studio::duplicate(installedStudioContext(), nullptr, source(), false, made.sink());
        // Giving up must still deliver an answer, a null one. Without it a caller would wait for
        // good.
        QVERIFY(made.wait());
        QCOMPARE(*made, nullptr);
        QCOMPARE(clicked, answer == "cancel" ? QStringList() : QStringList{ "still open" });
        // Loaded again from disk, so a folder left by a half-made copy would be counted as a
        // second instance.
        m_list->loadList();
        QCOMPARE(m_list->count(), 1);
        QVERIFY(isolationOf(source()).isEmpty());
    }

    // One wizard round: the page's test copy, then one narrowing button.
    void wizard_data()
    {
        QTest::addColumn<QStringList>("stored");  // candidates already stored; empty: from the folder
        QTest::addColumn<QString>("narrow");
        QTest::addColumn<QStringList>("disabledInCopy");
        QTest::addColumn<QStringList>("after");
        const QStringList five{ "a.jar", "b.jar", "c.jar", "d.jar", "e.jar" };
        // Of five candidates the first 5 / 2 = 2 are disabled in the copy. If the copy then works,
        // the cause is among those two, so a.jar and b.jar remain.
        QTest::newRow("five, passed") << QStringList() << "TEST PASSED — NARROW TO DISABLED HALF"
                                      << QStringList{ "a.jar", "b.jar" } << QStringList{ "a.jar", "b.jar" };
        // The same failure with a.jar and b.jar disabled clears them, and the three that were
        // enabled remain.
        QTest::newRow("five, same failure") << QStringList() << "SAME FAILURE — NARROW TO ENABLED HALF"
                                            << QStringList{ "a.jar", "b.jar" } << QStringList{ "c.jar", "d.jar", "e.jar" };
        // Rounds down again: 3 / 2 = 1, so c.jar alone is disabled and the other two remain.
        QTest::newRow("three left") << QStringList{ "c.jar", "d.jar", "e.jar" } << "SAME FAILURE — NARROW TO ENABLED HALF"
                                    << QStringList{ "c.jar" } << QStringList{ "d.jar", "e.jar" };
        // Here 1 / 2 would be 0, but at least one mod is disabled. If the failure stays even so,
        // no candidate is left.
        QTest::newRow("one left, same failure") << QStringList{ "d.jar" } << "SAME FAILURE — NARROW TO ENABLED HALF"
                                                << QStringList{ "d.jar" } << QStringList();
    }
    void wizard()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, narrow);
        QFETCH(QStringList, disabledInCopy);
        // Seeds the page with the state an earlier round would have left. Rows without stored
        // candidates leave the file alone, and the list then comes from the mods folder.
        if (!stored.isEmpty())
            TestFiles::write(source()->instanceRoot() + "/.quorvale/features.json",
                             QJsonDocument(QJsonObject{ { "isolation", QJsonObject{ { "candidates", QJsonArray::fromStringList(stored) } } } }).toJson());
        const QStringList expectedList = stored.isEmpty() ? QStringList{ "a.jar", "b.jar", "c.jar", "d.jar", "e.jar" } : stored;
        MinecraftInstance* copy = nullptr;
        QStringList listed;
        const auto copyAnswer = createCopy();
        studiofixtures::DialogRecorder recorder;
        recorder.handler = [&](QDialog* dialog) {
            // Tried first because the copy dialog opens while the page's own handler is still at
            // work, and this same handler is called for it.
            if (copyAnswer(dialog))
                return true;
            if (dialog->objectName() != "quorvaleModIsolation")
                return false;
            auto* list = dialog->findChild<QListWidget*>("isolationCandidates");
            for (int row = 0; row < list->count(); ++row)
                listed << list->item(row)->text();
            // Narrowing before any copy does nothing: the page stays open.
            studioCopiesButton(dialog, narrow)->click();
            // If the click above had closed the page, no copy would be made and the checks after
            // the run would fail.
            if (dialog->isVisible()) {
                studioCopiesButton(dialog, "CREATE TEST COPY WITH HALF DISABLED")->click();
                // The copy and what follows it run over the page: it stays till then.
                othersClosed(dialog);
            }
            dialog->accept();
            return true;
        };
        runFeature(installedStudioContext(), 8, nullptr, source());
        QVERIFY(studiofixtures::toolsAtRest());
        QCOMPARE(listed, expectedList);
        const QJsonObject afterCopy = isolationOf(source());
        QCOMPARE(texts(afterCopy.value("disabled")), disabledInCopy);
        // Making the copy records what was disabled but leaves the candidates as they were; they
        // change only when a result is reported in the second round.
        QCOMPARE(texts(afterCopy.value("candidates")), expectedList);
        copy = dynamic_cast<MinecraftInstance*>(m_list->getInstanceById(afterCopy.value("testInstance").toString()));
        QVERIFY(copy);
        QCOMPARE(m_list->getInstanceGroup(copy->id()), QString("Sandboxes"));
        // Disabling a mod renames it with the suffix .disabled, and does so in the copy. The
        // source must keep its own a.jar enabled.
        for (const QString& name : disabledInCopy)
            QVERIFY(QFileInfo::exists(copy->gameRoot() + "/mods/" + name + ".disabled"));
        QVERIFY(QFileInfo::exists(source()->gameRoot() + "/mods/a.jar"));
        // Compared as a list, so the order counts: the copy's window opens on its mods, then the
        // launch follows.
        QCOMPARE(m_services.calls, (QStringList{ "instanceWindow " + copy->id() + " mods", "launch " + copy->id() + " " }));
        // The handler declines this question and no title is set to be rejected, so the recorder's
        // own answer lets the launch recorded above go ahead.
        QVERIFY(recorder.titles().contains("Quorvale / Launch sandbox?"));

        // The second round opens the tool again, so it works from what the first one stored. The
        // narrowing button has to close the page itself this time, as the handler does not.
        recorder.handler = [&](QDialog* dialog) {
            if (dialog->objectName() != "quorvaleModIsolation")
                return false;
            studioCopiesButton(dialog, narrow)->click();
            return true;
        };
        runFeature(installedStudioContext(), 8, nullptr, source());
        QVERIFY(studiofixtures::toolsAtRest());
        const QJsonObject narrowed = isolationOf(source());
        QTEST(texts(narrowed.value("candidates")), "after");
        // Narrowing uses up the disabled list and drops its key, while the id of the test copy
        // stays.
        QVERIFY(!narrowed.contains("disabled"));
        QCOMPARE(narrowed.value("testInstance").toString(), copy->id());
    }

    void wizardFailsOnAVanishedCandidate()
    {
        // With two candidates the half to disable is 2 / 2 = 1, the first one. That is gone.jar,
        // which is not in the mods folder, so the preparation has to fail.
        TestFiles::write(source()->instanceRoot() + "/.quorvale/features.json",
                         QJsonDocument(QJsonObject{ { "isolation", QJsonObject{ { "candidates", QJsonArray{ "gone.jar", "a.jar" } } } } }).toJson());
        const auto copyAnswer = createCopy();
        studiofixtures::DialogRecorder recorder;
        recorder.handler = [&](QDialog* dialog) {
            if (copyAnswer(dialog))
                return true;
            if (dialog->objectName() != "quorvaleModIsolation")
                return false;
            studioCopiesButton(dialog, "CREATE TEST COPY WITH HALF DISABLED")->click();
            // The copy and what follows it run over the page: it stays till then.
            othersClosed(dialog);
            dialog->accept();
            return true;
        };
        runFeature(installedStudioContext(), 8, nullptr, source());
        QVERIFY(studiofixtures::toolsAtRest());
        QVERIFY(recorder.titles().contains("Quorvale / Test preparation failed"));
        // The title is known to be there from the check above, so this loop compares at least one
        // text: the name of the file that could not be disabled.
        for (const auto& shown : recorder.shown)
            if (shown.title == "Quorvale / Test preparation failed")
                QCOMPARE(shown.text, QString("gone.jar"));
        // A failed preparation must leave the stored state as it was, so that the round can be
        // repeated, and must neither open a window nor launch anything.
        QCOMPARE(texts(isolationOf(source()).value("candidates")), (QStringList{ "gone.jar", "a.jar" }));
        QVERIFY(!isolationOf(source()).contains("disabled"));
        QCOMPARE(m_services.calls, QStringList());
    }

    void safeCopyDisablesTheTicked_data()
    {
        QTest::addColumn<QStringList>("ticked");
        QTest::newRow("two ticked") << QStringList{ "b.jar", "d.jar" };
        QTest::newRow("none ticked") << QStringList();
    }
    void safeCopyDisablesTheTicked()
    {
        QFETCH(QStringList, ticked);
        const auto copyAnswer = createCopy();
        // Starts as true, the failing value, so the test cannot pass if the page never appears.
        bool wizardButtons = true;
        studiofixtures::DialogRecorder recorder;
        // Turns down the launch, so the calls recorded at the end must stop at the window.
        recorder.rejectTitles = { "Quorvale / Launch sandbox?" };
        recorder.handler = [&](QDialog* dialog) {
            if (copyAnswer(dialog))
                return true;
            if (dialog->objectName() != "quorvaleModIsolation")
                return false;
            // Both tools use the same dialog name, so this button, found only in the wizard, tells
            // which form of the page was opened.
            wizardButtons = studioCopiesButton(dialog, "RESET CANDIDATES") != nullptr;
            auto* list = dialog->findChild<QListWidget*>("isolationCandidates");
            for (int row = 0; row < list->count(); ++row)
                if (ticked.contains(list->item(row)->text()))
                    list->item(row)->setCheckState(Qt::Checked);
            studioCopiesButton(dialog, "CREATE COPY WITH CHECKED MODS DISABLED")->click();
            // The copy and what follows it run over the page: it stays till then.
            othersClosed(dialog);
            dialog->accept();
            return true;
        };
        runFeature(installedStudioContext(), 7, nullptr, source());
        QVERIFY(studiofixtures::toolsAtRest());
        QVERIFY2(!wizardButtons, "the safe launch copy has no wizard buttons");
        const QJsonObject isolation = isolationOf(source());
        QCOMPARE(texts(isolation.value("disabled")), ticked);
        auto* copy = dynamic_cast<MinecraftInstance*>(m_list->getInstanceById(isolation.value("testInstance").toString()));
        QVERIFY(copy);
        QStringList disabledInCopy = QDir(copy->gameRoot() + "/mods").entryList({ "*.disabled" }, QDir::Files, QDir::Name);
        // This mod was disabled in the source already and came along with the copy, so it says
        // nothing about the ticks. For b.jar and d.jar the remaining names are b.jar.disabled and
        // d.jar.disabled, sorted like the ticked list.
        disabledInCopy.removeAll("off.jar.disabled");
        QStringList expected;
        for (const QString& name : ticked)
            expected << name + ".disabled";
        QCOMPARE(disabledInCopy, expected);
        // Launch refused: the window opened, nothing launched.
        QCOMPARE(m_services.calls, QStringList{ "instanceWindow " + copy->id() + " mods" });
    }

    void wizardWithoutEnabledMods()
    {
        // Removes the whole folder, so the tool finds no candidates at all, not even a disabled
        // mod.
        QDir(source()->gameRoot() + "/mods").removeRecursively();
        const auto copyAnswer = createCopy();
        // Set in the handler and checked later, because QVERIFY returns without a value and cannot
        // be used in a lambda that returns bool.
        bool narrowedNothing = false;
        studiofixtures::DialogRecorder recorder;
        recorder.handler = [&](QDialog* dialog) {
            if (copyAnswer(dialog))
                return true;
            if (dialog->objectName() != "quorvaleModIsolation")
                return false;
            studioCopiesButton(dialog, "CREATE TEST COPY WITH HALF DISABLED")->click();
            // The copy and what follows it run over the page: it stays till then.
            othersClosed(dialog);
            // Even after a copy was made, neither button may close the page or store a result when
            // there is nothing to divide.
            studioCopiesButton(dialog, "TEST PASSED — NARROW TO DISABLED HALF")->click();
            studioCopiesButton(dialog, "SAME FAILURE — NARROW TO ENABLED HALF")->click();
            narrowedNothing = dialog->isVisible();
            dialog->accept();
            return true;
        };
        runFeature(installedStudioContext(), 8, nullptr, source());
        QVERIFY(studiofixtures::toolsAtRest());
        const QJsonObject isolation = isolationOf(source());
        // Compared as JSON values, so the keys must exist and hold empty arrays. The texts()
        // helper would accept missing keys as well.
        QCOMPARE(isolation.value("candidates"), QJsonValue(QJsonArray()));
        QCOMPARE(isolation.value("disabled"), QJsonValue(QJsonArray()));
        QVERIFY(m_list->getInstanceById(isolation.value("testInstance").toString()));
        QVERIFY(narrowedNothing);
    }

    void resetCandidates()
    {
        // One stored candidate instead of the five in the folder, so there is something for the
        // reset to clear.
        TestFiles::write(source()->instanceRoot() + "/.quorvale/features.json",
                         QJsonDocument(QJsonObject{ { "isolation", QJsonObject{ { "candidates", QJsonArray{ "c.jar" } } } } }).toJson());
        studiofixtures::DialogRecorder recorder;
        recorder.handler = [&](QDialog* dialog) {
            if (dialog->objectName() != "quorvaleModIsolation")
                return false;
            // The handler does not close the page, so the button has to; otherwise the tool would
            // not be at rest afterwards.
            studioCopiesButton(dialog, "RESET CANDIDATES")->click();
            return true;
        };
        runFeature(installedStudioContext(), 8, nullptr, source());
        QVERIFY(studiofixtures::toolsAtRest());
        // Reads the value directly because isolationOf() would turn a missing key into an empty
        // object. After a reset the key must remain, holding an empty object.
        QCOMPARE(QJsonDocument::fromJson(TestFiles::read(source()->instanceRoot() + "/.quorvale/features.json"))
                     .object()
                     .value("isolation"),
                 QJsonValue(QJsonObject()));
    }
};

QTEST_MAIN(StudioCopiesTest)
#include "StudioCopiesTest.moc"
