#pragma once

#include "tasks/QObjectPtr.h"
#include "tasks/Task.h"
#include "auth/AccountData.h"
#include "auth/AuthSession.h"
#include "auth/Usable.h"

#include <QObject>
#include <QPixmap>
#include <QUuid>

class AuthFlow;
class MinecraftAccount;
using MinecraftAccountPtr = shared_qobject_ptr<MinecraftAccount>;

// One Microsoft or offline account: its data record, its running sign-in task
// and its use count while a launch holds it.
class MinecraftAccount : public QObject, public Usable {
    Q_OBJECT
public:
    explicit MinecraftAccount(QObject* parent = nullptr);
    ~MinecraftAccount() override;

    static MinecraftAccountPtr createBlankMSA();
    static MinecraftAccountPtr createOffline(const QString& username);
    // Null when the entry is unusable.
    static MinecraftAccountPtr loadFromJsonV3(const QJsonObject& json);
    // The offline UUID of a player name (name-based, MD5, "OfflinePlayer:<name>").
    static QUuid uuidFromUsername(const QString& username);

    QJsonObject saveToJson() const;

    // Creates the sign-in flow (device code when true, browser otherwise; an
    // offline account gets its offline steps), records it as the running task
    // and returns it unstarted.
    shared_qobject_ptr<AuthFlow> login(bool useDeviceCode = false);
    // The running sign-in task, else a new refresh task (not started).
    Task::Ptr refresh();
    Task::Ptr currentTask();

    QString internalId() const { return data.internalId; }
    QString accountDisplayString() const { return data.accountDisplayString(); }
    QString accessToken() const { return data.accessToken(); }
    QString profileId() const { return data.profileId(); }
    QString profileName() const { return data.profileName(); }
    // The profile name for lists and menus; "⚠ %1" for Disabled, Errored, Expired and Gone.
    QString displayName() const;
    QString typeString() const { return data.typeString(); }
    AccountType accountType() const { return data.type; }
    bool isMSA() const { return data.type == AccountType::MSA; }
    bool isOffline() const { return data.type == AccountType::Offline; }
    bool ownsMinecraft() const { return data.minecraftEntitlement.ownsMinecraft; }
    bool hasProfile() const { return !data.profileId().isEmpty(); }
    // True while a sign-in task runs for the account.
    bool isActive() const;
    AccountState accountState() const { return data.accountState; }
    AccountData* accountData() { return &data; }
    const AccountData* accountData() const { return &data; }

    // The head (face with the hat layer over it) from the stored skin, scaled; null without a skin.
    QPixmap getFace(int width = 64, int height = 64) const;

    // True when the game token is missing or ends within the hour, unless the
    // refresh token was refused.
    bool shouldRefresh() const;

    // Copies tokens, profile id and name, user type and the session text into the session.
    void fillSession(AuthSessionPtr session);

signals:
    // The account's data or state changed (the list saves and repaints).
    void changed();
    // A sign-in task started (true) or ended (false).
    void activityChanged(bool active);

protected:
    QString usableName() const override { return data.profileName(); }
    void usesChanged() override { emit changed(); }

private slots:
    void authSucceeded();
    void authFailed(QString reason);
    void authAborted();

private:
    void startTask(shared_qobject_ptr<AuthFlow> flow);
    void endTask();

    AccountData data;
    shared_qobject_ptr<AuthFlow> m_currentTask;
    AccountState m_stateBeforeTask = AccountState::Unchecked;
};

Q_DECLARE_METATYPE(MinecraftAccountPtr)
