// Figures of the game instance. Each prints its time, a cost per item and the
// ratio to its goal, and exits with 2 when the goal is missed.
//   game-bench profile [libraries] [rounds]: the launch profile of a component
//     list whose version files hold that many libraries, loaded from the local
//     metadata cache: getProfile with classPath and nativeJars, best warm
//     round (goal: under 20 ms).
//   game-bench texts [libraries] [mods] [rounds]: javaArguments,
//     minecraftArguments and createLaunchScript with a session, and
//     launchDescription, the profile cached (goal: under 5 ms a round).
//   game-bench mirror <folder>: writes the fixture's metadata under <folder>/v1.
//   game-bench resolve <base address>: resolves the game with the Fabric loader
//     to the four-component list from the metadata service at the address,
//     cold (empty cache) and warm (metadata in memory); goals 200 ms and 10 ms.

#include "support/MetaTree.h"

#include "content/ModFolderModel.h"
#include "core/archives/ArchiveWriter.h"
#include "core/settings/INISettingsObject.h"
#include "auth/AuthSession.h"
#include "game/ComponentUpdateTask.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "meta/LaunchProfile.h"
#include "meta/MetaEnvironment.h"
#include "meta/MetaIndex.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"

#include "BenchVerdict.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// Measures how fast an instance turns component metadata into a launch profile, launch texts and a
// resolved component list. The measuring modes share BenchData, which installs a download cache, a
// counting network and a metadata index for the code under test to find. The profile and texts
// modes write a generated metadata tree into the local cache, load it offline and then time
// repeated rounds, dropping the first. The resolve mode leaves that cache empty and goes through
// the network twice with the same index, so its second run finds what the first one loaded. main
// picks the mode, and report turns a time into the exit code.
struct BenchMetaEnvironment : Meta::MetaEnvironment {
    Meta::Index* index = nullptr;
    // By default nothing listens there: every load must come from the local cache.
    QString base = QStringLiteral("http://127.0.0.1:9/v1/");
    bool refresh = false;
    QString metaUrlOverride() const override { return base; }
    bool metaRefreshOnLaunch() const override { return refresh; }
    Meta::Index* metadataIndex() override { return index; }
};

// Counts the requests it sends.
class CountingNetwork : public QNetworkAccessManager {
public:
    int requests = 0;

protected:
    // get, head, post and the other request calls of QNetworkAccessManager all come through this
    // virtual, so one override counts them all.
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override
    {
        ++requests;
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};

struct BenchNetEnvironment : Net::Environment {
    // Borrowed from BenchData, which owns the cache and sets this before the environment is
    // installed.
    HttpMetaCache* cache = nullptr;
    CountingNetwork manager;
    HttpMetaCache* metacache() override { return cache; }
    QNetworkAccessManager* network() override { return &manager; }
};

// A data folder made current, the download cache, the two environments and
// a metadata index, for the program's lifetime.
struct BenchData {
    // Members are destroyed in reverse order: the two installed scopes go before the index, the
    // environments and the cache they refer to, and the folder goes last. Keep that order when
    // adding members.
    QTemporaryDir dir;
    std::unique_ptr<HttpMetaCache> cache;
    BenchNetEnvironment net;
    BenchMetaEnvironment meta;
    std::unique_ptr<Meta::Index> index;
    std::unique_ptr<Net::Environment::Scoped> netInstalled;
    std::unique_ptr<Meta::MetaEnvironment::Scoped> metaInstalled;
    INISettingsObject global{ QStringLiteral("global.cfg") };

    BenchData()
    {
        QDir::setCurrent(dir.path());
        cache = std::make_unique<HttpMetaCache>(dir.filePath("metacache"));
        // loadLocal writes its tree to this same folder, which is how an offline load finds the
        // files. Both paths have to change together.
        cache->addBase("meta", dir.filePath("meta"));
        cache->addBase("libraries", dir.filePath("libraries"));
        // The pointer is set before the environment is installed, so nobody can look up a null
        // cache. The metadata environment below follows the same order with its index.
        net.cache = cache.get();
        netInstalled = std::make_unique<Net::Environment::Scoped>(&net);
        index = std::make_unique<Meta::Index>();
        meta.index = index.get();
        metaInstalled = std::make_unique<Meta::MetaEnvironment::Scoped>(&meta);
        global.registerSetting("JavaArchitecture", "64");
        global.registerSetting("JavaRealArchitecture", "amd64");
    }

