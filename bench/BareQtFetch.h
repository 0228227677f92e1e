#pragma once

// The toolkit's own floor for fetches made one after another: a fresh bare
// QNetworkAccessManager (no connection or TLS session kept from before) that
// sends each request once the last reply has finished. A bench that holds the
// launcher to this reference measures only the launcher's own work. Bodies are
// read as they arrive and, when a folder is given, written to a file named
// after the address's last segment, as `curl -o` would.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <functional>
#include <memory>

// Nanoseconds taken, or -1 when a request failed or a file could not be written.
inline qint64 bareQtFetchInTurn(const QList<QUrl>& urls, const QString& folder = {})
{
    if (urls.isEmpty())
        return 0;
    QNetworkAccessManager nam;
    QEventLoop loop;
    qsizetype next = 0;
    bool ok = true;
    std::unique_ptr<QFile> file;
    const auto keep = [&](const QByteArray& data) {
        if (file && file->write(data) != data.size())
            ok = false;
    };
    std::function<void()> send = [&] {
        if (!ok || next >= urls.size()) {
            loop.quit();
            return;
        }
        const QUrl url = urls.at(next++);
        if (!folder.isEmpty()) {
            file = std::make_unique<QFile>(folder + "/" + url.fileName());
            if (!file->open(QIODevice::WriteOnly)) {
                ok = false;
                loop.quit();
                return;
            }
        }
        QNetworkReply* reply = nam.get(QNetworkRequest(url));
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [&, reply] { keep(reply->readAll()); });
        QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply] {
            ok &= reply->error() == QNetworkReply::NoError;
            keep(reply->readAll());
            if (file)
                file->close();
            reply->deleteLater();
            send();
        });
    };
    QElapsedTimer timer;
    timer.start();
    QMetaObject::invokeMethod(&loop, send, Qt::QueuedConnection);
    loop.exec();
    const qint64 elapsed = timer.nsecsElapsed();
    return ok ? elapsed : -1;
}
