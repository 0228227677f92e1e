/*
 * Exercises the legacy FTB code from list to instance: parsePackList() on XML text, PackFetchTask
 * on lists served by m_env->cdn, and PackInstallTask from download to staged folder. A test sets
 * the server's responses, starts a task, waits for its signals and then checks the result, the
 * requests the server saw and what is left on disk. init() and cleanup() rebuild the environment,
 * cache and retry prompt around each row. Their order matters, because the cache lives in the
 * environment's folder and the environment's network settings point at the cache.
 */
#include "../PackFixtures.h"

#include "modpacks/legacy_ftb/LegacyFTBPackFetchTask.h"
#include "modpacks/legacy_ftb/LegacyFTBPackInstallTask.h"
#include "net/HttpMetaCache.h"
#include "net/JobFailurePrompt.h"

using namespace pack_fixtures;

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace legacyftbtest {

// Stands in for the question whether to retry a failed job. It answers no at once, so a failure
// test ends without a user, and asked tells how often the question came up.
struct CountingRetryPrompt : Net::JobFailurePrompt {
    int asked = 0;
    void ask(const Net::JobFailureReport&, QObject*, std::function<void(bool)> answer) override
    {
        ++asked;
        answer(false);
    }
};

// A file that cannot be opened reads as empty, so a deleted canary fails its comparison just as a
// changed one does.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray packElement(const QString& attributes)
{
    return ("<modpack " + attributes + "/>").toUtf8();
}

}  // namespace legacyftbtest

using namespace legacyftbtest;

// The legacy FTB lists and pack installs against a fake distribution server on
// loopback, installs run through the instance list's staging.
class LegacyFTBTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PackEnvironment> m_env;
    // The environment gets only a plain pointer to this cache, so ownership stays here.
    std::unique_ptr<HttpMetaCache> m_cache;
    // Lives through all tests, unlike the objects around it, which is why init() sets its counter
    // back.
    CountingRetryPrompt m_retry;
    // Keeps m_retry in place as the prompt for as long as it exists. It is given the address of
    // m_retry, so it has to be gone before m_retry is.
    std::unique_ptr<Net::JobFailurePrompt::Scoped> m_retryScoped;

    // dir, version and url make up the download path: D, 1.2 and U.zip give D/1_2/U.zip, with the
    // dot of the version turned into an underscore. Tests serve their archives under that path.
    static LegacyFTB::Modpack pack(LegacyFTB::PackSource source = LegacyFTB::PackSource::Public)
    {
        LegacyFTB::Modpack pack;
        pack.name = "Legacy";
        pack.dir = "D";
        pack.url = "U.zip";
        pack.mcVersion = "1.21.11";
        pack.oldVersions = { "1.2" };
        pack.version = "1.2";
        pack.source = source;
        return pack;
    }

    // path is the full path on the server, including the /ftb2/ that init() puts into the base
    // address.
    void serveZip(const QString& path, const QList<Fixture::Entry>& entries)
    {
        m_env->cdn.setResponse(path.toUtf8(), Response::ok(zipBytes(m_env->path("scratch.zip"), entries)));
    }

    PackEnvironment::Run install(const LegacyFTB::Modpack& pack, const QString& version = "1.2")
    {
        // The raw task is handed to wrapInstanceTask(), and this function owns only the staging
        // task it gets back.
        auto* task = new LegacyFTB::PackInstallTask(&m_env->nam, pack, version);
        task->setPackName(pack.name, version);
        task->setIcon("default");
        std::unique_ptr<Task> staging(m_env->list->wrapInstanceTask(task));
        // Both spies have to be connected before start(). A task refused at the outset can end
        // inside that call, and waiting for another finished signal would then only use up the 30
        // seconds.
        QSignalSpy finished(staging.get(), &Task::finished);
        QSignalSpy aborted(staging.get(), &Task::aborted);
        staging->start();
        if (finished.isEmpty())
            finished.wait(30000);
        return { staging->wasSuccessful(), !aborted.isEmpty(), staging->failReason() };
    }

