#include "auth/CapeChange.h"
#include "auth/MojangProfileParser.h"
#include "auth/SkinDelete.h"
#include "auth/SkinUpload.h"
#include "net/Environment.h"
#include "support/FakeAuthServices.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Endpoint = FakeAuthServices::Endpoint;

namespace {

bool run(const Net::Request::Ptr& request)
{
    QSignalSpy finished(request.get(), &Task::finished);
    request->setNetwork(Net::Environment::get()->network());
    request->start();
    return (finished.count() > 0 || finished.wait(5000)) && request->wasSuccessful();
}

QByteArray profileReply(const QJsonObject& textures, bool withProperty = true)
{
    QJsonObject root{ { "id", "abc123" }, { "name", "Alex" } };
    if (withProperty) {
        const QByteArray value = QJsonDocument(QJsonObject{ { "textures", textures } }).toJson().toBase64();
        root["properties"] = QJsonArray{ QJsonObject{ { "name", "textures" }, { "value", QString::fromLatin1(value) } } };
    }
    return QJsonDocument(root).toJson();
}

}  // namespace

class SkinRequestsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeAuthServices> m_fake;
    QString m_token;

private slots:
    void init()
    {
        m_fake = std::make_unique<FakeAuthServices>();
        QVERIFY(m_fake->listen());
        m_fake->pointBuildConfigHere();
    }
    void cleanup() { m_fake.reset(); }

    // Every request carries the bearer token; the fake refuses others (401).
    void refusedWithoutTheToken()
    {
        QVERIFY(!run(SkinDelete::make("wrong")));
        QCOMPARE(m_fake->requestsTo(Endpoint::SkinReset).value(0).header("Authorization"), QByteArray("Bearer wrong"));
    }

    void uploadSendsVariantAndFile()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("mine.png"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("PNGDATA\r\n--not-a-boundary");
        file.close();
        run(SkinUpload::make("tok", file.fileName(), "SLIM"));
        const auto requests = m_fake->requestsTo(Endpoint::SkinUpload);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QByteArray("POST"));
        QCOMPARE(requests[0].path, QByteArray("/mc/minecraft/profile/skins"));
        QCOMPARE(requests[0].header("Authorization"), QByteArray("Bearer tok"));
        const auto parts = m_fake->lastSkinParts();
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0].name, QByteArray("variant"));
        QCOMPARE(parts[0].data, QByteArray("SLIM"));
        QCOMPARE(parts[1].name, QByteArray("file"));
        QCOMPARE(parts[1].fileName, QByteArray("skin.png"));
        QCOMPARE(parts[1].contentType, QByteArray("image/png"));
        QCOMPARE(parts[1].data, QByteArray("PNGDATA\r\n--not-a-boundary"));
    }

    void uploadOfMissingFileFails()
    {
        QVERIFY(!run(SkinUpload::make("tok", "/nonexistent/skin.png", "CLASSIC")));
        QCOMPARE(m_fake->count(Endpoint::SkinUpload), 0);
    }

    void capeChange_data()
    {
        QTest::addColumn<QString>("capeId");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("a cape") << "cape-7" << QByteArray("PUT") << QByteArray("{\"capeId\":\"cape-7\"}");
        QTest::newRow("quotes escaped") << "a\"b" << QByteArray("PUT") << QByteArray("{\"capeId\":\"a\\\"b\"}");
        QTest::newRow("none") << "" << QByteArray("DELETE") << QByteArray();
    }
    void capeChange()
    {
        QFETCH(QString, capeId);
        run(CapeChange::make("tok", capeId));
        const auto requests = m_fake->requestsTo(Endpoint::CapeChange);
        QCOMPARE(requests.size(), 1);
        QTEST(requests[0].method, "method");
        QTEST(requests[0].body, "body");
        QCOMPARE(requests[0].path, QByteArray("/mc/minecraft/profile/capes/active"));
        QCOMPARE(requests[0].header("Authorization"), QByteArray("Bearer tok"));
    }

    void skinReset()
    {
        run(SkinDelete::make("tok"));
        const auto requests = m_fake->requestsTo(Endpoint::SkinReset);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QByteArray("DELETE"));
        QCOMPARE(requests[0].path, QByteArray("/mc/minecraft/profile/skins/active"));
    }

    void parseProfile_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("skinUrl");
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("cape");
        const QJsonObject skin{ { "url", "http://t/skin.png" } };
        const QJsonObject slim{ { "url", "http://t/slim.png" }, { "metadata", QJsonObject{ { "model", "slim" } } } };
        const QJsonObject cape{ { "url", "http://t/cape.png" } };
        QTest::newRow("classic") << profileReply({ { "SKIN", skin } }) << true << "http://t/skin.png" << "CLASSIC" << "";
        QTest::newRow("slim with cape") << profileReply({ { "SKIN", slim }, { "CAPE", cape } }) << true << "http://t/slim.png" << "SLIM"
                                        << "http://t/cape.png";
        QTest::newRow("no textures property") << profileReply({}, false) << false << "" << "" << "";
        QTest::newRow("not a profile") << QByteArray("[1,2]") << false << "" << "" << "";
        QTest::newRow("not JSON") << QByteArray("<html>") << false << "" << "" << "";
    }
    void parseProfile()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, ok);
        QFETCH(QString, cape);
        MinecraftProfile profile;
        const auto result = parseMinecraftProfileMojang(reply, profile);
        QCOMPARE(result.has_value(), ok);
        if (!ok) {
            QVERIFY(!result.error().isEmpty());
            return;
        }
        QCOMPARE(profile.id, QString("abc123"));
        QCOMPARE(profile.name, QString("Alex"));
        QTEST(profile.skin.url, "skinUrl");
        QTEST(profile.skin.variant, "variant");
        QCOMPARE(profile.currentCape, cape.isEmpty() ? QString() : QString("cape"));
        QCOMPARE(profile.capes.value("cape").url, cape);
    }
};

QTEST_GUILESS_MAIN(SkinRequestsTest)
#include "SkinRequestsTest.moc"
