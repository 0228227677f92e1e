// Downloads through the launcher's network layer for bench/net/run.sh.
//   net-bench [--ca <cert file>] <mode> ...
//                                    --ca trusts the given certificates too (the
//                                    script's throwaway one for its local nginx)
//   net-bench many <list> <folder>   each list line: "<url> <sha1> <file name>";
//                                    one job at the default concurrency
//   net-bench one <url> <file> <sha1>
//   net-bench plain <list>           the same GETs straight through
//                                    QNetworkAccessManager, 6 at a time, bodies
//                                    dropped, sockets sending at once as the
//                                    job's do: the floor that Qt's client sets;
//                                    also prints how many replies came over HTTP/2
// Every job file goes through a file sink with a SHA-1 validator. Prints the
// wall time and the peak resident memory of the process.

#include "core/FreedMemory.h"
#include "net/ChecksumValidator.h"
#include "net/NetJob.h"
#include "net/TcpSockets.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTextStream>

#include <sys/resource.h>

#include <cstdio>
#include <functional>

namespace {

struct Item {
    QUrl url;
    QString sha1;
    QString path;
};

Net::Request::Ptr fileRequest(const Item& item)
{
    auto request = Net::Request::makeFile(item.url, item.path);
    request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Sha1, item.sha1));
    return request;
}

long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int usage()
{
    std::fprintf(stderr, "usage: net-bench [--ca <cert file>] many <list> <folder>\n"
                         "       net-bench [--ca <cert file>] one <url> <file> <sha1>\n"
                         "       net-bench [--ca <cert file>] plain <list>\n");
    return 2;
}

int runPlain(QCoreApplication& app, const QList<Item>& items)
{
    QNetworkAccessManager network;
    qsizetype next = 0;
    int running = 0;
    int done = 0;
    int failures = 0;
    int http2 = 0;
    std::function<void()> pump = [&] {
        while (running < 6 && next < items.size()) {
            QNetworkReply* reply = network.get(QNetworkRequest(items[next++].url));
            ++running;
            QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply] { reply->readAll(); });
            // The job's connections send at once; so do these, or Nagle's
            // algorithm would hold requests back by a round trip on a slow link.
            QObject::connect(reply, &QNetworkReply::encrypted, reply, [] { Net::sendTcpAtOnce(); });
            QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply] {
                reply->readAll();
                if (reply->error() != QNetworkReply::NoError)
                    ++failures;
                if (reply->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool())
                    ++http2;
                reply->deleteLater();
                --running;
                if (++done == items.size())
                    app.quit();
                else
                    pump();
            });
        }
    };
    QElapsedTimer timer;
    timer.start();
    QMetaObject::invokeMethod(&app, pump, Qt::QueuedConnection);
    if (!items.isEmpty())
        app.exec();
    std::printf("files %lld seconds %.3f peak_rss_kib %ld failures %d http2 %d\n", qlonglong(items.size()),
                timer.nsecsElapsed() / 1e9, peakResidentKiB(), failures, http2);
    return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // As the program sets it before it starts.
    boundKeptFreeMemory();
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == "--ca") {
        const QList<QSslCertificate> extra = QSslCertificate::fromPath(args[2]);
        if (extra.isEmpty()) {
            std::fprintf(stderr, "no certificate in %s\n", qPrintable(args[2]));
            return 1;
        }
        // Before any request: every connection made later copies the default.
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.addCaCertificates(extra);
        QSslConfiguration::setDefaultConfiguration(config);
        args.remove(1, 2);
    }
    QList<Item> items;
    const bool plain = args.size() == 3 && args[1] == "plain";
    if ((args.size() == 4 && args[1] == "many") || plain) {
        QFile list(args[2]);
        if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(args[2]));
            return 1;
        }
        const QDir folder(plain ? QString() : args[3]);
        QTextStream in(&list);
        while (!in.atEnd()) {
            const QStringList fields = in.readLine().split(' ', Qt::SkipEmptyParts);
            if (fields.size() == 3)
                items.append({ QUrl(fields[0]), fields[1], folder.filePath(fields[2]) });
        }
    } else if (args.size() == 5 && args[1] == "one") {
        items.append({ QUrl(args[2]), args[4], args[3] });
    } else {
        return usage();
    }

    if (plain)
        return runPlain(app, items);

    QNetworkAccessManager network;
    NetJob job(QStringLiteral("bench"), &network);
    job.setAskRetry(false);
    for (const auto& item : items)
        job.addNetAction(fileRequest(item));

    int status = 0;
    QObject::connect(&job, &Task::failed, [&status](const QString& reason) {
        std::fprintf(stderr, "job failed: %s\n", qPrintable(reason));
        status = 1;
    });
    QObject::connect(&job, &Task::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);

    QElapsedTimer timer;
    timer.start();
    QMetaObject::invokeMethod(&job, &Task::start, Qt::QueuedConnection);
    app.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;

    std::printf("files %lld seconds %.3f peak_rss_kib %ld concurrency %d tries %d\n", qlonglong(items.size()), seconds,
                peakResidentKiB(), job.concurrencyLimitForTests(), job.tryCount());
    return status;
}
