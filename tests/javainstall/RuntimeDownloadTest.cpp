/*
 * Installs Java runtimes from a local HTTP server, either file by file from a JSON manifest or
 * from a single archive, and checks the finished folder, the failure texts and that no staging
 * folder stays beside it. A typical test sets the server's responses, builds a
 * ManifestDownloadTask or ArchiveDownloadTask with the checksum of what is served, drives it with
 * run(), and then looks at the target and at leftovers() of its parent. The server and the network
 * settings are shared by the whole class and are set up in initTestCase. The last test hands an
 * installed runtime to JavaChecker.
 */
#include "FakeJava.h"
#include "FakeJavaEnvironment.h"
#include "TestFiles.h"
#include "TestHttpServer.h"
#include "core/archives/ArchiveFixtures.h"

#include "core/GZip.h"
#include "core/StringUtils.h"
#include "core/WorkerPool.h"
#include "javainstall/ArchiveDownloadTask.h"
#include "javainstall/JavaChecker.h"
#include "javainstall/ManifestDownloadTask.h"
#include "net/Environment.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QScopeGuard>
#include <QThreadPool>

#include <filesystem>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using Response = TestHttpServer::Response;

namespace {
// Network settings for the whole class: a failed transfer is not repeated, so a refusal ends the
// task at once. A bodyLimit below 0 keeps the normal limit; 0 or more replaces it for every kind
// of body.
struct NoRetries : Net::Environment {
    int networkRetryLimit() const override { return 0; }
    qint64 inMemoryBodyLimit(Net::BodyKind kind) const override
    {
        return bodyLimit >= 0 ? bodyLimit : Net::Environment::inMemoryBodyLimit(kind);
    }
    qint64 bodyLimit = -1;
};

// Holds a folder as a download running in another process would.
class HeldFolder {
public:
    // O_DIRECTORY makes the call fail for anything but a folder. O_CLOEXEC keeps the descriptor
    // out of programs started meanwhile, which would otherwise go on holding the lock.
    explicit HeldFolder(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        // A flock lock belongs to the opened descriptor and not to the process, so it also stands
        // against another open of the same folder within this test program. LOCK_NB fails at once
        // instead of waiting, and the -1 set below is what isHeld() reports.
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    // Closing the descriptor releases the lock.
    ~HeldFolder()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isHeld() const { return m_fd >= 0; }

private:
    int m_fd;
};

// As a user's setting leaves it: failed transfers are tried again.
struct Retries : Net::Environment {
    int networkRetryLimit() const override { return 2; }
};

// Lower-case hexadecimal text, the form in which manifests and tasks are given their checksums.
QString sha1(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
}

QString sha256(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// A bin/java that runs the machine's JDK when there is one, else a fake.
QByteArray javaScript()
{
    const QString java = QStandardPaths::findExecutable(QStringLiteral("java"));
    if (java.isEmpty())
        return FakeJava::valid();
    // exec puts the JDK in the place of the script, so its exit code and output are the program's
    // own, and "$@" hands the arguments on unchanged.
    return FakeJava::script("exec '" + java.toUtf8() + "' \"$@\"");
}

// Checksum and size are taken from data, not from what the address serves. Refusal tests use this
// by passing data that differs from the served content.
QJsonObject fileEntry(const QString& url, const QByteArray& data, bool executable)
{
    return QJsonObject{ { "type", "file" },
                        { "executable", executable },
                        { "downloads", QJsonObject{ { "raw", QJsonObject{ { "sha1", sha1(data) },
                                                                           { "size", data.size() },
                                                                           { "url", url } } } } } };
}

// A manifest of one file, bin/java, with the given download record.
QByteArray manifestOf(const QJsonObject& raw)
{
    // The download record is taken as it is, so a test can leave out a field or give it a bad
    // value.
    const QJsonObject entry{ { "type", "file" }, { "downloads", QJsonObject{ { "raw", raw } } } };
    return QJsonDocument(QJsonObject{ { "files", QJsonObject{ { "bin/java", entry } } } }).toJson();
}

QJsonObject linkEntry(const QString& target)
{
    return QJsonObject{ { "type", "link" }, { "target", target } };
}

QJsonObject folderEntry()
{
    return QJsonObject{ { "type", "directory" } };
}

struct Outcome {
    bool succeeded = false;
    bool aborted = false;
    QString reason;
};

Outcome run(Task& task)
{
    QSignalSpy finished(&task, &Task::finished);
    task.start();
    if (finished.isEmpty())
        finished.wait(30000);
    // An aborted task is recognised by having finished without success and without a reason, so a
    // real failure has to carry a text.
    return { task.wasSuccessful(), task.isFinished() && !task.wasSuccessful() && task.failReason().isEmpty(),
             task.failReason() };
}

// What the parent folder holds besides the given names: staging leftovers.
QStringList leftovers(const QString& folder, const QStringList& expected = {})
{
    // Hidden entries have to be listed because staging folders begin with a dot, and System brings
    // in broken links. A folder that does not exist gives an empty list, so a parent that was
    // never created counts as clean of leftovers.
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : expected)
        names.removeAll(name);
    return names;
}

// The link's own text: a relative link keeps working when the folder moves.
QString linkText(const QString& path)
{
    // With an error code the call does not throw: a path that is no link gives an empty text.
    std::error_code error;
    return QString::fromStdString(std::filesystem::read_symlink(path.toStdString(), error).string());
}

// Builds the tar file in dir and compresses it in memory. An empty result means that a step
// failed. The fixture file lies beside the java folder and not in it, so it does not appear among
// the leftovers.
QByteArray tarGz(const QString& dir, const QList<Fixture::Entry>& entries)
{
    const QString tar = dir + "/fixture.tar";
    if (!Fixture::write(tar, entries, "gnutar"))
        return {};
    QByteArray compressed;
    if (!gzipDeflate(Fixture::readAll(tar), compressed))
        return {};
    return compressed;
}

QByteArray zip(const QString& dir, const QList<Fixture::Entry>& entries)
{
    const QString path = dir + "/fixture.zip";
    return Fixture::write(path, entries, "zip") ? Fixture::readAll(path) : QByteArray();
}
}  // namespace

class RuntimeDownloadTest : public QObject {
    Q_OBJECT

