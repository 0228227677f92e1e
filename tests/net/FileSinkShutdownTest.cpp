/*
 * Runs four downloads at once so that writer threads come into being, destroys the application
 * object, and then counts the threads that still carry the writers' name. The count comes from
 * Linux's /proc, so it covers the whole process, whoever started the thread. The slot can only
 * show that writers exist, since the application object is still alive while it runs; main() makes
 * the second count and turns a leftover thread into a failing exit code.
 */
#include "TestHttpServer.h"
#include "support/TestFiles.h"

#include "net/Request.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using Net::Request;
using Response = TestHttpServer::Response;

namespace {

// The writer threads name themselves so.
constexpr QByteArrayView kWriterThreadName = "FileSinkWriter";

int writerThreadCount()
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    // A thread may end between the listing and the open; its comm file then fails to open and it
    // is not counted.
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        // The kernel keeps at most 15 bytes of a thread's name and ends comm with a newline. The
        // 14 characters of the name fit; a name cut short would never compare equal.
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == kWriterThreadName)
            ++count;
    }
    return count;
}

}  // namespace

// The threads that write downloaded bodies end with the application object:
// one left running at exit would leave Qt's data for it behind. main() checks
// that none is left once the application object is gone.
class FileSinkShutdownTest : public QObject {
    Q_OBJECT

private slots:
    void downloadsStartWriterThreads()
    {
        TestHttpServer server;
        QVERIFY(server.listen());
        QNetworkAccessManager nam;
        QTemporaryDir dir;
        const QByteArray body = QByteArray("0123456789").repeated(100000);
        server.setResponse("/f", Response::ok(body));
        QList<Request::Ptr> requests;
        QList<std::shared_ptr<QSignalSpy>> spies;
        for (int i = 0; i < 4; ++i) {
            auto request = Request::makeFile(server.url("/f"), dir.filePath(QString("f%1.bin").arg(i)));
            request->setNetwork(&nam);
            spies.append(std::make_shared<QSignalSpy>(request.get(), &Task::finished));
            requests.append(request);
            request->start();
        }
        for (int i = 0; i < requests.size(); ++i) {
            QTRY_VERIFY_WITH_TIMEOUT(!spies[i]->isEmpty(), 60000);
            QVERIFY(requests[i]->wasSuccessful());
            QCOMPARE(TestFiles::read(dir.filePath(QString("f%1.bin").arg(i))), body);
        }
        // Without this, the check in main() would also pass if no writer had ever started.
        QVERIFY(writerThreadCount() > 0);
    }
};

int main(int argc, char** argv)
{
    // The inner scope ends the application object before the count below; the test object,
    // declared later, goes first.
    int result = 0;
    {
        QCoreApplication app(argc, argv);
        FileSinkShutdownTest test;
        result = QTest::qExec(&test, argc, argv);
    }
    if (const int left = writerThreadCount(); left > 0) {
        std::fprintf(stderr, "FAIL!  : %d writer thread(s) outlived the application object\n", left);
        return 1;
    }
    return result;
}

#include "FileSinkShutdownTest.moc"
