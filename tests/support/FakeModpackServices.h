/*
 * Routes each request the server receives by its URL path to canned data held in public members.
 * Constructing the object installs the handler; a test then fills the members, and they are read
 * again for each request, so a change applies from the next request on. The static builders make
 * JSON objects in the shape each service returns, ready to be put into those members. Nothing
 * links the members to each other: a search hit has no project, version list or file list until
 * the test adds one under the same id. What was asked is read back from the server's own request
 * log.
 */
#pragma once

// Stand-ins for the Modrinth and CurseForge modpack APIs and the ATLauncher
// download server, in their public JSON shapes, on the tests' own server:
// Modrinth under "/modrinth", CurseForge under "/curseforge", ATLauncher under
// "/atl/" (downloads) and "/atlapi/v1/" (API). Header-only, on top of
// TestHttpServer, so the gallery and the benchmarks serve it too.

#include "TestHttpServer.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

class FakeModpackServices {
public:
    using Request = TestHttpServer::Request;
    using Response = TestHttpServer::Response;

    explicit FakeModpackServices(TestHttpServer& server) : m_server(server)
    {
        // The handler keeps a plain pointer to this object, so the object must stay alive and in
        // place for as long as the server may still call it.
        server.setHandler([this](const Request& request) { return answer(request); });
    }

    // Search hits, paged 25 at a time by "offset" (Modrinth) or "index" (CurseForge).
    QList<QJsonObject> modrinthHits;
    QList<QJsonObject> flameHits;
    // Single projects by id (Modrinth "/project/<id>", CurseForge "/mods/<id>").
    QHash<QString, QJsonObject> modrinthProjects;
    // Keyed by the id as it stands in the path, so project 12 is stored under "12". An id that is
    // absent answers 404.
    QHash<QString, QJsonObject> flameProjects;
    // An id without an entry still answers 200, with an empty "data" string.
    QHash<QString, QString> flameDescriptions;
    // Version lists by project id.
    QHash<QString, QJsonArray> modrinthVersions;
    // An id stored with an empty array answers 200 and no files; an id that is absent answers 404.
    QHash<QString, QJsonArray> flameFiles;
    // A status for every search request (200 answers the hits).
    int searchStatus = 200;
    // Searches that stall until released (the search stays running).
    bool stallSearch = false;
    // Logo paths ("/logos/<name>") that answer 404.
    QSet<QString> failingLogos;
    // ATLauncher: the pack index and share-code answers by code.
    QByteArray atlIndex = "[]";
    // Keys are compared with the still encoded text of the request, so a code "A B" sent as
    // "A%20B" is found only under the key "A%20B".
    QHash<QString, QByteArray> shareCodes;
    // Raw files by path (pack archives).
    QHash<QString, QByteArray> files;

    QString modrinthBase() const { return m_server.url("/modrinth").toString(); }
    QString flameBase() const { return m_server.url("/curseforge").toString(); }
    // Both ATLauncher bases end in a slash, while the Modrinth and CurseForge ones do not, so
    // paths joined to them differ in their leading slash.
    QString atlDownloadBase() const { return m_server.url("/atl/").toString(); }
    QString atlApiBase() const { return m_server.url("/atlapi/v1/").toString(); }
    QString url(const QString& path) const { return m_server.url(path).toString(); }

    // Requests whose path (query included) starts with the prefix.
    int count(const QByteArray& prefix) const
    {
        // A plain prefix match: "/modrinth/project/a" also counts requests for project "ab" and
        // for "a/version".
        int n = 0;
        for (const auto& request : m_server.requests())
            n += request.path.startsWith(prefix) ? 1 : 0;
        return n;
    }
    QList<QByteArray> paths(const QByteArray& prefix) const
    {
        // Kept in the order of the server's log, with the query still attached, so a test can
        // check which offsets were asked for.
        QList<QByteArray> found;
        for (const auto& request : m_server.requests()) {
            if (request.path.startsWith(prefix))
                found << request.path;
        }
        return found;
    }

