#pragma once

// A stand-in for the public CurseForge API as the update check asks it: each
// project's file list in pages of 50, a file's change log and projects by id
// (one, or a batch), in the public JSON shapes. Header-only, on top of
// TestHttpServer, so the benchmarks can serve it too.

#include "TestHttpServer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

class FakeFlameApi {
public:
    using Response = TestHttpServer::Response;

    struct File {
        int id;
        QString date;
        QString hash;  // sha1; none listed when empty
        bool downloadable = true;
        QStringList gameVersions{ "1.21.11", "Fabric" };
    };

    // Files by project id, in the order the list gives them.
    QHash<int, QList<File>> files;
    // Projects whose file list answers 500.
    QSet<int> failing;
    // The change log answer for a file id.
    std::function<Response(int)> changelog = [](int) { return Response::ok(R"({"data": "Changes"})"); };
    // The event loop depth each change log request was answered in.
    QList<int> changelogLoopLevels;
    // The base of every project's page ("<website>/mod-<id>").
    QString website = "https://cf.example/mc-mods";

    static QJsonObject fileJson(int projectId, const File& file)
    {
        QJsonObject object{ { "id", file.id },
                            { "modId", projectId },
                            { "fileDate", file.date },
                            { "displayName", QStringLiteral("file %1").arg(file.id) },
                            { "fileName", QStringLiteral("file-%1.jar").arg(file.id) },
                            { "releaseType", 1 },
                            { "gameVersions", QJsonArray::fromStringList(file.gameVersions) },
                            { "downloadUrl", file.downloadable ? QJsonValue(QStringLiteral("https://edge.example/%1.jar").arg(file.id))
                                                               : QJsonValue(QJsonValue::Null) } };
        if (!file.hash.isEmpty())
            object["hashes"] = QJsonArray{ QJsonObject{ { "algo", 1 }, { "value", file.hash } } };
        return object;
    }

    QJsonObject project(int id) const
    {
        return QJsonObject{ { "id", id },
                            { "name", QStringLiteral("Mod %1").arg(id) },
                            { "slug", QStringLiteral("mod-%1").arg(id) },
                            { "links", QJsonObject{ { "websiteUrl", QStringLiteral("%1/mod-%2").arg(website).arg(id) } } } };
    }

    // Answers on the server's thread; paths under "/v1".
    Response answer(const TestHttpServer::Request& request)
    {
        const QUrl url(QString::fromUtf8("http://h" + request.path));
        const QStringList parts = url.path().split('/', Qt::SkipEmptyParts);  // v1 mods <id> files ...
        if (parts.size() == 4 && parts[3] == "files") {
            const int id = parts[2].toInt();
            if (failing.contains(id))
                return Response::withStatus(500);
            const int index = QUrlQuery(url).queryItemValue("index").toInt();
            const auto list = files.value(id);
            QJsonArray data;
            for (int i = index; i < qMin<int>(list.size(), index + 50); ++i)
                data.append(fileJson(id, list[i]));
            const QJsonObject pagination{ { "index", index }, { "pageSize", 50 }, { "resultCount", data.size() },
                                          { "totalCount", list.size() } };
            return Response::ok(QJsonDocument(QJsonObject{ { "data", data }, { "pagination", pagination } }).toJson());
        }
        if (parts.size() == 6 && parts[5] == "changelog") {
            changelogLoopLevels.append(QThread::currentThread()->loopLevel());
            return changelog(parts[4].toInt());
        }
        if (url.path() == "/v1/mods" && request.method == "POST") {
            QJsonArray data;
            for (const QJsonValue& id : QJsonDocument::fromJson(request.body).object().value("modIds").toArray())
                data.append(project(int(id.toInteger())));
            return Response::ok(QJsonDocument(QJsonObject{ { "data", data } }).toJson());
        }
        if (parts.size() == 3 && parts[1] == "mods")
            return Response::ok(QJsonDocument(QJsonObject{ { "data", project(parts[2].toInt()) } }).toJson());
        return Response::withStatus(404);
    }

    // Makes this fake the server's handler; the fake outlives the server's use of it.
    void serve(TestHttpServer& server)
    {
        server.setHandler([this](const TestHttpServer::Request& request) { return answer(request); });
    }
};
