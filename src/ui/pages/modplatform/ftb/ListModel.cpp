#include "ui/pages/modplatform/ftb/ListModel.h"

#include "buildconfig/BuildConfig.h"
#include "core/Json.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"
#include "net/NetJob.h"
#include "net/Request.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace Ftb {

namespace {

const QString kCacheBase = QStringLiteral("FTBPacks");

QString logoCachePath(const QString& logo)
{
    return QStringLiteral("logos/%1").arg(logo);
}

// The job of one pack record. It sends its request in the caller's turn, not
// a turn later as a job usually does: the list asks for each record as the
// last one came, and that turn would stand between every two of them. Like a
// request, it writes no generic start and end lines: a catalogue makes
// hundreds of these jobs each time it is filled (failures are still logged).
class PackRecordJob : public NetJob {
public:
    PackRecordJob(QString name, QNetworkAccessManager* network) : NetJob(std::move(name), network)
    {
        showDebugLog = false;
    }

protected:
    void executeTask() override { executeNextSubTask(); }
};

}  // namespace

ListModel::ListModel(Services services, QObject* parent) : QAbstractListModel(parent), m_services(services)
{
    Q_ASSERT(m_services.net);
}

ListModel::~ListModel() = default;

int ListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_modpacks.size());
}

int ListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    const int pos = index.row();
    if (!index.isValid() || pos < 0 || pos >= m_modpacks.size())
        return QStringLiteral("INVALID INDEX %1").arg(pos);

    const FTB::Modpack& pack = m_modpacks.at(pos);
    switch (role) {
        case Qt::DisplayRole:
            return pack.name;
        case Qt::ToolTipRole:
            return pack.synopsis;
        case Qt::UserRole:
            return QVariant::fromValue(pack);
        case Qt::DecorationRole: {
            const QIcon placeholder = QIcon::fromTheme(QStringLiteral("screenshot-placeholder"));
            const auto found = m_logoMap.constFind(pack.safeName);
            if (found != m_logoMap.cend())
                return found->result.isNull() ? placeholder : found->result;
            auto* self = const_cast<ListModel*>(this);
            for (const FTB::Art& art : pack.art)
                if (art.type == QLatin1String("square"))
                    self->requestLogo(pack.safeName, art.url);
            return placeholder;
        }
        default:
            return {};
    }
}

void ListModel::startJob(const QString& name, const QString& path, void (ListModel::*onSuccess)(QByteArray*),
                         void (ListModel::*onFailure)(QString))
{
    auto* job = new NetJob(name, m_services.net->network());
    auto [request, response] = Net::Request::makeByteArray(QUrl(BuildConfig.ftbApiBaseUrl + path));
    job->addNetAction(request);
    // A job dropped for a newer one may still answer; only the current one counts.
    connect(job, &Task::succeeded, this, [this, job, response, onSuccess] {
        if (m_currentJob.get() == job)
            (this->*onSuccess)(response);
    });
    connect(job, &Task::failed, this, [this, job, onFailure](QString reason) {
        if (m_currentJob.get() == job)
            (this->*onFailure)(reason);
    });
    m_currentJob.reset(job);
    job->start();
}

void ListModel::requestList()
{
    m_aborted = false;
    m_nextPack = {};
    // A new fill starts with new jobs: the settings they read may have changed.
    m_idleJobs.clear();
    beginResetModel();
    m_modpacks.clear();
    endResetModel();
    startJob(QStringLiteral("Ftb::Request"), QStringLiteral("/modpack/all"), &ListModel::requestFinished,
             &ListModel::requestFailed);
}

void ListModel::abortRequest()
{
    m_nextPack = {};
    if (!m_currentJob)
        return;
    m_aborted = m_currentJob->abort();
    m_currentJob.reset();
}

void ListModel::requestFinished(QByteArray* responsePtr)
{
    const QByteArray response = std::move(*responsePtr);
    responsePtr->clear();
    m_currentJob.reset();
    m_pendingPackIds.clear();

    const auto doc = parseJsonDocument(response, QStringLiteral("Document"));
    if (!doc) {
        qWarning() << "Error while parsing JSON response from FTB: " << doc.error();
        qWarning() << response;
        return;
    }
    const QJsonArray packs = doc->object().value(QLatin1String("packs")).toArray();
    for (const QJsonValue& id : packs)
        m_pendingPackIds.append(id.toInt());
    if (!m_pendingPackIds.isEmpty()) {
        m_currentPackId = m_pendingPackIds.first();
        requestPack();
    }
}

void ListModel::requestFailed(QString)
{
    m_currentJob.reset();
    m_pendingPackIds.clear();
}

ListModel::PackJob ListModel::makePackJob(int packId)
{
    shared_qobject_ptr<NetJob> job;
    if (!m_idleJobs.isEmpty()) {
        job = m_idleJobs.takeLast();
        job->clear();
    } else {
        auto* made = new PackRecordJob(QStringLiteral("Ftb::Search"), m_services.net->network());
        job.reset(made);
        // A job dropped for a newer one may still answer; only the current one counts.
        connect(made, &Task::failed, this, [this, made](QString reason) {
            if (m_currentJob.get() == made)
                packRequestFailed(reason);
        });
        connect(made, &Task::finished, this, [this, made] { jobEnded(made); });
    }
    auto [request, response] =
        Net::Request::makeByteArray(QUrl(BuildConfig.ftbApiBaseUrl + QStringLiteral("/modpack/%1").arg(packId)));
    job->addNetAction(request);
    // The record is taken when its request succeeds: the job of one request
    // then ends a turn later and adds nothing, and is kept until it has.
    NetJob* current = job.get();
    connect(request.get(), &Task::succeeded, this, [this, current, response] {
        if (m_currentJob.get() == current)
            packRequestFinished(response);
    });
    return { job, packId };
}

