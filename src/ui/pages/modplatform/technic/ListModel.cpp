/*
 * Searches the Technic platform for modpacks and serves them to a view as a one-column list with
 * icons fetched on demand. setSearchTerm() starts a search or aborts the running one;
 * startSearch() turns the term into an address and sets searchKind, which tells
 * searchRequestFinished() what shape of reply to read. An aborted job comes back through
 * searchRequestFailed(), which starts the search that is waiting. Icons take their own path:
 * data() requests a missing one, and logoLoaded() has the rows that use it redrawn.
 */
#include "ui/pages/modplatform/technic/ListModel.h"

#include "buildconfig/BuildConfig.h"
#include "core/Json.h"
#include "core/settings/SettingsObject.h"
#include "instances/InstanceServices.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"
#include "net/NetJob.h"
#include "net/Request.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSize>
#include <QUrl>

namespace Technic {

namespace {

const QString kCacheBase = QStringLiteral("TechnicPacks");

// Both requestLogo() and getLogo() build the path here, so they resolve the same cache entry for a
// logo.
QString logoCachePath(const QString& logo)
{
    return QStringLiteral("logos/%1").arg(logo);
}

// The platform's address of one pack, and the same with plain http.
QString packAddress()
{
    return BuildConfig.technicApiBaseUrl + QStringLiteral("modpack/");
}

QString httpPackAddress()
{
    const QString address = packAddress();
    const int scheme = int(address.indexOf(QLatin1String("://")));
    return QStringLiteral("http") + address.mid(scheme);
}

// Names the icon after the pack and keeps the last extension of the address: slug "abc" with a
// file "logo.big.png" gives "abc.png". A file name without a dot gives "abc.". QUrl::fileName()
// reads the path alone, so a query string does not end up in the name.
QString iconFileFor(const QString& slug, const QString& iconUrl)
{
    const QString fileName = QUrl(iconUrl).fileName(QUrl::FullyDecoded);
    const int dot = int(fileName.lastIndexOf(QLatin1Char('.')));
    return slug + QLatin1Char('.') + (dot >= 0 ? fileName.mid(dot + 1) : QString());
}

// A relative address has an empty scheme and so is refused as well.
bool isWebAddress(const QString& url)
{
    const QString scheme = QUrl(url).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

}  // namespace

ListModel::ListModel(Services services, QObject* parent) : QAbstractListModel(parent), m_services(services)
{
    // Both pointers are used later without another null check, for instance in startSearch().
    // Q_ASSERT tests them in debug builds, so the creator must supply both.
    Q_ASSERT(m_services.net && m_services.instances);
}

ListModel::~ListModel() = default;

int ListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent would be a row of this flat list, and rows have no children.
    return parent.isValid() ? 0 : int(packs.size());
}

int ListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    const int pos = index.row();
    // A bad index yields a visible text instead of an empty value: with two packs, rows 0 and 1
    // pass and row 2 gives "INVALID INDEX 2".
    if (pos < 0 || pos >= packs.size() || index.column() < 0 || !index.model())
        return QStringLiteral("INVALID INDEX %1").arg(pos);

    const Modpack pack = packs.at(pos);
    switch (role) {
        case Qt::DisplayRole:
        case Qt::UserRole + 1:
            return pack.title;
        case Qt::ToolTipRole:
        case Qt::UserRole + 2:
            return pack.description;
        case Qt::DecorationRole: {
            // A missing icon is requested as a side effect of drawing, and the placeholder stands
            // in until logoLoaded() reports the row as changed. Views may ask for this role on
            // many repaints; requestLogo() ignores a logo that is already pending or has failed.
            // The const_cast is needed because data() is const while the request changes those
            // lists.
            if (logoIcons.contains(pack.iconFile))
                return logoIcons.value(pack.iconFile);
            const_cast<ListModel*>(this)->requestLogo(pack.iconFile, pack.iconUrl);
            return QIcon::fromTheme(QStringLiteral("screenshot-placeholder"));
        }
        case Qt::SizeHintRole:
            return QSize(0, 58);
        case Qt::UserRole:
            return QVariant::fromValue(pack);
        case Qt::UserRole + 3:
            return false;
        default:
            return {};
    }
}

void ListModel::setSearchTerm(const QString& term)
{
    // Null and empty strings compare equal in Qt, so the isNull() test lets a change from null to
    // empty start the trending list.
    if (term == searchTerm && term.isNull() == searchTerm.isNull())
        return;
    searchTerm = term;
    if (!searchJob || !searchJob->isRunning()) {
        beginResetModel();
        packs.clear();
        endResetModel();
        searchState = Idle;
        startSearch();
        return;
    }
    // Set before the abort, because searchRequestFailed() reads it to tell a restart from a plain
    // failure, and the abort may signal before it returns. The old rows stay until then.
    searchState = RestartPending;
    searchJob->abort();
}

