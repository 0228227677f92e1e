/*
 * Downloads the ATLauncher pack index, keeps the packs that can be offered and serves them as rows
 * to a view. request() empties the rows and starts the job; requestFinished() parses the answer
 * and inserts all accepted packs in one step, while a failure leaves the list empty. Logos are
 * fetched lazily: painting a row asks for its icon, and the row is repainted once the file has
 * arrived. The loaded, loading and failed logo records together make sure a logo is not requested
 * again while it is under way or after it has failed.
 */
#include "ui/pages/modplatform/atlauncher/AtlListModel.h"

#include "buildconfig/BuildConfig.h"
#include "core/Json.h"
#include "net/Environment.h"
#include "net/Request.h"
#include "ui/pages/modplatform/ModpackListSupport.h"

#include <QDebug>
#include <QJsonArray>

namespace Atl {

namespace {

// Passed both when a logo is downloaded and when its path is looked up; the two must agree or
// getLogo() would name the wrong file.
const QString logoBase = QStringLiteral("ATLauncherPacks");

}  // namespace

ListModel::ListModel(Services services, QObject* parent) : QAbstractListModel(parent), m_services(services)
{
    // request() follows this pointer without a check of its own, and an assertion does nothing in
    // a release build.
    Q_ASSERT(m_services.net);
}

ListModel::~ListModel() = default;

QString ListModel::logoUrl(const QString& logoName)
{
    // The base is joined without a separator, so it has to end with a slash: a logo "x" becomes
    // the base followed by "launcher/images/x".
    return BuildConfig.atlDownloadBaseUrl + QStringLiteral("launcher/images/%1").arg(logoName);
}

int ListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(modpacks.size());
}

int ListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    // Covers indexes kept from before a reset. They yield a readable text rather than an empty
    // value, whatever the role.
    if (row < 0 || row >= modpacks.size() || index.column() < 0 || !index.model())
        return QStringLiteral("INVALID INDEX %1").arg(row);
    const auto& pack = modpacks.at(row);
    switch (role) {
        case Qt::DisplayRole:
        case Qt::UserRole + 1: return pack.name;
        case Qt::DecorationRole: {
            if (m_logoMap.contains(pack.safeName))
                return m_logoMap.value(pack.safeName);
            // data() is const, but asking for a logo changes the loading list. The placeholder is
            // shown until logoLoaded() announces the row again.
            const_cast<ListModel*>(this)->requestLogo(pack.safeName, logoUrl(pack.safeName));
            return QIcon::fromTheme(QStringLiteral("atlauncher-placeholder"));
        }
        case Qt::ToolTipRole: return ModpackListSupport::shortToolTip(pack.description, false);
        case Qt::SizeHintRole: return QSize(0, 58);
        // The whole record as a copy; the filter model reads this role when its source is not a
        // ListModel.
        case Qt::UserRole: return QVariant::fromValue(pack);
        case Qt::UserRole + 2: return pack.description;
        case Qt::UserRole + 3: return false;
        default: return {};
    }
}

void ListModel::request()
{
    // The old rows go before the download starts, so a failed request leaves an empty list and not
    // a stale one.
    beginResetModel();
    modpacks.clear();
    endResetModel();

    auto job = NetJob::Ptr(new NetJob(QStringLiteral("Atl::Request"), m_services.net->network()));
    auto [download, body] = Net::Request::makeByteArray(
        QUrl(BuildConfig.atlDownloadBaseUrl + QStringLiteral("launcher/json/packsnew.json")), Net::Request::ApiHeaders,
        { Net::BodyKind::Index, tr("The list of ATLauncher packs") });
    job->addNetAction(download);
    // Keeps the job alive after this function returns, and makes loading() true until one of the
    // two handlers resets it.
    jobPtr = job;
    connect(job.get(), &Task::succeeded, this, [this, body] { requestFinished(body); });
    connect(job.get(), &Task::failed, this, &ListModel::requestFailed);
    job->start();
}

void ListModel::requestFinished(QByteArray* responsePtr)
{
    // The bytes are moved out before the job is let go, so the parsing below no longer depends on
    // the job or its buffer.
    const QByteArray response = std::move(*responsePtr);
    jobPtr.reset();

    const auto document = parseJsonDocument(response, QStringLiteral("Document"));
    if (!document) {
        qWarning() << "Error while parsing JSON response from ATL:" << document.error();
        qWarning() << response;
        return;
    }
    // Collected apart from the rows, so that a bad record further down can still abandon
    // everything before the view has seen any of it.
    QList<ATLauncher::IndexedPack> taken;
    for (const QJsonValue& element : document->array()) {
        ATLauncher::IndexedPack pack;
        if (auto read = ATLauncher::readIndexedPack(pack, element.toObject()); !read) {
            // One unreadable record leaves the whole index out.
            qDebug() << QString::fromUtf8(response);
            qWarning() << "Error while reading pack manifest from ATLauncher:" << read.error();
            return;
        }
        if (pack.versions.isEmpty() || pack.type != ATLauncher::PackType::Public || pack.system)
            continue;
        taken.append(std::move(pack));
    }
    // Inserting zero rows would give a last row below the first, which beginInsertRows does not
    // allow.
    if (taken.isEmpty())
        return;
    // Both ends are inclusive: with no rows yet and 5 packs taken, the range is 0 to 4.
    beginInsertRows({}, int(modpacks.size()), int(modpacks.size() + taken.size()) - 1);
    modpacks.append(std::move(taken));
    endInsertRows();
}

void ListModel::requestFailed(QString)
{
    jobPtr.reset();
}

void ListModel::getLogo(const QString& logo, const QString& logoUrl, std::function<void(QString)> callback)
{
    if (m_logoMap.contains(logo)) {
        callback(ModpackListSupport::logoPath(m_services.net, logoBase, logo));
        return;
    }
    // The callback is dropped here; the arrival of the logo shows up as dataChanged from
    // logoLoaded().
    requestLogo(logo, logoUrl);
}

void ListModel::requestLogo(QString file, QString url)
{
    if (m_loadingLogos.contains(file) || m_failedLogos.contains(file))
        return;
    const bool started = ModpackListSupport::downloadLogo(
        m_services.net, logoBase, file, url, QStringLiteral("ATLauncher Icon Download %1").arg(file), this,
        [this, file](const QString& path) { logoLoaded(file, QIcon(path)); }, [this, file] { logoFailed(file); });
    // A download that did not start is noted in neither list, so the next paint may ask for it
    // again.
    if (started)
        m_loadingLogos.append(file);
}

void ListModel::logoLoaded(QString logo, QIcon out)
{
    m_loadingLogos.removeAll(logo);
    // Stored before the signal, since the view answers dataChanged by reading the decoration
    // again.
    m_logoMap.insert(logo, out);
    // Runs through all rows without stopping at the first match, because several packs may share
    // one safeName.
    for (int row = 0; row < modpacks.size(); ++row) {
        if (modpacks.at(row).safeName == logo)
            emit dataChanged(index(row), index(row), { Qt::DecorationRole });
    }
}

void ListModel::logoFailed(QString logo)
{
    // Nothing takes a name off this list again, so the row keeps its placeholder for the life of
    // the model. Without it, every repaint would start the same download anew.
    m_failedLogos.append(logo);
    m_loadingLogos.removeAll(logo);
}

}  // namespace Atl
