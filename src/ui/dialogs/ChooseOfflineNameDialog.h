#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QRegularExpressionValidator;

// Asks for a local player name: 3 to 16 English letters, digits or underscores.
class ChooseOfflineNameDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChooseOfflineNameDialog(const QString& message, QWidget* parent = nullptr);

    QString username() const;
    void setUsername(const QString& name);

private:
    void updateAcceptAllowed(const QString& name);

    QLabel* m_label = nullptr;
    QLineEdit* m_name = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QRegularExpressionValidator* m_validator = nullptr;
};
