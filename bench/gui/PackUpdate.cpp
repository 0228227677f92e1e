// Updates an installed Modrinth pack instance (built as gui-pack-update) or
// CurseForge pack instance (gui-flame-pack-update, with
// PACK_UPDATE_CURSEFORGE) to a version whose overrides hold GUI_UPDATE_MB
// (default 500) MiB in files of GUI_UPDATE_FILE_MB (default 4) MiB, through
// the staging step as a new-instance page runs it (import, extraction,
// overrides placed, old files removed, the staged folder laid over the
// installed one), under the heartbeat probe.

#include "HeartbeatProbe.h"

#include "core/archives/ArchiveWriter.h"
#include "modpacks/PackFixtures.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

using namespace pack_fixtures;

namespace {

// Writes two versions of one pack, installs the first, then measures the second being imported
// over it. Which pack format is built is settled at compile time: the block under
// PACK_UPDATE_CURSEFORGE supplies the names and the index function that writePack and main use, so
// the rest is the same for both. The two runs share one PackEnvironment, and the first must have
// ended well before the second can count as an update. Success is judged by the folders and files
// left behind as well as by the task's own answer.
[[maybe_unused]] QByteArray packIndex(const QString& version)
{
    // The file list is empty, so everything the pack installs has to come from its overrides.
    const QJsonObject index{ { "formatVersion", 1 },
                             { "game", "minecraft" },
                             { "versionId", version },
                             { "name", "Bench" },
                             { "files", QJsonArray{} },
                             { "dependencies", QJsonObject{ { "minecraft", "1.21.11" }, { "fabric-loader", "0.16.10" } } } };
    return QJsonDocument(index).toJson();
}

// A CurseForge manifest listing no files, its overrides in "overrides".
[[maybe_unused]] QByteArray packManifest(const QString& version)
{
    // The loader's name and version are one string here, where packIndex has them as a key and its
    // value.
    const QJsonObject loader{ { "id", "fabric-0.16.10" }, { "primary", true } };
    const QJsonObject manifest{ { "manifestType", "minecraftModpack" },
                                { "manifestVersion", 1 },
                                { "name", "Bench" },
                                { "version", version },
                                { "author", "bench" },
                                { "minecraft", QJsonObject{ { "version", "1.21.11" }, { "modLoaders", QJsonArray{ loader } } } },
                                { "files", QJsonArray{} },
                                { "overrides", "overrides" } };
    return QJsonDocument(manifest).toJson();
}

#ifdef PACK_UPDATE_CURSEFORGE
// Each branch must define the same four names. Only one of the two index builders is called in a
// build, hence maybe_unused on both.
const char* const scenario = "flame-pack-update";
const QString packSuffix = QStringLiteral(".zip");
const QString indexName = QStringLiteral("manifest.json");
QByteArray packIndexFile(const QString& version) { return packManifest(version); }
#else
const char* const scenario = "pack-update";
const QString packSuffix = QStringLiteral(".mrpack");
const QString indexName = QStringLiteral("modrinth.index.json");
QByteArray packIndexFile(const QString& version) { return packIndex(version); }
#endif

// A pack whose overrides are the files below folder.
bool writePack(const QString& pack, const QString& version, const QString& folder, const QStringList& files)
{
    VRKZip::ArchiveWriter zip(pack);
    if (!zip.open() || !zip.addFile(indexName, packIndexFile(version)))
        return false;
    for (const QString& file : files) {
        // The file keeps its path below folder, so config/old.txt is stored as
        // overrides/config/old.txt.
        if (!zip.addFile(QDir(folder).filePath(file), QStringLiteral("overrides/") + file))
            return false;
    }
    // Closing can fail too, so its result decides whether the pack counts as written.
    return bool(zip.close());
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    GuiBench::quietLogs();
    const qint64 totalBytes = GuiBench::envNumber("GUI_UPDATE_MB", 500, 24) * 1024 * 1024;
    // At least 1 MiB, because the loop that writes the files advances by this amount and would
    // never end on zero.
    const qint64 fileBytes = std::max<qint64>(1, GuiBench::envNumber("GUI_UPDATE_FILE_MB", 4, 4)) * 1024 * 1024;

    PackEnvironment env;
    // Set before any task runs, so that lookups made during both imports get an answer.
    env.api.setHandler(answerModrinthLookup);
    const QString sources = env.path(QStringLiteral("sources"));
    // This file is in the first version only, so the update has to remove it.
    QStringList oldFiles{ QStringLiteral("config/old.txt") };
    QStringList newFiles;
    if (!GuiBench::writeFile(sources + "/v1/config/old.txt", 64, 1))
        return 1;
    // The total is rounded up to whole files: 500 MiB in files of 4 MiB makes 125, while 10 MiB
    // would make 3 files holding 12 MiB.
    for (qint64 written = 0, i = 0; written < totalBytes; written += fileBytes, ++i) {
        // The files are spread over eight folders; number 9 becomes resourcepacks/pack1/big9.zip.
        const QString name = QStringLiteral("resourcepacks/pack%1/big%2.zip").arg(i % 8).arg(i);
        if (!GuiBench::writeFile(sources + "/v2/" + name, fileBytes, int(i)))
            return 1;
        newFiles << name;
    }
    const QString v1 = env.path(QStringLiteral("bench-v1") + packSuffix);
    const QString v2 = env.path(QStringLiteral("bench-v2") + packSuffix);
    if (!writePack(v1, QStringLiteral("1"), sources + "/v1", oldFiles) ||
        !writePack(v2, QStringLiteral("2"), sources + "/v2", newFiles)) {
        std::fprintf(stderr, "cannot write the packs\n");
        return 1;
    }
    // The packs hold their own copies by now, so the loose files can go before anything is
    // measured.
    QDir(sources).removeRecursively();

    // The installed version, then its update measured.
    const auto runImport = [&env](const QString& pack) {
        auto* task = new InstanceImportTask(QUrl::fromLocalFile(pack), false, nullptr, {});
        task->setPackName(QStringLiteral("Bench"), QString());
        task->setIcon(QStringLiteral("default"));
        // The caller owns the wrapped task, and it is the wrapper, not the import task inside,
        // that is started, waited for and asked how it went.
        return std::unique_ptr<Task>(env.list->wrapInstanceTask(task));
    };
    {
        // Held in a scope of its own, so the first task is destroyed before the list is loaded
        // again and the update is made.
        auto install = runImport(v1);
        install->start();
        if (!GuiBench::waitUntil([&] { return install->isFinished(); }, 600000) || !install->wasSuccessful()) {
            std::fprintf(stderr, "the first install failed: %s\n", qPrintable(install->failReason()));
            return 1;
        }
    }
    env.list->loadList();

    auto update = runImport(v2);
    HeartbeatProbe probe;
    probe.start();
    update->start();
    const bool ended = GuiBench::waitUntil([&] { return update->isFinished(); }, 1200000);
    probe.stop();
    // There must still be exactly one instance folder: a second would mean the new version was
    // installed beside the old one instead of over it.
    if (!ended || !update->wasSuccessful() || env.instanceFolders().size() != 1) {
        std::fprintf(stderr, "the update failed: %s\n", qPrintable(update->failReason()));
        return 1;
    }
    const QString game = env.root() + "/" + env.instanceFolders().value(0) + "/minecraft/";
    // Looks at one file from each side: the last of the new files must exist and the old one must
    // be gone.
    if (!QFileInfo::exists(game + newFiles.last()) || QFileInfo::exists(game + oldFiles.first())) {
        std::fprintf(stderr, "the update left the wrong files\n");
        return 1;
    }
    GuiBench::printResult(scenario, probe);
    return 0;
}
