/*
 * Exports game instances with the Modrinth and CurseForge exporters, then checks the archives from
 * the outside with python3 and from the inside by reading the index and importing the pack again.
 * A fresh PackEnvironment surrounds every test row with a temporary folder, an instance list and
 * two local servers, one for the API and one for downloads. A test usually makes an instance by
 * importing a tiny pack, drops files into its game folder, tells the API server which of them it
 * recognises and runs the export. Recognised files should come out as download entries, the rest
 * as overrides. Two further tests cover the folder walk itself, namely its thread and its abort.
 */
#include "PackFixtures.h"

#include "game/MinecraftInstance.h"
#include "core/Hashing.h"
#include "modpacks/flame/FlameManifest.h"
#include "modpacks/flame/FlamePackExportTask.h"
#include "modpacks/modrinth/ModrinthPackExportTask.h"
#include "modpacks/modrinth/PackFile.h"

#include "support/HeldWorkers.h"

#include <QMutex>
#include <QProcess>
#include <QThread>
#include <QUrlQuery>

using namespace pack_fixtures;

// Exports written by the exporters, read back by our importers and by
// python3's zipfile and json.
class PackExportTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PackEnvironment> m_env;
    // Keys are the lowercase hex text made by hex(), since the handler compares them directly with
    // the hash strings found in a request body.
    QHash<QString, QByteArray> m_known;  // sha512 -> bytes the fake platform knows

    // Can be called again within a test. The API handler looks into m_known when a request
    // arrives, but the download responses are fixed here, so a file added to m_known later needs
    // another call before its bytes can be fetched.
    void serveLookups()
    {
        // The address uses the first 16 characters of the sha512, and the version record below
        // builds its "url" the same way. Change both together or the re-import asks for a file
        // that is not served.
        for (auto it = m_known.cbegin(); it != m_known.cend(); ++it)
            m_env->cdn.setResponse(("/k/" + it.key().left(16) + ".jar").toUtf8(), Response::ok(it.value()));
        m_env->api.setHandler([this](const TestHttpServer::Request& request) {
            // The invented host turns the request line's path into an absolute URL, so that path()
            // comes without the query and QUrlQuery can read the rest.
            const QUrl url(QString::fromUtf8("http://h" + request.path));
            if (url.path() == "/v2/version_files") {
                QJsonObject reply;
                for (const QJsonValue& hash : QJsonDocument::fromJson(request.body).object().value("hashes").toArray()) {
                    // A hash that is not known is left out of the reply instead of failing the
                    // request. That is how unknown.jar ends up among the overrides while its
                    // neighbours become download entries.
                    if (!m_known.contains(hash.toString()))
                        continue;
                    // Size and sha1 are computed from the stored bytes, so the record agrees with
                    // what the download server returns for the same hash.
                    const QByteArray bytes = m_known.value(hash.toString());
                    reply.insert(hash.toString(),
                                 QJsonObject{ { "id", "v" }, { "project_id", "P" + hash.toString().left(4) }, { "name", "v" },
                                              { "version_number", "1" }, { "date_published", "2025-01-01T00:00:00Z" },
                                              { "version_type", "release" }, { "game_versions", QJsonArray{ "1.21.11" } },
                                              { "loaders", QJsonArray{ "fabric" } },
                                              { "files", QJsonArray{ QJsonObject{
                                                             { "url", m_env->cdn.url("/k/" + hash.toString().left(16) + ".jar").toString() },
                                                             { "filename", "k.jar" }, { "primary", true }, { "size", bytes.size() },
                                                             { "hashes", QJsonObject{ { "sha1", hex(bytes, QCryptographicHash::Sha1) },
                                                                                      { "sha512", hash.toString() } } } } } } });
                }
                return Response::ok(QJsonDocument(reply).toJson());
            }
            if (url.path() == "/v2/projects") {
                QJsonArray reply;
                // The "ids" parameter is a JSON array written as text and percent-encoded. Without
                // full decoding its brackets and quotes would not parse and the reply would be an
                // empty array.
                for (const QJsonValue& id : QJsonDocument::fromJson(QUrlQuery(url).queryItemValue("ids", QUrl::FullyDecoded).toUtf8()).array())
                    reply.append(QJsonObject{ { "id", id }, { "title", "P" }, { "slug", "s" + id.toString() }, { "project_type", "mod" } });
                return Response::ok(QJsonDocument(reply).toJson());
            }
            // The prefix is 12 characters long, so mid(12) leaves the id: "/v2/project/Pabcd"
            // gives "Pabcd". The list address "/v2/projects" does not match it, having an "s"
            // where the prefix has its last slash.
            if (url.path().startsWith("/v2/project/"))
                return Response::ok(QJsonDocument(QJsonObject{ { "id", url.path().mid(12) }, { "title", "P" }, { "slug", "s" },
                                                                { "project_type", "mod" } })
                                        .toJson());
            // An address the tests do not expect becomes a plain HTTP failure for the task that
            // asked.
            return Response::withStatus(404);
        });
    }

    // A 1.21.11 Fabric instance "Pack" made by importing an empty pack.
    MinecraftInstance* makeInstance()
    {
        // The index lists no files, so the instance starts without mods. Its single override,
        // config/c.txt, is an ordinary file that later checks expect to find under overrides in
        // the exported archive.
        const QJsonObject index{ { "formatVersion", 1 }, { "game", "minecraft" }, { "name", "Pack" }, { "files", QJsonArray{} },
                                 { "dependencies", QJsonObject{ { "minecraft", "1.21.11" }, { "fabric-loader", "0.16.10" } } } };
        const QString pack = m_env->path("empty.mrpack");
        Fixture::write(pack, { Fixture::file("modrinth.index.json", QJsonDocument(index).toJson()),
                               Fixture::file("overrides/config/c.txt", "c") });
        // Returns null when the import fails or the instance is of another type, so callers check
        // the pointer before use. The name given to the import is also the id looked up
        // afterwards.
        if (!m_env->import(QUrl::fromLocalFile(pack), "Pack").succeeded)
            return nullptr;
        return dynamic_cast<MinecraftInstance*>(m_env->list->getInstanceById("Pack"));
    }

    // python3 lists the archive and prints the index's key order and file paths.
    // An exporter of the given kind over instance, with filter.
    std::unique_ptr<Task> makeExport(const QString& kind, MinecraftInstance* instance,
                                     std::function<bool(const QFileInfo&)> filter)
    {
        // The output names are fixed here, and exportAbortsWhileWalking looks for the same two
        // names to see that nothing was written. Any kind other than "modrinth" gives the
        // CurseForge exporter.
        if (kind == "modrinth")
            return std::make_unique<ModrinthPackExportTask>("Walked", "1", "", false, instance, m_env->path("walk.mrpack"),
                                                            std::move(filter));
        // The closing 0 is the recommended memory. flameExportReimports passes 4096 in that place
        // and reads it back from the manifest.
        return std::make_unique<FlamePackExportTask>(
            FlamePackExportArgs{ "Walked", "1", "Me", false, instance, m_env->path("walk.zip"), std::move(filter), 0 });
    }

    // Turns an archive into lines that tests can search: "entry <name>" for each stored file,
    // "keys <a,b,c>" for the index, and "file <path or fileID> <keys>" for each listed file. A
    // CurseForge entry has no "path", so its fileID is shown, as in "file 11
    // fileID,projectID,required". Python keeps the keys in the order they are written in the file.
    static QStringList pythonRead(const QString& archive, const QString& indexName)
    {
        QProcess python;
        python.start("python3", { "-c",
                                  "import sys, zipfile, json\n"
                                  "z = zipfile.ZipFile(sys.argv[1])\n"
                                  "for n in sorted(z.namelist()): print('entry', n)\n"
                                  "d = json.loads(z.read(sys.argv[2]))\n"
                                  "print('keys', ','.join(d.keys()))\n"
                                  "for f in d.get('files', []): print('file', f.get('path', f.get('fileID')), ','.join(f.keys()))\n",
                                  archive, indexName });
        // An archive that python cannot open gives no lines, and then a check that a line is
        // absent passes by itself. Pair such checks with at least one that expects a line.
        python.waitForFinished(20000);
        return QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }

private slots:
    // Qt Test calls this before every test function and every data row, so no row sees the files,
    // instances or recorded requests of another. m_known belongs to the test object, which lives
    // through the whole run, and has to be emptied by hand.
    void init()
    {
        m_env = std::make_unique<PackEnvironment>();
        m_known.clear();
    }
    // Destroying the environment here, not at the next init(), puts the global services and
    // trusted hosts back as soon as the row ends, also when a QVERIFY returned early.
    void cleanup() { m_env.reset(); }

    void modrinthExportReimports_data()
    {
        QTest::addColumn<bool>("optionalFiles");
        QTest::newRow("disabled files optional") << true;
        QTest::newRow("disabled files as they are") << false;
    }

    void modrinthExportReimports()
    {
        QFETCH(bool, optionalFiles);
        // m_known is still empty at this point. This call just gives the API server a handler
        // before makeInstance() imports its pack.
        serveLookups();
        MinecraftInstance* instance = makeInstance();
        QVERIFY(instance);
        const QString game = instance->gameRoot();
        // The three jars differ in their mod id and therefore in their hashes. The scratch
        // archives lie outside the game folder, so the export does not meet them.
        const QByteArray a = jar(m_env->path("s1.zip"), "a");
        const QByteArray b = jar(m_env->path("s2.zip"), "b");
        const QByteArray unknown = jar(m_env->path("s3.zip"), "u");
        TestFiles::write(game + "/mods/a.jar", a);
        // A recognised file that is switched off. Its place in the index is what the two data rows
        // differ in.
        TestFiles::write(game + "/mods/b.jar.disabled", b);
        TestFiles::write(game + "/mods/unknown.jar", unknown);
        // Has the same bytes as a.jar, so its hash would be recognised, yet it is expected among
        // the overrides. The capital extension alone makes the difference.
        TestFiles::write(game + "/mods/upper.JAR", a);
        // The filter passed below does not name this file, so the exporter has to leave it out on
        // its own.
        TestFiles::write(game + "/.hidden", "h");
        TestFiles::write(m_env->path("secret/key.jar"), "secret");
        // The link sits in the mods folder with a .jar name, but its target lies outside the game
        // folder.
        QVERIFY(QFile::link(m_env->path("secret/key.jar"), game + "/mods/linked.jar"));
        m_known.insert(hex(a, QCryptographicHash::Sha512), a);
        m_known.insert(hex(b, QCryptographicHash::Sha512), b);
        // The platform would recognise the linked file if it were asked. Its absence from the
        // index then shows that the link was skipped, not merely that the lookup found nothing.
        m_known.insert(hex("secret", QCryptographicHash::Sha512), "secret");
        // Needed a second time so that the download server gets the bytes of the files just added.
        // The import at the end of the test fetches them.
        serveLookups();
        // Drops what the first import asked, so the request check further down sees the export's
        // own requests.
        m_env->api.clearRequests();

        const QString output = m_env->path("out.mrpack");
        // The filter returns true for a file to leave out. It returns false for config/c.txt,
        // which is expected in the archive.
        ModrinthPackExportTask task("Exported", "2.0", "", optionalFiles, instance, output,
                                    [](const QFileInfo& file) { return file.fileName() == "vrk-pack.json"; });
        QVERIFY2(runTask(task), qPrintable(task.failReason()));

        const QStringList lines = pythonRead(output, "modrinth.index.json");
        // The keys come in alphabetical order. There is no "summary" because an empty one was
        // passed; modrinthExportWithoutCandidates passes a text and expects the key.
        QVERIFY2(lines.contains("keys dependencies,files,formatVersion,game,name,versionId"), qPrintable(lines.join('\n')));
        // When disabled files become optional, the entry loses its ".disabled" ending and the
        // index marks it as optional. Otherwise the path stays as it is on disk.
        const QString bPath = optionalFiles ? "mods/b.jar" : "mods/b.jar.disabled";
        QVERIFY2(lines.contains("file mods/a.jar downloads,env,fileSize,hashes,path"), qPrintable(lines.join('\n')));
        QVERIFY(lines.contains("file " + bPath + " downloads,env,fileSize,hashes,path"));
        QVERIFY(lines.contains("entry overrides/mods/unknown.jar"));
        QVERIFY(lines.contains("entry overrides/mods/upper.JAR"));
        QVERIFY(lines.contains("entry overrides/config/c.txt"));
        // A file listed for download must not be packed as well, or the pack would carry it twice.
        QVERIFY(!lines.contains("entry overrides/mods/a.jar"));
        QVERIFY(!lines.contains("entry overrides/.hidden"));
        // A link out of the game folder is never hashed, looked up or stored.
        for (const QString& line : lines)
            QVERIFY2(!line.contains("linked"), qPrintable(line));
        for (const auto& request : m_env->api.requests())
            QVERIFY(!request.body.contains(hex("secret", QCryptographicHash::Sha512).toUtf8()));

        // Our own importer reads it, optional entries included.
        const QString extracted = m_env->path("extracted");
        QVERIFY(QDir().mkpath(extracted));
        QProcess unzip;
        unzip.start("python3", { "-c", "import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])", output, extracted });
        QVERIFY(unzip.waitForFinished(20000));
        const auto read = Modrinth::readIndexFile(extracted + "/modrinth.index.json", true);
        QVERIFY2(read, qPrintable(read.error()));
        QCOMPARE(read->name, QStringLiteral("Exported"));
        QCOMPARE(read->fabricVersion, QStringLiteral("0.16.10"));
        // Two entries are expected in both rows, a and b. With optional files they split into one
        // required and one optional, without them into two required; unknown.jar and upper.JAR are
        // not entries at all.
        QCOMPARE(int(read->required.size() + read->optional.size()), 2);
        QCOMPARE(int(read->optional.size()), optionalFiles ? 1 : 0);

        // And it installs again as a new instance.
        const auto again = m_env->import(QUrl::fromLocalFile(output), "Again");
        QVERIFY2(again.succeeded, qPrintable(again.reason));
        const QString copy = m_env->root() + "/Again/minecraft";
        QCOMPARE(TestFiles::read(copy + "/mods/a.jar"), a);
        QCOMPARE(TestFiles::read(copy + "/mods/unknown.jar"), unknown);
        // Holds for both rows by different ways. In one the index already says b.jar.disabled. In
        // the other it says b.jar as optional, the fake prompt's default answer picks no optional
        // file, and the importer stores the unpicked file as disabled.
        QCOMPARE(TestFiles::read(copy + "/mods/b.jar.disabled"), b);
    }

    // With no mod in the instance there is nothing to look up, so the export must work without
    // sending a single API request. The requests of the import before it are cleared first, as
    // they would be counted too.
    void modrinthExportWithoutCandidates()
    {
        serveLookups();
        MinecraftInstance* instance = makeInstance();
        QVERIFY(instance);
        m_env->api.clearRequests();
        const QString output = m_env->path("plain.mrpack");
        ModrinthPackExportTask task("Plain", "", "A summary", false, instance, output, {});
        QVERIFY2(runTask(task), qPrintable(task.failReason()));
        QCOMPARE(m_env->api.requests().size(), 0);
        const QStringList lines = pythonRead(output, "modrinth.index.json");
        QVERIFY2(lines.contains("keys dependencies,files,formatVersion,game,name,summary,versionId"), qPrintable(lines.join('\n')));
        QVERIFY(lines.contains("entry overrides/config/c.txt"));
    }

    void exportWalksOnWorker_data()
    {
        // The column name has to match the QFETCH in both test functions that use these rows,
        // since exportAbortsWhileWalking_data() calls this function.
        QTest::addColumn<QString>("kind");
        QTest::newRow("modrinth") << "modrinth";
        QTest::newRow("curseforge") << "curseforge";
    }
    // Listing a big game folder holds no thread that draws windows.
    void exportWalksOnWorker()
    {
        QFETCH(QString, kind);
        serveLookups();
        MinecraftInstance* instance = makeInstance();
        QVERIFY(instance);
        TestFiles::write(instance->gameRoot() + "/config/d/e.txt", "e");
        // Declared before the task, whose filter refers to them, so they are destroyed after it.
        QMutex mutex;
        QList<QThread*> threads;
        // The exporter calls the filter while it walks the folder, which makes the filter a probe
        // for the walking thread. The mutex is needed because those calls come from a different
        // thread than the checks below.
        auto task = makeExport(kind, instance, [&](const QFileInfo&) {
            QMutexLocker lock(&mutex);
            threads << QThread::currentThread();
            return false;
        });
        // The result is not checked. This test needs the task to reach its end, whatever the
        // export made of it.
        runTask(*task);
        QVERIFY(task->isFinished());
        QMutexLocker lock(&mutex);
        // Without this check a filter that was never called would pass the next one with an empty
        // list.
        QVERIFY(!threads.isEmpty());
        QVERIFY(!threads.contains(QThread::currentThread()));
    }

    void exportAbortsWhileWalking_data() { exportWalksOnWorker_data(); }
    void exportAbortsWhileWalking()
    {
        QFETCH(QString, kind);
        MinecraftInstance* instance = makeInstance();
        QVERIFY(instance);
        auto task = makeExport(kind, instance, {});
        // Both spies are connected before start(), so a signal sent directly from start() or
        // abort() is counted too.
        QSignalSpy aborted(task.get(), &Task::aborted);
        QSignalSpy finished(task.get(), &Task::finished);
        {
            // The block limits the life of held: the task is started and aborted while it exists,
            // and the end of the task is awaited after it is gone.
            HeldWorkers held;
            task->start();
            // Lets events already queued by start() run, so the abort meets a task that is under
            // way.
            QCoreApplication::processEvents();
            QVERIFY(task->canAbort());
            QVERIFY(task->abort());
        }
        // wait() reports a signal that arrives during the wait. If finished came before it, wait()
        // returns false and the count decides.
        QVERIFY(finished.wait(10000) || finished.count() == 1);
        QCOMPARE(aborted.count(), 1);
        // An aborted export leaves no archive behind under the name makeExport() gave it.
        QVERIFY(!QFileInfo::exists(m_env->path(kind == "modrinth" ? "walk.mrpack" : "walk.zip")));
    }

    void flameExportReimports()
    {
        MinecraftInstance* instance = makeInstance();
        QVERIFY(instance);
        const QString game = instance->gameRoot();
        const QByteArray a = jar(m_env->path("s1.zip"), "a");
        const QByteArray d = jar(m_env->path("s2.zip"), "d");
        const QByteArray u = jar(m_env->path("s3.zip"), "u");
        // A resource pack takes the same road as a mod up to the manifest, but is expected to be
        // missing from modlist.html.
        const QByteArray r = zipBytes(m_env->path("s4.zip"), { Fixture::file("pack.mcmeta", R"({"pack":{"pack_format":15,"description":"d"}})") });
        TestFiles::write(game + "/mods/a.jar", a);
        TestFiles::write(game + "/mods/d.jar.disabled", d);
        TestFiles::write(game + "/mods/u.jar", u);
        TestFiles::write(game + "/resourcepacks/r.zip", r);
        TestFiles::write(m_env->path("secret/key.jar"), "secret");
        QVERIFY(QFile::link(m_env->path("secret/key.jar"), game + "/mods/linked.jar"));
        // fingerprint -> (project, file, bytes)
        struct Known { int project; int file; QByteArray bytes; };
        // Keys are the fingerprints as decimal text, the form Hashing::hash gives for Murmur2 and
        // the handler rebuilds from the JSON numbers. The linked file has an entry as well, so it
        // would show up as file 99 if its fingerprint were sent. The content of u.jar has none and
        // has to become an override.
        QHash<QString, Known> known{ { Hashing::hash(a, Hashing::Algorithm::Murmur2), { 1, 11, a } },
                                     { Hashing::hash(d, Hashing::Algorithm::Murmur2), { 2, 22, d } },
                                     { Hashing::hash(r, Hashing::Algorithm::Murmur2), { 3, 33, r } },
                                     { Hashing::hash(QByteArray("secret"), Hashing::Algorithm::Murmur2), { 9, 99, "secret" } } };
        for (const Known& k : known)
            m_env->cdn.setResponse(("/cf/" + QString::number(k.file)).toUtf8(), Response::ok(k.bytes));
        // Keeps the raw request bodies, so that the check after the export can search them for the
        // linked file's fingerprint.
        QList<QByteArray> fingerprintBodies;
        m_env->api.setHandler([&](const TestHttpServer::Request& request) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            if (request.path == "/v1/fingerprints") {
                fingerprintBodies << request.body;
                QJsonArray matches;
                for (const QJsonValue& value : body["fingerprints"].toArray()) {
                    // Goes through a 64-bit number because a fingerprint can be too large for an
                    // int; 3000000000, for example, must stay positive to match its key.
                    const QString key = QString::number(value.toVariant().toLongLong());
                    // Must come before known[key], because operator[] on a QHash adds an empty
                    // entry for a missing key.
                    if (!known.contains(key))
                        continue;
                    const Known& k = known[key];
                    matches.append(QJsonObject{ { "file", QJsonObject{ { "id", k.file }, { "modId", k.project }, { "isAvailable", true },
                                                                       { "fileFingerprint", key.toLongLong() } } } });
                }
                return Response::ok(QJsonDocument(QJsonObject{ { "data", QJsonObject{ { "exactMatches", matches } } } }).toJson());
            }
            if (request.path == "/v1/mods") {
                QJsonArray data;
                for (const QJsonValue& id : body["modIds"].toArray()) {
                    const int project = id.toVariant().toInt();
                    // The name contains the characters HTML has to escape, so the modlist check
                    // can tell escaped text from raw text. Project 3, the resource pack, gets
                    // another classId than the mods.
                    data.append(QJsonObject{ { "id", project }, { "name", QStringLiteral("Mod <%1> & \"q\"").arg(project) },
                                             { "slug", QStringLiteral("m%1").arg(project) }, { "classId", project == 3 ? 12 : 6 },
                                             { "authors", QJsonArray{ QJsonObject{ { "name", "Ann" }, { "url", "https://a" } } } },
                                             { "links", QJsonObject{ { "websiteUrl", "https://cf.example/m" } } } });
                }
                return Response::ok(QJsonDocument(QJsonObject{ { "data", data } }).toJson());
            }
            if (request.path == "/v1/mods/files") {
                QJsonArray data;
                // Searches by file id, since the table is keyed by fingerprint. The reported
                // names, f11.jar, f22.jar and f33.zip, differ on purpose from those in the game
                // folder, which shows after the re-import which name was used.
                for (const QJsonValue& id : body["fileIds"].toArray())
                    for (const Known& k : known)
                        if (k.file == id.toVariant().toInt())
                            data.append(QJsonObject{ { "id", k.file }, { "modId", k.project }, { "fileDate", "2025-01-01T00:00:00Z" },
                                                     { "displayName", "f" }, { "fileName", QStringLiteral("f%1.%2").arg(k.file).arg(k.project == 3 ? "zip" : "jar") },
                                                     { "releaseType", 1 }, { "gameVersions", QJsonArray{ "1.21.11" } },
                                                     { "downloadUrl", m_env->cdn.url("/cf/" + QString::number(k.file)).toString() },
                                                     { "hashes", QJsonArray{ QJsonObject{ { "algo", 1 }, { "value", hex(k.bytes, QCryptographicHash::Sha1) } } } } });
                return Response::ok(QJsonDocument(QJsonObject{ { "data", data } }).toJson());
            }
            return Response::withStatus(404);
        });

        const QString output = m_env->path("out.zip");
        // The true makes disabled files optional, and 4096 is the recommended memory that is read
        // back from the manifest below.
        FlamePackExportTask task({ "Exported", "2.0", "Me", true, instance, output,
                                   [](const QFileInfo& file) { return file.fileName() == "vrk-pack.json"; }, 4096 });
        QVERIFY2(runTask(task), qPrintable(task.failReason()));
        for (const QByteArray& body : fingerprintBodies)
            QVERIFY(!body.contains(Hashing::hash(QByteArray("secret"), Hashing::Algorithm::Murmur2).toUtf8()));

        const QStringList lines = pythonRead(output, "manifest.json");
        QVERIFY2(lines.contains("keys author,files,manifestType,manifestVersion,minecraft,name,overrides,version"),
                 qPrintable(lines.join('\n')));
        // File 11 can get into the manifest only through a fingerprint match, so this line also
        // proves that the lookup took place.
        QVERIFY(lines.contains("file 11 fileID,projectID,required"));
        QVERIFY(lines.contains("entry overrides/mods/u.jar"));
        QVERIFY(lines.contains("entry modlist.html"));
        QVERIFY(!lines.contains("entry overrides/mods/a.jar"));
        QVERIFY(!lines.contains("entry overrides/resourcepacks/r.zip"));
        for (const QString& line : lines)
            QVERIFY2(!line.contains("linked"), qPrintable(line));

        QVERIFY(QDir().mkpath(m_env->path("x")));
        QProcess unzip;
        unzip.start("python3", { "-c", "import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])", output, m_env->path("x") });
        QVERIFY(unzip.waitForFinished(20000));
        const QByteArray modlist = TestFiles::read(m_env->path("x/modlist.html"));
        QVERIFY2(modlist.startsWith("<ul><li><a href=\""), modlist.constData());
        // Project 1's name is "Mod <1> & "q"", and its angle brackets, ampersand and quotes must
        // all appear as entities, followed by the author from the "authors" array.
        QVERIFY(modlist.contains("Mod &lt;1&gt; &amp; &quot;q&quot; (by Ann)"));
        QVERIFY(!modlist.contains("Mod &lt;3&gt;"));
        QVERIFY(modlist.endsWith("</ul>"));
        Flame::Manifest manifest;
        QVERIFY(Flame::readManifestFile(manifest, m_env->path("x/manifest.json")));
        QCOMPARE(manifest.minecraft.version, QStringLiteral("1.21.11"));
        QCOMPARE(manifest.minecraft.modLoaders.first().id, QStringLiteral("fabric-0.16.10"));
        QCOMPARE(manifest.minecraft.recommendedRam, 4096);
        // The two mods and the resource pack, without the linked file's 99.
        QCOMPARE(manifest.files.keys(), (QList<int>{ 11, 22, 33 }));
        // File 22 is d.jar.disabled, which the export has to mark as not required.
        QVERIFY(!manifest.files[22].required);

        const auto again = m_env->import(QUrl::fromLocalFile(output), "Again");
        QVERIFY2(again.succeeded, qPrintable(again.reason));
        const QString copy = m_env->root() + "/Again/minecraft";
        // Comes back as f11.jar, the platform's name, because the manifest stores ids and no file
        // names. u.jar travelled as an override and keeps its own name.
        QCOMPARE(TestFiles::read(copy + "/mods/f11.jar"), a);
        QCOMPARE(TestFiles::read(copy + "/mods/u.jar"), u);
        QCOMPARE(TestFiles::read(copy + "/resourcepacks/f33.zip"), r);
    }

    // A pack with one CurseForge project asks for that project alone.
    void flameExportAsksForTheOneProject()
    {
        MinecraftInstance* instance = makeInstance();
        QVERIFY(instance);
        const QByteArray a = jar(m_env->path("s1.zip"), "a");
        TestFiles::write(instance->gameRoot() + "/mods/a.jar", a);
        const QString fingerprint = Hashing::hash(a, Hashing::Algorithm::Murmur2);
        QList<QByteArray> asked;
        m_env->api.setHandler([&](const TestHttpServer::Request& request) {
            // Stores method and path together, since "POST /v1/mods" and "GET /v1/mods/1" are the
            // two ways of asking that this test tells apart.
            asked << request.method + ' ' + request.path;
            if (request.path == "/v1/fingerprints") {
                const QJsonObject file{ { "id", 11 }, { "modId", 1 }, { "isAvailable", true },
                                        { "fileFingerprint", fingerprint.toLongLong() } };
                const QJsonObject data{ { "exactMatches", QJsonArray{ QJsonObject{ { "file", file } } } } };
                return Response::ok(QJsonDocument(QJsonObject{ { "data", data } }).toJson());
            }
            // Here "data" is a single object, while the list address used in the test above
            // returns an array. The list address gets a 404 in this test.
            if (request.method == "GET" && request.path == "/v1/mods/1") {
                const QJsonObject project{ { "id", 1 }, { "name", "Solo" }, { "slug", "solo" }, { "classId", 6 },
                                           { "authors", QJsonArray{ QJsonObject{ { "name", "Ann" }, { "url", "https://a" } } } },
                                           { "links", QJsonObject{ { "websiteUrl", "https://cf.example/solo" } } } };
                return Response::ok(QJsonDocument(QJsonObject{ { "data", project } }).toJson());
            }
            return Response::withStatus(404);
        });

        const QString output = m_env->path("one.zip");
        FlamePackExportTask task({ "One", "1", "Me", false, instance, output, [](const QFileInfo&) { return false; }, 0 });
        QVERIFY2(runTask(task), qPrintable(task.failReason()));
        QVERIFY2(!asked.contains("POST /v1/mods"), asked.join(", ").constData());

        QProcess python;
        python.start("python3", { "-c", "import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read('modlist.html').decode())",
                                  output });
        QVERIFY(python.waitForFinished(20000));
        const QByteArray modlist = python.readAllStandardOutput();
        // The expected link ends in the project id, not in the websiteUrl that the reply offered.
        QVERIFY2(modlist.contains("/projects/1\">Solo (by Ann)</a>"), modlist.constData());
    }
};

// Creates main() with the application object and event loop that the tasks and servers need. The
// .moc include below is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(PackExportTest)
#include "PackExportTest.moc"
