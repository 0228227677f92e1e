#include "MultipartForm.h"
#include "TestHttpServer.h"

#include "buildconfig/BuildConfigOverride.h"
#include "net/ImgurAPI.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Response = TestHttpServer::Response;

namespace {
const QByteArray kPng = QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + QByteArray(64, '\x01');
const QByteArray kJpeg = QByteArray("\xff\xd8\xff\xe0\0\x10JFIF\0", 11) + QByteArray(64, '\x02');

bool runRequest(const Net::Request::Ptr& request, QNetworkAccessManager* nam)
{
    request->setNetwork(nam);
    QSignalSpy finished(request.get(), &Task::finished);
    request->start();
    return !finished.isEmpty() || finished.wait(10000);
}

std::shared_ptr<ScreenShot> shotWithHash(const QString& hash)
{
    auto shot = std::make_shared<ScreenShot>(QFileInfo(QStringLiteral("/nowhere/x.png")));
    shot->deleteHash = hash;
    return shot;
}
}  // namespace

class ImgurAPITest : public QObject {
    Q_OBJECT

    TestHttpServer* server = nullptr;
    QNetworkAccessManager* nam = nullptr;
    QTemporaryDir dir;
    std::unique_ptr<BuildConfigOverride> config;

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
    }
    void init()
    {
        server = new TestHttpServer;
        QVERIFY(server->listen());
        nam = new QNetworkAccessManager;
        config = std::make_unique<BuildConfigOverride>();
        config->setAddress("IMGUR_BASE", server->url("/3/").toString());
        config->set(&Config::imgurClientId, QStringLiteral("c1ient42"));
    }
    void cleanup()
    {
        delete nam;
        delete server;
        config.reset();
    }

    void uploadForm_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("title");
        QTest::newRow("png with dots") << "2024-05-13_18.22.41.png" << kPng << QByteArray("image/png")
                                       << QByteArray("2024-05-13_18");
        QTest::newRow("jpeg") << "shot.jpg" << kJpeg << QByteArray("image/jpeg") << QByteArray("shot");
        QTest::newRow("jpeg named png") << "odd.png" << kJpeg << QByteArray("image/jpeg") << QByteArray("odd");
        QTest::newRow("unicode name") << "\u00e9t\u00e9.png" << kPng << QByteArray("image/png")
                                      << QString("\u00e9t\u00e9").toUtf8();
    }
    void uploadForm()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, title);
        const QString path = writeFile(name, bytes);
        QVERIFY(!path.isEmpty());
        server->setResponse("/3/image", Response::ok("{}", "application/json"));
        auto shot = std::make_shared<ScreenShot>(QFileInfo(path));
        auto [request, link] = ImgurAPI::makeUpload(shot);
        QVERIFY(runRequest(request, nam));

        QCOMPARE(server->requests().size(), 1);
        const auto received = server->lastRequest();
        QCOMPARE(received.method, QByteArray("POST"));
        QCOMPARE(received.path, QByteArray("/3/image"));
        QCOMPARE(received.header("Authorization"), QByteArray("Client-ID c1ient42"));
        QCOMPARE(received.header("Accept"), QByteArray("application/json"));

        const auto parts = parseMultipart(received.header("Content-Type"), received.body);
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts[0].header("Content-Type"), contentType);
        const QByteArray disposition = parts[0].header("Content-Disposition");
        QCOMPARE(disposition, "form-data; name=\"image\"; filename=\"" + name.toUtf8() + "\"");
        QVERIFY(!disposition.contains(dir.path().toUtf8()));
        QCOMPARE(parts[0].body, bytes);
        QCOMPARE(parts[1].header("Content-Disposition"), QByteArray(R"(form-data; name="type")"));
        QCOMPARE(parts[1].body, QByteArray("file"));
        QCOMPARE(parts[2].header("Content-Disposition"), QByteArray(R"(form-data; name="title")"));
        QCOMPARE(parts[2].body, title);
    }

    void fileNameQuotesAreEscaped()
    {
        const QString path = writeFile(QStringLiteral("a\"b.png"), kPng);
        QVERIFY(!path.isEmpty());
        server->setResponse("/3/image", Response::ok("{}"));
        auto [request, link] = ImgurAPI::makeUpload(std::make_shared<ScreenShot>(QFileInfo(path)));
        QVERIFY(runRequest(request, nam));
        const auto parts = parseMultipart(server->lastRequest().header("Content-Type"), server->lastRequest().body);
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts[0].header("Content-Disposition"), QByteArray(R"(form-data; name="image"; filename="a%22b.png")"));
    }

    void uploadReply_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure");  // empty: success
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("imageId");
        QTest::addColumn<QString>("deleteHash");
        QTest::newRow("success")
            << QByteArray(R"({"success":true,"data":{"id":"i1","link":"L","deletehash":"d1"}})") << "" << "L" << "i1"
            << "d1";
        QTest::newRow("success without data") << QByteArray(R"({"success":true})") << "" << "" << "" << "";
        QTest::newRow("numbers are not strings")
            << QByteArray(R"({"success":true,"data":{"id":5,"link":"L","deletehash":null}})") << "" << "L" << ""
            << "";
        QTest::newRow("success as text") << QByteArray(R"({"success":"true","data":{"link":"L"}})")
                                         << "Screenshot was not uploaded successfully" << "" << "" << "";
        QTest::newRow("unsuccessful") << QByteArray(R"({"success":false,"status":400})")
                                      << "Screenshot was not uploaded successfully" << "" << "" << "";
        QTest::newRow("not json") << QByteArray("<html>") << "Invalid json reply" << "" << "" << "";
    }
    void uploadReply()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        QFETCH(QString, link);
        QFETCH(QString, imageId);
        QFETCH(QString, deleteHash);
        const QString path = writeFile(QStringLiteral("r.png"), kPng);
        server->setResponse("/3/image", Response::ok(body, "application/json"));
        auto shot = std::make_shared<ScreenShot>(QFileInfo(path));
        shot->link = QStringLiteral("old");
        auto [request, result] = ImgurAPI::makeUpload(shot);
        QSignalSpy failed(request.get(), &Task::failed);
        QVERIFY(runRequest(request, nam));
        if (failure.isEmpty()) {
            QVERIFY(failed.isEmpty());
            QCOMPARE(*result, link);
            QCOMPARE(shot->link, link);
            QCOMPARE(shot->imageId, imageId);
            QCOMPARE(shot->deleteHash, deleteHash);
        } else {
            QCOMPARE(failed.size(), 1);
            QCOMPARE(failed[0][0].toString(), failure);
            QVERIFY(result->isEmpty());
            QCOMPARE(shot->link, QStringLiteral("old"));  // untouched by a failure
        }
    }

    void missingFileFails()
    {
        const QString path = dir.filePath(QStringLiteral("gone.png"));
        auto shot = std::make_shared<ScreenShot>(QFileInfo(path));
        auto [request, link] = ImgurAPI::makeUpload(shot);
        QSignalSpy failed(request.get(), &Task::failed);
        QVERIFY(runRequest(request, nam));
        QCOMPARE(failed.size(), 1);
        const QString reason = failed[0][0].toString();
        QVERIFY2(reason.startsWith(QStringLiteral("Could not open file %1 for reading: ").arg(path)), qPrintable(reason));
        QVERIFY(server->requests().isEmpty());
    }

    // Without a client id nothing is sent; the reason says why.
    void missingClientIdSendsNothing_data()
    {
        QTest::addColumn<bool>("album");
        QTest::newRow("upload") << false;
        QTest::newRow("album") << true;
    }
    void missingClientIdSendsNothing()
    {
        QFETCH(bool, album);
        config->set(&Config::imgurClientId, QString());
        const QString path = writeFile(QStringLiteral("c.png"), kPng);
        auto shot = std::make_shared<ScreenShot>(QFileInfo(path));
        Net::Request::Ptr request = album ? ImgurAPI::makeAlbum({ shot }).first : ImgurAPI::makeUpload(shot).first;
        QSignalSpy failed(request.get(), &Task::failed);
        QVERIFY(runRequest(request, nam));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed[0][0].toString(), ImgurAPI::missingClientIdText());
        QVERIFY(!ImgurAPI::missingClientIdText().isEmpty());
        QVERIFY(server->requests().isEmpty());
    }

    void albumBody_data()
    {
        QTest::addColumn<QStringList>("hashes");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray tail = "&title=Minecraft%20Screenshots&privacy=hidden";
        QTest::newRow("empty list") << QStringList{} << "deletehashes=" + tail;
        QTest::newRow("two") << QStringList{ "aa", "bb" } << "deletehashes=aa&deletehashes=bb" + tail;
        QTest::newRow("failed upload in the middle")
            << QStringList{ "aa", "", "cc" } << "deletehashes=aa&deletehashes=&deletehashes=cc" + tail;
        QTest::newRow("encoded") << QStringList{ "a&b=c+d e" } << "deletehashes=a%26b%3Dc%2Bd%20e" + tail;
    }
    void albumBody()
    {
        QFETCH(QStringList, hashes);
        QFETCH(QByteArray, expected);
        server->setResponse("/3/album", Response::ok(R"({"success":true,"data":{}})"));
        QList<std::shared_ptr<ScreenShot>> shots;
        for (const QString& hash : hashes)
            shots.append(shotWithHash(hash));
        auto [request, result] = ImgurAPI::makeAlbum(shots);
        QVERIFY(runRequest(request, nam));
        QCOMPARE(server->requests().size(), 1);
        const auto received = server->lastRequest();
        QCOMPARE(received.method, QByteArray("POST"));
        QCOMPARE(received.path, QByteArray("/3/album"));
        QCOMPARE(received.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(received.header("Authorization"), QByteArray("Client-ID c1ient42"));
        QCOMPARE(received.header("Accept"), QByteArray("application/json"));
        QCOMPARE(received.body, expected);
    }

    // The album is made before the uploads run and reads their hashes when sent.
    void albumReadsHashesWhenSent()
    {
        server->setResponse("/3/album", Response::ok(R"({"success":true,"data":{}})"));
        auto shot = shotWithHash(QString());
        auto [request, result] = ImgurAPI::makeAlbum({ shot });
        shot->deleteHash = QStringLiteral("late");
        QVERIFY(runRequest(request, nam));
        QVERIFY(server->lastRequest().body.startsWith("deletehashes=late&"));
    }

    void albumReply_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("deleteHash");
        QTest::addColumn<QString>("id");
        QTest::newRow("success") << QByteArray(R"({"success":true,"data":{"id":"A","deletehash":"D"}})") << "" << "D"
                                 << "A";
        QTest::newRow("success without data") << QByteArray(R"({"success":true})") << "" << "" << "";
        QTest::newRow("unsuccessful") << QByteArray(R"({"success":false})") << "Failed to create album" << "" << "";
        QTest::newRow("success as number") << QByteArray(R"({"success":1})") << "Failed to create album" << "" << "";
        QTest::newRow("not json") << QByteArray("nope") << "Invalid json reply" << "" << "";
    }
    void albumReply()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        QFETCH(QString, deleteHash);
        QFETCH(QString, id);
        server->setResponse("/3/album", Response::ok(body, "application/json"));
        auto [request, result] = ImgurAPI::makeAlbum({ shotWithHash("h") });
        QSignalSpy failed(request.get(), &Task::failed);
        QVERIFY(runRequest(request, nam));
        if (failure.isEmpty())
            QVERIFY(failed.isEmpty());
        else
            QCOMPARE(failed.value(0).value(0).toString(), failure);
        QCOMPARE(result->deleteHash, deleteHash);
        QCOMPARE(result->id, id);
    }

    void serverErrorFailsBeforeParsing()
    {
        server->setResponse("/3/image",
                            Response::withStatus(500, R"({"success":true,"data":{"link":"L","deletehash":"d"}})"));
        auto shot = std::make_shared<ScreenShot>(QFileInfo(writeFile(QStringLiteral("e.png"), kPng)));
        auto [request, link] = ImgurAPI::makeUpload(shot);
        QSignalSpy failed(request.get(), &Task::failed);
        QVERIFY(runRequest(request, nam));
        QCOMPARE(failed.size(), 1);
        QVERIFY(link->isEmpty());
        QVERIFY(shot->deleteHash.isEmpty());
    }
};

QTEST_GUILESS_MAIN(ImgurAPITest)
#include "ImgurAPITest.moc"
