#pragma once

// Shared set-up of the benchmarks that download from the script's nginx
// (bench/nginx.sh) and ask a stand-in of a service's API on 127.0.0.1.
// Header-only; the program builds tests/support/TestHttpServer.cpp itself.

#include "TestHttpServer.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStringList>
#include <QThread>

#include <memory>

// Trusts the script's certificate in the default TLS configuration, before
// any request: every connection made later copies the default.
inline bool trustCertificate(const QString& path)
{
    const QList<QSslCertificate> extra = QSslCertificate::fromPath(path);
    if (extra.isEmpty())
        return false;
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificates(extra);
    QSslConfiguration::setDefaultConfiguration(ssl);
    return true;
}

// nginx's workers may run as another user: the folders it serves are opened
// to everyone.
inline void openToNginx(const QStringList& folders)
{
    for (const QString& folder : folders)
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
}

// An API stand-in answering on its own thread: its work is not the launcher's.
class StandInServer {
public:
    explicit StandInServer(TestHttpServer::Handler handler)
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_context,
            [this, handler = std::move(handler)] {
                m_server = std::make_unique<TestHttpServer>();
                if (m_server->listen())
                    m_server->setHandler(handler);
                else
                    m_server.reset();
            },
            Qt::BlockingQueuedConnection);
    }
    ~StandInServer()
    {
        QMetaObject::invokeMethod(&m_context, [this] { m_server.reset(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    bool listening() const { return m_server != nullptr; }
    QUrl url(const QString& path) const { return m_server->url(path); }

private:
    QThread m_thread;
    QObject m_context;
    std::unique_ptr<TestHttpServer> m_server;
};