    TestHttpServer m_server;
    // Declared before m_netScoped, which holds its address, so that the scope ends first.
    NoRetries m_net;
    std::unique_ptr<Net::Environment::Scoped> m_netScoped;
    // Fetched once, so that the served bytes, their checksum and their size agree in every test.
    // The content depends on whether the machine has a JDK.
    QByteArray m_java = javaScript();
    QByteArray m_lib = "library bytes";

    // Serves a manifest whose files are served too; returns its checksum.
    QString serveManifest(const QByteArray& path, const QJsonObject& files)
    {
        // The checksum covers the exact bytes sent, so the text is built once and used for both.
        const QByteArray manifest = QJsonDocument(QJsonObject{ { "files", files } }).toJson();
        m_server.setResponse(path, Response::ok(manifest, "application/json"));
        return sha1(manifest);
    }

    // Installs from a manifest of these files, served at path.
    Outcome installFromManifest(const QByteArray& path, const QJsonObject& files, const QString& target)
    {
        const QString checksum = serveManifest(path, files);
        Java::ManifestDownloadTask task(m_server.url(QString::fromLatin1(path)), target, QStringLiteral("sha1"), checksum);
        return run(task);
    }

    // Serves two files and returns a complete set of entries: the program, a library, a relative
    // link and an empty folder. There is no entry for lib, so the installer has to create that
    // folder itself. The entries hold the server's address, so it must be listening already.
    // Refusal tests start from this set and change one thing.
    QJsonObject goodFiles()
    {
        m_server.setResponse("/files/java", Response::ok(m_java));
        m_server.setResponse("/files/lib", Response::ok(m_lib));
        return QJsonObject{ { "bin", folderEntry() },
                            { "bin/java", fileEntry(m_server.url("/files/java").toString(), m_java, true) },
                            { "lib/libjava.so", fileEntry(m_server.url("/files/lib").toString(), m_lib, false) },
                            { "lib/current.so", linkEntry("libjava.so") },
                            { "legal", folderEntry() } };
    }

private slots:
    void initTestCase()
    {
        // The server has to listen before an address is asked of it.
        QVERIFY(m_server.listen());
        m_netScoped = std::make_unique<Net::Environment::Scoped>(&m_net);
    }

    void manifestInstall()
    {
        QTemporaryDir dir;
        // The parent folder does not exist yet, so the task has to create it.
        const QString target = dir.filePath("java/java-runtime-gamma");
        const QString checksum = serveManifest("/manifest.json", goodFiles());
        auto task = makeShared<Java::ManifestDownloadTask>(m_server.url("/manifest.json").toString(), target,
                                                           QStringLiteral("sha1"), checksum);
        const Outcome outcome = run(*task);
        QVERIFY2(outcome.succeeded, qPrintable(outcome.reason));

        // In this listing a folder ends in a slash and a link in @. The empty legal folder must be
        // there too.
        QCOMPARE(TestFiles::tree(target),
                 (QStringList{ "bin/", "bin/java", "legal/", "lib/", "lib/current.so@", "lib/libjava.so" }));
        QCOMPARE(linkText(target + "/lib/current.so"), QStringLiteral("libjava.so"));
        // The execute bit follows the manifest's executable field: set for the program and not for
        // the library.
        QVERIFY(QFileInfo(target + "/bin/java").isExecutable());
        QVERIFY(!QFileInfo(target + "/lib/libjava.so").isExecutable());
        // Reads through the link, which shows that it leads to the library in its final place.
        QCOMPARE(TestFiles::read(target + "/lib/current.so"), m_lib);
        QCOMPARE(leftovers(dir.filePath("java"), { "java-runtime-gamma" }), QStringList());
    }

    void manifestRefusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("bad file sha1") << "bad sha1";
        QTest::newRow("manifest mismatch") << "manifest mismatch";
        QTest::newRow("unknown checksum type") << "unknown type";
        QTest::newRow("missing checksum type") << "missing type";
        QTest::newRow("parent path") << "../x";
        QTest::newRow("absolute path") << "/x";
        QTest::newRow("inner parent path") << "bin/../../x";
        QTest::newRow("outward link") << "outward link";
        QTest::newRow("absolute link") << "absolute link";
        QTest::newRow("file below a link") << "below link";
        QTest::newRow("missing file") << "missing file";
        QTest::newRow("unknown entry type") << "unknown entry";
        QTest::newRow("no files") << "no files";
        QTest::newRow("no program") << "no program";
    }

