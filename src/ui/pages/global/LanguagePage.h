/*
 * Declares a settings page that wraps one language selection widget and reaches the stored
 * settings through a service pointer handed in by the creator.
 */
#pragma once

#include "ui/pages/BasePage.h"

#include <QWidget>

class LanguageSelectionWidget;
class SettingsServices;

// The language page of the launcher settings.
class LanguagePage : public QWidget, public BasePage {
    Q_OBJECT
public:
    struct Services {
        // Must be set despite the null default, because applySettings() dereferences it; the page
        // does not delete it.
        SettingsServices* settings = nullptr;
    };

    explicit LanguagePage(Services services, QWidget* parent = nullptr);
    ~LanguagePage() override;

    QString id() const override { return QStringLiteral("language-settings"); }
    QString displayName() const override { return tr("Language"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("language")); }
    QString helpPage() const override { return QStringLiteral("Language-settings"); }
    bool apply() override;
    void retranslate() override;

    void applySettings();

private:
    Services m_services;
    LanguageSelectionWidget* mainWidget = nullptr;
};
