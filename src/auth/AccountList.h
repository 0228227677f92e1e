#pragma once

#include "auth/MinecraftAccount.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

class QTimer;

// All accounts, one row each, with the default account, the accounts file and
// a queue that refreshes one account at a time in the background.
class AccountList : public QAbstractListModel {
    Q_OBJECT
public:
    enum Column { NameColumn = 0, TypeColumn, StatusColumn, NUM_COLUMNS };
    enum Roles { PointerRole = 0x34B1CB48 };

    explicit AccountList(QObject* parent = nullptr);
    ~AccountList() override;

    int count() const;
    // Null when the row is outside the list.
    MinecraftAccountPtr at(int row) const;
    // Row of the account with that profile id, or -1.
    int findAccountByProfileId(const QString& profileId) const;
    // First account, in list order, whose profile name equals the text exactly; else null.
    MinecraftAccountPtr getAccountByProfileName(const QString& profileName) const;
    // True when an account that is not offline owns the game.
    bool anyAccountIsValid() const;

    // Appends the account or replaces in place one with the same (non-empty) profile id.
    void addAccount(MinecraftAccountPtr account);
    void removeAccount(QModelIndex index);
    void moveAccount(QModelIndex index, int delta);

    MinecraftAccountPtr defaultAccount() const;
    // Null clears the default.
    void setDefaultAccount(MinecraftAccountPtr account);

    void setListFilePath(QString path, bool autosave = false);
    bool loadList();
    bool saveList();

    // Puts the account first in the refresh queue and runs the queue.
    void requestRefresh(QString accountId);
    // Interval between background refreshes; tests shorten it.
    void setQueueIntervalForTests(int ms);
    // How long a failed save waits before it is tried again.
    void setSaveRetryIntervalForTests(int ms) { m_saveRetryMs = ms; }
    bool isActive() const { return m_activityCount > 0; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

public slots:
    // Queues every account that should be refreshed, the default account first.
    void fillQueue();
    // An account's data changed: save (with autosave on) and tell the views.
    void accountChanged();
    void accountActivityChanged(bool active);

signals:
    void listChanged();
    void listActivityChanged();
    void defaultAccountChanged();

private slots:
    void tryNext();
    void authSucceeded();
    void authFailed(QString reason);

private:
    void onListChanged();
    void onDefaultAccountChanged();
    void connectAccount(const MinecraftAccountPtr& account);
    void beginActivity();
    void endActivity();
    bool loadV3(const QJsonObject& root);
    bool moveAside(const QString& why);
    // Empty failure: saved.
    void saveEnded(const QString& failure);

    QList<MinecraftAccountPtr> m_accounts;
    MinecraftAccountPtr m_defaultAccount;
    QString m_listFilePath;
    bool m_autosave = false;
    // Set when a file could not be read and stays in place (too large, or
    // could not be moved aside): never save over it.
    bool m_saveBlocked = false;

    QStringList m_refreshQueue;
    QTimer* m_refreshTimer = nullptr;
    QTimer* m_nextTimer = nullptr;
    QTimer* m_saveRetry = nullptr;
    int m_saveRetryMs = 5000;
    Task::Ptr m_currentTask;
    int m_activityCount = 0;
};
