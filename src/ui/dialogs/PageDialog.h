#pragma once

#include <QDialog>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class BasePageProvider;
class InstanceServices;
class PageContainer;
class SettingsObject;

// The modal window of a page provider's pages, shown as cards, with
// "SAVE CHANGES", "CLOSE" and "Help". Saving and the window's own close ask
// every page to apply first; a page that refuses keeps the window open.
class PageDialog : public QDialog {
    Q_OBJECT
public:
    struct Services {
        // The settings the window keeps its geometry in; null: not kept.
        InstanceServices* instances = nullptr;
    };

    PageDialog(BasePageProvider* pageProvider, Services services, QString defaultId = QString(), QWidget* parent = nullptr);

    // The available size of the primary screen, or nothing without one.
    // Tests replace it to size the dialog as on another screen.
    using ScreenSize = std::function<std::optional<QSize>()>;
    static ScreenSize& screenSize();

    void accept() override;

signals:
    void applied();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool approveClose();
    SettingsObject* globalSettings() const;

    Services m_services;

    PageContainer* m_container = nullptr;
};
