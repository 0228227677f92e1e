#include "javainstall/ManifestDownloadTask.h"

#include "core/FileSystem.h"
#include "core/archives/ArchiveExtraction.h"
#include "net/ChecksumValidator.h"
#include "net/Environment.h"
#include "net/FileSink.h"
#include "net/SizeValidator.h"
#include "net/Redaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>

namespace Java {

namespace {
// A file of the runtime whose transfer stops as soon as it announces or
// brings more than the manifest declares: a server cannot feed it more.
class SizedFileRequest : public Net::Request {
public:
    SizedFileRequest(const QUrl& url, const QString& path, const QString& name, qint64 size)
        : Net::Request({ Net::Method::GET, url, {}, 0, QStringLiteral("FILE:") + Net::redactUrl(url) }),
          m_size(size),
          m_name(name)
    {
        setSink(std::make_unique<Net::FileSink>(path));
        setDisplayName(name);
        // A shorter file is refused too, once it is all there.
        addValidator(new Net::SizeValidator(size));
    }

protected:
    QNetworkReply* createReply(QNetworkRequest& request) override
    {
        QNetworkReply* reply = Net::Request::createReply(request);
        if (!reply)
            return reply;
        auto oversized = std::make_shared<bool>(false);
        connect(reply, &QNetworkReply::downloadProgress, this, [this, reply, oversized](qint64 received, qint64 total) {
            if (*oversized || (received <= m_size && total <= m_size))
                return;
            // An error page is no file: its answer decides (a 429 waits and tries again).
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (status < 200 || status > 299)
                return;
            *oversized = true;
            reply->abort();
        });
        // Connected before the request's own handler, so the reason given is this one.
        connect(reply, &QNetworkReply::finished, this, [this, oversized] {
            if (!*oversized)
                return;
            refuseBody(QObject::tr("The Java runtime file %1 is larger than the %2 bytes its manifest declares.")
                           .arg(m_name)
                           .arg(m_size));
        });
        return reply;
    }

private:
    const qint64 m_size;
    const QString m_name;
};

// Of the links that resolve outside root, the one that itself leads out: the
// place it names, with the links on the way followed but not a link it ends
// at, lies outside. A link that only points at such a link is not the one to
// name, nor one that points at the folder itself while another leads past it.
// The first one when none does on its own. With the link's target.
std::pair<QString, QString> outwardOnItsOwn(const QString& root, const QStringList& outward, const RuntimeManifest& manifest)
{
    const QString top = QFileInfo(root).canonicalFilePath();
    enum class Reach { Inside, Folder, Outside };
    const auto reach = [&top](const QString& folder, const QString& target) {
        const QString named = QDir::isAbsolutePath(target) ? target : folder + QLatin1Char('/') + target;
        const QString last = QFileInfo(named).fileName();
        const QString reached = last.isEmpty() || last == QLatin1String(".") || last == QLatin1String("..")
                                    ? QFileInfo(named).canonicalFilePath()
                                    : QFileInfo(QFileInfo(named).path()).canonicalFilePath() + QLatin1Char('/') + last;
        // The folder itself counts as outside, as for the check that refused it.
        if (reached == top)
            return Reach::Folder;
        return reached.startsWith(top + QLatin1Char('/')) ? Reach::Inside : Reach::Outside;
    };
    const auto targetOf = [&manifest](const QString& link) {
        for (const auto& entry : manifest.entries) {
            if (entry.kind == RuntimeManifest::Kind::Link && entry.path == link)
                return entry.target;
        }
        return QString();
    };
    for (const Reach wanted : { Reach::Outside, Reach::Folder }) {
        for (const QString& link : outward) {
            if (reach(QFileInfo(FS::combinePath(root, link)).absolutePath(), targetOf(link)) == wanted)
                return { link, targetOf(link) };
        }
    }
    return { outward.first(), targetOf(outward.first()) };
}

// Marks executables, makes folders and links once every file is in place, and
// checks that no link leads outside the runtime.
std::expected<QString, QString> completeRuntime(const QString& root, const RuntimeManifest& manifest,
                                                const std::atomic_bool& cancelled)
{
    QStringList links;
    for (const auto& entry : manifest.entries) {
        if (cancelled.load())
            return root;
        const QString path = FS::combinePath(root, entry.path);
        switch (entry.kind) {
            case RuntimeManifest::Kind::Directory:
                if (!QDir().mkpath(path) || QFileInfo(path).isSymLink())
                    return std::unexpected(QObject::tr("Could not create the folder %1").arg(entry.path));
                break;
            case RuntimeManifest::Kind::File:
                if (entry.executable) {
                    QFile file(path);
                    if (!file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                             | QFileDevice::ExeOther))
                        return std::unexpected(QObject::tr("Could not make %1 executable").arg(entry.path));
                }
                break;
            case RuntimeManifest::Kind::Link:
                break;
        }
    }
    for (const auto& entry : manifest.entries) {
        if (entry.kind != RuntimeManifest::Kind::Link)
            continue;
        const QString path = FS::combinePath(root, entry.path);
        if (!FS::ensureFilePathExists(path) || !QFile::link(entry.target, path))
            return std::unexpected(QObject::tr("Could not create the link %1").arg(entry.path));
        links << entry.path;
    }
    // Judged once all are made: a link may lead outside through another.
    QStringList outward;
    for (const QString& link : std::as_const(links)) {
        if (!VRKZip::checkExtractedLinks(root, { FS::combinePath(root, link) }))
            outward << link;
    }
    if (!outward.isEmpty()) {
        const auto [link, target] = outwardOnItsOwn(root, outward, manifest);
        return std::unexpected(QObject::tr("The link %1 of the Java runtime leads outside its folder (to %2).").arg(link, target));
    }
    // A manifest without the program (or with no files at all) would install
    // a runtime that can never start.
    if (!QFileInfo(FS::combinePath(root, QStringLiteral("bin/java"))).isFile())
        return std::unexpected(QObject::tr("The Java runtime manifest holds no Java runtime (no bin/java)."));
    return root;
}
}  // namespace

