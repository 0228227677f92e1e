#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <memory>

class SettingsObject;

// One configurable value, registered in a SettingsObject under its id (the first
// synonym). The later synonyms are older key names that are still read. The
// value itself lives in the owner's storage; a setting only holds its default.
class Setting : public QObject {
    Q_OBJECT
public:
    using Ptr = std::shared_ptr<Setting>;

    explicit Setting(QStringList synonyms, QVariant defaultValue = {});
    ~Setting() override = default;

    virtual QString id() const;
    virtual QStringList configKeys() const;
    // The stored value when there is a valid one, otherwise defValue().
    virtual QVariant get() const;
    virtual QVariant defValue() const;

signals:
    void SettingChanged(const Setting& setting, QVariant value);
    void settingReset(const Setting& setting);

public slots:
    // Announces the value (and so stores it) unless it equals the stored one.
    virtual void set(QVariant value);
    // Always announces the reset, stored value or not.
    virtual void reset();

protected:
    friend class SettingsObject;

    // What the owner's storage holds for this setting; invalid without an owner.
    QVariant storedValue() const;
    // The owner's reload walk: write the current value back so that storage and
    // listeners hear of it.
    virtual void reannounce();

    // Weak: a setting may outlive its registry when a caller still holds it.
    QPointer<SettingsObject> m_owner;
    QStringList m_synonyms;
    QVariant m_defaultValue;
};
