#pragma once

#include "ui/pages/BasePage.h"

#include <QWidget>

class SettingsServices;

// Overrides of the outside web services: the paste service, the metadata,
// assets and legacy library servers, the user agent, client ids and keys.
class APIPage : public QWidget, public BasePage {
    Q_OBJECT
public:
    struct Services {
        SettingsServices* settings = nullptr;
    };

    explicit APIPage(Services services, QWidget* parent = nullptr);
    ~APIPage() override;

    QString displayName() const override { return tr("Services"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("worlds")); }
    QString id() const override { return QStringLiteral("apis"); }
    QString helpPage() const override { return QStringLiteral("APIs"); }
    bool apply() override;
    void retranslate() override;

private:
    struct Form;

    void loadSettings();
    void applySettings();
    void updatePasteBasePlaceholder(int row);
    void updatePasteBaseNote(int row);
    void hidePasteBaseNote();

    Services m_services;
    Form* ui = nullptr;
    int m_referencePasteRow = 0;
};
