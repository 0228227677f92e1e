#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;

// Edits the four commands the launch runs around the game. The texts are
// handed back as typed; the caller stores them.
class CustomCommands : public QWidget {
    Q_OBJECT
public:
    explicit CustomCommands(QWidget* parent = nullptr);

    // The override box shows only where it can be unchecked (an instance's page).
    void initialize(bool checkable, bool checked, const QString& preLoad, const QString& preLaunch,
                    const QString& wrapper, const QString& postExit);

    bool checked() const;
    QString preLoadCommand() const;
    QString preLaunchCommand() const;
    QString wrapperCommand() const;
    QString postExitCommand() const;

private:
    QCheckBox* m_override = nullptr;
    QLineEdit* m_preLoad = nullptr;
    QLineEdit* m_preLaunch = nullptr;
    QLineEdit* m_wrapper = nullptr;
    QLineEdit* m_postExit = nullptr;
};
