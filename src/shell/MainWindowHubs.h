#pragma once

#include "shell/MainWindow.h"
#include "tasks/QObjectPtr.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>

#include <functional>

class AccountSkinWidget;
class MinecraftAccount;
class QLabel;
class QPushButton;
class QVBoxLayout;

using MinecraftAccountPtr = shared_qobject_ptr<MinecraftAccount>;

// The main window's hub pages of cards: discover, content, the player's skin
// studio and performance with the graphics presets.
class MainWindowHubs : public QObject {
    Q_DECLARE_TR_FUNCTIONS(MainWindow)
public:
    struct Services {
        AccountList* accounts = nullptr;
        bool curseForge = false;
        std::function<void(QWidget* parent, BaseInstance* instance, const QString& source, const QString& search)> addContent;
        std::function<void(QWidget* parent, BaseInstance* instance)> installOptimization;
        std::function<bool(const QString& gameRoot, int preset, QString* error)> applyGraphicsPreset;
        Quorvale::FeatureStudioOpener* featureStudio = nullptr;
        // Skins and faces of the accounts.
        Quorvale::ShellServices* shell = nullptr;
        // The windows it opens and hands on.
        UiServices ui;
    };

    // The frame's services this part uses.
    static Services servicesFrom(const MainWindow::Services& services);

    MainWindowHubs(MainWindow* window, Services services);

    // The three graphics preset actions the instance tool bar and the
    // performance page share.
    void buildPresetActions();
    void buildHubPages();

    // A card with a title, a line and a button doing action, added to panel's layout.
    static QPushButton* addHubCard(QObject* context, QWidget* panel, const QString& title, const QString& detail, const QString& button,
                                   std::function<void()> action);

    void setHint(const QString& text);
    void showAccount(const MinecraftAccountPtr& account);

private:
    QVBoxLayout* addHubPage(const QString& eyebrow, const QString& title, const QString& description);
    QPushButton* addHubActionCard(QVBoxLayout* target, const QString& title, const QString& detail, const QString& button,
                                  std::function<void()> action);
    void openInstancePage(const QString& page, const QString& withoutInstance);
    QWidget* buildSkinStage(QWidget* page);
    void applyFpsPreset(int preset);
    BaseInstance* selected() const;

    MainWindow* m_window;
    Ui::MainWindow* ui;
    const Services m_services;
    QList<QAction*> m_presetActions;
    QLabel* m_hintLabel = nullptr;
    QLabel* m_playerAccountLabel = nullptr;
    AccountSkinWidget* m_playerSkin = nullptr;
    QPushButton* m_skinFavorites = nullptr;
};