void ListModel::jobEnded(NetJob* job)
{
    const auto ending = std::find_if(m_endingJobs.begin(), m_endingJobs.end(),
                                     [job](const shared_qobject_ptr<NetJob>& kept) { return kept.get() == job; });
    if (ending == m_endingJobs.end())
        return;
    shared_qobject_ptr<NetJob> ended = std::move(*ending);
    m_endingJobs.erase(ending);
    // One that tried again, or whose limit the user raised, has spent some of
    // its tries: the next record gets a new one.
    if (ended->wasSuccessful() && ended->tryCount() == 1 &&
        ended->retryLimit() == m_services.net->networkRetryLimit())
        m_idleJobs.append(std::move(ended));
}

void ListModel::prepareNextPack()
{
    // The current record's id is the first of the pending ones.
    if (!m_nextPack.job && m_pendingPackIds.size() > 1)
        m_nextPack = makePackJob(m_pendingPackIds.at(1));
}

void ListModel::requestPack()
{
    PackJob pack = m_nextPack.job && m_nextPack.packId == m_currentPackId ? std::exchange(m_nextPack, {})
                                                                          : makePackJob(m_currentPackId);
    m_nextPack = {};
    m_currentJob = pack.job;
    m_currentJob->start();
}

void ListModel::packRequestFinished(QByteArray* responsePtr)
{
    if (!m_currentJob || m_aborted)
        return;
    const QByteArray response = std::move(*responsePtr);
    responsePtr->clear();
    m_endingJobs.append(std::exchange(m_currentJob, {}));
    m_pendingPackIds.removeOne(m_currentPackId);

    // Still one request at a time, but the next one goes out before this
    // record is read, so that the reading runs beside its round trip.
    if (!m_pendingPackIds.isEmpty()) {
        m_currentPackId = m_pendingPackIds.first();
        requestPack();
    }
    if (!readPack(response)) {
        // A record that cannot be read ends the fill: the next one, already
        // asked for, is dropped unseen.
        m_nextPack = {};
        if (m_currentJob) {
            m_currentJob->abort();
            m_currentJob.reset();
        }
        return;
    }
    // Made while the current request is on its way, not after it.
    if (m_currentJob)
        prepareNextPack();
}

bool ListModel::readPack(const QByteArray& response)
{
    FTB::Modpack pack;
    const auto doc = parseJsonDocument(response, QStringLiteral("Document"));
    std::expected<void, QString> read =
        doc ? FTB::readModpack(pack, doc->object()) : std::expected<void, QString>(std::unexpect, doc.error());
    if (!read) {
        qWarning() << "Error while parsing JSON response from FTB: " << read.error();
        qWarning() << response;
        return false;
    }

    if (!pack.versions.isEmpty()) {
        beginInsertRows(QModelIndex(), int(m_modpacks.size()), int(m_modpacks.size()));
        m_modpacks.append(std::move(pack));
        endInsertRows();
    } else {
        qWarning() << "FTB Pack " << pack.id << " ignored. reason: lacking any versions";
    }
    return true;
}

void ListModel::packRequestFailed(QString)
{
    m_currentJob.reset();
    m_nextPack = {};
    m_pendingPackIds.removeOne(m_currentPackId);
}

void ListModel::getLogo(QString logo, QString url, LogoCallback callback)
{
    HttpMetaCache* cache = m_services.net->metacache();
    if (m_logoMap.contains(logo) && cache) {
        callback(cache->resolveEntry(kCacheBase, logoCachePath(logo))->getFullPath());
        return;
    }
    requestLogo(logo, url);
}

void ListModel::requestLogo(QString logo, QString url)
{
    if (m_logoMap.contains(logo))
        return;
    // The address comes from the service; only web addresses are fetched.
    const QUrl address(url);
    const QString scheme = address.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return;
    HttpMetaCache* cache = m_services.net->metacache();
    if (!cache)
        return;

    MetaEntryPtr entry = cache->resolveEntry(kCacheBase, logoCachePath(logo));
    auto* job = new NetJob(QStringLiteral("FTB Icon Download %1").arg(logo), m_services.net->network());
    job->setAskRetry(false);
    job->addNetAction(Net::Request::makeCached(address, entry));
    connect(job, &Task::finished, this, [this, logo] { logoLoaded(logo); });
    connect(job, &Task::failed, this, [this, logo] { logoFailed(logo); });

    LogoEntry& item = m_logoMap[logo];
    item.downloadJob.reset(job);
    item.fullpath = entry->getFullPath();
    job->start();
}

void ListModel::logoFailed(QString logo)
{
    m_logoMap[logo].downloadJob.reset();
}

void ListModel::logoLoaded(QString logo)
{
    LogoEntry& item = m_logoMap[logo];
    item.downloadJob.reset();
    item.result = QIcon(item.fullpath);
    for (int row = 0; row < m_modpacks.size(); ++row) {
        if (m_modpacks.at(row).safeName == logo)
            emit dataChanged(index(row), index(row), { Qt::DecorationRole });
    }
}

}  // namespace Ftb
