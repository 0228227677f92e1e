#include "modpacks/flame/FileResolvingTask.h"

#include "modpacks/PackPaths.h"

#include "core/Json.h"
#include "net/NetJob.h"
#include "core/settings/SettingsObject.h"
#include "instances/InstanceServices.h"
#include "platforms/FlameAPI.h"
#include "platforms/FlamePackIndex.h"
#include "platforms/ModrinthAPI.h"
#include "platforms/ModrinthPackIndex.h"

#include <QDebug>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace Flame {

namespace {

bool hasUsableUrl(const ModPlatform::IndexedVersion& version)
{
    return !version.downloadUrl.isEmpty() && QUrl(version.downloadUrl).isValid();
}

bool blockedWithSha1(const ModPlatform::IndexedVersion& version)
{
    return !hasUsableUrl(version) && version.hashType == QLatin1String("sha1") && !version.hash.isEmpty();
}

}  // namespace

FileResolvingTask::FileResolvingTask(const Flame::Manifest& manifest) : m_manifest(manifest) {}

bool FileResolvingTask::abort()
{
    if (m_task && !m_task->abort())
        return false;
    if (isRunning())
        emitAborted();
    return true;
}

void FileResolvingTask::run(Task::Ptr job, QByteArray* response, bool stateFirst,
                            std::function<void(QByteArray*)> onSuccess, std::function<void(const QString&)> onFailure)
{
    m_task = job;
    auto step = std::make_shared<TaskStepProgress>();
    m_step = step;
    connect(job.get(), &Task::succeeded, this, [this, step, response, stateFirst, onSuccess] {
        if (stateFirst) {
            step->state = TaskStepState::Succeeded;
            emit stepProgress(*step);
        }
        onSuccess(response);
    });
    connect(job.get(), &Task::failed, this, [this, step, onFailure](const QString& reason) {
        step->state = TaskStepState::Failed;
        emit stepProgress(*step);
        onFailure(reason);
    });
    connect(job.get(), &Task::stepProgress, this, &FileResolvingTask::propagateStepProgress);
    connect(job.get(), &Task::progress, this, [this, step](qint64 current, qint64 total) {
        qDebug() << "Resolve slug progress" << current << total;
        step->update(current, total);
        emit stepProgress(*step);
    });
    connect(job.get(), &Task::status, this, [this, step](const QString& text) {
        step->status = text;
        emit stepProgress(*step);
    });
    job->start();
}

void FileResolvingTask::executeTask()
{
    if (m_manifest.files.isEmpty()) {
        emitSucceeded();
        return;
    }
    setStatus(tr("Resolving mod IDs..."));
    setProgress(0, 3);
    QStringList ids;
    for (auto it = m_manifest.files.cbegin(); it != m_manifest.files.cend(); ++it)
        ids << QString::number(it.value().fileId);
    auto handle = FlameAPI().getFiles(ids);
    run(handle.job, handle.result, true, [this](QByteArray* response) { netJobFinished(response); },
        [this](const QString& reason) { emitFailed(reason); });
}

void FileResolvingTask::netJobFinished(QByteArray* response)
{
    setProgress(1, 3);
    const auto fail = [this](const QString& where, const QString& message) {
        qCritical() << where;
        qCritical() << "Parse error:" << message;
        emitFailed(tr("Invalid data returned from the API."));
    };
    auto document = parseJsonDocument(*response, QStringLiteral("Document"));
    if (!document) {
        fail(QStringLiteral("Failed to parse CurseForge files response"), document.error());
        return;
    }
    auto data = requireArray(document->object().value(QStringLiteral("data")), QStringLiteral("Value"));
    if (!data) {
        fail(QStringLiteral("Failed to parse CurseForge files response"), data.error());
        return;
    }
    QStringList blockedHashes;
    for (const QJsonValue& value : std::as_const(*data)) {
        auto object = requireObject(value, QStringLiteral("Value"));
        auto version = object ? Flame::readIndexedVersion(*object)
                              : std::expected<ModPlatform::IndexedVersion, QString>(std::unexpected(object.error()));
        if (!version) {
            fail(QStringLiteral("Failed to parse CurseForge file entry"), version.error());
            return;
        }
        const int fileId = version->fileId.toInt();
        // The answer may only fill what the pack lists; anything else is not ours to add.
        if (!m_manifest.files.contains(fileId)) {
            qDebug() << "Ignoring file" << fileId << "that the pack does not list";
            continue;
        }
        // The name is used as the platform gave it, or not at all.
        const QString givenName = object->value(QStringLiteral("fileName")).toString();
        if (Modpacks::isPlainFileName(givenName))
            version->fileName = givenName;
        else
            m_unsafeFileNames << givenName;
        m_manifest.files[fileId].version = *version;
        if (blockedWithSha1(*version))
            blockedHashes << version->hash;
    }
    if (blockedHashes.isEmpty()) {
        lookUpProjects();
        return;
    }
    auto handle = ModrinthAPI::currentVersions(blockedHashes, QStringLiteral("sha1"));
    static_cast<NetJob*>(handle.job.get())->setAskRetry(false);
    run(handle.job, handle.result, true, [this](QByteArray* reply) { modrinthAnswered(reply); },
        [this](const QString&) { lookUpProjects(); });
}

