#pragma once

#include "auth/MinecraftAccount.h"
#include "shell/SkinProvider.h"

#include <QPixmap>
#include <QWidget>

class QLabel;
class SkinOpenGLWindow;

namespace Quorvale {
class ShellServices;
}

// An account's skin: its local preview, else a cached copy of its own game
// skin, else the generated default; in the 3-D view, or as a flat picture
// where OpenGL is unavailable.
class AccountSkinWidget : public QWidget, public SkinProvider {
public:
    struct Services {
        Quorvale::ShellServices* shell = nullptr;
    };

    explicit AccountSkinWidget(Services services, QWidget* parent = nullptr);
    ~AccountSkinWidget() override;

    // A null account shows "Select an account".
    void setAccount(const MinecraftAccountPtr& account);
    // Shows a skin file without storing anything; false, with the display
    // unchanged, when it is not a usable skin.
    bool previewSkinFile(const QString& path);
    // The account's face with its hat layer, size by size, sharp pixels.
    static QPixmap facePixmap(Quorvale::ShellServices* shell, const MinecraftAccountPtr& account, int size);

    SkinModel* getSelectedSkin() override { return model; }
    // True while the 3-D view waits for its window to be active again.
    bool waitsForItsWindow() const { return m_waitingForWindow; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    QHash<QString, QImage> capes() override { return {}; }

    SkinOpenGLWindow* glView = nullptr;
    QLabel* fallbackLabel = nullptr;
    SkinModel* model = nullptr;

private:
    void replaceModel(SkinModel* next);
    // Builds the 3-D view where OpenGL works; false where it does not.
    bool makeGlView();
    void showModelInView();

    Services m_services;
    bool m_waitingForWindow = false;
};

namespace Quorvale {

// <data> is the shell's data folder.
// "<data>/account-skins/<key>.png", the key being the SHA-256 of the
// account's internal id; empty for a null account.
QString accountSkinPath(ShellServices* shell, const MinecraftAccountPtr& account);
// "<data>/account-skins/cache/quorvale-default.png", drawn when missing.
QString defaultAccountSkinPath(ShellServices* shell);
// Stores a 64 by 64 or 64 by 32 PNG as the account's local preview.
bool importAccountSkin(ShellServices* shell, const MinecraftAccountPtr& account, const QString& pngPath, QString* error);
// Deletes the account's local preview.
void removeAccountSkin(ShellServices* shell, const MinecraftAccountPtr& account);

}  // namespace Quorvale
