#include "PackFixtures.h"

#include "game/MinecraftInstance.h"
#include "modpacks/modrinth/ModrinthPackExportTask.h"
#include "modpacks/modrinth/PackFile.h"

#include <QProcess>
#include <QUrlQuery>

using namespace pack_fixtures;

// Exports written by the exporters, read back by our importers and by
// python3's zipfile and json.
class PackExportTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PackEnvironment> m_env;
    QHash<QString, QByteArray> m_known;  // sha512 -> bytes the fake platform knows

    void serveLookups()
    {
        for (auto it = m_known.cbegin(); it != m_known.cend(); ++it)
            m_env->cdn.setResponse(("/k/" + it.key().left(16) + ".jar").toUtf8(), Response::ok(it.value()));
        m_env->api.setHandler([this](const TestHttpServer::Request& request) {
            const QUrl url(QString::fromUtf8("http://h" + request.path));
            if (url.path() == "/v2/version_files") {
                QJsonObject reply;
                for (const QJsonValue& hash : QJsonDocument::fromJson(request.body).object().value("hashes").toArray()) {
                    if (!m_known.contains(hash.toString()))
                        continue;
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
                for (const QJsonValue& id : QJsonDocument::fromJson(QUrlQuery(url).queryItemValue("ids", QUrl::FullyDecoded).toUtf8()).array())
                    reply.append(QJsonObject{ { "id", id }, { "title", "P" }, { "slug", "s" + id.toString() }, { "project_type", "mod" } });
                return Response::ok(QJsonDocument(reply).toJson());
            }
            if (url.path().startsWith("/v2/project/"))
                return Response::ok(QJsonDocument(QJsonObject{ { "id", url.path().mid(12) }, { "title", "P" }, { "slug", "s" },
                                                                { "project_type", "mod" } })
                                        .toJson());
            return Response::withStatus(404);
        });
    }

    // A 1.21.11 Fabric instance "Pack" made by importing an empty pack.
    MinecraftInstance* makeInstance()
    {
        const QJsonObject index{ { "formatVersion", 1 }, { "game", "minecraft" }, { "name", "Pack" }, { "files", QJsonArray{} },
                                 { "dependencies", QJsonObject{ { "minecraft", "1.21.11" }, { "fabric-loader", "0.16.10" } } } };
        const QString pack = m_env->path("empty.mrpack");
        Fixture::write(pack, { Fixture::file("modrinth.index.json", QJsonDocument(index).toJson()),
                               Fixture::file("overrides/config/c.txt", "c") });
        if (!m_env->import(QUrl::fromLocalFile(pack), "Pack").succeeded)
            return nullptr;
        return dynamic_cast<MinecraftInstance*>(m_env->list->getInstanceById("Pack"));
    }

    bool run(Task& task)
    {
        QSignalSpy finished(&task, &Task::finished);
        task.start();
        if (finished.isEmpty())
            finished.wait(20000);
        return task.wasSuccessful();
    }

    // python3 lists the archive and prints the index's key order and file paths.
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
        python.waitForFinished(20000);
        return QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }

private slots:
    void init()
    {
        m_env = std::make_unique<PackEnvironment>();
        m_known.clear();
    }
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
        serveLookups();
        MinecraftInstance* instance = makeInstance();
        QVERIFY(instance);
        const QString game = instance->gameRoot();
        const QByteArray a = jar(m_env->path("s1.zip"), "a");
        const QByteArray b = jar(m_env->path("s2.zip"), "b");
        const QByteArray unknown = jar(m_env->path("s3.zip"), "u");
        TestFiles::write(game + "/mods/a.jar", a);
        TestFiles::write(game + "/mods/b.jar.disabled", b);
        TestFiles::write(game + "/mods/unknown.jar", unknown);
        TestFiles::write(game + "/mods/upper.JAR", a);
        TestFiles::write(game + "/.hidden", "h");
        TestFiles::write(m_env->path("secret/key.jar"), "secret");
        QVERIFY(QFile::link(m_env->path("secret/key.jar"), game + "/mods/linked.jar"));
        m_known.insert(hex(a, QCryptographicHash::Sha512), a);
        m_known.insert(hex(b, QCryptographicHash::Sha512), b);
        m_known.insert(hex("secret", QCryptographicHash::Sha512), "secret");
        serveLookups();
        m_env->api.clearRequests();

        const QString output = m_env->path("out.mrpack");
        ModrinthPackExportTask task("Exported", "2.0", "", optionalFiles, instance, output,
                                    [](const QFileInfo& file) { return file.fileName() == "vrk-pack.json"; });
        QVERIFY2(run(task), qPrintable(task.failReason()));

        const QStringList lines = pythonRead(output, "modrinth.index.json");
        QVERIFY2(lines.contains("keys dependencies,files,formatVersion,game,name,versionId"), qPrintable(lines.join('\n')));
        const QString bPath = optionalFiles ? "mods/b.jar" : "mods/b.jar.disabled";
        QVERIFY2(lines.contains("file mods/a.jar downloads,env,fileSize,hashes,path"), qPrintable(lines.join('\n')));
        QVERIFY(lines.contains("file " + bPath + " downloads,env,fileSize,hashes,path"));
        QVERIFY(lines.contains("entry overrides/mods/unknown.jar"));
        QVERIFY(lines.contains("entry overrides/mods/upper.JAR"));
        QVERIFY(lines.contains("entry overrides/config/c.txt"));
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
        QCOMPARE(int(read->required.size() + read->optional.size()), 2);
        QCOMPARE(int(read->optional.size()), optionalFiles ? 1 : 0);

        // And it installs again as a new instance.
        const auto again = m_env->import(QUrl::fromLocalFile(output), "Again");
        QVERIFY2(again.succeeded, qPrintable(again.reason));
        const QString copy = m_env->root() + "/Again/minecraft";
        QCOMPARE(TestFiles::read(copy + "/mods/a.jar"), a);
        QCOMPARE(TestFiles::read(copy + "/mods/unknown.jar"), unknown);
        QCOMPARE(TestFiles::read(copy + "/mods/b.jar.disabled"), b);
    }

    void modrinthExportWithoutCandidates()
    {
        serveLookups();
        MinecraftInstance* instance = makeInstance();
        QVERIFY(instance);
        m_env->api.clearRequests();
        const QString output = m_env->path("plain.mrpack");
        ModrinthPackExportTask task("Plain", "", "A summary", false, instance, output, {});
        QVERIFY2(run(task), qPrintable(task.failReason()));
        QCOMPARE(m_env->api.requests().size(), 0);
        const QStringList lines = pythonRead(output, "modrinth.index.json");
        QVERIFY2(lines.contains("keys dependencies,files,formatVersion,game,name,summary,versionId"), qPrintable(lines.join('\n')));
        QVERIFY(lines.contains("entry overrides/config/c.txt"));
    }
};

QTEST_MAIN(PackExportTest)
#include "PackExportTest.moc"