    // An instance folder with this component list.
    std::unique_ptr<MinecraftInstance> instance(const QString& id, const QByteArray& components)
    {
        const QString folder = dir.filePath("instances/" + id);
        QDir().mkpath(folder);
        QFile list(folder + "/vrk-pack.json");
        list.open(QIODevice::WriteOnly);
        list.write(components);
        // Closing flushes the list to disk before an instance is created on the folder.
        list.close();
        auto made = std::make_unique<MinecraftInstance>(&global, std::make_shared<INISettingsObject>(folder + "/instance.cfg"),
                                                        folder);
        made->registerInstanceSettings();
        return made;
    }
};

// These versions must match those in tree() and in the map of loadLocal, or the offline load has
// no file for a component.
const QByteArray fourComponents = R"({"formatVersion": 1, "components": [
    {"uid": "org.lwjgl3", "version": "3.3.3", "dependencyOnly": true},
    {"uid": "net.minecraft", "version": "1.21.11", "important": true},
    {"uid": "net.fabricmc.intermediary", "version": "1.21.11", "dependencyOnly": true},
    {"uid": "net.fabricmc.fabric-loader", "version": "0.18.1"}]})";

// The comparison is strict, so a time equal to the goal misses it. 25 ms against 20 prints a ratio
// of 1.250 and returns 2, which the callers pass on as the exit code.
int report(const char* what, double ms, double goal)
{
    return benchVerdict(ms < goal, "%s: %.3f ms, ratio %.3f to the goal (target under %.0f ms)", what, ms, ms / goal, goal) ? 0 : 2;
}

// Entry 9 of a group becomes group:library-9:1.2.0, since 9 % 7 is 2. The index in the name keeps
// entries distinct within a group. The first entries, as many as natives says, also carry a Linux
// natives classifier.
QJsonArray libraries(const QString& group, int count, int natives)
{
    QJsonArray result;
    for (int i = 0; i < count; ++i) {
        QJsonObject library{ { "name", QString("%1:library-%2:1.%3.0").arg(group).arg(i).arg(i % 7) } };
        if (i < natives)
            library.insert("natives", QJsonObject{ { "linux", "natives-linux" } });
        result.append(library);
    }
    return result;
}

// The game with most of the libraries, LWJGL, the mappings and the loader.
MetaTree tree(int total)
{
    const int perSmall = 10;
    QJsonObject game = MetaTree::minecraftVersion();
    game.insert("libraries", libraries("com.example.game", total - 3 * perSmall, 20));
    const MetaTree base = MetaTree::game();
    MetaTree full;
    full.addVersion(game);
    for (const auto& [uid, version, group] : { std::tuple{ "org.lwjgl3", "3.3.3", "org.lwjgl" },
                                               std::tuple{ "net.fabricmc.intermediary", "1.21.11", "net.fabricmc" },
                                               std::tuple{ "net.fabricmc.fabric-loader", "0.18.1", "net.fabricmc.l" } }) {
        // Starts from the fixture's own version file and replaces just the libraries, so its other
        // fields stay as they were.
        QJsonObject file = QJsonDocument::fromJson(base.versionFile(uid, version)).object();
        file.insert("libraries", libraries(group, perSmall, uid == QStringLiteral("org.lwjgl3") ? 5 : 0));
        full.addVersion(file);
    }
    return full;
}

// Blocks until the task ends and returns its success. A task that has already finished is not
// started again; its earlier result is returned.
bool run(Task::Ptr task)
{
    if (!task->isFinished()) {
        QEventLoop loop;
        QObject::connect(task.get(), &Task::finished, &loop, &QEventLoop::quit);
        task->start();
        // start() may finish the task before it returns. The quit signal would then reach a loop
        // that is not running yet, and exec() would wait forever without this second check.
        if (!task->isFinished())
            loop.exec();
    }
    return task->wasSuccessful();
}


// Loads the tree from the local cache into the index; false when it does not load.
bool loadLocal(BenchData& data, const MetaTree& metadata)
{
    if (!metadata.writeTo(data.dir.filePath("meta")))
        return false;
    // The index is loaded first, then for each uid its version list and the version file. After a
    // failure the && chain skips the remaining loads.
    bool loaded = run(data.index->loadTask(Net::Mode::Offline));
    // A uid added to the tree needs its version here too, as the loop below looks up each one in
    // this map.
    const QMap<QString, QString> versions{ { "net.minecraft", "1.21.11" },
                                           { "org.lwjgl3", "3.3.3" },
                                           { "net.fabricmc.intermediary", "1.21.11" },
                                           { "net.fabricmc.fabric-loader", "0.18.1" } };
    for (const QString& uid : metadata.uids()) {
        loaded = loaded && run(data.index->get(uid)->loadTask(Net::Mode::Offline));
        loaded = loaded && run(data.index->get(uid, versions.value(uid))->loadTask(Net::Mode::Offline));
    }
    return loaded;
}

