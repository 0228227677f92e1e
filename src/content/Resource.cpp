/*
 * Reads what the file system tells about one content item and combines it with an optional
 * metadata record. The constructor and setFileInfo both end in readFileFacts, which derives kind,
 * base name, size and link count from the path. Name, version, homepage and provider come from the
 * record while one is bound and fall back otherwise; sorting and filtering build on these getters.
 * Enabling renames the file and then reads the facts again, so the object follows its file.
 * Removal first makes the item invalid and handles its record, then deletes the path it still
 * holds.
 */
#include "content/Resource.h"

#include "core/FileSystem.h"
#include "core/StringUtils.h"
#include "meta/Version.h"
#include "platforms/Packwiz.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QRegularExpression>

namespace {

// Stays untranslated here: the macro only marks the text for the translation files, and m_issues
// stores this pointer. issueTexts looks it up under the context "QObject", so both places must
// name the same context.
const char* const kIncompatible = QT_TRANSLATE_NOOP("QObject", "Not marked as compatible with the instance's game version.");

}  // namespace

QDebug operator<<(QDebug debug, ResourceLayout layout)
{
    // Restores the stream's settings on return, so noquote does not reach what the caller prints
    // next.
    QDebugStateSaver saver(debug);
    debug.noquote();
    switch (layout) {
    case ResourceLayout::ZIPFILE:
        return debug << "ZIPFILE";
    case ResourceLayout::SINGLEFILE:
        return debug << "SINGLEFILE";
    case ResourceLayout::FOLDER:
        return debug << "FOLDER";
    case ResourceLayout::LITEMOD:
        return debug << "LITEMOD";
    case ResourceLayout::UNKNOWN:
        break;
    }
    return debug << "UNKNOWN";
}

QDebug operator<<(QDebug debug, ResourceStatus status)
{
    QDebugStateSaver saver(debug);
    debug.noquote();
    switch (status) {
    case ResourceStatus::INSTALLED:
        return debug << "INSTALLED";
    case ResourceStatus::NOT_INSTALLED:
        return debug << "NOT_INSTALLED";
    case ResourceStatus::NO_METADATA:
        return debug << "NO_METADATA";
    case ResourceStatus::UNKNOWN:
        break;
    }
    return debug << "UNKNOWN";
}

Resource::Resource(const QFileInfo& file) : m_file_info(file)
{
    readFileFacts();
}

Resource::~Resource() = default;

// Points the item at another path; the bound record, the status and the parse bookkeeping stay as
// they were.
void Resource::setFileInfo(const QFileInfo& file)
{
    m_file_info = file;
    readFileFacts();
}

