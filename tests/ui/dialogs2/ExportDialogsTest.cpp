/*
 * Drives the instance export dialog and the pack export dialog against a real folder tree in a
 * temporary directory, then checks the archive, the instance settings and the ".packignore" file
 * they leave behind. init() rebuilds the tree, the settings and the fake services before each
 * test, and cleanup() drops the instance before the service installs it ran under. Saving goes
 * through a fake chooser: a test puts the wanted path in savePath, and an empty path acts as a
 * cancelled choice. Archives are written after accept() has returned, so the tests poll the
 * dialog's result, its visibility or the pending answers. Message boxes are answered by handlers
 * that must be registered before the call that opens the box.
 */
#include "ui/dialogs/ExportInstanceDialog.h"
#include "ui/dialogs/ExportPackDialog.h"

#include "application/GlobalSettings.h"
#include "core/archives/ArchiveReader.h"
#include "core/settings/INISettingsObject.h"
#include "game/MinecraftInstance.h"
#include "instances/IconList.h"
#include "core/AtomicSave.h"
#include "support/FakeFileChooser.h"
#include "support/FullDisk.h"
#include "support/HeldWorkers.h"
#include "support/DialogAnswers.h"
#include "support/NestedLoop.h"
#include "support/TestFiles.h"
#include "support/TestServices.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/models/FileIgnoreProxy.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <utility>

// Runs an action once, when the first widget of type T is about to show.
template <class T>
class ShowAnswer : public QObject {
public:
    // The filter sits on the application object, so it sees the events of the widgets whichever
    // code creates them. QObject's destructor removes it again, so the object has to stay alive
    // until the awaited widget shows.
    explicit ShowAnswer(std::function<void()> act) : m_act(std::move(act)) { qApp->installEventFilter(this); }

protected:
    // Returns false in each case, so the widget still gets its show event and opens as usual. The
    // match uses qobject_cast, so a subclass of T counts as well.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // std::exchange empties m_act before the action runs. If the action itself makes another T
        // show, the nested call finds a null function and does nothing.
        if (event->type() == QEvent::Show && m_act && qobject_cast<T*>(watched))
            std::exchange(m_act, nullptr)();
        return false;
    }

private:
    // Null once the action has run, which is what limits it to one call.
    std::function<void()> m_act;
};

// Members are destroyed in reverse order of declaration: m_dir comes first and so outlives the
// objects that work on its files, while m_instance comes last and goes before the settings it
// points to.
class ExportDialogsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The instance and m_services both hold this as a raw pointer. init() replaces it only after
    // cleanup() has dropped the previous instance, and then points m_services.global at the new
    // object.
    std::unique_ptr<INISettingsObject> m_global;
    TestServices m_services;
    // Optional, so that the install can be ended in cleanup() and made anew in init() while the
    // fixture object itself lives through all tests.
    std::optional<InstanceServices::Scoped> m_installed;
    FakeFileChooser m_chooser;
    std::optional<FileChooser::Scoped> m_chooserInstalled;

    // The bundle holds plain pointers to fixture members, so a dialog built from it must be gone
    // before the fixture is.
    ExportInstanceDialog::Services instanceExport() { return { &m_services, &m_chooser }; }
    std::unique_ptr<MinecraftInstance> m_instance;

    // Instance root. Paths in ".packignore" and inside an instance archive are relative to this
    // folder, which is why game files appear there as "minecraft/...".
    QString root() const { return m_dir.filePath("instances/pack"); }
    QString game() const { return root() + "/minecraft"; }

    // Writes instance.cfg first and then opens settings on it, so the name reaches the instance
    // through the file. A second call replaces the instance, which is how a test gets another
    // name. A failing QVERIFY here returns from this helper, not from its caller.
    void makeInstance(const QString& name = "Pack")
    {
        QVERIFY(TestFiles::write(root() + "/instance.cfg", ("name=" + name + "\n").toUtf8()));
        auto settings = std::make_shared<INISettingsObject>(root() + "/instance.cfg");
        m_instance = std::make_unique<MinecraftInstance>(m_global.get(), settings, root());
    }

    // Sorted, so that comparisons do not depend on the order in which the archive was written. An
    // archive that cannot be read gives a marker entry, which a failed comparison shows as
    // something other than an empty archive.
    static QStringList entries(const QString& archive)
    {
        VRKZip::ArchiveReader reader(archive);
        if (!reader.collectFiles())
            return { "<unreadable>" };
        QStringList files = reader.getFiles();
        files.sort();
        return files;
    }

    static FileIgnoreProxy* proxyOf(QDialog& dialog) { return dialog.findChild<FileIgnoreProxy*>(); }
    static QPushButton* ok(QDialog& dialog)
    {
        return dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
    }

