/*
 * Builds the dialogs and search widgets that the gallery pictures, filled with fixed sample data.
 * The public functions are mostly thin: they pass flags or texts to a helper such as progress(),
 * newInstanceDialog() or filter(), which makes the widget, sets its state and hands it to the
 * caller. The copy and shortcut dialogs share one instance from fixtures(), made on first use.
 * Where a dialog needs other services, a Scoped object installs them for the length of the helper,
 * so whatever reads them must do so before it returns. Helpers that end in settled() also run the
 * event loop once to get past an opening fade.
 */
#include "InstalledUiServices.h"
#include "DialogShots.h"

#include "InstalledUiServices.h"
#include "TestServices.h"

#include "core/settings/INISettingsObject.h"
#include "tasks/TaskStepProgress.h"
#include "auth/AccountList.h"
#include "auth/MinecraftAccount.h"
#include "game/controller/LaunchServices.h"
#include "instances/NullInstance.h"
#include "meta/MetaEnvironment.h"
#include "meta/MetaIndex.h"
#include "ui/dialogs/ChooseOfflineNameDialog.h"
#include "ui/dialogs/CopyInstanceDialog.h"
#include "ui/dialogs/CreateShortcutDialog.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/dialogs/NewInstancePageMakers.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/pages/BasePage.h"
#include "ui/widgets/ModFilterWidget.h"
#include "ui/widgets/ProjectItemDelegate.h"
#include "ui/widgets/UpdateAvailableDialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGraphicsEffect>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace Gallery::DialogShots {

namespace {

// Instances, accounts and metadata that live as long as the gallery.
struct Fixtures {
    // Declared first and so destroyed last: the folder is removed only after the settings,
    // instance and accounts that were set up beside it.
    QTemporaryDir dir;
    // Must stay ahead of the instance, which is given a raw pointer to it and has to be destroyed
    // first.
    std::unique_ptr<INISettingsObject> global;
    std::unique_ptr<NullInstance> plain;
    AccountList accounts;

