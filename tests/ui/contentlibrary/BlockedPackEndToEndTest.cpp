/*
 * Installs a small CurseForge pack from a local zip while local servers answer the CurseForge and
 * Modrinth lookups. servePack() programs those answers and writes the zip, and import() then runs
 * the install to its end. The test can act on the blocked-files window only from inside that call,
 * so each test starts a 10 ms timer first, and its callback finds the window and either supplies
 * the file or rejects it. init() and cleanup() give each test its own environment, settings and
 * prompts.
 */
#include "modpacks/PackFixtures.h"

#include "support/TestFiles.h"

#include "game/MinecraftInstance.h"
#include "ui/dialogs/BlockedModsDialog.h"
#include "ui/dialogs/ModpackPromptDialogs.h"

#include <QApplication>
#include <QTextBrowser>
#include <QTimer>

using namespace pack_fixtures;

namespace {

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson();
}

BlockedModsDialog* openBlockedDialog()
{
    // The install code creates the window and hands the test no pointer, so it is looked up among
    // the top-level widgets. Hidden windows do not count: one that is closed but not yet deleted
    // already reads as gone.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<BlockedModsDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

}  // namespace

// A CurseForge pack with a file CurseForge withholds, installed through the
// instance list's staging with the program's own blocked-files window: the
// install waits until the file turns up in the watched downloads folder.
class BlockedPackEndToEndTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PackEnvironment> m_env;
    // This object lives as long as the test class, while the environment is replaced for each
    // test. The getter therefore looks at m_env when it is called and gives null between tests.
    ModpackPromptDialogs m_dialogs{ [this] { return m_env ? m_env->global.get() : nullptr; } };
    // Engaged between init() and cleanup() only, which is how long m_dialogs stays installed as
    // the prompts.
    std::optional<ModpackPrompts::Scoped> m_realPrompts;

    QString downloads() const { return m_env->path("Downloads"); }

    // Works whether or not the environment has registered the key: an unknown key is registered
    // with the value as its default, and the value is then set in both cases.
    void setting(const QString& key, const QVariant& value)
    {
        if (!m_env->global->contains(key))
            m_env->global->registerSetting(key, value);
        m_env->global->set(key, value);
    }

    // A CurseForge pack: one mod served, one withheld (no download address).
    QString servePack(const QByteArray& served, const QByteArray& withheld)
    {
        m_env->cdn.setResponse("/cf/11", Response::ok(served));
        const QString servedUrl = m_env->cdn.url("/cf/11").toString();
        // The handler runs during import(), after this function has returned, so it copies the
        // bytes and the address instead of holding references.
        m_env->api.setHandler([served, withheld, servedUrl](const TestHttpServer::Request& request) {
            const auto file = [](int id, const QString& name, const QByteArray& bytes, const QJsonValue& url) {
                // The project id is derived from the file id by integer division: 11 / 10 gives 1
                // and 44 / 10 gives 4. These must agree with the projectID values in the manifest
                // and with the ids answered for /v1/mods.
                return QJsonObject{ { "id", id }, { "modId", id / 10 }, { "fileDate", "2025-01-01T00:00:00Z" },
                                    { "displayName", name }, { "fileName", name }, { "releaseType", 1 },
                                    { "gameVersions", QJsonArray{ "1.21.11", "Fabric" } },
                                    { "hashes", QJsonArray{ QJsonObject{ { "algo", 1 }, { "value", hex(bytes, QCryptographicHash::Sha1) } } } },
                                    { "downloadUrl", url } };
            };
            // The null address marks b.jar as withheld. Its entry still carries the SHA-1 of the
            // real bytes, so the copy that is put into the downloads folder later has the digest
            // listed here.
            if (request.path == "/v1/mods/files")
                return Response::ok(json({ { "data", QJsonArray{ file(11, "a.jar", served, servedUrl),
                                                                 file(44, "b.jar", withheld, QJsonValue::Null) } } }));
            if (request.path == "/v1/mods") {
                QJsonArray data;
                for (int id : { 1, 4 })
                    data.append(QJsonObject{ { "id", id }, { "name", QStringLiteral("Project %1").arg(id) },
                                             { "slug", QStringLiteral("p%1").arg(id) }, { "classId", 6 },
                                             { "links", QJsonObject{ { "websiteUrl", "https://cf.example/p" } } } });
                return Response::ok(json({ { "data", data } }));
            }
            // An empty object means that no asked digest is known to Modrinth.
            if (request.path == "/v2/version_files")
                return Response::ok("{}");
            return Response::withStatus(404);
        });
        const QJsonObject manifest{
            { "manifestType", "minecraftModpack" }, { "manifestVersion", 1 }, { "name", "Held" }, { "version", "1.0" },
            { "author", "someone" },
            { "minecraft", QJsonObject{ { "version", "1.21.11" },
                                        { "modLoaders", QJsonArray{ QJsonObject{ { "id", "fabric-0.16.10" }, { "primary", true } } } } } },
            { "files", QJsonArray{ QJsonObject{ { "projectID", 1 }, { "fileID", 11 }, { "required", true } },
                                   QJsonObject{ { "projectID", 4 }, { "fileID", 44 }, { "required", true } } } },
            { "overrides", "overrides" }
        };
        // The zip holds the manifest alone, with no overrides folder. An empty path tells the
        // caller that it could not be written.
        const QString pack = m_env->path("Held-1.0.zip");
        if (!Fixture::write(pack, { Fixture::file("manifest.json", json(manifest)) }))
            return {};
        return pack;
    }

