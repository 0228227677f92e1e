#include "core/settings/INISettingsObject.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {
constexpr QFileDevice::Permissions ownerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

INISettingsObject::INISettingsObject(const QString& path, QObject* parent) : SettingsObject(parent), m_filePath(path)
{
    m_ini.loadFile(m_filePath);
}

INISettingsObject::INISettingsObject(const QStringList& paths, QObject* parent) : SettingsObject(parent)
{
    const QString preferred = paths.value(0);
    for (const QString& path : paths) {
        if (path == preferred || !QFileInfo(path).isFile())
            continue;
        if (QFile::copy(path, preferred))
            qDebug() << "Copied settings from" << path << "to" << preferred;
        break;
    }
    m_filePath = preferred;
    m_ini.loadFile(m_filePath);
}

INISettingsObject::~INISettingsObject()
{
    if (isSaveRetryPending())
        save();
}

QString INISettingsObject::filePath() const
{
    return m_filePath;
}

void INISettingsObject::setFilePath(const QString& path)
{
    m_filePath = path;
}

void INISettingsObject::setOwnerOnly(bool ownerOnly)
{
    m_ownerOnly = ownerOnly;
    if (m_ownerOnly && QFileInfo::exists(m_filePath))
        restrictFile();
}

bool INISettingsObject::ownerOnly() const
{
    return m_ownerOnly;
}

bool INISettingsObject::restrictFile() const
{
    QFile file(m_filePath);
    if (!file.exists()) {
        // Created empty with the final mode; the INI writer keeps the mode of an
        // existing file, so the content never sits in a wider-open file.
        QDir().mkpath(QFileInfo(m_filePath).absolutePath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerReadWrite))
            return false;
        file.close();
    }
    if (file.permissions() == ownerReadWrite)
        return true;
    return file.setPermissions(ownerReadWrite);
}

bool INISettingsObject::save()
{
    qDebug() << "Saving INI settings to" << m_filePath;
    QString failure;
    if (m_ownerOnly && !restrictFile())
        failure = QStringLiteral("the file could not be made private");
    else if (!m_ini.saveFile(m_filePath))
        failure = QStringLiteral("the file could not be written");
    if (failure.isEmpty()) {
        if (m_saveRetry)
            m_saveRetry->stop();
        return true;
    }
    qCritical().noquote() << "Could not save the settings to" << m_filePath << "(" + failure + "); trying again in"
                          << m_saveRetryMs << "ms";
    if (!m_saveRetry) {
        m_saveRetry = new QTimer(this);
        m_saveRetry->setSingleShot(true);
        connect(m_saveRetry, &QTimer::timeout, this, &INISettingsObject::retrySave);
    }
    m_saveRetry->start(m_saveRetryMs);
    return false;
}

bool INISettingsObject::isSaveRetryPending() const
{
    return m_saveRetry && m_saveRetry->isActive();
}

void INISettingsObject::retrySave()
{
    // While saving is held back, the retry is the held-back save.
    if (m_suspendSave) {
        m_doSave = true;
        return;
    }
    save();
}

bool INISettingsObject::saveUnlessSuspended()
{
    if (m_suspendSave) {
        m_doSave = true;
        return false;
    }
    return save();
}

void INISettingsObject::suspendSave()
{
    m_suspendSave = true;
}

void INISettingsObject::resumeSave()
{
    m_suspendSave = false;
    if (m_doSave)
        save();
}

void INISettingsObject::changeSetting(const Setting& setting, QVariant value)
{
    if (!contains(setting.id()))
        return;
    const QStringList keys = setting.configKeys();
    if (!value.isValid()) {
        for (const QString& key : keys)
            m_ini.remove(key);
    } else {
        m_ini.insert(setting.id(), value);
        for (const QString& key : keys.mid(1))
            m_ini.remove(key);
    }
    saveUnlessSuspended();
}

void INISettingsObject::resetSetting(const Setting& setting)
{
    if (!contains(setting.id()))
        return;
    for (const QString& key : setting.configKeys())
        m_ini.remove(key);
    saveUnlessSuspended();
}

QVariant INISettingsObject::retrieveValue(const Setting& setting)
{
    if (!contains(setting.id()))
        return {};
    for (const QString& key : setting.configKeys()) {
        const auto it = m_ini.constFind(key);
        if (it != m_ini.constEnd())
            return it.value();
    }
    return {};
}

bool INISettingsObject::reload()
{
    if (!m_ini.loadFile(m_filePath))
        return false;
    const bool suspended = m_suspendSave;
    const bool held = m_doSave;
    m_suspendSave = true;
    const bool result = SettingsObject::reload();
    m_suspendSave = suspended;
    m_doSave = held;
    return result;
}
