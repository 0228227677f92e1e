/*
 * Tests the dialog that looks for files the user has to download by hand, and the marks it sets in
 * the caller's list. A case writes files, builds the dialog on a list of mods, and lets it run
 * with settle(), which takes one event turn to start the search and then waits for the workers.
 * Later changes are brought in with folderChanged() and drop(). Cases about timing hold the worker
 * pool or wait for it directly, so that they can look between the worker's end and the window's
 * use of its result.
 */
#include "support/HeldWorkers.h"
#include "support/TestFiles.h"
#include "support/TestServices.h"

#include "core/settings/INISettingsObject.h"
#include "tasks/Task.h"
#include "ui/dialogs/BlockedModsDialog.h"
#include "core/WorkerPool.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileSystemWatcher>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QThreadPool>

#include <sys/stat.h>
#include <sys/types.h>

namespace {

// Lower-case hex, as toHex() writes it; the row with a digest in capitals relies on that to differ
// from the computed one.
QString sha1(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

}  // namespace

// Records what the dialog asks the desktop to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices finds this by the name given to setUrlHandler(), so it has to stay a slot
    // called "open" that takes one QUrl.
    void open(const QUrl& url) { opened << url; }
};

// The blocked-files window: files found by name or digest in watched folders
// and in drops, marked in the caller's list, and the window closing itself
// once all are found.
class BlockedModsDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<INISettingsObject> m_settings;
    TestServices m_services;
    // Declared after the services it installs, so it is also destroyed before them.
    std::optional<InstanceServices::Scoped> m_scoped;
    UrlRecorder m_urls;

    // The same paths are registered as settings in init(), so a file written below them is where
    // the dialog looks.
    QString downloads() const { return m_dir.filePath("Downloads"); }
    QString central() const { return m_dir.filePath("CentralModsDir"); }

    // Lets the dialog start (its zero-delay call) and finish the walking,
    // listing and hashing it began.
    static void settle(BlockedModsDialog& dialog)
    {
        // Without this turn searching() could still be false because nothing has begun, and the
        // wait below would end at once. A check that fails in here returns from this helper only;
        // the case itself goes on to its own checks.
        QCoreApplication::processEvents();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.searching(), 10000);
    }

    // What the watcher reports when a folder changes; sent at once instead of waiting for the notice.
    static void folderChanged(BlockedModsDialog& dialog, const QString& folder)
    {
        // directoryChanged is a private signal, which other classes cannot emit, so it is invoked
        // by name. Everything is on one thread, so directly connected slots have run by the time
        // this returns.
        auto* watcher = dialog.findChild<QFileSystemWatcher*>();
        QVERIFY(QMetaObject::invokeMethod(watcher, "directoryChanged", Q_ARG(QString, QFileInfo(folder).canonicalFilePath())));
    }

    // event() is protected in QWidget but public in QObject, hence the call through a QObject
    // reference; being virtual, it still reaches the dialog.
    static void drop(BlockedModsDialog& dialog, const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        // The event keeps just a pointer to the mime data, which must therefore outlive it: data
        // is declared first and destroyed last.
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Straight to the widget: the application only routes drops of a drag it started.
        static_cast<QObject&>(dialog).event(&event);
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Both folders exist before a dialog is built, since a folder that is absent could not be
        // watched.
        QDir().mkpath(downloads());
        QDir().mkpath(central());
        m_settings = std::make_unique<INISettingsObject>(m_dir.filePath("global.cfg"));
        m_settings->registerSetting("DownloadsDir", downloads());
        // Off, so a file in a sub-folder of Downloads is not found; the central folder is searched
        // in depth regardless, as the data rows show.
        m_settings->registerSetting("DownloadsDirWatchRecursive", false);
        m_settings->registerSetting("MoveModsFromDownloadsDir", true);
        m_settings->registerSetting("CentralModsDir", central());
        m_settings->registerSetting("NumberOfConcurrentTasks", 4);
        m_services.global = m_settings.get();
        m_scoped.emplace(&m_services);
        // Takes over these schemes so that no browser or file manager starts during the run. The
        // file scheme is recorded as well, which lets a case prove that no such link was opened.
        QDesktopServices::setUrlHandler("https", &m_urls, "open");
        QDesktopServices::setUrlHandler("http", &m_urls, "open");
        QDesktopServices::setUrlHandler("file", &m_urls, "open");
        m_urls.opened.clear();
    }

    void cleanup()
    {
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("http");
        QDesktopServices::unsetUrlHandler("file");
        m_scoped.reset();
        m_settings.reset();
        // Empties the folder but keeps its path: m_dir lives as long as the test class, so the
        // next case needs the same folder back.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void findsFilesByNameAndDigest_data()
    {
        QTest::addColumn<QString>("modName");
        QTest::addColumn<QString>("modHash");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("matched");
        // Without a digest the name alone decides, in any case, and the content plays no part.
        QTest::newRow("hashless name in any case") << "Mod-A.jar" << "" << "Downloads/mod-a.JAR" << QByteArray("x") << true;
        QTest::newRow("exact name, digest matches") << "a.jar" << sha1("jar") << "Downloads/a.jar" << QByteArray("jar") << true;
        QTest::newRow("exact name, other bytes") << "a.jar" << sha1("jar") << "Downloads/a.jar" << QByteArray("no") << false;
        // Case, the separators "_", "-" and "." and a run of spaces are all ignored, so
        // "Some_Mod-1.2.jar" agrees with "some mod  1 2 jar". The digest then has to confirm it,
        // as the next row shows.
        QTest::newRow("lax name, digest matches") << "Some_Mod-1.2.jar" << sha1("jar") << "Downloads/some mod  1 2 jar" << QByteArray("jar")
                                                  << true;
        QTest::newRow("lax name, other bytes") << "Some_Mod-1.2.jar" << sha1("jar") << "Downloads/some mod 1 2 jar" << QByteArray("no")
                                               << false;
        QTest::newRow("digest in capitals") << "a.jar" << sha1("jar").toUpper() << "Downloads/a.jar" << QByteArray("jar") << true;
        // In a watched folder the name picks what is worth hashing, so the right bytes under
        // another name are missed. Dropped files are treated differently.
        QTest::newRow("right bytes, other name") << "a.jar" << sha1("jar") << "Downloads/b.jar" << QByteArray("jar") << false;
        QTest::newRow("sub-folder, not recursive") << "a.jar" << sha1("jar") << "Downloads/sub/a.jar" << QByteArray("jar") << false;
        QTest::newRow("central folder, recursive") << "a.jar" << sha1("jar") << "CentralModsDir/x/y/a.jar" << QByteArray("jar") << true;
    }

    void findsFilesByNameAndDigest()
    {
        QFETCH(QString, modName);
        QFETCH(QString, modHash);
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(bool, matched);
        QVERIFY(TestFiles::write(m_dir.filePath(file), content));
        // The dialog works on this list itself and marks its entries, so the list must outlive the
        // dialog; being declared first, it does.
        QList<BlockedMod> mods{ { modName, "https://cf.example/p", modHash } };
        BlockedModsDialog dialog(nullptr, "Blocked mods found", "text", mods, "sha1", m_settings.get());
        settle(dialog);
        QCOMPARE(mods[0].matched, matched);
        QCOMPARE(mods[0].localPath, matched ? QFileInfo(m_dir.filePath(file)).canonicalFilePath() : QString());
        // Rejected is also the result a QDialog starts with, so here it means that the dialog has
        // not accepted itself.
        QCOMPARE(dialog.result(), matched ? int(QDialog::Accepted) : int(QDialog::Rejected));
    }

    void oneFileMatchesOneOfTwoModsWithTheSameDigest()
    {
        QVERIFY(TestFiles::write(downloads() + "/a.jar", "jar"));
        // The names differ only in case and the digests are equal, so the one file fits both
        // entries. The first takes it and the second stays missing.
        QList<BlockedMod> mods{ { "a.jar", "https://x/1", sha1("jar") }, { "A.JAR", "https://x/2", sha1("jar") } };
        BlockedModsDialog dialog(nullptr, "t", "text", mods, "sha1", m_settings.get());
        settle(dialog);
        QVERIFY(mods[0].matched);
        QVERIFY(!mods[1].matched);
        QCOMPARE(dialog.findChild<QPushButton*>("openMissingButton")->isEnabled(), true);
        // Opens the pages of entries still missing, so just the second address is recorded.
        dialog.findChild<QPushButton*>("openMissingButton")->click();
        QCOMPARE(m_urls.opened, QList<QUrl>{ QUrl("https://x/2") });
    }

    void moveFromDownloadsComparesWholeComponents_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("move");
        QTest::newRow("in Downloads") << "Downloads/a.jar" << true;
        // "Downloads2" begins with the text "Downloads" but is another folder. Comparing the paths
        // as plain strings would take its files for downloads and move them.
        QTest::newRow("in Downloads2") << "Downloads2/a.jar" << false;
    }

    void moveFromDownloadsComparesWholeComponents()
    {
        QFETCH(QString, file);
        QFETCH(bool, move);
        QVERIFY(TestFiles::write(m_dir.filePath(file), "jar"));
        QList<BlockedMod> mods{ { "a.jar", "https://x/1", sha1("jar") } };
        BlockedModsDialog dialog(nullptr, "t", "text", mods, "sha1", m_settings.get());
        settle(dialog);
        // Downloads2 is not a watched folder, so its file has to be dropped in; the file in
        // Downloads was found by the first scan.
        if (!mods[0].matched) {
            drop(dialog, { QUrl::fromLocalFile(m_dir.filePath(file)) });
            settle(dialog);
        }
        QVERIFY(mods[0].matched);
        QCOMPARE(mods[0].move, move);
    }

    void droppedFilesAreHashedWhateverTheirName()
    {
        // Neither the folder nor the name leads to this file, so the first scan leaves the mod
        // missing and the drop alone can supply it.
        QVERIFY(TestFiles::write(m_dir.filePath("elsewhere/renamed.bin"), "jar"));
        QList<BlockedMod> mods{ { "a.jar", "https://x/1", sha1("jar") } };
        BlockedModsDialog dialog(nullptr, "t", "text", mods, "sha1", m_settings.get());
        settle(dialog);
        QVERIFY(!mods[0].matched);
        drop(dialog, { QUrl::fromLocalFile(m_dir.filePath("elsewhere/renamed.bin")) });
        settle(dialog);
        QVERIFY(mods[0].matched);
        // Moving is for files from the downloads folder; one dropped from elsewhere is left where
        // it is.
        QVERIFY(!mods[0].move);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The folder of a dropped file is watched from then on as well.
        QVERIFY(dialog.watchedFoldersForTests().contains(m_dir.filePath("elsewhere")));
    }

    // The worker is done before the window has taken its result: the window
    // is still searching then, and a folder change in between does not start
    // a scan that would drop that result.
    void searchingUntilTheScanResultIsTaken()
    {
        QVERIFY(TestFiles::write(m_dir.filePath("elsewhere/renamed.bin"), "jar"));
        QList<BlockedMod> mods{ { "a.jar", "https://x/1", sha1("jar") } };
        BlockedModsDialog dialog(nullptr, "t", "text", mods, "sha1", m_settings.get());
        settle(dialog);
        drop(dialog, { QUrl::fromLocalFile(m_dir.filePath("elsewhere/renamed.bin")) });
        // Blocks this thread without running its event loop, so the finished result stays queued
        // and the dialog has not seen it yet.
        workerPool()->waitForDone();
        QVERIFY(dialog.searching());
        folderChanged(dialog, downloads());
        settle(dialog);
        QVERIFY(mods[0].matched);
        QVERIFY(!mods[0].move);
    }

    void droppedFifoIsNeverRead()
    {
        const QString fifo = m_dir.filePath("pipe.jar");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // The pipe has the very name that is wanted, so its kind is the only thing that can keep
        // it from being read.
        QList<BlockedMod> mods{ { "pipe.jar", "https://x/1", sha1("jar") } };
        BlockedModsDialog dialog(nullptr, "t", "text", mods, "sha1", m_settings.get());
        settle(dialog);
        drop(dialog, { QUrl::fromLocalFile(fifo) });
        QCoreApplication::processEvents();
        // A hasher opening the pipe would never end; none was started.
        QVERIFY(!dialog.hashingRunForTests()->isRunning());
        QVERIFY(!mods[0].matched);
    }

    void emptyListAcceptsOnceRunning()
    {
        QList<BlockedMod> mods;
        BlockedModsDialog dialog(nullptr, "t", "text", mods, "sha1", m_settings.get());
        // Nothing is accepted in the constructor: exec() resets the result when it starts, so an
        // earlier accept would be lost and the window would stay open.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCoreApplication::processEvents();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void vanishedFileTurnsBackToMissing()
    {
        // The second mod has no file, which keeps the dialog open. With a.jar alone it would
        // accept itself and no longer follow the folder.
        QList<BlockedMod> mods{ { "a.jar", "https://x/1", sha1("jar") }, { "b.jar", "https://x/2", sha1("other") } };
        QVERIFY(TestFiles::write(downloads() + "/a.jar", "jar"));
        BlockedModsDialog dialog(nullptr, "t", "text", mods, "sha1", m_settings.get());
        settle(dialog);
        QVERIFY(mods[0].matched);
        QFile::remove(downloads() + "/a.jar");
        folderChanged(dialog, downloads());
        // Checked without settling: the loss of a file is noted while the folder change is
        // handled, with no worker involved.
        QVERIFY(!mods[0].matched);
        QVERIFY(mods[0].localPath.isEmpty());
    }

    void changesAfterCloseAreIgnored()
    {
        // Without a digest the name would be enough for a match, so an entry left unmarked shows
        // that the change was ignored and not that the bytes differed.
        QList<BlockedMod> mods{ { "a.jar", "https://x/1", "" } };
        BlockedModsDialog dialog(nullptr, "t", "text", mods, "sha1", m_settings.get());
        QCoreApplication::processEvents();
        dialog.reject();
        QVERIFY(TestFiles::write(downloads() + "/a.jar", "jar"));
        folderChanged(dialog, downloads());
        QVERIFY(!mods[0].matched);
    }

    // The folders are walked and compared on a worker: with the workers held,
    // the window has started and goes on taking events, shows that it is
    // looking, and has found nothing yet.
    void findsOffTheGuiThread()
    {
        QVERIFY(TestFiles::write(downloads() + "/a.jar", "x"));
        QList<BlockedMod> mods{ { "a.jar", "https://x/1", "" } };
        // Made before the dialog so that the pool is already held when the scan is queued, and
        // destroyed after it.
        HeldWorkers held;
        BlockedModsDialog dialog(nullptr, "t", "text", mods, "sha1", m_settings.get());
        auto* progress = dialog.findChild<QProgressBar*>("searchProgress");
        QVERIFY(progress);
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        QVERIFY(dialog.searching());
        QVERIFY(!mods[0].matched);
        // Asked relative to the dialog, because the dialog is not shown here and isVisible() would
        // be false for all its children.
        QVERIFY(progress->isVisibleTo(&dialog));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        held.release();
        settle(dialog);
        QVERIFY(mods[0].matched);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!progress->isVisibleTo(&dialog));
    }

    void closingWhileSearchingDropsTheResults_data()
    {
        QTest::addColumn<QString>("close");
        QTest::newRow("rejected") << "rejected";
        // The harder of the two: both the dialog and the list it refers to are gone by the time
        // the worker finishes.
        QTest::newRow("destroyed with its list") << "destroyed";
    }

    // Closing never waits for the worker (it is held until after the close)
    // and a late result touches neither the window nor the list.
    void closingWhileSearchingDropsTheResults()
    {
        QFETCH(QString, close);
        QVERIFY(TestFiles::write(downloads() + "/a.jar", "x"));
        // On the heap so that the list can be destroyed in the middle of the case, before the
        // worker is let go.
        auto mods = std::make_unique<QList<BlockedMod>>(QList<BlockedMod>{ { "a.jar", "https://x/1", "" } });
        HeldWorkers held;
        auto dialog = std::make_unique<BlockedModsDialog>(nullptr, "t", "text", *mods, "sha1", m_settings.get());
        QCoreApplication::processEvents();
        QVERIFY(dialog->searching());
        if (close == "destroyed") {
            // The dialog goes before the list, since it still refers to it.
            dialog.reset();
            mods.reset();
        } else {
            dialog->reject();
        }
        held.release();
        // First the worker ends, then the turns below deliver whatever it queued. Looking any
        // earlier could miss a late result.
        workerPool()->waitForDone();
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        // In the destroyed case nothing is left to compare, and the case passes by getting this
        // far. After a reject the list, the watched folders and the result must show no trace of
        // the search.
        if (dialog) {
            QVERIFY(!(*mods)[0].matched);
            QVERIFY(dialog->watchedFoldersForTests().isEmpty());
            QVERIFY(!dialog->searching());
            QCOMPARE(dialog->result(), int(QDialog::Rejected));
        }
    }

    void folderChangeReadsOnlyChangedFiles_data()
    {
        QTest::addColumn<QByteArray>("rewrite");
        QTest::addColumn<int>("runs");
        QTest::addColumn<bool>("matched");
        // An empty rewrite leaves the file untouched, so the new listing must start no hashing
        // run.
        QTest::newRow("file unchanged") << QByteArray() << 0 << false;
        // Going from "no" to "jar" alters the length as well as the bytes, and one run is enough
        // to find the match.
        QTest::newRow("file rewritten") << QByteArray("jar") << 1 << true;
    }

    // A folder change lists the folder again; a candidate read before and not
    // changed since is not read again.
    void folderChangeReadsOnlyChangedFiles()
    {
        QFETCH(QByteArray, rewrite);
        QFETCH(int, runs);
        QFETCH(bool, matched);
        QVERIFY(TestFiles::write(downloads() + "/a.jar", "no"));
        QList<BlockedMod> mods{ { "a.jar", "https://x/1", sha1("jar") } };
        BlockedModsDialog dialog(nullptr, "t", "text", mods, "sha1", m_settings.get());
        settle(dialog);
        QVERIFY(!mods[0].matched);
        // Attached after the first search has settled, so the run that read the file the first
        // time is not counted.
        QSignalSpy started(dialog.hashingRunForTests(), &Task::started);
        if (!rewrite.isEmpty())
            QVERIFY(TestFiles::write(downloads() + "/a.jar", rewrite));
        folderChanged(dialog, downloads());
        settle(dialog);
        QCOMPARE(started.count(), runs);
        QCOMPARE(mods[0].matched, matched);
    }

    // A long listing is added a part at a time: every file ends up listed
    // once, with its state.
    void longListingShowsEveryFileOnce()
    {
        QList<BlockedMod> mods;
        // The wanted digest is that of the number as text, so writing "3" into m3.jar satisfies
        // entry 3 and no other.
        for (int i = 0; i < 250; ++i)
            mods.append({ QStringLiteral("m%1.jar").arg(i), QStringLiteral("https://cf.example/%1").arg(i), sha1(QByteArray::number(i)) });
        QVERIFY(TestFiles::write(downloads() + "/m3.jar", "3"));
        BlockedModsDialog dialog(nullptr, "t", "text", mods, "sha1", m_settings.get());
        auto* listing = dialog.findChild<QTextBrowser*>("textBrowserModsListing");
        settle(dialog);
        QVERIFY(mods[3].matched);
        // The last entry marks the end of the listing: once it is there, the parts before it are
        // in place and can be counted.
        QTRY_VERIFY(listing->toPlainText().contains("m249.jar:"));
        const QString text = listing->toPlainText();
        // The leading "m" and the colon keep the counts apart: "m3.jar:" does not occur within
        // "m13.jar:".
        for (int i = 0; i < 250; ++i)
            QCOMPARE(text.count(QStringLiteral("m%1.jar:").arg(i)), 1);
        // One found and 249 missing make up the 250 entries, so none is without a state.
        QCOMPARE(text.count("Found at"), 1);
        QCOMPARE(text.count("Not Found"), 249);
    }

    void listingEscapesAndLinksOnlyTheWeb()
    {
        // The first entry has markup in its name and digest and a link that is not a web address;
        // the second is an ordinary one to compare it with.
        QList<BlockedMod> mods{ { "<img src=x>.jar", "file:///etc/passwd", "<b>h</b>" }, { "b.jar", "https://cf.example/b", "" } };
        BlockedModsDialog dialog(nullptr, "t", "text", mods, "sha1", m_settings.get());
        auto* listing = dialog.findChild<QTextBrowser*>("textBrowserModsListing");
        // Read without settling, so the listing must already be filled when the constructor
        // returns.
        const QString html = listing->toHtml();
        QVERIFY(!html.contains("<img"));
        QVERIFY(listing->toPlainText().contains("<img src=x>.jar"));
        QVERIFY(listing->toPlainText().contains("<b>h</b>"));
        QVERIFY(!html.contains("href=\"file:///etc/passwd\""));
        QVERIFY(html.contains("href=\"https://cf.example/b\""));
        // Emitted even though the listing holds no such link: the click handler has to refuse the
        // scheme on its own and not rely on the listing.
        emit listing->anchorClicked(QUrl("file:///etc/passwd"));
        emit listing->anchorClicked(QUrl("https://cf.example/b"));
        QCOMPARE(m_urls.opened, QList<QUrl>{ QUrl("https://cf.example/b") });
        dialog.findChild<QPushButton*>("openMissingButton")->click();
        // Both entries are missing, yet the count goes from 1 to 2: the web address is opened
        // again and the file address is passed over.
        QCOMPARE(m_urls.opened.size(), 2);
        // With files still missing the button that accepts the dialog reads "Skip".
        QCOMPARE(dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->text(), QStringLiteral("Skip"));
    }
};

// The moc file is included after this because two Q_OBJECT classes, the recorder and the test
// itself, are defined in this .cpp.
QTEST_MAIN(BlockedModsDialogTest)
#include "BlockedModsDialogTest.moc"