shared_qobject_ptr<NetJob> ListModel::activeJob() const
{
    // Gives null for a job that is stored but no longer running, so a caller can take a non-null
    // result as a search in progress.
    return searchJob && searchJob->isRunning() ? searchJob : nullptr;
}

void ListModel::startSearch()
{
    if (searchJob && searchJob->isRunning())
        return;
    auto* job = new NetJob(QStringLiteral("Technic::Search"), m_services.net->network());
    const QString build = BuildConfig.technicApiBuild;
    QString address;
    if (searchTerm.isEmpty()) {
        address = QStringLiteral("%1trending?build=%2").arg(BuildConfig.technicApiBaseUrl, build);
        searchKind = PackList;
    } else if (searchTerm.startsWith(httpPackAddress())) {
        address = packAddress() + searchTerm.mid(httpPackAddress().size()) + QStringLiteral("?build=") + build;
        searchKind = SinglePack;
    } else if (searchTerm.startsWith(packAddress())) {
        address = searchTerm + QStringLiteral("?build=") + build;
        searchKind = SinglePack;
    } else if (searchTerm.startsWith(QLatin1Char('#'))) {
        // The slug is one path segment, whatever it holds.
        address = packAddress() + QString::fromLatin1(QUrl::toPercentEncoding(searchTerm.mid(1))) +
                  QStringLiteral("?build=") + build;
        searchKind = SinglePack;
    } else {
        // Encoded, so "&", "#" or "+" in the term add no parameter of their own.
        address = QStringLiteral("%1search?build=%2&q=%3")
                      .arg(BuildConfig.technicApiBaseUrl, build, QString::fromLatin1(QUrl::toPercentEncoding(searchTerm)));
        searchKind = PackList;
    }
    SettingsObject* settings = m_services.instances->settings();
    const QString clientId = settings && settings->contains(QStringLiteral("TechnicClientID"))
                                 ? settings->get(QStringLiteral("TechnicClientID")).toString()
                                 : QString();
    // The branches above all end in a query that starts with "?build=", so "&" is the right
    // separator here.
    if (!clientId.isEmpty())
        address += QStringLiteral("&cid=") + QString::fromLatin1(QUrl::toPercentEncoding(clientId));

    auto [request, response] = Net::Request::makeByteArray(QUrl(address, QUrl::TolerantMode), Net::Request::ApiHeaders);
    job->addNetAction(request);
    // Stored before the start, so that a job that ends immediately is already the one the handlers
    // release.
    searchJob.reset(job);
    connect(job, &Task::succeeded, this, [this, response] { searchRequestFinished(response); });
    connect(job, &Task::failed, this, [this] { searchRequestFailed(); });
    // An abort must reach the same handler as a failure, since that is where a waiting search is
    // started.
    connect(job, &Task::aborted, this, [this] { searchRequestFailed(); });
    job->start();
}

void ListModel::searchRequestFinished(QByteArray* responsePtr)
{
    // The bytes are moved out before the job is released, so the parsing below does not depend on
    // the request's buffer.
    const QByteArray response = std::move(*responsePtr);
    responsePtr->clear();
    searchJob.reset();

    const auto object = parseJsonObject(response, QStringLiteral("Document"));
    if (!object) {
        qWarning() << "Error while parsing JSON response from Technic:" << object.error();
        qWarning() << response;
        return;
    }

    // Reads into a separate list and returns an error at the first malformed entry, so a bad reply
    // adds no rows at all instead of the ones read before the error.
    const auto read = [this, &object]() -> std::expected<QList<Modpack>, QString> {
        QList<Modpack> found;
        const auto iconOf = [](Modpack& pack, const QString& url) {
            // The text "null" marks a pack without an icon; requestLogo() knows it and fetches
            // nothing.
            if (url == QLatin1String("null")) {
                pack.iconUrl = pack.iconFile = QStringLiteral("null");
            } else {
                pack.iconUrl = url;
                pack.iconFile = iconFileFor(pack.slug, url);
            }
        };
        if (searchKind == PackList) {
            const auto array = requireKey<QJsonArray>(*object, QStringLiteral("modpacks"));
            if (!array)
                return std::unexpected(array.error());
            for (const QJsonValue& value : *array) {
                const auto element = requireObject(value, QStringLiteral("Value"));
                if (!element)
                    return std::unexpected(element.error());
                Modpack pack;
                const auto name = requireKey<QString>(*element, QStringLiteral("name"));
                if (!name)
                    return std::unexpected(name.error());
                const auto slug = requireKey<QString>(*element, QStringLiteral("slug"));
                if (!slug)
                    return std::unexpected(slug.error());
                pack.title = *name;
                pack.slug = *slug;
                if (pack.slug == QLatin1String("vanilla"))
                    continue;
                // A missing or non-string iconUrl falls back to "null", so it does not spoil the
                // whole list as a missing name or slug does.
                iconOf(pack, element->value(QLatin1String("iconUrl")).toString(QStringLiteral("null")));
                pack.invalid = false;
                found.append(pack);
            }
            return found;
        }
        // An error reply for a single pack counts as an empty result, not as a parse failure.
        if (object->contains(QLatin1String("error")))
            return found;
        Modpack pack;
        const auto name = requireKey<QString>(*object, QStringLiteral("displayName"));
        if (!name)
            return std::unexpected(name.error());
        // The keys differ from those of a list entry: here "name" holds the slug and "displayName"
        // the title.
        const auto slug = requireKey<QString>(*object, QStringLiteral("name"));
        if (!slug)
            return std::unexpected(slug.error());
        pack.title = *name;
        pack.slug = *slug;
        if (object->contains(QLatin1String("icon"))) {
            const auto icon = requireKey<QJsonObject>(*object, QStringLiteral("icon"));
            if (!icon)
                return std::unexpected(icon.error());
            const auto url = requireKey<QString>(*icon, QStringLiteral("url"));
            if (!url)
                return std::unexpected(url.error());
            iconOf(pack, *url);
        } else {
            iconOf(pack, QStringLiteral("null"));
        }
        pack.invalid = false;
        found.append(pack);
        return found;
    }();
    if (!read) {
        qCritical() << "Couldn't parse technic search results:" << read.error();
        return;
    }
    searchState = Done;
    if (!read->isEmpty()) {
        // The last row is inclusive: three new packs in an empty list are rows 0 to 2. An empty
        // result is skipped above, because its range would end before it begins.
        const int first = int(packs.size());
        beginInsertRows(QModelIndex(), first, first + int(read->size()) - 1);
        packs.append(*read);
        endInsertRows();
    }
}

