/*
 * Builds a modal form for a launch shortcut and turns its final state into a ShortcutRequest. The
 * constructor lays out the widgets through Form, then fills them from the instance's worlds, the
 * possible save locations and the accounts. Slots are bound by object name, and those that touch
 * the join target end in stateChanged, which works out the suggested name and whether OK can be
 * pressed. Of the user's choices only the icon key is kept in a member; createShortcut reads the
 * rest back from the widgets once the dialog has been accepted, so they must still exist then.
 */
#include "ui/dialogs/CreateShortcutDialog.h"

#include "content/worlds/World.h"
#include "content/worlds/WorldList.h"
#include "core/FileSystem.h"
#include "game/MinecraftInstance.h"
#include "auth/AccountList.h"
#include "auth/MinecraftAccount.h"
#include "game/controller/LaunchServices.h"
#include "instances/BaseInstance.h"
#include "instances/IconList.h"
#include "instances/InstanceServices.h"
#include "instances/ShortcutServices.h"
#include "instances/ShortcutUtils.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/dialogs/IconPickerDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

} // namespace

// Plain pointers to the widgets, which belong to the dialog through Qt's parent tree. Deleting a
// Form frees this struct and none of the widgets.
struct CreateShortcutDialog::Form {
    QVBoxLayout* verticalLayout = nullptr;
    QToolButton* iconButton = nullptr;
    QLabel* saveToLabel = nullptr;
    QComboBox* saveTargetSelectionBox = nullptr;
    QLabel* nameLabel = nullptr;
    QLineEdit* instNameTextBox = nullptr;
    QCheckBox* overrideAccountCheckbox = nullptr;
    QGroupBox* accountOptionsGroup = nullptr;
    QComboBox* accountSelectionBox = nullptr;
    QCheckBox* targetCheckbox = nullptr;
    QGroupBox* targetOptionsGroup = nullptr;
    QRadioButton* worldTarget = nullptr;
    QComboBox* worldSelectionBox = nullptr;
    QRadioButton* serverTarget = nullptr;
    QLabel* serverLabel = nullptr;
    QLineEdit* serverAddressBox = nullptr;
    QButtonGroup* targetBtnGroup = nullptr;
    QLabel* noteLabel = nullptr;
    QLabel* noteLabel2 = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // The object name is more than a label: connectSlotsByName matches it against the
    // on_<name>_<signal> slots, so renaming a widget here without its slot silently cuts the
    // connection.
    template <class T>
    T* make(QWidget* parent, const char* name)
    {
        auto* widget = new T(parent);
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    }

    void setupUi(QDialog* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("CreateShortcutDialog"));
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->setModal(true);
        dialog->resize(450, 370);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        // Room between the sections and around them: the style's small
        // defaults packed the options edge to edge.
        verticalLayout->setContentsMargins(16, 16, 16, 16);
        verticalLayout->setSpacing(10);

        auto* iconBtnLayout = new QHBoxLayout();
        iconBtnLayout->setObjectName(QStringLiteral("iconBtnLayout"));
        iconButton = make<QToolButton>(dialog, "iconButton");
        iconButton->setIcon(QIcon(QStringLiteral(":/icons/instances/grass")));
        iconButton->setIconSize(QSize(80, 80));
        iconBtnLayout->setSpacing(12);
        iconBtnLayout->addWidget(iconButton);
        auto* iconBtnGridLayout = new QGridLayout();
        iconBtnGridLayout->setObjectName(QStringLiteral("iconBtnGridLayout"));
        saveToLabel = make<QLabel>(dialog, "saveToLabel");
        saveTargetSelectionBox = make<QComboBox>(dialog, "saveTargetSelectionBox");
        saveTargetSelectionBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        nameLabel = make<QLabel>(dialog, "nameLabel");
        instNameTextBox = make<QLineEdit>(dialog, "instNameTextBox");
        iconBtnGridLayout->addWidget(saveToLabel, 0, 0);
        iconBtnGridLayout->addWidget(saveTargetSelectionBox, 0, 1);
        iconBtnGridLayout->addWidget(nameLabel, 1, 0);
        iconBtnGridLayout->addWidget(instNameTextBox, 1, 1);
        iconBtnLayout->addLayout(iconBtnGridLayout);
        verticalLayout->addLayout(iconBtnLayout);

