#pragma once

#include "content/Resource.h"

#include <QMutex>
#include <QString>

// SINGLE: the world folder lies at the top; MULTI: inside a "saves" folder.
enum class WorldSaveFormat { SINGLE = 0, MULTI = 1, INVALID = 2 };

// A file or folder that may hold a world save.
class WorldSave : public Resource {
public:
    WorldSave() = default;
    explicit WorldSave(const QFileInfo& file) : Resource(file) {}

    bool valid() const override
    {
        QMutexLocker locker(&m_fields_mutex);
        return m_save_format != WorldSaveFormat::INVALID;
    }
    WorldSaveFormat saveFormatForTests() const
    {
        QMutexLocker locker(&m_fields_mutex);
        return m_save_format;
    }
    QString saveDirNameForTests() const
    {
        QMutexLocker locker(&m_fields_mutex);
        return m_save_dir_name;
    }
    void setSaveFormat(WorldSaveFormat format)
    {
        QMutexLocker locker(&m_fields_mutex);
        m_save_format = format;
    }
    void setSaveDirName(const QString& name)
    {
        QMutexLocker locker(&m_fields_mutex);
        m_save_dir_name = name;
    }

private:
    mutable QMutex m_fields_mutex;
    WorldSaveFormat m_save_format = WorldSaveFormat::INVALID;
    QString m_save_dir_name;
};
