/*
 * Builds the windows pictured for the accounts area: the account list, sign-in, account choice,
 * profile setup, the skin manager and the posed model. Each entry in the list at the end names a
 * function that builds a widget, brings it to one state and hands it back. The shots share one
 * service object, made and installed on first use, and fillAccounts empties and refills its
 * account list, so a shot must fill the list before it builds a window over it. Skins and capes
 * are painted in code and passed on as PNG bytes or as files under the working folder.
 */
#include "InstalledUiServices.h"
#include "Gallery.h"

#include "buildconfig/BuildConfig.h"
#include "core/settings/INISettingsObject.h"
#include "auth/AccountList.h"
#include "auth/AuthUrls.h"
#include "auth/MinecraftAccount.h"
#include "game/controller/LaunchServices.h"
#include "shell/AccountListPage.h"
#include "shell/AccountSkinWidget.h"
#include "shell/SkinManageDialog.h"
#include "shell/SkinModel.h"
#include "shell/SkinOpenGLWindow.h"
#include "shell/SkinProvider.h"
#include "support/InstalledShellContext.h"
#include "ui/dialogs/MSALoginDialog.h"
#include "ui/dialogs/ProfileSelectDialog.h"
#include "ui/dialogs/ProfileSetupDialog.h"

#include <QAbstractItemView>
#include <QBuffer>
#include <QEventLoop>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QListView>
#include <QRadioButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

