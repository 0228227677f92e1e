#pragma once

#include "core/settings/Setting.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <optional>

// Registry of settings by id. Where values are kept is up to the subclass,
// through the protected storage operations. Settings are handed out as shared
// pointers and never unregistered.
class SettingsObject : public QObject {
    Q_OBJECT
public:
    explicit SettingsObject(QObject* parent = nullptr);
    ~SettingsObject() override;

    // Empty pointer when the list is empty or the id (first synonym) is taken.
    std::shared_ptr<Setting> registerSetting(QStringList synonyms, QVariant defaultValue = {});
    std::shared_ptr<Setting> registerSetting(const QString& id, QVariant defaultValue = {});
    // Lets a braced list of one key, {"Id"}, mean the list rather than the text.
    std::shared_ptr<Setting> registerSetting(std::initializer_list<QString> synonyms, QVariant defaultValue = {});
    std::shared_ptr<Setting> getOrRegisterSetting(const QString& id, QVariant defaultValue = {});

    // Instance settings layered over a setting of another registry (see
    // OverrideSetting, PassthroughSetting). Empty pointer when the id is taken.
    std::shared_ptr<Setting> registerOverride(std::shared_ptr<Setting> original, std::shared_ptr<Setting> gate);
    std::shared_ptr<Setting> registerPassthrough(std::shared_ptr<Setting> original, std::shared_ptr<Setting> gate = {});

    std::shared_ptr<Setting> getSetting(const QString& id) const;
    bool contains(const QString& id) const;
    // Invalid QVariant for an unknown id. Older synonyms are not ids.
    QVariant get(const QString& id) const;
    bool set(const QString& id, QVariant value);
    void reset(const QString& id) const;

    // Writes every setting's current value back after the storage was reloaded.
    virtual bool reload();
    // Batch many changes into one write; one resume ends any number of suspends.
    virtual void suspendSave() = 0;
    virtual void resumeSave() = 0;

signals:
    void SettingChanged(const Setting& setting, QVariant value);
    void settingReset(const Setting& setting);

protected slots:
    virtual void changeSetting(const Setting& setting, QVariant value) = 0;
    virtual void resetSetting(const Setting& setting) = 0;

protected:
    friend class Setting;

    // The stored value, or an invalid QVariant when nothing is stored.
    virtual QVariant retrieveValue(const Setting& setting) = 0;

    bool m_suspendSave = false;
    bool m_doSave = false;

private:
    using Settings = QMap<QString, std::shared_ptr<Setting>>;

    // Where a new setting of this id goes; nothing, and an error logged, when the id is taken.
    std::optional<Settings::const_iterator> placeFor(const QString& id) const;
    std::shared_ptr<Setting> adopt(Settings::const_iterator place, std::shared_ptr<Setting> setting);

    Settings m_settings;
};

using SettingsObjectPtr = std::shared_ptr<SettingsObject>;
