/*
 * Supplies the shared half of a version list model: one column, with a row per version. Row data
 * starts from the count() and at() of the derived list, and data() then asks the version object
 * for the role's value. Lookup and recommendation walk the same two calls, so a derived list that
 * keeps them consistent gets all of this without further code.
 */
#include "meta/BaseVersionList.h"

BaseVersionList::BaseVersionList(QObject* parent) : QAbstractListModel(parent) {}

int BaseVersionList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

int BaseVersionList::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant BaseVersionList::data(const QModelIndex& index, int role) const
{
    // The row is checked against the current count, so an index kept from before the list shrank
    // yields an empty value.
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const BaseVersion::Ptr version = at(index.row());
    if (!version)
        return {};
    switch (role) {
        case VersionPointerRole:
            return QVariant::fromValue(version);
        case VersionRole:
            return version->name();
        case VersionIdRole:
            return version->descriptor();
        case TypeRole:
            return version->typeString();
        case JavaMajorRole:
            return javaMajorText(version->name());
        default:
            return {};
    }
}

QHash<int, QByteArray> BaseVersionList::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(VersionRole, "version");
    names.insert(VersionIdRole, "versionId");
    names.insert(ParentGameVersionRole, "parentGameVersion");
    names.insert(RecommendedRole, "recommended");
    names.insert(LatestRole, "latest");
    names.insert(TypeRole, "type");
    names.insert(BranchRole, "branch");
    names.insert(PathRole, "path");
    names.insert(JavaNameRole, "javaName");
    names.insert(JavaMajorRole, "javaMajor");
    names.insert(ArchitectureRole, "architecture");
    return names;
}

QList<int> BaseVersionList::providesRoles() const
{
    return { VersionPointerRole, VersionRole, VersionIdRole, TypeRole };
}

BaseVersion::Ptr BaseVersionList::findVersion(const QString& descriptor)
{
    for (int row = 0; row < count(); ++row) {
        BaseVersion::Ptr version = at(row);
        if (version && version->descriptor() == descriptor)
            return version;
    }
    return nullptr;
}

BaseVersion::Ptr BaseVersionList::getRecommended() const
{
    // Row 0 counts as recommended, so the answer depends on how the derived list is sorted; an
    // empty list gives null.
    return count() > 0 ? at(0) : nullptr;
}

QString javaMajorText(const QString& name)
{
    // The match is case-sensitive: "java8" becomes "Java 8", while "Java 8" passes through as it
    // is.
    if (name.startsWith(QLatin1String("java")))
        return QStringLiteral("Java ") + name.mid(4);
    return name;
}
