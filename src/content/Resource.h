#pragma once

#include <QFileInfo>
#include <QString>

#include <cstdint>

class QDebug;

enum class ResourceLayout : std::uint8_t { UNKNOWN = 0, ZIPFILE = 1, SINGLEFILE = 2, FOLDER = 3, LITEMOD = 4 };

// Prints the layout's name; a value outside the list prints "UNKNOWN".
QDebug operator<<(QDebug debug, ResourceLayout layout);

// One content item of an instance, made from its file or folder.
class Resource {
public:
    Resource() = default;
    explicit Resource(const QFileInfo& file);
    virtual ~Resource() = default;

    // The name taken from the file: without ".disabled" and the archive suffix.
    virtual QString name() const { return m_base_name; }
    virtual bool valid() const { return m_type != ResourceLayout::UNKNOWN; }

    bool enabled() const { return m_enabled; }
    ResourceLayout type() const { return m_type; }
    QFileInfo fileinfo() const { return m_fileInfo; }
    // The file name as found on disk.
    QString internal_id() const { return m_id; }

    void setFileInfo(const QFileInfo& file);

protected:
    void readFileFacts();

    QFileInfo m_fileInfo;
    QString m_id;
    QString m_base_name;
    ResourceLayout m_type = ResourceLayout::UNKNOWN;
    bool m_enabled = true;
};
