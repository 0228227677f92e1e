// A CurseForge pack of many small files installed as the program does it, for
// bench/scale/pack-install.sh:
//   pack-install-scale-bench <www folder> <base url> <cert file>
// Writes FILES (default 20,000) small mod jars (about 600 bytes each; with
// SIZES=mixed, 1-100 KB spread log-uniformly) under
// <www>/files and a CurseForge pack of them under <www>/packs, served by the
// script's nginx at <base url> (HTTPS, HTTP/2); the CurseForge lookups are
// answered by a stand-in on 127.0.0.1 on its own thread, from answers made
// before anything is timed. Then, in one run:
//   curl --parallel --parallel-max 6 over the files (the reference);
//   the pack imported by address through the staging wrapper, its download
//   job and the progress window (offscreen), as the main window runs it.
// Prints the install time against curl, the peak resident memory the install
// added (and per file), and the resident memory a few seconds after it (the
// program gives freed memory back then) against before, with a PASS or MISS
// line for the time and the memory left.

#include "BenchVerdict.h"
#include "PackFixtures.h"
#include "StandInServer.h"

#include "core/WorkerPool.h"
#include "core/archives/ArchiveWriter.h"
#include "net/HttpMetaCache.h"
#include "ui/dialogs/ProgressDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRandomGenerator>
#include <QThreadPool>
#include <QTimer>

#include <cmath>
#include <cstdio>

#include <malloc.h>
#include <unistd.h>

using namespace pack_fixtures;