private slots:
    // The steps build on each other: empty folder, global settings, services pointing at them, the
    // scoped installs, and last the instance, which is constructed with the global settings.
    void init()
    {
        QVERIFY(m_dir.isValid());
        // One temporary directory serves all tests, so files of the previous test must go.
        // removeRecursively() also deletes the directory itself, hence the mkpath() that follows.
        QDir(m_dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.path()));
        m_global = std::make_unique<INISettingsObject>(m_dir.filePath("global.cfg"));
        GlobalSettings::registerAllForTests(*m_global, GlobalSettingsDefaults{});
        m_services.global = m_global.get();
        m_installed.emplace(&m_services);
        // The chooser lives through all tests and records what it was asked. Without clearing, the
        // exact list comparisons would also see the calls of earlier tests, and an old savePath
        // would turn an intended cancel into a save.
        m_chooser.savePath.clear();
        m_chooser.proposedFiles.clear();
        m_chooser.titles.clear();
        m_chooser.filters.clear();
        m_chooserInstalled.emplace(&m_chooser);
        makeInstance();
        QVERIFY(TestFiles::write(game() + "/config/a.txt", "a"));
    }
    // Undoes init() backwards: the instance goes while the services are still installed, then the
    // chooser, then the services.
    void cleanup()
    {
        m_instance.reset();
        m_chooserInstalled.reset();
        m_installed.reset();
    }

    void cancelLeavesEmptyPackignore()
    {
        // Cancelling saves the choice of files too. Nothing is unticked here, so the content
        // expected in ".packignore" is empty.
        ExportInstanceDialog dialog(instanceExport(), m_instance.get());
        dialog.reject();
        QCOMPARE(TestFiles::read(root() + "/.packignore"), QByteArray(""));
    }

    void instanceArchiveReadsBack()
    {
        // Candidates on both sides of the exclusion rules. Logs, crash reports, ".cache",
        // ".fabric", "thumbs.db" and ".hidden" under the game folder must stay out. "Thumbs.DB"
        // differs in case and "logs/keep.txt" sits beside the game folder, not in it, so both must
        // be packed.
        TestFiles::write(game() + "/logs/latest.log", "l");
        TestFiles::write(game() + "/crash-reports/c.txt", "c");
        TestFiles::write(game() + "/.cache/x", "x");
        TestFiles::write(game() + "/.fabric/f", "f");
        TestFiles::write(game() + "/thumbs.db", "t");
        TestFiles::write(game() + "/config/Thumbs.DB", "T");
        TestFiles::write(game() + "/.hidden", "h");
        TestFiles::write(root() + "/logs/keep.txt", "k");
        TestFiles::write(game() + "/saves/World/level.dat", "w");
        TestFiles::write(root() + "/notes.txt", "linked bytes");
        // A link whose target lies inside the instance. Its target is packed as a file of its own,
        // and the link is looked up separately below.
        QVERIFY(QFile::link(root() + "/notes.txt", game() + "/config/linked.txt"));
        // A link out of the instance is left out by the archive layer.
        TestFiles::write(m_dir.filePath("outside.txt"), "secret");
        QVERIFY(QFile::link(m_dir.filePath("outside.txt"), game() + "/config/outside.txt"));
        // A link to an ancestor folder does not send the walk round in circles.
        QVERIFY(QFile::link(root(), game() + "/config/loop"));

        ExportInstanceDialog dialog(instanceExport(), m_instance.get());
        FileIgnoreProxy* proxy = proxyOf(dialog);
        // The user's own choice, in addition to the fixed rules. It keeps level.dat out of the
        // archive and must end up in ".packignore" in this same relative form.
        proxy->setBlockedPaths({ "minecraft/saves" });
        // The file without suffix is written under exactly that name.
        m_chooser.savePath = m_dir.filePath("out/archive");
        // The archive goes beside the instance root and not under it, so it cannot become part of
        // what is being packed.
        QVERIFY(QDir().mkpath(m_dir.filePath("out")));
        dialog.accept();
        // accept() only starts the export. The result turns to Accepted once the task has ended,
        // so the archive must not be opened before this.
        QTRY_COMPARE_WITH_TIMEOUT(dialog.result(), int(QDialog::Accepted), 60000);
        // The order is that of QStringList::sort(), which compares case-sensitively: 'T' (0x54)
        // comes before 'a' (0x61), so Thumbs.DB precedes a.txt.
        QCOMPARE(entries(m_chooser.savePath),
                 (QStringList{ "instance.cfg", "logs/keep.txt", "minecraft/config/Thumbs.DB", "minecraft/config/a.txt",
                               "notes.txt" }));
        // The archive layer keeps a link that stays inside as a link entry.
        VRKZip::ArchiveReader reader(m_chooser.savePath);
        // The listing from entries(), which collects with the default argument, did not include
        // linked.txt. The link is therefore looked up through a second reader that collects with
        // false.
        QVERIFY(reader.collectFiles(false));
        QVERIFY(reader.exists("minecraft/config/linked.txt"));
        QVERIFY(!reader.exists("minecraft/config/outside.txt"));
        QCOMPARE(TestFiles::read(root() + "/.packignore"), QByteArray("minecraft/saves"));
        // The proposal is the instance name plus ".zip" in the home folder. It is independent of
        // the path the chooser then returns.
        QCOMPARE(m_chooser.proposedFiles, QStringList{ QDir::homePath() + "/Pack.zip" });
        QCOMPARE(m_chooser.filters, QStringList{ "Zip (*.zip)" });
    }

    // The folder is listed behind the progress window, not before it shows:
    // a file made once the window is up is in the archive.
    void instanceListedBehindProgress()
    {
        m_chooser.savePath = m_dir.filePath("late.zip");
        ExportInstanceDialog dialog(instanceExport(), m_instance.get());
        // Must exist before accept(), so that the export's worker cannot start until the handler
        // below lets it go.
        auto held = std::make_unique<HeldWorkers>();
        bool shown = false;
        // Answered as the window shows: until the worker is let go there,
        // the folder's walk has not begun.
        ShowAnswer<ProgressDialog> answer([&] {
            shown = true;
            TestFiles::write(game() + "/config/late.txt", "late");
            held.reset();
        });
        dialog.accept();
        // Does nothing if the handler has already released the workers. If the window did not
        // show, this frees them, so that the test fails at the check on shown instead of leaving
        // them held.
        held.reset();
        QVERIFY(shown);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.result(), int(QDialog::Accepted), 60000);
        QVERIFY(entries(m_chooser.savePath).contains("minecraft/config/late.txt"));
    }

    void iconPutIntoInstance_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("built in") << "grass" << "";
        QTest::newRow("icon file") << "custom" << "custom.png";
    }
    // An icon from the user's icon folder is copied into the instance root under its key and so
    // travels in the archive. A built-in icon leaves no picture behind. For "custom" the expected
    // file is "custom.png", for "grass" there is none.
    void iconPutIntoInstance()
    {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::green);
        QVERIFY(QDir().mkpath(m_dir.filePath("builtin")) && QDir().mkpath(m_dir.filePath("icons")));
        QVERIFY(image.save(m_dir.filePath("builtin/grass.png")));
        QVERIFY(image.save(m_dir.filePath("icons/custom.png")));
        IconList icons({ m_dir.filePath("builtin") }, m_dir.filePath("icons"));
        // Makes sure the list knows the key. Otherwise the "built in" row could pass simply
        // because the icon was not found.
        QVERIFY(icons.icon(key));
        m_services.iconList = &icons;
        m_instance->settings()->set("iconKey", key);
        QCOMPARE(m_instance->iconKey(), key);
        m_chooser.savePath = m_dir.filePath("icon-export.zip");
        ExportInstanceDialog dialog(instanceExport(), m_instance.get());
        dialog.accept();
        QTRY_COMPARE_WITH_TIMEOUT(dialog.result(), int(QDialog::Accepted), 60000);
        // icons is local to this test while m_services lives on, so the pointer must not remain
        // set after the test.
        m_services.iconList = nullptr;
        // Looks at the top level of the instance root only, which is where the icon file is put.
        // The whole list is compared, so an unexpected extra picture fails as well.
        const QStringList pictures = QDir(root()).entryList({ "*.png" }, QDir::Files);
        QCOMPARE(pictures, expected.isEmpty() ? QStringList() : QStringList{ expected });
        if (!expected.isEmpty())
            QVERIFY(entries(m_chooser.savePath).contains(expected));
    }

    void fixedExclusionsHidden_data()
    {
        // The rows pair up around two rules. "thumbs.db" is matched by exact case, so "Thumbs.DB"
        // passes, and "logs" is excluded under the game folder but not at the top of the instance.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("excluded");
        QTest::newRow("thumbs.db") << "minecraft/config/thumbs.db" << true;
        QTest::newRow("Thumbs.DB shown") << "minecraft/config/Thumbs.DB" << false;
        QTest::newRow("game logs") << "minecraft/logs/latest.log" << true;
        QTest::newRow("top-level logs") << "logs/keep.txt" << false;
        QTest::newRow(".quilt") << "minecraft/.quilt/q" << true;
    }
    void fixedExclusionsHidden()
    {
        QFETCH(QString, path);
        QFETCH(bool, excluded);
        TestFiles::write(root() + "/" + path, "x");
        ExportInstanceDialog dialog(instanceExport(), m_instance.get());
        // The proxy is asked with an absolute path, although blocked paths are given relative to
        // the instance root.
        QCOMPARE(proxyOf(dialog)->isExcluded(QFileInfo(root() + "/" + path)), excluded);
        dialog.reject();
    }

    void defaultNameReplacesSlash()
    {
        // A slash in the name would turn the proposed file into a path with a folder "A". It
        // becomes '-' in the file name, while the window title, which has no such limit, keeps
        // "A/B".
        makeInstance("A/B");
        ExportInstanceDialog dialog(instanceExport(), m_instance.get());
        dialog.accept();
        // savePath is empty, so the save was cancelled. Rejected is 0, which is also the result of
        // a dialog that has not finished, so this shows that nothing was accepted.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(m_chooser.proposedFiles, QStringList{ QDir::homePath() + "/A-B.zip" });
        QCOMPARE(m_chooser.titles, QStringList{ "Export A/B" });
    }

    // A folder that holds a blocked entry is expanded by itself, so the user sees the unticked
    // entry without searching. ".packignore" is written before the dialog is constructed, because
    // the dialog starts from its content.
    void blockedFolderOpensItself()
    {
        TestFiles::write(game() + "/saves/World/level.dat", "w");
        TestFiles::write(root() + "/.packignore", "minecraft/saves/World");
        ExportInstanceDialog dialog(instanceExport(), m_instance.get());
        auto* tree = dialog.findChild<QTreeView*>("treeView");
        FileIgnoreProxy* proxy = proxyOf(dialog);
        // QFileSystemModel reads folders in a background thread, so an index becomes valid some
        // time after fetchMore(). The test goes down one level at a time and waits at each, since
        // a child cannot be fetched before its parent is listed.
        auto* model = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
        // Ask the model to load the folders the way the view would.
        model->fetchMore(model->index(root()));
        QTRY_VERIFY(model->index(game()).isValid());
        model->fetchMore(model->index(game()));
        QTRY_VERIFY(model->index(game() + "/saves").isValid());
        // The tree works on the proxy's indexes, so the source index has to be mapped first.
        // Expansion follows the loading of the folder, hence the polling.
        QTRY_VERIFY(tree->isExpanded(proxy->mapFromSource(model->index(game() + "/saves"))));
        dialog.reject();
    }

    void failedExportClosesAndShowsBox_data()
    {
        QTest::addColumn<bool>("withParent");
        QTest::newRow("parent window") << true;
        QTest::newRow("no parent") << false;
    }
    void failedExportClosesAndShowsBox()
    {
        QFETCH(bool, withParent);
        // Mode 0500 allows listing and entering the folder but not creating files in it, so the
        // export fails when it opens the archive.
        const QString locked = m_dir.filePath("locked");
        QVERIFY(QDir().mkpath(locked));
        QVERIFY(::chmod(QFile::encodeName(locked).constData(), 0500) == 0);
        // The markup in the name would change the look of a box that guessed its text format. The
        // box must show it literally, which is why PlainText is checked below.
        m_chooser.savePath = locked + "/<b>out</b>.zip";
        QWidget window;
        DialogAnswers answers;
        // The box is closed in the handler, so its properties are copied out while it exists. The
        // starting values of title and format differ from the expected ones, so a handler that did
        // not run is noticed.
        QWidget* boxParent = nullptr;
        QString title;
        Qt::TextFormat format = Qt::AutoText;
        answers.next<QMessageBox>([&](QMessageBox* box) {
            boxParent = box->parentWidget();
            title = box->windowTitle();
            format = box->textFormat();
            box->close();
        });
        // Neither Accepted nor Rejected, so the comparison below proves that the value was read
        // from the dialog.
        int result = -1;
        {
            ExportInstanceDialog dialog(instanceExport(), m_instance.get(), withParent ? &window : nullptr);
            dialog.show();
            dialog.accept();
            // The dialog closes once the task ended; the box is the progress window's.
            QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 60000);
            result = dialog.result();
        }
        // The dialog has been destroyed at this point, and the box may still be waiting for its
        // answer. It belongs to the window given as parent, or to none, and so does not depend on
        // the dialog.
        QTRY_COMPARE(answers.pending(), 0);
        ::chmod(QFile::encodeName(locked).constData(), 0700);
        // The comparisons stand after the mode is restored, because a failing one returns from the
        // test at once and would leave the folder locked.
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(boxParent, withParent ? &window : nullptr);
        QCOMPARE(title, QStringLiteral("Error"));
        QCOMPARE(format, Qt::PlainText);
    }

    // An export that meets a full disk says so, naming the archive it could
    // not write (not a file it read), and leaves the instance folder as it
    // was: no ".packignore" appears.
    void fullDiskExportLeavesInstanceAlone_data()
    {
        QTest::addColumn<QString>("exporter");
        QTest::newRow("instance zip") << "instance zip";
        QTest::newRow("Modrinth pack") << "Modrinth pack";
        QTest::newRow("CurseForge pack") << "CurseForge pack";
    }
    void fullDiskExportLeavesInstanceAlone()
    {
        QFETCH(QString, exporter);
        // Bytes that do not compress, more than the archive writer holds back.
        QByteArray noise(256 * 1024, 0);
        // A linear congruential generator in wrapping 32-bit arithmetic, with a fixed start so
        // that each run gets the same bytes. The first step gives 11 * 1103515245 + 12345 =
        // 12138680040, which wraps to 3548745448; shifted right by 24 that is 211. The top byte is
        // taken because the low bits of such a generator repeat after short periods.
        quint32 seed = 11;
        for (char& byte : noise)
            byte = char((seed = seed * 1103515245u + 12345u) >> 24);
        QVERIFY(TestFiles::write(game() + "/saves/World1/level.dat", noise));
        QVERIFY(QDir().mkpath(m_dir.filePath("out")));
        // The ending already fits each exporter, so nothing is appended and savePath is exactly
        // the file the message has to name.
        m_chooser.savePath = m_dir.filePath(exporter == "Modrinth pack" ? "out/pack.mrpack" : "out/pack.zip");
        std::unique_ptr<QDialog> dialog;
        if (exporter == "instance zip") {
            dialog = std::make_unique<ExportInstanceDialog>(instanceExport(), m_instance.get());
        } else {
            const auto provider = exporter == "Modrinth pack" ? ModPlatform::ResourceProvider::Modrinth
                                                              : ModPlatform::ResourceProvider::CurseForge;
            dialog = std::make_unique<ExportPackDialog>(ExportPackDialog::Services{ &m_chooser }, m_instance.get(),
                                                        nullptr, provider);
            dialog->findChild<QLineEdit*>("version")->setText("1.0.0");
        }
        // Nothing unticked: an empty ".packignore" has room even on a full disk.
        DialogAnswers answers;
        QString told;
        answers.next<QMessageBox>([&told](QMessageBox* box) {
            told = box->text();
            box->close();
        });
        dialog->show();
        {
            // The disk counts as full only within this block. The wait for the box belongs inside
            // it, since the export is still running after accept() returns, while the checks that
            // follow run with the disk back to normal.
            FullDisk full;
            QVERIFY(full.active());
            dialog->accept();
            QTRY_VERIFY_WITH_TIMEOUT(answers.pending() == 0, 60000);
        }
        // Both parts are needed: the reason and the archive's own path. The next check makes sure
        // that the input file is not blamed, although it was being read when the write failed.
        QVERIFY2(FS::saysDiskFull(told) && told.contains(m_chooser.savePath), qPrintable(told));
        QVERIFY2(!told.contains("Could not read") && !told.contains("level.dat"), qPrintable(told));
        // A failed export must not leave a partial archive behind.
        QVERIFY(!QFileInfo::exists(m_chooser.savePath));
        QVERIFY(!QFileInfo::exists(root() + "/.packignore"));
        // dialog is declared before answers and would outlive it. Resetting it here destroys it
        // while the answers are still in place.
        dialog.reset();
    }

    // A Modrinth pack needs a version: OK follows the field as it is edited, off when empty, on
    // after "2", and off again once that is deleted. The stored version is emptied first so that
    // the field starts blank.
    void modrinthOkRule()
    {
        m_instance->settings()->set("ExportVersion", "");
        ExportPackDialog dialog({ &m_chooser }, m_instance.get(), nullptr, ModPlatform::ResourceProvider::Modrinth);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Export Modrinth Pack"));
        QVERIFY(!ok(dialog)->isEnabled());
        auto* version = dialog.findChild<QLineEdit*>("version");
        version->setFocus();
        QTest::keyClicks(version, "2");
        QVERIFY(ok(dialog)->isEnabled());
        QTest::keyClick(version, Qt::Key_Backspace);
        QVERIFY(!ok(dialog)->isEnabled());
        // isHidden() asks for the widget's own flag. isVisible() would be false for each widget
        // here, because the dialog is not shown.
        QVERIFY(dialog.findChild<QWidget*>("author")->isHidden());
        QVERIFY(dialog.findChild<QWidget*>("recommendedMemoryWidget")->isHidden());
    }

    void curseForgeOkRuleAndMemory_data()
    {
        // The memory offered comes from the instance's maximum but is capped at 12288: 16384
        // becomes 12288, and 4096 stays as it is.
        QTest::addColumn<int>("maxMemory");
        QTest::addColumn<int>("shown");
        QTest::newRow("16384 capped") << 16384 << 12288;
        QTest::newRow("4096 kept") << 4096 << 4096;
    }
    // Takes the recommendation through two dialogs on one instance. The first ticks it and
    // cancels, which stores the number; the second must open ticked, and unticking it there clears
    // the number again.
    void curseForgeOkRuleAndMemory()
    {
        QFETCH(int, maxMemory);
        QFETCH(int, shown);
        m_instance->settings()->set("OverrideMemory", true);
        m_instance->settings()->set("MaxMemAlloc", maxMemory);
        m_instance->settings()->set("ExportVersion", "");
        {
            ExportPackDialog dialog({ &m_chooser }, m_instance.get(), nullptr, ModPlatform::ResourceProvider::CurseForge);
            // Unlike for a Modrinth pack, an empty version does not block OK.
            QVERIFY(ok(dialog)->isEnabled());
            QVERIFY(!dialog.findChild<QCheckBox*>("recommendedMemoryCheckBox")->isChecked());
            QVERIFY(!dialog.findChild<QSpinBox*>("recommendedMemory")->isEnabled());
            // The spin box carries the capped value even while it is disabled, so ticking the
            // check box is enough to have that number stored.
            QCOMPARE(dialog.findChild<QSpinBox*>("recommendedMemory")->value(), shown);
            QVERIFY(dialog.findChild<QWidget*>("summary")->isHidden());
            dialog.findChild<QCheckBox*>("recommendedMemoryCheckBox")->setChecked(true);
            dialog.reject();
        }
        QCOMPARE(m_instance->settings()->get("ExportRecommendedRAM").toInt(), shown);
        {
            ExportPackDialog dialog({ &m_chooser }, m_instance.get(), nullptr, ModPlatform::ResourceProvider::CurseForge);
            QVERIFY(dialog.findChild<QCheckBox*>("recommendedMemoryCheckBox")->isChecked());
            dialog.findChild<QCheckBox*>("recommendedMemoryCheckBox")->setChecked(false);
            dialog.reject();
        }
        // Either form means that there is no recommendation: a setting without a value, or zero.
        QVERIFY(!m_instance->settings()->get("ExportRecommendedRAM").isValid()
                || m_instance->settings()->get("ExportRecommendedRAM").toInt() == 0);
    }

    // The fields are stored on reject() as well as on a finished export. The first dialog is
    // destroyed before the second opens on the same instance, so the values can come back only
    // through what was stored.
    void cancelKeepsFields()
    {
        {
            ExportPackDialog dialog({ &m_chooser }, m_instance.get(), nullptr, ModPlatform::ResourceProvider::Modrinth);
            dialog.findChild<QLineEdit*>("name")->setText("Named");
            dialog.findChild<QLineEdit*>("version")->setText("3.1");
            dialog.findChild<QPlainTextEdit*>("summary")->setPlainText("About it");
            dialog.findChild<QCheckBox*>("optionalFiles")->setChecked(false);
            dialog.reject();
        }
        ExportPackDialog again({ &m_chooser }, m_instance.get(), nullptr, ModPlatform::ResourceProvider::Modrinth);
        QCOMPARE(again.findChild<QLineEdit*>("name")->text(), QStringLiteral("Named"));
        QCOMPARE(again.findChild<QLineEdit*>("version")->text(), QStringLiteral("3.1"));
        QCOMPARE(again.findChild<QPlainTextEdit*>("summary")->toPlainText(), QStringLiteral("About it"));
        QVERIFY(!again.findChild<QCheckBox*>("optionalFiles")->isChecked());
    }

    // With the name field left empty, the instance name appears as placeholder and serves for the
    // proposed file and the title. ExportName must stay empty, so the fallback is not stored as if
    // the user had typed it.
    void emptyNameUsesInstanceName()
    {
        ExportPackDialog dialog({ &m_chooser }, m_instance.get(), nullptr, ModPlatform::ResourceProvider::CurseForge);
        QCOMPARE(dialog.findChild<QLineEdit*>("name")->placeholderText(), QStringLiteral("Pack"));
        dialog.accept();
        QVERIFY(dialog.isVisible() || dialog.result() != QDialog::Accepted);
        QCOMPARE(m_chooser.proposedFiles, QStringList{ QDir::homePath() + "/Pack.zip" });
        QCOMPARE(m_chooser.titles, QStringList{ "Export Pack" });
        QCOMPARE(m_chooser.filters, QStringList{ "CurseForge pack (*.zip)" });
        QCOMPARE(m_instance->settings()->get("ExportName").toString(), QString());
    }

    // Both endings are accepted as they stand, but the comparison is case-sensitive: "p.MRPACK"
    // does not count as ending in ".mrpack" and is written as "p.MRPACK.mrpack".
    void modrinthEndings_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow(".zip kept") << "p.zip" << "p.zip";
        QTest::newRow(".mrpack kept") << "p.mrpack" << "p.mrpack";
        QTest::newRow(".MRPACK appended") << "p.MRPACK" << "p.MRPACK.mrpack";
    }
    void modrinthEndings()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        ExportPackDialog dialog({ &m_chooser }, m_instance.get(), nullptr, ModPlatform::ResourceProvider::Modrinth);
        dialog.findChild<QLineEdit*>("name")->setText("Exported");
        dialog.findChild<QPlainTextEdit*>("summary")->setPlainText("A summary");
        m_chooser.savePath = m_dir.filePath(chosen);
        dialog.accept();
        QTRY_COMPARE_WITH_TIMEOUT(dialog.result(), int(QDialog::Accepted), 60000);
        QVERIFY(QFile::exists(m_dir.filePath(written)));
        VRKZip::ArchiveReader reader(m_dir.filePath(written));
        // If the index cannot be read, the empty bytes parse to an empty object, and the
        // comparison of the name fails instead of the test using an empty optional.
        const QByteArray index = reader.readFile("modrinth.index.json").value_or(QByteArray());
        const QJsonObject json = QJsonDocument::fromJson(index).object();
        QCOMPARE(json.value("name").toString(), QStringLiteral("Exported"));
        QCOMPARE(json.value("summary").toString(), QStringLiteral("A summary"));
        // The test does not set a version, so this is the value the field starts with when the
        // instance has none stored.
        QCOMPARE(json.value("versionId").toString(), QStringLiteral("1.0.0"));
        QCOMPARE(m_chooser.filters, QStringList{ "Modrinth pack (*.mrpack *.zip)" });
    }

    // A name chosen without the ending gets it after the save dialog's own
    // question; a file already there under the full name is asked about.
    void endingAddedOverExistingFile_data()
    {
        QTest::addColumn<int>("provider");
        QTest::addColumn<QString>("existing");
        QTest::addColumn<bool>("replace");
        // The provider travels through the data table as int, a type the test framework already
        // knows, and is cast back when the dialog is built.
        const int modrinth = int(ModPlatform::ResourceProvider::Modrinth);
        const int curseForge = int(ModPlatform::ResourceProvider::CurseForge);
        QTest::newRow("Modrinth, kept") << modrinth << "pack.mrpack" << false;
        QTest::newRow("Modrinth, replaced") << modrinth << "pack.mrpack" << true;
        QTest::newRow("CurseForge, kept") << curseForge << "pack.zip" << false;
        QTest::newRow("CurseForge, replaced") << curseForge << "pack.zip" << true;
    }
    void endingAddedOverExistingFile()
    {
        QFETCH(int, provider);
        QFETCH(QString, existing);
        QFETCH(bool, replace);
        const QString target = m_dir.filePath(existing);
        QVERIFY(TestFiles::write(target, "an earlier export"));
        ExportPackDialog dialog({ &m_chooser }, m_instance.get(), nullptr, ModPlatform::ResourceProvider(provider));
        dialog.findChild<QLineEdit*>("name")->setText("Exported");
        dialog.findChild<QLineEdit*>("version")->setText("1.0.0");
        if (auto* author = dialog.findChild<QLineEdit*>("author"))
            author->setText("Someone");
        m_chooser.savePath = m_dir.filePath("pack");
        DialogAnswers answers;
        // Answers are looked up by window title, and the title is built from the name field, so it
        // is "Export Exported" and not the instance name.
        answers.answers["Export Exported"] = replace ? QMessageBox::Yes : QMessageBox::No;
        dialog.show();
        // accept() must return while the question is still open, without running an event loop of
        // its own. The answer therefore arrives later, and what follows has to wait for it.
        QVERIFY(!spinsEventLoop([&] { dialog.accept(); }));
        QCOMPARE(answers.titles().value(0), QStringLiteral("Export Exported"));
        QCOMPARE(answers.seen.first().text, existing + " already exists.\nDo you want to replace it?");
        QTRY_VERIFY(!answers.openedDialogs.first());
        // The bare name without the ending must not be written, whichever answer was given.
        QVERIFY(!QFileInfo::exists(m_dir.filePath("pack")));
        if (replace) {
            QTRY_COMPARE_WITH_TIMEOUT(dialog.result(), int(QDialog::Accepted), 60000);
            QVERIFY(entries(target).contains(provider == int(ModPlatform::ResourceProvider::Modrinth)
                                                 ? "modrinth.index.json"
                                                 : "manifest.json"));
        } else {
            // Refusing to replace leaves the dialog open for another try and the earlier file byte
            // for byte as it was.
            QVERIFY(dialog.isVisible());
            QCOMPARE(TestFiles::read(target), QByteArray("an earlier export"));
        }
    }

    // In a metadata folder named ".index" even an unrelated file such as notes.txt is left out.
    // Outside of it, pack.pw.toml is hidden while the pack.zip beside it stays. The files are made
    // before the dialog opens, because the index folders are determined then.
    void metadataFilesHidden()
    {
        TestFiles::write(game() + "/mods/.index/sodium.pw.toml", "x");
        TestFiles::write(game() + "/mods/.index/notes.txt", "x");
        TestFiles::write(game() + "/shaderpacks/pack.zip", "x");
        TestFiles::write(game() + "/shaderpacks/pack.pw.toml", "x");
        TestFiles::write(game() + "/config/odd.PW.TOML", "x");
        ExportPackDialog dialog({ &m_chooser }, m_instance.get(), nullptr, ModPlatform::ResourceProvider::Modrinth);
        FileIgnoreProxy* proxy = proxyOf(dialog);
        QVERIFY(proxy->isExcluded(QFileInfo(game() + "/mods/.index/notes.txt")));
        QVERIFY(proxy->isExcluded(QFileInfo(game() + "/shaderpacks/pack.pw.toml")));
        QVERIFY(!proxy->isExcluded(QFileInfo(game() + "/shaderpacks/pack.zip")));
        QVERIFY(!proxy->isExcluded(QFileInfo(game() + "/config/odd.PW.TOML")));
        // An index folder made after opening is not left out.
        TestFiles::write(game() + "/resourcepacks/.index/late.txt", "x");
        QVERIFY(!proxy->isExcluded(QFileInfo(game() + "/resourcepacks/.index/late.txt")));
        dialog.reject();
    }

    // Both dialogs work on the same ".packignore". Each one writes its list on reject() and the
    // next starts from it, so the three dialogs have to run one after the other.
    void packignoreShared()
    {
        TestFiles::write(game() + "/saves/W/level.dat", "w");
        {
            ExportPackDialog dialog({ &m_chooser }, m_instance.get(), nullptr, ModPlatform::ResourceProvider::Modrinth);
            proxyOf(dialog)->setBlockedPaths({ "minecraft/saves", "outside-game.txt" });
            dialog.reject();
        }
        {
            ExportInstanceDialog dialog(instanceExport(), m_instance.get());
            QVERIFY(proxyOf(dialog)->isExcluded(QFileInfo(game() + "/saves/W/level.dat")));
            // Replaces the list as a whole: "minecraft/saves" is no longer in it, so the third
            // dialog must show the save again and hide the config folder.
            proxyOf(dialog)->setBlockedPaths({ "minecraft/config", "outside-game.txt" });
            dialog.reject();
        }
        ExportPackDialog dialog({ &m_chooser }, m_instance.get(), nullptr, ModPlatform::ResourceProvider::CurseForge);
        QVERIFY(proxyOf(dialog)->isExcluded(QFileInfo(game() + "/config/a.txt")));
        QVERIFY(!proxyOf(dialog)->isExcluded(QFileInfo(game() + "/saves/W/level.dat")));
        dialog.reject();
        // No file of this name exists in the instance and the path lies outside the game folder,
        // yet the entry must survive being read and written by each dialog.
        QVERIFY(TestFiles::read(root() + "/.packignore").contains("outside-game.txt"));
    }
};

// Provides a main() with a QApplication, which the widgets need. The class is declared in a source
// file, so its generated moc code has to be included after it.
QTEST_MAIN(ExportDialogsTest)
#include "ExportDialogsTest.moc"
