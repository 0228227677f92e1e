/*
 * Declares the offline name dialog; its widgets sit behind Form, defined in the source file, so
 * includers need no widget headers.
 */
#pragma once

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QRegularExpressionValidator;
class QVBoxLayout;

// Asks for a local player name: 3 to 16 English letters, digits or underscores.
class ChooseOfflineNameDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChooseOfflineNameDialog(const QString& message, QWidget* parent = nullptr);
    ~ChooseOfflineNameDialog() override;

    QString username() const;
    void setUsername(const QString& name);

private slots:
    void on_usernameTextBox_textEdited(const QString& name);
    void on_allowInvalidUsernames_checkStateChanged(Qt::CheckState state);

private:
    struct Form;

    void updateAcceptAllowed(const QString& name);

    Form* ui = nullptr;
    // Child of the dialog, kept here so that it can be set on the field again after being removed.
    QRegularExpressionValidator* usernameValidator = nullptr;
};
