/*
 * Works out which cat picture belongs to a day, for built-in packs, single files and folders with
 * a manifest. Built-in packs add a seasonal suffix to a resource path, and a single file gives the
 * same path on any day. A manifest is read once by fromManifest(), which resolves its paths inside
 * the pack folder and keeps the dates without a year. JsonCatPack::path() later fits those dates
 * to the current year and checks that the picture is a regular file.
 */
#include "ui/themes/CatPack.h"

#include "core/Clock.h"
#include "core/FileSystem.h"
#include "core/Json.h"
#include "ui/themes/ThemeFiles.h"

#include <QCollator>
#include <QDir>
#include <QJsonArray>
#include <QRandomGenerator64>

#include <algorithm>

namespace {

QDate today()
{
    return Clock::currentDateTime().date();
}

// The day in year, lowered to the length of the month.
QDate dateInYear(int year, const JsonCatPack::PartialDate& date)
{
    // Relies on a month from 1 to 12, as partialDateFromJson() leaves it. A stored 31 February
    // becomes 28 February in 2023 and 29 February in 2024.
    const int days = QDate(year, date.month, 1).daysInMonth();
    return QDate(year, date.month, std::min(date.day, days));
}

int intOr(const QJsonValue& value, int fallback)
{
    if (!value.isDouble())
        return fallback;
    const double d = value.toDouble();
    // A number with a fraction, such as 2.5, counts as no number and gives the fallback.
    if (d != static_cast<double>(static_cast<qint64>(d)))
        return fallback;
    // Bounded while still 64 bits wide, so the narrowing to int cannot overflow: 5000000 becomes
    // 1000000.
    return static_cast<int>(std::clamp<qint64>(static_cast<qint64>(d), -1000000, 1000000));
}

} // namespace

CatPack::~CatPack() = default;

BasicCatPack::BasicCatPack(const QString& id) : m_id(id), m_name(id) {}

BasicCatPack::BasicCatPack(const QString& id, const QString& name) : m_id(id), m_name(name) {}

QString BasicCatPack::id()
{
    return m_id;
}

QString BasicCatPack::name()
{
    return m_name;
}

QString BasicCatPack::path()
{
    return path(today());
}

QString BasicCatPack::path(QDate now) const
{
    const int year = now.year();
    QString result = QStringLiteral(":/backgrounds/%1").arg(m_id);
    // The order matters, because the second window lies wholly inside the third. 21 to 29 December
    // gives "-xmas" and 27 October to 4 November "-spooky"; "-bday" keeps what is left of 20
    // October to 13 November, so 26 October and 5 November still get it.
    if (std::abs(now.daysTo(QDate(year, 12, 25))) <= 4)
        result += QStringLiteral("-xmas");
    else if (std::abs(now.daysTo(QDate(year, 10, 31))) <= 4)
        result += QStringLiteral("-spooky");
    else if (std::abs(now.daysTo(QDate(year, 11, 1))) <= 12)
        result += QStringLiteral("-bday");
    return result;
}

// The id and name stop at the first dot of the file name: "cat.big.png" becomes "cat".
FileCatPack::FileCatPack(const QFileInfo& file)
    : BasicCatPack(file.baseName()), m_path(file.absoluteFilePath())
{}

QString FileCatPack::path()
{
    return m_path;
}

JsonCatPack::PartialDate partialDateFromJson(const QJsonObject& date)
{
    JsonCatPack::PartialDate result;
    // A missing or unusable value becomes 1 and others are pulled into range, so month 13 is read
    // as 12. The day may still be too long for its month; dateInYear() settles that once the year
    // is known.
    result.month = std::clamp(intOr(date.value(QStringLiteral("month")), 1), 1, 12);
    result.day = std::clamp(intOr(date.value(QStringLiteral("day")), 1), 1, 31);
    return result;
}

JsonCatPack::JsonCatPack(const QString& id, const QString& folder) : BasicCatPack(id), m_folder(folder) {}

