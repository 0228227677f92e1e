#pragma once

#include "ui/pages/BasePage.h"

#include <QWidget>

class LanguageSelectionWidget;

// The language page of the launcher settings.
class LanguagePage : public QWidget, public BasePage {
    Q_OBJECT
public:
    explicit LanguagePage(QWidget* parent = nullptr);
    ~LanguagePage() override;

    QString id() const override { return QStringLiteral("language-settings"); }
    QString displayName() const override { return tr("Language"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("language")); }
    QString helpPage() const override { return QStringLiteral("Language-settings"); }
    bool apply() override;
    void retranslate() override;

    void applySettings();

private:
    LanguageSelectionWidget* mainWidget = nullptr;
};