    // Each kind spoils one thing in a good manifest or in the way it is announced. All of them
    // must end with a reason and leave neither a target nor a staging folder.
    void manifestRefusals()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString target = dir.filePath("java/java17");
        QJsonObject files = goodFiles();
        QString type = QStringLiteral("sha1");
        if (kind == "bad sha1") {
            m_server.setResponse("/files/tampered", Response::ok("tampered"));
            // The entry declares the checksum of the library while its address serves other bytes.
            files["lib/libjava.so"] = fileEntry(m_server.url("/files/tampered").toString(), m_lib, false);
        } else if (kind.startsWith("../") || kind.startsWith("/") || kind.startsWith("bin/")) {
            // The row's text is itself the path to install. In bin/../../x the first .. returns to
            // the runtime's folder and the second leaves it.
            files[kind] = fileEntry(m_server.url("/files/lib").toString(), m_lib, false);
        } else if (kind == "outward link") {
            // Read from lib, the first .. is the runtime's folder and the second its parent, so
            // the link points beside the runtime.
            files["lib/out"] = linkEntry("../../outside");
        } else if (kind == "absolute link") {
            files["lib/out"] = linkEntry("/etc");
        } else if (kind == "below link") {
            // This link alone stays inside, as it leads from lib to the runtime's own folder. What
            // must be refused is the next entry, a file to be written through it.
            files["lib/out"] = linkEntry("..");
            files["lib/out/evil"] = fileEntry(m_server.url("/files/lib").toString(), m_lib, false);
        } else if (kind == "missing file") {
            // Nothing is served at this address.
            files["lib/gone"] = fileEntry(m_server.url("/files/gone").toString(), m_lib, false);
        } else if (kind == "unknown entry") {
            files["lib/fifo"] = QJsonObject{ { "type", "fifo" } };
        } else if (kind == "no files") {
            files = QJsonObject();
        } else if (kind == "no program") {
            // The other files would all arrive well, but a runtime without its program must not be
            // put in place.
            files.remove("bin/java");
        } else if (kind == "unknown type") {
            // The checksum stays a correct sha1, so only the type can be the reason. A type that
            // is not known must fail and not skip the check.
            type = QStringLiteral("crc32");
        } else if (kind == "missing type") {
            type.clear();
        }
        QString checksum = serveManifest("/refused.json", files);
        // The server still sends the right manifest; only the expected checksum belongs to another
        // one.
        if (kind == "manifest mismatch")
            checksum = sha1("another manifest");