private slots:
    void init()
    {
        // The environment comes first, since the server address and the cache folder are taken
        // from it. The base address has to be set before a test starts a task, so that its
        // requests go to the loopback server.
        m_env = std::make_unique<PackEnvironment>();
        m_env->config.setAddress("LEGACY_FTB_CDN_BASE", m_env->cdn.url("/ftb2/").toString());
        m_cache = std::make_unique<HttpMetaCache>(m_env->path("metacache"));
        // The install task caches its archives under this base; downloadsFromItsSourceFolder()
        // looks for the file in the folder given here.
        m_cache->addBase("FTBPacks", m_env->path("cache/FTBPacks"));
        m_env->net.cache = m_cache.get();
        m_retry.asked = 0;
        m_retryScoped = std::make_unique<Net::JobFailurePrompt::Scoped>(&m_retry);
    }

    void cleanup()
    {
        m_retryScoped.reset();
        // The cache saves its index as it goes: before the folder goes.
        m_cache.reset();
        m_env.reset();
    }

    // flawed is compared with hadEmptyVersions. broken is stronger and is expected only where no
    // version can be found at all.
    void readsVersions_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QStringList>("versions");
        QTest::addColumn<bool>("flawed");
        QTest::addColumn<bool>("broken");
        QTest::newRow("listed") << R"(version="2" oldVersions="2;1")" << QStringList{ "2", "1" } << false << false;
        // Without oldVersions the current version becomes the only entry; the pack is marked as
        // flawed but not as broken.
        QTest::newRow("only current") << R"(version="2")" << QStringList{ "2" } << true << false;
        // The text splits into 2, empty, 1 and empty. The empty parts are dropped and mark the
        // pack as flawed. The current version 3 is not added, as the list still has entries.
        QTest::newRow("empty entries") << R"(version="3" oldVersions="2;;1;")" << QStringList{ "2", "1" } << true << false;
        QTest::newRow("nothing") << R"(name="x")" << QStringList{} << true << true;
    }

    void readsVersions()
    {
        QFETCH(QString, attributes);
        LegacyFTB::ModpackList packs;
        // The x element shows that other elements are passed over: the list must hold the one
        // modpack and nothing else.
        QVERIFY(LegacyFTB::PackFetchTask::parsePackList("<modpacks><x/>" + packElement(attributes) + "</modpacks>",
                                                        LegacyFTB::PackSource::ThirdParty, packs));
        QCOMPARE(packs.size(), 1);
        QTEST(packs[0].oldVersions, "versions");
        QTEST(packs[0].hadEmptyVersions, "flawed");
        QTEST(packs[0].broken, "broken");
        QCOMPARE(packs[0].source, LegacyFTB::PackSource::ThirdParty);
    }

    void readsEveryAttribute()
    {
        LegacyFTB::ModpackList packs;
        QVERIFY(LegacyFTB::PackFetchTask::parsePackList(
            R"(<modpacks><modpack name="Pack" author="A" version="1.2" repoVersion="1_2" logo="pack.png" url="Pack.zip" image="i.png" dir="Pack" mcVersion="1.21.11" serverPack="" description="d" mods="A; B" oldVersions="1.2;1.1"/></modpacks>)",
            LegacyFTB::PackSource::Public, packs));
        QCOMPARE(packs.size(), 1);
        const LegacyFTB::Modpack& p = packs[0];
        QCOMPARE(p.name, "Pack");
        QCOMPARE(p.author, "A");
        QCOMPARE(p.version, "1.2");
        QCOMPARE(p.logo, "pack.png");
        QCOMPARE(p.url, "Pack.zip");
        QCOMPARE(p.dir, "Pack");
        QCOMPARE(p.mcVersion, "1.21.11");
        QCOMPARE(p.description, "d");
        QCOMPARE(p.mods, "A; B");
        QCOMPARE(p.oldVersions, QStringList({ "1.2", "1.1" }));
        // The code belongs to packs fetched privately, so a public list leaves it empty.
        QVERIFY(p.packCode.isEmpty());

        LegacyFTB::ModpackList untouched;
        // The modpacks element is never closed. The call has to return false and leave the list
        // empty, although a complete modpack element came before the error.
        QVERIFY(!LegacyFTB::PackFetchTask::parsePackList("<modpacks><modpack name='a'/>", LegacyFTB::PackSource::Public,
                                                         untouched));
        QVERIFY(untouched.isEmpty());
    }

    void fetchesBothLists_data()
    {
        QTest::addColumn<QByteArray>("publicBody");
        QTest::addColumn<QByteArray>("thirdPartyBody");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("thirdPartyRead");
        // The name of the root element does not matter: m is read like modpacks.
        QTest::newRow("both read") << QByteArray("<modpacks><modpack name='a'/></modpacks>")
                                   << QByteArray("<m><modpack name='b'/><modpack name='c'/></m>") << QString() << 2;
        // A list without packs is a success, but an empty body, as in the last row, is not XML and
        // counts as a failure.
        QTest::newRow("empty lists") << QByteArray("<modpacks/>") << QByteArray("<modpacks/>") << QString() << 0;
        QTest::newRow("public broken") << QByteArray("<modpacks>") << QByteArray("<m><modpack name='b'/></m>")
                                       << "Failed to download some pack lists: Public Packs" << 1;
        // The names of failed lists are joined by a line break, a dash and a space, with the
        // public list first.
        QTest::newRow("both broken") << QByteArray("<") << QByteArray("")
                                     << "Failed to download some pack lists: Public Packs\n- Third Party Packs" << 0;
    }

    void fetchesBothLists()
    {
        QFETCH(QByteArray, publicBody);
        QFETCH(QByteArray, thirdPartyBody);
        QFETCH(QString, failure);
        m_env->cdn.setResponse("/ftb2/static/modpacks.xml", Response::ok(publicBody));
        m_env->cdn.setResponse("/ftb2/static/thirdparty.xml", Response::ok(thirdPartyBody));
        LegacyFTB::PackFetchTask task(&m_env->nam);
        QSignalSpy finished(&task, &LegacyFTB::PackFetchTask::finished);
        QSignalSpy failed(&task, &LegacyFTB::PackFetchTask::failed);
        task.fetch();
        // The wait ends at the first signal of either kind; a single one reports on both lists.
        QTRY_VERIFY(finished.size() + failed.size() == 1);
        if (failure.isEmpty()) {
            // The third-party list is the signal's second argument.
            const auto thirdParty = finished[0][1].value<LegacyFTB::ModpackList>();
            QTEST(int(thirdParty.size()), "thirdPartyRead");
            QVERIFY(thirdParty.isEmpty() || thirdParty[0].source == LegacyFTB::PackSource::ThirdParty);
        } else {
            QCOMPARE(failed[0][0].toString(), failure);
        }
    }

    void listFailureAsksToRetryButPrivateDoesNot()
    {
        m_env->cdn.setResponse("/ftb2/static/modpacks.xml", Response::withStatus(404));
        m_env->cdn.setResponse("/ftb2/static/thirdparty.xml", Response::ok("<m/>"));
        LegacyFTB::PackFetchTask task(&m_env->nam);
        QSignalSpy failed(&task, &LegacyFTB::PackFetchTask::failed);
        QSignalSpy privateFailed(&task, &LegacyFTB::PackFetchTask::privateFileDownloadFailed);
        // The private fetch runs first and to its end, so the count of 0 belongs to it alone and
        // the later 1 to the list fetch. The failure signal carries the code as its second
        // argument.
        task.fetchPrivate({ "missing" });
        QTRY_COMPARE(privateFailed.size(), 1);
        QCOMPARE(privateFailed[0][1].toString(), "missing");
        QCOMPARE(m_retry.asked, 0);
        task.fetch();
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(m_retry.asked, 1);
    }

    void fetchesSeveralPrivateCodes()
    {
        m_env->cdn.setResponse("/ftb2/static/one.xml", Response::ok("<m><modpack name='a'/><modpack name='b'/></m>"));
        m_env->cdn.setResponse("/ftb2/static/two.xml", Response::ok("<m><modpack name='c'/></m>"));
        m_env->cdn.setResponse("/ftb2/static/bad.xml", Response::ok("<m><modpack"));
        LegacyFTB::PackFetchTask task(&m_env->nam);
        QSignalSpy packs(&task, &LegacyFTB::PackFetchTask::privateFileDownloadFinished);
        QSignalSpy privateFailed(&task, &LegacyFTB::PackFetchTask::privateFileDownloadFailed);
        // An empty list of codes must send nothing: the three requests counted below are those for
        // one, bad and two.
        task.fetchPrivate({});
        task.fetchPrivate({ "one", "bad", "two" });
        QTRY_COMPARE(m_env->cdn.requests().size(), 3);
        // One signal comes per pack, not per code: a and b from one, c from two. The map then ties
        // each pack to the code that brought it.
        QTRY_COMPARE(packs.size(), 3);
        QMap<QString, QString> codes;
        for (const auto& signal : packs) {
            const auto pack = signal[0].value<LegacyFTB::Modpack>();
            QCOMPARE(pack.source, LegacyFTB::PackSource::Private);
            codes.insert(pack.name, pack.packCode);
        }
        QCOMPARE(codes, (QMap<QString, QString>{ { "a", "one" }, { "b", "one" }, { "c", "two" } }));
        // bad.xml arrives but cannot be parsed, and that raises neither a pack signal nor the
        // private failure signal.
        QVERIFY(privateFailed.isEmpty());
    }

    void downloadsFromItsSourceFolder_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("address");
        QTest::newRow("public") << int(LegacyFTB::PackSource::Public) << "/ftb2/modpacks/D/1_2/U.zip";
        QTest::newRow("third party") << int(LegacyFTB::PackSource::ThirdParty) << "/ftb2/modpacks/D/1_2/U.zip";
        // Private packs have a server folder of their own, while third-party packs share modpacks
        // with the public ones.
        QTest::newRow("private") << int(LegacyFTB::PackSource::Private) << "/ftb2/privatepacks/D/1_2/U.zip";
    }

    void downloadsFromItsSourceFolder()
    {
        QFETCH(int, source);
        QFETCH(QString, address);
        // The jar in instMods gives the installer a method to use, so the run gets past the
        // install step to the check of the staged folder.
        serveZip(address, { Fixture::file("instMods/a.jar", "jar"), Fixture::file("minecraft/options.txt", "o") });
        // Past the install step the pin check refuses every legacy pack: it has
        // no Fabric loader.
        const auto run = install(pack(LegacyFTB::PackSource(source)));
        QVERIFY(!run.succeeded);
        // The gate's text for the pack's first jar mod, named by a fresh id.
        QVERIFY2(run.reason.startsWith("Unsupported component: custom.jarmod."), qPrintable(run.reason));
        QCOMPARE(m_env->cdn.requestCount(address.toUtf8()), 1);
        // The path in the cache is the same for all three sources, and the archive stays there
        // although the install was refused.
        QVERIFY(QFileInfo(m_env->path("cache/FTBPacks/D/1_2/U.zip")).isFile());
        QVERIFY(m_env->instanceFolders().isEmpty());
        QVERIFY(m_env->nothingLeft());
    }

    void installStepOutcomes_data()
    {
        QTest::addColumn<QList<Fixture::Entry>>("entries");
        QTest::addColumn<QString>("failure");
        // The forge library is the second entry, so the search has to go past org.x:y:1 to find
        // it.
        const QByteArray forge = R"({"libraries": [{"name": "org.x:y:1"}, {"name": "net.minecraftforge:forge:1.21.11-47.2.0-1.21.11"}]})";
        QTest::newRow("forge in pack.json") << QList<Fixture::Entry>{ Fixture::file("minecraft/pack.json", forge) }
                                            << QString();
        QTest::newRow("instMods only") << QList<Fixture::Entry>{ Fixture::file("instMods/a.jar", "jar") } << QString();
        // There is neither a forge library nor an instMods folder, so nothing tells how to install
        // the pack.
        QTest::newRow("no method") << QList<Fixture::Entry>{ Fixture::file("minecraft/pack.json", R"({"libraries": []})") }
                                   << "No installation method found!";
        // An archive without a minecraft folder ends with the same message and not with an
        // extraction error.
        QTest::newRow("empty archive") << QList<Fixture::Entry>{ Fixture::file("readme.txt", "") }
                                       << "No installation method found!";
        // The jar by itself would install, as the instMods row shows, so the failure comes from
        // the entry with the leading dots.
        QTest::newRow("entry leaving") << QList<Fixture::Entry>{ Fixture::file("instMods/a.jar", "jar"),
                                                                 Fixture::file("../x", "x") }
                                       << "Failed to extract modpack";
        QTest::newRow("link leading out") << QList<Fixture::Entry>{ Fixture::file("instMods/a.jar", "jar"),
                                                                    Fixture::symlink("minecraft/out", "../../../canary") }
                                          << "Failed to extract modpack";
        // Within the archive ../instMods is a folder that exists, so extraction accepts the link.
        // Once the minecraft folder has been moved to its place, the same relative path leads out
        // of it, and the install has to refuse it then.
        QTest::newRow("link leaving after the move")
            << QList<Fixture::Entry>{ Fixture::file("instMods/a.jar", "jar"), Fixture::symlink("minecraft/up", "../instMods") }
            << "link that leads outside";
    }

    void installStepOutcomes()
    {
        QFETCH(QList<Fixture::Entry>, entries);
        QFETCH(QString, failure);
        // Lies outside the staged instance and is compared again at the end of every row, so a
        // write that got out through a link would show. It is closed before the install runs, so
        // that its bytes are on disk by then.
        QFile canary(m_env->path("canary"));
        QVERIFY(canary.open(QIODevice::WriteOnly));
        canary.write("keep");
        canary.close();
        serveZip("/ftb2/modpacks/D/1_2/U.zip", entries);

        // Let the staged folder through so the install step's own outcome shows.
        QStringList components;
        // A non-empty answer refuses the folder and an empty one accepts it. This is the moment to
        // look at the staged folder before it becomes an instance: pack.json and the unzip folder
        // must be gone, and the text tells which one was left.
        m_env->policy.validator = [&components](const QString& folder) -> QString {
            components = QDir(folder + "/patches").entryList(QDir::Files);
            if (QFile::exists(folder + "/minecraft/pack.json"))
                return "pack.json left";
            if (QDir(folder + "/unzip").exists())
                return "unzip left";
            return QString();
        };
        const auto run = install(pack());
        // An empty failure text marks a row that has to succeed and give exactly one instance.
        if (failure.isEmpty()) {
            QVERIFY2(run.succeeded, qPrintable(run.reason));
            QCOMPARE(m_env->instanceFolders().size(), 1);
        } else {
            QVERIFY(!run.succeeded);
            QVERIFY2(run.reason.contains(failure), qPrintable(run.reason));
            QVERIFY(m_env->instanceFolders().isEmpty());
        }
        QCOMPARE(readAll(m_env->path("canary")), QByteArray("keep"));
    }

    void refusesCachePathOutsideItsBase_data()
    {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("url");
        // The cache path is made of dir, version and url. With this dir it begins two levels above
        // the base. In the second row D/1_2/../../../y.zip takes two steps back to the base and a
        // third one out of it.
        QTest::newRow("dir") << "../../x" << "U.zip";
        QTest::newRow("url") << "D" << "../../../y.zip";
    }

    void refusesCachePathOutsideItsBase()
    {
        QFETCH(QString, dir);
        QFETCH(QString, url);
        LegacyFTB::Modpack p = pack();
        p.dir = dir;
        p.url = url;
        const auto run = install(p);
        QVERIFY(!run.succeeded);
        QVERIFY(run.reason.contains("outside the download cache"));
        // The refusal has to come before the download, so the server must not see a single
        // request.
        QVERIFY(m_env->cdn.requests().isEmpty());
    }

    void abortsWhileDownloading()
    {
        // A stalled response keeps the download open, so abort() has a running transfer to stop.
        Response stalled;
        stalled.stall = true;
        m_env->cdn.setResponse("/ftb2/modpacks/D/1_2/U.zip", stalled);
        // install() would block until the task ends, but this test needs to act on the staging
        // task while it runs, so it does the wrapping itself.
        auto* task = new LegacyFTB::PackInstallTask(&m_env->nam, pack(), "1.2");
        task->setPackName("Legacy", "1.2");
        std::unique_ptr<Task> staging(m_env->list->wrapInstanceTask(task));
        QSignalSpy aborted(staging.get(), &Task::aborted);
        staging->start();
        // The request has to reach the server first; only then is the download known to be under
        // way when abort() is called.
        QTRY_COMPARE(m_env->cdn.requests().size(), 1);
        QVERIFY(staging->canAbort());
        staging->abort();
        QTRY_COMPARE(aborted.size(), 1);
        QVERIFY(m_env->instanceFolders().isEmpty());
    }
};

// The tests draw nothing, so a core application with its event loop is enough for the network and
// the signals.
QTEST_GUILESS_MAIN(LegacyFTBTest)
#include "LegacyFTBTest.moc"
