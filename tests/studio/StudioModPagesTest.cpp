/*
 * Drives the mod audit, dependency, notes, session, collection, JVM and support bundle tools
 * against a throwaway instance and checks what they show, store and change on disk. A test puts
 * jars, settings or a stored features.json in place, creates a DialogRecorder, then starts a tool
 * through runFeature or a Studio function. Recorder handlers type into the windows and click their
 * buttons, while fake prompts and services supply answers and log calls. Results are compared only
 * once toolsAtRest() has returned true. The fakes are shared by the whole class, so init() clears
 * them and builds a fresh instance before each data row.
 */
#include "studio/FeatureStudio.h"
#include "studio/StudioCollections.h"
#include "studio/StudioModTools.h"
#include "studio/StudioSessionNotes.h"
#include "studio/StudioSupport.h"

#include "ModJarFixtures.h"
#include "StudioFixtures.h"
#include "support/Continuations.h"
#include "support/TestFiles.h"
#include "support/InstalledStudioContext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Quorvale;
using studiofixtures::Shown;

namespace {

// Reads the store from disk at every call, so a test sees what the tool really wrote and not a
// cached copy. Text that does not parse as JSON gives an empty object, on which value() returns
// undefined and contains() returns false.
QJsonObject storeOf(MinecraftInstance* instance)
{
    return QJsonDocument::fromJson(TestFiles::read(instance->instanceRoot() + "/.quorvale/features.json")).object();
}

// Replaces the whole file, so a test with several keys to seed must pass them in one object.
void writeStore(MinecraftInstance* instance, const QJsonObject& store)
{
    TestFiles::write(instance->instanceRoot() + "/.quorvale/features.json", QJsonDocument(store).toJson());
}

// Flattens each history entry to "action file-or-name". A key the entry lacks reads as an empty
// string, so an entry with action "Applied collection" and name "main" becomes "Applied collection
// main", with nothing in the file position. Entries keep their stored order.
QStringList historyActions(MinecraftInstance* instance, const QString& key = "modHistory")
{
    QStringList texts;
    for (const QJsonValue& entry : storeOf(instance).value(key).toArray())
        texts.append(entry["action"].toString() + " " + entry["file"].toString() + entry["name"].toString());
    return texts;
}

// Finds a button by its exact, case-sensitive caption at any depth below the dialog. Callers click
// the result without testing it, so a caption changed in a page has to be changed here too.
QPushButton* studioModPagesButton(QDialog* dialog, const QString& text)
{
    for (QPushButton* candidate : dialog->findChildren<QPushButton*>())
        if (candidate->text() == text)
            return candidate;
    return nullptr;
}

// The windows shown besides the busy window, which may close before it is seen.
QStringList pagesShown(const studiofixtures::DialogRecorder& recorder)
{
    // Tests that compare recorder.titles() as a whole skip this filter and so also assert that no
    // busy window appeared.
    QStringList titles = recorder.titles();
    titles.removeAll("Quorvale / Inspecting Fabric mod metadata");
    return titles;
}

// Returns the text of the first window with this title. The marker keeps a window that never
// appeared apart from one that appeared with empty text, and it shows up in the QCOMPARE output.
QString textOf(const studiofixtures::DialogRecorder& recorder, const QString& title)
{
    for (const Shown& one : recorder.shown)
        if (one.title == title)
            return one.text;
    return "<not shown>";
}

// Stands where the findings would be when there are none. Its closing newline plus the one that
// starts the archive count make the blank line between the two parts.
const QString kStudioModPagesAllClear = "No declared dependency conflicts or duplicate active mod IDs were found.\n";

}  // namespace

class StudioModPagesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // The fakes are declared before the Scoped objects that hold pointers to them. Members are
    // destroyed in reverse order, so the installations end while the fakes still exist; swapping
    // the declarations would break that.
    studiofixtures::FakePrompts m_prompts;
    studiofixtures::RecordingServices m_services;
    std::unique_ptr<Studio::StudioPrompts::Scoped> m_installedPrompts;
    std::unique_ptr<Studio::StudioServices::Scoped> m_installedServices;
    // Holds the files of the current instance, and is declared ahead of m_fixture so that the
    // folder outlives the instance using it.
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<studiofixtures::Instance> m_fixture;

    // Valid only between init() and cleanup(), as m_fixture is null outside them. The pointer must
    // not be kept from one test to the next.
    MinecraftInstance* instance() { return m_fixture->instance.get(); }
    // Ends in a slash, so file names are appended directly.
    QString mods() { return m_fixture->game + "/mods/"; }

