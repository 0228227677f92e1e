/*
 * Turns plain lists of projects and versions into the JSON answers of a small HTTP API. A test
 * fills the public fields and passes requests to answer(), which splits the path and builds the
 * reply through the JSON helpers. Nothing is cached: each request reads the fields again, so a
 * change made between two requests shows in the next answer. The project lookup reuses the search
 * hit's object, so a field added there reaches both shapes unless it is removed again.
 */
#pragma once

// A stand-in for the public Modrinth API as the content library asks it:
// search pages of up to 25 hits, projects by id or slug, their versions and
// the category tags, in the public JSON shapes. Header-only, on top of
// TestHttpServer, so the screenshots and benchmarks can serve it too.

#include "TestHttpServer.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

class FakeModrinthApi {
public:
    using Response = TestHttpServer::Response;

    // An aggregate with defaults, so a test can give only an id. The order of the fields matters
    // to positional initialisers: a new field belongs at the end, or existing values shift to
    // their neighbours.
    struct Version {
        QString id;
        // Empty means the id is shown as the name.
        QString name{};
        QString type = "release";  // release, beta, alpha
        QStringList gameVersions{ "1.21.11" };
        QStringList loaders{ "fabric" };
        QString fileUrl{};  // empty: "<files>/<id>.jar"
        QStringList needs{};  // required project ids
        QString changelog{};
    };

    struct Project {
        QString id;
        QString slug;
        QString title;
        QString description;
        QString iconUrl;
        QString status = "approved";
        QString body;
        QString clientSide = "required";
        QString serverSide = "optional";
        QList<Version> versions;
    };

    // In search order.
    QList<Project> projects;
    // Projects by id whose lookup answers this status instead (404, 409, 500).
    QHash<QString, int> projectStatus;
    // Every search answers this status when not 200.
    int searchStatus = 200;
    // Where the version files live.
    QString filesBase = "http://127.0.0.1:1";
    // What the files server answers for a path under filesBase; when set, each
    // version names the sha512 of those bytes, so downloads verify.
    std::function<QByteArray(const QString& path)> servedBytes;

    // Picks the document type from the value, as QJsonDocument has no constructor for a bare
    // QJsonValue. A value that is neither array nor object comes out as an empty object, since
    // toObject() falls back to one.
    static QByteArray json(const QJsonValue& value)
    {
        return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                               : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    }

    QJsonObject hit(const Project& project) const
    {
        return QJsonObject{ { "project_id", project.id },     { "slug", project.slug },
                            { "title", project.title },       { "description", project.description },
                            { "author", "someone" },          { "icon_url", project.iconUrl },
                            { "project_type", "mod" },        { "client_side", project.clientSide },
                            { "server_side", project.serverSide } };
    }

    QJsonObject projectJson(const Project& project) const
    {
        // The lookup names its id "id" where a hit says "project_id", so that key is swapped
        // rather than kept beside the new one.
        auto object = hit(project);
        object.remove("project_id");
        object["id"] = project.id;
        object["status"] = project.status;
        object["body"] = project.body;
        object["issues_url"] = "https://issues.example/" + project.slug;
        object["donation_urls"] = QJsonArray{ QJsonObject{ { "id", "kofi" }, { "platform", "Ko-fi" }, { "url", "https://ko-fi.example/x" } } };
        return object;
    }

    QString digest(const Version& version, const QString& file) const
    {
        // With no bytes to hash, or with a file URL of the version's own that servedBytes does not
        // cover, a fixed "00" fills the field instead of a real digest.
        if (!servedBytes || !version.fileUrl.isEmpty())
            return QStringLiteral("00");
        // The callback gets the path with its leading slash: version "a1" asks for "/a1.jar", the
        // same path that versionJson() appends to filesBase.
        return QString::fromLatin1(QCryptographicHash::hash(servedBytes("/" + file), QCryptographicHash::Sha512).toHex());
    }

