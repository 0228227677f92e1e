#pragma once

#include <QDialog>

class QTimer;

// Warns that a modpack carries mod files of its own. OK needs the box ticked,
// and the box can be ticked only after a short wait, so the warning is read.
class UntrustedModsDialog : public QDialog {
    Q_OBJECT
public:
    explicit UntrustedModsDialog(const QStringList& mods, QWidget* parent = nullptr);

    int confirmDelayForTests() const;
    // Starts the wait again with another length, while the box is still locked.
    void setConfirmDelayForTests(int milliseconds);

private:
    QTimer* m_confirmTimer = nullptr;
};