namespace {

int fail(const QString& what)
{
    std::fprintf(stderr, "%s\n", qPrintable(what));
    return 1;
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
qint64 statusKiB(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Makes the peak resident size start again from the current one.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Lets deferred deletes and queued releases run, as the event loop would
// after the install's window closed.
void settle()
{
    for (int turn = 0; turn < 200; ++turn) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

struct File {
    QString name;
    QString sha1;
    qint64 size = 0;
};

// With mixed sizes each jar also holds a stored entry of random bytes, so the
// jars' sizes are spread log-uniformly over 1-100 KB.
QList<File> writeFiles(const QString& folder, int count, bool mixedSizes)
{
    QDir().mkpath(folder);
    QList<File> files;
    QRandomGenerator random(20000);
    for (int i = 0; i < count; ++i) {
        File file{ QStringLiteral("scale-%1.jar").arg(i, 5, 10, QLatin1Char('0')) };
        const QString path = folder + "/" + file.name;
        const QByteArray manifest = QStringLiteral("{\"schemaVersion\":1,\"id\":\"scale%1\",\"version\":\"1.0\"}").arg(i).toUtf8();
        VRKZip::ArchiveWriter jar(path);
        if (!jar.open() || !jar.addFile(QStringLiteral("fabric.mod.json"), manifest))
            return {};
        if (mixedSizes) {
            const qsizetype size = qsizetype(1024 * std::pow(100.0, random.generateDouble()));
            QByteArray padding(size, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32*>(padding.data()), size / 4);
            if (!jar.addFile(QStringLiteral("assets/scale/pad.bin"), padding))
                return {};
        }
        if (!jar.close())
            return {};
        const QByteArray bytes = Fixture::readAll(path);
        file.size = bytes.size();
        file.sha1 = hex(bytes, QCryptographicHash::Sha1);
        files.append(file);
    }
    return files;
}

bool writePack(const QString& path, int count)
{
    QJsonArray files;
    for (int i = 0; i < count; ++i)
        files.append(QJsonObject{ { "projectID", 1000 + i }, { "fileID", 50000 + i }, { "required", true } });
    const QJsonObject manifest{
        { "manifestType", "minecraftModpack" }, { "manifestVersion", 1 }, { "name", "Scale Pack" }, { "version", "1.0.0" },
        { "author", "bench" },
        { "minecraft", QJsonObject{ { "version", "1.21.11" },
                                    { "modLoaders", QJsonArray{ QJsonObject{ { "id", "fabric-0.16.10" }, { "primary", true } } } } } },
        { "files", files }, { "overrides", "overrides" }
    };
    return Fixture::write(path, { Fixture::file("manifest.json", QJsonDocument(manifest).toJson()),
                                  Fixture::file("overrides/config/scale.txt", "scale") });
}

// The CurseForge file and project lookups of the pack, in their public form.
TestHttpServer::Response answerLookup(const QString& path, const QJsonObject& body, const QList<File>& files,
                                      const QString& base)
{
    QJsonArray data;
    if (path == "/v1/mods/files") {
        for (const QJsonValue& id : body["fileIds"].toArray()) {
            const File& file = files.value(id.toInt() - 50000);
            data.append(QJsonObject{ { "id", id.toInt() }, { "modId", id.toInt() - 49000 }, { "fileName", file.name },
                                     { "displayName", file.name }, { "fileDate", "2025-01-01T00:00:00Z" },
                                     { "releaseType", 1 }, { "fileLength", file.size },
                                     { "gameVersions", QJsonArray{ "1.21.11", "Fabric" } },
                                     { "hashes", QJsonArray{ QJsonObject{ { "algo", 1 }, { "value", file.sha1 } } } },
                                     { "downloadUrl", base + "/files/" + file.name } });
        }
    } else if (path == "/v1/mods") {
        for (const QJsonValue& id : body["modIds"].toArray())
            data.append(QJsonObject{ { "id", id.toInt() }, { "name", QStringLiteral("Mod %1").arg(id.toInt()) },
                                     { "slug", QStringLiteral("mod-%1").arg(id.toInt()) }, { "classId", 6 },
                                     { "links", QJsonObject{ { "websiteUrl", "https://cf.example/mod" } } } });
    } else {
        return TestHttpServer::Response::withStatus(404);
    }
    return TestHttpServer::Response::ok(QJsonDocument(QJsonObject{ { "data", data } }).toJson(QJsonDocument::Compact),
                                        "application/json");
}

// The stand-in's answers to the two lookups the install sends (every file id
// of the pack, then every project id, in the manifest's order), made once
// before the clock starts: the real service has them at hand, and making
// 20,000 entries for each request is not the launcher's time. A request for
// other ids is answered as it comes.
class PreparedLookups {
public:
    PreparedLookups(const QList<File>& files, const QString& base) : m_files(files), m_base(base)
    {
        QJsonArray fileIds;
        QJsonArray projectIds;
        for (int i = 0; i < files.size(); ++i) {
            fileIds.append(50000 + i);
            projectIds.append(1000 + i);
        }
        prepare(QStringLiteral("/v1/mods/files"), QStringLiteral("fileIds"), fileIds);
        prepare(QStringLiteral("/v1/mods"), QStringLiteral("modIds"), projectIds);
    }

    TestHttpServer::Response operator()(const TestHttpServer::Request& request) const
    {
        const QString path = QUrl(QString::fromUtf8("http://h" + request.path)).path();
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        for (const Prepared& prepared : m_prepared)
            if (prepared.path == path && body.value(prepared.key).toArray() == prepared.ids)
                return prepared.answer;
        return answerLookup(path, body, m_files, m_base);
    }

private:
    struct Prepared {
        QString path;
        QString key;
        QJsonArray ids;
        TestHttpServer::Response answer;
    };

    void prepare(const QString& path, const QString& key, const QJsonArray& ids)
    {
        const QJsonObject body{ { key, ids } };
        m_prepared.append({ path, key, ids, answerLookup(path, body, m_files, m_base) });
    }

    QList<File> m_files;
    QString m_base;
    QList<Prepared> m_prepared;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: pack-install-scale-bench <www folder> <base url> <cert file>\n");
        return 2;
    }
    const QString www = args[1];
    const QString base = args[2];
    const int count = qMax(1, qEnvironmentVariableIntValue("FILES") ? qEnvironmentVariableIntValue("FILES") : 20000);
    // WINDOW=0 runs the install without its progress window, to see what
    // the window costs.
    const bool withWindow = qEnvironmentVariable("WINDOW") != QLatin1String("0");
    // SIZES=mixed: jars of 1-100 KB instead of about 600 bytes.
    const bool mixedSizes = qEnvironmentVariable("SIZES") == QLatin1String("mixed");
    if (!trustCertificate(args[3]))
        return fail("no certificate in " + args[3]);

    const QList<File> files = writeFiles(www + "/files", count, mixedSizes);
    if (files.size() != count || !QDir().mkpath(www + "/packs") || !writePack(www + "/packs/scale-cf.zip", count))
        return fail("cannot write the files or the pack");
    openToNginx({ www, www + "/files", www + "/packs" });

    PackEnvironment env;
    env.net.retryLimit = 0;
    env.net.concurrent = 6;
    // The import keeps the pack archive in the download cache.
    HttpMetaCache cache(env.path("cache/metacache"));
    cache.addBase("general", env.path("cache/general"));
    env.net.cache = &cache;
    const auto dropCache = qScopeGuard([&] { env.net.cache = nullptr; });
    const PreparedLookups lookups(files, base);
    // The scratch of making them goes back to the system, so that the memory
    // before the install holds the answers and nothing else of theirs.
    malloc_trim(0);
    StandInServer api([&](const TestHttpServer::Request& request) { return lookups(request); });
    if (!api.listening())
        return fail("the API stand-in cannot listen on 127.0.0.1");
    env.config.setAddress("CURSE_FORGE_API", api.url("/v1").toString());
    env.config.setAddress("CURSE_FORGE_CDN_HOST", "127.0.0.1");

    // The reference: the same files with curl, six at a time over HTTP/2.
    const QString curlOut = env.path("curl-out");
    QFile curlConfig(env.path("files.curl"));
    if (!curlConfig.open(QIODevice::WriteOnly))
        return fail("cannot write the curl list");
    for (const File& file : files)
        curlConfig.write(QStringLiteral("url = \"%1/files/%2\"\noutput = \"%3/%2\"\n").arg(base, file.name, curlOut).toUtf8());
    curlConfig.close();
    QDir().mkpath(curlOut);
    ::sync();
    QElapsedTimer clock;
    clock.start();
    if (QProcess::execute("curl", { "--parallel", "--parallel-max", "6", "--http2", "--cacert", args[3], "--silent",
                                    "--show-error", "--fail", "--config", curlConfig.fileName() }) != 0 ||
        QDir(curlOut).entryList(QDir::Files).size() != count)
        return fail("curl failed or did not write every file");
    const qint64 curlTime = clock.nsecsElapsed();
    QDir(curlOut).removeRecursively();
    ::sync();

    settle();
    const qint64 before = statusKiB("VmRSS");
    resetPeak();
    clock.restart();
    bool ok = false;
    QString reason;
    {
        auto* task = new InstanceImportTask(QUrl(base + "/packs/scale-cf.zip"), false, nullptr, {});
        task->setPackName(QStringLiteral("Scale Pack"), QString());
        task->setIcon("default");
        std::unique_ptr<Task> staging(env.list->wrapInstanceTask(task));
        QEventLoop ran;
        if (withWindow) {
            // As the main window runs it: the window follows the task and
            // goes at its end.
            auto* dialog = new ProgressDialog;
            dialog->setSkipButton(true, QStringLiteral("Abort"));
            QObject::connect(dialog, &ProgressDialog::ended, &ran, &QEventLoop::quit);
            dialog->runTask(staging.get());
        } else {
            QObject::connect(staging.get(), &Task::finished, &ran, &QEventLoop::quit);
            QMetaObject::invokeMethod(staging.get(), &Task::start, Qt::QueuedConnection);
        }
        ran.exec();
        ok = staging->wasSuccessful();
        reason = staging->failReason();
    }
    const qint64 installTime = clock.nsecsElapsed();
    const qint64 peak = statusKiB("VmHWM");
    settle();
    // The program gives freed memory back a moment after an install.
    QEventLoop wait;
    QTimer::singleShot(3000, &wait, &QEventLoop::quit);
    wait.exec();
    workerPool()->waitForDone();
    const qint64 after = statusKiB("VmRSS");
    if (!ok)
        return fail("the install failed: " + reason);
    const QStringList folders = env.instanceFolders();
    const int installed = folders.size() == 1
                              ? int(QDir(env.root() + "/" + folders.first() + "/minecraft/mods").entryList({ "*.jar" }, QDir::Files).size())
                              : -1;
    if (installed != count)
        return fail(QStringLiteral("%1 of %2 files were installed").arg(installed).arg(count));
    const int records = int(QDir(env.root() + "/" + folders.first() + "/minecraft/mods/.index").entryList({ "*.pw.toml" }, QDir::Files).size());
    if (records != count)
        return fail(QStringLiteral("%1 of %2 metadata records were written").arg(records).arg(count));

    const double ratio = double(installTime) / double(curlTime);
    std::printf("%d files: install %.3f s%s, curl %.3f s\n", count, installTime / 1e9,
                withWindow ? "" : " (without the progress window)", curlTime / 1e9);
    std::printf("resident: %.0f MB before, %.0f MB at the peak (%.2f KB per file), %.0f MB after\n", before / 1024.0,
                peak / 1024.0, double(peak - before) / count, after / 1024.0);
    const char* kind = mixedSizes ? "files of 1-100 KB" : "small files";
    bool met = benchVerdict(ratio <= 1.3, "pack of %d %s: install time ratio to curl %.2f (target at most 1.3)", count,
                            kind, ratio);
    met &= benchVerdict(after - before <= 100 * 1024,
                        "pack of %d %s: resident memory after the install %+.0f MB against before (target at most +100 MB)",
                        count, kind, (after - before) / 1024.0);
    return met ? 0 : 2;
}