void Resource::readFileFacts()
{
    // QFileInfo caches what it has read; without the refresh, facts from before a rename or a
    // write could be kept.
    m_file_info.refresh();
    QString name = m_file_info.fileName();
    m_type = ResourceLayout::UNKNOWN;
    m_id = name;

    if (m_file_info.isDir()) {
        // A folder's size is the number of its direct entries. Hidden ones are not listed without
        // QDir::Hidden, so they do not count.
        const int count = int(QDir(m_file_info.filePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
        m_size_value = count;
        m_size_text = QStringLiteral("%1 %2").arg(count).arg(count == 1 ? QObject::tr("item") : QObject::tr("items"));
    } else {
        m_size_value = m_file_info.size();
        m_size_text = humanReadableFileSize(double(m_size_value), true, 1);
    }
    // Folders and missing files get 0 links, which makes hasOtherHardLinks false for them.
    m_hard_link_count = m_file_info.exists() && !m_file_info.isDir() ? FS::hardLinkCount(m_file_info.absoluteFilePath()) : 0;

    if (m_file_info.isDir()) {
        m_type = ResourceLayout::FOLDER;
        m_base_name = name;
    } else if (m_file_info.isFile()) {
        // Toggling renames the file, so the suffix is the state.
        if (name.endsWith(QLatin1String(".disabled"))) {
            // Nine is the length of ".disabled": "foo.jar.disabled" becomes "foo.jar" here, then
            // "foo" with the layout ZIPFILE in the loop below. m_id keeps the full name.
            name.chop(9);
            m_enabled = false;
        }
        struct Suffix {
            QLatin1String text;
            ResourceLayout layout;
        };
        static const Suffix suffixes[] = {{QLatin1String(".zip"), ResourceLayout::ZIPFILE},
                                          {QLatin1String(".jar"), ResourceLayout::ZIPFILE},
                                          {QLatin1String(".nilmod"), ResourceLayout::ZIPFILE},
                                          {QLatin1String(".litemod"), ResourceLayout::LITEMOD}};
        m_type = ResourceLayout::SINGLEFILE;
        // The match is case-sensitive, so "foo.JAR" stays a SINGLEFILE, as "foo.txt" does, and
        // keeps its whole name as base name.
        for (const Suffix& suffix : suffixes) {
            if (name.endsWith(suffix.text)) {
                name.chop(suffix.text.size());
                m_type = suffix.layout;
                break;
            }
        }
        m_base_name = name;
    }
    m_modified_time = m_file_info.lastModified();
}

QString Resource::name() const
{
    return m_metadata ? m_metadata->name : m_base_name;
}

QString Resource::version() const
{
    return m_metadata ? m_metadata->versionNumber : QObject::tr("Unknown");
}

QString Resource::homepage() const
{
    return m_metadata ? ModPlatform::projectPageUrl(m_metadata->provider, m_metadata->projectId) : QString();
}

QString Resource::providerName() const
{
    return m_metadata ? ModPlatform::providerName(m_metadata->provider) : QObject::tr("Unknown");
}

bool Resource::isUpdateLocked() const
{
    return m_metadata && m_metadata->lockUpdate;
}

void Resource::setMetadata(std::shared_ptr<Packwiz::V1::Mod>&& metadata)
{
    // A record bound to an item that had none makes it INSTALLED; the other states are left for
    // the caller to set.
    if (m_status == ResourceStatus::NO_METADATA)
        m_status = ResourceStatus::INSTALLED;
    m_metadata = std::move(metadata);
}

namespace {

// Drops a leading article for sorting: "The Forest" sorts as "Forest". At least one space must
// follow, so "Theme" stays whole.
QString sortName(QString name)
{
    static const QRegularExpression article(QStringLiteral("^(?:the|teh) +"), QRegularExpression::CaseInsensitiveOption);
    return name.remove(article).trimmed();
}

// Compares instead of subtracting, since the difference of two 64-bit sizes may not fit the int
// result.
template <typename T>
int order(const T& a, const T& b)
{
    return a > b ? 1 : (a < b ? -1 : 0);
}

}  // namespace

int Resource::compare(const Resource& other, ResourceSortKey key) const
{
    switch (key) {
    case ResourceSortKey::NAME:
        return QString::compare(sortName(name()), sortName(other.name()), Qt::CaseInsensitive);
    case ResourceSortKey::DATE:
        return order(m_modified_time, other.m_modified_time);
    case ResourceSortKey::VERSION: {
        const Version mine(version());
        const Version theirs(other.version());
        return mine > theirs ? 1 : (mine < theirs ? -1 : 0);
    }
    case ResourceSortKey::PROVIDER:
        return QString::compare(providerName(), other.providerName(), Qt::CaseInsensitive);
    case ResourceSortKey::SIZE:
        // Folder sizes are entry counts and file sizes are bytes, so the two are never compared: a
        // folder goes before every other kind. Two different kinds of file, such as ZIPFILE and
        // LITEMOD, go on to the comparison of bytes.
        if (m_type != other.m_type) {
            if (m_type == ResourceLayout::FOLDER)
                return -1;
            if (other.m_type == ResourceLayout::FOLDER)
                return 1;
        }
        return order(m_size_value, other.m_size_value);
    case ResourceSortKey::FILE_NAME:
        return QString::localeAwareCompare(m_file_info.fileName(), other.m_file_info.fileName());
    // ENABLED and the keys without a case above land here. False is less than true, so disabled
    // items come first.
    default:
        return order(m_enabled, other.m_enabled);
    }
}

bool Resource::applyFilter(const QRegularExpression& filter) const
{
    return filter.match(name()).hasMatch() || filter.match(m_file_info.fileName()).hasMatch();
}

// Asking for the state the item already has returns false, as does a failed rename; in both cases
// the object is unchanged. A folder or an item of UNKNOWN layout, which includes one after
// prepareRemoval, cannot be toggled. The target is also tested with isSymLink because exists
// follows links and reports a broken one as missing.
bool Resource::enable(EnableAction action)
{
    if (m_type == ResourceLayout::UNKNOWN || m_type == ResourceLayout::FOLDER)
        return false;
    bool enabling = false;
    switch (action) {
    case EnableAction::ENABLE:
        if (m_enabled)
            return false;
        enabling = true;
        break;
    case EnableAction::DISABLE:
        if (!m_enabled)
            return false;
        break;
    case EnableAction::TOGGLE:
        enabling = !m_enabled;
        break;
    }

    const QString path = m_file_info.absoluteFilePath();
    QString target;
    if (enabling) {
        if (!path.endsWith(QLatin1String(".disabled")))
            return false;
        target = path.chopped(9);
    } else {
        target = path + QLatin1String(".disabled");
        if (QFileInfo::exists(target))
            target = FS::uniqueEnabledPath(target);
    }
    // QFile::rename refuses an existing target: no file is ever replaced.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink() || !QFile::rename(path, target))
        return false;
    setFileInfo(QFileInfo(target));
    // Reading the facts clears this flag for a ".disabled" name but does not set it for other
    // names, so it is set here, after setFileInfo.
    m_enabled = enabling;
    return true;
}

void Resource::removeMetadataFile(const QDir& indexDir)
{
    const QString key = m_metadata ? m_metadata->slug : name();
    // A key that is not one plain file name of the index names nothing there.
    if (Packwiz::V1::isSafeSlug(key))
        Packwiz::V1::removeModMetadata(indexDir, key);
    // From here on the getters fall back to what the file tells.
    m_metadata.reset();
}

void Resource::prepareRemoval(const QDir& indexDir, bool keepMetadata)
{
    // Makes valid() false and enable() refuse, while m_file_info stays, since deleteFromDisk still
    // needs the path.
    m_type = ResourceLayout::UNKNOWN;
    if (!keepMetadata) {
        // Logged before the removal, because name() loses the record's name once the metadata is
        // reset.
        qDebug() << QStringLiteral("Destroying metadata for '%1' on purpose").arg(name());
        removeMetadataFile(indexDir);
    }
}

bool Resource::deleteFromDisk(const QDir& indexDir, bool keepMetadata)
{
    prepareRemoval(indexDir, keepMetadata);
    return FS::deletePath(m_file_info.filePath());
}

void Resource::checkGameVersion(const QString& gameVersion)
{
    // Cleared first, so that repeated checks do not pile up and an item without metadata ends with
    // no issue. A record with an empty version list raises none either.
    m_issues.clear();
    if (!m_metadata)
        return;
    if (!m_metadata->mcVersions.isEmpty() && !m_metadata->mcVersions.contains(gameVersion))
        m_issues.append(kIncompatible);
}

QStringList Resource::issueTexts() const
{
    QStringList texts;
    for (const char* issue : m_issues)
        texts.append(QCoreApplication::translate("QObject", issue));
    return texts;
}

// Compares the path as given with the one that has every link resolved, both relative to the
// folder. With /a/mods linked to /b, the file /a/mods/x.jar gives "x.jar" against "../../b/x.jar",
// so the answer is true although the file itself is no link.
bool Resource::isSymlinkedWithin(const QString& folder) const
{
    if (m_file_info.isSymLink())
        return true;
    const QDir base(folder);
    return base.relativeFilePath(m_file_info.absoluteFilePath()) != base.relativeFilePath(m_file_info.canonicalFilePath());
}
