#pragma once

#include <QDialog>
#include <QStringList>

class QDialogButtonBox;
class QLineEdit;

// Asks for the name and uid of a new, empty component. The uid is proposed
// from the name; a taken uid, or one that cannot be a component file's name,
// keeps OK disabled.
class NewComponentDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewComponentDialog(const QString& name = {}, const QString& uid = {}, QWidget* parent = nullptr);

    // Checked again on the next text change only.
    void setTakenUids(const QStringList& uids);

    QString name() const;
    QString uid() const;

public slots:
    void updateDialogState();

private:
    QLineEdit* m_name = nullptr;
    QLineEdit* m_uid = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QString m_initialPlaceholder;
    QStringList m_takenUids;
};