void ListModel::searchRequestFailed()
{
    // Released first, because startSearch() returns early while searchJob still holds a running
    // job.
    searchJob.reset();
    if (searchState == RestartPending) {
        searchState = Idle;
        beginResetModel();
        packs.clear();
        endResetModel();
        startSearch();
        return;
    }
    searchState = Done;
}

void ListModel::requestLogo(QString logo, QString url)
{
    // Keeps repeated repaints from starting a second download of the same logo or retrying one
    // that failed.
    if (pendingLogos.contains(logo) || failedLogos.contains(logo) || logo == QLatin1String("null"))
        return;
    // The address comes from the service; only web addresses are fetched, and
    // the name from it must stay one file of the cache.
    if (!isWebAddress(url) || logo.contains(QLatin1Char('/')) || logo.contains(QLatin1Char('\\')) ||
        logo.startsWith(QLatin1Char('.'))) {
        // Noted as failed, so the next repaint stops at the first check and the placeholder stays.
        failedLogos.append(logo);
        return;
    }
    HttpMetaCache* cache = m_services.net->metacache();
    // Without a cache nothing is noted, so a later repaint asks again.
    if (!cache)
        return;
    MetaEntryPtr entry = cache->resolveEntry(kCacheBase, logoCachePath(logo));
    const QString fullPath = entry->getFullPath();
    auto* job = new NetJob(QStringLiteral("Technic Icon Download %1").arg(logo), m_services.net->network());
    // A missing icon is minor, so the job is told not to ask the user about a retry.
    job->setAskRetry(false);
    job->addNetAction(Net::Request::makeCached(QUrl(url), entry, Net::Request::ApiHeaders));
    connect(job, &Task::succeeded, this, [this, job, logo, fullPath] {
        job->deleteLater();
        logoLoaded(logo, fullPath);
    });
    connect(job, &Task::failed, this, [this, job, logo] {
        job->deleteLater();
        logoFailed(logo);
    });
    // A job whose model has gone still deletes itself.
    connect(job, &Task::finished, job, [job] { job->deleteLater(); });
    job->start();
    pendingLogos.append(logo);
}

// The callback runs at once with the cached path if the icon is loaded. Otherwise the download is
// requested and the callback is not kept, so the caller has to ask again to get the path.
void ListModel::getLogo(const QString& logo, const QString& logoUrl, LogoCallback callback)
{
    HttpMetaCache* cache = m_services.net->metacache();
    if (logoIcons.contains(logo) && cache) {
        callback(cache->resolveEntry(kCacheBase, logoCachePath(logo))->getFullPath());
        return;
    }
    requestLogo(logo, logoUrl);
}

void ListModel::logoFailed(QString logo)
{
    failedLogos.append(logo);
    pendingLogos.removeAll(logo);
}

void ListModel::logoLoaded(QString logo, QString out)
{
    pendingLogos.removeAll(logo);
    // Stored before the signals, so a view that redraws in response finds the icon in data(). Rows
    // are matched by file name, since several packs in the list may share it after repeated
    // results.
    logoIcons.insert(logo, QIcon(out));
    for (int row = 0; row < packs.size(); ++row) {
        if (packs.at(row).iconFile == logo)
            emit dataChanged(index(row), index(row), { Qt::DecorationRole });
    }
}

}  // namespace Technic
