#pragma once

#include "core/tasks/QObjectPtr.h"

#include <QDialog>

class AccountList;
class MinecraftAccount;
class QCheckBox;
class QListWidget;

using MinecraftAccountPtr = shared_qobject_ptr<MinecraftAccount>;

// A modal account chooser with the default account preselected. Flag 1 shows
// "Use as default?", flag 2 the per-instance box.
class ProfileSelectDialog : public QDialog {
    Q_OBJECT
public:
    enum Flags { GlobalDefaultCheckbox = 1, InstanceDefaultCheckbox = 2 };

    ProfileSelectDialog(const QString& message, int flags, QWidget* parent = nullptr);

    MinecraftAccountPtr selectedAccount() const { return m_selected; }
    bool useAsGlobalDefault() const;
    bool useAsInstDefault() const;

private:
    AccountList* m_accounts = nullptr;
    QListWidget* m_list = nullptr;
    QCheckBox* m_globalDefault = nullptr;
    QCheckBox* m_instanceDefault = nullptr;
    MinecraftAccountPtr m_selected;
};