    static QJsonObject modrinthHit(const QString& id, const QString& title, const QString& description = "A pack",
                                   const QString& iconUrl = {})
    {
        // The id doubles as the slug, so a lookup by either one reaches the same entry.
        return QJsonObject{ { "project_id", id }, { "slug", id }, { "title", title }, { "description", description },
                            { "project_type", "modpack" }, { "author", "maker" }, { "icon_url", iconUrl } };
    }
    // A project as "/project/<id>" answers it.
    static QJsonObject modrinthProject(const QString& id, const QString& title, const QString& body,
                                       const QString& status = "approved", const QString& iconUrl = {})
    {
        return QJsonObject{ { "id", id }, { "slug", id }, { "title", title }, { "description", "Summary of " + title },
                            { "project_type", "modpack" }, { "body", body }, { "status", status },
                            { "icon_url", iconUrl }, { "issues_url", "https://example.org/issues" },
                            { "donation_urls", QJsonArray{} } };
    }
    static QJsonObject modrinthVersion(const QString& project, const QString& id, const QString& name,
                                       const QStringList& games, const QStringList& loaders, const QString& url,
                                       const QString& type = "release")
    {
        // The hashes have the right length in hex digits (128 for SHA-512, 40 for SHA-1) but are
        // filler, so they will not match the content of a served file.
        QJsonObject file{ { "url", url }, { "filename", id + ".mrpack" }, { "primary", true },
                          { "hashes", QJsonObject{ { "sha512", QString(128, 'a') }, { "sha1", QString(40, 'a') } } } };
        return QJsonObject{ { "id", id }, { "project_id", project }, { "name", name }, { "version_number", id },
                            { "version_type", type }, { "date_published", "2025-12-01T00:00:00Z" },
                            { "game_versions", QJsonArray::fromStringList(games) },
                            { "loaders", QJsonArray::fromStringList(loaders) }, { "files", QJsonArray{ file } } };
    }
    static QJsonObject flameHit(int id, const QString& name, const QString& summary = "A pack",
                                const QString& logoTitle = {}, const QString& logoUrl = {})
    {
        return QJsonObject{ { "id", id }, { "name", name }, { "slug", QString("pack-%1").arg(id) }, { "summary", summary },
                            { "classId", 4471 },
                            { "links", QJsonObject{ { "websiteUrl", QString("https://www.curseforge.com/p/%1").arg(id) } } },
                            { "logo", QJsonObject{ { "title", logoTitle }, { "thumbnailUrl", logoUrl } } },
                            { "authors", QJsonArray{ QJsonObject{ { "name", "maker" }, { "url", "https://example.org/maker" } } } } };
    }
    static QJsonObject flameFile(int project, int id, const QString& name, const QStringList& gameVersions,
                                 const QString& url, int releaseType = 1)
    {
        // The hash list is empty, so a client gets no checksum to compare a download with.
        return QJsonObject{ { "id", id }, { "modId", project }, { "displayName", name }, { "fileName", name + ".zip" },
                            { "fileDate", "2025-12-01T00:00:00Z" }, { "releaseType", releaseType },
                            { "gameVersions", QJsonArray::fromStringList(gameVersions) }, { "downloadUrl", url },
                            { "hashes", QJsonArray{} }, { "dependencies", QJsonArray{} } };
    }