void FileResolvingTask::modrinthAnswered(QByteArray* response)
{
    auto answer = parseJsonObject(*response, QStringLiteral("Document"));
    if (!answer) {
        qWarning() << "Error while parsing JSON response from Modrinth::CurrentVersions:" << answer.error();
        qWarning() << *response;
        lookUpProjects();
        return;
    }
    bool fallback = true;
    if (SettingsObject* settings = InstanceServices::get()->settings())
        if (settings->contains(QStringLiteral("FallbackMRBlockedMods")))
            fallback = settings->get(QStringLiteral("FallbackMRBlockedMods")).toBool();
    if (fallback) {
        for (auto it = m_manifest.files.begin(); it != m_manifest.files.end(); ++it) {
            ModPlatform::IndexedVersion& version = it.value().version;
            if (!blockedWithSha1(version))
                continue;
            auto object = requireObject(answer->value(version.hash), QStringLiteral("Value"));
            auto found = object ? Modrinth::readIndexedVersion(*object, QStringLiteral("sha512"), QString())
                                : std::expected<ModPlatform::IndexedVersion, QString>(std::unexpected(object.error()));
            if (!found) {
                qDebug() << found.error();
                qDebug() << *answer;
                continue;
            }
            // The file name and the CurseForge sha1 stay: the download is checked against them.
            version.downloadUrl = found->downloadUrl;
            qDebug() << "Found alternative on modrinth" << version.fileName;
        }
    }
    lookUpProjects();
}

void FileResolvingTask::lookUpProjects()
{
    setProgress(2, 3);
    QStringList ids;
    for (auto it = m_manifest.files.cbegin(); it != m_manifest.files.cend(); ++it)
        ids << QString::number(it.value().projectId);
    auto handle = FlameAPI().getProjects(ids);
    run(handle.job, handle.result, false, [this](QByteArray* reply) { projectsAnswered(reply); },
        [this](const QString& reason) { emitFailed(reason); });
}

void FileResolvingTask::projectsAnswered(QByteArray* response)
{
    auto document = parseJsonObject(*response, QStringLiteral("Document"));
    QJsonArray data;
    if (!document) {
        qWarning() << "Error while parsing CurseForge projects response:" << document.error();
        qWarning() << *response;
    } else {
        data = document->value(QStringLiteral("data")).toArray();
        // Each project's first file; a pack lists thousands.
        QHash<int, Flame::File*> byProject;
        byProject.reserve(m_manifest.files.size());
        for (auto it = m_manifest.files.begin(); it != m_manifest.files.end(); ++it) {
            if (!byProject.contains(it->projectId))
                byProject.insert(it->projectId, &it.value());
        }
        for (const QJsonValue& value : std::as_const(data)) {
            auto object = requireObject(value, QStringLiteral("Value"));
            auto id = object ? requireKey<int>(*object, QStringLiteral("id"))
                             : std::expected<int, QString>(std::unexpected(object.error()));
            if (!id) {
                qDebug() << id.error() << data;
                break;
            }
            Flame::File* file = byProject.value(*id);
            if (!file)
                continue;
            setStatus(tr("Parsing API response from CurseForge for '%1'...").arg(file->version.fileName));
            if (auto read = Flame::readIndexedPack(file->pack, *object); !read) {
                qDebug() << read.error() << data;
                break;
            }
            if (file->pack.resourceType == ModPlatform::ResourceType::World)
                file->targetFolder = QStringLiteral("saves");
        }
    }
    if (m_step) {
        m_step->state = TaskStepState::Succeeded;
        emit stepProgress(*m_step);
    }
    emitSucceeded();
}

}  // namespace Flame
