#pragma once

// The same-run references of the pack install (bench/scale/pack-install.sh):
// the toolkit's own floor for the downloads, a bare QNetworkAccessManager
// keeping as many requests in flight as the job does, and the file-system
// floor of the import's records step.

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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Nanoseconds a fresh bare QNetworkAccessManager takes to fetch every address
// into <folder>/<last segment>, `parallel` requests in flight at a time (as
// the download job keeps them), each body written as it arrives; -1 when a
// request failed or a file could not be written. whenFetched runs once the
// last file is written, while the manager and its thread are still there.
inline qint64 bareQtFetchParallel(const QList<QUrl>& urls, const QString& folder, int parallel,
                                  const std::function<void()>& whenFetched = {})
{
    QNetworkAccessManager nam;
    QEventLoop loop;
    qsizetype next = 0;
    int running = 0;
    bool ok = true;
    std::function<void()> send = [&] {
        while (ok && running < parallel && next < urls.size()) {
            const QUrl url = urls.at(next++);
            auto file = std::make_shared<QFile>(folder + "/" + url.fileName());
            if (!file->open(QIODevice::WriteOnly)) {
                ok = false;
                break;
            }
            ++running;
            QNetworkReply* reply = nam.get(QNetworkRequest(url));
            QObject::connect(reply, &QNetworkReply::readyRead, reply, [&, reply, file] {
                const QByteArray data = reply->readAll();
                ok &= file->write(data) == data.size();
            });
            QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply, file] {
                ok &= reply->error() == QNetworkReply::NoError;
                const QByteArray data = reply->readAll();
                ok &= file->write(data) == data.size();
                file->close();
                reply->deleteLater();
                --running;
                send();
            });
        }
        if (running == 0)
            loop.quit();
    };
    QElapsedTimer timer;
    timer.start();
    QMetaObject::invokeMethod(&loop, send, Qt::QueuedConnection);
    loop.exec();
    const qint64 elapsed = timer.nsecsElapsed();
    if (whenFetched)
        whenFetched();
    return ok ? elapsed : -1;
}

// Nanoseconds the file-system work alone of the records step takes: in one
// folder, for each of `count` records, a look at its target, an unnamed file
// of `size` bytes and its name given (as the program's save path does it on
// Linux; a named file made exclusively where unnamed ones are not supported).
// -1 when a file could not be made.
inline qint64 recordsFloor(const QString& folder, int count, int size)
{
    const QByteArray dir = QFile::encodeName(folder);
    const QByteArray body(size, 'r');
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        const QByteArray target = dir + "/record-" + QByteArray::number(i) + ".pw.toml";
        struct stat seen {};
        if (::lstat(target.constData(), &seen) == 0)
            return -1;
        int fd = ::open(dir.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
        const bool unnamed = fd >= 0;
        if (!unnamed)
            fd = ::open(target.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, body.constData(), size) != size) {
            if (fd >= 0)
                ::close(fd);
            return -1;
        }
        if (unnamed) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) != 0) {
                ::close(fd);
                return -1;
            }
        }
        ::close(fd);
    }
    return timer.nsecsElapsed();
}
