/*
 * Runs folder models against real directories: a test writes jars, packs, links or index records
 * under one temporary directory, builds a model on them, drives it through scans, toggles,
 * deletions, installs or drops, and then compares the model's rows with what is on disk. Scans,
 * parses, copies and trashings end later than the call that starts them, so results are read after
 * a FolderModelWait helper, a signal spy or a QTRY macro has let the event loop turn. Questions to
 * the player go to FakePrompts, which replies at once or keeps the reply for the test to call. The
 * tests share the temporary directory, the pixmap cache and a case counter that keeps their
 * folders apart; the last slot drains the workers before these members are destroyed.
 */
#include "ContentFixtures.h"

#include "content/ContentPrompts.h"
#include "content/Mod.h"
#include "content/ModFolderModel.h"
#include "content/PixmapCache.h"
#include "content/ResourceFolderModel.h"
#include "content/ResourcePackFolderModel.h"
#include "core/SavingPaths.h"
#include "core/settings/INISettingsObject.h"
#include "instances/NullInstance.h"
#include "platforms/Packwiz.h"
#include "support/FolderModelWait.h"
#include "support/HeldTrashPortal.h"
#include "support/TestFiles.h"
#include "core/WorkerPool.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDir>
#include <QElapsedTimer>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <csignal>
#include <unistd.h>
#include <sys/resource.h>

using Fixture::file;

namespace {

// Gives the text of a fabric.mod.json, not an archive; writeJar() packs it. The id serves as the
// name too, and a dependency accepts any version: {"b", "c"} becomes "depends":{"b":"*","c":"*"}.
// Nothing is escaped, so an id with a quote or a backslash would break the JSON.
QByteArray fabricJar(const QString& id, const QStringList& depends = {})
{
    QStringList deps;
    for (const QString& dep : depends)
        deps << QStringLiteral("\"%1\":\"*\"").arg(dep);
    // The two-argument arg() fills its places in one pass, so a percent sign inside the id cannot
    // be taken for the dependency list's place. Without dependencies the list is empty and the
    // object reads {}.
    return QStringLiteral(R"({"schemaVersion":1,"id":"%1","version":"1.0","name":"%1","depends":{%2}})")
        .arg(id, deps.join(','))
        .toUtf8();
}

// The file name and the mod id are independent, so x.jar.disabled can hold the mod x. Callers
// check the result: a jar that was not written would make a later scan test a different folder
// from the one meant.
bool writeJar(const QString& path, const QString& id, const QStringList& depends = {})
{
    return Fixture::write(path, {file("fabric.mod.json", fabricJar(id, depends))});
}

// Makes the record in memory; the caller writes it into .index. The slug names the record's own
// file (kept gives kept.pw.toml), while the file name ties it to an item of the folder, so two
// slugs may claim one file and a record may name a file that is not there.
Packwiz::V1::Mod resourceFolderModelRecord(const QString& slug, const QString& fileName)
{
    Packwiz::V1::Mod mod;
    mod.slug = slug;
    // Differs from the bare id that a jar carries as its name, so a test can tell whether a row's
    // name came from the record.
    mod.name = slug + " (indexed)";
    mod.filename = fileName;
    mod.provider = ModPlatform::ResourceProvider::Modrinth;
    mod.projectId = QStringLiteral("P-%1").arg(slug);
    mod.fileId = QStringLiteral("F-%1").arg(slug);
    mod.versionNumber = "9.9";
    mod.url = QUrl("https://cdn.example/" + fileName);
    mod.hashFormat = "sha1";
    mod.hash = "00";
    return mod;
}

// Sorted, so that the comparisons in the tests do not depend on the order of the rows. A test that
// needs a row number looks it up in allResources() instead.
QStringList names(const ResourceFolderModel& model)
{
    QStringList result;
    for (Resource* item : model.allResources())
        result << item->internal_id();
    result.sort();
    return result;
}

using FolderModelWait::deleted;
using FolderModelWait::installed;
using FolderModelWait::scan;
using FolderModelWait::settle;

// Takes the place of the dialogs while a ContentPrompts::Scoped points to it, and so has to be
// declared before that object, to be destroyed after it. By default a reply runs before the asking
// call returns, which lets a toggle finish inside setResourceEnabled(); with a hold flag set the
// call returns first and the toggle stays open.
struct FakePrompts : ContentPrompts {
    void confirmToggleWhileRunning(QObject*, std::function<void(bool)> reply) override
    {
        // Counted before the hold flag is looked at, so the number covers held questions as well
        // as those answered at once.
        ++runningAsked;
        if (holdRunning)
            heldRunning.append(std::move(reply));
        else
            reply(true);
    }
    void askToggleRelated(const QString& text, const QString& details, QObject*,
                          std::function<void(ToggleRelatedChoice)> reply) override
    {
        // Text and details are joined so that a single contains() searches both, and the size of
        // the list tells how many questions were asked.
        asked << text + "|" + details;
        if (holdRelated)
            heldRelated.append(std::move(reply));
        else
            reply(answer);
    }
    // Related-mods questions kept open until the test answers them.
    bool holdRelated = false;
    QList<std::function<void(ToggleRelatedChoice)>> heldRelated;
    // Cancel leaves the files as they are, so a test that wants the related mods changed has to
    // say so.
    ToggleRelatedChoice answer = ToggleRelatedChoice::Cancel;
    QStringList asked;
    // Running-game questions kept open until the test answers them.
    bool holdRunning = false;
    int runningAsked = 0;
    // Tests take a reply out with takeFirst() before they call it: the call may bring the next
    // question, which is appended to this same list while the reply still runs.
    QList<std::function<void(bool)>> heldRunning;
};

// A folder model whose parse of an item only counts, after it has ended.
class CountingParseModel : public ResourceFolderModel {
public:
    using ResourceFolderModel::ResourceFolderModel;
    // Atomic because the workers raise it while the test's thread reads it in a loop.
    std::atomic<int> parsed = 0;

protected:
    // The item is ignored: the test is about when results arrive, not about what they hold.
    Task* createParseTask(Resource&) override { return new Parse(parsed); }

private:
    class Parse : public Task {
    public:
        explicit Parse(std::atomic<int>& count) : Task(false), m_count(count) {}

    protected:
        void executeTask() override
        {
            emitSucceeded();
            // Raised after the success has been sent, so a count of 400 means that 400 results are
            // already on their way to the model. Counting first would let the test post its paint
            // event while a result was still to be sent.
            ++m_count;
        }

    private:
        // Refers to the model's own counter, so the model has to live until its parses have
        // counted; the test waits for the full count before it goes on.
        std::atomic<int>& m_count;
    };
};

}  // namespace

// Qt Test runs the private slots that return void and take no parameters, in the order they are
// declared; a slot named with _data fills the rows for the slot it is named after. The tests build
// their own folder and model, so one can be added or moved without regard to its neighbours,
// between initTestCase() and cleanupTestCase().
class ResourceFolderModelTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    // Installed by address, so it has to outlive the parses that store icons in it;
    // cleanupTestCase() waits for the workers before this object goes.
    PixmapCache m_cache;
    // Raised by freshFolder() and by the two tests that build an instance root of their own. Other
    // paths use the current value to get a name of their own, so they have to be formed after that
    // step: before it they would carry the previous case's number.
    int m_case = 0;

    QString freshFolder()
    {
        // The content folder sits one level down, so its parent belongs to the case as well:
        // "/../escape.jar" from case7/mods lands in case7, where no other case sees it. A data row
        // gets a new number too, since its test function runs again.
        const QString folder = m_tmp.filePath(QStringLiteral("case%1/mods").arg(++m_case));
        QDir().mkpath(folder);
        return folder;
    }

