#include "modpacks/flame/FileResolvingTask.h"

#include "modpacks/PackPaths.h"

#include "core/Json.h"
#include "core/RunOnWorker.h"
#include "net/NetJob.h"
#include "core/settings/SettingsObject.h"
#include "instances/InstanceServices.h"
#include "platforms/FlameAPI.h"
#include "platforms/FlamePackIndex.h"
#include "platforms/JsonRead.h"
#include "platforms/ModrinthAPI.h"
#include "platforms/ModrinthPackIndex.h"

#include <QDebug>
#include <QElapsedTimer>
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

// The workers that read the file lookup's answer, at most.
constexpr qsizetype answerReaders = 3;

// Milliseconds between the file names the status shows while the answers are taken in.
constexpr qint64 statusInterval = 50;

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

// The file lookup's answer as read on a worker: the entries up to the first
// one that cannot be read, and what failed.
struct FileResolvingTask::FilesAnswer {
    struct Entry {
        ModPlatform::IndexedVersion version;
        QString givenName;
        bool plainName = false;
    };
    QList<Entry> entries;
    QString failure;  // the critical line saying what failed; empty when all was read
    QString message;
};

void FileResolvingTask::netJobFinished(QByteArray* response)
{
    setProgress(1, 3);
    // The answer for a pack of thousands of files takes a while to read.
    runOnWorker(this, [body = *response] { return readFilesAnswer(body); },
                [this](FilesAnswer answer) { filesRead(std::move(answer)); });
}