        Java::ManifestDownloadTask task(m_server.url("/refused.json"), target, type, checksum);
        const Outcome outcome = run(task);
        QVERIFY(!outcome.succeeded);
        QVERIFY(!outcome.reason.isEmpty());
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(leftovers(dir.filePath("java")), QStringList());
        QVERIFY(!QFileInfo::exists(dir.filePath("outside")));
    }

    void manifestMessages_data()
    {
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<QString>("reason");
        QTest::newRow("array") << QByteArray("[]") << "The Java runtime manifest is a JSON array, not an object.";
        QTest::newRow("broken") << QByteArray("{") << "The Java runtime manifest is not valid JSON: unterminated object";
        // The other fields are present and well formed, so the missing size is the only thing to
        // complain about.
        QTest::newRow("no size")
            << manifestOf(QJsonObject{ { "sha1", sha1("") }, { "url", "https://example.invalid/java" } })
            << "The Java runtime manifest has no valid size for bin/java";
        // An address of this kind carries its content in itself, here none. The size 0 and the
        // checksum of empty content both match it, so only the check of the address can refuse it.
        QTest::newRow("data address")
            << manifestOf(QJsonObject{ { "sha1", sha1("") }, { "size", 0 }, { "url", "data:," } })
            << "The Java runtime manifest has a download for bin/java that is not a web address.";
    }

    void manifestMessages()
    {
        QFETCH(QByteArray, manifest);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        m_server.setResponse("/message.json", Response::ok(manifest, "application/json"));
        // The manifest's own checksum is correct here, so the failure has to come from reading its
        // content.
        Java::ManifestDownloadTask task(m_server.url("/message.json"), dir.filePath("java/java17"), QStringLiteral("sha1"),
                                        sha1(manifest));
        QCOMPARE(run(task).reason, reason);
    }

    // A "file:" address would copy a file of this machine into the runtime.
    void localFileAddressIsRefused()
    {
        QTemporaryDir dir;
        const QString local = dir.filePath("local-java");
        QVERIFY(TestFiles::write(local, m_java));
        QJsonObject files = goodFiles();
        // Checksum and size are those of the local file, so the address is the only thing wrong
        // with the entry.
        files["bin/java"] = fileEntry(QUrl::fromLocalFile(local).toString(), m_java, true);
        const QString target = dir.filePath("java/java17");
        const Outcome outcome = installFromManifest("/local.json", files, target);
        QVERIFY(!outcome.succeeded);
        QCOMPARE(outcome.reason, QStringLiteral("The Java runtime manifest has a download for bin/java that is not a web address."));
        QVERIFY(!QFileInfo::exists(target));
    }

    void downloadStopsAtTheDeclaredSize()
    {
        QTemporaryDir dir;
        // What the server was asked to send; it sends more only as the client
        // reads. A client that stopped only at the checksum would read it all;
        // one that stops at the size reads what was in flight by then, which
        // on a busy machine can be tens of MiB.
        const qint64 sent = qint64(1) << 30;
        // The generator holds its own share of the counter, which therefore stays valid for as
        // long as the response does.
        auto produced = std::make_shared<qint64>(0);
        Response endless = Response::streamed(sent);
        // Called for each block the server is about to send; offset plus max is the end of that
        // block, so the counter keeps the furthest point reached.
        endless.generator = [produced](qint64 offset, qint64 max) {
            *produced = std::max(*produced, offset + max);
            return QByteArray(max, 'j');
        };
        m_server.setResponse("/files/endless", endless);
        // The text is exactly 13 bytes long, which is the size named in the expected message.
        const QByteArray declared = "13 bytes only";
        QJsonObject files = goodFiles();
        files["lib/small"] = fileEntry(m_server.url("/files/endless").toString(), declared, false);
        const QString target = dir.filePath("java/java17");
        const Outcome outcome = installFromManifest("/endless.json", files, target);
        QVERIFY(!outcome.succeeded);
        QCOMPARE(outcome.reason, QStringLiteral("The Java runtime file lib/small is larger than the 13 bytes its manifest declares."));
        // An eighth of 1 GiB is 128 MiB, which leaves room for what was in flight and is still far
        // from the whole body.
        QVERIFY2(*produced < sent / 8, qPrintable(QString::number(*produced)));
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(leftovers(dir.filePath("java")), QStringList());
    }

    // A file its check refuses is fetched once, and the failure names it;
    // a file shorter than declared is refused though its sha1 matches.
    void fileRefusalsNameTheFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("wrong sha1") << "wrong sha1"
                                    << "The download of lib/libjava.so failed its check: Checksum mismatch: expected "
                                           + sha1(m_lib) + ", got " + sha1("tampered byte");
        // The served bytes are the library itself, so the checksum fits and only the declared size
        // of 20 is wrong.
        QTest::newRow("shorter than declared")
            << "short" << "The download of lib/libjava.so failed its check: The file is 13 bytes, not the 20 bytes declared for it";
        QTest::newRow("link chain leading out")
            << "link chain" << "The link lib/a of the Java runtime leads outside its folder (to up/..).";
    }
    void fileRefusalsNameTheFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // Repeated transfers are allowed here, so the single request counted at the end shows that
        // a failed check is not treated like a failed connection.
        Retries retries;
        Net::Environment::Scoped scoped(&retries);
        // The rows share one server and one address, so the count has to start from zero in each.
        m_server.clearRequests();
        QTemporaryDir dir;
        QJsonObject files = goodFiles();
        const QString url = m_server.url("/files/refused").toString();
        if (kind == "wrong sha1") {
            // As long as the file it stands for: only its checksum tells.
            m_server.setResponse("/files/refused", Response::ok("tampered byte"));
            files["lib/libjava.so"] = fileEntry(url, m_lib, false);
        } else if (kind == "short") {
            m_server.setResponse("/files/refused", Response::ok(m_lib));
            // Qt's JSON objects are handed out as copies, so the changed size has to be written
            // back level by level.
            QJsonObject entry = fileEntry(url, m_lib, false);
            QJsonObject downloads = entry["downloads"].toObject();
            QJsonObject raw = downloads["raw"].toObject();
            raw["size"] = 20;
            downloads["raw"] = raw;
            entry["downloads"] = downloads;
            files["lib/libjava.so"] = entry;
        } else {
            // Each link alone stays inside; through the other, lib/a leads out.
            files["lib/up"] = linkEntry("..");
            // lib/up leads to the runtime's folder, so up/.. is the folder above it. Judged by its
            // text alone, up/.. would seem to be lib itself.
            files["lib/a"] = linkEntry("up/..");
        }
        const QString target = dir.filePath("java/java17");
        const Outcome outcome = installFromManifest("/named.json", files, target);
        QCOMPARE(outcome.reason, reason);
        // The row with links never asks for this address, so there is nothing to count.
        if (kind != "link chain")
            QCOMPARE(m_server.requestCount("/files/refused"), 1);
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(leftovers(dir.filePath("java")), QStringList());
    }

    // An error answer longer than the file is the server's answer, not an
    // oversized file: it is not refused as one.
    void errorAnswerIsNoOversizedFile()
    {
        QTemporaryDir dir;
        // The body has 100 bytes where the manifest declares 13. A size limit applied to it would
        // hide the server's own answer behind a message about the size.
        m_server.setResponse("/files/busy", Response::withStatus(503, QByteArray(100, 'b')));
        QJsonObject files = goodFiles();
        files["lib/libjava.so"] = fileEntry(m_server.url("/files/busy").toString(), m_lib, false);
        const Outcome outcome = installFromManifest("/busy.json", files, dir.filePath("java/java17"));
        QVERIFY(!outcome.succeeded);
        QVERIFY2(outcome.reason.contains("Service Unavailable"), qPrintable(outcome.reason));
    }

    void archiveInstall_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("topFolder");
        QTest::newRow("tar.gz with top folder") << "tar.gz" << true;
        QTest::newRow("zip with top folder") << "zip" << true;
        QTest::newRow("zip without top folder") << "zip" << false;
    }

    void archiveInstall()
    {
        QFETCH(QString, format);
        QFETCH(bool, topFolder);
        QTemporaryDir dir;
        // With a top folder every path begins with jdk-17.0.8+7/, otherwise with bin/ or lib/. The
        // expected tree is the same for both.
        const QString top = topFolder ? QStringLiteral("jdk-17.0.8+7/") : QString();
        const QList<Fixture::Entry> entries = {
            Fixture::folder(top + "bin/"), Fixture::file(top + "bin/java", m_java, 0755),
            Fixture::file(top + "lib/libjava.so", m_lib), Fixture::symlink(top + "lib/current.so", "libjava.so")
        };
        const QByteArray archive = format == "zip" ? zip(dir.path(), entries) : tarGz(dir.path(), entries);
        // The fixture helpers report failure by an empty result; without this check the test would
        // go on to serve an empty body.
        QVERIFY(!archive.isEmpty());
        const QByteArray path = "/runtime." + format.toLatin1();
        m_server.setResponse(path, Response::ok(archive, "application/octet-stream"));

        const QString target = dir.filePath("java/java17");
        auto task = makeShared<Java::ArchiveDownloadTask>(m_server.url(path).toString(), target,
                                                          QStringLiteral("sha256"), sha256(archive));
        const Outcome outcome = run(*task);
        QVERIFY2(outcome.succeeded, qPrintable(outcome.reason));
        // The single folder around everything is dropped, so bin lies directly in the target. lib
        // has no entry of its own in the archive and is created for its files.
        QCOMPARE(TestFiles::tree(target), (QStringList{ "bin/", "bin/java", "lib/", "lib/current.so@", "lib/libjava.so" }));
        QCOMPARE(linkText(target + "/lib/current.so"), QStringLiteral("libjava.so"));
        QVERIFY(QFileInfo(target + "/bin/java").isExecutable());
        QCOMPARE(leftovers(dir.filePath("java"), { "java17" }), QStringList());
    }

    // The bar counts bytes, not files: it ends at the runtime's size and
    // never runs past it.
    void progressCountsBytes_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("manifest") << "manifest";
        QTest::newRow("archive") << "archive";
    }
    void progressCountsBytes()
    {
        QFETCH(QString, form);
        QTemporaryDir dir;
        const QString target = dir.filePath("java/java17");
        std::unique_ptr<Task> task;
        qint64 bytes = 0;
        if (form == "manifest") {
            const QString checksum = serveManifest("/counted.json", goodFiles());
            task = std::make_unique<Java::ManifestDownloadTask>(m_server.url("/counted.json"), target, QStringLiteral("sha1"), checksum);
            // The sum of the two served files; the bytes of the manifest are not counted.
            bytes = m_java.size() + m_lib.size();
        } else {
            const QByteArray archive = zip(dir.path(), { Fixture::file("bin/java", m_java, 0755), Fixture::file("lib/libjava.so", m_lib) });
            QVERIFY(!archive.isEmpty());
            m_server.setResponse("/counted.zip", Response::ok(archive, "application/octet-stream"));
            task = std::make_unique<Java::ArchiveDownloadTask>(m_server.url("/counted.zip"), target, QStringLiteral("sha256"), sha256(archive));
            // For an archive the size as transferred counts, not the size of its unpacked content.
            bytes = archive.size();
        }
        // Both spies are attached before the task starts, so that the first reports are not
        // missed.
        QSignalSpy progress(task.get(), &Task::progress);
        QSignalSpy statuses(task.get(), &Task::status);
        const Outcome outcome = run(*task);
        QVERIFY2(outcome.succeeded, qPrintable(outcome.reason));
        QVERIFY(!progress.isEmpty());
        // The text counts what the bar counts.
        QStringList texts;
        for (const auto& status : std::as_const(statuses))
            texts << status.at(0).toString();
        const QString size = humanReadableFileSize(double(bytes));
        // arg() fills in both places of %1, so this looks for a text in which the amount done
        // equals the full size.
        QVERIFY2(texts.contains(QStringLiteral("Downloading Java runtime... (%1 of %1)").arg(size)), qPrintable(texts.join('|')));
        // A text that counts finished files would not fit a bar that counts bytes.
        for (const QString& text : std::as_const(texts))
            QVERIFY2(!text.contains("are done"), qPrintable(text));
        // The last report must stand at the full size in both its value and its total.
        QCOMPARE(progress.last().at(0).toLongLong(), bytes);
        QCOMPARE(progress.last().at(1).toLongLong(), bytes);
        for (const auto& report : std::as_const(progress)) {
            const qint64 total = report.at(1).toLongLong();
            // A total of 0 or less says that the size is not known yet, so there is nothing to
            // compare.
            QVERIFY(total <= 0 || report.at(0).toLongLong() <= total);
        }
    }

    void archiveRefusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("bad checksum") << "bad checksum";
        QTest::newRow("parent entry") << "parent entry";
        QTest::newRow("absolute entry") << "absolute entry";
        QTest::newRow("outward link") << "outward link";
        QTest::newRow("not an archive") << "garbage";
        QTest::newRow("only an outward link") << "lone outward link";
        QTest::newRow("no bin/java") << "no java";
    }

    void archiveRefusals()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QList<Fixture::Entry> entries = { Fixture::file("jdk/bin/java", m_java, 0755) };
        // Most kinds add an entry to a good archive. "lone outward link" replaces the content by
        // one link that stands where the top folder would be, and "no java" keeps a bin folder but
        // leaves out the program.
        if (kind == "parent entry")
            entries << Fixture::file("../../escaped", "x");
        else if (kind == "absolute entry")
            entries << Fixture::file(dir.filePath("escaped"), "x");
        else if (kind == "outward link")
            entries << Fixture::symlink("jdk/lib", "../../..");
        else if (kind == "lone outward link")
            entries = { Fixture::symlink("jdk", "../../..") };
        else if (kind == "no java")
            entries = { Fixture::folder("jdk/bin/"), Fixture::file("jdk/lib/libjava.so", m_lib) };
        QByteArray archive = kind == "garbage" ? QByteArray("not an archive at all") : tarGz(dir.path(), entries);
        QVERIFY(!archive.isEmpty());
        // Only the "bad checksum" row announces a wrong checksum. In the others the download
        // itself is in order, even for the text that is no archive, so the refusal has to come
        // from unpacking or from the look at what was unpacked.
        const QString checksum = kind == "bad checksum" ? sha256("other") : sha256(archive);
        m_server.setResponse("/refused.tar.gz", Response::ok(archive));

        const QString target = dir.filePath("java/java17");
        Java::ArchiveDownloadTask task(m_server.url("/refused.tar.gz"), target, QStringLiteral("sha256"), checksum);
        const Outcome outcome = run(task);
        QVERIFY(!outcome.succeeded);
        QVERIFY(!outcome.reason.isEmpty());
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(leftovers(dir.filePath("java")), QStringList());
        // The "absolute entry" row names this very path, so its absence shows that nothing was
        // written there.
        QVERIFY(!QFileInfo::exists(dir.filePath("escaped")));
    }

    // A refused link is named, and it is the one that leads out, not one that
    // reaches it through the first.
    void outwardLinksAreNamed_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("reason");
        QTest::newRow("manifest, link through another")
            << "manifest" << "The link z of the Java runtime leads outside its folder (to d/e/up/../../outside).";
        QTest::newRow("manifest, link through one to the folder")
            << "manifest to the folder" << "The link x of the Java runtime leads outside its folder (to sub/l2/..).";
        QTest::newRow("tar.gz, link") << "tar.gz link"
                                      << "Could not extract the Java runtime: the link jdk/lib/out leads outside its folder.";
        QTest::newRow("tar.gz, hard link") << "tar.gz hard link"
                                           << "Could not extract the Java runtime: the link jdk/lib/hard leads outside its folder.";
    }
    void outwardLinksAreNamed()
    {
        QFETCH(QString, form);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString target = dir.filePath("java/java17");
        Outcome outcome;
        if (form == "manifest") {
            QJsonObject files = goodFiles();
            // Through d/e/up, which is d, z leads out; sub/l2, met first,
            // only points at z.
            files["d"] = folderEntry();
            files["d/e"] = folderEntry();
            files["d/e/up"] = linkEntry("..");
            // d/e/up is d, so the first .. gives the runtime's folder and the second the one
            // above. By its text alone the target would be d/outside and seem to stay inside.
            files["z"] = linkEntry("d/e/up/../../outside");
            files["sub"] = folderEntry();
            files["sub/l2"] = linkEntry("../z");
            outcome = installFromManifest("/named.json", files, target);
        } else if (form == "manifest to the folder") {
            // sub/l2 points at the runtime's own folder; x goes past it.
            QJsonObject files = goodFiles();
            files["sub"] = folderEntry();
            files["sub/l2"] = linkEntry("..");
            // By its text alone sub/l2/.. would be sub; only following l2 shows that it goes past
            // the runtime's folder.
            files["x"] = linkEntry("sub/l2/..");
            outcome = installFromManifest("/named.json", files, target);
        } else {
            QList<Fixture::Entry> entries = { Fixture::file("jdk/bin/java", m_java, 0755) };
            // The two kinds of link are read from different places. A symbolic link starts at its
            // own folder, so from jdk/lib three steps up leave the archive's root. A hard link
            // names its target from the root, where one step is enough.
            if (form == "tar.gz link")
                entries << Fixture::symlink("jdk/lib/out", "../../../outside");
            else
                entries << Fixture::hardlink("jdk/lib/hard", "../outside");
            const QByteArray archive = tarGz(dir.path(), entries);
            QVERIFY(!archive.isEmpty());
            m_server.setResponse("/named.tar.gz", Response::ok(archive));
            Java::ArchiveDownloadTask task(m_server.url("/named.tar.gz"), target, QStringLiteral("sha256"), sha256(archive));
            outcome = run(task);
        }
        QVERIFY(!outcome.succeeded);
        QCOMPARE(outcome.reason, reason);
        QVERIFY(!QFileInfo::exists(target));
    }

    void targetMustBeOnePlainName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "..";
        QTest::newRow("dot") << ".";
        QTest::newRow("climbing") << "../java17";
        QTest::newRow("empty") << "";
    }

    void targetMustBeOnePlainName()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        // The name is joined as plain text, so the empty row gives a path that ends in a slash and
        // ".." gives the folder above java.
        Java::ArchiveDownloadTask task(m_server.url("/never"), dir.filePath("java") + "/" + name,
                                       QStringLiteral("sha1"), sha1("x"));
        QVERIFY(!run(task).succeeded);
        // The target is judged before any transfer, so the server must not have seen a request.
        QCOMPARE(m_server.requestCount("/never"), 0);
        QVERIFY(!Java::RuntimeDownloadTask::isPlainRuntimeName(name));
        // An ordinary name has to pass, or a check that refuses everything would satisfy the rows
        // above.
        QVERIFY(Java::RuntimeDownloadTask::isPlainRuntimeName(QStringLiteral("java-runtime-gamma")));
    }

    void abortLeavesNothing()
    {
        QTemporaryDir dir;
        Response stalled;
        // Keeps the transfer from completing, so the task is still busy when it is aborted.
        stalled.stall = true;
        m_server.setResponse("/stalled.tar.gz", stalled);
        const QString target = dir.filePath("java/java17");
        Java::ArchiveDownloadTask task(m_server.url("/stalled.tar.gz"), target, QStringLiteral("sha1"), sha1("x"));
        QSignalSpy aborted(&task, &Task::aborted);
        QSignalSpy requested(&m_server, &TestHttpServer::requestReceived);
        task.start();
        // An earlier abort would meet a task that has not asked for anything yet.
        QVERIFY(requested.wait(5000));
        QVERIFY(task.abort());
        // The signal may come during abort() or later from the event loop; both are accepted, but
        // it must come once.
        QTRY_COMPARE(aborted.size(), 1);
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(leftovers(dir.filePath("java")), QStringList());
    }

    void droppedWhileInstallingLeavesNothing()
    {
        QTemporaryDir dir;
        // Enough files that unpacking is still under way when the task goes.
        QList<Fixture::Entry> entries = { Fixture::folder("bin/"), Fixture::file("bin/java", m_java, 0755) };
        for (int i = 0; i < 3000; ++i)
            entries << Fixture::file(QStringLiteral("lib/f%1").arg(i), QByteArray(512, 'x'));
        const QByteArray archive = tarGz(dir.path(), entries);
        QVERIFY(!archive.isEmpty());
        m_server.setResponse("/big.tar.gz", Response::ok(archive, "application/octet-stream"));

        const QString target = dir.filePath("java/java17");
        auto task = std::make_unique<Java::ArchiveDownloadTask>(m_server.url("/big.tar.gz").toString(), target,
                                                                QStringLiteral("sha1"), sha1(archive));
        // Receiver for the connection and for the queued call below; when it goes, neither can run
        // any more.
        QObject context;
        connect(task.get(), &Task::status, &context, [&](const QString& text) {
            // The task is sending this very signal, so it must not be destroyed here. The queued
            // call deletes it once control is back in the event loop, while the unpacking goes on.
            if (text == QStringLiteral("Installing Java runtime..."))
                QMetaObject::invokeMethod(&context, [&] { task.reset(); }, Qt::QueuedConnection);
        });
        task->start();
        // The pointer becomes null when the queued call has run. If the status text never came,
        // this would time out.
        QTRY_VERIFY_WITH_TIMEOUT(!task, 10000);
        // The runtime may have been put in place first; no staging folder stays.
        QTRY_COMPARE_WITH_TIMEOUT(leftovers(dir.filePath("java"), { "java17" }), QStringList(), 10000);
    }

    void deadServerLeavesNothing()
    {
        QUrl url;
        {
            // The server ends with this block, after its address was taken, so nothing answers
            // there when the task starts.
            TestHttpServer gone;
            QVERIFY(gone.listen());
            url = gone.url("/manifest.json");
        }
        QTemporaryDir dir;
        const QString target = dir.filePath("java/java17");
        Java::ManifestDownloadTask task(url, target, QStringLiteral("sha1"), sha1("x"));
        const Outcome outcome = run(task);
        QVERIFY(!outcome.succeeded);
        QVERIFY(!outcome.reason.isEmpty());
        QCOMPARE(leftovers(dir.filePath("java")), QStringList());
    }

    void replacesAnOldRuntimeOnlyWhenComplete()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("java/java17");
        // Stands for the earlier runtime; neither archive below contains such a file.
        QVERIFY(TestFiles::write(target + "/old-marker", "old"));

        // The checksum announced for this text is correct, so the task gets past the download and
        // fails only at unpacking. Even then the old folder must be untouched.
        m_server.setResponse("/broken.tar.gz", Response::ok("broken"));
        Java::ArchiveDownloadTask failing(m_server.url("/broken.tar.gz"), target, QStringLiteral("sha256"),
                                          sha256("broken"));
        QVERIFY(!run(failing).succeeded);
        QCOMPARE(TestFiles::tree(target), QStringList{ "old-marker" });

        const QByteArray archive = tarGz(dir.path(), { Fixture::file("jdk/bin/java", m_java, 0755) });
        m_server.setResponse("/good.tar.gz", Response::ok(archive));
        Java::ArchiveDownloadTask replacing(m_server.url("/good.tar.gz"), target, QStringLiteral("sha256"),
                                            sha256(archive));
        QVERIFY(run(replacing).succeeded);
        // The marker is gone, so the folder was exchanged as a whole and the new files were not
        // merged into the old ones.
        QCOMPARE(TestFiles::tree(target), (QStringList{ "bin/", "bin/java" }));
        QCOMPARE(leftovers(dir.filePath("java"), { "java17" }), QStringList());
    }

    // A manifest kept in memory stops at the bound of manifests, named.
    void manifestPastItsBoundStops()
    {
        QTemporaryDir dir;
        // The limit becomes 1024 bytes, which the message shows as 1.00 KiB, against a body of 64
        // MiB.
        m_net.bodyLimit = 1024;
        // A failing check returns from the test at once, and these settings are shared with the
        // tests that follow, so the limit is restored by a guard.
        auto restore = qScopeGuard([this] { m_net.bodyLimit = -1; });
        m_server.setResponse("/huge-manifest.json", Response::streamed(64 * 1024 * 1024));
        const QString target = dir.filePath("java/java17");
        Java::ManifestDownloadTask task(m_server.url("/huge-manifest.json"), target, QStringLiteral("sha1"), sha1("x"));
        const Outcome outcome = run(task);
        QVERIFY(!outcome.succeeded);
        QCOMPARE(outcome.reason,
                 QStringLiteral("The Java runtime manifest is larger than 1.00 KiB; the transfer was stopped."));
        QTRY_COMPARE(leftovers(dir.filePath("java")), QStringList());
    }

    // Runs killed before their clean-up left their staging folders; the next
    // download removes them, but not the one a running download holds, nor
    // anything else in the folder, however like a staging folder it looks.
    void killedRunsStagingIsRemovedByTheNext()
    {
        QTemporaryDir dir;
        const QString java = dir.filePath("java");
        // These have the full form of a staging folder: a dot, the runtime's name, the mark and
        // eight letters or digits. The third belongs to another runtime, so the clean-up covers
        // more than the one being installed.
        for (const char* stale : { ".java17.quorvale-save-Ab12Cd34", ".java17.quorvale-save-xyzXYZ00", ".java-runtime-gamma.quorvale-save-QQ11qq22" })
            QVERIFY(TestFiles::write(java + "/" + stale + "/runtime/bin/java", m_java));
        // Each name misses one condition: the first is locked by a running download, the second is
        // a file, java8 is a runtime, the notes folder has no leading dot, the next two carry
        // another mark, and the last ends in four letters instead of eight.
        const QStringList kept{ ".java21.quorvale-save-Held0123", ".java17.quorvale-save-File0123", "java8",
                                "notes.quorvale-save-aaaaaaaa", ".java17.download-backup", ".java17.download-Ab12Cd",
                                ".java17.quorvale-save-copy" };
        QVERIFY(TestFiles::write(java + "/.java21.quorvale-save-Held0123/runtime/lib/x", "x"));
        // The folder has to exist before it can be opened and locked. The lock lasts to the end of
        // the test and so through the whole download.
        HeldFolder running(java + "/.java21.quorvale-save-Held0123");
        QVERIFY(running.isHeld());
        QVERIFY(TestFiles::write(java + "/.java17.quorvale-save-File0123", "a file, not a staging folder"));
        QVERIFY(TestFiles::write(java + "/java8/bin/java", m_java));
        QVERIFY(TestFiles::write(java + "/notes.quorvale-save-aaaaaaaa/x", "not hidden"));
        for (const char* copy : { ".java17.download-backup", ".java17.download-Ab12Cd", ".java17.quorvale-save-copy" })
            QVERIFY(TestFiles::write(java + "/" + copy + "/runtime/bin/java", "a player's copy"));

        const QByteArray archive = tarGz(dir.path(), { Fixture::file("jdk/bin/java", m_java, 0755) });
        m_server.setResponse("/next.tar.gz", Response::ok(archive));
        Java::ArchiveDownloadTask next(m_server.url("/next.tar.gz"), dir.filePath("java/java17"), QStringLiteral("sha256"),
                                       sha256(archive));
        QVERIFY(run(next).succeeded);
        // Old folders may still be under removal on the worker pool when the task reports its end,
        // so the pool has to be idle before the folder is listed.
        QVERIFY(workerPool()->waitForDone(30000));
        QStringList expected = kept;
        expected << "java17";
        // Both lists are sorted the same way, as the order of a folder listing need not be that of
        // the expectation.
        expected.sort();
        QStringList found = leftovers(java);
        found.sort();
        QCOMPARE(found, expected);
        // The held folder must keep its content too; a clean-up that emptied it but left the
        // folder would pass the comparison of names.
        QCOMPARE(TestFiles::tree(java + "/.java21.quorvale-save-Held0123"), (QStringList{ "runtime/", "runtime/lib/", "runtime/lib/x" }));
    }

    void installedRuntimePassesTheChecker_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("manifest") << "manifest";
        QTest::newRow("archive") << "archive";
    }

    void installedRuntimePassesTheChecker()
    {
        QFETCH(QString, kind);
        const QString jarDir = QStringLiteral(QUORVALE_PROBE_JAR_DIR);
        // Without a JDK the served program would be the fake script, and its passing would say
        // nothing about a real runtime.
        if (QStandardPaths::findExecutable(QStringLiteral("java")).isEmpty()
            || !QFileInfo::exists(jarDir + "/RuntimeProbe.jar"))
            QSKIP("needs a JDK and the built probe jar");
        QTemporaryDir dir;
        const QString target = dir.filePath("java/java17");
        Task::Ptr task;
        if (kind == "manifest") {
            const QString checksum = serveManifest("/java17.json", goodFiles());
            task = makeShared<Java::ManifestDownloadTask>(m_server.url("/java17.json").toString(), target,
                                                          QStringLiteral("sha1"), checksum);
        } else {
            // The top folder has to be dropped on installing, or the program would not be found at
            // bin/java below the target.
            const QByteArray archive = tarGz(dir.path(), { Fixture::file("jdk-17/bin/java", m_java, 0755) });
            m_server.setResponse("/java17.tar.gz", Response::ok(archive));
            task = makeShared<Java::ArchiveDownloadTask>(m_server.url("/java17.tar.gz").toString(), target,
                                                         QStringLiteral("sha256"), sha256(archive));
        }
        // The checker runs the program in its final place, so the installation has to be complete
        // first.
        QVERIFY(run(*task).succeeded);

        // Only the checker needs this environment, to find the real probe jar; the download above
        // ran without it.
        FakeJavaEnvironment env;
        env.jars = { jarDir };
        JavaEnvironment::Scoped scoped(&env);
        JavaChecker checker(target + "/bin/java", {});
        QSignalSpy reported(&checker, &JavaChecker::checkFinished);
        checker.start();
        QVERIFY(reported.wait(20000));
        // The installed bin/java starts the machine's JDK, so a Valid result shows that the file
        // arrived whole and executable.
        QCOMPARE(reported.first().first().value<JavaChecker::Result>().validity,
                 JavaChecker::Result::Validity::Valid);
    }
};

QTEST_GUILESS_MAIN(RuntimeDownloadTest)
#include "RuntimeDownloadTest.moc"
