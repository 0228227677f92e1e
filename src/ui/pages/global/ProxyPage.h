#pragma once

#include "ui/pages/BasePage.h"

#include <QWidget>

class QAbstractButton;
class SettingsServices;

// How the launcher's own traffic leaves the machine: directly, through the
// system's proxy settings, or through a SOCKS5 or HTTP proxy. Applying makes
// the choice take effect at once.
class ProxyPage : public QWidget, public BasePage {
    Q_OBJECT
public:
    struct Services {
        SettingsServices* settings = nullptr;
    };

    explicit ProxyPage(Services services, QWidget* parent = nullptr);
    ~ProxyPage() override;

    QString displayName() const override { return tr("Proxy"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("proxy")); }
    QString id() const override { return QStringLiteral("proxy-settings"); }
    QString helpPage() const override { return QStringLiteral("Proxy-settings"); }
    bool apply() override;
    void retranslate() override;

private slots:
    void proxyGroupChanged(QAbstractButton* button);

private:
    struct Form;

    void loadSettings();
    void applySettings();
    void updateEnabled();

    Services m_services;
    Form* ui = nullptr;
};
