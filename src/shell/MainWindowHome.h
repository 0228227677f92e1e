#pragma once

#include "shell/MainWindow.h"
#include "tasks/QObjectPtr.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>

class AccountSkinWidget;
class LaunchHero;
class MinecraftAccount;
class NewsChecker;
class QComboBox;
class QDockWidget;
class QGridLayout;
class QLabel;
class QMainWindow;
class QMenu;
class QModelIndex;
class QVariant;
class QPushButton;
class QToolButton;

using MinecraftAccountPtr = shared_qobject_ptr<MinecraftAccount>;

// The main window's home: the masthead with the navigation grid and the
// profile controls, the launch panel, the movable "YOUR SPACE" dock, the news
// bar's button and the playtime label.
// Its texts keep the window's translation context.
class MainWindowHome : public QObject {
    Q_DECLARE_TR_FUNCTIONS(MainWindow)
public:
    struct Services {
        SettingsObject* settings = nullptr;
        SettingsObject* playtimeSettings = nullptr;
        QNetworkAccessManager* network = nullptr;
        QString newsFeedUrl;
        QIcon logo;
        // The colour dialog; empty: the toolkit's.
        std::function<QColor(const QColor& initial, QWidget* parent, const QString& title)> pickColor;
        Quorvale::FeatureStudioOpener* featureStudio = nullptr;
        // Skins and faces of the accounts.
        Quorvale::ShellServices* shell = nullptr;
        // The windows it opens and hands on: the openers, the settings stores, the download centre.
        UiServices ui;
    };

    // The frame's services this part uses.
    static Services servicesFrom(const MainWindow::Services& services);

    MainWindowHome(MainWindow* window, Services services);
    ~MainWindowHome() override;

    QWidget* buildMasthead(QWidget* parent);
    void buildNewsBar();
    QWidget* buildHome();
    QLabel* buildPlaytimeLabel();

    QList<NewsEntryPtr> newsEntries() const;
    void reloadNews();
    void updateNewsLabel();
    void updatePlaytime();

    // What the masthead and the dock show of the default account (may be null).
    void showAccount(const MinecraftAccountPtr& account);
    // The dock's caption of the instance at current (invalid: none).
    void showSelection(const QModelIndex& current);
    // The launch panel's button and hint for the selected instance's name (empty: none).
    void showLaunchState(bool enabled, const QString& instanceName);
    void setPickerRow(int row);
    void setEditEnabled(bool enabled);

    AccountSkinWidget* heroSkin() const { return m_heroSkin; }
    QDockWidget* homeDock() const { return m_homeDock; }

private:
    void newsButtonClicked();
    void buildNavigation(QToolButton* toggle);
    void applyRailOrder(QGridLayout* gridLayout);
    void showPage(int page, QToolButton* active);
    void clickRailButton(const QString& text);
    void resetHomeDock();
    QAction* createStudioActions();
    QAction* createDownloadsAction();
    void showServersScreen();
    QVariant appearanceValue(const QString& key, const QVariant& fallback) const;

    MainWindow* m_window;
    Ui::MainWindow* ui;
    const Services m_services;
    QLabel* m_profileName = nullptr;
    QLabel* m_profileFace = nullptr;
    QLabel* m_profileStatus = nullptr;
    QComboBox* m_profilePicker = nullptr;
    QPushButton* m_editButton = nullptr;
    LaunchHero* m_launchHero = nullptr;
    AccountSkinWidget* m_heroSkin = nullptr;
    QMainWindow* m_workspace = nullptr;
    QDockWidget* m_homeDock = nullptr;
    QLabel* m_homeAccountLabel = nullptr;
    QLabel* m_selectionCaption = nullptr;
    QLabel* m_playtimeLabel = nullptr;
    QToolButton* m_newsButton = nullptr;
    NewsChecker* m_newsChecker = nullptr;
    QMenu* m_moreMenu = nullptr;
    QList<QToolButton*> m_railButtons;
    QList<QToolButton*> m_pageButtons;
};
