// Builds the launch profile of a component list whose version files hold 300
// libraries, loaded from the local metadata cache, and times the first
// getProfile with classPath and nativeJars.
// Usage: game-bench [libraries] [rounds]
// Every round drops the cached launch profile first; the best warm round (the
// version files are parsed and in memory after loading) is printed with the
// cost per library and the ratio to the 20 ms goal. Exits with 2 when missed.

#include "support/MetaTree.h"

#include "core/settings/INISettingsObject.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "meta/LaunchProfile.h"
#include "meta/MetaEnvironment.h"
#include "meta/MetaIndex.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

struct BenchMetaEnvironment : Meta::MetaEnvironment {
    Meta::Index* index = nullptr;
    // Nothing listens there: every load must come from the local cache.
    QString metaUrlOverride() const override { return QStringLiteral("http://127.0.0.1:9/v1/"); }
    bool metaRefreshOnLaunch() const override { return false; }
    Meta::Index* metadataIndex() override { return index; }
};

struct BenchNetEnvironment : Net::Environment {
    HttpMetaCache* cache = nullptr;
    HttpMetaCache* metacache() override { return cache; }
};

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
        QJsonObject file = QJsonDocument::fromJson(base.versionFile(uid, version)).object();
        file.insert("libraries", libraries(group, perSmall, uid == QStringLiteral("org.lwjgl3") ? 5 : 0));
        full.addVersion(file);
    }
    return full;
}

bool runLocal(Task::Ptr task)
{
    if (!task->isFinished()) {
        QEventLoop loop;
        QObject::connect(task.get(), &Task::finished, &loop, &QEventLoop::quit);
        task->start();
        if (!task->isFinished())
            loop.exec();
    }
    return task->wasSuccessful();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int total = argc > 1 ? QString(argv[1]).toInt() : 300;
    const int rounds = argc > 2 ? QString(argv[2]).toInt() : 20;
    QLoggingCategory::setFilterRules("*.debug=false\n*.info=false");

    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    HttpMetaCache cache(dir.filePath("metacache"));
    cache.addBase("meta", dir.filePath("meta"));
    BenchNetEnvironment net;
    net.cache = &cache;
    Net::Environment::Scoped netInstalled(&net);
    auto index = std::make_unique<Meta::Index>();
    BenchMetaEnvironment meta;
    meta.index = index.get();
    Meta::MetaEnvironment::Scoped metaInstalled(&meta);

    const MetaTree metadata = tree(total);
    if (!metadata.writeTo(dir.filePath("meta"))) {
        std::fprintf(stderr, "cannot write the metadata cache\n");
        return 1;
    }

    QElapsedTimer loading;
    loading.start();
    bool loaded = runLocal(index->loadTask(Net::Mode::Offline));
    const QStringList uids = metadata.uids();
    const QMap<QString, QString> versions{ { "net.minecraft", "1.21.11" },
                                           { "org.lwjgl3", "3.3.3" },
                                           { "net.fabricmc.intermediary", "1.21.11" },
                                           { "net.fabricmc.fabric-loader", "0.18.1" } };
    for (const QString& uid : uids) {
        loaded = loaded && runLocal(index->get(uid)->loadTask(Net::Mode::Offline));
        loaded = loaded && runLocal(index->get(uid, versions.value(uid))->loadTask(Net::Mode::Offline));
    }

    const QString folder = dir.filePath("instances/bench");
    QDir().mkpath(folder);
    QFile list(folder + "/vrk-pack.json");
    list.open(QIODevice::WriteOnly);
    list.write(R"({"formatVersion": 1, "components": [
        {"uid": "org.lwjgl3", "version": "3.3.3", "dependencyOnly": true},
        {"uid": "net.minecraft", "version": "1.21.11", "important": true},
        {"uid": "net.fabricmc.intermediary", "version": "1.21.11", "dependencyOnly": true},
        {"uid": "net.fabricmc.fabric-loader", "version": "0.18.1"}]})");
    list.close();

    INISettingsObject global(dir.filePath("global.cfg"));
    global.registerSetting("JavaArchitecture", "64");
    global.registerSetting("JavaRealArchitecture", "amd64");
    MinecraftInstance instance(&global, std::make_shared<INISettingsObject>(folder + "/instance.cfg"), folder);
    instance.registerInstanceSettings();
    PackProfile* components = instance.getPackProfile();
    loaded = loaded && components->reload(Net::Mode::Offline) && !components->getCurrentTask();
    const double loadMs = double(loading.nsecsElapsed()) / 1e6;
    if (!loaded) {
        std::fprintf(stderr, "the component list did not load from the local metadata cache\n");
        return 1;
    }

    qint64 best = -1;
    qsizetype jars = 0;
    qsizetype natives = 0;
    for (int round = 0; round < rounds + 1; ++round) {
        components->invalidateLaunchProfile();
        QElapsedTimer timer;
        timer.start();
        components->getProfile();
        jars = instance.classPath().size();
        natives = instance.nativeJars().size();
        const qint64 elapsed = timer.nsecsElapsed();
        // The first round is the cold one.
        if (round > 0 && (best < 0 || elapsed < best))
            best = elapsed;
    }

    const double ms = double(best) / 1e6;
    const double goal = 20.0;
    std::printf("metadata from the local cache and component list: %.1f ms\n", loadMs);
    std::printf("launch profile + classPath + nativeJars (%d libraries, %lld jars, %lld natives): %.3f ms "
                "(best of %d warm rounds)\n",
                total, qlonglong(jars), qlonglong(natives), ms, rounds);
    std::printf("per library: %.2f us\n", ms * 1000.0 / total);
    std::printf("ratio to the %.0f ms goal: %.3f\n", goal, ms / goal);
    return ms < goal ? 0 : 2;
}
