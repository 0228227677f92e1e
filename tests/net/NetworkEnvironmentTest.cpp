#include "TestHttpServer.h"

#include "net/Environment.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using Response = TestHttpServer::Response;

// The default network manager belongs to the application object. It must go
// while that object is still set: once it is not, Qt drops the events the
// manager's HTTP thread delivers, so a request aborted just before the end
// would never be cleaned up there. Each case makes its own application.
class NetworkEnvironmentTest : public QObject {
    Q_OBJECT

private slots:
    void defaultManagerGoesWhileTheApplicationIsUp()
    {
        // A second application gets a manager of its own, which goes in time too.
        for (int round = 0; round < 2; ++round) {
            int argc = 1;
            char name[] = "NetworkEnvironmentTest";
            char* argv[] = { name, nullptr };
            bool destroyed = false;
            bool applicationWasUp = false;
            {
                QCoreApplication application(argc, argv);
                TestHttpServer server;
                QVERIFY(server.listen());
                Response stall;
                stall.stall = true;
                server.setResponse("/token", stall);

                Net::Environment environment;
                QNetworkAccessManager* manager = environment.network();
                QVERIFY(manager);
                QCOMPARE(environment.network(), manager);
                connect(manager, &QObject::destroyed, [&] {
                    destroyed = true;
                    applicationWasUp = QCoreApplication::instance() != nullptr;
                });

                // A sign-in poll under way when the program ends: sent, then aborted.
                QNetworkReply* reply = manager->post(QNetworkRequest(server.url("/token")), QByteArray("code=1"));
                QSignalSpy received(&server, &TestHttpServer::requestReceived);
                QVERIFY(received.wait(10000));
                reply->abort();
            }
            QVERIFY2(destroyed, qPrintable(QString("round %1").arg(round)));
            QVERIFY2(applicationWasUp, qPrintable(QString("round %1").arg(round)));
        }
    }

    void managerWithoutApplicationStaysUsable()
    {
        Net::Environment environment;
        QPointer<QNetworkAccessManager> manager = environment.network();
        QVERIFY(manager);
        QCOMPARE(manager->parent(), nullptr);
    }
};

QTEST_APPLESS_MAIN(NetworkEnvironmentTest)
#include "NetworkEnvironmentTest.moc"
