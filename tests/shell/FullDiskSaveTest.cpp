/*
 * Runs five different save routines against a full disk and checks that each leaves its folder as
 * it was. A table maps a row name to a target file, a step that prepares it and a step that writes
 * it again. The test prepares the target, records its content and its neighbours, writes while a
 * FullDisk object is alive, and compares once that object is gone. The objects under test are
 * members, because the prepare step creates them and the write step uses them later.
 */
#include "support/FakeShellServices.h"
#include "support/FullDisk.h"
#include "support/TestFiles.h"
#include "support/TestServices.h"

#include "core/settings/INISettingsObject.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "instances/FeatureStore.h"
#include "instances/InstanceList.h"
#include "shell/AccountSkinWidget.h"

#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// The files a player would lose, each written by its own writer while the
// disk is full: the old file stays whole (or, for a cache, no short file
// appears), nothing is left beside it, and the writer does not take the
// save for done.
class FullDiskSaveTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    // Files in the target's folder, temporary ones included.
    static QStringList filesBeside(const QString& target)
    {
        // Hidden files are listed too, so a temporary file whose name starts with a dot is
        // noticed. A folder that doesn't exist gives an empty list, so a cache folder created
        // during the write makes no difference, but a file in it does.
        return QDir(QFileInfo(target).path()).entryList(QDir::Files | QDir::Hidden);
    }

    // One row's recipe. The target is read between prepare and write, so prepare must leave the
    // old file on disk before it returns.
    struct Writer {
        QString target;
        // Makes the old file and what the writer needs.
        std::function<void()> prepare;
        // Writes while the disk is full; true when the writer takes the save for done.
        std::function<bool()> write;
    };

    // Lent as a raw pointer to the instance, the instance list and the services, so it has to
    // outlive their use of it.
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<MinecraftInstance> m_instance;
    std::unique_ptr<InstanceList> m_list;
    std::unique_ptr<INISettingsObject> m_settings;
    FakeShellServices m_shell;
    TestServices m_services;

    // The lambdas run after this function has returned, so they copy the local paths and reach
    // everything else through this.
    Writer writer(const QString& name)
    {
        if (name == "vrk-pack.json") {
            const QString folder = path("instances/inst");
            return { folder + "/vrk-pack.json",
                     [this, folder] {
                         TestFiles::write(folder + "/instance.cfg", "name=inst\n");
                         TestFiles::write(folder + "/vrk-pack.json",
                                          R"({"components": [{"uid": "net.minecraft", "version": "1.21.11"}], "formatVersion": 1})");
                         m_instance = std::make_unique<MinecraftInstance>(
                             m_global.get(), std::make_shared<INISettingsObject>(folder + "/instance.cfg"), folder);
                         // Inside a lambda a failed QVERIFY leaves only the lambda, so the test
                         // asks for the failure itself after prepare.
                         QVERIFY(m_instance->getPackProfile()->load());
                     },
                     [this] {
                         PackProfile* list = m_instance->getPackProfile();
                         // Unchecking the first component gives the list a change to save.
                         list->setData(list->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
                         list->saveNow();
                         // A list still dirty after saveNow knows that its change isn't on disk.
                         return !list->isDirty();
                     } };
        }
        if (name == "features.json") {
            const QString root = path("instances/inst");
            return { FeatureStore::filePath(root),
                     [root] { QVERIFY(FeatureStore::write(root, QJsonObject{ { "notes", "kept" } })); },
                     [root] { return FeatureStore::write(root, QJsonObject{ { "notes", "new" } }); } };
        }
        if (name == "instgroups.json") {
            return { path("instgroups.json"),
                     [this] {
                         TestFiles::write(path("instances/one/instance.cfg"), "name=One\n");
                         m_list = std::make_unique<InstanceList>(m_global.get(), QStringList{ path("instances") });
                         m_list->setGroupFilePathForTests(path("instgroups.json"));
                         m_list->loadList();
                         // This assignment produces the old group file; the later change to "New"
                         // must not reach it.
                         m_list->setInstanceGroup("one", "Kept");
                     },
                     [this] {
                         m_list->setInstanceGroup("one", "New");
                         // The list reports nothing: only the file can tell.
                         return false;
                     } };
        }
        if (name == "settings INI") {
            return { path("quorvale-launcher.cfg"),
                     [this] {
                         m_settings = std::make_unique<INISettingsObject>(path("quorvale-launcher.cfg"));
                         m_settings->registerSetting("JavaPath", QString());
                         // Setting the value already writes the INI file, which becomes the old
                         // file of this row.
                         m_settings->set("JavaPath", "/opt/java/bin/java");
                     },
                     [this] {
                         m_settings->set("JavaPath", "/usr/bin/java");
                         // A pending retry means the settings object noticed the failure, so the
                         // save counts as done only when none is pending.
                         return !m_settings->isSaveRetryPending();
                     } };
        }
        // The default skin is drawn into the cache once; a short file there
        // would be read as "no skin" from then on.
        return { path("account-skins/cache/quorvale-default.png"), [] {},
                 [this] {
                     // The returned path proves nothing about the save, so the row rests on the
                     // file checks alone.
                     Quorvale::defaultAccountSkinPath(&m_shell);
                     return false;
                 } };
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_global = std::make_unique<INISettingsObject>(path("global.cfg"));
        m_global->registerSetting("InstanceDir", "instances");
        m_global->registerSetting("AdditionalInstanceDirs", QStringList());
        m_services.global = m_global.get();
        InstanceServices::install(&m_services);
        m_shell.data = m_dir.path();
    }

    // The users of m_global go first, then the installed services that point at it, then m_global
    // itself. The folder is emptied last, once the objects working in it are gone.
    void cleanup()
    {
        m_instance.reset();
        m_list.reset();
        m_settings.reset();
        InstanceServices::install(nullptr);
        m_global.reset();
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void theOldFileStays_data()
    {
        QTest::addColumn<QString>("file");
        // Each name is both the row's tag and the key for writer(). A name that writer() doesn't
        // know would get the skin cache recipe, and the row would then fail because no old file
        // exists.
        for (const char* file : { "vrk-pack.json", "features.json", "instgroups.json", "settings INI", "skin cache" })
            QTest::newRow(file) << QString::fromLatin1(file);
    }

    void theOldFileStays()
    {
        QFETCH(QString, file);
        const Writer w = writer(file);
        w.prepare();
        // A failure inside prepare doesn't stop this function, and going on would test a
        // half-built setup.
        if (QTest::currentTestFailed())
            return;
        const bool existed = QFileInfo::exists(w.target);
        const QByteArray old = TestFiles::read(w.target);
        const QStringList before = filesBeside(w.target);
        // The skin cache is the one row that must start without a file.
        QCOMPARE(existed, file != "skin cache");
        // An old file that was empty to begin with couldn't show whether its content survived.
        QVERIFY(!existed || !old.isEmpty());
        // Declared outside the block so that the disk is usable again before anything is compared.
        bool done = false;
        {
            FullDisk full;
            // Without this check a disk that isn't full would let the writers succeed and blame
            // them for it.
            QVERIFY(full.active());
            done = w.write();
        }
        QVERIFY2(!done, "the writer took a failed save for done");
        QCOMPARE(QFileInfo::exists(w.target), existed);
        if (existed)
            QCOMPARE(TestFiles::read(w.target), old);
        // Catches temporary files left behind as well as a short new file.
        QCOMPARE(filesBeside(w.target), before);
    }
};

// No widget is used, so a plain QCoreApplication is enough.
QTEST_GUILESS_MAIN(FullDiskSaveTest)
#include "FullDiskSaveTest.moc"
