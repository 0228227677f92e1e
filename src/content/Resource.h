#pragma once

#include <QFileInfo>

enum class ResourceLayout { UNKNOWN = 0, ZIPFILE = 1, SINGLEFILE = 2, FOLDER = 3, LITEMOD = 4 };

// One content item of an instance, made from its file or folder.
class Resource {
public:
    Resource() = default;
    explicit Resource(const QFileInfo& file);
    virtual ~Resource() = default;

    bool enabled() const { return m_enabled; }
    ResourceLayout type() const { return m_type; }
    QFileInfo fileinfo() const { return m_fileInfo; }

protected:
    QFileInfo m_fileInfo;
    ResourceLayout m_type = ResourceLayout::UNKNOWN;
    bool m_enabled = true;
};
