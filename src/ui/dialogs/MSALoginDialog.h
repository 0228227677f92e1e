#pragma once

#include "tasks/QObjectPtr.h"
#include "auth/AuthFlow.h"

#include <QDialog>

#include <functional>

#include <optional>

class AuthEnvironment;
class LaunchServices;
class MinecraftAccount;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QWidget;

using MinecraftAccountPtr = shared_qobject_ptr<MinecraftAccount>;

// Signs in a new Microsoft account with a device code, shown as text, link
// and QR code while the sign-in waits for the user.
class MSALoginDialog : public QDialog {
    Q_OBJECT
public:
    struct Services {
        // The console font of the code; null: the default monospace.
        LaunchServices* launch = nullptr;
        // Opens the sign-in page in the browser; null: the link does nothing.
        AuthEnvironment* auth = nullptr;
    };

    explicit MSALoginDialog(Services services, QWidget* parent = nullptr);
    ~MSALoginDialog() override;

    // Opens the sign-in and returns at once; answer gets the new account when
    // it succeeded and the window was accepted, else null (also when the
    // window went unanswered). Never once context is gone.
    static void signInNewAccount(Services services, QWidget* parent, QObject* context,
                                 std::function<void(MinecraftAccountPtr)> answer);

    int exec() override;
    // As exec, without waiting: the result comes through finished().
    void open() override;
    void done(int result) override;

    MinecraftAccountPtr account() const { return m_account; }
    AuthFlow* flow() const { return m_flow.get(); }
    // Timing of the flows this dialog starts; tests shorten the polls.
    void setTimingForTests(const AuthTiming& timing) { m_timing = timing; }

    // Draws the QR code of text centred on the pixmap; false when it cannot be encoded.
    static bool paintQrCode(QPixmap& pixmap, const QString& text);

private slots:
    void onDeviceCodeTaskFailed(QString reason);
    // Ends the dialog, or first says what an account without the game can do.
    void onSignedIn();
    void onDeviceFlowStatus(QString status);
    void authorizeWithBrowserWithExtra(QString url, QString code, int expiresIn);

private:
    void buildLoadingPage();
    void showPage(QWidget* page);
    // A new account and flow, started once the event loop runs; "Try again"
    // after a failure starts one too.
    void startFlow();
    void stopFlow();

    Services m_services;
    MinecraftAccountPtr m_account;
    AuthFlow::Ptr m_flow;
    std::optional<AuthTiming> m_timing;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_loadingPage = nullptr;
    QWidget* m_codePage = nullptr;
    QLabel* m_loadingLabel = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_qr = nullptr;
    QLabel* m_code = nullptr;
    QLabel* m_qrMessage = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_retry = nullptr;
    QMetaObject::Connection m_cancelToFlow;
    bool m_signedInWithoutGame = false;
};
