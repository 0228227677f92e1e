#pragma once

#include "content/Resource.h"

#include <QMutex>

// Whether the parser found the pack's "shaders" folder.
enum class ShaderPackState { VALID = 0, INVALID = 1 };
// The name the pack's format goes by where it is stored.
using ShaderPackFormat = ShaderPackState;

// A shader pack: a zip or folder holding a "shaders" folder.
class ShaderPack : public Resource {
public:
    ShaderPack() = default;
    explicit ShaderPack(const QFileInfo& file) : Resource(file) {}
    ~ShaderPack() override = default;

    bool valid() const override
    {
        QMutexLocker locker(&m_fields_mutex);
        return m_pack_format != ShaderPackState::INVALID;
    }
    ShaderPackState packFormat() const
    {
        QMutexLocker locker(&m_fields_mutex);
        return m_pack_format;
    }
    void setPackFormat(ShaderPackState format)
    {
        QMutexLocker locker(&m_fields_mutex);
        m_pack_format = format;
    }

private:
    mutable QMutex m_fields_mutex;
    ShaderPackState m_pack_format = ShaderPackState::INVALID;
};
