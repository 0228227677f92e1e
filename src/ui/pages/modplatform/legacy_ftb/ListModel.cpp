/*
 * Holds a list of packs as rows and downloads their logos on demand. Asking for a row's decoration
 * returns the loaded logo, or a placeholder while requestLogo starts a download; logoLoaded then
 * stores the icon and announces a change, so views ask again. Logos are kept by name, along with
 * lists of those under way and those given up. Pack changes go through fill, addPack and
 * removePack, which wrap them in model notifications.
 */
#include "ui/pages/modplatform/legacy_ftb/ListModel.h"

#include "buildconfig/BuildConfig.h"
#include "net/Environment.h"
#include "net/HttpMetaCache.h"
#include "net/NetJob.h"
#include "net/Request.h"

#include <QColor>
#include <QDebug>
#include <QRegularExpression>
#include <QSize>

namespace LegacyFTB {

namespace {

// Shared by getLogo and requestLogo, so that both arrive at the same cache entry: "a.png" becomes
// "logos/a.png".
QString logoCachePath(const QString& logo)
{
    return QStringLiteral("logos/%1").arg(logo);
}

}  // namespace

ListModel::ListModel(Services services, QObject* parent) : QAbstractListModel(parent), m_services(services)
{
    Q_ASSERT(m_services.net);
}

ListModel::~ListModel() = default;

int ListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(modpacks.size());
}

int ListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const
{
    return QAbstractListModel::flags(index);
}

namespace {

// The service's descriptions are HTML fragments ("<br>" between lines); the
// result card draws plain text, so the markup goes and its entities are read.
QString plainDescription(const QString& html)
{
    // Line breaks must become newlines before the second pattern runs, because it would remove
    // them like other tags.
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = html;
    text.replace(lineBreak, QStringLiteral("\n"));
    text.remove(tag);
    // The ampersand entity comes last, so "&amp;lt;" ends as "&lt;" and is not decoded twice. Tags
    // are gone by now, so a decoded "<" stays as text.
    const std::pair<const char*, const char*> entities[] = {
        { "&lt;", "<" }, { "&gt;", ">" }, { "&quot;", "\"" }, { "&#39;", "'" }, { "&nbsp;", " " }, { "&amp;", "&" },
    };
    for (const auto& [entity, character] : entities)
        text.replace(QLatin1String(entity), QLatin1String(character), Qt::CaseInsensitive);
    return text.trimmed();
}

}  // namespace

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    const int pos = index.row();
    if (pos < 0 || pos >= modpacks.size() || index.column() < 0 || !index.model())
        return QStringLiteral("INVALID INDEX %1").arg(pos);

    const Modpack& pack = modpacks.at(pos);
    switch (role) {
        case Qt::DisplayRole:
        case Qt::UserRole + 1:
            return pack.name;
        case Qt::ToolTipRole: {
            if (pack.description.length() <= 100)
                return pack.description;
            // 97 characters plus three dots keep the limit of 100. The cut moves back to the last
            // line break, then to the last space if that lies earlier: with a break at 60 and the
            // last space at 90 the text ends at 60, with the space at 50 it ends at 50.
            const QString edit = pack.description.left(97);
            QString shortened = edit.left(edit.lastIndexOf(QLatin1String("<br>")));
            if (!edit.contains(QLatin1String("<br>")))
                shortened = edit;
            const int space = int(edit.lastIndexOf(QLatin1Char(' ')));
            if (space >= 0 && space < shortened.length())
                shortened = shortened.left(space);
            return shortened + QStringLiteral("...");
        }
        case Qt::DecorationRole: {
            if (m_logoMap.contains(pack.logo))
                return m_logoMap.value(pack.logo);
            const QIcon placeholder = QIcon::fromTheme(QStringLiteral("screenshot-placeholder"));
            // data() is const, but the first paint of a logo has to start its download, hence the
            // cast.
            const_cast<ListModel*>(this)->requestLogo(pack.logo);
            return placeholder;
        }
        case Qt::ForegroundRole:
            // Broken wins when both flags are set.
            if (pack.broken)
                return QColor(255, 0, 50);
            if (pack.hadEmptyVersions)
                return QColor(244, 229, 66);
            return {};
        case Qt::SizeHintRole:
            return QSize(0, 58);
        case Qt::UserRole:
            return QVariant::fromValue(pack);
        case Qt::UserRole + 2:
            return plainDescription(pack.description);
        case Qt::UserRole + 3:
            return false;
        default:
            return {};
    }
}

