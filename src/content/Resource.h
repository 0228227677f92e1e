#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

class QDebug;
class QDir;
class QRegularExpression;

namespace Packwiz::V1 {
struct Mod;
}

enum class ResourceLayout : std::uint8_t { UNKNOWN = 0, ZIPFILE = 1, SINGLEFILE = 2, FOLDER = 3, LITEMOD = 4 };
// How an item relates to the metadata of the folder's index.
enum class ResourceStatus : std::uint8_t { INSTALLED = 0, NOT_INSTALLED = 1, NO_METADATA = 2, UNKNOWN = 3 };
enum class EnableAction { ENABLE = 0, DISABLE = 1, TOGGLE = 2 };
enum class ResourceSortKey : std::uint8_t {
    NAME = 0,
    DATE = 1,
    VERSION = 2,
    ENABLED = 3,
    PACK_FORMAT = 4,
    PROVIDER = 5,
    SIZE = 6,
    SIDE = 7,
    MC_VERSIONS = 8,
    LOADERS = 9,
    RELEASE_TYPE = 10,
    REQUIRES = 11,
    REQUIRED_BY = 12,
    FILE_NAME = 13,
};

// Print the value's name; a value outside the list prints "UNKNOWN".
QDebug operator<<(QDebug debug, ResourceLayout layout);
QDebug operator<<(QDebug debug, ResourceStatus status);

// One content item of an instance: a file or folder directly inside one of its
// content folders, with what the file system tells about it and the metadata
// record bound to it from the folder's index.
class Resource {
public:
    Resource() = default;
    explicit Resource(const QFileInfo& file);
    virtual ~Resource();

    // The bound metadata's name, else the name taken from the file.
    virtual QString name() const;
    virtual bool valid() const { return m_type != ResourceLayout::UNKNOWN; }
    // The bound metadata's version number, else "Unknown".
    virtual QString version() const;
    virtual QString homepage() const;
    // Above 0: this item sorts after the other for the key; below 0: before.
    virtual int compare(const Resource& other, ResourceSortKey key) const;
    virtual bool applyFilter(const QRegularExpression& filter) const;

    bool enabled() const { return m_enabled; }
    ResourceLayout type() const { return m_type; }
    QFileInfo fileinfo() const { return m_file_info; }
    // The file name exactly as found on disk: the item's key in its folder.
    QString internal_id() const { return m_id; }
    QDateTime dateTimeChanged() const { return m_modified_time; }
    QString sizeText() const { return m_size_text; }

    ResourceStatus status() const { return m_status; }
    void setStatus(ResourceStatus status) { m_status = status; }
    const std::shared_ptr<Packwiz::V1::Mod>& metadata() const { return m_metadata; }
    void setMetadata(std::shared_ptr<Packwiz::V1::Mod>&& metadata);
    QString providerName() const;
    bool isUpdateLocked() const;

    // Renames the file (".disabled"); true when the item's state changed.
    bool enable(EnableAction action);
    void removeMetadataFile(const QDir& indexDir);
    // What removing the item does before its file goes: forgets its kind and,
    // unless kept, removes its metadata record.
    void prepareRemoval(const QDir& indexDir, bool keepMetadata);
    // Deletes the file after prepareRemoval; true when it is gone.
    bool deleteFromDisk(const QDir& indexDir, bool keepMetadata);

    // The compatibility problems with the instance's game version (empty: none known).
    void checkGameVersion(const QString& gameVersion);
    QStringList issueTexts() const;
    bool hasIssues() const { return !m_issues.isEmpty(); }

    bool hasOtherHardLinks() const { return m_hard_link_count > 1; }
    bool isSymlinkedWithin(const QString& folder) const;

    void setFileInfo(const QFileInfo& file);

    // Parse bookkeeping, kept by the folder model and the item kinds.
    bool isParsePending() const { return m_parse_pending; }
    bool isParsed() const { return m_parsed; }
    int parseTicket() const { return m_parse_ticket; }
    void setParsePending(int ticket)
    {
        m_parse_pending = true;
        m_parse_ticket = ticket;
    }
    void setParsed()
    {
        m_parse_pending = false;
        m_parsed = true;
    }

protected:
    void readFileFacts();

    QFileInfo m_file_info;
    QDateTime m_modified_time;
    QString m_id;
    QString m_base_name;
    ResourceLayout m_type = ResourceLayout::UNKNOWN;
    ResourceStatus m_status = ResourceStatus::UNKNOWN;
    std::shared_ptr<Packwiz::V1::Mod> m_metadata;
    bool m_enabled = true;
    QList<const char*> m_issues;
    bool m_parse_pending = false;
    bool m_parsed = false;
    int m_parse_ticket = 0;
    QString m_size_text;
    qint64 m_size_value = 0;
    quint64 m_hard_link_count = 0;
};
