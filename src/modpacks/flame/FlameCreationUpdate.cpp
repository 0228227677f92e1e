// The update of an installed pack: which old files go, asked for by id.
#include "modpacks/flame/FlameCreationTask.h"

#include "core/FileSystem.h"
#include "core/Json.h"
#include "instances/BaseInstance.h"
#include "modpacks/ModpackPrompts.h"
#include "modpacks/OverrideLists.h"
#include "platforms/FlameAPI.h"
#include "platforms/FlamePackIndex.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QPointer>

// Compares the old manifest with the new one in m_manifest, schedules what the old pack left
// behind for removal, and goes on through continueUpdate. The old file names have to be fetched,
// so the work may end in readFetchedOldFiles, long after this method has returned.
void FlameCreationTask::startUpdate(BaseInstance* existing)
{
    const QString oldIndexFolder = FS::combinePath(QDir(existing->instanceRoot()).absolutePath(), QStringLiteral("flame"));
    const QString oldManifest = FS::combinePath(oldIndexFolder, QStringLiteral("manifest.json"));
    QPointer<FlameCreationTask> self(this);
    // The old files are looked up and the question answered while the
    // instance may go (deleted from the list meanwhile): it is held weakly.
    const QPointer<BaseInstance> held(existing);
    // Shared ending for a missing manifest, a failed fetch and an aborted one. The answer arrives
    // later, and the checks run in order: a gone or ended task ignores it, a no aborts even when
    // the instance is gone, and only a yes with a live instance continues.
    const auto askThenContinue = [self, held](const QString& title, const QString& text) {
        ModpackPrompts::get()->askToContinue(self->m_parent, title, text, self, [self, held](bool ok) {
            // Cancelled while the question was open.
            if (!self || !self->isRunning())
                return;
            if (!ok)
                self->emitAborted();
            else if (!held)
                self->failInstanceGone();
            else
                self->continueUpdate(held);
        });
    };
    // Without the old manifest nothing is compared or scheduled; a yes leads straight to
    // continueUpdate.
    if (!QFileInfo::exists(oldManifest)) {
        askThenContinue(tr("No index file."),
                        tr("We couldn't find a suitable index file for the older version. This may cause some of the files to be duplicated. Do you want to continue?"));
        return;
    }
    // A read error is only logged. readManifestV1 adds files one by one, so those read before a
    // bad entry stay in m_oldManifest and still count as old files below.
    if (auto read = Flame::readManifestFile(m_oldManifest, oldManifest); !read)
        qWarning() << "Error while parsing old manifest: " + read.error();

    // A file in both packs needs neither download nor removal. With old ids 10 and 20 and new ids
    // 20 and 30, 20 leaves both maps, 30 stays to download and 10 to remove. erase returns the
    // next iterator, so only the other branch steps forward.
    for (auto it = m_manifest.files.begin(); it != m_manifest.files.end();) {
        auto old = m_oldManifest.files.find(it.key());
        if (old != m_oldManifest.files.end() && old->fileId == it->fileId) {
            qDebug() << "Removed file at" << it->targetFolder << "with id" << it->fileId << "from list of downloads";
            m_oldManifest.files.erase(old);
            it = m_manifest.files.erase(it);
        } else {
            ++it;
        }
    }
    const QString oldGameDir = existing->gameRoot();
    // Done ahead of the fetch, so the old overrides are scheduled even if the file names can't be
    // fetched.
    for (const QString& entry : readOverrideList(QStringLiteral("overrides"), oldIndexFolder))
        scheduleFileRemoval(oldGameDir, entry, false);

    QStringList ids;
    for (auto it = m_oldManifest.files.cbegin(); it != m_oldManifest.files.cend(); ++it)
        ids << QString::number(it.key());
    if (ids.isEmpty()) {
        continueUpdate(existing);
        return;
    }
    auto handle = FlameAPI().getFiles(ids);
    m_fetchJob = handle.job;
    QByteArray* reply = handle.result;
    connect(handle.job.get(), &Task::succeeded, this, [this, reply, ids, held] {
        if (!held) {
            failInstanceGone();
            return;
        }
        readFetchedOldFiles(reply, ids, held);
    });
    connect(handle.job.get(), &Task::failed, this, [this, askThenContinue](const QString& reason) {
        askThenContinue(tr("Failed to fetch the old files."),
                        tr("We couldn't fetch the old files because: %1. This may cause some of the files to be duplicated. Do you want to continue?")
                            .arg(reason));
    });
    connect(handle.job.get(), &Task::aborted, this, [askThenContinue] {
        askThenContinue(tr("Failed to fetch the old files."),
                        tr("We couldn't fetch the old files because the task was aborted. This may cause some of the files to be duplicated. Do you want to continue?"));
    });
    handle.job->start();
}

void FlameCreationTask::readFetchedOldFiles(QByteArray* reply, const QStringList& ids, BaseInstance* existing)
{
    // Errors inside the lambda all leave through the emitFailed below, before any fetched file is
    // scheduled.
    const auto read = [&]() -> std::expected<void, QString> {
        auto document = parseJsonObject(*reply, QStringLiteral("Document"));
        if (!document)
            return std::unexpected(document.error());
        QJsonArray entries;
        const QJsonValue data = document->value(QStringLiteral("data"));
        // For a single id the data may be one object instead of a list; wrapping it lets the loop
        // handle both shapes.
        if (ids.size() == 1 && data.isObject()) {
            entries.append(data);
        } else {
            auto array = requireKey<QJsonArray>(*document, QStringLiteral("data"));
            if (!array)
                return std::unexpected(array.error());
            entries = *array;
        }
        for (const QJsonValue& value : std::as_const(entries)) {
            auto object = requireObject(value, QStringLiteral("Value"));
            if (!object)
                return std::unexpected(object.error());
            auto version = Flame::readIndexedVersion(*object);
            if (!version)
                return std::unexpected(version.error());
            auto id = requireKey<int>(*object, QStringLiteral("id"));
            if (!id)
                return std::unexpected(id.error());
            // Replaces the entry of the same id. Only the version and the default folder "mods"
            // are set, which is all the removal below reads.
            Flame::File file;
            file.version = *version;
            m_oldManifest.files.insert(*id, file);
        }
        return {};
    }();
    if (!read) {
        emitFailed(tr("Failed to parse fetched old files: %1").arg(read.error()));
        return;
    }
    const QString oldGameDir = existing->gameRoot();
    for (const Flame::File& file : std::as_const(m_oldManifest.files)) {
        // Ids the reply left out still have no file name and are passed over; a found one gives a
        // path such as "mods/foo.jar".
        if (file.version.fileName.isEmpty() || file.targetFolder.isEmpty())
            continue;
        scheduleFileRemoval(oldGameDir, file.targetFolder + QLatin1Char('/') + file.version.fileName, true);
    }
    continueUpdate(existing);
}

void FlameCreationTask::continueUpdate(BaseInstance* existing)
{
    // Each route that goes on with the update meets here. The target handed to the callback is
    // recorded before buildInstance starts.
    overrideInstance(m_parent, existing, [this](BaseInstance* target) {
        m_existingInstance = target;
        m_existingGameRoot = target->gameRoot();
        buildInstance();
    });
}
