// A CurseForge pack of many small files installed as the program does it, for
// bench/scale/pack-install.sh:
//   pack-install-scale-bench <www folder> <base url> <cert file>
// Writes FILES (default 20,000) small mod jars (about 600 bytes each; with
// SIZES=mixed, 1-100 KB spread log-uniformly) under
// <www>/files and a CurseForge pack of them under <www>/packs, served by the
// script's nginx at <base url> (HTTPS, HTTP/2); the CurseForge lookups are
// answered by a stand-in on 127.0.0.1 on its own thread, from answers made
// before anything is timed. Then, in one run:
//   the references: curl --parallel --parallel-max 6 over the files, a bare
//   QNetworkAccessManager keeping six of them in flight, and the records
//   step's file-system work alone (a file of 477 bytes per mod in one folder);
//   three installs of the pack by address through the staging wrapper, its
//   download job and the progress window (offscreen), as the main window runs
//   it, the resident memory read after the first and the third once the
//   program has been left alone 30 s (3 s with QUORVALE_BENCH_SHORT=1);
//   then two installs followed by an in-process accessibility client (each
//   widget shown, hidden or made read, the windows' trees queried ten times a
//   second), each followed by one more install without it.
// Prints the figures and a PASS or MISS line per target: the download phase
// against the bare client, the best install against the bare client plus the
// records floor (best installs of the five without the client), the memory
// left after one and after three installs, and an install with the
// accessibility client against the install right after it without (the
// better of the two pairs).

#include "BenchVerdict.h"
#include "PackFixtures.h"
#include "PackInstallReferences.h"
#include "StandInServer.h"
#include "ThreadCpu.h"

#include "application/Logging.h"
#include "application/ProgramLogSink.h"
#include "core/FreedMemory.h"
#include "core/WorkerPool.h"
#include "core/archives/ArchiveWriter.h"
#include "launch/LogModel.h"
#include "net/HttpMetaCache.h"
#include "ui/dialogs/ProgressDialog.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRandomGenerator>
#include <QThreadPool>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include <malloc.h>
#include <sys/resource.h>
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

// What the program has allocated and not freed, in KiB: set against the
// resident size, it tells memory kept from memory the heap holds free.
qint64 heapInUseKiB()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64((info.uordblks + info.hblkhd) / 1024);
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
    QString sha1{};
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

// An accessibility client as a screen reader is one, in the process: each
// widget shown, hidden or made is looked up and read as an AT-SPI bridge does
// for its "showing" and "defunct" events, and ten times a second the windows'
// whole trees are queried (role, name, value, state, place of each node).
// (QAccessible stays inactive on the offscreen platform, so its own update
// handler would see nothing.)
class AccessibilityClient : public QObject {
public:
    qint64 shown = 0;
    qint64 hidden = 0;
    qint64 made = 0;
    qint64 nodes = 0;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (!watched->isWidgetType() || (type != QEvent::Show && type != QEvent::Hide && type != QEvent::ChildAdded))
            return false;
        shown += type == QEvent::Show;
        hidden += type == QEvent::Hide;
        made += type == QEvent::ChildAdded;
        QObject* subject = type == QEvent::ChildAdded ? static_cast<QChildEvent*>(event)->child() : watched;
        if (subject->isWidgetType())
            read(QAccessible::queryAccessibleInterface(subject));
        return false;
    }

    void walk()
    {
        QList<QAccessibleInterface*> queue;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window))
                    queue << face;
        while (!queue.isEmpty()) {
            QAccessibleInterface* node = queue.takeLast();
            read(node);
            for (int i = 0, n = node->childCount(); i < n; ++i)
                if (QAccessibleInterface* child = node->child(i))
                    queue << child;
        }
    }

private:
    void read(QAccessibleInterface* node)
    {
        if (!node)
            return;
        ++nodes;
        [[maybe_unused]] volatile qsizetype sink = node->text(QAccessible::Name).size() +
                                                   node->text(QAccessible::Value).size() + int(node->role()) +
                                                   node->rect().width() + node->state().invisible;
    }
};

