/*
 * Sorts outside addresses by scheme and host, and brings each to an end that calls its done
 * callback, which starts the next one. Links that need a file go through download() and then join
 * dropped files in localFile(), where the kind of the content decides between an instance and the
 * new-instance dialog. A Batch holds what the addresses of one list share, a Work what a single
 * address has gathered; both live in shared pointers held by the callbacks, since dialogs and
 * downloads can end after the method that started them has returned. Because no list state sits in
 * the object itself, two lists can be under way together.
 */
#include "ui/LinkImport.h"

#include "content/worlds/InstallWorldTask.h"
#include "content/worlds/WorldList.h"

#include "buildconfig/BuildConfig.h"
#include "content/ContentIdentification.h"
#include "content/ModFolderModel.h"
#include "content/ResourcePackFolderModel.h"
#include "content/ShaderPackFolderModel.h"
#include "content/TexturePackFolderModel.h"
#include "content/worlds/InstallWorldTask.h"
#include "content/worlds/WorldList.h"
#include "core/Json.h"
#include "game/MinecraftInstance.h"
#include "instances/InstanceList.h"
#include "instances/InstanceServices.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"
#include "net/NetJob.h"
#include "net/Redaction.h"
#include "net/Request.h"
#include "platforms/FlameAPI.h"
#include "platforms/FlamePackIndex.h"
#include "platforms/ModrinthAPI.h"
#include "platforms/VersionValidator.h"
#include "ui/WindowOpeners.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/dialogs/ImportResourceDialog.h"
#include "ui/dialogs/ProgressDialog.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QMessageBox>
#include <QUrlQuery>
#include <QWidget>

#include <memory>
#include <optional>

namespace {

// The kinds a content folder or the world list takes; the rest (modpacks,
// unknown files) go to the new-instance dialog.
bool isImportableResource(ModPlatform::ResourceType type)
{
    using Type = ModPlatform::ResourceType;
    // A kind added here also needs a case in install(), which otherwise drops the file without a
    // word.
    switch (type) {
        case Type::Mod:
        case Type::ResourcePack:
        case Type::ShaderPack:
        case Type::DataPack:
        case Type::World:
        case Type::TexturePack:
            return true;
        default:
            return false;
    }
}

QString ownScheme()
{
    // QUrl gives schemes in lower case, so the name is lowered to compare equal.
    return BuildConfig.binaryName.toLower();
}

// The kind of a local file or folder; nothing for a path that is missing or
// is neither (a FIFO or a device would hang whoever reads it).
std::optional<ModPlatform::ResourceType> localKind(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !(info.isFile() || info.isDir()))
        return std::nullopt;
    return identifyContentFile(info);
}

}  // namespace

// What one address collects on its way: a download target, the version a
// CurseForge link resolved, and the pack details for the new-instance dialog.
struct LinkImport::Work {
    // Invalid until a step has found an address; download() takes an invalid one as nothing to
    // fetch.
    QUrl downloadTarget;
    // Set by download() on success, just before it calls back.
    QUrl localFile;
    // Filled for CurseForge links; otherwise it keeps its default values, and the file is
    // downloaded and installed with those.
    ModPlatform::IndexedVersion version;
    QMap<QString, QString> extraInfo;
};

// The window is held by a QPointer, so a dialog opened after the window is gone gets a null parent
// rather than a dangling one.
LinkImport::LinkImport(QWidget* window, Services services, QObject* parent)
    : QObject(parent), m_window(window), m_services(std::move(services))
{}

// One list of addresses, handled one after another (each may ask and
// download first). Its content files (a drop of many files) get one question.
struct LinkImport::Batch {
    // The addresses still to handle, in order.
    QList<QUrl> waiting;
    // Kinds of the list's local files, found before the first is handled.
    QHash<QString, ModPlatform::ResourceType> kinds;
    // Counts distinct paths: a file listed twice adds one.
    int contentFiles = 0;
    // Set when the first content file of the list is reached, even if there was no instance to ask
    // about.
    bool asked = false;
    // Empty: no instance, or none chosen.
    QString chosen;
    // The local files refused, "name: reason" each, told once the list is done.
    QStringList refused;
};