    QJsonObject versionJson(const Project& project, const Version& version) const
    {
        QJsonArray dependencies;
        for (const auto& needed : version.needs)
            dependencies.append(QJsonObject{ { "project_id", needed }, { "dependency_type", "required" } });
        // The id names the file even when fileUrl points elsewhere; only the "url" entry follows
        // fileUrl.
        const QString file = version.id + ".jar";
        QJsonObject object{ { "project_id", project.id },
                            { "id", version.id },
                            { "date_published", "2025-06-01T00:00:00Z" },
                            { "game_versions", QJsonArray::fromStringList(version.gameVersions) },
                            { "loaders", QJsonArray::fromStringList(version.loaders) },
                            { "name", version.name.isEmpty() ? version.id : version.name },
                            { "version_number", version.id },
                            { "version_type", version.type },
                            { "dependencies", dependencies },
                            { "files", QJsonArray{ QJsonObject{ { "url", version.fileUrl.isEmpty() ? filesBase + "/" + file : version.fileUrl },
                                                                { "filename", file },
                                                                { "primary", true },
                                                                { "hashes", QJsonObject{ { "sha512", digest(version, file) } } } } } } };
        // An empty changelog leaves the key out altogether, rather than sending an empty string.
        if (!version.changelog.isEmpty())
            object["changelog"] = version.changelog;
        return object;
    }

    // The first match in list order wins, by exact, case-sensitive comparison. The pointer leads
    // into projects, so it holds only until that list is changed.
    const Project* find(const QString& idOrSlug) const
    {
        for (const auto& project : projects) {
            if (project.id == idOrSlug || project.slug == idOrSlug)
                return &project;
        }
        return nullptr;
    }

    // Answers requests under "/v2".
    Response answer(const TestHttpServer::Request& request) const
    {
        // The scheme and host are there only so that QUrl can separate path and query; they are
        // not used afterwards.
        const QUrl url(QString::fromUtf8("http://h" + request.path));
        const QStringList parts = url.path().split('/', Qt::SkipEmptyParts);
        const QUrlQuery query(url);
        if (parts.size() == 2 && parts[1] == "search") {
            if (searchStatus != 200)
                return Response::withStatus(searchStatus);
            // A missing or unreadable offset becomes 0, the first page.
            const int offset = query.queryItemValue("offset").toInt();
            const QString text = query.queryItemValue("query", QUrl::FullyDecoded);
            QJsonArray hits;
            int matching = 0;
            for (const auto& project : projects) {
                // An empty text matches every project. Otherwise the title may contain the text in
                // any case, while the slug has to equal it exactly.
                if (!text.isEmpty() && !project.title.contains(text, Qt::CaseInsensitive) && project.slug != text)
                    continue;
                // The count goes up for every match, also those before the offset or past a full
                // page, so total_hits covers the whole result. With 30 matches and offset 25, the
                // first 25 are skipped, 5 are listed and the total is 30.
                if (matching++ < offset || hits.size() >= 25)
                    continue;
                hits.append(hit(project));
            }
            return Response::ok(json(QJsonObject{ { "hits", hits }, { "offset", offset }, { "limit", 25 }, { "total_hits", matching } }));
        }
        if (parts.size() == 3 && parts[1] == "tag" && parts[2] == "category")
            return Response::ok(json(QJsonArray{ QJsonObject{ { "name", "utility" }, { "project_type", "mod" }, { "header", "categories" } } }));
        if (parts.size() >= 3 && parts[1] == "project") {
            // Checked before the lookup, so a status can be set for an id that is not in projects,
            // and it covers the version list too. The key is compared with the path as asked: an
            // entry under the id does not apply to a request by slug.
            if (projectStatus.contains(parts[2]))
                return Response::withStatus(projectStatus.value(parts[2]));
            const Project* project = find(parts[2]);
            if (!project)
                return Response::withStatus(404);
            if (parts.size() == 3)
                return Response::ok(json(projectJson(*project)));
            // Query filters are not read here: all versions come back, in list order.
            if (parts.size() == 4 && parts[3] == "version") {
                QJsonArray versions;
                for (const auto& version : project->versions)
                    versions.append(versionJson(*project, version));
                return Response::ok(json(versions));
            }
        }
        return Response::withStatus(404);
    }
};
