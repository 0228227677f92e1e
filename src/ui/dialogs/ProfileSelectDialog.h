#pragma once

#include "tasks/QObjectPtr.h"

#include <QDialog>
#include <QIdentityProxyModel>

class AccountList;
class LaunchServices;
class MinecraftAccount;
class QCheckBox;
class QLabel;
class QListView;

using MinecraftAccountPtr = shared_qobject_ptr<MinecraftAccount>;

// Keeps the account list's default-account check box out of a chooser.
class HideCheckboxProxyModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override;
};

// A modal account chooser with the default account preselected. Flag 1 shows
// "Use as default?", flag 2 the per-instance box.
class ProfileSelectDialog : public QDialog {
    Q_OBJECT
public:
    enum Flags { GlobalDefaultCheckbox = 1, InstanceDefaultCheckbox = 2 };

    struct Services {
        // The accounts to choose among; null: none.
        LaunchServices* launch = nullptr;
    };

    explicit ProfileSelectDialog(Services services, const QString& message = {}, int flags = 0, QWidget* parent = nullptr);
    ~ProfileSelectDialog() override;

    MinecraftAccountPtr selectedAccount() const { return m_selected; }
    bool useAsGlobalDefault() const;
    bool useAsInstDefault() const;
    bool useAsInstanceDefault() const { return useAsInstDefault(); }

private slots:
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    AccountList* m_accounts = nullptr;
    MinecraftAccountPtr m_selected;
    QLabel* m_message = nullptr;
    QListView* m_view = nullptr;
    QCheckBox* m_globalDefault = nullptr;
    QCheckBox* m_instanceDefault = nullptr;
};