void ManifestDownloadTask::startDownload()
{
    setStatus(tr("Downloading Java runtime manifest..."));
    auto [request, output] = Net::Request::makeByteArray(
        m_url, Net::Request::NoOptions, { Net::BodyKind::Manifest, tr("The Java runtime manifest") });
    request->addValidator(new Net::ChecksumValidator(m_algorithm, m_checksumHash));
    auto job = makeShared<NetJob>(tr("Java runtime manifest"), Net::Environment::get()->network());
    job->addNetAction(request);
    runJob(job, [this, output = output] { downloadFiles(*output); });
}

void ManifestDownloadTask::downloadFiles(const QByteArray& manifestData)
{
    auto manifest = RuntimeManifest::parse(manifestData);
    if (!manifest) {
        failAndClean(manifest.error());
        return;
    }

    setStatus(tr("Downloading Java runtime..."));
    const QString root = runtimeFolder();
    auto job = makeShared<NetJob>(tr("Java runtime"), Net::Environment::get()->network());
    qint64 bytes = 0;
    for (const auto& entry : manifest->entries) {
        if (entry.kind != RuntimeManifest::Kind::File)
            continue;
        bytes = addBytes(bytes, entry.size);
        Net::Request::Ptr request(new SizedFileRequest(QUrl(entry.url), FS::combinePath(root, entry.path), entry.path,
                                                          entry.size));
        request->addValidator(new Net::ChecksumValidator(QCryptographicHash::Sha1, entry.sha1));
        job->addNetAction(request);
    }
    runJob(
        job,
        [this, root, manifest = std::move(*manifest)] {
            finishOnWorker([root, manifest](const std::atomic_bool& cancelled) {
                return completeRuntime(root, manifest, cancelled);
            });
        },
        bytes);
}

}  // namespace Java