    Fixtures()
    {
        global = std::make_unique<INISettingsObject>(dir.filePath("global.cfg"));
        // The instance's folder is made before the instance and its settings file are pointed at
        // it.
        QDir().mkpath(dir.filePath("pack"));
        plain = std::make_unique<NullInstance>(global.get(),
                                               std::make_shared<INISettingsObject>(dir.filePath("pack/instance.cfg")),
                                               dir.filePath("pack"));
        plain->setName("Sky Factory");
        accounts.addAccount(MinecraftAccount::createOffline("Steve"));
        accounts.addAccount(MinecraftAccount::createOffline("Alex"));
        // One of the two accounts is the default, so a dialog that lists accounts has both a
        // preset choice and another to offer.
        accounts.setDefaultAccount(accounts.at(0));
    }
};

// Built at the first call and kept until the program ends, so shots that need no instance or
// account do not pay for it. Changes made by one shot would be seen by later ones.
Fixtures& fixtures()
{
    static Fixtures instance;
    return instance;
}

// The launch layer's view of the gallery's accounts.
struct Accounts : LaunchServices {
    AccountList* accounts() override { return &fixtures().accounts; }
};

// Metadata from a closed local port: the version list fails at once.
struct NoMetadata : Meta::MetaEnvironment {
    Meta::Index index;
    QString metaUrlOverride() const override { return QStringLiteral("http://127.0.0.1:9/v1/"); }
    bool metaRefreshOnLaunch() const override { return false; }
    // Points into this object, so the object must outlive whatever uses the index;
    // offlineMetadata() keeps it static for that reason.
    Meta::Index* metadataIndex() override { return &index; }
};

// Stands in for an instance source's page, so the dialog shows its full list of sources without
// building the real pages.
class PlaceholderPage : public QWidget, public BasePage {
public:
    PlaceholderPage(QString id, QString name) : m_id(std::move(id)), m_name(std::move(name))
    {
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(m_name + " source page", this);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    QString id() const override { return m_id; }
    QString displayName() const override { return m_name; }
    // The id doubles as the icon name except for "vanilla", which is drawn with the "minecraft"
    // icon.
    QIcon icon() const override { return QIcon::fromTheme(m_id == "vanilla" ? "minecraft" : m_id); }

private:
    QString m_id;
    QString m_name;
};

struct PlaceholderMakers : NewInstancePageMakers {
    QList<NewInstancePageMaker> makers() const override
    {
        QList<NewInstancePageMaker> list;
        for (const auto& [id, name] : { std::pair{ "vanilla", "Custom" }, std::pair{ "import", "Import" },
                                        std::pair{ "flame", "CurseForge" }, std::pair{ "modrinth", "Modrinth" } }) {
            // Copied into strings that the lambda captures by value, because the maker is called
            // after this loop has ended.
            const QString pageId = id, pageName = name;
            list.append({ pageId, [pageId, pageName](NewInstanceDialog*) -> BasePage* {
                             // A new page for each call, owned by the caller.
                             return new PlaceholderPage(pageId, pageName);
                         } });
        }
        return list;
    }
};

// Reports CurseForge support as its only capability, whatever the installed services say.
struct FlameServices : TestServices {
    quint32 capabilities() override { return SupportsFlame; }
};

// Lets the band's fade start and ends it at once: the picture shows the band.
QWidget* settled(QWidget* dialog)
{
    // Queued events run first, so that the fade is already attached when it is removed below.
    QCoreApplication::processEvents();
    // Clearing the effect deletes it, and the band is then painted plainly. A dialog without such
    // a band gives an empty list and passes through unchanged.
    for (auto* band : dialog->findChildren<QWidget*>("quorvaleDialogHero"))
        band->setGraphicsEffect(nullptr);
    return dialog;
}

// No task runs behind this window: the labels and the bar are set directly. The values agree with
// each other, as 3 of 7 is 42 percent, rounded down.
QWidget* progress(bool steps)
{
    auto* dialog = new ProgressDialog;
    dialog->findChild<QLabel*>("globalStatusLabel")->setText("Downloading Fabulously Optimized");
    dialog->findChild<QLabel*>("globalStatusDetailsLabel")->setText("3 of 7");
    dialog->findChild<QProgressBar*>("globalProgressBar")->setValue(42);
    if (steps) {
        dialog->setSkipButton(true, "Abort");
        const QList<std::tuple<QString, QString, qint64>> rows{
            { "Downloading sodium-fabric-0.6.0.jar", "1.2 MiB / 2.0 MiB", 60 },
            { "Downloading lithium-fabric-0.14.jar", "300 KiB / 700 KiB", 43 },
            { "Resolving dependencies", "", 0 },
        };
        for (const auto& [status, details, percent] : rows) {
            TaskStepProgress step;
            step.status = status;
            step.details = details;
            step.current = percent;
            // A percent of 0 gives a total of 0 as well, a step whose length is not known. The
            // others count out of 100: 1.2 of 2.0 MiB is 60, and 300 of 700 KiB is 43.
            step.total = percent ? 100 : 0;
            step.state = TaskStepState::Running;
            // The slot is found by name at run time, so renaming it would still compile but leave
            // the rows out. Dialog and caller share a thread, so the call is direct and step is
            // still alive during it.
            QMetaObject::invokeMethod(dialog, "changeStepProgress", Q_ARG(TaskStepProgress, step));
        }
        dialog->resize(480, 400);
    }
    return settled(dialog);
}

// At the gallery's size, or at the size it first opens at.
QWidget* newInstanceDialog(bool curseForge, bool firstSize = false)
{
    PlaceholderMakers makers;
    NewInstancePageMakers::Scoped installed(&makers);
    // Declared in this order so that the override is destroyed before the services object it
    // points to.
    std::optional<FlameServices> flame;
    std::optional<InstanceServices::Scoped> flameInstalled;
    if (curseForge) {
        flame.emplace();
        // Borrowed from the services in force now. This must come before the override is
        // installed, since get() would then return flame itself.
        flame->global = InstanceServices::get()->settings();
        flame->iconList = InstanceServices::get()->icons();
        flameInstalled.emplace(&*flame);
    }
    auto* dialog = new NewInstanceDialog(NewInstanceDialog::Services{ installedUiServices() }, "Survival");
    dialog->setCreationTask("Fabulously Optimized", nullptr);
    // Without the resize the dialog keeps whatever size it chose for itself, which is what the
    // first-size shot is for.
    if (!firstSize)
        dialog->resize(1100, 640);
    return settled(dialog);
}

QWidget* copyDialog(const QString& kind, bool hardLinks)
{
    // The file system lookup is replaced by one that ignores the path and answers with the given
    // kind, so the picture does not depend on the machine's disk. The lambda holds its own copy of
    // kind because the dialog outlives this call.
    auto* dialog = new CopyInstanceDialog({ installedUiServices().instances, installedUiServices().files }, fixtures().plain.get(), nullptr,
                                          [kind](const QString&) { return FS::filesystemTypeByName(kind); });
    if (hardLinks)
        dialog->findChild<QCheckBox*>("hardLinksCheckbox")->setChecked(true);
    return dialog;
}

QWidget* offlineName(const QString& name, const QString& message = "Choose your offline mode player name")
{
    auto* dialog = new ChooseOfflineNameDialog(message);
    dialog->setUsername(name);
    return settled(dialog);
}

// The offline metadata is installed only while the panel is made and set up, and the previous
// environment returns at the end.
QWidget* filter(bool extended, bool compact)
{
    Meta::MetaEnvironment::Scoped installed(offlineMetadata());
    ModFilterWidget* panel = ModFilterWidget::create({ .meta = installedUiServices().meta }, nullptr, extended);
    // One name holds an ampersand, which Qt's button text reads as a shortcut mark unless it is
    // doubled.
    panel->setCategories({ { "adventure", "adventure" }, { "food & drink", "food" }, { "world-generation", "worldgen" } });
    if (compact)
        panel->setCompactMode(true);
    panel->resize(310, 600);
    return panel;
}

} // namespace

Meta::MetaEnvironment* offlineMetadata()
{
    // A single object shared by all callers; they borrow it and must not delete it.
    static NoMetadata metadata;
    return &metadata;
}

QWidget* progressPlain(ThemeManager&)
{
    return progress(false);
}

QWidget* progressSteps(ThemeManager&)
{
    return progress(true);
}

QWidget* newInstance(ThemeManager&)
{
    return newInstanceDialog(false);
}

QWidget* newInstanceCurseForge(ThemeManager&)
{
    return newInstanceDialog(true);
}

QWidget* newInstanceFirstSize(ThemeManager&)
{
    return newInstanceDialog(false, true);
}

QWidget* copyExt(ThemeManager&)
{
    return copyDialog("EXT", false);
}

// Btrfs can clone files and ext cannot, so this shot and the EXT one cover both cases; here hard
// links are ticked as well.
QWidget* copyBtrfsHardLinks(ThemeManager&)
{
    return copyDialog("BTRFS", true);
}

QWidget* shortcut(ThemeManager&)
{
    // Static, so the account source stays valid after this function, although it is installed only
    // until the return.
    static Accounts accounts;
    LaunchServices::Scoped installed(&accounts);
    auto* dialog = new CreateShortcutDialog({ installedUiServices().instances, installedUiServices().shortcuts, installedUiServices().launch,
                                             installedUiServices().files },
                                           fixtures().plain.get());
    // setChecked() emits toggled but not clicked, so only handlers tied to toggled respond as they
    // would to a user.
    dialog->findChild<QCheckBox*>("targetCheckbox")->setChecked(true);
    dialog->findChild<QLineEdit*>("serverAddressBox")->setText("play.example.org");
    dialog->findChild<QCheckBox*>("overrideAccountCheckbox")->setChecked(true);
    return dialog;
}

QWidget* offlineNameValid(ThemeManager&)
{
    return offlineName("Steve_42");
}

QWidget* offlineNameInvalid(ThemeManager&)
{
    // The space makes the name invalid: Minecraft names are made of letters, digits and
    // underscores.
    return offlineName("my name");
}

// The accounts page's Add Local Profile: a message of two lines.
QWidget* offlineNameLocalProfile(ThemeManager&)
{
    return offlineName("Steve_42", "Choose a local profile name. Offline profiles cannot join servers that require "
                                   "Microsoft authentication.");
}

QWidget* filterPlain(ThemeManager&)
{
    return filter(false, false);
}

QWidget* filterExtended(ThemeManager&)
{
    return filter(true, false);
}

QWidget* filterCompact(ThemeManager&)
{
    return filter(true, true);
}

QWidget* resultCards(ThemeManager&)
{
    auto* view = new QListView;
    // The view is the parent, because setModel() does not take ownership; the model is freed along
    // with the view.
    auto* model = new QStandardItemModel(view);
    const QList<std::tuple<QString, QString, bool, bool>> rows{
        { "Sodium", "A modern rendering engine for Minecraft which greatly improves frame rates and stuttering.", false,
          true },
        { "Lithium", "No-compromises game logic optimization mod. Well suited for clients and servers of all kinds.",
          true, false },
        { "Iris Shaders", "A modern shaders mod compatible with OptiFine shaders, designed for performance.", false,
          false },
    };
    for (const auto& [title, description, installed, checked] : rows) {
        auto* item = new QStandardItem;
        // The delegate finds its data by role number: title, description and installed flag at
        // UserRole + 1, 2 and 3. Changing a number here without the delegate would leave that part
        // of the card blank.
        item->setData(title, Qt::UserRole + 1);
        item->setData(description, Qt::UserRole + 2);
        item->setData(installed, Qt::UserRole + 3);
        item->setData(QIcon::fromTheme("modrinth"), Qt::DecorationRole);
        item->setCheckable(true);
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        // Only the height counts in a single-column list. Three cards of 64 make 192, which fits
        // the 220 pixels given to the view below.
        item->setSizeHint(QSize(0, 64));
        model->appendRow(item);
    }
    view->setModel(model);
    view->setIconSize(QSize(48, 48));
    // A view does not own its delegate, so the parent passed here is what frees it.
    view->setItemDelegate(new ProjectItemDelegate(view));
    // Has to follow setModel(), which replaces the selection model and would drop an earlier
    // choice. The first card is then current and ticked, the second marked installed and the third
    // plain.
    view->setCurrentIndex(model->index(0, 0));
    view->resize(520, 220);
    return view;
}

QWidget* updateOffer(ThemeManager&)
{
    // The notes are Markdown with a heading, a list and a link, so each kind of formatting appears
    // in the picture.
    return new UpdateAvailableDialog("1.2.0", "1.3.0",
                                     "## What's new\n\n* Faster instance copies\n* A download center\n\n"
                                     "See [the release page](https://example.invalid/releases).");
}

QWidget* messageBox(ThemeManager&)
{
    // Returned without exec(), which would block the run until someone pressed the button.
    return makeSelectableMessageBox(
        nullptr, "Directory unavailable",
        "The instance directory \"/mnt/games/instances\" is no longer accessible. Please choose another location.",
        QMessageBox::Warning, QMessageBox::Ok);
}

} // namespace Gallery::DialogShots