// A namespace of its own: the gallery's files compile in batches.
namespace accountsshots {

// Accounts and a skins folder of the shots' own; nothing leaves the machine.
struct ShotServices : LaunchServices {
    // Held by value, so it lives as long as the service object; accounts() lends out its address
    // and callers must not delete it.
    AccountList list;
    // Null until services() fills it.
    std::unique_ptr<INISettingsObject> settings;
    AccountList* accounts() override { return &list; }
    SettingsObject* globalSettings() override { return settings.get(); }
};

// Makes the folder on each call; mkpath also succeeds when it is already there, so callers can
// append a file name straight away. The path follows the process's working directory, so changing
// that directory between calls would split the files over two folders.
QString shotFolder()
{
    const QString path = QDir::current().filePath(QStringLiteral("accounts-shots"));
    QDir().mkpath(path);
    return path;
}

// A skin drawn here: a face, a shirt, trousers, distinct colours per part.
QImage drawnSkin()
{
    // A QImage of a given size starts with uninitialised pixels, so the fill is what makes the
    // unpainted areas transparent.
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The head must be painted first, because hair and eyes lie inside its area. The hair covers
    // rows 8 to 10 and the eyes row 12, so a line of skin stays visible between them.
    painter.fillRect(0, 0, 32, 16, QColor("#c68c53"));     // head
    painter.fillRect(8, 8, 8, 3, QColor("#4a2f1b"));       // hair on the face
    painter.fillRect(9, 12, 2, 1, QColor("#2050c0"));      // eyes
    painter.fillRect(13, 12, 2, 1, QColor("#2050c0"));
    painter.fillRect(16, 16, 24, 16, QColor("#2e8b57"));   // body
    painter.fillRect(40, 16, 16, 16, QColor("#c68c53"));   // right arm
    painter.fillRect(32, 48, 16, 16, QColor("#c68c53"));   // left arm
    painter.fillRect(0, 16, 16, 16, QColor("#34495e"));    // right leg
    painter.fillRect(16, 48, 16, 16, QColor("#34495e"));   // left leg
    // The sleeves belong to the skin's second layer and leave the arms' own areas alone: one
    // starts 16 rows below the right arm's area, the other 16 columns to the right of the left
    // arm's.
    painter.fillRect(40, 32, 16, 16, QColor("#2e8b57"));   // sleeves
    painter.fillRect(48, 48, 16, 16, QColor("#2e8b57"));
    return image;
}

QImage drawnCape()
{
    // The two rectangles painted on this do not overlap: one spans columns 1 to 10, the other
    // columns 34 to 45. In the 64 by 32 cape texture the first falls on the cape itself and the
    // second on the elytra, so each has a colour of its own.
    QImage image(64, 32, QImage::Format_ARGB32);
    image.fill(QColor("#8e44ad"));
    QPainter painter(&image);
    painter.fillRect(1, 1, 10, 16, QColor("#c0392b"));
    painter.fillRect(34, 2, 12, 20, QColor("#d35400"));
    return image;
}

// Encodes in memory, the buffer writing straight into the array that is returned. A null image
// gives an empty array, not an error.
QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Built on the first call and never deleted, so the pointers it hands out stay valid until the
// program ends. Some shots call this only for its effect of installing the services.
ShotServices& services()
{
    static ShotServices* shared = [] {
        auto* s = new ShotServices;
        s->settings = std::make_unique<INISettingsObject>(shotFolder() + QStringLiteral("/global.cfg"));
        // Names the same folder that skinManager saves its PNG files in; change both together.
        s->settings->registerSetting(QStringLiteral("SkinsDir"), shotFolder() + QStringLiteral("/skins"));
        s->settings->registerSetting(QStringLiteral("ConsoleFont"), QStringLiteral("DejaVu Sans Mono"));
        // Installed last, once the settings exist, so nothing reaching them through LaunchServices
        // meets a null pointer.
        LaunchServices::install(s);
        return s;
    }();
    return *shared;
}

// Gives an account that looks signed in without any sign-in having run, by writing the profile and
// the state straight into its data.
MinecraftAccountPtr microsoftAccount(const QString& name, bool withSkin)
{
    auto account = MinecraftAccount::createBlankMSA();
    MinecraftProfile& profile = account->accountData()->minecraftProfile;
    // The fixed part has 30 digits and the length of the name fills the last two, making 32:
    // "Alex" ends in 04. Two names of equal length therefore get the same id.
    profile.id = QStringLiteral("0123456789abcdef0123456789abcd%1").arg(name.size(), 2, 10, QLatin1Char('0'));
    profile.name = name;
    if (withSkin) {
        profile.skin.data = pngBytes(drawnSkin());
        profile.skin.url = QStringLiteral("http://127.0.0.1:1/skin.png");
        Cape cape{ QStringLiteral("cape-1"), QString(), QStringLiteral("Migrator"), pngBytes(drawnCape()) };
        profile.capes.insert(cape.id, cape);
        // Must be a key of the capes map, here the one just inserted.
        profile.currentCape = cape.id;
    }
    account->accountData()->accountState = AccountState::Ready;
    return account;
}

// The counts build on each other: 1 gives a Microsoft account with skin and cape, 2 adds an
// offline one, 3 adds an expired one without a profile. Anything above 3 gives the same as 3.
void fillAccounts(int count)
{
    AccountList& list = services().list;
    // Row 0 is removed until nothing is left, so the loop ends only if each removal really
    // shortens the list.
    while (list.count() > 0)
        list.removeAccount(list.index(0, 0));
    if (count >= 1)
        list.addAccount(microsoftAccount(QStringLiteral("Alex"), true));
    if (count >= 2)
        list.addAccount(MinecraftAccount::createOffline(QStringLiteral("LocalSteve")));
    if (count >= 3) {
        auto noProfile = MinecraftAccount::createBlankMSA();
        noProfile->accountData()->accountState = AccountState::Expired;
        list.addAccount(noProfile);
    }
    // With a count of 0 there is no first account to ask for, so the default is cleared instead.
    list.setDefaultAccount(count ? list.at(0) : nullptr);
}

QWidget* accountsPage(int count)
{
    fillAccounts(count);
    auto* page = new AccountListPage(installedShellContext());
    page->resize(820, 520);
    return page;
}

// Any state other than "waiting" and "code" gives the failed sign-in.
QWidget* signIn(const QString& state)
{
    services();
    auto* dialog = new MSALoginDialog(MSALoginDialog::Services{ installedUiServices().launch, installedUiServices().auth });
    // The handlers are called by name, so renaming one in the dialog still compiles and shows up
    // only at run time. The dialog lives on this thread, so each call has finished when the next
    // line runs.
    if (state == QLatin1String("waiting"))
        QMetaObject::invokeMethod(dialog, "onDeviceFlowStatus", Q_ARG(QString, QStringLiteral("Waiting for you to enter the code")));
    else if (state == QLatin1String("code"))
        QMetaObject::invokeMethod(dialog, "authorizeWithBrowserWithExtra", Q_ARG(QString, AuthUrls::deviceLoginPage().toString()),
                                  Q_ARG(QString, QStringLiteral("QRV-7K2M")), Q_ARG(int, 900));
    else {
        // Failed after a step had named itself: the heading must not keep it.
        QMetaObject::invokeMethod(dialog, "onDeviceFlowStatus", Q_ARG(QString, QStringLiteral("Getting the Xbox token")));
        QMetaObject::invokeMethod(dialog, "onDeviceCodeTaskFailed",
                                  Q_ARG(QString, QStringLiteral("The code expired before it was entered.\n\nStart again to get a new code.")));
    }
    // Let the hero and the code page finish fading in before the picture.
    dialog->show();
    // A nested event loop keeps timers and repaints going for 450 ms, which a plain sleep would
    // not.
    QEventLoop wait;
    QTimer::singleShot(450, &wait, &QEventLoop::quit);
    wait.exec();
    return dialog;
}

QWidget* profileSetup(ProfileSetupDialog::NameState state, const QString& name, const QString& message)
{
    auto* dialog = new ProfileSetupDialog(microsoftAccount(QStringLiteral("Alex"), false), ProfileSetupDialog::Services{ installedUiServices().net });
    // The text goes in before the state: setText emits textChanged at once, and whatever the
    // dialog does in answer must not come after the state asked for.
    dialog->findChild<QLineEdit*>(QStringLiteral("nameEdit"))->setText(name);
    dialog->setNameState(state, message);
    return dialog;
}

QWidget* skinManager(bool slim, bool elytra)
{
    fillAccounts(1);
    const QString skins = shotFolder() + QStringLiteral("/skins");
    QDir().mkpath(skins);
    drawnSkin().save(skins + QStringLiteral("/alex.png"));
    QImage other = drawnSkin();
    // The unnamed painter is destroyed at the end of this statement, so painting is over before
    // the image is saved. It covers just the body's area, so the sleeves stay green.
    QPainter(&other).fillRect(16, 16, 24, 16, QColor("#b03a2e"));
    other.save(skins + QStringLiteral("/red-shirt.png"));
    const UiServices ui = installedUiServices();
    auto* dialog = new SkinManageDialog({ .instances = ui.instances, .files = ui.files, .net = ui.net, .auth = ui.auth, .launch = ui.launch },
                                        nullptr, services().list.at(0));
    dialog->skinList().refresh();
    // The list's pictures are read on a worker.
    Gallery::waitInShot([dialog] { return !dialog->skinList().isReading(); }, QStringLiteral("the skins' read"));
    // The entry is looked up by its file name without the ending and used unchecked, so this must
    // follow the wait above. The address is the one microsoftAccount gives the account's own skin.
    dialog->skinList().skin(QStringLiteral("alex"))->url = QStringLiteral("http://127.0.0.1:1/skin.png");
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    // The row is chosen before the model, cape and elytra controls are set, so whatever the dialog
    // does on a change of row cannot undo them.
    view->setCurrentIndex(view->model()->index(dialog->skinList().getSkinIndex(QStringLiteral("alex")), 0));
    if (slim)
        dialog->findChild<QRadioButton*>(QStringLiteral("alexBtn"))->setChecked(true);
    dialog->findChild<QComboBox*>(QStringLiteral("capeCombo"))->setCurrentIndex(1);
    if (elytra)
        dialog->findChild<QCheckBox*>(QStringLiteral("elytraCB"))->setChecked(true);
    dialog->resize(968, 640);
    return dialog;
}

// One pose of the model, or its flat picture where OpenGL is not offered.
struct PoseProvider : SkinProvider {
    SkinModel skin;
    SkinModel* getSelectedSkin() override { return &skin; }
    QHash<QString, QImage> capes() override { return {}; }
};

QWidget* pose(int which)
{
    const QString path = shotFolder() + QStringLiteral("/pose-skin.png");
    drawnSkin().save(path);
    // Static because the view keeps using the provider's address after this function returns. The
    // poses share it, so a later call also changes the skin behind an earlier view.
    static PoseProvider provider;
    provider.skin = SkinModel(path);
    // Without OpenGL the pose number is not used, and all four pose shots show the same flat
    // picture.
    if (!SkinOpenGLWindow::hasOpenGL()) {
        auto* label = new QLabel;
        label->setPixmap(QPixmap::fromImage(provider.skin.previewImage()));
        label->setAlignment(Qt::AlignCenter);
        label->resize(256, 320);
        return label;
    }
    auto* view = new SkinOpenGLWindow(&provider, Qt::transparent);
    view->setPose(which);
    view->resize(256, 320);
    return view;
}


// Built as where OpenGL is not offered (the program's own switch), so the
// skin shows as its flat picture.
template <class Make>
QWidget* withoutOpenGL(Make make)
{
    const QByteArray name = QStringLiteral("%1_DISABLE_GLVULKAN").arg(BuildConfig.launcherName).toUtf8();
    qputenv(name.constData(), "1");
    // The switch is set only while make() runs, so it must be read during building. Removing it
    // afterwards lets later shots use OpenGL again.
    QWidget* made = make();
    qunsetenv(name.constData());
    return made;
}

QWidget* flatSkin()
{
    services();
    auto* preview = new AccountSkinWidget({ .shell = installedShellContext().shell });
    preview->setAccount(microsoftAccount(QStringLiteral("Alex"), true));
    preview->resize(256, 320);
    return preview;
}

// The first card's account signing in again: its card says so while the
// sign-in runs.
QWidget* signingIn()
{
    QWidget* page = accountsPage(3);
    const MinecraftAccountPtr account = services().list.at(0);
    account->accountData()->accountState = AccountState::Working;
    // The state is a plain field, and writing it tells nobody; the signal is what lets the list
    // and its card notice.
    emit account->changed();
    if (auto* view = page->findChild<QAbstractItemView*>(); view && view->model())
        view->setCurrentIndex(view->model()->index(0, 0));
    return page;
}

using NameState = ProfileSetupDialog::NameState;

// An object at namespace scope, so it registers the area when the program starts, with no call
// from elsewhere.
const Gallery::AreaRegistrar accountsArea("accounts", [] {
    using Gallery::Shot;
    return QList<Shot>{
        { "accounts-page-empty", [](ThemeManager&) { return accountsPage(0); } },
        { "accounts-page-cards", [](ThemeManager&) { return accountsPage(3); } },
        { "accounts-page-selected",
          [](ThemeManager&) -> QWidget* {
              // Row 1 is the offline account, the second one fillAccounts adds.
              QWidget* page = accountsPage(3);
              // The second card chosen, as a click on it does.
              if (auto* view = page->findChild<QAbstractItemView*>(); view && view->model())
                  view->setCurrentIndex(view->model()->index(1, 0));
              return page;
          } },
        { "accounts-page-signing-in", [](ThemeManager&) { return signingIn(); } },
        { "sign-in-waiting", [](ThemeManager&) { return signIn(QStringLiteral("waiting")); } },
        { "sign-in-code", [](ThemeManager&) { return signIn(QStringLiteral("code")); } },
        { "sign-in-failed", [](ThemeManager&) { return signIn(QStringLiteral("failed")); } },
        { "select-account",
          [](ThemeManager&) -> QWidget* {
              fillAccounts(3);
              return new ProfileSelectDialog(ProfileSelectDialog::Services{ installedUiServices().launch }, QStringLiteral("Which account would you like to use?"), 1);
          } },
        { "profile-setup-checking", [](ThemeManager&) { return profileSetup(NameState::Checking, QStringLiteral("Alex_42"), {}); } },
        { "profile-setup-available", [](ThemeManager&) { return profileSetup(NameState::Available, QStringLiteral("Alex_42"), {}); } },
        { "profile-setup-taken",
          [](ThemeManager&) {
              return profileSetup(NameState::Taken, QStringLiteral("Notch"), QStringLiteral("Minecraft profile with name Notch already exists."));
          } },
        { "profile-setup-refused",
          [](ThemeManager&) {
              return profileSetup(NameState::Failed, QStringLiteral("Alex_42"),
                                  QStringLiteral("The server responded with the following error:\n\nNetwork Error: Forbidden\nHTTP Status: 403\n"
                                                 "Path: /minecraft/profile\nError: FORBIDDEN\nMessage: Profile name is already taken\n"));
          } },
        { "skin-manager-classic-cape", [](ThemeManager&) { return skinManager(false, false); } },
        { "skin-manager-slim", [](ThemeManager&) { return skinManager(true, false); } },
        { "skin-manager-elytra", [](ThemeManager&) { return skinManager(false, true); } },
        { "skin-manager-flat", [](ThemeManager&) { return withoutOpenGL([] { return skinManager(false, false); }); } },
        { "skin-preview-flat", [](ThemeManager&) { return withoutOpenGL(flatSkin); } },
        { "pose-relaxed", [](ThemeManager&) { return pose(0); } },
        { "pose-walking", [](ThemeManager&) { return pose(1); } },
        { "pose-wide", [](ThemeManager&) { return pose(2); } },
        { "pose-raised-arm", [](ThemeManager&) { return pose(3); } },
    };
});

}  // namespace accountsshots