std::expected<std::unique_ptr<JsonCatPack>, QString> JsonCatPack::fromManifest(const QFileInfo& manifest)
{
    const QDir folder = manifest.dir();
    // The constructor is private, which rules out std::make_unique. The folder's name becomes the
    // pack's id.
    std::unique_ptr<JsonCatPack> pack(new JsonCatPack(folder.dirName(), folder.path()));
    const QString label = QStringLiteral("CatPack JSON file");
    // Checked before the file is read, so an oversized manifest is never loaded.
    if (manifest.size() > ThemeFiles::maxTextFileSize)
        return std::unexpected(label + QStringLiteral(" is larger than 1 MiB"));
    const auto root = readJsonObjectFile(manifest.filePath(), label);
    if (!root)
        return std::unexpected(root.error());
    const auto name = requireKey<QString>(*root, QStringLiteral("name"), QStringLiteral("Catpack name"));
    if (!name)
        return std::unexpected(name.error());
    pack->m_name = *name;
    const auto defaultCat = requireKey<QString>(*root, QStringLiteral("default"), QStringLiteral("Default Cat"));
    if (!defaultCat)
        return std::unexpected(defaultCat.error());
    // Paths that leave the pack folder give no picture.
    pack->m_defaultPath = ThemeFiles::resolveInside(folder.path(), *defaultCat);
    if (!pack->m_defaultPath.isEmpty())
        pack->m_defaultPath = QFileInfo(pack->m_defaultPath).absoluteFilePath();
    // Variants are optional: a missing list reads as empty and leaves just the default. An entry
    // that lacks a required key, however, rejects the whole pack.
    const QJsonArray variants = root->value(QStringLiteral("variants")).toArray();
    for (const QJsonValue& element : variants) {
        const QJsonObject object = element.toObject();
        const auto variantPath = requireKey<QString>(object, QStringLiteral("path"), QStringLiteral("Variant path"));
        if (!variantPath)
            return std::unexpected(variantPath.error());
        const auto start = requireKey<QJsonObject>(object, QStringLiteral("startTime"), QStringLiteral("Variant startTime"));
        if (!start)
            return std::unexpected(start.error());
        const auto end = requireKey<QJsonObject>(object, QStringLiteral("endTime"), QStringLiteral("Variant endTime"));
        if (!end)
            return std::unexpected(end.error());
        QString resolved = ThemeFiles::resolveInside(folder.path(), *variantPath);
        if (!resolved.isEmpty())
            resolved = QFileInfo(resolved).absoluteFilePath();
        pack->m_variants.append({ resolved, partialDateFromJson(*start), partialDateFromJson(*end) });
    }
    return pack;
}

QString JsonCatPack::path()
{
    return path(today());
}

QString JsonCatPack::path(QDate now) const
{
    // The first variant whose range holds the day wins, so the manifest's order decides between
    // overlapping ranges.
    for (const Variant& variant : m_variants) {
        QDate start = dateInYear(now.year(), variant.startTime);
        QDate end = dateInYear(now.year(), variant.endTime);
        // The range runs over New Year. For 20 December to 5 January, 28 December 2024 moves the
        // end to 5 January 2025, while 3 January 2025 moves the start back to 20 December 2024.
        if (end < start) {
            if (end < now)
                end = dateInYear(now.year() + 1, variant.endTime);
            else
                start = dateInYear(now.year() - 1, variant.startTime);
        }
        // Both end days count. A matching variant without a usable file gives no picture; the
        // default does not step in.
        if (start <= now && now <= end)
            return ThemeFiles::isRegularFile(variant.path) ? variant.path : QString();
    }
    const QFileInfo info(m_defaultPath);
    if (!info.isDir())
        return ThemeFiles::isRegularFile(m_defaultPath) ? m_defaultPath : QString();

    QDir dir(m_defaultPath);
    dir.setNameFilters(ThemeFiles::imageNameFilters());
    dir.setFilter(QDir::Files);
    // A fixed order, so the daily index below means the same file all day.
    dir.setSorting(QDir::Name);
    const QFileInfoList files = dir.entryInfoList();
    // Also keeps the modulo below from dividing by zero.
    if (files.isEmpty())
        return QString();
    qsizetype index = 0;
    // A folder named "random", in any case, draws anew on each call. Otherwise the files take
    // turns by day: with 10 files, 1 February is day 32 and gives index 31 % 10 = 1, the second
    // file.
    if (dir.dirName().compare(QLatin1String("random"), Qt::CaseInsensitive) == 0)
        index = static_cast<qsizetype>(QRandomGenerator64::global()->bounded(static_cast<quint64>(files.size())));
    else
        index = (now.dayOfYear() - 1) % files.size();
    const QString picked = files.at(index).absoluteFilePath();
    return ThemeFiles::isRegularFile(picked) ? picked : QString();
}
