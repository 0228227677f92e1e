/*
 * Drives the snapshot, restore, log tail and busy window functions of Quorvale against real files
 * in a temporary folder. Most snapshot cases run the same path: fill a game folder with files
 * tagged "one", take a snapshot, overwrite them with "two", restore, and read the tags back to see
 * which side won. Work runs off the GUI thread, so outcomes arrive later through an Answer sink or
 * a SummaryRecorder and are polled while events are processed. The shell services and the settings
 * folder are shared by the whole class, and init() clears what one case leaves in them before the
 * next.
 */
#include "tools/SnapshotTools.h"
#include "tools/InstanceStudio.h"
#include "tools/ToolRunner.h"

#include "ToolFixtures.h"
#include "support/FakeShellServices.h"
#include "support/FullDisk.h"
#include "support/InstalledToolContext.h"
#include "support/NestedLoop.h"
#include "support/TestFiles.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <memory>

using toolfixtures::SummaryRecorder;

class SnapshotToolsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;
    // Declared before m_installed, which holds its address: members are destroyed in reverse
    // order, so the Scoped object goes while the services it was given still exist.
    FakeShellServices m_services;
    std::unique_ptr<Quorvale::ShellServices::Scoped> m_installed;

    // Writes one file under each of five top-level items, with the tag in its content, so a later
    // read tells which fill it came from: tag "one" gives "region one", "jar one" and
    // "renderDistance:one". A second call overwrites the same five files and leaves other files
    // alone. A failing QVERIFY returns only from this helper; the calling test is marked failed
    // but runs on.
    static void fillGame(const QString& game, const QByteArray& tag)
    {
        QVERIFY(TestFiles::write(game + "/saves/World/region/r.0.0.mca", "region " + tag));
        QVERIFY(TestFiles::write(game + "/config/sodium.json", "{\"tag\":\"" + tag + "\"}"));
        QVERIFY(TestFiles::write(game + "/mods/a.jar", "jar " + tag));
        QVERIFY(TestFiles::write(game + "/options.txt", "renderDistance:" + tag));
        QVERIFY(TestFiles::write(game + "/servers.dat", "servers " + tag));
    }
    // Lists through a fresh widget, so the result is what refreshSnapshotList reads from disk at
    // this moment, in row order, and does not depend on a widget the test already holds.
    static QStringList names(MinecraftInstance* instance)
    {
        QListWidget list;
        Quorvale::refreshSnapshotList(&list, instance);
        QStringList result;
        for (int row = 0; row < list.count(); ++row)
            result << list.item(row)->text();
        return result;
    }
    // Makes the row current, which is what restoreSelectedSnapshot works from. Exactly one match
    // is required; otherwise the helper returns early and the list keeps the current item it had.
    static void select(QListWidget& list, const QString& name)
    {
        const auto found = list.findItems(name, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        list.setCurrentItem(found.first());
    }
    // Looks at the folder itself and not at the snapshot list, so it also finds a partial without
    // a manifest, which the list leaves out.
    static QStringList partials(MinecraftInstance* instance)
    {
        return QDir(Quorvale::backupsFolder(instance)).entryList({ "*.partial" }, QDir::Dirs);
    }

private slots:
    // Qt Test runs this once, before the first case. The settings path has to be redirected before
    // a QSettings object is made, because setPath does not affect existing ones; from then on the
    // user's own settings are neither read nor written. The Scoped object is kept in a member so
    // that the fake services stay installed for every case.
    void initTestCase()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
        m_services.tray = true;
        m_installed = std::make_unique<Quorvale::ShellServices::Scoped>(&m_services);
    }
    // Runs before every case and every data row. Without it, the row that stores "backups" as
    // false would silence the notice for later rows, and notices of an earlier snapshot would be
    // counted again.
    void init()
    {
        m_services.notices.clear();
        QSettings(QStringLiteral("Quorvale"), QStringLiteral("Notifications")).clear();
    }

    // An invalid QVariant means the setting is not written at all, so the first row checks the
    // default and not a stored true.
    void snapshotNameManifestAndNotice_data()
    {
        QTest::addColumn<QVariant>("backupsSwitch");
        QTest::addColumn<bool>("noticed");
        QTest::newRow("notices on by default") << QVariant() << true;
        QTest::newRow("backups notices off") << QVariant(false) << false;
    }
    // Takes one snapshot and checks everything it leaves: folder name, manifest, copied files and
    // tray notice. The missing "servers.dat" shows that an item the game does not have is skipped
    // and does not fail the snapshot.
    void snapshotNameManifestAndNotice()
    {
        QFETCH(QVariant, backupsSwitch);
        QFETCH(bool, noticed);
        if (backupsSwitch.isValid())
            QSettings("Quorvale", "Notifications").setValue("backups", backupsSwitch);
        QTemporaryDir root;
        toolfixtures::Instance fixture(root.path());
        // Markup in the name proves the escaping: the notice below must carry "&lt;b&gt;Mine &amp;
        // Yours&lt;/b&gt;", or the tray could show the name as formatted text.
        fixture.instance->setName("<b>Mine & Yours</b>");
        fillGame(fixture.game, "one");
        QFile::remove(fixture.game + "/servers.dat");
        SummaryRecorder summaries;

        QVERIFY(toolfixtures::backUp(&m_services, fixture.instance.get()));
        // Success is told by the notice alone; the summaries are used for refusals and failures of
        // a snapshot.
        QVERIFY(summaries.shown.isEmpty());
        QCOMPARE(Quorvale::backupsFolder(fixture.instance.get()), fixture.instance->instanceRoot() + "/.quorvale/backups");
        const QStringList list = names(fixture.instance.get());
        QCOMPARE(list.size(), 1);
        // Date, time, milliseconds and eight lower-case hex digits, as in
        // "20260101-000000-000-deadbeef". The fixed width makes text order the same as time order,
        // which the list relies on for newest first. The anchors also rule out a leftover
        // ".partial" ending.
        QVERIFY(QRegularExpression("^\\d{8}-\\d{6}-\\d{3}-[0-9a-f]{8}$").match(list.first()).hasMatch());
        const QString folder = Quorvale::backupsFolder(fixture.instance.get()) + "/" + list.first();
        const QJsonObject manifest = QJsonDocument::fromJson(TestFiles::read(folder + "/snapshot.json")).object();
        QCOMPARE(manifest.value("format"), QJsonValue(1));
        QCOMPARE(manifest.value("minecraft"), QJsonValue("1.21.11"));
        QCOMPARE(manifest.value("loader"), QJsonValue("fabric"));
        QCOMPARE(TestFiles::read(folder + "/saves/World/region/r.0.0.mca"), QByteArray("region one"));
        QVERIFY(!QFileInfo::exists(folder + "/servers.dat"));
        if (noticed)
            QCOMPARE(m_services.notices, (QList<QStringList>{ { "Snapshot created", "&lt;b&gt;Mine &amp; Yours&lt;/b&gt;" } }));
        else
            QVERIFY(m_services.notices.isEmpty());
    }

    // A snapshot killed mid-copy left its ".partial" folder for good; one
    // whose manifest was written but whose rename failed is a snapshot.
    void abandonedPartialsGoWithTheNextSnapshot()
    {
        QTemporaryDir root;
        toolfixtures::Instance fixture(root.path());
        fillGame(fixture.game, "one");
        const QString backups = Quorvale::backupsFolder(fixture.instance.get());
        // The two partials differ in one thing that decides their fate: this one has no
        // "snapshot.json" and is removed, the next has one and is kept and listed.
        const QString killed = "20260101-000000-000-deadbeef.partial";
        const QString unrenamed = "20260102-000000-000-0000cafe.partial";
        QVERIFY(TestFiles::write(backups + "/" + killed + "/saves/World/region/r.0.0.mca", "half"));
        QVERIFY(TestFiles::write(backups + "/" + unrenamed + "/snapshot.json", R"({"format":1,"loader":"fabric","minecraft":"1.21.11"})"));
        QVERIFY(TestFiles::write(backups + "/" + unrenamed + "/options.txt", "renderDistance:old"));
        // A linked ".partial" folder is never followed into.
        QVERIFY(TestFiles::write(root.path() + "/outside/keep.txt", "outside"));
        // The link's own name does not fit the writer's pattern either. The check further down is
        // on "outside/keep.txt", which would be lost if the cleanup deleted through the link.
        QVERIFY(QFile::link(root.path() + "/outside", backups + "/linked.partial"));
        // Only the snapshot writer's own names go: a player's folder of
        // another name stays, manifest or not.
        const QStringList players{ "my world.partial", ".partial", "20260101-000000-000-deadbeef.partial.old",
                                   "20260101-000000-000-DEADBEEF.partial" };
        // Each name misses the pattern in its own way: no timestamp, nothing before the ending,
        // text after the ending, and hex digits in upper case. The last differs from the killed
        // partial only in case, so a match that ignores case would delete it.
        for (const QString& name : players)
            QVERIFY(TestFiles::write(backups + "/" + name + "/level.dat", "a player's"));
        SummaryRecorder summaries;

        QVERIFY(toolfixtures::backUp(&m_services, fixture.instance.get()));
        QVERIFY(!QFileInfo::exists(backups + "/" + killed));
        for (const QString& name : players)
            QCOMPARE(TestFiles::read(backups + "/" + name + "/level.dat"), QByteArray("a player's"));
        QCOMPARE(TestFiles::read(backups + "/" + unrenamed + "/options.txt"), QByteArray("renderDistance:old"));
        QCOMPARE(TestFiles::read(root.path() + "/outside/keep.txt"), QByteArray("outside"));
        const QStringList listed = names(fixture.instance.get());
        // Two rows are the new snapshot and the unrenamed partial. The linked folder and the
        // players' folders hold no manifest and so do not appear. The partial is last because its
        // date, 2 January 2026, sorts before the name just written.
        QCOMPARE(listed.size(), 2);
        QCOMPARE(listed.last(), unrenamed);
    }

    // An empty link selects the running instance case. The two link rows expect different texts: a
    // linked top-level item is named by its item, a link found deeper by its file name alone, so
    // "saves/World/region/linked.mca" is reported as "linked.mca".
    void snapshotRefusals_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("message");
        QTest::newRow("link in place of mods") << "mods" << "Snapshot entry is a symbolic link: mods";
        QTest::newRow("link deep in saves") << "saves/World/region/linked.mca"
                                            << "Symbolic links are not included in snapshots: linked.mca";
        QTest::newRow("running instance") << QString() << "Snapshots require a stopped instance so worlds and settings are consistent.";
    }
    // Each refusal must leave no trace: no finished snapshot, no partial folder and no notice,
    // only one summary that gives the reason.
    void snapshotRefusals()
    {
        QFETCH(QString, link);
        QFETCH(QString, message);
        QTemporaryDir root;
        toolfixtures::Instance fixture(root.path());
        fillGame(fixture.game, "one");
        QVERIFY(TestFiles::write(root.path() + "/outside/secret.txt", "secret"));
        if (link.isEmpty()) {
            fixture.instance->setRunning(true);
        } else {
            // Clears the path for the link, since QFile::link does not replace what is there. For
            // "mods" this removes the real folder; for "linked.mca" nothing exists yet and both
            // calls do nothing.
            QDir(fixture.game + "/" + link).removeRecursively();
            QFile::remove(fixture.game + "/" + link);
            QVERIFY(QFile::link(root.path() + "/outside", fixture.game + "/" + link));
        }
        SummaryRecorder summaries;

        QVERIFY(!toolfixtures::backUp(&m_services, fixture.instance.get()));
        // Polled, because the summary may arrive only once events have been processed.
        QTRY_COMPARE(summaries.shown.size(), 1);
        QCOMPARE(summaries.shown.first().at(0), link.isEmpty() ? "Stop Minecraft first" : "Backup failed");
        QCOMPARE(summaries.shown.first().at(1), message);
        QVERIFY(partials(fixture.instance.get()).isEmpty());
        QVERIFY(names(fixture.instance.get()).isEmpty());
        QVERIFY(m_services.notices.isEmpty());
    }

    // The order comes from the names and not from the order of creation: the folders are made as
    // January, March, February and must be listed as March, February, January. A ".partial" with a
    // manifest counts like any other snapshot.
    void listNewestFirst()
    {
        QTemporaryDir root;
        toolfixtures::Instance fixture(root.path());
        const QString backups = Quorvale::backupsFolder(fixture.instance.get());
        for (const char* name : { "20260101-000000-000-aaaaaaaa", "20260301-000000-000-bbbbbbbb",
                                  "20260201-000000-000-cccccccc.partial" })
            QVERIFY(TestFiles::write(backups + "/" + name + "/snapshot.json", "{}"));
        // Two entries that would sort to the top if they were listed: a folder without a manifest
        // and a plain file. Neither may appear.
        QVERIFY(QDir().mkpath(backups + "/20260401-000000-000-dddddddd"));
        QVERIFY(TestFiles::write(backups + "/20260501-file", "not a folder"));
        QCOMPARE(names(fixture.instance.get()), (QStringList{ "20260301-000000-000-bbbbbbbb",
                                                              "20260201-000000-000-cccccccc.partial",
                                                              "20260101-000000-000-aaaaaaaa" }));
    }

    // The full path through restoreSelectedSnapshot: a safety snapshot of the present files is
    // taken first, then the game folder becomes what the snapshot holds. Files added since must go
    // as well, or the result would be a mixture of both states.
    void restoreRoundTrip()
    {
        QTemporaryDir root;
        toolfixtures::Instance fixture(root.path());
        fillGame(fixture.game, "one");
        // Missing when the snapshot is taken, then written again by the second fillGame. The
        // restore must therefore delete it, and only the safety snapshot still has "servers two".
        QFile::remove(fixture.game + "/servers.dat");
        SummaryRecorder summaries;
        QVERIFY(toolfixtures::backUp(&m_services, fixture.instance.get()));
        // An older name, so the safety snapshot sorts before it whatever the clock says.
        const QString first = "20200101-000000-000-0badc0de";
        QVERIFY(QDir().rename(Quorvale::backupsFolder(fixture.instance.get()) + "/" + names(fixture.instance.get()).first(),
                              Quorvale::backupsFolder(fixture.instance.get()) + "/" + first));
        // Read before the files change, as the reference for the comparison after the restore. It
        // covers the whole tree, so a file left over, such as "saves/New/level.dat", fails the
        // test as surely as a wrong content.
        const QMap<QString, QByteArray> before = toolfixtures::readTree(fixture.game);

        fillGame(fixture.game, "two");
        QVERIFY(TestFiles::write(fixture.game + "/saves/New/level.dat", "new"));
        // What a restore cut short left of the items it replaced.
        const QString backups = Quorvale::backupsFolder(fixture.instance.get());
        // Twelve hex digits after ".restore-old-" mark a folder the restore made itself, and it is
        // removed. "mine" below does not fit that form, so that folder has to survive with its
        // content.
        QVERIFY(TestFiles::write(backups + "/.restore-old-0123456789ab/mods/old.jar", "old"));
        // A player's folder that only looks like one stays.
        QVERIFY(TestFiles::write(backups + "/.restore-old-mine/mods/kept.jar", "kept"));
        QListWidget list;
        Quorvale::refreshSnapshotList(&list, fixture.instance.get());
        select(list, first);
        Quorvale::restoreSelectedSnapshot(&m_services, &list, fixture.instance.get(), nullptr);

        QTRY_COMPARE(summaries.shown, (QList<QStringList>{ { "Snapshot restored", "Start Minecraft to use the restored files." } }));
        QCOMPARE(toolfixtures::readTree(fixture.game), before);
        QVERIFY(!QFileInfo::exists(fixture.game + "/servers.dat"));
        // The test does not refresh the list here: the restore has done so itself, and the safety
        // snapshot already has its row. Its present-day name sorts above the one from 2020.
        QCOMPARE(list.count(), 2);
        QVERIFY(list.item(0)->text() > first);
        QCOMPARE(list.item(1)->text(), first);
        const QString safety = Quorvale::backupsFolder(fixture.instance.get()) + "/" + list.item(0)->text();
        QCOMPARE(TestFiles::read(safety + "/servers.dat"), QByteArray("servers two"));
        // The replaced items leave after the restore, and nothing is left beside the snapshots.
        Quorvale::toolWorkPool()->waitForDone();
        // Hidden entries are included, since both the replaced items and the restore note have
        // names that start with a dot. The pool must be idle before this look, because the removal
        // runs there after the success has been reported.
        QCOMPARE(QDir(backups).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{ ".restore-old-mine", first, list.item(0)->text() }));
        QCOMPARE(TestFiles::read(backups + "/.restore-old-mine/mods/kept.jar"), QByteArray("kept"));
    }

    // The same item, "mods", is a link either in the game folder or in the snapshot. It lies in
    // the middle of the restore order, so there are items before it and after it to check.
    void restoreFailures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("linked target") << "target" << "Refusing to replace a symbolic link: mods";
        QTest::newRow("linked source") << "source" << "Refusing to restore a symbolic link: mods";
    }
    // Shows how far a failing restore gets. Items are replaced one after another in the order
    // saves, config, mods, options.txt, so a failure at "mods" leaves "region one" beside
    // "renderDistance:two". Nothing is undone by itself; the pending note makes finishing or
    // rolling back possible.
    void restoreFailures()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QTemporaryDir root;
        toolfixtures::Instance fixture(root.path());
        fillGame(fixture.game, "one");
        SummaryRecorder summaries;
        QVERIFY(toolfixtures::backUp(&m_services, fixture.instance.get()));
        const QString snapshot = names(fixture.instance.get()).first();
        fillGame(fixture.game, "two");
        QVERIFY(TestFiles::write(root.path() + "/outside/evil.jar", "outside"));
        const QString snapshotMods = Quorvale::backupsFolder(fixture.instance.get()) + "/" + snapshot + "/mods";
        if (fault == "source") {
            QVERIFY(QDir(snapshotMods).removeRecursively());
            QVERIFY(QFile::link(root.path() + "/outside", snapshotMods));
        } else {
            QVERIFY(QDir(fixture.game + "/mods").removeRecursively());
            QVERIFY(QFile::link(root.path() + "/outside", fixture.game + "/mods"));
        }
        // Cutting the five characters of "/mods" from the path gives the snapshot folder. The call
        // returns its error as text and writes no summary, so the message is compared directly.
        if (fault == "target") {
            // The safety snapshot refuses a linked item first, so the file restore is driven directly.
            QCOMPARE(Quorvale::restoreSnapshotFiles(snapshotMods.chopped(5), fixture.game), message);
        } else {
            QListWidget list;
            Quorvale::refreshSnapshotList(&list, fixture.instance.get());
            select(list, snapshot);
            Quorvale::restoreSelectedSnapshot(&m_services, &list, fixture.instance.get(), nullptr);
            QTRY_COMPARE(summaries.shown, (QList<QStringList>{ { "Restore failed", message.arg(fixture.game) } }));
            // The safety snapshot is kept although the restore failed; rolling back depends on it.
            QCOMPARE(list.count(), 2);
            // Half restored: the window can finish it or roll back to the safety snapshot.
            const auto pending = Quorvale::pendingRestore(fixture.instance.get());
            QVERIFY(pending);
            QCOMPARE(pending->snapshot, snapshot);
            QCOMPARE(pending->safety, list.item(0)->text());
        }
        // Items before the failing one are restored; the failing one and later ones are untouched.
        QCOMPARE(TestFiles::read(fixture.game + "/saves/World/region/r.0.0.mca"), QByteArray("region one"));
        QCOMPARE(TestFiles::read(fixture.game + "/config/sodium.json"), QByteArray("{\"tag\":\"one\"}"));
        QCOMPARE(TestFiles::read(fixture.game + "/options.txt"), QByteArray("renderDistance:two"));
        // With a linked target the file is visible through the link that is still in place, so the
        // check only means something for a linked source: there the link must not have been
        // followed and copied in.
        QVERIFY(!QFileInfo::exists(fixture.game + "/mods/evil.jar") || fault == "target");
        QCOMPARE(TestFiles::read(root.path() + "/outside/evil.jar"), QByteArray("outside"));
    }

    // A restore killed while staging left "<item>.quorvale-restore" behind,
    // and every later restore failed with "A prior restore staging path
    // exists". The snapshot still holds what they held, so they go.
    void leftoversOfAKilledRestoreGo()
    {
        QTemporaryDir root;
        toolfixtures::Instance fixture(root.path());
        fillGame(fixture.game, "one");
        SummaryRecorder summaries;
        QVERIFY(toolfixtures::backUp(&m_services, fixture.instance.get()));
        const QString snapshot = names(fixture.instance.get()).first();
        const QMap<QString, QByteArray> before = toolfixtures::readTree(fixture.game);
        fillGame(fixture.game, "two");
        // One leftover of each kind: a folder with a half-copied file, a cut-off file and a link.
        // Each stands at the exact path the restore needs for staging that item.
        QVERIFY(TestFiles::write(fixture.game + "/saves.quorvale-restore/World/region/r.0.0.mca", "half cop"));
        QVERIFY(TestFiles::write(fixture.game + "/options.txt.quorvale-restore", "render"));
        QVERIFY(TestFiles::write(root.path() + "/outside/keep.jar", "outside"));
        QVERIFY(QFile::link(root.path() + "/outside", fixture.game + "/mods.quorvale-restore"));

        QListWidget list;
        Quorvale::refreshSnapshotList(&list, fixture.instance.get());
        select(list, snapshot);
        Quorvale::restoreSelectedSnapshot(&m_services, &list, fixture.instance.get(), nullptr);

        QTRY_COMPARE(summaries.shown, (QList<QStringList>{ { "Snapshot restored", "Start Minecraft to use the restored files." } }));
        QCOMPARE(toolfixtures::readTree(fixture.game), before);
        QCOMPARE(TestFiles::tree(fixture.game).filter("quorvale-restore"), QStringList{});
        // The link went as a link: what it pointed at is untouched.
        QCOMPARE(TestFiles::read(root.path() + "/outside/keep.jar"), QByteArray("outside"));
        // A restore that runs to its end leaves no note, so the window has nothing to offer
        // afterwards.
        QVERIFY(!Quorvale::pendingRestore(fixture.instance.get()));
    }

    // A restore that stopped half way (here: the snapshot's "mods" had become
    // a link) is finished or rolled back from the Backups page, without
    // another safety snapshot.
    void interruptedRestoreFromTheWindow_data()
    {
        // Finishing takes the rest from the chosen snapshot, so every file ends up as "one".
        // Rolling back takes everything from the safety snapshot, written just before the restore,
        // so every file returns to "two".
        QTest::addColumn<bool>("rollBack");
        QTest::addColumn<QByteArray>("tag");
        QTest::newRow("finish") << false << QByteArray("one");
        QTest::newRow("roll back") << true << QByteArray("two");
    }
    void interruptedRestoreFromTheWindow()
    {
        QFETCH(bool, rollBack);
        QFETCH(QByteArray, tag);
        QTemporaryDir root;
        toolfixtures::Instance fixture(root.path());
        fillGame(fixture.game, "one");
        SummaryRecorder summaries;
        QVERIFY(toolfixtures::backUp(&m_services, fixture.instance.get()));
        const QString snapshot = names(fixture.instance.get()).first();
        const QString snapshotMods = Quorvale::backupsFolder(fixture.instance.get()) + "/" + snapshot + "/mods";
        fillGame(fixture.game, "two");
        // The link leads to the very files that were moved away, so the content would be right.
        // The restore still stops there, because it refuses by kind of entry and not by what lies
        // behind it.
        QVERIFY(QDir().rename(snapshotMods, root.path() + "/mods-aside"));
        QVERIFY(QFile::link(root.path() + "/mods-aside", snapshotMods));

        // Built before the restore starts, so the pending panel has to appear in an open window
        // and not only when the window is built anew.
        std::unique_ptr<QDialog> studio(Quorvale::buildInstanceTools(installedToolContext(), nullptr, fixture.instance.get(), "Backups"));
        auto* pending = studio->findChild<QWidget*>("quorvaleRestorePending");
        QVERIFY(pending);
        // Asks whether the panel would show inside the dialog, which gives the right answer even
        // when the dialog itself is not on screen; plain isVisible() would be false then.
        QVERIFY(!pending->isVisibleTo(studio.get()));
        auto* list = studio->findChild<QListWidget*>("quorvaleSnapshotList");
        select(*list, snapshot);
        studio->findChild<QPushButton*>("quorvaleRestoreSnapshot")->click();
        QTRY_COMPARE(summaries.shown.size(), 1);
        QCOMPARE(summaries.shown.last().first(), "Restore failed");
        QCOMPARE(TestFiles::read(fixture.game + "/saves/World/region/r.0.0.mca"), QByteArray("region one"));
        QCOMPARE(TestFiles::read(fixture.game + "/options.txt"), QByteArray("renderDistance:two"));
        QVERIFY(pending->isVisibleTo(studio.get()));
        // Newest first, so row 0 is the safety snapshot the failed restore has just made. The text
        // must name both folders, as the player chooses between them.
        const QString safety = list->item(0)->text();
        QCOMPARE(studio->findChild<QLabel*>("quorvaleRestorePendingText")->text(),
                 QString("The restore of %1 did not finish. Finish it, or roll back to the safety snapshot %2.").arg(snapshot, safety));

        // The snapshot whole again, as it was written.
        QVERIFY(QFile::remove(snapshotMods));
        QVERIFY(QDir().rename(root.path() + "/mods-aside", snapshotMods));
        // The comparison below expects exactly one entry, so the earlier "Restore failed" has to
        // go first.
        summaries.shown.clear();
        studio->findChild<QPushButton*>(rollBack ? "quorvaleRollBackRestore" : "quorvaleFinishRestore")->click();

        QTRY_COMPARE(summaries.shown, (QList<QStringList>{ { "Snapshot restored", "Start Minecraft to use the restored files." } }));
        QCOMPARE(TestFiles::read(fixture.game + "/saves/World/region/r.0.0.mca"), "region " + tag);
        QCOMPARE(TestFiles::read(fixture.game + "/mods/a.jar"), "jar " + tag);
        QCOMPARE(TestFiles::read(fixture.game + "/options.txt"), "renderDistance:" + tag);
        QCOMPARE(TestFiles::read(fixture.game + "/servers.dat"), "servers " + tag);
        QVERIFY(!pending->isVisibleTo(studio.get()));
        QVERIFY(!Quorvale::pendingRestore(fixture.instance.get()));
        // Still the snapshot and the one safety snapshot. A further one taken here would record
        // the half-restored state and add a third row.
        QCOMPARE(list->count(), 2);
    }

    // A restore note naming a folder outside the backups folder (another
    // program's, or a hand-edited one) is refused as it is read: nothing is
    // offered to finish or roll back, and the game folder stays as it is.
    void noteNamingAFolderOutsideIsRefused_data()
    {
        // From the backups folder, "../../.." passes ".quorvale" and the instance root and ends in
        // the folder above the instance. The subfolder row needs one more step up because it first
        // goes down into the snapshot. "ROOT" is replaced by the temporary folder. The last row
        // starts with a real snapshot name and adds a line break, so a check of the beginning
        // alone would let it through.
        QTest::addColumn<QString>("snapshot");  // "SNAP" stands for the snapshot taken
        QTest::addColumn<QString>("safety");
        QTest::newRow("snapshot climbing out") << "../../../elsewhere" << "";
        QTest::newRow("snapshot as an absolute path") << "ROOT/elsewhere" << "";
        QTest::newRow("snapshot in a subfolder") << "SNAP/../../../../elsewhere" << "";
        QTest::newRow("snapshot through a link") << "linked" << "";
        QTest::newRow("safety climbing out") << "SNAP" << "../../../elsewhere";
        QTest::newRow("safety through a link") << "SNAP" << "linked";
        QTest::newRow("line break in the name") << "SNAP\nforged" << "";
    }
    // Writes the note by hand and asks all three readers of it: pendingRestore, the window and
    // resumePendingRestore. They have to agree, since a window that hides the panel would not help
    // if the resume call still acted on the note.
    void noteNamingAFolderOutsideIsRefused()
    {
        QFETCH(QString, snapshot);
        QFETCH(QString, safety);
        QTemporaryDir root;
        toolfixtures::Instance fixture(root.path());
        fillGame(fixture.game, "one");
        SummaryRecorder summaries;
        QVERIFY(toolfixtures::backUp(&m_services, fixture.instance.get()));
        const QString real = names(fixture.instance.get()).first();
        const QString backups = Quorvale::backupsFolder(fixture.instance.get());
        // A whole snapshot outside the instance, as a restore would take it.
        QVERIFY(TestFiles::write(root.path() + "/elsewhere/snapshot.json", R"({"minecraft":"1.21.11"})"));
        QVERIFY(TestFiles::write(root.path() + "/elsewhere/options.txt", "renderDistance:planted"));
        QVERIFY(QFile::link(root.path() + "/elsewhere", backups + "/linked"));
        // Takes the name by value, because replace() changes the string it is called on. Rows
        // without a placeholder, such as "linked", pass through unchanged.
        const auto spelled = [&](QString name) { return name.replace("ROOT", root.path()).replace("SNAP", real); };
        const QJsonObject note{ { "snapshot", spelled(snapshot) }, { "safety", spelled(safety) } };
        QVERIFY(TestFiles::write(backups + "/.restore-pending.json", QJsonDocument(note).toJson()));

        QVERIFY(!Quorvale::pendingRestore(fixture.instance.get()));
        std::unique_ptr<QDialog> studio(Quorvale::buildInstanceTools(installedToolContext(), nullptr, fixture.instance.get(), "Backups"));
        QVERIFY(!studio->findChild<QWidget*>("quorvaleRestorePending")->isVisibleTo(studio.get()));
        for (const bool rollBack : { false, true }) {
            // Refused at once: nothing starts.
            toolfixtures::Answer<bool> restored;
            Quorvale::resumePendingRestore(nullptr, fixture.instance.get(), rollBack, restored.sink());
            // Read without waiting: the sink must have been called before resumePendingRestore
            // returned, which proves that no work was queued.
            QVERIFY(restored.has_value());
            QVERIFY(!*restored);
        }
        QCOMPARE(TestFiles::read(fixture.game + "/options.txt"), QByteArray("renderDistance:one"));
        QVERIFY(summaries.shown.isEmpty());
    }

    // The instance is on 1.21.11, so a manifest for 1.20.1 does not fit it. "[]" is valid JSON but
    // not an object, so it holds no version to compare. In the link row the manifest itself fits
    // and only the folder is wrong.
    void invalidSnapshot_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("other game version") << "version";
        QTest::newRow("not an object") << "array";
        QTest::newRow("linked snapshot folder") << "link";
    }
    // All three kinds still appear in the list, since select() needs their row; the manifest is
    // judged only when a restore is asked for.
    void invalidSnapshot()
    {
        QFETCH(QString, kind);
        QTemporaryDir root;
        toolfixtures::Instance fixture(root.path());
        fillGame(fixture.game, "one");
        const QString backups = Quorvale::backupsFolder(fixture.instance.get());
        const QString name = "20260101-000000-000-aaaaaaaa";
        if (kind == "link") {
            QVERIFY(TestFiles::write(root.path() + "/elsewhere/snapshot.json", R"({"minecraft":"1.21.11"})"));
            // QFile::link does not create missing folders, and no snapshot has been taken here
            // that would have made the backups folder.
            QVERIFY(QDir().mkpath(backups));
            QVERIFY(QFile::link(root.path() + "/elsewhere", backups + "/" + name));
        } else {
            QVERIFY(TestFiles::write(backups + "/" + name + "/snapshot.json",
                                     kind == "array" ? "[]" : R"({"format":1,"minecraft":"1.20.1","loader":"fabric"})"));
        }
        SummaryRecorder summaries;
        QListWidget list;
        Quorvale::refreshSnapshotList(&list, fixture.instance.get());
        select(list, name);
        Quorvale::restoreSelectedSnapshot(&m_services, &list, fixture.instance.get(), nullptr);
        QTRY_COMPARE(summaries.shown, (QList<QStringList>{ { "Invalid snapshot", "The snapshot manifest is missing or incompatible." } }));
        // One name means the refusal came before the safety snapshot; an unusable choice must not
        // add a folder on each try.
        QCOMPARE(names(fixture.instance.get()), QStringList{ name });
        QCOMPARE(TestFiles::read(fixture.game + "/options.txt"), QByteArray("renderDistance:one"));
    }

    // Two calls that must do nothing: the first while the list has no current row, the second with
    // a row chosen but the instance running. Neither shows a summary, and the single snapshot
    // shows that no safety copy was taken.
    void restoreWithoutSelectionOrWhileRunning()
    {
        QTemporaryDir root;
        toolfixtures::Instance fixture(root.path());
        fillGame(fixture.game, "one");
        SummaryRecorder summaries;
        QVERIFY(toolfixtures::backUp(&m_services, fixture.instance.get()));
        QListWidget list;
        Quorvale::refreshSnapshotList(&list, fixture.instance.get());
        Quorvale::restoreSelectedSnapshot(&m_services, &list, fixture.instance.get(), nullptr);
        list.setCurrentRow(0);
        fixture.instance->setRunning(true);
        Quorvale::restoreSelectedSnapshot(&m_services, &list, fixture.instance.get(), nullptr);
        QVERIFY(summaries.shown.isEmpty());
        QCOMPARE(names(fixture.instance.get()).size(), 1);
    }

    // The limit is 256 * 1024 = 262144 bytes. The rows stand on the limit, one byte past it and at
    // zero, where an error by one in the seek would show.
    void logTail_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("expected");
        QTest::newRow("exactly 256 KiB") << 262144 << 262144;
        QTest::newRow("one byte more") << 262145 << 262144;
        QTest::newRow("empty") << 0 << 0;
    }
    // Only the first byte is an "F". At 262144 bytes the whole file fits and the tail starts with
    // it; at 262145 the one byte dropped must be that "F", so the tail starts with "a". A tail of
    // the right length cut from the wrong end would fail here. A missing file gives empty text,
    // the same as an empty one.
    void logTail()
    {
        QFETCH(int, size);
        QFETCH(int, expected);
        QTemporaryDir root;
        QByteArray data(size, 'a');
        if (size > 0)
            data[0] = 'F';
        QVERIFY(TestFiles::write(root.path() + "/latest.log", data));
        const QString tail = Quorvale::readTail(root.path() + "/latest.log", Quorvale::logTailBytes);
        QCOMPARE(tail.size(), expected);
        QCOMPARE(tail.startsWith('F'), size > 0 && size == expected);
        QVERIFY(Quorvale::readTail(root.path() + "/missing.log", Quorvale::logTailBytes).isEmpty());
        QCOMPARE(Quorvale::readLogTail(root.path() + "/latest.log"), tail);
        QVERIFY(Quorvale::readLogTail(root.path() + "/missing.log").isEmpty());
    }

    // A pipe in place of the log is no regular file: the bounded reader returns at once.
    void logTailOfAPipeIsEmpty()
    {
        QTemporaryDir root;
        const QByteArray pipe = QFile::encodeName(root.path() + "/latest.log");
        // Opening a pipe for reading normally blocks until someone opens it for writing, and
        // nobody does so here. A reader that opened it like a file would hang the test.
        QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
        QVERIFY(Quorvale::readLogTail(root.path() + "/latest.log").isEmpty());
    }

    void runWithProgressGivesTheWorksText()
    {
        toolfixtures::Answer<QString> result;
        Quorvale::runWithProgress(nullptr, "Working hard", [] { return QStringLiteral("done"); }, result.sink());
        QVERIFY(result.wait());
        QCOMPARE(*result, QStringLiteral("done"));
    }

    // The busy window follows its work: the call returns before the work has
    // ended and runs no event loop of its own.
    void busyWindowReturnsAtOnce_data()
    {
        // Both overloads of runBusy are covered: work that takes a stop token and work that takes
        // nothing.
        QTest::addColumn<bool>("stoppable");
        QTest::newRow("work that stops when asked") << true;
        QTest::newRow("work that runs to its end") << false;
    }
    void busyWindowReturnsAtOnce()
    {
        QFETCH(bool, stoppable);
        // Starts with no permits, so the work cannot end before the test releases it. It is shared
        // with the work, which runs on another thread and could outlive this function if a check
        // fails early.
        auto release = std::make_shared<QSemaphore>();
        const auto work = [release] {
            release->acquire();
            return QStringLiteral("done");
        };
        toolfixtures::Answer<Quorvale::BusyOutcome> outcome;
        // The wrapped std::function selects the overload without a stop token, the lambda with the
        // parameter the other one. The call itself must not run an event loop, or code after it
        // could meet state changed by events handled in between.
        QVERIFY(!spinsEventLoop([&] {
            if (stoppable)
                Quorvale::runBusy(nullptr, "Working hard", [work](std::stop_token) { return work(); }, outcome.sink());
            else
                Quorvale::runBusy(nullptr, "Working hard", std::function<QString()>(work), outcome.sink());
        }));
        // Surely unset, as the work still waits for its permit. The window is polled for next,
        // because it need not be open yet when the call returns.
        QVERIFY(!outcome.has_value());
        QTRY_VERIFY(toolfixtures::openBusyWindow());
        release->release();
        QVERIFY(outcome.wait());
        QCOMPARE((*outcome).text, QString("done"));
        QVERIFY(!(*outcome).cancelled);
        QTRY_VERIFY(!toolfixtures::openBusyWindow());
    }

    // Escape and close ask work that changes files to stop, and the busy
    // window stays until it has: nothing runs on once the outcome is in.
    void busyWindowStaysUntilTheWorkStops()
    {
        auto release = std::make_shared<QSemaphore>();
        toolfixtures::Answer<Quorvale::BusyOutcome> outcome;
        // The work passes two gates: it spins until a stop is requested, then waits for the
        // semaphore. Between the two the test can look at a window whose stop has been asked but
        // whose work has not ended.
        Quorvale::runBusy(nullptr, "Working hard", [release](std::stop_token stop) {
            while (!stop.stop_requested())
                QThread::yieldCurrentThread();
            // Held here until the test has looked at the window.
            release->acquire();
            return QStringLiteral("stopped");
        }, outcome.sink());
        QTRY_VERIFY(toolfixtures::openBusyWindow());
        // A QPointer turns null when the dialog is deleted, so the last check holds whether the
        // window was only hidden or is already gone.
        QPointer<QDialog> dialog = toolfixtures::openBusyWindow();
        QCOMPARE(dialog->windowTitle(), QString("Quorvale / Working hard"));
        // A maximum of 0, with the minimum at 0, makes QProgressBar show a moving busy indicator
        // in place of a percentage.
        QCOMPARE(dialog->findChild<QProgressBar*>()->maximum(), 0);
        QTest::keyClick(dialog, Qt::Key_Escape);
        dialog->close();
        QVERIFY(!dialog->findChild<QPushButton*>("quorvaleBusyCancel")->isEnabled());
        // The stop has been asked; the window waits for the work, held above.
        QVERIFY(dialog->isVisible());
        QVERIFY(!outcome.has_value());
        release->release();
        QVERIFY(outcome.wait());
        // Cancelled and text come together here: the work ended by itself after the request, so
        // its own last words are passed on.
        QVERIFY((*outcome).cancelled);
        QCOMPARE((*outcome).text, QString("stopped"));
        QTRY_VERIFY(!dialog || !dialog->isVisible());
    }

    // Work that cannot stop: CANCEL answers at once, with no text, while the
    // work runs on unseen; its late text is dropped.
    void busyCancelAnswersAtOnceForWorkThatCannotStop()
    {
        // The second semaphore tells that the work really ran on to its end after CANCEL had been
        // answered. Both are shared, since the work outlasts the window.
        auto release = std::make_shared<QSemaphore>();
        auto ended = std::make_shared<QSemaphore>();
        toolfixtures::Answer<Quorvale::BusyOutcome> outcome;
        int calls = 0;
        Quorvale::runBusy(nullptr, "Working hard", std::function<QString()>([release, ended] {
            release->acquire();
            ended->release();
            // Counts the calls before passing them on, as the Answer alone would not show whether
            // a second outcome had replaced the first.
            return QStringLiteral("late");
        }), [&calls, sink = outcome.sink()](const Quorvale::BusyOutcome& given) {
            ++calls;
            sink(given);
        });
        QTRY_VERIFY(toolfixtures::openBusyWindow());
        toolfixtures::openBusyWindow()->findChild<QPushButton*>("quorvaleBusyCancel")->click();
        QVERIFY(outcome.has_value());
        QVERIFY((*outcome).cancelled);
        QVERIFY((*outcome).text.isNull());
        QTRY_VERIFY(!toolfixtures::openBusyWindow());
        release->release();
        // The work signals just before it returns, so the pool is waited for as well. Only then do
        // processed events include a late delivery if there were one, and the count of 1 proves it
        // was dropped.
        QVERIFY(ended->tryAcquire(1, 60000));
        QVERIFY(Quorvale::toolWorkPool()->waitForDone(60000));
        QCoreApplication::processEvents();
        QCOMPARE(calls, 1);
    }

    // A parent that goes while its work runs takes the window along: the
    // continuation never runs, and work that can stop is asked to.
    void busyWorkOfAParentThatWentIsDropped()
    {
        auto parent = std::make_unique<QWidget>();
        // Shared and atomic, because the worker thread writes it while the test's thread may still
        // be destroying the parent.
        auto asked = std::make_shared<std::atomic_bool>(false);
        bool called = false;
        Quorvale::runBusy(parent.get(), "Working hard", [asked](std::stop_token stop) {
            while (!stop.stop_requested())
                QThread::yieldCurrentThread();
            *asked = true;
            return QStringLiteral("stopped");
        }, [&called](const Quorvale::BusyOutcome&) { called = true; });
        QTRY_VERIFY(toolfixtures::openBusyWindow());
        // Destroys the parent while the work spins. If the stop were not requested, the loop would
        // never end and the wait on the pool below would run out after 60 seconds.
        parent.reset();
        QVERIFY(Quorvale::toolWorkPool()->waitForDone(60000));
        QVERIFY(*asked);
        QTRY_VERIFY(!toolfixtures::openBusyWindow());
        // Delivers events already queued for this thread, so a continuation posted before the work
        // ended would have run by the time the flag is read.
        QCoreApplication::sendPostedEvents();
        QVERIFY(!called);
    }

    // Qt's painting hands large fills to the global pool and waits for them,
    // so the busy window's work must leave that pool free: with a single
    // global thread, the window could not paint until the work ended.
    void busyWorkLeavesTheGlobalPoolFree_data()
    {
        QTest::addColumn<bool>("stoppable");
        QTest::newRow("work that stops when asked") << true;
        QTest::newRow("work that runs to its end") << false;
    }
    void busyWorkLeavesTheGlobalPoolFree()
    {
        QFETCH(bool, stoppable);
        QThreadPool* global = QThreadPool::globalInstance();
        // The pool has to be empty before it is cut to one thread, or a task left from elsewhere
        // could hold that thread and the probe would report "taken" without cause.
        QVERIFY(global->waitForDone(30000));
        const int oldMax = global->maxThreadCount();
        global->setMaxThreadCount(1);
        // The work tests its own surroundings: it queues a small task on the global pool and waits
        // for it. If the work sat on the single global thread, the task could not start, and after
        // 20 seconds the text would be "taken".
        const auto probe = [global] {
            // Runs on the one global thread, unless the work itself holds it.
            const auto ran = std::make_shared<QSemaphore>();
            global->start([ran] { ran->release(); });
            return ran->tryAcquire(1, 20000) ? QStringLiteral("free") : QStringLiteral("taken");
        };
        toolfixtures::Answer<Quorvale::BusyOutcome> outcome;
        if (stoppable)
            Quorvale::runBusy(nullptr, "Working hard", [probe](std::stop_token) { return probe(); }, outcome.sink());
        else
            Quorvale::runBusy(nullptr, "Working hard", std::function<QString()>(probe), outcome.sink());
        // Kept in a variable and checked later, because a failing QVERIFY returns at once and
        // would leave the global pool at one thread for the cases that follow.
        const bool ended = outcome.wait();
        QVERIFY(global->waitForDone(30000));
        global->setMaxThreadCount(oldMax);
        QVERIFY(ended);
        QCOMPARE((*outcome).text, QString("free"));
    }

    // CANCEL stops a snapshot: nothing is kept and nothing is reported.
    void backupCancels()
    {
        QTemporaryDir root;
        toolfixtures::Instance fixture(root.path());
        QVERIFY(TestFiles::write(fixture.game + "/saves/World/level.dat", "level"));
        // The copy waits at the pipe in place of "options.txt" until the test
        // opens its other end, so CANCEL comes while the work still runs.
        const QByteArray pipe = QFile::encodeName(fixture.game + "/options.txt");
        QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
        SummaryRecorder summaries;
        toolfixtures::Answer<bool> written;
        Quorvale::backupInstance(&m_services, nullptr, fixture.instance.get(), written.sink());
        QTRY_VERIFY(toolfixtures::openBusyWindow());
        // Clicking CANCEL only requests the stop. The copy may be blocked in opening the pipe and
        // cannot notice the request until the other end is opened below.
        QDialog* busy = toolfixtures::openBusyWindow();
        busy->findChild<QPushButton*>("quorvaleBusyCancel")->click();
        // The copy changes files, so the window stays until it has stopped.
        QVERIFY(busy->isVisible());
        QVERIFY(!written.has_value());
        // Opens only once the copy waits at the other end; closed, it reads as empty.
        QTRY_VERIFY([&] {
            // Tried again on each poll. A non-blocking open for writing fails as long as no reader
            // has the pipe open, so it cannot hang the test when the copy has not reached the pipe
            // or has already stopped before it.
            if (const int end = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); end >= 0)
                ::close(end);
            return written.has_value();
        }());
        // A cancelled snapshot answers false like a failed one, but shows no summary, because the
        // player asked for it.
        QVERIFY(!*written);
        QCOMPARE(summaries.shown, QList<QStringList>{});
        QVERIFY(names(fixture.instance.get()).isEmpty());
        QVERIFY(partials(fixture.instance.get()).isEmpty());
        QVERIFY(m_services.notices.isEmpty());
    }

    // A restore the disk has no room for says so, naming the file, and leaves
    // no staging copy in the game folder (it would hold the room and block
    // the next restore); the item it could not copy is kept as it was.
    void restoreOnAFullDisk_data()
    {
        // One row fails inside a folder being copied, the other on an item that is itself a file.
        // Staging has to be cleaned up in both cases.
        QTest::addColumn<QString>("bigFile");
        QTest::newRow("file in a folder") << "saves/World/region/r.13.mca";
        QTest::newRow("file item") << "options.txt";
    }
    void restoreOnAFullDisk()
    {
        QFETCH(QString, bigFile);
        QTemporaryDir root;
        toolfixtures::Instance fixture(root.path());
        fillGame(fixture.game, "one");
        // The snapshot gets the 100000-byte version, while the game folder later holds "small
        // two". The copy back therefore cannot fit under the 4096 given to FullDisk, while the
        // other files have only a few bytes each.
        QVERIFY(TestFiles::write(fixture.game + "/" + bigFile, QByteArray(100000, 'b')));
        SummaryRecorder summaries;
        QVERIFY(toolfixtures::backUp(&m_services, fixture.instance.get()));
        const QString snapshot = Quorvale::backupsFolder(fixture.instance.get()) + "/" + names(fixture.instance.get()).first();
        fillGame(fixture.game, "two");
        QVERIFY(TestFiles::write(fixture.game + "/" + bigFile, "small two"));
        QString result;
        {
            // The block limits the full disk to the restore; the checks after it read the folders
            // under normal conditions.
            FullDisk full(4096);
            QVERIFY(full.active());
            result = Quorvale::restoreSnapshotFiles(snapshot, fixture.game);
        }
        const QString name = QFileInfo(bigFile).fileName();
        // Only the file's own name appears, "r.13.mca" and not its path. What follows the
        // parenthesis is not compared.
        QVERIFY2(result.startsWith("The disk is full: " + name + " could not be copied ("), qPrintable(result));
        QCOMPARE(QDir(fixture.game).entryList({ "*.quorvale-restore" }, QDir::AllEntries | QDir::Hidden), QStringList());
        QCOMPARE(TestFiles::read(fixture.game + "/" + bigFile), QByteArray("small two"));
    }

    // A restore asked to stop before it began changes nothing and leaves no
    // staging copy that would block the next one.
    void restoreStopsBeforeAnItem()
    {
        QTemporaryDir root;
        toolfixtures::Instance fixture(root.path());
        fillGame(fixture.game, "one");
        SummaryRecorder summaries;
        QVERIFY(toolfixtures::backUp(&m_services, fixture.instance.get()));
        const QString snapshot = Quorvale::backupsFolder(fixture.instance.get()) + "/" + names(fixture.instance.get()).first();
        fillGame(fixture.game, "two");
        // The stop is requested before the call, so the first look at the token already ends the
        // restore. The call answers with "Cancelled." in the same way as it returns an error, and
        // every item stays at "two".
        std::stop_source stop;
        stop.request_stop();
        QCOMPARE(Quorvale::restoreSnapshotFiles(snapshot, fixture.game, stop.get_token()), QString("Cancelled."));
        QCOMPARE(TestFiles::read(fixture.game + "/mods/a.jar"), QByteArray("jar two"));
        QVERIFY(QDir(fixture.game).entryList({ "*.quorvale-restore" }, QDir::AllEntries | QDir::Hidden).isEmpty());
    }
};

// The cases build widgets and wait on events, which needs the application object this macro sets
// up. The moc output is included below because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(SnapshotToolsTest)
#include "SnapshotToolsTest.moc"