        overrideAccountCheckbox = make<QCheckBox>(dialog, "overrideAccountCheckbox");
        verticalLayout->addWidget(overrideAccountCheckbox);
        accountOptionsGroup = make<QGroupBox>(dialog, "accountOptionsGroup");
        // Starts disabled to match the unticked checkbox above it;
        // on_overrideAccountCheckbox_stateChanged keeps the two in step from then on.
        accountOptionsGroup->setEnabled(false);
        accountOptionsGroup->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        auto* accountOptionsLayout = new QVBoxLayout(accountOptionsGroup);
        accountOptionsLayout->setObjectName(QStringLiteral("accountOptionsLayout"));
        accountSelectionBox = make<QComboBox>(accountOptionsGroup, "accountSelectionBox");
        accountSelectionBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        accountOptionsLayout->addWidget(accountSelectionBox);
        verticalLayout->addWidget(accountOptionsGroup);

        targetCheckbox = make<QCheckBox>(dialog, "targetCheckbox");
        verticalLayout->addWidget(targetCheckbox);
        targetOptionsGroup = make<QGroupBox>(dialog, "targetOptionsGroup");
        targetOptionsGroup->setEnabled(false);
        targetOptionsGroup->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        auto* targetOptionsGridLayout = new QGridLayout(targetOptionsGroup);
        targetOptionsGridLayout->setObjectName(QStringLiteral("targetOptionsGridLayout"));
        auto* worldOverlap = new QVBoxLayout();
        worldOverlap->setObjectName(QStringLiteral("worldOverlap"));
        worldOverlap->setSpacing(0);
        worldTarget = make<QRadioButton>(targetOptionsGroup, "worldTarget");
        worldOverlap->addWidget(worldTarget);
        targetOptionsGridLayout->addLayout(worldOverlap, 0, 0);
        worldSelectionBox = make<QComboBox>(targetOptionsGroup, "worldSelectionBox");
        worldSelectionBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        targetOptionsGridLayout->addWidget(worldSelectionBox, 0, 1);
        auto* serverOverlap = new QVBoxLayout();
        serverOverlap->setObjectName(QStringLiteral("serverOverlap"));
        serverOverlap->setSpacing(0);
        serverTarget = make<QRadioButton>(targetOptionsGroup, "serverTarget");
        serverLabel = make<QLabel>(targetOptionsGroup, "serverLabel");
        // The label and the server radio button share one grid cell. A hidden widget takes no room
        // in a layout, so the constructor can show the label in place of the button when there is
        // no choice to make.
        serverLabel->hide();
        serverOverlap->addWidget(serverTarget);
        serverOverlap->addWidget(serverLabel);
        targetOptionsGridLayout->addLayout(serverOverlap, 1, 0);
        serverAddressBox = make<QLineEdit>(targetOptionsGroup, "serverAddressBox");
        targetOptionsGridLayout->addWidget(serverAddressBox, 1, 1);
        // The radio buttons exclude each other, but none is checked at first. Unless the
        // constructor checks the server one, ticking the target checkbox leaves OK disabled until
        // the user picks a kind of target.
        targetBtnGroup = new QButtonGroup(dialog);
        targetBtnGroup->setObjectName(QStringLiteral("targetBtnGroup"));
        targetBtnGroup->setExclusive(true);
        targetBtnGroup->addButton(worldTarget);
        targetBtnGroup->addButton(serverTarget);
        verticalLayout->addWidget(targetOptionsGroup);

        noteLabel = make<QLabel>(dialog, "noteLabel");
        noteLabel2 = make<QLabel>(dialog, "noteLabel2");
        verticalLayout->addWidget(noteLabel);
        verticalLayout->addWidget(noteLabel2);

        buttonBox = make<QDialogButtonBox>(dialog, "buttonBox");
        buttonBox->setOrientation(Qt::Horizontal);
        buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        verticalLayout->addWidget(buttonBox);

