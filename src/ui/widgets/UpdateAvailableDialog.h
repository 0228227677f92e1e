#pragma once

#include <QDialog>

// Offers a newer launcher version with its release notes. exec() answers with
// one of the result codes below, or 0 when the window was closed.
class UpdateAvailableDialog : public QDialog {
    Q_OBJECT
public:
    enum Result { ResultInstall = 10, ResultRemindLater = 11, ResultSkip = 12 };

    UpdateAvailableDialog(const QString& currentVersion,
                          const QString& availableVersion,
                          const QString& releaseNotes,
                          QWidget* parent = nullptr);
    ~UpdateAvailableDialog() override;

private:
    struct Form;
    Form* ui = nullptr;
};
