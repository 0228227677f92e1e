/*
 * Holds one version of a package, filled in two stages: a list entry gives type, time and
 * requirements through mergeFromList, and the version's own file adds the data through merge.
 * Until then name falls back to the uid and isLoaded stays false. localFilename joins uid and
 * version into a path, and checkFilename tests both parts.
 */
#include "meta/MetaVersion.h"

#include "meta/MetaJsonFormat.h"
#include "meta/VersionFileFormat.h"

#include <QRegularExpression>

#include <algorithm>

namespace Meta {

namespace {
// Registers the pointer type at static initialization; the constructor names the constant so that
// it counts as used.
const int versionPtrTypeId = qRegisterMetaType<Version::Ptr>("Meta::Version::Ptr");

// Two sets differ when their uids differ in set order; the rest is not compared.
bool sameUids(const RequireSet& a, const RequireSet& b)
{
    // std::equal reads as many elements from b as a has, so unequal sizes have to be ruled out
    // first.
    if (a.size() != b.size())
        return false;
    return std::equal(a.begin(), a.end(), b.begin(), [](const Require& x, const Require& y) { return x.uid == y.uid; });
}
}  // namespace

Version::Version(const QString& uid, const QString& version) : m_uid(uid), m_version(version)
{
    Q_UNUSED(versionPtrTypeId);
}

Version::~Version() = default;

QString Version::name() const
{
    return m_data ? m_data->name : m_uid;
}

bool Version::operator<(const BaseVersion& other) const
{
    return name() < other.name();
}

bool Version::operator>(const BaseVersion& other) const
{
    return name() > other.name();
}

bool Version::isLoaded() const
{
    return m_data && BaseEntity::isLoaded();
}

std::expected<void, QString> Version::parse(const QJsonObject& obj)
{
    return parseVersion(obj, this);
}

QString Version::localFilename() const
{
    return m_uid + QLatin1Char('/') + m_version + QStringLiteral(".json");
}

std::expected<void, QString> Version::checkFilename() const
{
    if (!isValidComponentUid(m_uid))
        return std::unexpected(QStringLiteral("Invalid package uid: %1").arg(m_uid));
    if (!isSafeVersionName(m_version))
        return std::unexpected(QStringLiteral("Invalid version of %1: %2").arg(m_uid, m_version));
    return {};
}

QDateTime Version::time() const
{
    // A stored 0, which also stands for a time that did not parse, comes out as the start of the
    // epoch.
    return QDateTime::fromMSecsSinceEpoch(m_time * 1000, Qt::UTC);
}

void Version::setType(const QString& type)
{
    m_type = type;
    emit typeChanged();
}

void Version::setTime(qint64 seconds)
{
    m_time = seconds;
    emit timeChanged();
}

void Version::setRequires(const RequireSet& required, const RequireSet& conflicts)
{
    m_requires = required;
    m_conflicts = conflicts;
    emit requiresChanged();
}

void Version::mergeFromList(const Ptr& other)
{
    // Without the mark the other side's flag says nothing, so the known value stays, be it true or
    // false.
    if (other->m_providesRecommendations)
        m_recommended = other->m_recommended;
    if (m_type != other->m_type) {
        m_type = other->m_type;
        emit typeChanged();
    }
    if (m_time != other->m_time) {
        m_time = other->m_time;
        emit timeChanged();
    }
    if (!sameUids(m_requires, other->m_requires))
        m_requires = other->m_requires;
    if (!sameUids(m_conflicts, other->m_conflicts))
        m_conflicts = other->m_conflicts;
    m_volatile = other->m_volatile;
    if (!other->getSha256().isEmpty())
        setSha256(other->getSha256());
}

void Version::merge(const Ptr& other)
{
    mergeFromList(other);
    // A version without data, such as one from a list, does not clear what is already loaded.
    if (other->m_data)
        m_data = other->m_data;
}

bool isSafeVersionName(const QString& version)
{
    // Letters, digits, "." "_" "+" "-" and spaces (old game versions have
    // them); no separators, and no leading dot or space.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_+\\-][A-Za-z0-9._+\\- ]*")));
    // The first character class has no dot, so ".." and ".hidden" fail, as does an empty text;
    // "1.0+build 2" matches.
    return pattern.match(version).hasMatch();
}

}  // namespace Meta