        dialog->setWindowTitle(CreateShortcutDialog::tr("Create Instance Shortcut"));
        saveToLabel->setText(CreateShortcutDialog::tr("Save To:"));
        nameLabel->setText(CreateShortcutDialog::tr("Name:"));
        instNameTextBox->setPlaceholderText(CreateShortcutDialog::tr("Name"));
        overrideAccountCheckbox->setText(CreateShortcutDialog::tr("Override the default account"));
        overrideAccountCheckbox->setToolTip(
            CreateShortcutDialog::tr("Use a different account than the default specified."));
        targetCheckbox->setText(CreateShortcutDialog::tr("Select a target to join on launch"));
        targetCheckbox->setToolTip(
            CreateShortcutDialog::tr("Specify a world or server to automatically join on launch."));
        worldTarget->setText(CreateShortcutDialog::tr("World:"));
        serverTarget->setText(CreateShortcutDialog::tr("Server Address:"));
        serverLabel->setText(CreateShortcutDialog::tr("Server Address:"));
        serverAddressBox->setPlaceholderText(CreateShortcutDialog::tr("Server Address"));
        noteLabel->setText(CreateShortcutDialog::tr(
            "Note: If a shortcut is moved after creation, it won't be deleted when deleting the instance."));
        noteLabel2->setText(CreateShortcutDialog::tr("You'll need to delete them manually if that is the case."));

        QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
        // Must come last, since it finds children by the names given above. From here on the slots
        // are live, so the rest of the constructor already triggers them when it checks a button
        // or fills a box.
        QMetaObject::connectSlotsByName(dialog);
    }
};

// m_instance is set in the initializer list because stateChanged reads its name and can run as
// soon as setupUi has connected the slots.
CreateShortcutDialog::CreateShortcutDialog(Services services, BaseInstance* instance, QWidget* parent)
    : QDialog(parent), ui(new Form), m_services(services), m_instance(instance)
{
    qRegisterMetaType<ShortcutTarget>("ShortcutTarget");
    ui->setupUi(this);

    m_iconKey = instance->iconKey();
    ui->iconButton->setIcon(iconFor(m_iconKey));
    ui->instNameTextBox->setPlaceholderText(instance->name());

    // Joining a world needs this trait; without it the worlds are not offered even if the instance
    // has some. A server can be chosen either way.
    m_QuickJoinSupported = instance->traits().contains(QStringLiteral("feature:is_quick_play_singleplayer"));
    QList<World> worlds;
    // An instance of another kind makes the cast null and leaves the list empty, which leads to
    // the server-only form below.
    if (auto* game = qobject_cast<MinecraftInstance*>(instance); game && game->worldList()) {
        game->worldList()->reload();
        worlds = game->worldList()->allWorlds();
    }
    if (!m_QuickJoinSupported || worlds.isEmpty()) {
        ui->worldTarget->hide();
        ui->worldSelectionBox->hide();
        // The button is checked and then hidden: isChecked still holds for a hidden button, so
        // stateChanged and createShortcut take their server branch without a special case for this
        // form.
        ui->serverTarget->setChecked(true);
        ui->serverTarget->hide();
        ui->serverLabel->show();
    }

    // In a Flatpak the two fixed locations are left out, and a location whose folder is unknown is
    // skipped as well. "Other..." is added regardless, so the box has at least one entry and index
    // 0 is valid.
    if (!(m_services.shortcuts && m_services.shortcuts->isFlatpak())) {
        if (!FS::desktopDir().isEmpty())
            ui->saveTargetSelectionBox->addItem(tr("Desktop"), QVariant::fromValue(ShortcutTarget::Desktop));
        if (!FS::applicationsDir().isEmpty())
            ui->saveTargetSelectionBox->addItem(tr("Applications"), QVariant::fromValue(ShortcutTarget::Applications));
    }
    ui->saveTargetSelectionBox->addItem(tr("Other..."), QVariant::fromValue(ShortcutTarget::Other));
    ui->saveTargetSelectionBox->setCurrentIndex(0);

    if (m_QuickJoinSupported && !worlds.isEmpty()) {
        for (World world : std::as_const(worlds)) {
            // The list reads level data in the background; a copy read here
            // fills the box at once.
            world.load();
            // The count before adding is the index of the new row, 0 for the first world. It is
            // needed because addItem stores one value, the folder name under Qt::UserRole, which
            // is WorldFolderRole; the level name has to be set separately.
            const int row = ui->worldSelectionBox->count();
            ui->worldSelectionBox->addItem(tr("%1 [%2] - Last Played: %3")
                                               .arg(world.levelName(), world.gameType().toTranslatedString(),
                                                    world.lastPlayed().toString(Qt::ISODate)),
                                           world.folderName());
            ui->worldSelectionBox->setItemData(row, world.levelName(), WorldLevelNameRole);
        }
    }

    AccountList* accounts = m_services.launch ? m_services.launch->accounts() : nullptr;
    if (accounts && accounts->count() > 0) {
        const MinecraftAccountPtr defaultAccount = accounts->defaultAccount();
        // One item is added per account, in list order, so i is also the row in the box and can be
        // used to preselect the default account. Without a default, the first row stays current.
        for (int i = 0; i < accounts->count(); ++i) {
            const MinecraftAccountPtr account = accounts->at(i);
            QString label = account->profileName();
            if (account->isInUse())
                label = tr("%1 (in use)").arg(account->profileName());
            const QPixmap face = account->getFace(64, 64);
            const QIcon icon = face.isNull() ? QIcon::fromTheme(QStringLiteral("noaccount")) : QIcon(face);
            // The item data holds the bare profile name, because the label may carry "(in use)"
            // and createShortcut passes the data on as the --profile argument.
            ui->accountSelectionBox->addItem(icon, label, account->profileName());
            if (defaultAccount && account == defaultAccount)
                ui->accountSelectionBox->setCurrentIndex(i);
        }
    } else {
        // With no account to pick, the checkbox cannot be ticked, so createShortcut adds no
        // --profile argument.
        ui->overrideAccountCheckbox->setEnabled(false);
    }
}

