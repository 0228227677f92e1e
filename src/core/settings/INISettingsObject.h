#pragma once

#include "core/settings/IniFileMap.h"
#include "core/settings/SettingsObject.h"

#include <QString>
#include <QStringList>

#include <functional>

class QTimer;

// Settings registry kept in one INI file: loaded once at construction, then the
// in-memory store is the truth and the file is rewritten whole after every
// change or reset, unless saving is suspended.
class INISettingsObject : public SettingsObject {
    Q_OBJECT
public:
    explicit INISettingsObject(const QString& path, QObject* parent = nullptr);
    // The first path is the preferred one. When it does not exist, the first
    // other path that does is copied there and used from there.
    explicit INISettingsObject(const QStringList& paths, QObject* parent = nullptr);
    // A save still to be tried again is tried once more here.
    ~INISettingsObject() override;

    // Reads the file again (keys it no longer holds keep their values) and
    // writes every setting's current value back into the store; the walk itself
    // never writes the file. False when the file could not be loaded.
    bool reload() override;
    void suspendSave() override;
    void resumeSave() override;

    virtual QString filePath() const;
    // Only changes where later saves and reloads go.
    virtual void setFilePath(const QString& path);

    // Keep the file readable and writable by its owner only (0600), for files
    // that hold secrets. Tightens an existing file at once and every later
    // save; a new file is created with that mode before anything is written.
    void setOwnerOnly(bool ownerOnly);
    bool ownerOnly() const;

    // A save that fails (the file cannot be opened or written, say when the
    // program is out of file handles) is logged and tried again after this
    // wait, until one succeeds; the values stay in memory meanwhile.
    void setSaveRetryIntervalForTests(int ms) { m_saveRetryMs = ms; }
    bool isSaveRetryPending() const;

    // Saves from now on write a copy of the store on the worker pool (in the
    // order made, see FS::saveLater) instead of on the calling thread, for the
    // tasks whose thread must not wait for the disk. A failed one is tried
    // again as above. Turned off, saves go back to the calling thread once
    // the ones on the worker have ended.
    void setSavesOnWorker(bool onWorker);
    // done(saved) on context's thread once every save asked so far is on the
    // disk (saved), or the latest one failed.
    void whenSaved(QObject* context, std::function<void(bool)> done) const;

protected slots:
    void changeSetting(const Setting& setting, QVariant value) override;
    void resetSetting(const Setting& setting) override;

protected:
    QVariant retrieveValue(const Setting& setting) override;
    bool saveUnlessSuspended();

private:
    // Loads the file; one that cannot be read whole is kept and told about.
    bool loadFromFile();
    bool save();
    bool saveEnded(bool saved, const QString& failure);
    bool restrictFile() const;

    void retrySave();

    IniFileMap m_ini;
    QString m_filePath;
    bool m_ownerOnly = false;
    bool m_savesOnWorker = false;
    int m_saveRetryMs = 5000;
    QTimer* m_saveRetry = nullptr;
};
