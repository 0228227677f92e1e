#include "core/settings/INISettingsObject.h"

#include "core/DataFile.h"
#include "core/FileSystem.h"
#include "core/KeptFiles.h"
#include "core/LaterSaves.h"
#include "core/StaleLocks.h"
#include "core/StaleTempFiles.h"
#include "core/UnsavedFiles.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {
constexpr QFileDevice::Permissions ownerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The player is told full paths; the settings may name a file in the data folder.
QString absolute(const QString& path)
{
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}
}

INISettingsObject::INISettingsObject(const QString& path, QObject* parent) : SettingsObject(parent), m_filePath(path)
{
    loadFromFile();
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
    loadFromFile();
}

bool INISettingsObject::loadFromFile()
{
    // What killed saves left: their temporary files and their locks, which
    // would otherwise hold every later save (and the start) forever. One
    // listing of the folder serves both: an instance list loads one file per
    // instance folder.
    const QStringList beside = FS::namesBeside(m_filePath);
    FS::removeStaleTempFiles(m_filePath, beside);
    FS::removeStaleLocks(m_filePath, beside);
    const bool loaded = m_ini.loadFile(m_filePath);
    const IniFileMap::Problem problem = m_ini.lastLoadProblem();
    if (problem.kind == IniFileMap::LoadProblem::BadLines) {
        // The next save writes what could be read; the file as it was stays beside it.
        const auto copy = FS::keepCopy(m_filePath, QStringLiteral("damaged"));
        KeptFiles::report({ absolute(m_filePath), absolute(copy.value_or(QString())),
                            copy ? tr("Some lines of this settings file could not be read; the other settings were kept and "
                                      "are saved without those lines. The file as it was is kept beside it.")
                                 : tr("Some lines of this settings file could not be read, and no copy of it could be "
                                      "kept: %1").arg(copy.error()) });
        // Written once clean, so the next start does not find the bad lines again.
        if (copy)
            saveUnlessSuspended();
    } else if (problem.kind == IniFileMap::LoadProblem::Unreadable ||
               (problem.kind == IniFileMap::LoadProblem::NotRegularFile && !QFileInfo(m_filePath).isDir())) {
        // Moved out of the way (a link as itself), so the next save writes a
        // new file: never over one it could not read, never through a link
        // into a device.
        const auto moved = FS::moveAside(m_filePath, QStringLiteral("unreadable"));
        KeptFiles::report({ absolute(m_filePath), absolute(moved.value_or(QString())),
                            moved ? tr("This settings file could not be read (%1); it was moved aside and the "
                                       "settings start from their defaults.").arg(problem.detail)
                                  : tr("This settings file could not be read (%1) nor moved aside: %2")
                                        .arg(problem.detail, moved.error()) });
    }
    return loaded;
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
    // By the opened file itself: a link is never followed to another file's mode.
    const auto restricted = FS::restrictToOwner(m_filePath);
    if (!restricted) {
        qWarning().noquote() << "Not saving the private settings:" << restricted.error();
        KeptFiles::report({ absolute(m_filePath), {},
                            tr("This file holds private settings but is not a private regular file (%1). The "
                               "settings are not saved to it until only its owner can read the file it leads to.")
                                .arg(restricted.error()) });
        return false;
    }
    return true;
}

bool INISettingsObject::save()
{
    qDebug() << "Saving INI settings to" << m_filePath;
    if (m_ownerOnly && !restrictFile())
        return saveEnded(false, QStringLiteral("the file could not be made private"));
    // A save still on the worker would land after one made here.
    if (m_savesOnWorker || FS::savePending(m_filePath)) {
        FS::saveLater(
            m_filePath,
            [ini = m_ini, path = m_filePath]() mutable {
                auto saved = ini.save(path);
                if (!saved)
                    qCritical().noquote() << saved.error();
                return saved;
            },
            this, [this](bool saved) { saveEnded(saved, QStringLiteral("the file could not be written")); });
        return false;  // not on the disk yet
    }
    const auto saved = m_ini.save(m_filePath);
    // The player is told until a retry lands.
    UnsavedFiles::tell(m_filePath, saved);
    if (!saved)
        qCritical().noquote() << saved.error();
    return saveEnded(saved.has_value(), QStringLiteral("the file could not be written"));
}

bool INISettingsObject::saveEnded(bool saved, const QString& failure)
{
    if (saved) {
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

void INISettingsObject::setSavesOnWorker(bool onWorker)
{
    m_savesOnWorker = onWorker;
}

void INISettingsObject::whenSaved(QObject* context, std::function<void(bool)> done) const
{
    FS::whenSaved(m_filePath, context, std::move(done));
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
    if (!loadFromFile())
        return false;
    const bool suspended = m_suspendSave;
    const bool held = m_doSave;
    m_suspendSave = true;
    const bool result = SettingsObject::reload();
    m_suspendSave = suspended;
    m_doSave = held;
    return result;
}