private slots:
    void initTestCase()
    {
        // setPath() does not affect QSettings objects that already exist, so it comes first. From
        // here on native user settings land in the temporary home and not in the real user's
        // configuration.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_home.filePath("config"));
        // Installed once and kept for all tests; only the contents of the fakes are reset between
        // them.
        m_installedPrompts = std::make_unique<Studio::StudioPrompts::Scoped>(&m_prompts);
        m_installedServices = std::make_unique<Studio::StudioServices::Scoped>(&m_services);
    }
    // Qt Test calls this before every test function and before every row of a data-driven one, so
    // no row sees files or recorded calls of the row before.
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        m_fixture = std::make_unique<studiofixtures::Instance>(m_root->path());
        // offeredItems is not among the lists cleared here, which is why tests look at its last()
        // entry and never at its size.
        m_prompts.answers.clear();
        m_prompts.files.clear();
        m_prompts.asked.clear();
        m_services.calls.clear();
        // Set back explicitly because collectionApplyStops() turns it off, and the fake lives on
        // into the following tests.
        m_services.backupResult = true;
    }
    void cleanup()
    {
        // The instance goes first: its files lie in m_root, and destroying the QTemporaryDir
        // deletes the folder.
        m_fixture.reset();
        m_root.reset();
    }

    // End to end through the dispatch: three jars, two sharing an id.
    void conflictScannerRecordsTheBaseline()
    {
        QVERIFY(modjars::writeModJar(mods() + "alpha.jar", { { "id", "shared" }, { "version", "1" } }, 30));
        QVERIFY(modjars::writeModJar(mods() + "beta.jar", { { "id", "shared" }, { "version", "2" } }));
        QVERIFY(modjars::writeModJar(mods() + "gamma.jar", { { "id", "gamma" } }));
        // Two keys unrelated to the audit. They are compared again below to prove that saving the
        // baseline merges into the store and does not replace it.
        writeStore(instance(), { { "tags", "pvp survival" }, { "favorite", true } });
        studiofixtures::DialogRecorder recorder;
        runFeature(installedStudioContext(), 1, nullptr, instance());
        QVERIFY(studiofixtures::toolsAtRest());

        QCOMPARE(pagesShown(recorder), QStringList{ "Quorvale / Fabric mod audit" });
        // Only the shared id yields a finding, with both file names in one entry; gamma.jar adds
        // nothing but its share of the count of 3.
        QCOMPARE(textOf(recorder, "Quorvale / Fabric mod audit"),
                 QString("Error · shared · Duplicate mod ID\nalpha.jar and beta.jar\n\n"
                         "\n3 root Fabric mod archives inspected. Metadata cannot establish every runtime conflict."));
        const QJsonObject store = storeOf(instance());
        QCOMPARE(historyActions(instance()), QStringList{ "Audit baseline created 3 files" });
        QCOMPARE(store.value("tags").toString(), QString("pvp survival"));
        QCOMPARE(store.value("favorite").toBool(), true);
        // keys() returns sorted names, so the comparison does not depend on the order in which the
        // folder was scanned.
        QCOMPARE(store.value("modBaseline").toObject().keys(), (QStringList{ "alpha.jar", "beta.jar", "gamma.jar" }));
    }

    void firstAuditOfAnEmptyFolder()
    {
        studiofixtures::DialogRecorder recorder;
        Studio::modTools(installedStudioContext(), nullptr, instance(), 1);
        QVERIFY(studiofixtures::toolsAtRest());
        // An empty folder still gets a baseline entry. Without one, jars added later would have
        // nothing to be compared with.
        QCOMPARE(historyActions(instance()), QStringList{ "Audit baseline created 0 files" });
        QCOMPARE(recorder.shown.last().text,
                 kStudioModPagesAllClear + "\n0 root Fabric mod archives inspected. Metadata cannot establish every runtime conflict.");
    }

    // Both rows use a mod that requires java >=21. With no version recorded the audit expects 21
    // and finds nothing; with 17 recorded it reports "java installed 17".
    void javaDefaultsTo21_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("detail");
        QTest::newRow("no recorded version") << QString() << QString();
        QTest::newRow("recorded 17") << "17" << "java installed 17";
    }
    void javaDefaultsTo21()
    {
        QFETCH(QString, setting);
        QFETCH(QString, detail);
        // The first row must leave the setting untouched, since storing an empty string would be a
        // different case from no recorded version.
        if (!setting.isEmpty())
            instance()->settings()->set("JavaVersion", setting);
        QVERIFY(modjars::writeModJar(mods() + "a.jar", { { "id", "a" }, { "depends", QJsonObject{ { "java", ">=21" } } } }));
        studiofixtures::DialogRecorder recorder;
        // getAudit() hands its result to a sink and does not return it, so the answer may be read
        // only after wait() has succeeded.
        Answer<ModAudit> answer;
        Studio::getAudit(nullptr, instance(), false, answer.sink());
        QVERIFY(answer.wait());
        const ModAudit audit = *answer;
        // first() must not be called on an empty list, so "no findings" is mapped to an empty
        // string, which is what the first row expects.
        QCOMPARE(audit.findings.isEmpty() ? QString() : audit.findings.first().detail, detail);
    }

    void missingDependencyFixer_data()
    {
        // Each answer is optional: a string is the item the user picks, nullopt is a cancelled
        // prompt.
        QTest::addColumn<QList<std::optional<QString>>>("answers");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("chosen") << QList<std::optional<QString>>{ QString("zz") }
                                << QStringList{ "addContent inst modrinth zz" };
        QTest::newRow("cancelled") << QList<std::optional<QString>>{ std::nullopt } << QStringList();
    }
    void missingDependencyFixer()
    {
        QFETCH(QList<std::optional<QString>>, answers);
        // QJsonObject keeps its keys sorted, so writing zz before yy here has no influence on the
        // order in which they are offered.
        QVERIFY(modjars::writeModJar(mods() + "a.jar", { { "id", "a" }, { "depends", QJsonObject{ { "zz", "*" }, { "yy", "*" } } } }));
        m_prompts.answers = answers;
        studiofixtures::DialogRecorder recorder;
        Studio::modTools(installedStudioContext(), nullptr, instance(), 2);
        QVERIFY(studiofixtures::toolsAtRest());
        // Checked for both rows: the audit page and the list of missing ids appear whether or not
        // the user then picks something. Only the service call depends on the answer.
        QCOMPARE(pagesShown(recorder), QStringList{ "Quorvale / Fabric mod audit" });
        QCOMPARE(m_prompts.offeredItems.last(), (QStringList{ "yy", "zz" }));
        QTEST(m_services.calls, "calls");
    }

    void fixerOffersNothingWithoutMissingDependencies()
    {
        QVERIFY(modjars::writeModJar(mods() + "a.jar", { { "id", "a" } }));
        studiofixtures::DialogRecorder recorder;
        Studio::modTools(installedStudioContext(), nullptr, instance(), 2);
        QVERIFY(studiofixtures::toolsAtRest());
        // With nothing missing the user must not be asked at all; an empty choice list would be a
        // dead end.
        QCOMPARE(m_prompts.asked, QStringList());
        QCOMPARE(m_services.calls, QStringList());
    }

    // In both rows c.jar lacks its dependency zz, and in neither may the page mention it. The
    // second row therefore shows the all-clear text although the full audit would have a finding.
    // The count stays at 3, as filtering affects findings and not the archives inspected.
    void duplicateDetectorFilters_data()
    {
        QTest::addColumn<bool>("twins");
        QTest::addColumn<QString>("text");
        QTest::newRow("twins and a missing dependency")
            << true << "Error · x · Duplicate mod ID\na.jar and b.jar\n\n\n3 root Fabric mod archives inspected. "
                       "Metadata cannot establish every runtime conflict.";
        QTest::newRow("only a missing dependency")
            << false << kStudioModPagesAllClear + "\n3 root Fabric mod archives inspected. Metadata cannot establish every runtime conflict.";
    }
    void duplicateDetectorFilters()
    {
        QFETCH(bool, twins);
        QVERIFY(modjars::writeModJar(mods() + "a.jar", { { "id", "x" } }));
        QVERIFY(modjars::writeModJar(mods() + "b.jar", { { "id", twins ? "x" : "y" } }));
        QVERIFY(modjars::writeModJar(mods() + "c.jar", { { "id", "c" }, { "depends", QJsonObject{ { "zz", "*" } } } }));
        studiofixtures::DialogRecorder recorder;
        Studio::modTools(installedStudioContext(), nullptr, instance(), 3);
        QVERIFY(studiofixtures::toolsAtRest());
        QCOMPARE(recorder.shown.last().title, QString("Quorvale / Duplicate mod detector"));
        QTEST(recorder.shown.last().text, "text");
    }

    void brokenJarChecker()
    {
        QVERIFY(modjars::writeModJar(mods() + "a.jar", { { "id", "a" }, { "depends", QJsonObject{ { "zz", "*" } } } }));
        // A large block of varied bytes makes up nearly all of the archive even if it is
        // compressed. Zeros would shrink to almost nothing, and the middle of the file could then
        // fall into the archive's own structures.
        QByteArray big(300000, '\0');
        // The multiplication is done in unsigned arithmetic, where overflow wraps and is well
        // defined, so the block is the same on every run.
        for (int i = 0; i < big.size(); ++i)
            big[i] = char((i * 2654435761u) >> 13);
        QVERIFY(modjars::writeJar(mods() + "b.jar", { { "fabric.mod.json", R"({"id":"b"})" }, { "blob.bin", big } }));
        QByteArray bytes = TestFiles::read(mods() + "b.jar");
        // XOR with a non-zero value always changes the byte, so the damage is certain whatever
        // stood there. Being halfway through the file, it hits the blob and leaves the small
        // metadata entry alone.
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x77);
        QVERIFY(TestFiles::write(mods() + "b.jar", bytes));
        studiofixtures::DialogRecorder recorder;
        Studio::modTools(installedStudioContext(), nullptr, instance(), 4);
        QVERIFY(studiofixtures::toolsAtRest());
        QCOMPARE(recorder.shown.last().title, QString("Quorvale / Archive integrity"));
        const QString text = recorder.shown.last().text;
        // The integrity tool adds its result to the ordinary findings, so the missing dependency
        // of the undamaged a.jar is listed as well.
        QVERIFY2(text.contains("Error · a · Missing dependency\nzz"), qPrintable(text));
        QVERIFY2(text.contains("Error · b · Archive verification failed\n"), qPrintable(text));
    }

    void changeHistory()
    {
        studiofixtures::DialogRecorder recorder;
        QVERIFY(modjars::writeModJar(mods() + "a.jar", { { "id", "a" } }));
        Studio::modTools(installedStudioContext(), nullptr, instance(), 5);
        QVERIFY(studiofixtures::toolsAtRest());
        QCOMPARE(recorder.shown.last().title, QString("Quorvale / Mod changes"));
        QVERIFY(recorder.shown.last().text.contains("\"Audit baseline created\""));
        // Disabling a mod is a rename on disk, and the audit compares by file name. It is
        // therefore recorded as one new and one removed file, in that order, after the baseline
        // entry of the first run.
        QVERIFY(QFile::rename(mods() + "a.jar", mods() + "a.jar.disabled"));
        Studio::modTools(installedStudioContext(), nullptr, instance(), 5);
        QVERIFY(studiofixtures::toolsAtRest());
        QCOMPARE(historyActions(instance()),
                 (QStringList{ "Audit baseline created 1 files", "Detected new file a.jar.disabled", "Detected removed file a.jar" }));
        // The page text is itself the JSON of the stored history, so it is parsed and compared as
        // data; indentation does not matter.
        QCOMPARE(QJsonDocument::fromJson(recorder.shown.last().text.toUtf8()).array(),
                 storeOf(instance()).value("modHistory").toArray());
    }

    void changeHistoryWhenTheStoreCannotKeepIt()
    {
        // The audit's own write fails (no room for the store folder): the text says so.
        TestFiles::write(instance()->instanceRoot() + "/.quorvale", "a file where the folder goes");
        studiofixtures::DialogRecorder recorder;
        Studio::modTools(installedStudioContext(), nullptr, instance(), 5);
        QVERIFY(studiofixtures::toolsAtRest());
        QCOMPARE(recorder.shown.last().text,
                 QString("No recorded changes yet. New imports, downloads, collection changes and audit snapshots are "
                         "recorded locally."));
    }

    void rollbackOpensTheBackups()
    {
        studiofixtures::DialogRecorder recorder;
        runFeature(installedStudioContext(), 6, nullptr, instance());
        QVERIFY(studiofixtures::toolsAtRest());
        // This tool has no page of its own. It passes the instance and the name Backups to the
        // services, hence the check that no window was shown.
        QCOMPARE(m_services.calls, QStringList{ "instanceTools inst Backups" });
        QCOMPARE(recorder.shown.size(), 0);
    }

    void modNotes()
    {
        QVERIFY(modjars::writeModJar(mods() + "a.jar", { { "id", "alpha" } }));
        // A disabled mod counts too: its id beta is offered next to alpha, and its notes can be
        // edited.
        QVERIFY(modjars::writeModJar(mods() + "b.jar.disabled", { { "id", "beta" } }));
        m_prompts.answers = { QString("beta") };
        studiofixtures::DialogRecorder recorder;
        recorder.handler = [](QDialog* dialog) {
            if (dialog->objectName() != "quorvaleNotes")
                return false;
            auto* editor = dialog->findChild<QPlainTextEdit*>("notesEditor");
            // Acts only while the editor is empty. Once the text has been set, a further call for
            // the same window does nothing.
            if (!editor->toPlainText().isEmpty())
                return false;
            editor->setPlainText("  keep in 1.3  \nline two");
            studioModPagesButton(dialog, "SAVE")->click();
            return true;
        };
        Studio::modTools(installedStudioContext(), nullptr, instance(), 10);
        QVERIFY(studiofixtures::toolsAtRest());
        QCOMPARE(m_prompts.offeredItems.last(), (QStringList{ "alpha", "beta" }));
        QCOMPARE(recorder.titles().last(), QString("Quorvale / Notes / beta"));
        // The slash is part of one flat key and not a path into nested objects. The key carries
        // the mod id beta and not the file name, and the surrounding spaces and the line break are
        // kept.
        QCOMPARE(storeOf(instance()).value("modNotes/beta").toString(), QString("  keep in 1.3  \nline two"));
    }

    void notesPage_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        // A null QString means the key is absent from the store, which differs from a stored empty
        // string. stored.isNull() below relies on this.
        QTest::newRow("never had notes, saved empty") << QString() << QString();
        QTest::newRow("emptied") << "old" << QString();
        QTest::newRow("replaced") << "old" << "new text";
    }
    void notesPage()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        if (!stored.isNull())
            writeStore(instance(), { { "modNotes/x", stored } });
        // The marker doubles as a first-call flag, so it must be a text no row stores. Testing for
        // an empty string would not do, because an empty editor is a valid result.
        QString shown = "<none>";
        studiofixtures::DialogRecorder recorder;
        recorder.handler = [&](QDialog* dialog) {
            auto* editor = dialog->findChild<QPlainTextEdit*>("notesEditor");
            if (!editor || shown != "<none>")
                return false;
            shown = editor->toPlainText();
            editor->setPlainText(typed);
            studioModPagesButton(dialog, "SAVE")->click();
            return true;
        };
        Studio::notes(nullptr, instance(), "modNotes/x", "Notes / x");
        QVERIFY(studiofixtures::toolsAtRest());
        QCOMPARE(shown, stored.isNull() ? QString("") : stored);
        // toString() gives an empty string for a missing key as well, so the type is checked
        // first. Saving an empty note must store "" and not drop the key.
        QVERIFY(storeOf(instance()).value("modNotes/x").isString());
        QCOMPARE(storeOf(instance()).value("modNotes/x").toString(), typed);
    }

    void sessionNotes_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QString>("configuration");
        QTest::addColumn<QString>("observations");
        QTest::addColumn<int>("before");
        QTest::newRow("empty fields") << "" << "" << "" << 0;
        QTest::newRow("spaces kept") << "  spawn run " << " Fancy + shaders" << "  20 min\n58 fps  " << 3;
        QTest::newRow("at the cap") << "s" << "c" << "n" << 500;
    }
    void sessionNotes()
    {
        QFETCH(QString, scene);
        QFETCH(QString, configuration);
        QFETCH(QString, observations);
        QFETCH(int, before);
        QJsonArray sessions;
        // Numbered scenes identify each old session, so the test can tell which one was dropped at
        // the cap.
        for (int i = 0; i < before; ++i)
            sessions.append(QJsonObject{ { "time", "t" }, { "scene", QString::number(i) } });
        writeStore(instance(), { { "performanceSessions", sessions } });
        QString history;
        studiofixtures::DialogRecorder recorder;
        recorder.handler = [&](QDialog* dialog) {
            // history stays null until the first visit has read the page, which keeps the form
            // from being filled in and saved twice.
            if (dialog->objectName() != "quorvalePerformanceSessions" || !history.isNull())
                return false;
            history = dialog->findChild<QPlainTextEdit*>("sessionHistory")->toPlainText();
            dialog->findChild<QLineEdit*>("sessionScene")->setText(scene);
            dialog->findChild<QLineEdit*>("sessionConfiguration")->setText(configuration);
            dialog->findChild<QPlainTextEdit*>("sessionNotes")->setPlainText(observations);
            studioModPagesButton(dialog, "SAVE SESSION NOTE")->click();
            return true;
        };
        runFeature(installedStudioContext(), 19, nullptr, instance());
        QVERIFY(studiofixtures::toolsAtRest());
        // Saving successfully opens no second window; only a failure is reported.
        QCOMPARE(recorder.titles(), QStringList{ "Quorvale / Performance sessions" });
        // Read before SAVE was clicked, so it must equal the seeded sessions and not contain the
        // new one.
        QCOMPARE(QJsonDocument::fromJson(history.toUtf8()).array(), sessions);
        const QJsonArray saved = storeOf(instance()).value("performanceSessions").toArray();
        // At most 500 sessions are kept. With 3 before, 4 are saved; with 500 before, the new one
        // makes 501 and one has to go, leaving 500.
        QCOMPARE(saved.size(), std::min(before + 1, 500));
        const QJsonObject last = saved.last().toObject();
        QCOMPARE(last.value("scene").toString(), scene);
        QCOMPARE(last.value("configuration").toString(), configuration);
        QCOMPARE(last.value("notes").toString(), observations);
        // The Z suffix marks the time as UTC, so stored sessions stay comparable when the local
        // time zone changes.
        QVERIFY(last.value("time").toString().endsWith('Z'));
        // The seeded scenes run from "0" to "499". A first entry of "1" shows that the oldest was
        // dropped, while the checks on saved.last() show that the new one went to the end.
        if (before == 500)
            QCOMPARE(saved.first()["scene"].toString(), QString("1"));
    }

    void sessionNoteThatCannotBeSaved()
    {
        // A plain file occupies the name of the store folder, so the folder cannot be created and
        // the write is bound to fail, without relying on file permissions.
        TestFiles::write(instance()->instanceRoot() + "/.quorvale", "a file where the folder goes");
        bool stillOpen = false;
        QString kept;
        studiofixtures::DialogRecorder recorder;
        recorder.handler = [&](QDialog* dialog) {
            if (dialog->objectName() != "quorvalePerformanceSessions")
                return false;
            dialog->findChild<QLineEdit*>("sessionScene")->setText("kept");
            studioModPagesButton(dialog, "SAVE SESSION NOTE")->click();
            // The save and its error report have to be over before the page is examined; otherwise
            // stillOpen would only describe the moment of the click.
            settleFeatureChanges();
            // Back after the report: the page and the typed text are still there.
            stillOpen = dialog->isVisible();
            kept = dialog->findChild<QLineEdit*>("sessionScene")->text();
            // After a failed save the page stays open, so the handler has to close it itself.
            dialog->reject();
            return true;
        };
        runFeature(installedStudioContext(), 19, nullptr, instance());
        QVERIFY(studiofixtures::toolsAtRest());
        QVERIFY(stillOpen);
        QCOMPARE(kept, QString("kept"));
        QCOMPARE(recorder.titles(), (QStringList{ "Quorvale / Performance sessions", "Quorvale / Save failed" }));
        QCOMPARE(recorder.shown.last().text, QString("Could not write session notes."));
    }

    // Filled as it is built; a screen reader's bridge lays the rows out then.
    void collectionRowsAskedForBeforeShowAreAsTallAsTheirItems()
    {
        // Two collections are needed, as the distance between rows can only be measured with a
        // second row.
        writeStore(instance(), { { "collections", QJsonObject{ { "main", QJsonArray{ "a.jar" } }, { "second", QJsonArray{} } } } });
        const auto rows = studiofixtures::rowsAfterAnEarlyAsk(
            [this] { return makeModCollectionPage(installedStudioContext(), nullptr, instance()); }, "collectionList");
        // Checked first because an item height of 0 would satisfy the next comparison with any row
        // distance.
        QVERIFY(rows.tall > 0);
        QVERIFY2(rows.pitch >= rows.tall, qPrintable(QString("rows %1 apart, items %2 tall").arg(rows.pitch).arg(rows.tall)));
    }

    // Saves the enabled mods as a new collection, then applies "main", which lists a.jar and
    // b.jar. On disk a.jar stays, b.jar.disabled becomes b.jar, and c.jar, which is not listed,
    // becomes c.jar.disabled. The files are no real archives; names alone decide.
    void collections()
    {
        for (const char* name : { "a.jar", "b.jar.disabled", "c.jar" })
            QVERIFY(TestFiles::write(mods() + name));
        // Collections hold names without the .disabled suffix, so an entry matches its mod in
        // either state.
        writeStore(instance(), { { "collections", QJsonObject{ { "main", QJsonArray{ "a.jar", "b.jar" } } } } });
        QStringList listed;
        studiofixtures::DialogRecorder recorder;
        recorder.handler = [&](QDialog* dialog) {
            if (dialog->objectName() != "quorvaleModCollections")
                return false;
            auto* list = dialog->findChild<QListWidget*>("collectionList");
            // A new collection from the enabled mods, then apply the stored one.
            m_prompts.answers = { QString("  current  ") };
            studioModPagesButton(dialog, "SAVE CURRENT ENABLED MODS")->click();
            // The list must have taken in the new collection before its rows are read and
            // searched.
            settleFeatureChanges();
            for (int row = 0; row < list->count(); ++row)
                listed << list->item(row)->text();
            list->setCurrentRow(listed.indexOf("main"));
            studioModPagesButton(dialog, "APPLY SELECTED COLLECTION")->click();
            dialog->accept();
            return true;
        };
        runFeature(installedStudioContext(), 9, nullptr, instance());
        QVERIFY(studiofixtures::toolsAtRest());
        // This was saved before "main" was applied, so it has c.jar and lacks b.jar, which was
        // still disabled. The spaces around the typed name were trimmed off the key.
        QCOMPARE(storeOf(instance()).value("collections").toObject().value("current").toArray(),
                 (QJsonArray{ "a.jar", "c.jar" }));
        QCOMPARE(m_prompts.asked, QStringList{ "Collection name" });
        QCOMPARE(listed, (QStringList{ "current", "main" }));
        // Exactly one backup: applying a collection takes one, saving a collection does not. The
        // history check below likewise shows an entry for the application alone.
        QCOMPARE(m_services.calls, QStringList{ "backup inst" });
        QCOMPARE(QDir(mods()).entryList(QDir::Files, QDir::Name), (QStringList{ "a.jar", "b.jar", "c.jar.disabled" }));
        QCOMPARE(historyActions(instance()), QStringList{ "Applied collection main" });
    }

    void collectionAppliedWithoutChanges()
    {
        QVERIFY(TestFiles::write(mods() + "a.jar"));
        QVERIFY(TestFiles::write(mods() + "b.jar.disabled"));
        writeStore(instance(), { { "collections", QJsonObject{ { "same", QJsonArray{ "a.jar" } } } } });
        studiofixtures::DialogRecorder recorder;
        recorder.handler = [&](QDialog* dialog) {
            if (dialog->objectName() != "quorvaleModCollections")
                return false;
            dialog->findChild<QListWidget*>("collectionList")->setCurrentRow(0);
            studioModPagesButton(dialog, "APPLY SELECTED COLLECTION")->click();
            dialog->accept();
            return true;
        };
        runFeature(installedStudioContext(), 9, nullptr, instance());
        QVERIFY(studiofixtures::toolsAtRest());
        QCOMPARE(QDir(mods()).entryList(QDir::Files, QDir::Name), (QStringList{ "a.jar", "b.jar.disabled" }));
        // The application is recorded even though no file had to be renamed.
        QCOMPARE(historyActions(instance()), QStringList{ "Applied collection same" });
        // A successful application shows nothing of its own.
        QCOMPARE(recorder.titles(), QStringList{ "Quorvale / Mod collections" });
    }

    void collectionApplyStops_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("snapshot refused") << "backup";
        QTest::newRow("name cancelled, nothing selected") << "cancel";
    }
    void collectionApplyStops()
    {
        QFETCH(QString, why);
        QVERIFY(TestFiles::write(mods() + "a.jar"));
        // An empty collection would disable every mod if it were applied. That a.jar keeps its
        // name is therefore proof that nothing was applied.
        writeStore(instance(), { { "collections", QJsonObject{ { "none", QJsonArray() } } } });
        m_services.backupResult = false;
        bool done = false;
        studiofixtures::DialogRecorder recorder;
        recorder.handler = [&](QDialog* dialog) {
            if (dialog->objectName() != "quorvaleModCollections" || done)
                return false;
            done = true;
            auto* list = dialog->findChild<QListWidget*>("collectionList");
            if (why == "backup") {
                list->setCurrentRow(0);
            } else {
                m_prompts.answers = { std::nullopt };
                studioModPagesButton(dialog, "SAVE CURRENT ENABLED MODS")->click();
                // Row -1 clears the selection, so the apply button has no collection to work on.
                list->setCurrentRow(-1);
            }
            studioModPagesButton(dialog, "APPLY SELECTED COLLECTION")->click();
            dialog->accept();
            return true;
        };
        runFeature(installedStudioContext(), 9, nullptr, instance());
        QVERIFY(studiofixtures::toolsAtRest());
        QCOMPARE(QDir(mods()).entryList(QDir::Files), QStringList{ "a.jar" });
        QVERIFY(!storeOf(instance()).contains("modHistory"));
        // In the cancelled row this also shows that giving no name creates no collection.
        QCOMPARE(storeOf(instance()).value("collections").toObject().keys(), QStringList{ "none" });
    }

    void jvmChecker()
    {
        instance()->settings()->set("OverrideJavaArgs", true);
        // Two collector flags at once are reported as a single GC conflict, while -Xmx4G is
        // reported because it overrides the launcher's own memory setting.
        instance()->settings()->set("JvmArgs", "-Xmx4G -XX:+UseG1GC -XX:+UseZGC");
        studiofixtures::DialogRecorder recorder;
        runFeature(installedStudioContext(), 15, nullptr, instance());
        QVERIFY(studiofixtures::toolsAtRest());
        QCOMPARE(recorder.titles(), QStringList{ "Quorvale / JVM arguments" });
        QCOMPARE(recorder.shown.last().text,
                 QString("Memory flags override launcher allocation: -Xmx4G\nRepeated/conflicting setting: GC"));
    }

    void supportBundle_data()
    {
        QTest::addColumn<QString>("file");  // empty: the chooser is cancelled
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("exported") << "bundle.txt" << QStringList{ "Quorvale / Preview support bundle" };
        QTest::newRow("cancelled") << "" << QStringList{ "Quorvale / Preview support bundle" };
        QTest::newRow("unopenable") << "missing-folder/bundle.txt"
                                    << QStringList{ "Quorvale / Preview support bundle", "Quorvale / Export failed" };
    }
    void supportBundle()
    {
        QFETCH(QString, file);
        const QString path = file.isEmpty() ? QString() : m_root->filePath(file);
        // The log line holds a password and the real home folder, the two things that must be gone
        // from the preview below.
        QVERIFY(TestFiles::write(m_fixture->game + "/logs/latest.log", "[12:00] password: hunter2 in " + QDir::homePath().toUtf8() + "/x\n"));
        // An empty list makes the fake file chooser act as cancelled.
        m_prompts.files = path.isEmpty() ? QStringList() : QStringList{ path };
        QString shown;
        studiofixtures::DialogRecorder recorder;
        recorder.handler = [&](QDialog* dialog) {
            if (dialog->objectName() != "quorvaleSupportBundle" || !shown.isNull())
                return false;
            auto* box = dialog->findChild<QPlainTextEdit*>("supportText");
            shown = box->toPlainText();
            // Typed after shown was taken, so the exported file can only match if the export uses
            // the box as edited and not the text first generated.
            box->appendPlainText("added by the user");
            studioModPagesButton(dialog, "EXPORT REVIEWED TEXT")->click();
            dialog->accept();
            return true;
        };
        runFeature(installedStudioContext(), 50, nullptr, instance());
        QVERIFY(studiofixtures::toolsAtRest());
        // currentDataTag() returns a char pointer; wrapping one side in QByteArray compares the
        // characters and not the addresses.
        QCOMPARE(recorder.titles(), QStringList(QTest::currentDataTag() == QByteArray("unopenable")
                                                         ? QStringList{ "Quorvale / Preview support bundle", "Quorvale / Export failed" }
                                                         : QStringList{ "Quorvale / Preview support bundle" }));
        QVERIFY(shown.startsWith("Quorvale / Minecraft 1.21.11 / Fabric\nInstance: inst\n\nNo duplicate GC choices"));
        QVERIFY(!shown.contains("hunter2"));
        QVERIFY(!shown.contains(QDir::homePath()));
        QCOMPARE(m_prompts.asked, QStringList{ "Support bundle" });
        if (QTest::currentDataTag() == QByteArray("exported")) {
            // appendPlainText() starts a new paragraph, which accounts for the newline in front of
            // the added words.
            QCOMPARE(QString::fromUtf8(TestFiles::read(path)), shown + "\nadded by the user");
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
            // The mask leaves only the permission bits. 0600 lets the owner alone read and write
            // the bundle, as it may still hold private details.
            QCOMPARE(int(st.st_mode & 0777), 0600);
        } else if (QTest::currentDataTag() == QByteArray("unopenable")) {
            // When the file cannot be opened, the report consists of the chosen path alone.
            QCOMPARE(recorder.shown.last().text, path);
        }
    }

    // Every tool of this set opens and closes over an instance with findings.
    void toolsOpenOverFindings_data()
    {
        QTest::addColumn<int>("tool");
        // One row per tool number, so a failure names its tool and each tool gets a fresh
        // instance. Numbers 7, 8 and 24 are run by this test only.
        for (int tool : { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 19, 24, 50 })
            QTest::addRow("tool %d", tool) << tool;
    }
    void toolsOpenOverFindings()
    {
        QFETCH(int, tool);
        QVERIFY(modjars::writeModJar(mods() + "a.jar", { { "id", "x" }, { "depends", QJsonObject{ { "zz", "*" } } } }));
        QVERIFY(modjars::writeModJar(mods() + "b.jar", { { "id", "x" } }));
        // Not a zip file at all, so tools that read jars also have to get past one they cannot
        // open.
        QVERIFY(TestFiles::write(mods() + "broken.jar", "no archive"));
        studiofixtures::DialogRecorder recorder;
        runFeature(installedStudioContext(), tool, nullptr, instance());
        QVERIFY(studiofixtures::toolsAtRest());
        // A modal window left behind would block input to the rest of the application, even when
        // the tools themselves report that they are done.
        QVERIFY(!QApplication::activeModalWidget());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included here,
// after the class definition.
QTEST_MAIN(StudioModPagesTest)
#include "StudioModPagesTest.moc"