// Makes two passes: the first finds the kinds of all local files, so that the one question can say
// how many content files there are; the second queues the addresses. A list with nothing usable
// still reaches processNext(), which then emits urlsProcessed() before this method returns.
void LinkImport::processURLs(QList<QUrl> urls)
{
    auto batch = std::make_shared<Batch>();
    // Taken by reference because the scheme set below must still be there when the second loop
    // copies the addresses into the queue.
    for (QUrl& url : urls) {
        if (url.isEmpty() || url.toString().trimmed().isEmpty())
            continue;
        // A bare path has no scheme, and isLocalFile() is true only for "file", so without this it
        // would be handled as a download.
        if (url.scheme().isEmpty())
            url.setScheme(QStringLiteral("file"));
        // localFile() builds its key in the same way; the two must stay alike, or listed files
        // would be taken for downloaded ones and each would ask for itself.
        const QString path = QDir::toNativeSeparators(url.toLocalFile());
        if (!url.isLocalFile() || batch->kinds.contains(path))
            continue;
        // A path without a kind stays out of the map but is still queued, so localFile() looks at
        // it again and records the refusal.
        if (const auto kind = localKind(path)) {
            batch->kinds.insert(path, *kind);
            batch->contentFiles += isImportableResource(*kind) ? 1 : 0;
        }
    }
    for (const QUrl& url : std::as_const(urls)) {
        if (!url.isEmpty() && !url.toString().trimmed().isEmpty())
            batch->waiting.append(url);
    }
    processNext(batch);
}

// Takes one address off the queue and passes itself on as the done callback, so the queue is its
// own loop. The refusals are told in a single box at the end, not one box for each file.
void LinkImport::processNext(const std::shared_ptr<Batch>& batch)
{
    if (batch->waiting.isEmpty()) {
        if (!batch->refused.isEmpty()) {
            errorBox(tr("These were not added:") + QLatin1Char('\n') + batch->refused.join(QLatin1Char('\n')),
                     tr("Files not added"), QMessageBox::Warning);
        }
        emit urlsProcessed();
        return;
    }
    // Removed before it is handled, because done may run before processOne() returns and must find
    // the following address at the front.
    const QUrl url = batch->waiting.takeFirst();
    // Sign-in replies carry their code in the address.
    qDebug().noquote() << "Processing" << Net::redactUrl(url);
    processOne(url, batch, [this, batch] { processNext(batch); });
}

// Every path from here has to call done exactly once. Without the call the rest of the list would
// never be handled; with two calls, two addresses would be under way side by side.
void LinkImport::processOne(QUrl url, const std::shared_ptr<Batch>& batch, Done done)
{
    auto work = std::make_shared<Work>();
    if (url.isLocalFile()) {
        localFile(url, work, batch, std::move(done));
        return;
    }
    if (url.scheme().compare(QLatin1String("modrinth"), Qt::CaseInsensitive) == 0) {
        modrinthLink(url, *work);
        done();
        return;
    }
    // Accepts both forms of an import link: "import" as the host, or a path that begins with
    // "/import". The result matters only for the launcher's own scheme.
    const bool isImport = url.host().toLower() == QLatin1String("import") ||
                          url.path(QUrl::FullyDecoded).startsWith(QLatin1String("/import"), Qt::CaseInsensitive);
    const bool own = url.scheme() == ownScheme();
    // Each way that ends in a download goes on from there to the file.
    Done fetch = [this, work, batch, done] {
        // This callback holds its own copy of done, so moving done into one of the calls below
        // does not empty it here.
        download(work, [this, work, batch, done](bool fetched) {
            if (fetched)
                localFile(work->localFile, work, batch, done);
            else
                done();
        });
    };
    // The scheme itself names the platform here, so its parameter is not checked; the launcher's
    // own install links must carry platform=curseforge.
    if (url.scheme() == QLatin1String("curseforge")) {
        curseForgeInstall(url, false, work, std::move(fetch), std::move(done));
    } else if (own && url.host() == QLatin1String("install")) {
        curseForgeInstall(url, true, work, std::move(fetch), std::move(done));
    } else if (own && !isImport) {
        // What remains of the own scheme, neither install nor import, is taken as a sign-in reply.
        // A new kind of own link therefore has to be tested for before this branch.
        signInReply(url);
        done();
    } else if (own) {
        importLink(url, work, std::move(fetch), std::move(done));
    } else {
        // Any other address is itself the file to fetch, so no lookup comes first.
        work->downloadTarget = url;
        fetch();
    }
}