void FileResolvingTask::filesRead(FilesAnswer answer)
{
    QStringList blockedHashes;
    for (FilesAnswer::Entry& entry : answer.entries) {
        const int fileId = entry.version.fileId.toInt();
        // The answer may only fill what the pack lists; anything else is not ours to add.
        const auto file = m_manifest.files.find(fileId);
        if (file == m_manifest.files.end()) {
            qDebug() << "Ignoring file" << fileId << "that the pack does not list";
            continue;
        }
        // The name is used as the platform gave it, or not at all.
        if (entry.plainName)
            entry.version.fileName = entry.givenName;
        else
            m_unsafeFileNames << entry.givenName;
        file->version = std::move(entry.version);
        if (blockedWithSha1(file->version))
            blockedHashes << file->version.hash;
    }
    if (!answer.failure.isEmpty()) {
        qCritical() << answer.failure;
        qCritical() << "Parse error:" << answer.message;
        emitFailed(tr("Invalid data returned from the API."));
        return;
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

FileResolvingTask::FilesAnswer FileResolvingTask::readFilesAnswer(const QByteArray& response)
{
    FilesAnswer answer;
    // Straight from the bytes, as a file list page is read: for a pack of
    // thousands of files the tree took a quarter of a second before the
    // downloads could begin. An answer that reading does not take whole is
    // read as a tree below, with its errors.
    if (auto page = Flame::readFileListPage(response)) {
        answer.entries.reserve(page->files.size());
        for (qsizetype i = 0; i < page->files.size(); ++i) {
            const QString& givenName = page->givenFileNames.at(i);
            answer.entries.append({ std::move(page->files[i]), givenName, Modpacks::isPlainFileName(givenName) });
        }
        return answer;
    }
    const auto fail = [&answer](const QString& where, const QString& message) {
        answer.failure = where;
        answer.message = message;
        return answer;
    };
    auto document = parseJsonDocument(response, QStringLiteral("Document"));
    if (!document)
        return fail(QStringLiteral("Failed to parse CurseForge files response"), document.error());
    auto data = requireArray(document->object().value(QStringLiteral("data")), QStringLiteral("Value"));
    if (!data)
        return fail(QStringLiteral("Failed to parse CurseForge files response"), data.error());
    // Read on a few workers: a pack of thousands of files gets an answer of
    // megabytes, and the install waits for it. The threads are as few as the
    // records step's, since each keeps some of the memory it used.
    using Entry = FilesAnswer::Entry;
    auto read = PlatformJson::readUntilFailure<Entry>(*data, [](const QJsonValue& value) -> std::expected<Entry, QString> {
        auto object = requireObject(value, QStringLiteral("Value"));
        if (!object)
            return std::unexpected(object.error());
        auto version = Flame::readIndexedVersion(*object);
        if (!version)
            return std::unexpected(version.error());
        const QString givenName = object->value(QStringLiteral("fileName")).toString();
        return Entry{ std::move(*version), givenName, Modpacks::isPlainFileName(givenName) };
    }, answerReaders);
    answer.entries = std::move(read.values);
    if (read.error)
        return fail(QStringLiteral("Failed to parse CurseForge file entry"), *read.error);
    return answer;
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

// The project lookup's answer as read on a worker, element by element up to
// the first one that ends the reading.
struct FileResolvingTask::ProjectsAnswer {
    enum class Outcome { BadElement, Unlisted, Read, BadPack };
    struct Element {
        int id = 0;
        Outcome outcome = Outcome::BadElement;
        QString error;
        ModPlatform::ResourceType type = ModPlatform::ResourceType::Unknown;
    };
    QString documentError;  // the answer is not readable at all
    QByteArray response;    // kept only for the log of an unreadable answer
    QJsonArray data;        // kept only for the log of an element that ended the reading
    QList<Element> elements;
    // The packs of the listed projects, read into from the ones they had.
    QHash<int, ModPlatform::IndexedPack> packs;
};

QHash<int, Flame::File*> FileResolvingTask::firstFileOfEachProject()
{
    QHash<int, Flame::File*> byProject;
    byProject.reserve(m_manifest.files.size());
    for (auto it = m_manifest.files.begin(); it != m_manifest.files.end(); ++it) {
        if (!byProject.contains(it->projectId))
            byProject.insert(it->projectId, &it.value());
    }
    return byProject;
}

void FileResolvingTask::projectsAnswered(QByteArray* response)
{
    QHash<int, ModPlatform::IndexedPack> packs;
    const QHash<int, Flame::File*> byProject = firstFileOfEachProject();
    packs.reserve(byProject.size());
    for (auto it = byProject.cbegin(); it != byProject.cend(); ++it)
        packs.insert(it.key(), it.value()->pack);
    runOnWorker(this,
                [body = *response, packs = std::move(packs)]() mutable {
                    return readProjectsAnswer(body, std::move(packs));
                },
                [this](const ProjectsAnswer& answer) { projectsRead(answer); });
}

void FileResolvingTask::projectsRead(const ProjectsAnswer& answer)
{
    // Each project's first file; a pack lists thousands.
    const QHash<int, Flame::File*> byProject = firstFileOfEachProject();
    if (!answer.documentError.isEmpty()) {
        qWarning() << "Error while parsing CurseForge projects response:" << answer.documentError;
        qWarning() << answer.response;
    }
    // A file's name a few times a second: for thousands of files the texts
    // alone, each passed up through the tasks to the window, took a tenth of
    // a second.
    QElapsedTimer shown;
    for (const ProjectsAnswer::Element& element : answer.elements) {
        if (element.outcome == ProjectsAnswer::Outcome::BadElement) {
            qDebug() << element.error << answer.data;
            break;
        }
        Flame::File* file = byProject.value(element.id);
        if (!file)
            continue;
        if (!shown.isValid() || shown.elapsed() >= statusInterval) {
            setStatus(tr("Parsing API response from CurseForge for '%1'...").arg(file->version.fileName));
            shown.start();
        }
        file->pack = answer.packs.value(element.id);
        if (element.outcome == ProjectsAnswer::Outcome::BadPack) {
            qDebug() << element.error << answer.data;
            break;
        }
        if (element.type == ModPlatform::ResourceType::World)
            file->targetFolder = QStringLiteral("saves");
    }
    if (m_step) {
        m_step->state = TaskStepState::Succeeded;
        emit stepProgress(*m_step);
    }
    emitSucceeded();
}

FileResolvingTask::ProjectsAnswer FileResolvingTask::readProjectsAnswer(const QByteArray& response,
                                                                        QHash<int, ModPlatform::IndexedPack> packs)
{
    using Answer = ProjectsAnswer;
    Answer answer;
    auto document = parseJsonObject(response, QStringLiteral("Document"));
    if (!document) {
        answer.documentError = document.error();
        answer.response = response;
        return answer;
    }
    const QJsonArray data = document->value(QStringLiteral("data")).toArray();
    answer.elements.reserve(data.size());
    for (const QJsonValue& value : data) {
        Answer::Element element;
        auto object = requireObject(value, QStringLiteral("Value"));
        auto id = object ? requireKey<int>(*object, QStringLiteral("id"))
                         : std::expected<int, QString>(std::unexpected(object.error()));
        if (!id) {
            element.error = id.error();
            answer.elements.append(element);
            answer.data = data;
            break;
        }
        element.id = *id;
        const auto pack = packs.find(*id);
        if (pack == packs.end()) {
            element.outcome = Answer::Outcome::Unlisted;
            answer.elements.append(element);
            continue;
        }
        const auto read = Flame::readIndexedPack(*pack, *object);
        element.outcome = read ? Answer::Outcome::Read : Answer::Outcome::BadPack;
        element.error = read ? QString() : read.error();
        element.type = pack->resourceType;
        answer.elements.append(element);
        if (!read) {
            answer.data = data;
            break;
        }
    }
    answer.packs = std::move(packs);
    return answer;
}

}  // namespace Flame
