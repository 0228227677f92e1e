#pragma once

#include "content/Resource.h"

#include <QMutex>

enum class ShaderPackFormat { VALID = 0, INVALID = 1 };

// A shader pack: a zip or folder holding a "shaders" folder.
class ShaderPack : public Resource {
public:
    ShaderPack() = default;
    explicit ShaderPack(const QFileInfo& file) : Resource(file) {}

    bool valid() const override
    {
        QMutexLocker locker(&m_data_lock);
        return m_pack_format != ShaderPackFormat::INVALID;
    }
    ShaderPackFormat packFormat() const
    {
        QMutexLocker locker(&m_data_lock);
        return m_pack_format;
    }
    void setPackFormat(ShaderPackFormat format)
    {
        QMutexLocker locker(&m_data_lock);
        m_pack_format = format;
    }

private:
    mutable QMutex m_data_lock;
    ShaderPackFormat m_pack_format = ShaderPackFormat::INVALID;
};
