#pragma once

#include <QFrame>
#include <QPixmap>

class AccountSkinWidget;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace Quorvale {
class ShellServices;
}

// The home page's launch panel: the pinned version, the account's skin, the
// profile hint, the main window's two controls and the launch button, on a
// rounded themed background with an optional picture and an accent glow.
// It holds no launch logic; the main window feeds and connects it.
class LaunchHero : public QFrame {
public:
    struct Services {
        Quorvale::ShellServices* shell = nullptr;
    };

    explicit LaunchHero(Services services, QWidget* parent = nullptr);

    // The instance cover, else the appearance background, else none.
    void setBackgroundImage(const QString& path);
    // Adds the two controls, centred, and hides the hint for good.
    void addControls(QWidget* first, QWidget* second);
    void setLaunchEnabled(bool enabled);
    // Shown as plain text; empty shows "Select a profile to begin".
    void setProfileHint(const QString& text);

    AccountSkinWidget* skinWidget = nullptr;
    QLabel* hintLabel = nullptr;
    QHBoxLayout* controlsRow = nullptr;
    QPushButton* launchButton = nullptr;
    QPixmap backgroundPixmap;

protected:
    void paintEvent(QPaintEvent* event) override;
};