struct Install {
    bool ok = false;
    QString reason;
    qint64 total = 0;
    // From "Downloading mods..." to the last file done.
    qint64 download = -1;
    // The GUI thread's own CPU time (user and system) over the install: unlike
    // the wall times it does not grow with the machine's load.
    qint64 guiCpu = 0;
    // The CPU of each kind of thread and of the server over the download phase.
    QMap<QString, qint64> downloadCpu;
};

// The calling thread's CPU time so far, in nanoseconds.
qint64 threadCpuNs()
{
    rusage usage {};
    if (getrusage(RUSAGE_THREAD, &usage) != 0)
        return 0;
    const auto ns = [](const timeval& t) { return qint64(t.tv_sec) * 1'000'000'000 + qint64(t.tv_usec) * 1000; };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

// One install of the pack by address through the staging wrapper, its
// download job and (unless told not to) the progress window, as the main
// window runs it; with `accessible`, the accessibility client follows it.
Install runInstall(PackEnvironment& env, const QString& base, qint64 serverPid, int count, bool withWindow,
                   bool accessible, int round)
{
    Install run;
    const qint64 cpuStart = threadCpuNs();
    QElapsedTimer clock;
    clock.start();
    auto* task = new InstanceImportTask(QUrl(base + "/packs/scale-cf.zip"), false, nullptr, {});
    // A name of its own each time: a pack of the same name would update the
    // instance the last one made.
    task->setPackName(QStringLiteral("Scale Pack %1").arg(round), QString());
    task->setIcon("default");
    std::unique_ptr<Task> staging(env.list->wrapInstanceTask(task));
    qint64 downloadStart = -1;
    ThreadCpu::Reading downloadCpuStart;
    const QString allDone = QStringLiteral("%1 out of %1 complete").arg(count);
    QObject::connect(staging.get(), &Task::status, staging.get(), [&](const QString& status) {
        if (downloadStart < 0 && status == QLatin1String("Downloading mods...")) {
            // Read first, so that the reading is not part of the phase.
            downloadCpuStart = ThreadCpu::Reading::now(serverPid);
            downloadStart = clock.nsecsElapsed();
        }
    });
    QObject::connect(staging.get(), &Task::details, staging.get(), [&](const QString& details) {
        if (downloadStart >= 0 && run.download < 0 && details == allDone) {
            run.download = clock.nsecsElapsed() - downloadStart;
            run.downloadCpu = ThreadCpu::Reading::now(serverPid).spentSince(downloadCpuStart);
        }
    });
    QTimer queries;
    AccessibilityClient client;
    if (accessible) {
        QObject::connect(&queries, &QTimer::timeout, &client, &AccessibilityClient::walk);
        queries.start(100);
        qApp->installEventFilter(&client);
    }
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
    run.total = clock.nsecsElapsed();
    run.guiCpu = threadCpuNs() - cpuStart;
    queries.stop();
    run.ok = staging->wasSuccessful();
    run.reason = staging->failReason();
    if (accessible) {
        qApp->removeEventFilter(&client);
        std::printf("accessibility client: %lld nodes read; widgets shown %lld, hidden %lld, made %lld\n",
                    qlonglong(client.nodes), qlonglong(client.shown), qlonglong(client.hidden), qlonglong(client.made));
    }
    return run;
}

// The files and records of the newest instance, against the pack's count.
QString checkInstalled(PackEnvironment& env, const QStringList& before, int count)
{
    QStringList folders = env.instanceFolders();
    for (const QString& folder : before)
        folders.removeOne(folder);
    if (folders.size() != 1)
        return QStringLiteral("%1 new instances").arg(folders.size());
    const QString mods = env.root() + "/" + folders.first() + "/minecraft/mods";
    const int installed = int(QDir(mods).entryList({ "*.jar" }, QDir::Files).size());
    if (installed != count)
        return QStringLiteral("%1 of %2 files were installed").arg(installed).arg(count);
    const int records = int(QDir(mods + "/.index").entryList({ "*.pw.toml" }, QDir::Files).size());
    if (records != count)
        return QStringLiteral("%1 of %2 metadata records were written").arg(records).arg(count);
    return {};
}

// The resident size once the program has been left alone for `ms` after an
// install, as a player's program would be.
qint64 residentAfter(int ms)
{
    settle();
    QEventLoop wait;
    QTimer::singleShot(ms, &wait, &QEventLoop::quit);
    wait.exec();
    workerPool()->waitForDone();
    settle();
    return statusKiB("VmRSS");
}

}  // namespace

// The bare Qt client and the records floor, run by the benchmark as a child
// of its own: prints "bare <ns>", "bare-cpu <ns>" (its GUI thread's CPU time),
// "bare-threads <kind>=<ns>..." (each kind of thread's and the server's CPU
// while it fetched) and "floor <ns>".
int runReferences(const QString& certificate, const QString& urlFile, const QString& folder, int count,
                  qint64 serverPid)
{
    if (!trustCertificate(certificate))
        return fail("no certificate in " + certificate);
    QFile list(urlFile);
    if (!list.open(QIODevice::ReadOnly))
        return fail("cannot read " + urlFile);
    QList<QUrl> urls;
    for (const QByteArray& line : list.readAll().split('\n'))
        if (!line.isEmpty())
            urls << QUrl::fromEncoded(line);
    const auto fresh = [&] {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        ::sync();
    };
    fresh();
    const qint64 cpuStart = threadCpuNs();
    const ThreadCpu::Reading threadsStart = ThreadCpu::Reading::now(serverPid);
    QMap<QString, qint64> threadsSpent;
    // Read before the client's network thread ends with it.
    const qint64 bareTime = bareQtFetchParallel(urls, folder, 6, [&] {
        threadsSpent = ThreadCpu::Reading::now(serverPid).spentSince(threadsStart);
    });
    const qint64 bareCpu = threadCpuNs() - cpuStart;
    if (bareTime < 0 || QDir(folder).entryList(QDir::Files).size() != count)
        return fail("the bare Qt client failed or did not write every file");
    fresh();
    const qint64 floorTime = recordsFloor(folder, count, 477);
    if (floorTime < 0)
        return fail("the records floor could not make its files");
    std::printf("bare %lld\nbare-cpu %lld\nfloor %lld\n", static_cast<long long>(bareTime),
                static_cast<long long>(bareCpu), static_cast<long long>(floorTime));
    std::printf("bare-threads");
    for (auto it = threadsSpent.cbegin(); it != threadsSpent.cend(); ++it)
        std::printf(" %s=%lld", qPrintable(it.key()), static_cast<long long>(it.value()));
    std::printf("\n");
    return 0;
}

int main(int argc, char** argv)
{
    // As the program sets it before it starts.
    boundKeptFreeMemory();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 7 && args[1] == QLatin1String("--references"))
        return runReferences(args[2], args[3], args[4], args[5].toInt(), args[6].toLongLong());
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: pack-install-scale-bench <www folder> <base url> <cert file>\n");
        return 2;
    }
    const QString www = args[1];
    // The script's nginx keeps its pid beside the served folder.
    const qint64 serverPid = ThreadCpu::pidFromFile(www + "/../nginx.pid");
    const QString base = args[2];
    const int count = qMax(1, qEnvironmentVariableIntValue("FILES") ? qEnvironmentVariableIntValue("FILES") : 20000);
    // WINDOW=0 runs the install without its progress window, to see what
    // the window costs.
    const bool withWindow = qEnvironmentVariable("WINDOW") != QLatin1String("0");
    // SIZES=mixed: jars of 1-100 KB instead of about 600 bytes.
    const bool mixedSizes = qEnvironmentVariable("SIZES") == QLatin1String("mixed");
    // CI's short run: a shorter wait before the memory is read.
    const bool shortRun = qEnvironmentVariableIntValue("QUORVALE_BENCH_SHORT") != 0;
    const int settleMs = shortRun ? 3000 : 30000;
    if (!trustCertificate(args[3]))
        return fail("no certificate in " + args[3]);
    // The program's own log as the application sets it up: every message
    // formatted into its log file and its log model of 100,000 lines (the
    // default line limit), which a player's program keeps for as long as it
    // runs. LOG=0 leaves Qt's own handler, to see what the log costs.
    const bool programLog = qEnvironmentVariable("LOG") != QLatin1String("0");
    LogModel logModel;
    QFile logFile(www + "/../logs/program.log");
    if (programLog) {
        logModel.setMaxLines(100000);
        logModel.setStopOnOverflow(true);
        if (!logFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail("cannot write the program's log");
        Logging::setLogFile(&logFile);
        ProgramLogSink::setModel(&logModel);
        Logging::setLineSink(&ProgramLogSink::append);
        qInstallMessageHandler(Logging::logMessageHandler);
        qSetMessagePattern(QString::fromLatin1(Logging::plainLogPattern));
    }
    const auto dropLog = qScopeGuard([&] {
        qInstallMessageHandler(nullptr);
        Logging::setLineSink(nullptr);
        ProgramLogSink::setModel(nullptr);
        Logging::setLogFile(nullptr);
    });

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

    // The references: the same files with curl, six at a time over HTTP/2,
    // and with a bare QNetworkAccessManager keeping six in flight; then the
    // records step's file-system work alone.
    const QString refOut = env.path("reference-out");
    QFile curlConfig(env.path("files.curl"));
    if (!curlConfig.open(QIODevice::WriteOnly))
        return fail("cannot write the curl list");
    QList<QUrl> urls;
    for (const File& file : files) {
        curlConfig.write(QStringLiteral("url = \"%1/files/%2\"\noutput = \"%3/%2\"\n").arg(base, file.name, refOut).toUtf8());
        urls << QUrl(base + "/files/" + file.name);
    }
    curlConfig.close();
    const auto fresh = [&] {
        QDir(refOut).removeRecursively();
        QDir().mkpath(refOut);
        ::sync();
    };
    fresh();
    QElapsedTimer clock;
    clock.start();
    if (QProcess::execute("curl", { "--parallel", "--parallel-max", "6", "--http2", "--cacert", args[3], "--silent",
                                    "--show-error", "--fail", "--config", curlConfig.fileName() }) != 0 ||
        QDir(refOut).entryList(QDir::Files).size() != count)
        return fail("curl failed or did not write every file");
    const qint64 curlTime = clock.nsecsElapsed();
    fresh();
    // The bare client and the floor in a process of their own: what they
    // allocated and freed here would be reused by the installs and hide what
    // the installs keep.
    QFile urlList(env.path("files.list"));
    if (!urlList.open(QIODevice::WriteOnly))
        return fail("cannot write the address list");
    for (const QUrl& url : std::as_const(urls))
        urlList.write(url.toEncoded() + '\n');
    urlList.close();
    // The bare client's time on this machine has two humps (about 2.1 and
    // 2.8 s for 20,000 files, run to run): one reading beside the installs'
    // best is luck. It is taken before the installs and after each timed one,
    // and the best of each side is compared.
    struct References {
        QList<qint64> bare;
        QList<qint64> bareCpu;
        QList<qint64> floor;
        QList<QMap<QString, qint64>> bareThreads;
    } refs;
    const auto takeReferences = [&]() -> bool {
        QProcess references;
        references.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        references.start(QCoreApplication::applicationFilePath(),
                         { "--references", args[3], urlList.fileName(), refOut, QString::number(count),
                           QString::number(serverPid) });
        if (!references.waitForFinished(-1) || references.exitStatus() != QProcess::NormalExit ||
            references.exitCode() != 0)
            return false;
        qint64 bare = -1;
        qint64 floor = -1;
        qint64 bareCpu = -1;
        QMap<QString, qint64> bareThreads;
        for (const QByteArray& line : references.readAllStandardOutput().split('\n')) {
            if (line.startsWith("bare-threads")) {
                for (const QByteArray& field : line.mid(12).split(' ')) {
                    if (const qsizetype equals = field.indexOf('='); equals > 0)
                        bareThreads[QString::fromLatin1(field.left(equals))] = field.mid(equals + 1).toLongLong();
                }
            } else if (line.startsWith("bare-cpu "))
                bareCpu = line.mid(9).toLongLong();
            else if (line.startsWith("bare "))
                bare = line.mid(5).toLongLong();
            else if (line.startsWith("floor "))
                floor = line.mid(6).toLongLong();
        }
        QDir(refOut).removeRecursively();
        ::sync();
        if (bare <= 0 || floor <= 0 || bareCpu < 0)
            return false;
        refs.bare << bare;
        refs.bareCpu << bareCpu;
        refs.floor << floor;
        refs.bareThreads << bareThreads;
        return true;
    };
    if (!takeReferences())
        return fail("the bare Qt client or the records floor failed (see above)");

    // A player's program has its window up before an install: text painted
    // once, the fonts and their caches already read in.
    if (qEnvironmentVariable("WARM") != QLatin1String("0")) {
        QLabel shown(QStringLiteral("Scale Pack 0 — 20000 mods, 1.21.11 Fabric"));
        shown.resize(640, 120);
        shown.show();
        (void)shown.grab();
    }
    // From the heap as trimmed as the program leaves it after its work (it
    // trims a moment after an install): freed memory still resident here
    // would be reused by the installs and hide what they keep.
    malloc_trim(0);
    const qint64 before = residentAfter(0);
    const qint64 fileBefore = statusKiB("RssFile");
    qint64 fileAfterOne = 0;
    const qint64 heapBefore = heapInUseKiB();
    const int linesBefore = logModel.rowCount();
    qint64 heapAfterOne = 0;
    int linesAfterOne = 0;
    resetPeak();
    QList<Install> installs;
    qint64 afterOne = 0;
    for (int round = 0; round < 3; ++round) {
        const QStringList folders = env.instanceFolders();
        ::sync();
        installs << runInstall(env, base, serverPid, count, withWindow, false, round + 1);
        if (!installs.last().ok)
            return fail("the install failed: " + installs.last().reason);
        if (const QString wrong = checkInstalled(env, folders, count); !wrong.isEmpty())
            return fail(wrong);
        if (!takeReferences())
            return fail("the bare Qt client or the records floor failed (see above)");
        if (round == 0) {
            afterOne = residentAfter(settleMs);
            fileAfterOne = statusKiB("RssFile");
            heapAfterOne = heapInUseKiB();
            linesAfterOne = logModel.rowCount();
            std::printf("resident after one install and %d s: %.1f MB\n", settleMs / 1000, afterOne / 1024.0);
        }
    }
    const qint64 peak = statusKiB("VmHWM");
    const qint64 afterThree = residentAfter(settleMs);
    const qint64 fileAfterThree = statusKiB("RssFile");
    const qint64 heapAfterThree = heapInUseKiB();
    const int linesAfterThree = logModel.rowCount();
    // What the heap holds free but not given back (a diagnostic: the target
    // is on what the program keeps, not on what trimming returns).
    malloc_trim(0);
    const qint64 trimmed = statusKiB("VmRSS");

    // Then installs under the accessibility client, each followed by one
    // without, so that both sides meet the same stretch of the machine's load.
    QList<Install> followed;
    for (int round = 0; round < 2; ++round) {
        for (const bool accessible : { true, false }) {
            const QStringList folders = env.instanceFolders();
            ::sync();
            const Install run = runInstall(env, base, serverPid, count, withWindow, accessible,
                                           int(installs.size() + followed.size()) + 1);
            if (!run.ok)
                return fail("the install failed: " + run.reason);
            if (const QString wrong = checkInstalled(env, folders, count); !wrong.isEmpty())
                return fail(wrong);
            if (!accessible && !takeReferences())
                return fail("the bare Qt client or the records floor failed (see above)");
            (accessible ? followed : installs) << run;
        }
    }

    const auto byTotal = [](const Install& a, const Install& b) { return a.total < b.total; };
    const auto best = std::min_element(installs.cbegin(), installs.cend(), byTotal);
    const auto bestDownload = std::min_element(installs.cbegin(), installs.cend(), [](const Install& a, const Install& b) {
        return a.download < b.download;
    });
    if (bestDownload->download < 0)
        return fail("the download phase was not seen (no \"Downloading mods...\" or no last file done)");
    // Wall time and the GUI thread's own CPU time per file side by side: the
    // first moves with the machine's load, the second says what the thread did.
    const auto printInstall = [count](const char* what, int i, const Install& run) {
        std::printf("%s %d: %.3f s (%.1f us per file), downloads %.3f s, GUI thread CPU %.3f s (%.1f us per file)\n",
                    what, i + 1, run.total / 1e9, run.total / 1e3 / count, run.download / 1e9, run.guiCpu / 1e9,
                    run.guiCpu / 1e3 / count);
        std::printf("  CPU in the download phase: %s\n",
                    qPrintable(ThreadCpu::perFile(run.downloadCpu, count)));
    };
    for (int i = 0; i < installs.size(); ++i)
        printInstall("install", i, installs[i]);
    for (int i = 0; i < followed.size(); ++i)
        printInstall("install under the accessibility client", i, followed[i]);
    // Each install under the client against the one right after it: both meet
    // the same stretch of the machine's load. Against the best of all five,
    // three of them minutes earlier, the ratio measured how the load moved
    // (here the GUI thread's CPU time per file moved twofold between installs).
    double accessibleRatio = std::numeric_limits<double>::max();
    const qsizetype firstFollower = installs.size() - followed.size();
    for (qsizetype i = 0; i < followed.size(); ++i) {
        const Install& after = installs[firstFollower + i];
        const double ratio = double(followed[i].total) / double(after.total);
        std::printf("under the accessibility client %lld against the install after it: wall %.2f, GUI thread CPU %.2f\n",
                    qlonglong(i + 1), ratio, double(followed[i].guiCpu) / double(qMax<qint64>(1, after.guiCpu)));
        accessibleRatio = std::min(accessibleRatio, ratio);
    }
    const qint64 bareTime = *std::min_element(refs.bare.cbegin(), refs.bare.cend());
    const qint64 floorTime = *std::min_element(refs.floor.cbegin(), refs.floor.cend());
    const auto seconds = [](const QList<qint64>& times) {
        QStringList texts;
        for (const qint64 time : times)
            texts << QString::number(time / 1e9, 'f', 3);
        return texts.join(QLatin1Char(' ')).toStdString();
    };
    std::printf("bare Qt client, before the installs and after each timed one: %s s\n", seconds(refs.bare).c_str());
    std::printf("records floor, likewise: %s s\n", seconds(refs.floor).c_str());
    const qint64 bareCpu = *std::min_element(refs.bareCpu.cbegin(), refs.bareCpu.cend());
    std::printf("bare Qt client's GUI thread CPU, least: %.3f s (%.1f us per file)\n", bareCpu / 1e9,
                bareCpu / 1e3 / count);
    // Where an install's extra time goes on busy cores: its threads' CPU per
    // file against the bare client's, each side's least in all.
    const auto byCpu = [](const QMap<QString, qint64>& a, const QMap<QString, qint64>& b) {
        return ThreadCpu::total(a) < ThreadCpu::total(b);
    };
    const auto leastBare = std::min_element(refs.bareThreads.cbegin(), refs.bareThreads.cend(), byCpu);
    QList<QMap<QString, qint64>> installCpu;
    for (const Install& run : std::as_const(installs))
        installCpu << run.downloadCpu;
    const auto leastInstall = std::min_element(installCpu.cbegin(), installCpu.cend(), byCpu);
    if (leastBare != refs.bareThreads.cend() && leastInstall != installCpu.cend() &&
        ThreadCpu::total(*leastBare) > 0) {
        std::printf("CPU while the files download, least in all: the install's %s; the bare Qt client's %s (%.2fx)\n",
                    qPrintable(ThreadCpu::perFile(*leastInstall, count)),
                    qPrintable(ThreadCpu::perFile(*leastBare, count)),
                    double(ThreadCpu::total(*leastInstall)) / double(ThreadCpu::total(*leastBare)));
    }
    std::printf("%d files: curl %.3f s, bare Qt client %.3f s (best), records floor %.3f s (best)%s\n", count,
                curlTime / 1e9, bareTime / 1e9, floorTime / 1e9,
                withWindow ? "" : " (installs without the progress window)");
    std::printf("install against curl %.2f, downloads against curl %.2f\n", double(best->total) / curlTime,
                double(bestDownload->download) / curlTime);
    if (programLog)
        std::printf("the program's log model holds %d lines\n", logModel.rowCount());
    std::printf("resident: %.1f MB before, %.1f MB at the peak (%.2f KB per file), %.1f MB after one install, "
                "%.1f MB after three, %.1f MB after three and malloc_trim\n",
                before / 1024.0, peak / 1024.0, double(peak - before) / count, afterOne / 1024.0, afterThree / 1024.0,
                trimmed / 1024.0);
    // Pages of the program's code and of mapped files, read in as the
    // install first runs them: part of the resident size, not of the heap.
    std::printf("of the resident size file-backed: %.1f MB before, %.1f MB after one install, %.1f MB after three\n",
                fileBefore / 1024.0, fileAfterOne / 1024.0, fileAfterThree / 1024.0);
    std::printf("heap in use: %.1f MB before, %.1f MB after one install, %.1f MB after three; the log model held %d, "
                "%d and %d lines\n",
                heapBefore / 1024.0, heapAfterOne / 1024.0, heapAfterThree / 1024.0, linesBefore, linesAfterOne,
                linesAfterThree);
    const char* kind = mixedSizes ? "files of 1-100 KB" : "small files";
    const double downloadRatio = double(bestDownload->download) / double(bareTime);
    const double installRatio = double(best->total) / double(bareTime + floorTime);
    bool met = benchVerdict(downloadRatio <= 1.2,
                            "pack of %d %s: download phase ratio to the bare Qt client %.2f (target at most 1.2)", count,
                            kind, downloadRatio);
    met &= benchVerdict(installRatio <= 1.3,
                        "pack of %d %s: install time ratio to the bare Qt client plus the records floor %.2f (target at "
                        "most 1.3)",
                        count, kind, installRatio);
    met &= benchVerdict(afterOne - before <= 20 * 1024,
                        "pack of %d %s: resident memory %d s after one install %+.1f MB against before (target at most +20 MB)",
                        count, kind, settleMs / 1000, (afterOne - before) / 1024.0);
    met &= benchVerdict(afterThree - before <= 20 * 1024,
                        "pack of %d %s: resident memory %d s after three installs %+.1f MB against before (target at most "
                        "+20 MB)",
                        count, kind, settleMs / 1000, (afterThree - before) / 1024.0);
    if (withWindow)
        met &= benchVerdict(accessibleRatio <= 1.2,
                            "pack of %d %s: install with an accessibility client querying at 10 Hz against the one "
                            "after it without %.2f (target at most 1.2)",
                            count, kind, accessibleRatio);
    return met ? 0 : 2;
}