CreateShortcutDialog::~CreateShortcutDialog()
{
    // Frees the struct alone; the widgets go with the dialog in QWidget's destructor, which runs
    // after this one.
    delete ui;
}

void CreateShortcutDialog::on_iconButton_clicked()
{
    // The callback updates the stored key together with the button, since createShortcut reads
    // m_iconKey and not the button's picture.
    IconPickerDialog::openWithSelection({ m_services.instances, m_services.files }, this, m_iconKey,
                                        [this](const QString& key) {
                                            m_iconKey = key;
                                            ui->iconButton->setIcon(iconFor(m_iconKey));
                                        });
}

void CreateShortcutDialog::on_overrideAccountCheckbox_stateChanged(int state)
{
    // Unticking greys the group out but keeps the chosen account. That choice has no effect by
    // itself, as createShortcut tests the checkbox.
    ui->accountOptionsGroup->setEnabled(state == Qt::Checked);
}

void CreateShortcutDialog::on_targetCheckbox_stateChanged(int state)
{
    ui->targetOptionsGroup->setEnabled(state == Qt::Checked);
    // Enabling a group leaves children that were disabled explicitly as they are. Setting both
    // fields here makes just the one beside the checked radio button editable when the group
    // opens.
    ui->worldSelectionBox->setEnabled(ui->worldTarget->isChecked());
    ui->serverAddressBox->setEnabled(ui->serverTarget->isChecked());
    stateChanged();
}

// Switching between the radio buttons toggles both, so this slot and its server counterpart both
// run: one disables its field, the other enables its own. stateChanged then runs twice, which is
// harmless because it recomputes everything from the widgets.
void CreateShortcutDialog::on_worldTarget_toggled(bool checked)
{
    ui->worldSelectionBox->setEnabled(checked);
    stateChanged();
}

void CreateShortcutDialog::on_serverTarget_toggled(bool checked)
{
    ui->serverAddressBox->setEnabled(checked);
    stateChanged();
}

void CreateShortcutDialog::on_worldSelectionBox_currentIndexChanged(int)
{
    stateChanged();
}

void CreateShortcutDialog::on_serverAddressBox_textChanged(const QString&)
{
    stateChanged();
}