private slots:
    void initTestCase()
    {
        // Has to come before the first model that parses icons, and runs on the GUI thread, which
        // is the cache's thread.
        PixmapCache::install(&m_cache);
        // By the freedesktop.org rules the home trash lies under this directory, so what the
        // deletion tests put there stays in the temporary directory instead of filling the trash
        // of whoever runs the tests.
        qputenv("XDG_DATA_HOME", m_tmp.filePath("xdg").toUtf8());
    }

    // Three scans of one folder: a first listing, then one file unchanged, one touched and one
    // new, then two files gone. An unchanged file keeps its Resource object, which is what lets a
    // selection or a held pointer survive a scan; a changed file gets a new one.
    void scanListsItemsAndKeepsUnchanged()
    {
        const QString folder = freshFolder();
        QVERIFY(writeJar(folder + "/a.jar", "a"));
        QVERIFY(writeJar(folder + "/b.jar", "b"));
        TestFiles::write(folder + "/.hidden.jar", "x");
        ResourceFolderModel model(QDir(folder), nullptr, false, false);
        // Watches the model's signals and answers for its whole life and fails the test when they
        // contradict each other, for instance a row count that does not fit the rows announced.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(scan(model));
        QCOMPARE(names(model), (QStringList{"a.jar", "b.jar"}));
        // The raw pointers are kept for comparison and are not followed later, since the second
        // scan may free the object behind the replaced one.
        Resource* kept = model.find("a.jar").get();
        Resource* replaced = model.find("b.jar").get();

        QFile::remove(folder + "/a.jar.gone");
        QVERIFY(writeJar(folder + "/c.jar", "c"));
        {
            QFile b(folder + "/b.jar");
            QVERIFY(b.open(QIODevice::ReadWrite));
            // Moves the time a minute ahead, so the file counts as changed whatever the resolution
            // of the file system's clock. Writing it again at once might leave the same time.
            QVERIFY(b.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        }
        // Created between the scans, so the rows of the first listing are not counted.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(scan(model));
        QCOMPARE(names(model), (QStringList{"a.jar", "b.jar", "c.jar"}));
        QCOMPARE(model.find("a.jar").get(), kept);
        QVERIFY(model.find("b.jar").get() != replaced);
        // The one insertion is c.jar and the one change is b.jar; a.jar gives neither signal.
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(changed.size(), 1);

        QFile::remove(folder + "/a.jar");
        QFile::remove(folder + "/c.jar");
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QVERIFY(scan(model));
        QCOMPARE(names(model), QStringList{"b.jar"});
        QCOMPARE(removed.size(), 2);
        // Argument 1 of rowsRemoved is the first row taken out. Going from the bottom up keeps the
        // remaining numbers valid: with rows 0 and 2 to remove, taking 0 first would turn the
        // other into row 1.
        QVERIFY(removed.first().at(1).toInt() > removed.last().at(1).toInt());  // highest row first
    }

    void updatesDuringAScanGiveOneMoreScan()
    {
        const QString folder = freshFolder();
        QVERIFY(writeJar(folder + "/a.jar", "a"));
        ResourceFolderModel model(QDir(folder), nullptr, false, false);
        QSignalSpy finished(&model, &ResourceFolderModel::updateFinished);
        QVERIFY(model.update());
        // False means that a scan is already under way. The request is not lost: both refused
        // calls are folded into a single further scan.
        QVERIFY(!model.update());
        QVERIFY(!model.update());
        QVERIFY(finished.wait(10000));
        // Three requests give one updateFinished, sent when the follow-up scan is over as well. If
        // that scan were still to run, the update() below would be refused like the two above.
        QCOMPARE(finished.size(), 1);
        // The second scan ran after the first: nothing else is pending.
        QVERIFY(model.update());
        QVERIFY(finished.wait(10000));
    }

    void twinGetsDuplicateName()
    {
        const QString folder = freshFolder();
        QVERIFY(writeJar(folder + "/x.jar", "x"));
        QVERIFY(writeJar(folder + "/x.jar.disabled", "x"));
        QVERIFY(writeJar(folder + "/x.jar.duplicate", "x"));
        ResourceFolderModel model(QDir(folder), nullptr, false, false);
        QVERIFY(scan(model));
        // The disabled x.jar would share its name with the enabled one, so it has to move. The
        // first choice, x.jar.duplicate, is taken by the third file, which leaves
        // x.jar.duplicate2.
        QCOMPARE(names(model), (QStringList{"x.jar", "x.jar.duplicate", "x.jar.duplicate2"}));
        // The new name replaces the .disabled ending, so the twin now counts as enabled.
        QVERIFY(model.find("x.jar.duplicate2")->enabled());
    }

    void indexRecords_data()
    {
        QTest::addColumn<bool>("removeOrphans");
        QTest::newRow("orphan removal on") << true;
        QTest::newRow("orphan removal off") << false;
    }
    // Sets one record for each way a record can meet the folder: a file that is there, a file
    // there in disabled form, no file, a path that leaves the folder, and a hidden file. The scan
    // has to join the first two to their rows, treat the orphan by the removal setting, and give
    // no row to the last two.
    void indexRecords()
    {
        QFETCH(bool, removeOrphans);
        const QString folder = freshFolder();
        const QDir index(folder + "/.index");
        QVERIFY(Packwiz::V1::writeModMetadata(index, resourceFolderModelRecord("kept", "kept.jar")));
        QVERIFY(Packwiz::V1::writeModMetadata(index, resourceFolderModelRecord("off", "off.jar")));
        if (removeOrphans)
            QVERIFY(Packwiz::V1::writeModMetadata(index, resourceFolderModelRecord("orphan", "orphan.jar")));
        QVERIFY(Packwiz::V1::writeModMetadata(index, resourceFolderModelRecord("escape", "../escape.jar")));
        QVERIFY(Packwiz::V1::writeModMetadata(index, resourceFolderModelRecord("hidden", ".hidden.jar")));
        QVERIFY(writeJar(folder + "/kept.jar", "kept"));
        QVERIFY(writeJar(folder + "/off.jar.disabled", "off"));
        // The file really exists beside the folder, so the missing row below comes from the path
        // in the record and not from a missing file.
        QVERIFY(writeJar(folder + "/../escape.jar", "escape"));
        TestFiles::write(folder + "/.hidden.jar", "x");

        // The third argument is true in the tests that work with .index records and false in the
        // others.
        ResourceFolderModel model(QDir(folder), nullptr, true, false);
        if (!removeOrphans) {
            // Construction arms the removal for the first scan only; the orphan comes after it.
            QVERIFY(scan(model));
            QVERIFY(Packwiz::V1::writeModMetadata(index, resourceFolderModelRecord("orphan", "orphan.jar")));
        }
        QVERIFY(scan(model));
        QCOMPARE(model.find("kept.jar")->status(), ResourceStatus::INSTALLED);
        QCOMPARE(model.find("kept.jar")->name(), QStringLiteral("kept (indexed)"));
        // The record names off.jar while the disk has off.jar.disabled: the match ignores the
        // ending, and the row goes by the name on disk. A second row for the plain name would mean
        // that the match had failed.
        QCOMPARE(model.find("off.jar.disabled")->status(), ResourceStatus::INSTALLED);
        QVERIFY(!model.find("off.jar"));
        QVERIFY(!model.find("../escape.jar") && !model.find("escape.jar"));
        // A file being hidden keeps its record; the orphan's goes only with removal on.
        QVERIFY(QFileInfo::exists(index.filePath("hidden.pw.toml")));
        QCOMPARE(QFileInfo::exists(index.filePath("orphan.pw.toml")), !removeOrphans);
        // With removal off the orphan is listed although it has no file, so a row is no proof that
        // there is something on disk.
        QCOMPARE(bool(model.find("orphan.jar")), !removeOrphans);
    }

    // A save killed half way leaves a temporary file beside the records: the
    // next scan removes it and keeps the records.
    void staleSaveFilesGoAtTheNextScan()
    {
        const QString folder = freshFolder();
        const QDir index(folder + "/.index");
        QVERIFY(Packwiz::V1::writeModMetadata(index, resourceFolderModelRecord("kept", "kept.jar")));
        // Two leftovers: one beside a finished record of the same name, one for a record that was
        // never completed and is empty. The scan has to tell them by the ending of their names,
        // since the Backup file below starts just like the first.
        QVERIFY(TestFiles::write(index.filePath("kept.pw.toml.quorvale-save-Xy12Ab34"), "name = \"kep"));
        QVERIFY(TestFiles::write(index.filePath("new.pw.toml.quorvale-save-q9Z0aaaa"), ""));
        // A person's copy stays.
        QVERIFY(TestFiles::write(index.filePath("kept.pw.toml.Backup"), "name = \"kept\""));
        QVERIFY(writeJar(folder + "/kept.jar", "kept"));

        ResourceFolderModel model(QDir(folder), nullptr, true, false);
        QVERIFY(scan(model));
        QCOMPARE(index.entryList(QDir::Files | QDir::Hidden, QDir::Name), (QStringList{ "kept.pw.toml", "kept.pw.toml.Backup" }));
        QCOMPARE(model.find("kept.jar")->status(), ResourceStatus::INSTALLED);
    }

    void modsAreParsedAndRelated()
    {
        const QString folder = freshFolder();
        QVERIFY(writeJar(folder + "/a.jar.disabled", "a", {"b", "minecraft", "fabricloader"}));
        QVERIFY(writeJar(folder + "/b.jar.disabled", "b", {"c"}));
        QVERIFY(writeJar(folder + "/c.jar.disabled", "c"));
        QVERIFY(writeJar(folder + "/d.jar", "d", {"e"}));
        QVERIFY(writeJar(folder + "/e.jar", "e", {"d"}));
        ModFolderModel model(QDir(folder), nullptr, false, false);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // settle() rather than scan(): what a mod requires is known once its jar is parsed, and a
        // scan can end with parses still outstanding.
        QVERIFY(settle(model));
        auto* a = static_cast<Mod*>(model.find("a.jar.disabled").get());
        QCOMPARE(a->details().modId, QStringLiteral("a"));
        // The jar lists three requirements, but minecraft and fabricloader are no mods in this
        // folder, so b alone counts.
        QCOMPARE(a->requiresCount(), 1);
        QCOMPARE(static_cast<Mod*>(model.find("b.jar.disabled").get())->requiredByCount(), 1);

        FakePrompts prompts;
        ContentPrompts::Scoped scoped(&prompts);
        // The position in allResources() is the row. Toggling and deleting take indexes of column
        // 0, here and in the other tests.
        const QModelIndex aIndex = model.index(int(model.allResources().indexOf(a)), 0);
        // Cancel: nothing changes.
        QVERIFY(!model.setResourceEnabled({aIndex}, EnableAction::ENABLE));
        QCOMPARE(prompts.asked.size(), 1);
        // The two are b, which a requires, and c, which b requires in turn. The mod being toggled
        // is not part of the number.
        QVERIFY(prompts.asked.first().contains("2 mod(s) will be enabled"));
        QVERIFY(QFileInfo::exists(folder + "/a.jar.disabled"));
        // Yes: the chain is enabled.
        prompts.answer = ToggleRelatedChoice::ToggleRelated;
        // The same index still fits, because the cancelled attempt renamed nothing and moved no
        // row.
        QVERIFY(model.setResourceEnabled({aIndex}, EnableAction::ENABLE));
        QVERIFY(QFileInfo::exists(folder + "/a.jar") && QFileInfo::exists(folder + "/b.jar")
                && QFileInfo::exists(folder + "/c.jar"));

        // A cycle ends: disabling d proposes e.
        const QModelIndex dIndex = model.index(int(model.allResources().indexOf(model.find("d.jar").get())), 0);
        // d and e require each other, so the walk from d reaches e and comes back to d. It has to
        // stop at mods it has already seen, and its result holds e alone, without the mod it
        // started from.
        QCOMPARE(model.dependentMods({dIndex}, EnableAction::DISABLE).size(), 1);
        // A toggle does not say whether mods are being enabled or disabled, and the list of
        // related mods is then empty.
        QVERIFY(model.dependentMods({dIndex}, EnableAction::TOGGLE).isEmpty());
    }

    // The parses of a big folder come back while the list goes on painting:
    // an update posted once every parse has ended on the worker is handled
    // before the last of them reaches the model, and every row is still
    // announced once, before its parse's end.
    void parseResultsLeaveRoomForPaints()
    {
        // Large enough that the results cannot sensibly be handed to the model in one go. The
        // names are padded to three digits, f000.bin to f399.bin.
        constexpr int count = 400;
        const QString folder = freshFolder();
        for (int n = 0; n < count; ++n)
            QVERIFY(TestFiles::write(QStringLiteral("%1/f%2.bin").arg(folder).arg(n, 3, 10, QLatin1Char('0')), "x"));
        CountingParseModel model(QDir(folder), nullptr, false, false);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        int finished = 0;
        QList<int> announcedBeforeEnd;
        connect(&model, &QAbstractItemModel::dataChanged, this, [&](const QModelIndex& first, const QModelIndex& last) {
            // Changes are announced row by row here, so noting the first row alone is enough for
            // the checks below.
            QCOMPARE(first.row(), last.row());
            announcedBeforeEnd << first.row();
        });
        connect(&model, &ResourceFolderModel::parseFinished, this, [&] {
            ++finished;
            // Two counts kept in step: at the end of parse n there have been exactly n
            // announcements, so a row is told before its parse counts as finished.
            QCOMPARE(announcedBeforeEnd.size(), finished);
        });
        QVERIFY(FolderModelWait::scan(model));
        QCOMPARE(model.rowCount(), count);

        QElapsedTimer waited;
        waited.start();
        // Waits without turning the event loop, on purpose: the results pile up on the way to the
        // model instead of being handled one at a time. A QTRY macro here would deliver them and
        // leave nothing to measure.
        while (model.parsed < count && waited.elapsed() < 20000)
            QThread::yieldCurrentThread();
        QCOMPARE(int(model.parsed), count);

        int finishedAtPaint = -1;
        // Notes how many parses the model had finished when the paint event reached it. A local
        // struct cannot capture the test's variables, so it works through pointers set below.
        struct PaintCatcher : QObject {
            int* finished;
            int* seen;
            bool event(QEvent* event) override
            {
                if (event->type() != QEvent::UpdateRequest)
                    return QObject::event(event);
                *seen = *finished;
                return true;
            }
        } catcher;
        catcher.finished = &finished;
        catcher.seen = &finishedAtPaint;
        // As a widget's repaint is posted.
        QCoreApplication::postEvent(&catcher, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
        // The event has low priority, so it is handled after events of normal priority that are
        // already queued. It can get through before the end only if the model takes the results in
        // portions and gives the event loop a turn in between.
        QTRY_COMPARE_WITH_TIMEOUT(finished, count, 20000);
        QVERIFY(!model.hasOutstandingParseTasks());
        // Still -1 would mean that the paint event did not arrive, and 400 that it came after the
        // last result. Anything from 0 to 399 shows that a paint found room.
        QVERIFY2(finishedAtPaint >= 0 && finishedAtPaint < count, qPrintable(QString::number(finishedAtPaint)));
        std::sort(announcedBeforeEnd.begin(), announcedBeforeEnd.end());
        // std::unique() puts the distinct rows in front and returns their end, so the distance is
        // the number of different rows. Together with the equal counts checked at each parse's
        // end, 400 means that every row was announced exactly once.
        QCOMPARE(std::unique(announcedBeforeEnd.begin(), announcedBeforeEnd.end()) - announcedBeforeEnd.begin(), count);
    }

    void modModelMakesMods()
    {
        const QString folder = freshFolder();
        ModFolderModel model(QDir(folder), nullptr, false, false);
        // The caller owns what createResource() returns. The file need not exist, and the model
        // gains no row, as the last check shows.
        std::unique_ptr<Resource> item(model.createResource(QFileInfo(folder + "/a.jar")));
        auto* mod = dynamic_cast<Mod*>(item.get());
        QVERIFY(mod);
        QCOMPARE(mod->fileinfo().fileName(), QStringLiteral("a.jar"));
        QCOMPARE(model.rowCount(), 0);
    }

    // While the question about related mods is open, toggling the mod again
    // does not open a second one over it; once answered, it may ask again.
    void relatedQuestionsDoNotStack()
    {
        const QString folder = freshFolder();
        QVERIFY(writeJar(folder + "/a.jar.disabled", "a", {"b"}));
        QVERIFY(writeJar(folder + "/b.jar.disabled", "b"));
        ModFolderModel model(QDir(folder), nullptr, false, false);
        QVERIFY(settle(model));
        FakePrompts prompts;
        prompts.holdRelated = true;
        ContentPrompts::Scoped scoped(&prompts);
        const QModelIndex aIndex = model.index(int(model.allResources().indexOf(model.find("a.jar.disabled").get())), 0);
        // False here means that nothing has been changed yet: the answer is still awaited. The
        // second call is refused without asking, which is why one question is counted.
        QVERIFY(!model.setResourceEnabled({aIndex}, EnableAction::ENABLE));
        QVERIFY(!model.setResourceEnabled({aIndex}, EnableAction::ENABLE));
        QCOMPARE(prompts.asked.size(), 1);
        // The toggle is completed inside the reply, so the files can be checked on the next line
        // without waiting.
        prompts.heldRelated.takeFirst()(ToggleRelatedChoice::ToggleRelated);
        QVERIFY(QFileInfo::exists(folder + "/a.jar") && QFileInfo::exists(folder + "/b.jar"));
        // Looked up afresh by the new name, since enabling has turned b.jar.disabled into b.jar.
        const QModelIndex bIndex = model.index(int(model.allResources().indexOf(model.find("b.jar").get())), 0);
        QVERIFY(!model.setResourceEnabled({bIndex}, EnableAction::DISABLE));
        // The second question shows that the answered one no longer blocks. It is a different one,
        // too: disabling b concerns a, which requires it.
        QCOMPARE(prompts.asked.size(), 2);
    }

    void deletingTrashesAndUpdatesCounts()
    {
        const QString folder = freshFolder();
        QVERIFY(writeJar(folder + "/a.jar", "a", {"b"}));
        QVERIFY(writeJar(folder + "/b.jar", "b"));
        ModFolderModel model(QDir(folder), nullptr, false, false);
        QVERIFY(settle(model));
        auto* a = static_cast<Mod*>(model.find("a.jar").get());
        QCOMPARE(a->requiresCount(), 1);
        const QModelIndex bIndex = model.index(int(model.allResources().indexOf(model.find("b.jar").get())), 0);
        // In place before the deletion, so that the scan which follows it can be waited for.
        QSignalSpy finished(&model, &ResourceFolderModel::updateFinished);
        QVERIFY(deleted(model, {bIndex}));
        QVERIFY(!QFileInfo::exists(folder + "/b.jar"));
        // The pointer to a is still good, because an untouched file keeps its object. Its count is
        // read before the test waits for the scan: it follows from the deletion itself.
        QCOMPARE(a->requiresCount(), 0);
        QVERIFY(finished.wait(10000));
        QCOMPARE(names(model), QStringList{"a.jar"});
    }

    // A portal that does not answer holds only the worker: the call returns at
    // once, the thread goes on, and the row goes once the portal has answered.
    void trashingNeverWaitsForThePortal()
    {
        const QString folder = freshFolder();
        QVERIFY(writeJar(folder + "/a.jar", "a"));
        QVERIFY(writeJar(folder + "/b.jar", "b"));
        ModFolderModel model(QDir(folder), nullptr, false, false);
        QAbstractItemModelTester tester(&model);
        QVERIFY(settle(model));
        // From here on a request to trash a file stays unanswered until release(), which makes the
        // time between the call and its end long enough to look at.
        HeldTrashPortal portal;
        const QModelIndex bIndex = model.index(int(model.allResources().indexOf(model.find("b.jar").get())), 0);
        const Task::Ptr task = model.deleteResources({bIndex});
        QVERIFY(task);
        QVERIFY(task->isRunning());
        QVERIFY(!portal.heldTooLong());
        bool probed = false;
        QTimer::singleShot(0, this, [&probed] { probed = true; });
        // The timer can fire only if this thread's event loop turns, and the one counted call
        // shows that the request has reached the portal. Both together mean that the thread is
        // free while the portal holds the worker.
        QTRY_VERIFY(probed && portal.calls() == 1);
        QVERIFY(task->isRunning());
        // Until the portal has answered, the file and its row both stay, so a refusal would leave
        // nothing to put back.
        QVERIFY(QFileInfo::exists(folder + "/b.jar"));
        QCOMPARE(model.rowCount(), 2);

        QSignalSpy finished(task.get(), &Task::finished);
        portal.release();
        QVERIFY(finished.wait(20000));
        QVERIFY(task->wasSuccessful());
        QVERIFY(!QFileInfo::exists(folder + "/b.jar"));
        // Waited for rather than compared at once, since the row may go some time after the task
        // has finished.
        QTRY_COMPARE(names(model), QStringList{"a.jar"});
    }

    // The page that held the model is closed while the portal has not answered.
    void modelDestroyedWhileTrashing_data()
    {
        QTest::addColumn<bool>("callerKeepsTask");
        QTest::newRow("caller keeps the task") << true;
        QTest::newRow("only the model held it") << false;
    }
    void modelDestroyedWhileTrashing()
    {
        QFETCH(bool, callerKeepsTask);
        const QString folder = freshFolder();
        QVERIFY(writeJar(folder + "/a.jar", "a", {"b"}));
        QVERIFY(writeJar(folder + "/b.jar", "b"));
        auto model = std::make_unique<ModFolderModel>(QDir(folder), nullptr, false, false);
        QVERIFY(settle(*model));
        HeldTrashPortal portal;
        const QModelIndex bIndex = model->index(int(model->allResources().indexOf(model->find("b.jar").get())), 0);
        Task::Ptr task = model->deleteResources({bIndex});
        QVERIFY(task);
        QSignalSpy finished(task.get(), &Task::finished);
        // Leaves the task without a reference from the caller. The spy copes with a sender that
        // goes away; it is just not asked in this case.
        if (!callerKeepsTask)
            task.reset();
        // Waits until the worker is inside the portal's call; otherwise the model might be gone
        // before the trashing had begun, and the test would cover a different case.
        QTRY_COMPARE(portal.calls(), 1);
        model.reset();
        portal.release();
        if (callerKeepsTask) {
            QVERIFY(finished.wait(20000));
            QVERIFY(task->wasSuccessful());
        }
        // The order matters: first the worker ends, then what it queued for this thread is
        // delivered, then objects given to deleteLater() are destroyed. processEvents() leaves
        // deferred deletions alone, so they are sent by hand. A late result that still reached for
        // the model would show in these steps.
        QVERIFY(workerPool()->waitForDone(20000));
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!QFileInfo::exists(folder + "/b.jar"));
        QVERIFY(QFileInfo::exists(folder + "/a.jar"));
    }

    void deletingALinkKeepsItsTarget()
    {
        const QString folder = freshFolder();
        // Outside the content folder, so the target can be lost only by following the link.
        const QString target = m_tmp.filePath(QStringLiteral("outside%1/real.zip").arg(m_case));
        TestFiles::write(target, "keep");
        QVERIFY(QFile::link(target, folder + "/linked.zip"));
        QVERIFY(Packwiz::V1::writeModMetadata(QDir(folder + "/.index"), resourceFolderModelRecord("linked", "linked.zip")));
        ResourceFolderModel model(QDir(folder), nullptr, true, false);
        QVERIFY(scan(model));
        QVERIFY(deleted(model, {model.index(0, 0)}));
        // isSymLink() looks at the link itself, whereas exists() follows it and would answer for
        // the target.
        QVERIFY(!QFileInfo(folder + "/linked.zip").isSymLink());
        QCOMPARE(TestFiles::read(target), QByteArray("keep"));
        QVERIFY(!QFileInfo::exists(folder + "/.index/linked.pw.toml"));
    }

    void enablingBesideExistingFails()
    {
        const QString folder = freshFolder();
        QVERIFY(writeJar(folder + "/x.jar.disabled", "x"));
        ResourceFolderModel model(QDir(folder), nullptr, false, false);
        QVERIFY(scan(model));
        // Written after the scan, so the model has no row for it. The clash can be found only by
        // looking at the disk, and enabling without that look would put the other file at risk.
        QVERIFY(writeJar(folder + "/x.jar", "other"));
        QVERIFY(!model.setResourceEnabled({model.index(0, 0)}, EnableAction::ENABLE));
        QVERIFY(QFileInfo::exists(folder + "/x.jar.disabled"));
        QVERIFY(model.setData(model.index(0, 0), Qt::Unchecked, Qt::CheckStateRole) == false);
    }

    void install_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::newRow("replaces enabled copy") << "pack.zip";
        QTest::newRow("replaces disabled copy") << "pack.zip.disabled";
    }
    void install()
    {
        QFETCH(QString, existing);
        const QString folder = freshFolder();
        const QString source = m_tmp.filePath(QStringLiteral("source%1/pack.zip").arg(m_case));
        TestFiles::write(source, "new");
        TestFiles::write(folder + "/" + existing, "old");
        ResourceFolderModel model(QDir(folder), nullptr, false, false);
        // Created before the install because the scan may end while installed() is still waiting.
        // The test then checks that the spy is not empty: wait() would ask for a further signal
        // and could time out.
        QSignalSpy finished(&model, &ResourceFolderModel::updateFinished);
        QVERIFY(installed(model, source));
        QCOMPARE(TestFiles::read(folder + "/pack.zip"), QByteArray("new"));
        // A disabled copy is replaced as well, not left as a twin, so the item comes back enabled
        // under its plain name.
        QVERIFY(!QFileInfo::exists(folder + "/pack.zip.disabled"));
        QTRY_VERIFY(!finished.isEmpty());
        QCOMPARE(names(model), QStringList{"pack.zip"});
    }

    void installFolder()
    {
        const QString folder = freshFolder();
        const QString source = m_tmp.filePath(QStringLiteral("folder-src%1/Pack").arg(m_case));
        TestFiles::write(source + "/pack.mcmeta", "{}");
        TestFiles::write(source + "/assets/a.txt", "a");
        ResourceFolderModel model(QDir(folder), nullptr, false, false);
        QSignalSpy finished(&model, &ResourceFolderModel::updateFinished);
        QVERIFY(installed(model, source));
        QCOMPARE(TestFiles::read(folder + "/Pack/assets/a.txt"), QByteArray("a"));
        QTRY_VERIFY(!finished.isEmpty());
        // No merging into an existing folder.
        TestFiles::write(source + "/assets/b.txt", "b");
        // A refusal known before any copying gives a null task, so there is nothing to wait for.
        // The new file in the source shows that the existing folder was left as it was.
        QVERIFY(!model.installResource(source));
        QVERIFY(!QFileInfo::exists(folder + "/Pack/assets/b.txt"));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Pack"});
    }

    void installRefusesTheSameFile()
    {
        const QString folder = freshFolder();
        TestFiles::write(folder + "/pack.zip", "keep");
        QDir().mkpath(m_tmp.filePath("elsewhere"));
        // The second way to name the same file: a link from elsewhere that leads back into the
        // content folder.
        QVERIFY(QFile::link(folder + "/pack.zip", m_tmp.filePath("elsewhere/pack.zip")));
        ResourceFolderModel model(QDir(folder), nullptr, false, false);
        // Has to be set before the call that warns, once for each warning. Qt Test fails the test
        // if the message does not come, so this checks the warning as well as hiding it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("with itself makes no sense"));
        // Spelled through the parent folder, the path differs as text from the target although it
        // is the same file, so comparing the strings alone would miss it.
        QVERIFY(!model.installResource(folder + "/../mods/pack.zip"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("with itself makes no sense"));
        QVERIFY(!model.installResource(m_tmp.filePath("elsewhere/pack.zip")));
        QCOMPARE(TestFiles::read(folder + "/pack.zip"), QByteArray("keep"));
    }

    void installFailingCopyLeavesFolder()
    {
        const QString folder = freshFolder();
        TestFiles::write(folder + "/pack.zip", "old");
        const QString source = m_tmp.filePath(QStringLiteral("big%1.zip").arg(m_case));
        // Written before the limit is lowered: with 64 KiB it is far above the 1024 bytes allowed
        // later.
        TestFiles::write(source, QByteArray(64 * 1024, 'x'));
        ResourceFolderModel model(QDir(folder), nullptr, false, false);
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        // Going over the size limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // lets the write fail with an error that the copy can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Lowers the soft limit alone; with the hard limit kept, the process may raise it again
        // afterwards.
        small.rlim_cur = 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("has failed\\.$"));
        const bool copied = installed(model, source);
        // Put back before the result is checked: a failing QVERIFY leaves the function at once,
        // and the limit would then hold for the tests that follow.
        setrlimit(RLIMIT_FSIZE, &saved);
        QVERIFY(!copied);
        QCOMPARE(TestFiles::read(folder + "/pack.zip"), QByteArray("old"));
        // Hidden entries are listed too, so a partial copy left under a hidden name would be
        // noticed.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"pack.zip"});
    }

    void dropInstallsLocalFilesOnly()
    {
        const QString folder = freshFolder();
        const QString source = m_tmp.filePath(QStringLiteral("drop%1/pack.zip").arg(m_case));
        TestFiles::write(source, "d");
        ResourcePackFolderModel model(QDir(folder), nullptr, false, false);
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(source), QUrl("https://example.org/x.zip")});
        // An ignored drop is accepted but installs nothing, whereas a link drop, below, is
        // refused. Only then is the copy made, so the missing file in between belongs to the first
        // call.
        QVERIFY(model.dropMimeData(&mime, Qt::IgnoreAction, -1, -1, {}));
        QVERIFY(!QFileInfo::exists(folder + "/pack.zip"));
        QVERIFY(!model.dropMimeData(&mime, Qt::LinkAction, -1, -1, {}));
        QSignalSpy finished(&model, &ResourceFolderModel::updateFinished);
        QVERIFY(model.dropMimeData(&mime, Qt::CopyAction, -1, -1, {}));
        QTRY_VERIFY(!finished.isEmpty());
        QVERIFY(QFileInfo::exists(folder + "/pack.zip"));
        // A name that is no plain file name is refused.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is not a valid resource. Ignoring it.$"));
        // The last part of this path is "..", which as a target name would lead out of the content
        // folder.
        QVERIFY(!model.installResource(QFileInfo(source).path() + "/.."));
        // Nor is a folder that holds the content folder itself.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is not a valid resource. Ignoring it.$"));
        QVERIFY(!model.installResource(QFileInfo(folder).path()));
    }

    // What a mods folder refuses from a drop is told once for the whole drop,
    // each file with its reason, after the files it takes went in. Nothing
    // is opened before its type is known, so a pipe does not hold the drop.
    void dropRefusalsAreToldOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        const QString noRoot = "A root fabric.mod.json is required. Choose a Fabric mod file.";
        const QString notRegular = "It is neither a regular file nor a folder.";
        QTest::newRow("another game version") << "old" << "old.jar"
                                              << "This file does not declare a supported Minecraft 1.21.11 version range.";
        // The folder does hold a fabric.mod.json, as the setup below writes one, and is refused
        // all the same: a mod has to be a file. An empty jar and a plain text get the same reason,
        // since neither has that entry at the root of an archive.
        QTest::newRow("folder") << "folder" << "folder.jar" << noRoot;
        QTest::newRow("empty jar") << "empty" << "empty.jar" << noRoot;
        QTest::newRow("text file") << "text" << "passwd" << noRoot;
        QTest::newRow("link to /dev/zero") << "zero link" << "zero.jar" << notRegular;
        QTest::newRow("fifo") << "fifo" << "x.jar" << notRegular;
        QTest::newRow("missing") << "missing" << "gone.jar" << "The file does not exist.";
    }
    void dropRefusalsAreToldOnce()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, reason);
        // Comes first because it raises the case number used in the next path.
        const QString folder = freshFolder();
        const QString from = m_tmp.filePath(QStringLiteral("refused%1").arg(m_case));
        const QString bad = from + "/" + name;
        const QString good = from + "/good.jar";
        QDir().mkpath(from);
        // The range has no upper end, so it takes in 1.21.11, the version named in the refusal;
        // the old jar asks for exactly 1.20.1 and falls outside.
        QVERIFY(Fixture::write(good, {file("fabric.mod.json", R"({"id":"g","depends":{"minecraft":">=1.21"}})")}));
        if (kind == "old")
            QVERIFY(Fixture::write(bad, {file("fabric.mod.json", R"({"id":"o","depends":{"minecraft":"1.20.1"}})")}));
        else if (kind == "folder")
            QVERIFY(TestFiles::write(bad + "/fabric.mod.json", R"({"id":"f"})"));
        else if (kind == "empty")
            QVERIFY(TestFiles::write(bad, QByteArray()));
        else if (kind == "text")
            QVERIFY(TestFiles::write(bad, "root:x:0:0:root:/root:/bin/sh\n"));
        else if (kind != "missing")
            QVERIFY(TestFiles::plant(bad, kind));
        ModFolderModel mods(QDir(folder), nullptr, false, false);
        QSignalSpy refused(&mods, &ResourceFolderModel::installRefused);
        QMimeData mime;
        // The bad file comes first, so the good one arrives only if a refusal does not end the
        // handling of the drop.
        mime.setUrls({QUrl::fromLocalFile(bad), QUrl::fromLocalFile(good)});
        QVERIFY(mods.dropMimeData(&mime, Qt::CopyAction, -1, -1, {}));
        QTRY_COMPARE(refused.size(), 1);
        // The signal carries one list for the whole drop with an entry per refused file, such as
        // "gone.jar: The file does not exist."
        QCOMPARE(refused.first().first().toStringList(), QStringList{name + ": " + reason});
        QVERIFY(QFileInfo::exists(folder + "/good.jar"));
        QVERIFY(!QFileInfo::exists(folder + "/" + name));
        // Nothing more is told for this drop once the taken file is listed.
        QTRY_COMPARE(mods.rowCount(), 1);
        // Gives a second signal that is still queued the chance to arrive before the count is
        // taken again.
        QCoreApplication::processEvents();
        QCOMPARE(refused.size(), 1);
    }

    // A drop with nothing refused tells nothing.
    void dropWithoutRefusalsTellsNothing()
    {
        const QString folder = freshFolder();
        const QString source = m_tmp.filePath(QStringLiteral("fine%1/pack.zip").arg(m_case));
        TestFiles::write(source, "d");
        ResourcePackFolderModel model(QDir(folder), nullptr, false, false);
        QSignalSpy refused(&model, &ResourceFolderModel::installRefused);
        QSignalSpy finished(&model, &ResourceFolderModel::updateFinished);
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(source)});
        QVERIFY(model.dropMimeData(&mime, Qt::CopyAction, -1, -1, {}));
        // A refusal would be told after the copies are in, so the scan's end is awaited before the
        // empty spy means anything.
        QTRY_VERIFY(!finished.isEmpty());
        QVERIFY(QFileInfo::exists(folder + "/pack.zip"));
        QVERIFY(refused.isEmpty());
    }

    // A folder of many files, as a large resource pack is.
    QString makePackFolder(const QString& name, int files)
    {
        // Takes parameters, so Qt Test does not run this slot as a test. The last part of the path
        // has to be the bare name, as an installed folder is named after it: Dropped in case 12
        // gives Dropped12/Dropped. The number in the parent keeps the sources of different cases
        // apart.
        const QString source = m_tmp.filePath(QStringLiteral("%1%2/%1").arg(name).arg(m_case));
        TestFiles::write(source + "/pack.mcmeta", R"({"pack":{"pack_format":15,"description":"big"}})");
        for (int i = 0; i < files; ++i)
            TestFiles::write(source + QStringLiteral("/assets/t%1.png").arg(i), QByteArray(4096, 'p'));
        return source;
    }

    void dropReturnsBeforeTheCopyAndTheItemLandsLater()
    {
        const QString folder = freshFolder();
        const QString source = makePackFolder("Dropped", 400);
        ResourcePackFolderModel model(QDir(folder), nullptr, false, false);
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(source)});
        bool queuedRan = false;
        // Fires at the first turn of the event loop, so it serves as a probe: a drop that ran a
        // loop of its own while copying would set the flag before returning.
        QTimer::singleShot(0, this, [&queuedRan] { queuedRan = true; });
        QVERIFY(model.dropMimeData(&mime, Qt::CopyAction, -1, -1, {}));
        // The drop neither copied nor turned the event loop: the copy is on a worker.
        QVERIFY(!queuedRan);
        QVERIFY(!QFileInfo::exists(folder + "/Dropped"));
        QCOMPARE(model.rowCount(), 0);
        QTRY_COMPARE(model.rowCount(), 1);
        QCOMPARE(names(model), QStringList{"Dropped"});
        // Counted when the row has appeared: an item is listed once it is whole, not while its
        // files are still coming in.
        QCOMPARE(QDir(folder + "/Dropped/assets").entryList(QDir::Files).size(), 400);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"Dropped"});
    }

    void installTaskReportsTheCopy()
    {
        const QString folder = freshFolder();
        const QString source = m_tmp.filePath(QStringLiteral("task%1/pack.zip").arg(m_case));
        TestFiles::write(source, "zip");
        ResourceFolderModel model(QDir(folder), nullptr, false, false);
        const Task::Ptr task = model.installResource(source);
        QVERIFY(task);
        QVERIFY(task->isRunning());
        // Attached after the task has started, and still in time: its end is reported through the
        // event loop, which has not turned since installResource() returned.
        QSignalSpy succeeded(task.get(), &Task::succeeded);
        QVERIFY(succeeded.wait(10000));
        QCOMPARE(TestFiles::read(folder + "/pack.zip"), QByteArray("zip"));
        QTRY_COMPARE(names(model), QStringList{"pack.zip"});
    }

    void abortedInstallLeavesTheFolderAsItWas()
    {
        const QString folder = freshFolder();
        const QString source = makePackFolder("Aborted", 400);
        ResourceFolderModel model(QDir(folder), nullptr, false, false);
        const Task::Ptr task = model.installResource(source);
        QVERIFY(task);
        QSignalSpy aborted(task.get(), &Task::aborted);
        // True means that the abort was accepted, not that it is done: the worker has still to
        // stop and clear away what it wrote, and the signal is sent afterwards.
        QVERIFY(task->abort());
        QVERIFY(aborted.wait(10000));
        QVERIFY(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }

    // An install writes its copy under a name of its own: a player's file or
    // folder beside the target that looks like a hidden copy stays whole,
    // whether the install ends in place or is aborted.
    void installKeepsThePlayersLookalikes_data()
    {
        QTest::addColumn<bool>("folderSource");
        QTest::addColumn<bool>("abortIt");
        QTest::newRow("file") << false << false;
        QTest::newRow("folder") << true << false;
        QTest::newRow("folder, aborted") << true << true;
    }

    void installKeepsThePlayersLookalikes()
    {
        QFETCH(bool, folderSource);
        QFETCH(bool, abortIt);
        const QString folder = freshFolder();
        const QString name = folderSource ? QStringLiteral("Kept") : QStringLiteral("kept.zip");
        QString source;
        if (folderSource) {
            source = makePackFolder(name, 400);
        } else {
            source = m_tmp.filePath(QStringLiteral("look%1/%2").arg(m_case).arg(name));
            TestFiles::write(source, "zip");
        }
        // One lookalike is a file and the other a folder with something in it, both hidden and
        // named after the item being installed. An install that cleared old leftovers by such a
        // name would remove them.
        TestFiles::write(folder + "/." + name + ".part", "a player's");
        TestFiles::write(folder + "/." + name + ".installing/inside", "a player's");
        ResourceFolderModel model(QDir(folder), nullptr, false, false);
        const Task::Ptr task = model.installResource(source);
        QVERIFY(task);
        // finished is sent for an abort as well as for a success, so one wait serves all the rows.
        QSignalSpy finished(task.get(), &Task::finished);
        if (abortIt)
            QVERIFY(task->abort());
        QVERIFY(finished.wait(10000));
        QCOMPARE(task->wasSuccessful(), !abortIt);
        QCOMPARE(TestFiles::read(folder + "/." + name + ".part"), QByteArray("a player's"));
        QCOMPARE(TestFiles::read(folder + "/." + name + ".installing/inside"), QByteArray("a player's"));
        // Already in the order of the listing: a dot sorts before letters, so .Kept.installing and
        // .Kept.part come before Kept.
        QStringList expected{ "." + name + ".installing", "." + name + ".part" };
        if (!abortIt)
            expected << name;
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), expected);
    }

    // The page that held the model is closed while the copy runs.
    void modelDestroyedWhileInstalling()
    {
        const QString folder = freshFolder();
        const QString source = makePackFolder("Late", 400);
        auto model = std::make_unique<ResourcePackFolderModel>(QDir(folder), nullptr, false, false);
        const Task::Ptr task = model->installResource(source);
        QVERIFY(task);
        // The event loop has not turned since the task was started, so its end cannot have been
        // delivered yet. The task kept here goes on without the model.
        model.reset();
        // The copy ends on its own; its result reaches no model.
        QSignalSpy finished(task.get(), &Task::finished);
        QVERIFY(finished.wait(20000));
        QVERIFY(task->wasSuccessful());
        QCOMPARE(QDir(folder + "/Late/assets").entryList(QDir::Files).size(), 400);
    }

    void destructionNeverTurnsTheEventLoop()
    {
        const QString folder = freshFolder();
        // Many jars, so that parses are still outstanding when the scan ends; the check after the
        // scan makes sure of it, as the destructor would otherwise have nothing to wait for.
        for (int i = 0; i < 200; ++i)
            QVERIFY(writeJar(folder + QStringLiteral("/m%1.jar").arg(i), QStringLiteral("m%1").arg(i)));
        auto model = std::make_unique<ModFolderModel>(QDir(folder), nullptr, false, false);
        QVERIFY(scan(*model));
        QVERIFY(model->hasOutstandingParseTasks());
        bool queuedRan = false;
        QTimer::singleShot(0, this, [&queuedRan] { queuedRan = true; });
        model.reset();
        QVERIFY(!queuedRan);
        // Shows that the timer was waiting all along, without which the check above would prove
        // nothing.
        QTRY_VERIFY(queuedRan);
    }

    void modsFolderTakesFabricModsOnly()
    {
        const QString folder = freshFolder();
        const QString forge = m_tmp.filePath(QStringLiteral("gate%1/forge.jar").arg(m_case));
        const QString fabric = m_tmp.filePath(QStringLiteral("gate%1/fabric.jar").arg(m_case));
        QDir().mkpath(QFileInfo(forge).path());
        QVERIFY(Fixture::write(forge, {file("META-INF/mods.toml", "[[mods]]\nmodId=\"f\"\n")}));
        QVERIFY(Fixture::write(fabric, {file("fabric.mod.json", R"({"id":"m","depends":{"minecraft":">=1.21"}})")}));
        ModFolderModel mods(QDir(folder), nullptr, false, false);
        // The check reads the archive, so it runs on the copy's worker and
        // fails the task with its reason.
        const Task::Ptr refused = mods.installResource(forge);
        // There is a task here, unlike the refusals by name or place, which give a null one at
        // once. The reason arrives as the argument of failed.
        QVERIFY(refused);
        QSignalSpy failed(refused.get(), &Task::failed);
        QTRY_VERIFY(refused->isFinished());
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), QStringLiteral("A root fabric.mod.json is required. Choose a Fabric mod file."));
        QVERIFY(!QFileInfo::exists(folder + "/forge.jar"));
        QSignalSpy finished(&mods, &ResourceFolderModel::updateFinished);
        QVERIFY(installed(mods, fabric));
        QVERIFY(QFileInfo::exists(folder + "/fabric.jar"));
        QTRY_VERIFY(!finished.isEmpty());
        // Other folders take the same jar without the gate.
        ResourceFolderModel packs(QDir(freshFolder()), nullptr, false, false);
        QSignalSpy packsFinished(&packs, &ResourceFolderModel::updateFinished);
        // Shows that the check belongs to the mods model: the plain folder model has no use for a
        // Fabric manifest.
        QVERIFY(installed(packs, forge));
        QTRY_VERIFY(!packsFinished.isEmpty());
    }

    // Pack icons are stored from the parse thread through the GUI thread's cache.
    void packIconsFromTheParseThread()
    {
        const QString folder = freshFolder();
        for (int i = 0; i < 4; ++i)
            QVERIFY(Fixture::write(folder + QStringLiteral("/p%1.zip").arg(i),
                                   {file("pack.mcmeta", R"({"pack":{"pack_format":15,"description":"d"}})"),
                                    file("pack.png", ContentFixtures::image())}));
        ResourcePackFolderModel model(QDir(folder), nullptr, false, false);
        // The event loop has to turn while the parses run, since they reach the cache through this
        // thread; settle() does that until they are done.
        QVERIFY(settle(model));
        for (Resource* item : model.allResources()) {
            auto* pack = static_cast<ResourcePack*>(item);
            QVERIFY(pack->valid());
            QVERIFY(!pack->image({32, 32}).isNull());
        }
    }

    // A change of the game version shows on the next scan, for unchanged rows too.
    void gameVersionIssues()
    {
        const QString folder = freshFolder();
        Packwiz::V1::Mod indexed = resourceFolderModelRecord("a", "a.zip");
        // Only a.zip gets a record with a version list. b.zip has nothing that could disagree with
        // the game, so it stays without issues.
        indexed.mcVersions = {"1.20.1"};
        QVERIFY(Packwiz::V1::writeModMetadata(QDir(folder + "/.index"), indexed));
        TestFiles::write(folder + "/a.zip", "x");
        TestFiles::write(folder + "/b.zip", "x");
        QString gameVersion = "1.21.11";
        ResourceFolderModel model(QDir(folder), nullptr, true, false);
        // The model asks again instead of keeping a copy, so assigning the variable later is
        // enough to change the version. It is declared before the model and so outlives the
        // function that refers to it.
        model.setGameVersionSource([&gameVersion] { return gameVersion; });
        QVERIFY(scan(model));
        QVERIFY(model.find("a.zip")->hasIssues());
        QVERIFY(!model.find("b.zip")->hasIssues());

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(scan(model));
        QCOMPARE(changed.size(), 0);  // nothing changed, nothing announced
        gameVersion = "1.20.1";
        QVERIFY(scan(model));
        // The file and its record are as before; the row is announced because its issue went away
        // when the game became 1.20.1, the version in the record.
        QCOMPARE(changed.size(), 1);
        QVERIFY(!model.find("a.zip")->hasIssues());
    }

    void installHistory_data()
    {
        QTest::addColumn<QByteArray>("existing");
        // The number of entries expected after one import. A negative number marks the row where
        // the store is not an object and must be left as it was.
        QTest::addColumn<int>("entries");
        QTest::newRow("no store yet") << QByteArray() << 1;
        QTest::newRow("full history") << QByteArray("full") << 500;
        QTest::newRow("not an object") << QByteArray("[1]") << -1;
    }
    void installHistory()
    {
        QFETCH(QByteArray, existing);
        QFETCH(int, entries);
        const QString root = m_tmp.filePath(QStringLiteral("history%1").arg(++m_case));
        const QString store = root + "/.quorvale/features.json";
        if (existing == "full") {
            QJsonArray history;
            // Entries are numbered 0 to 499. One more import keeps the history at 500 by dropping
            // the oldest, so entry 1 comes first afterwards, as checked at the end.
            for (int i = 0; i < 500; ++i)
                history.append(QJsonObject{{"action", "old"}, {"file", QString::number(i)}});
            TestFiles::write(store, QJsonDocument(QJsonObject{{"modHistory", history}, {"other", 1}}).toJson());
        } else if (!existing.isEmpty()) {
            TestFiles::write(store, existing);
        }
        NullInstance instance(nullptr, std::make_shared<INISettingsObject>(root + "/instance.cfg"), root);
        QDir().mkpath(root + "/mods");
        ModFolderModel model(QDir(root + "/mods"), &instance, false, false);
        const QString jar = m_tmp.filePath(QStringLiteral("history-src%1/fabric.jar").arg(m_case));
        // The archive writer gets a folder that is there already; the jar lies outside the
        // instance, so this is a true import.
        QDir().mkpath(QFileInfo(jar).path());
        QVERIFY(Fixture::write(jar, {file("fabric.mod.json", R"({"id":"m","depends":{"minecraft":"*"}})")}));
        if (entries < 0)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*"));
        QSignalSpy finished(&model, &ResourceFolderModel::updateFinished);
        QVERIFY(installed(model, jar));
        QTRY_VERIFY(!finished.isEmpty());
        // The history is written on a worker.
        QVERIFY(workerPool()->waitForDone(20000));
        if (entries < 0) {
            QCOMPARE(TestFiles::read(store), existing);  // left untouched
            return;
        }
        const QJsonObject object = QJsonDocument::fromJson(TestFiles::read(store)).object();
        const QJsonArray history = object.value("modHistory").toArray();
        QCOMPARE(history.size(), entries);
        QCOMPARE(history.last().toObject().value("action").toString(), QStringLiteral("Imported local file"));
        QCOMPARE(history.last().toObject().value("file").toString(), QStringLiteral("fabric.jar"));
        if (existing == "full") {
            QCOMPARE(history.first().toObject().value("file").toString(), QStringLiteral("1"));
            // A key the history knows nothing of has to survive the rewrite: the store is changed,
            // not made anew.
            QCOMPARE(object.value("other").toInt(), 1);
        }
    }

    // While the game runs the toggle waits for the answer without a loop of its
    // own; rows rescanned meanwhile do not confuse it, and a no changes nothing.
    void toggleWhileRunningWaitsForTheAnswer()
    {
        const QString root = m_tmp.filePath(QStringLiteral("running%1").arg(++m_case));
        QDir().mkpath(root + "/mods");
        QVERIFY(writeJar(root + "/mods/a.jar", "a"));
        QVERIFY(writeJar(root + "/mods/b.jar", "b"));
        NullInstance instance(nullptr, std::make_shared<INISettingsObject>(root + "/instance.cfg"), root);
        instance.setRunning(true);
        FakePrompts prompts;
        prompts.holdRunning = true;
        ContentPrompts::Scoped scoped(&prompts);
        {
            ModFolderModel model(QDir(root + "/mods"), &instance, false, false);
            QVERIFY(settle(model));
            const QModelIndex b = model.index(int(model.allResources().indexOf(model.find("b.jar").get())), 0);
            // False because the answer is still open, not because the toggle was refused; the file
            // stays in place until the replies come.
            QVERIFY(!model.setResourceEnabled({b}, EnableAction::DISABLE));
            // Each of the two passes asks on its own, one after the other.
            QCOMPARE(prompts.heldRunning.size(), 1);
            QVERIFY(QFileInfo::exists(root + "/mods/b.jar"));
            // A new file comes first in the list: b's row moves.
            QVERIFY(writeJar(root + "/mods/0.jar", "0"));
            // From here the index taken for b no longer names the right row. The pending toggle
            // has to find its item in another way, or it would rename a neighbour.
            QVERIFY(scan(model));
            // The first yes brings the second question before it returns, and the file is renamed
            // on the second yes.
            prompts.heldRunning.takeFirst()(true);
            QCOMPARE(prompts.heldRunning.size(), 1);
            prompts.heldRunning.takeFirst()(true);
            QVERIFY(QFileInfo::exists(root + "/mods/b.jar.disabled"));
            QVERIFY(QFileInfo::exists(root + "/mods/0.jar") && QFileInfo::exists(root + "/mods/a.jar"));

            const QModelIndex a = model.index(int(model.allResources().indexOf(model.find("a.jar").get())), 0);
            QVERIFY(!model.setResourceEnabled({a}, EnableAction::DISABLE));
            // A no to the first question does not keep the second from being asked, so the total
            // below is four: two questions for each of two toggles.
            prompts.heldRunning.takeFirst()(false);
            prompts.heldRunning.takeFirst()(false);
            QVERIFY(QFileInfo::exists(root + "/mods/a.jar"));
            QCOMPARE(prompts.runningAsked, 4);
        }
    }

    void lockRefusesUnsafeSlug()
    {
        const QString folder = freshFolder();
        QVERIFY(Packwiz::V1::writeModMetadata(QDir(folder + "/.index"), resourceFolderModelRecord("a", "a.jar")));
        QVERIFY(writeJar(folder + "/a.jar", "a"));
        ModFolderModel model(QDir(folder), nullptr, true, false);
        QVERIFY(settle(model));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(model.setUpdateLocked({model.index(0, 0)}, EnableAction::ENABLE));
        QVERIFY(model.at(0)->isUpdateLocked());
        QCOMPARE(changed.size(), 1);
        // Read back from the disk, so the lock is known to be in the record's file and not just in
        // the model.
        QVERIFY(Packwiz::V1::readModMetadata(QDir(folder + "/.index"), "a").lockUpdate);
        // A record whose slug leaves the index touches no file.
        Packwiz::V1::Mod bad = resourceFolderModelRecord("../x", "a.jar");
        model.at(0)->setMetadata(std::make_shared<Packwiz::V1::Mod>(bad));
        TestFiles::write(folder + "/x.pw.toml", "keep");
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Refusing to write metadata"));
        QVERIFY(!model.setUpdateLocked({model.index(0, 0)}, EnableAction::ENABLE));
        QCOMPARE(TestFiles::read(folder + "/x.pw.toml"), QByteArray("keep"));
        // Removal is tried as well as writing, since it forms its path from the same slug.
        model.at(0)->removeMetadataFile(QDir(folder + "/.index"));
        QCOMPARE(TestFiles::read(folder + "/x.pw.toml"), QByteArray("keep"));
    }

    void display()
    {
        const QString folder = freshFolder();
        TestFiles::write(folder + "/a.zip", "x");
        QVERIFY(QFile::link(folder + "/a.zip", folder + "/b.zip"));
        // The second hard link lies outside the folder, so it adds no row; it is there to raise
        // the link count of a.zip, which the tooltip reports.
        QVERIFY(::link(QFile::encodeName(folder + "/a.zip").constData(),
                       QFile::encodeName(m_tmp.filePath(QStringLiteral("hard%1").arg(m_case))).constData()) == 0);
        ResourceFolderModel model(QDir(folder), nullptr, false, false);
        QVERIFY(scan(model));
        const int a = int(model.allResources().indexOf(model.find("a.zip").get()));
        const int b = int(model.allResources().indexOf(model.find("b.zip").get()));
        // A row equal to rowCount() is one past the end, so this index is invalid, and data() has
        // to answer with an empty value.
        QVERIFY(!model.data(model.index(model.rowCount(), 0), Qt::DisplayRole).isValid());
        QVERIFY(!model.data(model.index(a, 1), 14).isValid());
        // Column 0 carries the check box and no text; the name is in column 1, which in turn has
        // no check state.
        QVERIFY(!model.data(model.index(a, 0), Qt::DisplayRole).isValid());
        QCOMPARE(model.data(model.index(a, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QVERIFY(!model.data(model.index(a, 1), Qt::CheckStateRole).isValid());
        QCOMPARE(model.data(model.index(a, 1), Qt::DisplayRole).toString(), QStringLiteral("a"));
        QCOMPARE(model.data(model.index(a, 6), Qt::DisplayRole).toString(), QStringLiteral("a.zip"));
        QCOMPARE(model.data(model.index(a, 4), Qt::DisplayRole).toString(), QStringLiteral("Unknown"));
        QCOMPARE(model.data(model.index(a, 2), Qt::ToolTipRole).toString(), QStringLiteral("a.zip"));
        QVERIFY(model.data(model.index(a, 1), Qt::ToolTipRole).toString().contains("hard linked elsewhere"));
        QVERIFY(model.data(model.index(b, 1), Qt::ToolTipRole).toString().contains("symbolically linked"));
        QVERIFY(!model.headerData(7, Qt::Horizontal).isValid());
        QCOMPARE(model.headerData(0, Qt::Vertical).toString(), QString());
        QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("The name of the resource."));
        QVERIFY(!model.setData(model.index(a, 1), "x", Qt::DisplayRole));
        // An index of column 1 picks no item here, so a caller passes column 0 to name a row.
        QVERIFY(model.selectedResources({model.index(a, 1)}).isEmpty());
        QCOMPARE(model.flags(QModelIndex()), Qt::ItemIsDropEnabled);

        ResourceFolderModel::ProxyModel proxy;
        proxy.setSourceModel(&model);
        proxy.setFilterRegularExpression(QRegularExpression("^b"));
        QCOMPARE(proxy.rowCount(), 1);
    }

    void modDisplay()
    {
        const QString folder = freshFolder();
        QVERIFY(writeJar(folder + "/a.jar", "a", {"b", "c"}));
        QVERIFY(writeJar(folder + "/b.jar", "b"));
        QVERIFY(writeJar(folder + "/c.jar", "c"));
        TestFiles::write(folder + "/notes.txt", "x");
        QDir(folder).mkpath("subfolder");
        ModFolderModel model(QDir(folder), nullptr, false, false);
        QVERIFY(settle(model));
        QCOMPARE(model.rowCount(), 4);  // the subfolder is no row
        QCOMPARE(model.columnCount(), 13);
        // An item has no columns below it: the list is flat, and a view that asks under a row gets
        // zero.
        QCOMPARE(model.columnCount(model.index(0, 0)), 0);
        // Thirteen columns run from 0 to 12, so 13 is the first number past the end.
        QVERIFY(!model.headerData(13, Qt::Horizontal).isValid());
        QCOMPARE(model.headerData(6, Qt::Horizontal, Qt::ToolTipRole).toString(),
                 QStringLiteral("On what environment the mod is running."));
        // Rows are looked up by name, as the tests do not fix the order in which the files are
        // listed.
        auto rowOf = [&](const QString& id) { return int(model.allResources().indexOf(model.find(id).get())); };
        const int a = rowOf("a.jar");
        QCOMPARE(model.data(model.index(rowOf("notes.txt"), 2)).toString(), QStringLiteral("File"));
        QCOMPARE(model.data(model.index(a, 6)).toString(), QStringLiteral("both"));
        QCOMPARE(model.data(model.index(a, 9)).toString(), QStringLiteral("Unknown"));
        QCOMPARE(model.data(model.index(a, 10)).toInt(), 2);
        // The names come one to a line; they are sorted before the comparison because their order
        // is not part of what is promised here.
        QStringList names = model.data(model.index(a, 10), Qt::ToolTipRole).toString().split('\n');
        names.sort();
        QCOMPARE(names, (QStringList{"b", "c"}));
        QVERIFY(!model.data(model.index(rowOf("b.jar"), 10), Qt::ToolTipRole).isValid());
        QCOMPARE(model.data(model.index(a, 12), Qt::ToolTipRole).toString(), QStringLiteral("a.jar"));
        QVERIFY(!model.data(model.index(a, 7), Qt::DecorationRole).isValid());
        QVERIFY(!model.data(model.index(a, 1), Qt::CheckStateRole).isValid());
        const auto icons = model.data(model.index(a, 1), Qt::DecorationRole).value<QList<DecorationIcon>>();
        QCOMPARE(icons.size(), 1);  // the loader icon stands in for the missing mod icon
        QCOMPARE(icons.first().size, QSize(32, 32));
        QCOMPARE(model.data(model.index(a, 1), Qt::SizeHintRole).toSize(), QSize(0, 38));
        model.setShowImages(false);
        // Turning images off empties the whole list, the loader's icon included.
        QVERIFY(model.data(model.index(a, 1), Qt::DecorationRole).value<QList<DecorationIcon>>().isEmpty());
    }

    void markupInModNamesStaysText()
    {
        const QString folder = freshFolder();
        // Angle brackets are allowed in a Linux file name, so a downloaded file can bring markup
        // into a tooltip just as a mod's own name can.
        const QString fileName = QStringLiteral("<i>a.jar");
        QVERIFY(writeJar(folder + "/" + fileName, "a", {"b"}));
        QVERIFY(Fixture::write(folder + "/b.jar",
                               {file("fabric.mod.json", R"({"schemaVersion":1,"id":"b","name":"<img src=pipe> & co"})")}));
        ModFolderModel model(QDir(folder), nullptr, false, false);
        QVERIFY(settle(model));
        const int a = int(model.allResources().indexOf(model.find(fileName).get()));
        // The required mods' names, the file name alone and with the notes.
        const QList<QPair<int, QString>> cases = {{10, "<img src=pipe> & co"}, {12, fileName}, {1, fileName}};
        for (const auto& [column, text] : cases) {
            const QString tip = model.data(model.index(a, column), Qt::ToolTipRole).toString();
            // Two checks that need each other: this one finds markup passed on unescaped, and the
            // rendering below finds a tip that merely dropped it, since the shown text must equal
            // the name, ampersand included.
            QVERIFY2(!tip.contains("<img") && !tip.contains("<i>"), qPrintable(tip));
            QTextDocument shown;
            shown.setHtml(tip);
            QCOMPARE(shown.toPlainText(), text);
        }
    }

    void recordsForTheSameFileAndFilesBeingWritten()
    {
        const QString folder = freshFolder();
        const QDir index(folder + "/.index");
        QVERIFY(Packwiz::V1::writeModMetadata(index, resourceFolderModelRecord("first", "same.jar")));
        // Two records claim one file; the scan has to settle on one of them and give a single row.
        QVERIFY(Packwiz::V1::writeModMetadata(index, resourceFolderModelRecord("second", "same.jar")));
        QVERIFY(Packwiz::V1::writeModMetadata(index, resourceFolderModelRecord("busy", "busy.jar")));
        QVERIFY(writeJar(folder + "/same.jar", "same"));
        QVERIFY(writeJar(folder + "/busy.jar", "busy"));
        SavingPaths saving;
        SavingPaths::Scoped scoped(&saving);
        // Given as an absolute path. The jar is complete on disk here, so its absence from the
        // list comes from this entry alone.
        saving.add(QFileInfo(folder + "/busy.jar").absoluteFilePath());
        ResourceFolderModel model(QDir(folder), nullptr, true, false);
        QVERIFY(scan(model));
        // The later record in listing order wins; the file being written is not listed but keeps its record.
        QCOMPARE(model.find("same.jar")->metadata()->slug, QStringLiteral("second"));
        QVERIFY(!model.find("busy.jar"));
        QVERIFY(QFileInfo::exists(index.filePath("busy.pw.toml")));
    }

    // Destroyed mid-scan and mid-parse: nothing reaches the model afterwards.
    void destroyedAnyTime()
    {
        const QString folder = freshFolder();
        // Enough items that the parses are still under way when the scan's end
        // reaches this thread, even on a loaded machine.
        for (int i = 0; i < 200; ++i)
            QVERIFY(writeJar(folder + QStringLiteral("/m%1.jar").arg(i), QStringLiteral("m%1").arg(i)));
        {
            ModFolderModel model(QDir(folder), nullptr, false, false);
            // Leaves the block with the scan just started, so the destructor runs while the scan
            // may still be on its worker. The second block does the same for the parses.
            model.update();
        }
        {
            ModFolderModel model(QDir(folder), nullptr, false, false);
            QVERIFY(scan(model));
            QVERIFY(model.hasOutstandingParseTasks());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Deferred deletions are sent before and after the wait: the first round clears what the
        // destructors left, the second what the workers handed over while they finished.
        workerPool()->waitForDone();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void cleanupTestCase()
    {
        // Models destroyed in the tests can leave work behind. It has to end while the pixmap
        // cache and the temporary directory, members of this object, still exist.
        workerPool()->waitForDone();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Gives the tests a GUI application, which pixmaps need; the guiless main would not do for the
// icon tests.
QTEST_MAIN(ResourceFolderModelTest)
#include "ResourceFolderModelTest.moc"