int profileFigure(int total, int rounds)
{
    BenchData data;
    QElapsedTimer loading;
    loading.start();
    bool loaded = loadLocal(data, tree(total));
    auto instance = data.instance("bench", fourComponents);
    PackProfile* components = instance->getPackProfile();
    // The offline reload has to complete on the spot: a task still pending afterwards means the
    // list is not ready, and it is treated as a failure.
    loaded = loaded && components->reload(Net::Mode::Offline) && !components->getCurrentTask();
    const double loadMs = double(loading.nsecsElapsed()) / 1e6;
    if (!loaded) {
        std::fprintf(stderr, "the component list did not load from the local metadata cache\n");
        return 1;
    }

    qint64 best = -1;
    qsizetype jars = 0;
    qsizetype natives = 0;
    // One round more than asked for, since round 0 warms things up and is left out of the best
    // time.
    for (int round = 0; round < rounds + 1; ++round) {
        // Drops the cached profile ahead of the timer, so every round pays for building it again.
        components->invalidateLaunchProfile();
        QElapsedTimer timer;
        timer.start();
        components->getProfile();
        jars = instance->classPath().size();
        natives = instance->nativeJars().size();
        const qint64 elapsed = timer.nsecsElapsed();
        // The first round is the cold one.
        if (round > 0 && (best < 0 || elapsed < best))
            best = elapsed;
    }

    // Nanoseconds to milliseconds: 12,500,000 becomes 12.5 ms, which over 300 libraries prints as
    // 41.67 us each.
    const double ms = double(best) / 1e6;
    std::printf("metadata from the local cache and component list: %.1f ms\n", loadMs);
    std::printf("launch profile + classPath + nativeJars (%d libraries, %lld jars, %lld natives): %.3f ms "
                "(best of %d warm rounds)\n",
                total, qlonglong(jars), qlonglong(natives), ms, rounds);
    std::printf("per library: %.2f us\n", ms * 1000.0 / total);
    return report("the launch profile", ms, 20.0);
}

// Unlike profileFigure, this never invalidates the profile inside the loop, so the rounds measure
// the building of the texts alone.
int textsFigure(int total, int mods, int rounds)
{
    BenchData data;
    bool loaded = loadLocal(data, tree(total));
    auto instance = data.instance("texts", fourComponents);
    PackProfile* components = instance->getPackProfile();
    loaded = loaded && components->reload(Net::Mode::Offline) && !components->getCurrentTask();
    if (!loaded) {
        std::fprintf(stderr, "the component list did not load from the local metadata cache\n");
        return 1;
    }
    QDir().mkpath(instance->modsRoot());
    // Small real Fabric mods, so the scan reads them instead of logging archive errors.
    for (int i = 0; i < mods; ++i) {
        VRKZip::ArchiveWriter writer(QString("%1/mod-%2.jar").arg(instance->modsRoot()).arg(i));
        const QByteArray manifest =
            QString(R"({"schemaVersion": 1, "id": "mod%1", "version": "1.0.%1", "name": "Mod %1"})").arg(i).toUtf8();
        // The || chain stops at the first step that fails. Closing is part of the check because a
        // jar counts as written only once its archive is completed.
        if (!writer.open() || !writer.addFile("fabric.mod.json", manifest) || !writer.close()) {
            std::fprintf(stderr, "could not write the mod jars\n");
            return 1;
        }
    }
    ModFolderModel* modList = instance->loaderModList();
    {
        QEventLoop loop;
        // Connected before update() so that the finish signal cannot come too early to be noticed.
        // The loop is entered only if update() returns true; otherwise there would be nothing to
        // wait for.
        QObject::connect(modList, &ResourceFolderModel::updateFinished, &loop, &QEventLoop::quit);
        if (modList->update())
            loop.exec();
    }

    auto session = std::make_shared<AuthSession>();
    session->access_token = "a-made-up-access-token";
    session->player_name = "Steve";
    session->uuid = "0123456789abcdef0123456789abcdef";
    // Built from the token and the uuid, so both must be set before this line.
    session->session = AuthSession::sessionText(session->access_token, session->uuid);
    session->user_type = "msa";
    // Builds the profile before timing starts, which leaves it cached for the rounds below.
    components->getProfile();

    qint64 best = -1;
    qsizetype lines = 0;
    for (int round = 0; round < rounds + 1; ++round) {
        QElapsedTimer timer;
        timer.start();
        const QStringList jvm = instance->javaArguments();
        const QStringList game = instance->minecraftArguments(session, nullptr);
        const QString script = instance->createLaunchScript(session, nullptr);
        const QStringList description = instance->launchDescription(session, nullptr);
        const qint64 elapsed = timer.nsecsElapsed();
        // Counted after the clock has been read. The sum goes into the printed figure and has no
        // part in the time.
        lines = jvm.size() + game.size() + script.count(QLatin1Char('\n')) + description.size();
        if (round > 0 && (best < 0 || elapsed < best))
            best = elapsed;
    }
    const double ms = double(best) / 1e6;
    std::printf("launch texts (%d libraries, %lld mods in the list, %lld lines): %.3f ms (best of %d warm rounds)\n",
                total, qlonglong(modList->rowCount()), qlonglong(lines), ms, rounds);
    std::printf("per library: %.2f us\n", ms * 1000.0 / total);
    return report("the launch texts", ms, 5.0);
}