void ListModel::fill(ModpackList modpacks)
{
    beginResetModel();
    this->modpacks = std::move(modpacks);
    endResetModel();
}

void ListModel::addPack(const Modpack& modpack)
{
    // A full reset makes attached views drop their selection and current row.
    beginResetModel();
    modpacks.append(modpack);
    endResetModel();
}

// The row counts in this model, not in a filter model on top of it.
void ListModel::removePack(int row)
{
    if (row < 0 || row >= modpacks.size()) {
        qWarning() << "Attempt to remove FTB modpacks with invalid row" << row;
        return;
    }
    beginRemoveRows(QModelIndex(), row, row);
    modpacks.removeAt(row);
    endRemoveRows();
}

// The caller must pass a row from 0 to rowCount() - 1; it is not checked here.
Modpack ListModel::packAt(int row) const
{
    return modpacks.at(row);
}

void ListModel::getLogo(const QString& logo, LogoCallback callback)
{
    // A logo that is already loaded is answered at once, before getLogo returns, with the path of
    // its cache file.
    HttpMetaCache* cache = m_services.net->metacache();
    if (m_logoMap.contains(logo) && cache) {
        callback(cache->resolveEntry(QStringLiteral("FTBPacks"), logoCachePath(logo))->getFullPath());
        return;
    }
    requestLogo(logo);
}

void ListModel::requestLogo(QString logo)
{
    // Repaints ask for the same logo again and again; one that is listed as under way or failed is
    // not requested anew, so a failure lasts as long as the model.
    if (m_loadingLogos.contains(logo) || m_failedLogos.contains(logo))
        return;
    // The name comes from the pack list and becomes a cache file name.
    if (logo.isEmpty() || logo.contains(QLatin1Char('/')) || logo.contains(QLatin1Char('\\')) ||
        logo == QLatin1String("..") || logo == QLatin1String(".")) {
        m_failedLogos.append(logo);
        return;
    }
    HttpMetaCache* cache = m_services.net->metacache();
    // Without a cache nothing is recorded, so a later call can try again.
    if (!cache)
        return;

    MetaEntryPtr entry = cache->resolveEntry(QStringLiteral("FTBPacks"), logoCachePath(logo));
    auto* job = new NetJob(QStringLiteral("FTB Icon Download for %1").arg(logo), m_services.net->network());
    job->setAskRetry(false);
    job->addNetAction(Net::Request::makeCached(QUrl(BuildConfig.legacyFtbBaseUrl() + QStringLiteral("static/%1").arg(logo)),
                                               entry, Net::Request::ApiHeaders));
    const QString fullPath = entry->getFullPath();
    // The job goes when it ends, also when the model has gone before it.
    connect(job, &Task::finished, job, &QObject::deleteLater);
    connect(job, &Task::finished, this, [this, logo, fullPath] {
        logoLoaded(logo, QIcon(fullPath));
        if (waitingCallbacks.contains(logo))
            waitingCallbacks.value(logo)(fullPath);
    });
    connect(job, &Task::failed, this, [this, logo] {
        m_failedLogos.append(logo);
        m_loadingLogos.removeAll(logo);
    });
    job->start();
    m_loadingLogos.append(logo);
}

void ListModel::logoLoaded(QString logo, QIcon out)
{
    // The change announced below covers the whole list, because several packs can share a logo.
    m_loadingLogos.removeAll(logo);
    m_logoMap.insert(logo, out);
    // Only rows that exist; the views repaint the logos they show.
    if (!modpacks.isEmpty())
        emit dataChanged(index(0), index(int(modpacks.size()) - 1), { Qt::DecorationRole });
}

void ListModel::logoFailed(QString logo)
{
    m_failedLogos.append(logo);
    m_loadingLogos.removeAll(logo);
}

}  // namespace LegacyFTB