// Derives the suggested name and the OK button from the current widgets, keeping no state of its
// own, so it may be called at any time after setupUi. For an instance "Alpha" it suggests "Alpha",
// "Alpha - Home" for the world "Home", or "Alpha - Server localhost" for that address.
void CreateShortcutDialog::stateChanged()
{
    QString name = m_instance->name();
    const bool targeting = ui->targetCheckbox->isChecked();
    if (targeting) {
        // Both values go into one arg call, which substitutes them in a single pass. Chained calls
        // would treat a "%2" inside an instance name as a placeholder.
        if (ui->worldTarget->isChecked())
            name = tr("%1 - %2").arg(name, ui->worldSelectionBox->currentData(WorldLevelNameRole).toString());
        else if (ui->serverTarget->isChecked())
            name = tr("%1 - Server %2").arg(name, ui->serverAddressBox->text());
    }
    // Set as placeholder and not as text, so a name the user has typed is kept when the target
    // changes; createShortcut falls back to the placeholder if the field is empty.
    ui->instNameTextBox->setPlaceholderText(name);

    bool ok = true;
    if (targeting) {
        // A world target needs a selected row and a server target a non-empty address, whose form
        // is not checked here. With neither radio button checked the result is false. Without a
        // target OK stays enabled.
        ok = (ui->worldTarget->isChecked() && ui->worldSelectionBox->currentIndex() != -1)
             || (!ui->worldTarget->isChecked() && ui->serverTarget->isChecked()
                 && !ui->serverAddressBox->text().isEmpty());
    }
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(ok);
}

QIcon CreateShortcutDialog::iconFor(const QString& key) const
{
    if (auto* icons = m_services.instances ? m_services.instances->icons() : nullptr)
        return icons->getIcon(key);
    // Without an icon source the caller gets an empty icon, and the button shows no picture.
    return {};
}

CreateShortcutDialog* CreateShortcutDialog::openFor(Services services, BaseInstance* instance, QWidget* parent)
{
    auto* dialog = new CreateShortcutDialog(services, instance, parent);
    // The cast gives both branches of the conditional the common type QObject*. Nothing is written
    // from here directly: createShortcut runs in the result callback, and just for an accepted
    // result.
    openGuardedDialog(
        dialog, instance ? static_cast<QObject*>(instance) : dialog,
        [dialog](int result) {
            if (result == QDialog::Accepted)
                dialog->createShortcut();
        },
        {});
    return dialog;
}

void CreateShortcutDialog::createShortcut()
{
    QString targetString = tr("instance");
    QStringList extraArgs;
    // The target checkbox decides, not the radio buttons, which may stay checked while it is
    // unticked. In that case targetString remains "instance" and no join argument is added.
    if (ui->targetCheckbox->isChecked()) {
        if (ui->worldTarget->isChecked()) {
            targetString = tr("world");
            // The game opens a save by its folder, as the worlds page's Join does.
            extraArgs = { QStringLiteral("--world"), ui->worldSelectionBox->currentData(WorldFolderRole).toString() };
        } else if (ui->serverTarget->isChecked()) {
            targetString = tr("server");
            extraArgs = { QStringLiteral("--server"), ui->serverAddressBox->text() };
        }
    }
    const auto target = ui->saveTargetSelectionBox->currentData().value<ShortcutTarget>();
    // An untouched name field yields what stateChanged last suggested, for example "Alpha - Home".
    const QString name =
        ui->instNameTextBox->text().isEmpty() ? ui->instNameTextBox->placeholderText() : ui->instNameTextBox->text();
    // Has to follow the target branches, which assign extraArgs as a whole and would drop anything
    // added before. A world in folder "Home" with the account "Player1" gives --world, Home,
    // --profile, Player1.
    if (ui->overrideAccountCheckbox->isChecked())
        extraArgs << QStringLiteral("--profile") << ui->accountSelectionBox->currentData().toString();

    ShortcutRequest request;
    request.instance = m_instance;
    request.name = name;
    request.targetString = targetString;
    // This runs once the dialog has closed and is going: the save question
    // and the notices after it belong to the window below.
    request.parent = parentWidget() ? parentWidget() : this;
    request.extraArgs = extraArgs;
    request.iconKey = m_iconKey;
    request.target = target;
    switch (target) {
        case ShortcutTarget::Desktop:
            ShortcutUtils::createOnDesktop(request);
            break;
        case ShortcutTarget::Applications:
            ShortcutUtils::createInApplications(request);
            break;
        // Takes ShortcutTarget::Other, and with it any value that has no case of its own.
        default:
            ShortcutUtils::createAtChosenPath(request);
            break;
    }
}