void LinkImport::signInReply(const QUrl& url)
{
    QVariantMap reply;
    // A key that occurs twice keeps its last value: code=1&code=2 arrives as 2.
    for (const auto& [key, value] : QUrlQuery(url.query()).queryItems())
        reply.insert(key, value);
    if (m_services.signInReply)
        m_services.signInReply(reply);
}

// Looks for the address in the "url" query item first and in the path second. Nothing is fetched
// until the user answers Yes; the other ways out call done and leave the download target unset.
void LinkImport::importLink(const QUrl& url, const std::shared_ptr<Work>& work, Done proceed, Done done)
{
    QString parameter;
    const QUrlQuery query(url.query());
    if (query.hasQueryItem(QStringLiteral("url")))
        parameter = query.allQueryItemValues(QStringLiteral("url")).constFirst();
    if (parameter.isEmpty()) {
        QString path = url.path(QUrl::FullyDecoded);
        // "/import/" has 8 characters, so "/import/abc" gives "abc". With "import" as the host the
        // path is just "/abc", and dropping the slash gives the same.
        if (path.startsWith(QLatin1String("/import/"), Qt::CaseInsensitive))
            path = path.mid(8);
        else if (url.host().toLower() == QLatin1String("import") && path.startsWith(QLatin1Char('/')))
            path = path.mid(1);
        // A bare "/import" names no address and counts as a missing parameter.
        if (!path.isEmpty() && path != QLatin1String("/import"))
            parameter = path;
    }
    if (parameter.isEmpty()) {
        errorBox(tr("Invalid import link: missing 'url' parameter."));
        done();
        return;
    }
    const QUrl address = QUrl::fromUserInput(QUrl::fromPercentEncoding(parameter.toUtf8()).trimmed());
    // fromUserInput() gives a bare host name the http scheme, so that passes, while an absolute
    // file path becomes a file address and is refused here.
    if (!address.isValid() || (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http"))) {
        errorBox(tr("Invalid import link: URL must be http(s)."));
        done();
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Question, tr("Install modpack"),
                                tr("Do you want to download and import a modpack from:\n%1\n\nURL:\n%2")
                                    .arg(address.host(), address.toString()),
                                QMessageBox::Yes | QMessageBox::No, m_window);
    box->setDefaultButton(QMessageBox::Yes);
    openGuardedDialog(
        box, this,
        [work, address, proceed, done](int answer) {
            if (answer != QMessageBox::Yes) {
                done();
                return;
            }
            // Must be set before proceed(), which starts the download from it.
            work->downloadTarget = address;
            proceed();
        },
        {});
}

// Asks CurseForge for the record of one file and takes the download address from it. The result
// handlers only fill in work or show an error; going on is left to the end of the progress dialog,
// which calls proceed in either case. After a failure the target is still invalid, so download()
// reports false and the address ends there.
void LinkImport::curseForgeInstall(const QUrl& url, bool checkPlatform, const std::shared_ptr<Work>& work, Done proceed,
                                   Done done)
{
    const QUrlQuery query(url);
    if (checkPlatform) {
        const QString platform = query.queryItemValue(QStringLiteral("platform"));
        if (platform.toLower() != QLatin1String("curseforge")) {
            qDebug() << "Invalid mod distribution platform:" << platform;
            done();
            return;
        }
    }
    const QStringList addonIds = query.allQueryItemValues(QStringLiteral("addonId"));
    const QStringList fileIds = query.allQueryItemValues(QStringLiteral("fileId"));
    // Both ids are needed for the request. If one is repeated, its first value counts.
    if (addonIds.isEmpty() || fileIds.isEmpty()) {
        qDebug().noquote() << "Invalid curseforge link:" << Net::redactUrl(url);
        done();
        return;
    }
    const QString addonId = addonIds.constFirst();
    const QString fileId = fileIds.constFirst();
    // These two reach the new-instance dialog if the downloaded file turns out not to be content
    // for an instance.
    work->extraInfo.insert(QStringLiteral("pack_id"), addonId);
    work->extraInfo.insert(QStringLiteral("pack_version_id"), fileId);

    const auto request = FlameAPI().getFile(addonId, fileId);
    const QByteArray* response = request.result;
    connect(request.job.get(), &Task::failed, this, [this](const QString& reason) { errorBox(reason); });
    connect(request.job.get(), &Task::succeeded, this, [this, response, work] {
        qDebug() << "Returned CFURL Json:\n" << Net::redactBytes(*response);
        const auto document = parseJsonDocument(*response, QStringLiteral("Document"));
        if (!document) {
            errorBox(document.error());
            return;
        }
        const auto version = Flame::readIndexedVersion(document->object().value(QLatin1String("data")).toObject());
        if (!version) {
            errorBox(version.error());
            return;
        }
        // Kept whole, not just for its address: download() takes the file name and the validator
        // from it, and install() hands it on with the file.
        work->version = *version;
        work->downloadTarget = QUrl(work->version.downloadUrl, QUrl::TolerantMode);
        // An empty downloadUrl makes an invalid QUrl, which is how a file that may not be fetched
        // by other programs shows up.
        if (!work->downloadTarget.isValid()) {
            errorBox(tr("The modpack, mod, or resource %1 is blocked for third-parties! Please download it manually.")
                         .arg(work->version.fileName));
        }
    });
    auto* dialog = new ProgressDialog(m_window);
    dialog->setDownloadCenter(m_services.ui.downloadCenter);
    dialog->setSkipButton(true, tr("Abort"));
    // The request's job lives as long as the window that follows it.
    connect(dialog, &ProgressDialog::ended, this, [job = request.job, proceed](bool) { proceed(); });
    // Started last, so that the handlers above are connected before the job can end.
    dialog->runTask(request.job.get());
}

// Fetches the target into the cache and calls then once, with true only if work->localFile has
// been set.
void LinkImport::download(const std::shared_ptr<Work>& work, std::function<void(bool fetched)> then)
{
    const QUrl target = work->downloadTarget;
    // Quiet on purpose of the CurseForge path: its lookup shows its own errors and comes here even
    // after failing.
    if (!target.isValid()) {
        then(false);
        return;
    }
    Net::Environment* environment = m_services.ui.net;
    HttpMetaCache* cache = environment ? environment->metacache() : nullptr;
    if (!cache) {
        errorBox(tr("There is no download cache to keep the modpack in."));
        then(false);
        return;
    }
    // A key that leaves the cache's "general" folder is refused by the cache,
    // and the download then fails with its reason.
    const QString key = target.host(QUrl::FullyDecoded) + QLatin1Char('/') + target.path(QUrl::FullyDecoded);
    // The query is not part of the key, so addresses that differ only there share an entry. For
    // host "h" and path "/a/b.zip" the key is "h/a/b.zip".
    auto entry = cache->resolveEntry(QStringLiteral("general"), key);
    entry->setStale(true);

    // Named by its file: a link brings a mod or a resource as often as a pack,
    // and what it is shows only once it is here.
    QString file = work->version.fileName;
    // The title falls back from the record's file name to the last part of the path, then to the
    // host: a path ending in "/" has no last part.
    if (file.isEmpty())
        file = QFileInfo(target.path(QUrl::FullyDecoded)).fileName();
    auto job = std::make_unique<NetJob>(tr("Download of %1").arg(file.isEmpty() ? target.host(QUrl::FullyDecoded) : file),
                                        environment->network());
    auto request = Net::Request::makeCached(target, entry, Net::Request::ApiHeaders);
    // A CurseForge file is kept only when its body matches the record's hash.
    request->addValidator(ModPlatform::makeVersionValidator(work->version));
    job->addNetAction(request);
    const QString archivePath = entry->getFullPath();
    connect(job.get(), &Task::failed, this, [this](const QString& reason) { errorBox(reason); });
    auto* dialog = new ProgressDialog(m_window);
    dialog->setDownloadCenter(m_services.ui.downloadCenter);
    dialog->setSkipButton(true, tr("Abort"));
    connect(dialog, &ProgressDialog::ended, this, [work, archivePath, then](bool succeeded) {
        // Set before then() runs, because the callback from processOne() reads it at once. After a
        // failure or an abort it stays empty.
        if (succeeded)
            work->localFile = QUrl::fromLocalFile(archivePath);
        then(succeeded);
    });
    // Ownership of the job moves to the dialog here, so whatever needs the pointer has to come
    // before this line.
    dialog->runOwnedTask(std::move(job));
}

// Where given and downloaded files meet. A file is refused, handed to the new-instance dialog,
// installed by the answer already given for its list, or asked about.
void LinkImport::localFile(const QUrl& address, const std::shared_ptr<Work>& work, const std::shared_ptr<Batch>& batch,
                           Done done)
{
    const QString path = QDir::toNativeSeparators(address.toLocalFile());
    const QFileInfo info(path);
    // Listed files keep the kind found at the start. A downloaded file, or one that had no kind
    // then, is identified now.
    const auto kind = batch->kinds.contains(path) ? std::optional(batch->kinds.value(path)) : localKind(path);
    if (!kind) {
        // Looked at, never read: a pipe or a device would never end.
        const QString name = info.fileName().isEmpty() ? path : info.fileName();
        const QString refusal = !info.exists() ? tr("%1: it does not exist.").arg(name)
                                               : tr("%1: it is neither a regular file nor a folder.").arg(name);
        qDebug().noquote() << "Ignoring invalid path" << path << "-" << refusal;
        batch->refused << refusal;
        done();
        return;
    }
    const ModPlatform::ResourceType type = *kind;
    if (!isImportableResource(type)) {
        // The pack details are empty for a dropped file. Handing it over ends this address; done
        // does not wait for what becomes of the new instance.
        addInstance(path, work->extraInfo);
        done();
        return;
    }
    // The first content file of the list's own files asks for all of them; the
    // others follow its answer. A downloaded file was not in the list the user
    // gave, so it asks for itself.
    const bool inBatch = batch->kinds.contains(path);
    // An empty answer counts as well: after a cancelled question, install() returns at once for
    // each remaining file.
    if (inBatch && batch->asked) {
        install(path, type, batch->chosen, *work);
        done();
        return;
    }
    // Set before the check for instances, so that a list of ten files without an instance to put
    // them in shows one error box, not ten.
    if (inBatch)
        batch->asked = true;
    InstanceList* list = instances();
    if (!list || list->count() == 0) {
        errorBox(tr("No instance available to add the resource to.\nPlease create a new instance before attempting to install this resource again."),
                 tr("No instance!"));
        done();
        return;
    }
    // The first file is named and the rest are counted: with three content files, others is 2 and
    // the question reads "... and 2 more files".
    const int others = inBatch ? batch->contentFiles - 1 : 0;
    const QString files = others <= 0 ? path
                          : others == 1 ? tr("%1 and 1 more file").arg(path)
                                        : tr("%1 and %2 more files").arg(path).arg(others);
    auto* dialog = new ImportResourceDialog(files, type, { m_services.ui.instances }, m_window);
    openGuardedDialog(
        dialog, this,
        [this, dialog, path, type, work, batch, inBatch, done](int result) {
            const QString chosen = result == QDialog::Accepted ? dialog->selectedInstanceKey() : QString();
            // Stored before done(), which may go straight to the next file and read it.
            if (inBatch)
                batch->chosen = chosen;
            install(path, type, chosen, *work);
            done();
        },
        {});
}

// Puts one file into the instance with the chosen key. An empty key means cancelled or no
// instance, and nothing happens.
void LinkImport::install(const QString& path, ModPlatform::ResourceType type, const QString& chosen, Work& work)
{
    if (chosen.isEmpty())
        return;
    // Looked up after the answer: the instance may have gone meanwhile.
    InstanceList* list = instances();
    if (!list)
        return;
    qDebug() << "Adding resource" << path << "to" << chosen;
    // A key that no longer leads to a MinecraftInstance ends here without a message.
    auto* instance = dynamic_cast<MinecraftInstance*>(list->getInstanceById(chosen));
    if (!instance)
        return;
    const QFileInfo info(path);
    using Type = ModPlatform::ResourceType;
    switch (type) {
        case Type::Mod:
            instance->loaderModList()->installResourceWithMetadata(path, work.version);
            break;
        case Type::ResourcePack:
            instance->resourcePackList()->installResourceWithMetadata(path, work.version);
            break;
        case Type::ShaderPack:
            instance->shaderPackList()->installResourceWithMetadata(path, work.version);
            break;
        case Type::TexturePack:
            instance->texturePackList()->installResourceWithMetadata(path, work.version);
            break;
        case Type::World:
            installWorld(instance, info);
            break;
        case Type::DataPack: {
            const QString text = tr("Importing of Data Packs not supported at this time. Ignoring");
            qWarning() << text << path;
            // Nothing was installed: the user is told so rather than left guessing.
            errorBox(text + QLatin1Char(' ') + path, tr("Warning"), QMessageBox::Warning);
            break;
        }
        // Not reached from localFile(), which lets through only the kinds that have a case above.
        default:
            break;
    }
}

// Starts the unpacking and reports nothing back to the batch, which goes on once this returns,
// whatever the outcome of the task.
void LinkImport::installWorld(MinecraftInstance* instance, const QFileInfo& source)
{
    WorldList* worlds = instance->worldList();
    if (!worlds)
        return;
    // Unpacked on a worker: a large world would hold the window for seconds.
    auto task = worlds->makeInstallWorldTask(source);
    // Copied because the failure handler runs later, when the QFileInfo of the caller may be gone.
    const QString name = source.fileName();
    connect(task.get(), &Task::failed, this, [this, name](const QString& reason) {
        qWarning().noquote() << "The world" << name << "was not added:" << reason;
        // The name is put in front only if the reason lacks it, so it is not shown twice.
        errorBox(reason.contains(name) ? reason : tr("%1: %2").arg(name, reason), tr("World not added"));
    });
    auto* dialog = new ProgressDialog(m_window);
    dialog->setDownloadCenter(m_services.ui.downloadCenter);
    dialog->setSkipButton(true, tr("Cancel"));
    dialog->runOwnedTask(std::move(task));
}

void LinkImport::modrinthLink(const QUrl& url, Work& work)
{
    const QString id = ModrinthAPI::modpackIdFromUrl(url);
    if (id.isEmpty()) {
        errorBox(tr("Unsupported Modrinth link.\n\nQuorvale Launcher currently only supports modpack links such as modrinth://modpack/fabulously-optimized."));
        return;
    }
    work.extraInfo.insert(QStringLiteral("pack_id"), id);
    // The link itself is passed on, not a downloaded file; the id travels beside it as pack_id.
    addInstance(url.toString(), work.extraInfo);
}

// Tries the callback given to this object first, then the window opener; if neither is there, the
// request ends as a warning in the log.
void LinkImport::addInstance(const QString& url, const QMap<QString, QString>& extraInfo)
{
    if (m_services.addInstance) {
        m_services.addInstance(url, extraInfo);
        return;
    }
    if (WindowOpeners::available(m_services.ui.openers, &WindowOpeners::newInstance)) {
        m_services.ui.openers->newInstance(m_window, url, extraInfo, QString());
        return;
    }
    qWarning().noquote() << "No new-instance dialog is open to import" << Net::redactText(url);
}

void LinkImport::errorBox(const QString& text, const QString& title, QMessageBox::Icon icon)
{
    auto* box = makeSelectableMessageBox(m_window, title.isEmpty() ? tr("Error") : title, text, icon, QMessageBox::Ok);
    openNotice(box);
}

// Looked up at each use and may be null, so callers check the result.
InstanceList* LinkImport::instances() const
{
    if (m_services.instances)
        return m_services.instances;
    return m_services.ui.instances ? m_services.ui.instances->instanceList() : nullptr;
}