private slots:
    void init()
    {
        // The environment comes first because downloads() and setting() both dereference it. The
        // folders are created before the settings name them.
        m_env = std::make_unique<PackEnvironment>();
        QVERIFY(QDir().mkpath(downloads()));
        QVERIFY(QDir().mkpath(m_env->path("CentralMods")));
        setting("DownloadsDir", downloads());
        // Only the top level is watched, which is where the test puts b.jar.
        setting("DownloadsDirWatchRecursive", false);
        setting("MoveModsFromDownloadsDir", true);
        setting("CentralModsDir", m_env->path("CentralMods"));
        // No Modrinth copy to fall back on: the file must come from the user.
        setting("FallbackMRBlockedMods", false);
        m_realPrompts.emplace(&m_dialogs);
    }

    void cleanup()
    {
        // The reverse of init(): the prompts are taken out while the environment that their getter
        // reads still exists.
        m_realPrompts.reset();
        m_env.reset();
    }

    void installsOnceTheFileIsDownloaded()
    {
        const QByteArray served = jar(m_env->path("a.zip"), "a");
        const QByteArray withheld = jar(m_env->path("b.zip"), "b");
        const QString pack = servePack(served, withheld);
        QVERIFY(!pack.isEmpty());
        // What the user downloads by hand, elsewhere first.
        const QString fetched = m_env->path("browser/b.jar");
        // Written outside the watched folder, so that the window first has to list the file as
        // missing.
        QVERIFY(TestFiles::write(fetched, withheld));

        // When the window shows, "download" the file into the watched folder;
        // the folder watcher does the rest.
        bool listedMissing = false;
        QStringList watched;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            // The window starts watching in its first event-loop turn.
            BlockedModsDialog* dialog = openBlockedDialog();
            if (!dialog || dialog->watchedFoldersForTests().isEmpty())
                return;
            // Stopped before anything else, so the body runs once. The listing is read before the
            // copy, while the file is still missing.
            poll.stop();
            watched = dialog->watchedFoldersForTests();
            for (QTextBrowser* listing : dialog->findChildren<QTextBrowser*>())
                listedMissing = listedMissing || (listing->toPlainText().contains("b.jar: https://cf.example/p/download/44")
                                                  && listing->toPlainText().contains("Not Found"));
            QFile::copy(fetched, downloads() + "/b.jar");
        });
        poll.start();

        const auto run = m_env->import(QUrl::fromLocalFile(pack), "Held");
        // Matters when the import ended without the window ever being ready, because the callback
        // has then never stopped the timer.
        poll.stop();
        QVERIFY2(run.succeeded, qPrintable(run.reason));
        // Compared in canonical form, so a test folder that is reached through a symbolic link
        // still matches.
        QVERIFY(watched.contains(QFileInfo(downloads()).canonicalFilePath()));
        QVERIFY(listedMissing);
        QCOMPARE(m_env->list->count(), 1);
        auto* made = qobject_cast<MinecraftInstance*>(m_env->list->at(0));
        QVERIFY(made);
        QCOMPARE(TestFiles::read(made->gameRoot() + "/mods/a.jar"), served);
        QCOMPARE(TestFiles::read(made->gameRoot() + "/mods/b.jar"), withheld);
        // Taken from the downloads folder, as the setting asks.
        QVERIFY(!QFile::exists(downloads() + "/b.jar"));
        QVERIFY(!openBlockedDialog());
    }

    // Closing the window without the file ends the install, and nothing of
    // it stays in the instance folder.
    void cancelledWindowLeavesNothing()
    {
        const QString pack = servePack(jar(m_env->path("a.zip"), "a"), jar(m_env->path("b.zip"), "b"));
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            // Rejects at the first sight of the window without waiting for its folder watch, so
            // cancelling must also work before watching has begun. The timer stops first, so a
            // later tick cannot reject again.
            if (BlockedModsDialog* dialog = openBlockedDialog()) {
                poll.stop();
                dialog->reject();
            }
        });
        poll.start();
        const auto run = m_env->import(QUrl::fromLocalFile(pack), "Held");
        poll.stop();
        QVERIFY(!run.succeeded);
        QCOMPARE(m_env->list->count(), 0);
        // The list could be empty while files remain on disk, so the folders are checked
        // separately.
        QVERIFY(m_env->instanceFolders().isEmpty());
    }
};

QTEST_MAIN(BlockedPackEndToEndTest)
#include "BlockedPackEndToEndTest.moc"
