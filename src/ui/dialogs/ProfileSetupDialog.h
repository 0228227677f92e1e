#pragma once

#include "tasks/QObjectPtr.h"
#include "net/Request.h"

#include <QDialog>
#include <QIcon>
#include <QTimer>

class MinecraftAccount;
namespace Net {
class Environment;
}
class QAction;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

using MinecraftAccountPtr = shared_qobject_ptr<MinecraftAccount>;

// Chooses the game profile name of a Microsoft account that has none: each
// acceptable name is checked after a pause, OK creates the profile. Accepted
// exactly when the creation succeeded; the account record is not changed.
class ProfileSetupDialog : public QDialog {
    Q_OBJECT
public:
    enum class NameState : int { Unset = 0, Checking = 1, Available = 2, Taken = 3, Failed = 4 };

    struct Services {
        // The checks and the creation go through it; must be given.
        Net::Environment* net = nullptr;
    };

    ProfileSetupDialog(MinecraftAccountPtr account, Services services, QWidget* parent = nullptr);
    ~ProfileSetupDialog() override;

    NameState nameStateForTests() const { return m_nameState; }
    // Tests shorten the pause before a check.
    QTimer& checkTimerForTests() { return m_checkTimer; }

    void setNameState(NameState state, const QString& message);
    void requestNameCheck(const QString& name);
    void requestProfileCreation(const QString& name);

private slots:
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();
    void nameEdited(const QString& name);
    void startCheck();
    void checkFinished(QByteArray* response);
    void setupProfileFinished(QByteArray* response);

private:
    bool acceptable(const QString& name) const;

    NameState m_nameState = NameState::Unset;
    Services m_services;
    MinecraftAccountPtr m_account;
    QIcon m_availableIcon;
    QIcon m_pendingIcon;
    QIcon m_refusedIcon;
    QLineEdit* m_nameEdit = nullptr;
    QLabel* m_errorLabel = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QAction* m_stateAction = nullptr;
    QString m_queuedName;
    bool m_checking = false;
    bool m_creating = false;
    // A timer that fired during a check runs once that check ends.
    bool m_checkAfter = false;
    QString m_checkedName;
    QTimer m_checkTimer;
    Net::Request::Ptr m_checkRequest;
    Net::Request::Ptr m_creationRequest;
};
