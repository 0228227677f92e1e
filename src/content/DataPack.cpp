/*
 * Keeps a data pack's formats, description and icon key under one mutex, and turns the formats
 * into display text, sort order and filter matches. Setters lock, store and return; readers copy
 * what they need under the lock and do lookups and matching after releasing it. The mutex is not
 * recursive, so a method holding it must not call a getter that locks.
 */
#include "content/DataPack.h"

#include "content/DataPackUtils.h"

#include <QDebug>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRegularExpression>

namespace {

// {88, 1} gives "88.1"; {81, 0} gives "81".
QString formatNumber(const DataPack::Format& format)
{
    QString text = QString::number(format.first);
    if (format.second != 0)
        text += QLatin1Char('.') + QString::number(format.second);
    return text;
}

}  // namespace

bool DataPack::valid() const
{
    QMutexLocker locker(&m_fields_mutex);
    // A range needs both ends: with pack format 0, a minimum of {81, 0} alone is not enough.
    return m_pack_format != 0 || (m_min_format.first != 0 && m_max_format.first != 0);
}

// Virtual, so a derived pack type can supply its own numbering; packFormatText() and applyFilter()
// pick it up through this call.
PackFormatTable DataPack::packFormatTable() const
{
    return dataPackFormatTable();
}

int DataPack::packFormat() const
{
    QMutexLocker locker(&m_fields_mutex);
    return m_pack_format;
}

DataPack::Format DataPack::minFormat() const
{
    QMutexLocker locker(&m_fields_mutex);
    return m_min_format;
}

DataPack::Format DataPack::maxFormat() const
{
    QMutexLocker locker(&m_fields_mutex);
    return m_max_format;
}

QString DataPack::description() const
{
    QMutexLocker locker(&m_fields_mutex);
    return m_description;
}

QString DataPack::packFormatText() const
{
    int format = 0;
    Format min;
    Format max;
    {
        // One lock for the three fields, so they come from the same setPackFormat() call.
        QMutexLocker locker(&m_fields_mutex);
        format = m_pack_format;
        min = m_min_format;
        max = m_max_format;
    }
    // A single pack format wins over the range; the bounds are used only when it is 0.
    if (format != 0) {
        const auto range = versionRangeForFormat({format, 0}, packFormatTable());
        if (range.first.toString().isEmpty())
            return QString::number(format);
        return QStringLiteral("%1 (%2 - %3)").arg(QString::number(format), range.first.toString(), range.second.toString());
    }
    const QString first = versionRangeForFormat(min, packFormatTable()).first.toString();
    const QString last = versionRangeForFormat(max, packFormatTable()).second.toString();
    if (first.isEmpty() || last.isEmpty())
        return QObject::tr("Unrecognized");
    // Bounds {81, 0} and {88, 1} give "[81 - 88.1]", followed by the first game version of the
    // lower bound and the last of the upper.
    return QStringLiteral("[%1 - %2]").arg(formatNumber(min), formatNumber(max))
        + QStringLiteral(" (%2 - %3)").arg(first, last);
}

int DataPack::compare(const Resource& other, ResourceSortKey key) const
{
    if (key != ResourceSortKey::PACK_FORMAT)
        return Resource::compare(other, key);
    const int mine = packFormat();
    // The cast is unchecked, so other must be a DataPack. Each packFormat() call releases its lock
    // before the next, so the two packs' mutexes are never held together. Packs with only a range
    // compare as 0.
    const int theirs = static_cast<const DataPack&>(other).packFormat();
    return mine > theirs ? 1 : (mine < theirs ? -1 : 0);
}

bool DataPack::applyFilter(const QRegularExpression& filter) const
{
    QString description;
    QList<Format> keys;
    {
        QMutexLocker locker(&m_fields_mutex);
        description = m_description;
        keys = {Format{m_pack_format, 0}, m_min_format, m_max_format};
    }
    if (filter.match(description).hasMatch() || filter.match(QString::number(keys.first().first)).hasMatch())
        return true;
    for (const Format& key : keys) {
        const auto range = versionRangeForFormat(key, packFormatTable());
        // An empty first version means the table does not know this format, so there is no version
        // text to match.
        if (range.first.toString().isEmpty())
            continue;
        if (filter.match(range.first.toString()).hasMatch() || filter.match(range.second.toString()).hasMatch())
            return true;
    }
    return Resource::applyFilter(filter);
}

void DataPack::setPackFormat(int packFormat, Format minFormat, Format maxFormat)
{
    QMutexLocker locker(&m_fields_mutex);
    m_pack_format = packFormat;
    m_min_format = minFormat;
    m_max_format = maxFormat;
}

void DataPack::setDescription(const QString& description)
{
    QMutexLocker locker(&m_fields_mutex);
    m_description = description;
}

void DataPack::setImage(const QImage& image)
{
    // The lock is taken only around the key: the cache calls may wait for the
    // main thread, which may itself be reading this pack.
    storeItemImage(m_image_entry, m_fields_mutex, image);
    // A failed insertion is only logged; the pack stays usable without its cached icon.
    if (!settleItemImage(m_image_entry, m_fields_mutex))
        qWarning() << "Could not insert a image cache entry! Ignoring it.";
}

QPixmap DataPack::image(QSize size, Qt::AspectRatioMode mode)
{
    // The mutex is passed on unlocked; the lambda is how the helper gets the icon read from the
    // pack again.
    return serveItemImage(m_image_entry, m_fields_mutex, "Data Pack", name(), size, mode,
                          [this] { DataPackUtils::loadPackImage(this); });
}