    // A small PNG, so a logo is a real image.
    static QByteArray png(QRgb colour = qRgb(0x3f, 0x7f, 0xbf))
    {
        QImage image(16, 16, QImage::Format_RGB32);
        // A new QImage has uninitialised pixels; filling it makes the picture the same on every
        // call.
        image.fill(colour);
        QByteArray bytes;
        // The buffer writes into bytes through a pointer, so bytes is declared first and outlives
        // it.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

private:
    static Response json(const QJsonDocument& document)
    {
        return Response::ok(document.toJson(QJsonDocument::Compact), "application/json");
    }

    template <class List>
    static QJsonArray page(const List& all, int offset)
    {
        // With 60 entries, offset 50 gives the last 10 and offset 60 gives an empty page. The
        // upper bound is checked on both the list and the page size, so a short last page is not
        // an error.
        QJsonArray hits;
        for (int i = offset; i < all.size() && i < offset + 25; ++i)
            hits.append(all.at(i));
        return hits;
    }

    Response answer(const Request& request) const
    {
        // QUrl splits off the query and path() decodes percent escapes, so the comparisons below
        // see "/a b.zip" for a request of "/a%20b.zip?x=1".
        const QUrl url(QString::fromUtf8(request.path));
        const QString path = url.path();
        const QUrlQuery query(url);
        // Looked up before every other route, so an entry here can replace the answer of any
        // endpoint, whatever query comes with it.
        if (files.contains(path))
            return Response::ok(files.value(path), "application/octet-stream");
        if (path.startsWith("/logos/")) {
            if (failingLogos.contains(path))
                return Response::withStatus(404);
            return Response::ok(png(), "image/png");
        }
        // Modrinth
        if (path == "/modrinth/search") {
            // Tested ahead of searchStatus, so a refusal status has no effect while searches
            // stall.
            if (stallSearch) {
                Response stalled;
                stalled.stall = true;
                return stalled;
            }
            if (searchStatus != 200)
                return Response::withStatus(searchStatus, "{\"error\":\"refused\"}");
            // A missing or non-numeric offset converts to 0 and gives the first page. Search text
            // and filters are not looked at: every search pages through the same list.
            const int offset = query.queryItemValue("offset").toInt();
            return json(QJsonDocument(QJsonObject{ { "hits", page(modrinthHits, offset) }, { "offset", offset },
                                                   { "limit", 25 }, { "total_hits", int(modrinthHits.size()) } }));
        }
        if (path == "/modrinth/tag/category")
            return json(QJsonDocument(QJsonArray{ QJsonObject{ { "name", "adventure" }, { "project_type", "modpack" }, { "header", "categories" }, { "icon", "" } } }));
        if (path.startsWith("/modrinth/project/")) {
            // "abc/version" splits into the id and "version", while "abc" alone gives one part.
            // Any other ending falls through to the project itself.
            const QStringList parts = path.mid(QString("/modrinth/project/").size()).split('/');
            const QString id = QUrl::fromPercentEncoding(parts.first().toUtf8());
            if (parts.size() == 2 && parts.at(1) == "version") {
                if (!modrinthVersions.contains(id))
                    return Response::withStatus(404);
                return json(QJsonDocument(modrinthVersions.value(id)));
            }
            if (!modrinthProjects.contains(id))
                return Response::withStatus(404, "{\"error\":\"not_found\"}");
            return json(QJsonDocument(modrinthProjects.value(id)));
        }
        // CurseForge
        if (path == "/curseforge/mods/search") {
            if (stallSearch) {
                Response stalled;
                stalled.stall = true;
                return stalled;
            }
            if (searchStatus != 200)
                return Response::withStatus(searchStatus);
            const int index = query.queryItemValue("index").toInt();
            // The client needs both counts to page: with 40 hits, index 25 reports a resultCount
            // of 15 and a totalCount of 40.
            const QJsonArray hits = page(flameHits, index);
            return json(QJsonDocument(QJsonObject{
                { "data", hits },
                { "pagination", QJsonObject{ { "index", index }, { "pageSize", 25 }, { "resultCount", int(hits.size()) },
                                             { "totalCount", int(flameHits.size()) } } } }));
        }
        if (path == "/curseforge/categories")
            return json(QJsonDocument(QJsonObject{ { "data", QJsonArray{ QJsonObject{ { "id", 4475 }, { "name", "Adventure" }, { "slug", "adventure" }, { "classId", 4471 } } } } }));
        // Must come after the exact search route, or "search" would be taken for a project id.
        if (path.startsWith("/curseforge/mods/")) {
            const QStringList parts = path.mid(QString("/curseforge/mods/").size()).split('/');
            const QString id = parts.first();
            if (parts.size() == 2 && parts.at(1) == "files") {
                if (!flameFiles.contains(id))
                    return Response::withStatus(404);
                // The requested index is not read and the whole list goes out as one page, so the
                // pagination figures agree with the data for lists of up to 50 files.
                const QJsonArray all = flameFiles.value(id);
                return json(QJsonDocument(QJsonObject{
                    { "data", all },
                    { "pagination", QJsonObject{ { "index", 0 }, { "pageSize", 50 }, { "resultCount", int(all.size()) },
                                                 { "totalCount", int(all.size()) } } } }));
            }
            if (parts.size() == 2 && parts.at(1) == "description")
                return json(QJsonDocument(QJsonObject{ { "data", flameDescriptions.value(id) } }));
            if (!flameProjects.contains(id))
                return Response::withStatus(404);
            return json(QJsonDocument(QJsonObject{ { "data", flameProjects.value(id) } }));
        }
        // ATLauncher
        if (path == "/atl/launcher/json/packsnew.json")
            return Response::ok(atlIndex, "application/json");
        if (path.startsWith("/atl/launcher/images/")) {
            // The set of failing logos is shared with "/logos/"; ATLauncher images are listed in
            // it by their full path.
            if (failingLogos.contains(path))
                return Response::withStatus(404);
            // A different colour from the other logos, so a test can tell the two sources apart.
            return Response::ok(png(qRgb(0xbf, 0x7f, 0x3f)), "image/png");
        }
        if (path.startsWith("/atlapi/v1/share-codes/")) {
            // The raw request line: the code must arrive as one encoded segment.
            const QByteArray code = request.path.mid(QByteArray("/atlapi/v1/share-codes/").size());
            if (!shareCodes.contains(QString::fromUtf8(code)))
                return Response::withStatus(404);
            return Response::ok(shareCodes.value(QString::fromUtf8(code)), "application/json");
        }
        // Unknown paths end here, so a client that builds a wrong address gets a plain failure
        // instead of a stall.
        return Response::withStatus(404);
    }

    // Borrowed, not owned: the server must outlive this object, since the address and log helpers
    // go through it.
    TestHttpServer& m_server;
};