// Writes the fixture's small tree, not the enlarged one from tree(), and returns 1 if that fails.
int writeMirror(const QString& folder)
{
    return MetaTree::game().writeTo(QDir(folder).filePath("v1")) ? 0 : 1;
}

int resolveFigure(const QString& base)
{
    BenchData data;
    // The trailing slash lets file names be appended directly; an address that already ends in one
    // is kept.
    data.meta.base = base.endsWith('/') ? base : base + '/';
    data.meta.refresh = true;
    // Every pass of the update task ends in dependency resolution, which says so.
    static int passes = 0;
    // Replaces the filter rules set in main. The last rule wins over the general ones, so debug
    // messages of this one category reach the handler while the others stay off. The handler
    // prints nothing itself, so from here on Qt's messages, warnings included, are only searched
    // for the pass text.
    QLoggingCategory::setFilterRules("*.debug=false\n*.info=false\nlauncher.instance.profile.resolve.debug=true");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
        if (message.contains(QLatin1String("Resolving dependencies")))
            ++passes;
    });
    // Two components go in and four must come out: resolution has to add LWJGL and the mappings as
    // dependencies.
    const QByteArray asked = R"({"formatVersion": 1, "components": [
        {"uid": "net.minecraft", "version": "1.21.11", "important": true},
        {"uid": "net.fabricmc.fabric-loader", "version": "0.18.1"}]})";

    // Returns the number of components, or -1 if the list does not load, in which case the time
    // keeps its initial 0. The caller's check for four rows catches both that and an incomplete
    // resolution. The timed span covers reading the list as well as resolving it.
    const auto resolve = [&](const QString& id, double* ms) {
        auto instance = data.instance(id, asked);
        PackProfile* components = instance->getPackProfile();
        QElapsedTimer timer;
        timer.start();
        if (!components->load())
            return -1;
        components->resolve(Net::Mode::Online);
        // There may be no task at all, or one that has already finished; waiting in either case
        // would never end. Holding the pointer keeps the task alive while the loop runs.
        if (auto task = components->getCurrentTask()) {
            QEventLoop loop;
            QObject::connect(task.get(), &Task::finished, &loop, &QEventLoop::quit);
            if (!task->isFinished())
                loop.exec();
        }
        *ms = double(timer.nsecsElapsed()) / 1e6;
        return components->rowCount();
    };

    double cold = 0;
    double warm = 0;
    // The cold run has to come first, as it fills the index that both runs share. The warm run
    // uses another id and so begins with its own unresolved two-component list.
    const int coldRows = resolve("cold", &cold);
    const int coldRequests = data.net.manager.requests;
    const int coldPasses = passes;
    passes = 0;
    const int warmRows = resolve("warm", &warm);
    // The request counter runs on through both resolutions, so the cold share is subtracted: 9
    // after the first and 9 after the second means 0 warm requests. The pass counter is reset
    // instead.
    const int warmRequests = data.net.manager.requests - coldRequests;
    if (coldRows != 4 || warmRows != 4) {
        std::fprintf(stderr, "the list did not resolve to four components (%d, %d)\n", coldRows, warmRows);
        return 1;
    }
    std::printf("resolving 1.21.11 with Fabric, cold: %.1f ms, %d requests, %d passes\n", cold, coldRequests,
                coldPasses);
    std::printf("resolving 1.21.11 with Fabric, warm: %.3f ms, %d requests, %d passes\n", warm, warmRequests, passes);
    const int coldResult = report("the cold resolution", cold, 200.0);
    const int warmResult = report("the warm resolution", warm, 10.0);
    // Both results are 0 or 2, so the larger one reports a miss if either goal was missed.
    return std::max(coldResult, warmResult);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules("*.debug=false\n*.info=false");
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0, "profile");
    // The fallback applies when the argument is absent. Position 0 holds the mode, so the numbers
    // begin at 1.
    const auto number = [&args](int at, int fallback) { return args.size() > at ? args.at(at).toInt() : fallback; };
    if (mode == u"profile")
        return profileFigure(number(1, 300), number(2, 20));
    if (mode == u"texts")
        return textsFigure(number(1, 300), number(2, 100), number(3, 20));
    // Without its folder this mode falls through to the usage text and exit code 1, as resolve
    // does without an address.
    if (mode == u"mirror" && args.size() > 1)
        return writeMirror(args.at(1));
    if (mode == u"resolve" && args.size() > 1)
        return resolveFigure(args.at(1));
    std::fprintf(stderr, "usage: game-bench profile|texts|mirror <folder>|resolve <base address> [...]\n");
    return 1;
}
