#pragma once

#include <QModelIndex>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QLabel;
class QTreeView;
class QVBoxLayout;
class Setting;
class SettingsServices;

// The interface languages with the regional-standards switch. Picking a row
// switches the running interface; storing the choice is the host's job.
class LanguageSelectionWidget : public QWidget {
    Q_OBJECT
public:
    struct Services {
        SettingsServices* settings = nullptr;
    };

    explicit LanguageSelectionWidget(Services services, QWidget* parent = nullptr);
    ~LanguageSelectionWidget() override;

    QString selectedLanguageKey() const;
    void retranslate();

private slots:
    void languageRowChanged(const QModelIndex& current, const QModelIndex& previous);
    void languageSettingChanged(const Setting& setting, const QVariant& value);
    // The list, or a word on why it is empty.
    void showListOrNote();

private:
    Services m_services;
    QVBoxLayout* verticalLayout = nullptr;
    QTreeView* languageView = nullptr;
    QLabel* emptyNote = nullptr;
    QLabel* helpUsLabel = nullptr;
    QCheckBox* formatCheckbox = nullptr;
};
