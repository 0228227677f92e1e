/*
 * Declares a dialog that leaves its outcome in one Answer record, which the caller reads through
 * answer() instead of from the widgets.
 */
#pragma once

#include "platforms/ModPlatform.h"

#include <QButtonGroup>
#include <QDialog>

class QCheckBox;
class QFormLayout;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;

// Asks which platform to search for the metadata of one installed item, and
// whether the answer holds for the items that follow.
class ChooseProviderDialog : public QDialog {
    Q_OBJECT
public:
    // A fresh Answer has its three flags off and names Modrinth, so provider holds a usable value
    // even before a choice is made.
    struct Answer {
        bool skipRemaining = false;
        bool applyToRemaining = false;
        bool tryOtherProvider = false;
        ModPlatform::ResourceProvider provider = ModPlatform::ResourceProvider::Modrinth;
    };

    ChooseProviderDialog(QWidget* parent, bool singleChoice = false, bool allowSkipping = true);
    ~ChooseProviderDialog() override;

    void setExplanation(const QString& text);
    // Returns a copy, so what the caller holds stays valid after the dialog is gone.
    Answer answer() const { return m_answer; }

private slots:
    void skipOne();
    void skipAll();
    void confirmOne();
    void confirmAll();

private:
    // Each pointer is null until the widget or layout it stands for has been built.
    struct Form {
        QGridLayout* gridLayout = nullptr;
        QLabel* explanationLabel = nullptr;
        QFormLayout* providersLayout = nullptr;
        QCheckBox* tryOthersCheckbox = nullptr;
        QHBoxLayout* buttonsLayout = nullptr;
        QPushButton* skipOneButton = nullptr;
        QPushButton* skipAllButton = nullptr;
        QPushButton* confirmAllButton = nullptr;
        QPushButton* confirmOneButton = nullptr;
    };
    void takeChoice();

    Form* ui = nullptr;
    QButtonGroup providerGroup;
    Answer m_answer;
};
