/*
 * Lets the user choose the name, group, icon and options for a copy of an instance. The widgets
 * are built first and their slots are connected by object name; the constructor then fills them
 * from the original instance and from m_selectedOptions. From there each option box writes its
 * state into m_selectedOptions, and the two update methods write the link and clone options back
 * to their boxes, so that links and clones exclude each other. Those writes can run the slots
 * again, and this ends because setting a box to the state it already has emits nothing. The caller
 * reads the result through the getters.
 */
#include "ui/dialogs/CopyInstanceDialog.h"

#include "buildconfig/BuildConfig.h"
#include "instances/BaseInstance.h"
#include "instances/IconList.h"
#include "instances/InstanceList.h"
#include "instances/InstanceServices.h"
#include "ui/dialogs/IconPickerDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Only a full tick counts: Qt::PartiallyChecked gives false, just as Qt::Unchecked does.
bool ticked(int state)
{
    return state == Qt::Checked;
}

QFrame* separator(QWidget* parent, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// Holds plain pointers only. The widgets belong to the dialog through their Qt parents, so
// deleting a Form deletes no widget. The pointers are null until setupUi has run.
struct CopyInstanceDialog::Form {
    QVBoxLayout* verticalLayout = nullptr;
    QToolButton* iconButton = nullptr;
    QLineEdit* instNameTextBox = nullptr;
    QLabel* labelVersion_3 = nullptr;
    QComboBox* groupBox = nullptr;
    QGroupBox* copyOptionsGroup = nullptr;
    QCheckBox* keepPlaytimeCheckbox = nullptr;
    QCheckBox* copyScreenshotsCheckbox = nullptr;
    QCheckBox* copySavesCheckbox = nullptr;
    QCheckBox* copyShaderPacksCheckbox = nullptr;
    QCheckBox* copyGameOptionsCheckbox = nullptr;
    QCheckBox* copyServersCheckbox = nullptr;
    QCheckBox* copyResPacksCheckbox = nullptr;
    QCheckBox* copyModsCheckbox = nullptr;
    QCheckBox* selectAllCheckbox = nullptr;
    QLabel* advancedOptionsLabel = nullptr;
    QGroupBox* linkFilesGroup = nullptr;
    QLabel* linkOptionsLabel = nullptr;
    QCheckBox* symbolicLinksCheckbox = nullptr;
    QCheckBox* recursiveLinkCheckbox = nullptr;
    QCheckBox* hardLinksCheckbox = nullptr;
    QCheckBox* dontLinkSavesCheckbox = nullptr;
    QGroupBox* horizontalGroupBox = nullptr;
    QCheckBox* useCloneCheckbox = nullptr;
    QLabel* cloneSupportedLabel = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // Makes a check box whose object name is more than a label: connectSlotsByName finds the slot
    // through it. The name "copyModsCheckbox", for example, leads to
    // on_copyModsCheckbox_stateChanged, and a changed name would leave that slot unconnected.
    QCheckBox* box(QWidget* parent, const char* name, const QString& text, const QString& tip = {})
    {
        auto* check = new QCheckBox(text, parent);
        check->setObjectName(QString::fromLatin1(name));
        if (!tip.isEmpty())
            check->setToolTip(tip);
        return check;
    }

    // Builds the widgets from top to bottom, since each addWidget or addLayout on verticalLayout
    // puts its section below the ones before. It must run once, before anything reads the
    // pointers.
    void setupUi(QDialog* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("CopyInstanceDialog"));
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->setModal(true);
        // Only a starting size; the constructor later ties the dialog to the size its layout asks
        // for.
        dialog->resize(575, 695);
        dialog->setWindowIcon(QIcon(QStringLiteral(":/icons/toolbar/copy")));
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        // Room between the sections and around them: the style's small
        // defaults packed the options edge to edge.
        verticalLayout->setContentsMargins(16, 16, 16, 16);
        verticalLayout->setSpacing(10);

        auto* iconBtnLayout = new QHBoxLayout();
        iconBtnLayout->setObjectName(QStringLiteral("iconBtnLayout"));
        // Equal expanding spacers on both sides keep the icon button in the middle.
        iconBtnLayout->addSpacerItem(new QSpacerItem(60, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        iconButton = new QToolButton(dialog);
        iconButton->setObjectName(QStringLiteral("iconButton"));
        // Stands in until the constructor sets the icon of the original instance.
        iconButton->setIcon(QIcon(QStringLiteral(":/icons/instances/grass")));
        iconButton->setIconSize(QSize(80, 80));
        iconBtnLayout->addWidget(iconButton);
        iconBtnLayout->addSpacerItem(new QSpacerItem(60, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout->addLayout(iconBtnLayout);

        instNameTextBox = new QLineEdit(dialog);
        instNameTextBox->setObjectName(QStringLiteral("instNameTextBox"));
        instNameTextBox->setPlaceholderText(CopyInstanceDialog::tr("Name"));
        verticalLayout->addWidget(instNameTextBox);
        verticalLayout->addWidget(separator(dialog, "line"));

        auto* groupDropdownLayout = new QGridLayout();
        groupDropdownLayout->setObjectName(QStringLiteral("groupDropdownLayout"));
        groupDropdownLayout->setVerticalSpacing(6);
        labelVersion_3 = new QLabel(CopyInstanceDialog::tr("&Group"), dialog);
        labelVersion_3->setObjectName(QStringLiteral("labelVersion_3"));
        groupBox = new QComboBox(dialog);
        groupBox->setObjectName(QStringLiteral("groupBox"));
        // Editable, so the user can type a group that is not in the list yet.
        groupBox->setEditable(true);
        groupBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The buddy makes the label's mnemonic, the G in "&Group", move the focus to the combo
        // box.
        labelVersion_3->setBuddy(groupBox);
        groupDropdownLayout->addWidget(labelVersion_3, 0, 0);
        groupDropdownLayout->addWidget(groupBox, 0, 1, 1, 2);
        verticalLayout->addLayout(groupDropdownLayout);

        copyOptionsGroup = new QGroupBox(CopyInstanceDialog::tr("Instance Copy Options"), dialog);
        copyOptionsGroup->setObjectName(QStringLiteral("copyOptionsGroup"));
        auto* copyOptionsLayout = new QGridLayout(copyOptionsGroup);
        copyOptionsLayout->setObjectName(QStringLiteral("copyOptionsLayout"));
        keepPlaytimeCheckbox = box(copyOptionsGroup, "keepPlaytimeCheckbox", CopyInstanceDialog::tr("Keep play time"));
        copyScreenshotsCheckbox =
            box(copyOptionsGroup, "copyScreenshotsCheckbox", CopyInstanceDialog::tr("Copy screenshots"));
        copySavesCheckbox = box(copyOptionsGroup, "copySavesCheckbox", CopyInstanceDialog::tr("Copy saves"));
        copyShaderPacksCheckbox =
            box(copyOptionsGroup, "copyShaderPacksCheckbox", CopyInstanceDialog::tr("Copy shader packs"));
        copyGameOptionsCheckbox =
            box(copyOptionsGroup, "copyGameOptionsCheckbox", CopyInstanceDialog::tr("Copy game options"),
                CopyInstanceDialog::tr("Copy the in-game options like FOV, max framerate, etc."));
        copyServersCheckbox = box(copyOptionsGroup, "copyServersCheckbox", CopyInstanceDialog::tr("Copy servers"));
        copyResPacksCheckbox =
            box(copyOptionsGroup, "copyResPacksCheckbox", CopyInstanceDialog::tr("Copy resource packs"));
        copyModsCheckbox = box(copyOptionsGroup, "copyModsCheckbox", CopyInstanceDialog::tr("Copy mods"),
                               CopyInstanceDialog::tr("Disabling this will still keep the mod loader (ex: Fabric, Quilt, etc.) but erase the mods folder and their configs."));
        selectAllCheckbox = box(copyOptionsGroup, "selectAllCheckbox", CopyInstanceDialog::tr("Select all"));
        selectAllCheckbox->setLayoutDirection(Qt::LeftToRight);
        selectAllCheckbox->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        // The row numbers only set the order; rows 0, 2 and 4 hold no widget.
        copyOptionsLayout->addWidget(keepPlaytimeCheckbox, 1, 0);
        copyOptionsLayout->addWidget(copyScreenshotsCheckbox, 1, 1);
        copyOptionsLayout->addWidget(copySavesCheckbox, 3, 0);
        copyOptionsLayout->addWidget(copyShaderPacksCheckbox, 3, 1);
        copyOptionsLayout->addWidget(copyGameOptionsCheckbox, 5, 0);
        copyOptionsLayout->addWidget(copyServersCheckbox, 5, 1);
        copyOptionsLayout->addWidget(copyResPacksCheckbox, 6, 0);
        copyOptionsLayout->addWidget(copyModsCheckbox, 6, 1);
        copyOptionsLayout->addWidget(selectAllCheckbox, 7, 1);
        verticalLayout->addWidget(copyOptionsGroup);
        verticalLayout->addWidget(separator(dialog, "line_2"));

        // Called here so that the advanced section lands between the copy options and the buttons,
        // and so that its boxes exist before the tab order and the slot connections below need
        // them.
        setupAdvancedOptions(dialog);

        buttonBox = new QDialogButtonBox(dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        buttonBox->setOrientation(Qt::Horizontal);
        // OK and Cancel end the dialog through the accepted and rejected signals below. Help does
        // neither; the constructor connects its click to help().
        buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
        verticalLayout->addWidget(buttonBox);

        dialog->setWindowTitle(CopyInstanceDialog::tr("Copy Instance"));
        QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

        // The order in which Tab moves through the dialog. Each widget named here must have been
        // created by now.
        QWidget* order[] = { iconButton,           instNameTextBox,         groupBox,
                             keepPlaytimeCheckbox, copyScreenshotsCheckbox, copySavesCheckbox,
                             copyShaderPacksCheckbox, copyGameOptionsCheckbox, copyServersCheckbox,
                             copyResPacksCheckbox, copyModsCheckbox,        symbolicLinksCheckbox,
                             recursiveLinkCheckbox, hardLinksCheckbox,      dontLinkSavesCheckbox,
                             useCloneCheckbox };
        // Starts at 1 because each step links a widget to the one before it: the first step links
        // iconButton to instNameTextBox, and the last, with i at 15 of 16 entries, links
        // dontLinkSavesCheckbox to useCloneCheckbox.
        for (size_t i = 1; i < std::size(order); ++i)
            QWidget::setTabOrder(order[i - 1], order[i]);

        // Has to come last: it looks only at children that exist now, and connects each slot named
        // on_<object>_<signal> to the child of that name. Filling the widgets afterwards therefore
        // already runs the slots.
        QMetaObject::connectSlotsByName(dialog);
    }

    // The link and clone options under "Advanced Copy Options".
    void setupAdvancedOptions(QDialog* dialog)
    {
        advancedOptionsLabel = new QLabel(CopyInstanceDialog::tr("Advanced Copy Options"), dialog);
        advancedOptionsLabel->setObjectName(QStringLiteral("advancedOptionsLabel"));
        advancedOptionsLabel->setAlignment(Qt::AlignCenter);
        verticalLayout->addWidget(advancedOptionsLabel);

        auto* copyModeLayout = new QVBoxLayout();
        copyModeLayout->setObjectName(QStringLiteral("copyModeLayout"));
        linkFilesGroup = new QGroupBox(CopyInstanceDialog::tr("Symbolic and Hard Link Options"), dialog);
        linkFilesGroup->setObjectName(QStringLiteral("linkFilesGroup"));
        linkFilesGroup->setToolTip(CopyInstanceDialog::tr("Use symbolic or hard links instead of copying files."));
        auto* linkOptionsLayout = new QVBoxLayout(linkFilesGroup);
        linkOptionsLayout->setObjectName(QStringLiteral("linkOptionsLayout"));
        linkOptionsLabel =
            new QLabel(CopyInstanceDialog::tr("Links are supported on most filesystems except FAT"), linkFilesGroup);
        linkOptionsLabel->setObjectName(QStringLiteral("linkOptionsLabel"));
        linkOptionsLabel->setAlignment(Qt::AlignCenter);
        linkOptionsLayout->addWidget(linkOptionsLabel);
        auto* linkOptionsGridLayout = new QGridLayout();
        linkOptionsGridLayout->setObjectName(QStringLiteral("linkOptionsGridLayout"));
        linkOptionsGridLayout->setContentsMargins(6, 6, 6, 6);
        symbolicLinksCheckbox = box(linkFilesGroup, "symbolicLinksCheckbox", CopyInstanceDialog::tr("Use symbolic links"),
                                    CopyInstanceDialog::tr("Use symbolic links instead of copying files."));
        recursiveLinkCheckbox =
            box(linkFilesGroup, "recursiveLinkCheckbox", CopyInstanceDialog::tr("Link files recursively"),
                CopyInstanceDialog::tr("Link each resource individually instead of linking whole folders at once"));
        hardLinksCheckbox = box(linkFilesGroup, "hardLinksCheckbox", CopyInstanceDialog::tr("Use hard links"),
                                CopyInstanceDialog::tr("Use hard links instead of copying files."));
        dontLinkSavesCheckbox = box(linkFilesGroup, "dontLinkSavesCheckbox", CopyInstanceDialog::tr("Don't link saves"),
                                    CopyInstanceDialog::tr("If \"copy saves\" is selected world save data will be copied instead of linked and thus not shared between instances."));
        // Both refine linking and mean nothing without it, so they start disabled;
        // updateLinkOptions enables them once a kind of link is ticked.
        recursiveLinkCheckbox->setEnabled(false);
        dontLinkSavesCheckbox->setEnabled(false);
        linkOptionsGridLayout->addWidget(symbolicLinksCheckbox, 2, 0);
        linkOptionsGridLayout->addWidget(recursiveLinkCheckbox, 2, 1);
        linkOptionsGridLayout->addWidget(hardLinksCheckbox, 3, 0);
        linkOptionsGridLayout->addWidget(dontLinkSavesCheckbox, 3, 1);
        linkOptionsLayout->addLayout(linkOptionsGridLayout);
        copyModeLayout->addWidget(linkFilesGroup);

        horizontalGroupBox = new QGroupBox(CopyInstanceDialog::tr("CoW (Copy-on-Write) Options"), dialog);
        horizontalGroupBox->setObjectName(QStringLiteral("horizontalGroupBox"));
        auto* useCloneLayout = new QHBoxLayout(horizontalGroupBox);
        useCloneLayout->setObjectName(QStringLiteral("useCloneLayout"));
        useCloneCheckbox = box(horizontalGroupBox, "useCloneCheckbox", CopyInstanceDialog::tr("Clone instead of copying"),
                               CopyInstanceDialog::tr("Files cloned with reflinks take up no extra space until they are modified."));
        // Disabled until the constructor knows whether the filesystem can clone.
        useCloneCheckbox->setEnabled(false);
        useCloneLayout->addWidget(useCloneCheckbox);
        useCloneLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        // This text is replaced in the constructor, once the filesystem is known, by one that
        // names it.
        cloneSupportedLabel =
            new QLabel(CopyInstanceDialog::tr("Your filesystem and/or OS doesn't support reflinks"), horizontalGroupBox);
        cloneSupportedLabel->setObjectName(QStringLiteral("cloneSupportedLabel"));
        QSizePolicy stretch(QSizePolicy::Preferred, QSizePolicy::Preferred);
        stretch.setHorizontalStretch(1);
        cloneSupportedLabel->setSizePolicy(stretch);
        cloneSupportedLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cloneSupportedLabel->setMargin(4);
        useCloneLayout->addWidget(cloneSupportedLabel);
        copyModeLayout->addWidget(horizontalGroupBox);
        verticalLayout->addLayout(copyModeLayout);
    }
};

// Builds the form, then fills it from the original instance, which must not be null. The order
// matters: the slots are connected before the values go in, and the support flags are set before
// the two update methods that read them. The instances service may be null; the group list then
// has only its empty entry.
CopyInstanceDialog::CopyInstanceDialog(Services services, BaseInstance* original, QWidget* parent, VolumeKind volumeKind)
    : QDialog(parent), ui(new Form), m_services(services), m_original(original)
{
    ui->setupUi(this);
    resize(minimumSizeHint());
    // Fixes the dialog to the layout's size hint, so the user cannot resize it and it follows its
    // contents.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    m_selectedIconKey = original->iconKey();
    ui->iconButton->setIcon(iconFor(m_selectedIconKey));
    // Setting the text also runs on_instNameTextBox_textChanged, which sets the state of the OK
    // button for a name that differs from the empty field.
    ui->instNameTextBox->setText(original->name());
    ui->instNameTextBox->setFocus();

    QStringList groups;
    QString current;
    if (auto* list = m_services.instances ? m_services.instances->instanceList() : nullptr) {
        groups = list->getGroups();
        current = list->getInstanceGroup(original->id());
    }
    // The empty entry at index 0 stands for no group, which the placeholder text shows as "No
    // group".
    groups.prepend(QString());
    ui->groupBox->addItems(groups);
    // indexOf gives -1 for a group that is not listed, and qMax turns that into 0, the empty
    // entry. With the groups A and B and the instance in B, the list is empty, A, B and the index
    // is 2.
    ui->groupBox->setCurrentIndex(qMax(0, groups.indexOf(current)));
    ui->groupBox->lineEdit()->setPlaceholderText(tr("No group"));

    // The boxes start from the options' own values, so the options remain the one source of what
    // is selected. A box whose state changes here runs its slot, which stores the value again. The
    // clone box is left to updateUseCloneCheckbox, further down.
    ui->copySavesCheckbox->setChecked(m_selectedOptions.copySaves());
    ui->keepPlaytimeCheckbox->setChecked(m_selectedOptions.keepPlaytime());
    ui->copyGameOptionsCheckbox->setChecked(m_selectedOptions.copyGameOptions());
    ui->copyResPacksCheckbox->setChecked(m_selectedOptions.copyResourcePacks());
    ui->copyShaderPacksCheckbox->setChecked(m_selectedOptions.copyShaderPacks());
    ui->copyServersCheckbox->setChecked(m_selectedOptions.copyServers());
    ui->copyModsCheckbox->setChecked(m_selectedOptions.copyMods());
    ui->copyScreenshotsCheckbox->setChecked(m_selectedOptions.copyScreenshots());
    ui->symbolicLinksCheckbox->setChecked(m_selectedOptions.linkFiles());
    ui->hardLinksCheckbox->setChecked(m_selectedOptions.useHardLinks());
    ui->recursiveLinkCheckbox->setChecked(m_selectedOptions.linkRecursively());
    ui->dontLinkSavesCheckbox->setChecked(m_selectedOptions.dontLinkSaves());

    // A volumeKind passed by the caller decides the filesystem type; without one, the volume that
    // holds the original instance is asked.
    const FS::FilesystemType kind =
        volumeKind ? volumeKind(original->instanceRoot()) : FS::statFS(original->instanceRoot()).fsType;
    // Clone and link support are separate answers for the same filesystem, so one group of options
    // may be available while the other is not.
    m_cloneSupported = FS::canCloneOnFS(kind);
    m_linkSupported = FS::canLinkOnFS(kind);
    ui->cloneSupportedLabel->setText(
        (m_cloneSupported ? tr("Reflinks are supported on %1") : tr("Reflinks aren't supported on %1"))
            .arg(FS::filesystemTypeName(kind)));

    // Only now do both support flags hold real values. These calls enable what the filesystem
    // allows and untick what it does not.
    updateLinkOptions();
    updateUseCloneCheckbox();

    auto* helpButton = ui->buttonBox->button(QDialogButtonBox::Help);
    connect(helpButton, &QPushButton::clicked, this, &CopyInstanceDialog::help);
    helpButton->setText(tr("Help"));
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
}

CopyInstanceDialog::~CopyInstanceDialog()
{
    // Frees only the pointer record; the widgets are deleted after this by the QDialog base, as
    // its children.
    delete ui;
}

// Trims as the test for the OK button does, so both judge the same text: "  My pack " comes back
// as "My pack".
QString CopyInstanceDialog::instName() const
{
    return ui->instNameTextBox->text().trimmed();
}

// Returns the text as it stands in the editable box, whether picked or typed, without trimming.
// Empty means no group.
QString CopyInstanceDialog::instGroup() const
{
    return ui->groupBox->currentText();
}

// The original's key until the icon picker gives another one.
QString CopyInstanceDialog::iconKey() const
{
    return m_selectedIconKey;
}

// A reference into the dialog, valid only while the dialog lives; copy it to keep it longer. The
// slots keep it up to date with each change, so no separate step gathers the options on OK.
const InstanceCopyOptions& CopyInstanceDialog::copyOptions() const
{
    return m_selectedOptions;
}

// Without an instances service, or without its icon list, the result is a null icon and the button
// shows no picture.
QIcon CopyInstanceDialog::iconFor(const QString& key) const
{
    if (auto* icons = m_services.instances ? m_services.instances->icons() : nullptr)
        return icons->getIcon(key);
    return {};
}

void CopyInstanceDialog::help()
{
    // The help address is a template; arg() puts the page name in its placeholder.
    QDesktopServices::openUrl(QUrl(BuildConfig.helpPageUrl.arg(QStringLiteral("instance-copy"))));
}

void CopyInstanceDialog::on_iconButton_clicked()
{
    // The current key goes along as the selection to start from. The choice comes back through the
    // callback, which has to update both the key that iconKey() returns and the picture on the
    // button, or the two would disagree.
    IconPickerDialog::openWithSelection({ m_services.instances, m_services.files }, this, m_selectedIconKey,
                                        [this](const QString& key) {
                                            m_selectedIconKey = key;
                                            ui->iconButton->setIcon(iconFor(m_selectedIconKey));
                                        });
}

void CopyInstanceDialog::on_instNameTextBox_textChanged(const QString&)
{
    // A name of spaces alone trims to nothing and disables OK, so it cannot be confirmed.
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!ui->instNameTextBox->text().trimmed().isEmpty());
}

// Covers the eight copy options and leaves links and cloning alone. Only boxes that change run
// their slots, and those slots store the options, so nothing is written to m_selectedOptions here.
// A new copy option has to be added to this list to follow "Select all".
void CopyInstanceDialog::checkAllCheckboxes(bool on)
{
    for (QCheckBox* box : { ui->keepPlaytimeCheckbox, ui->copySavesCheckbox, ui->copyGameOptionsCheckbox,
                            ui->copyResPacksCheckbox, ui->copyShaderPacksCheckbox, ui->copyServersCheckbox,
                            ui->copyModsCheckbox, ui->copyScreenshotsCheckbox })
        box->setChecked(on);
}

// Makes "Select all" show whether allTrue() holds, after a single option has changed.
void CopyInstanceDialog::updateSelectAllCheckbox()
{
    // Without the blocker, this tick would act like a click by the user. Unticking "Copy mods"
    // when all were ticked would clear "Select all", whose slot would then clear the other seven
    // boxes as well.
    const QSignalBlocker blocker(ui->selectAllCheckbox);
    ui->selectAllCheckbox->setChecked(m_selectedOptions.allTrue());
}

// Allows cloning only where the filesystem supports it and no link box is ticked. It reads the
// link boxes, not the stored options, so it reflects what the user sees.
void CopyInstanceDialog::updateUseCloneCheckbox()
{
    const bool linking = ui->symbolicLinksCheckbox->isChecked() || ui->hardLinksCheckbox->isChecked();
    ui->useCloneCheckbox->setEnabled(m_cloneSupported && !linking);
    // Uses the stored option, so a tick by the user survives only if its slot has stored it before
    // calling this. If the box does change here, its slot runs and stores the new state too.
    ui->useCloneCheckbox->setChecked(m_cloneSupported && m_selectedOptions.useClone() && !linking);
}

// Brings the four link boxes in line with the filesystem, the stored options and the clone box.
// Symbolic links, hard links and cloning exclude one another: ticking one disables the others
// until it is unticked. Slots must store their new value before calling this, because the ticks
// are written back from m_selectedOptions and an unstored click would be undone.
void CopyInstanceDialog::updateLinkOptions()
{
    const bool cloning = ui->useCloneCheckbox->isChecked();
    // Each kind of link is open only while the other is unticked. With symbolic links ticked, the
    // hard link box is disabled but the symbolic one stays enabled, so the user can still untick
    // it.
    ui->symbolicLinksCheckbox->setEnabled(m_linkSupported && !ui->hardLinksCheckbox->isChecked() && !cloning);
    ui->hardLinksCheckbox->setEnabled(m_linkSupported && !ui->symbolicLinksCheckbox->isChecked() && !cloning);
    // If one of these two calls changes a box, its slot runs this whole method again before the
    // call returns. That inner run works out the enabled states anew from the new ticks.
    ui->symbolicLinksCheckbox->setChecked(m_linkSupported && m_selectedOptions.linkFiles() && !cloning);
    ui->hardLinksCheckbox->setChecked(m_linkSupported && m_selectedOptions.useHardLinks() && !cloning);

    if (ui->symbolicLinksCheckbox->isChecked() || ui->hardLinksCheckbox->isChecked()) {
        // With hard links the recursive box stays disabled, since a hard link is made to a file
        // and not to a folder, so whole folders cannot be linked at once. With symbolic links the
        // user may choose either way.
        ui->recursiveLinkCheckbox->setEnabled(m_linkSupported && !ui->hardLinksCheckbox->isChecked());
        ui->dontLinkSavesCheckbox->setEnabled(m_linkSupported);
        ui->recursiveLinkCheckbox->setChecked(m_linkSupported && m_selectedOptions.linkRecursively());
        ui->dontLinkSavesCheckbox->setChecked(m_linkSupported && m_selectedOptions.dontLinkSaves());
    } else {
        ui->recursiveLinkCheckbox->setEnabled(false);
        ui->dontLinkSavesCheckbox->setEnabled(false);
        // Unticking a ticked box here runs its slot, which clears the stored option as well.
        // Turning links off therefore forgets both choices; turning them on again does not bring
        // them back.
        ui->recursiveLinkCheckbox->setChecked(false);
        ui->dontLinkSavesCheckbox->setChecked(false);
    }
}

void CopyInstanceDialog::on_selectAllCheckbox_stateChanged(int state)
{
    // The state is passed on by value. While the boxes change one by one, their slots may set
    // "Select all" back and forth to match allTrue(), but the loop carries on with the value the
    // user chose.
    checkAllCheckboxes(ticked(state));
}

void CopyInstanceDialog::on_copySavesCheckbox_stateChanged(int state)
{
    m_selectedOptions.setCopySaves(ticked(state));
    // Keeping saves unlinked makes sense only if saves are copied, so unticking "Copy saves"
    // unticks this box too, and its slot stores that. Ticking "Copy saves" again leaves the box as
    // it is.
    ui->dontLinkSavesCheckbox->setChecked(ticked(state) && ui->dontLinkSavesCheckbox->isChecked());
    updateSelectAllCheckbox();
}

// The pattern for the plain copy options: store first, then refresh "Select all". The order
// matters because the refresh asks m_selectedOptions, not the boxes.
void CopyInstanceDialog::on_keepPlaytimeCheckbox_stateChanged(int state)
{
    m_selectedOptions.setKeepPlaytime(ticked(state));
    updateSelectAllCheckbox();
}

void CopyInstanceDialog::on_copyGameOptionsCheckbox_stateChanged(int state)
{
    m_selectedOptions.setCopyGameOptions(ticked(state));
    updateSelectAllCheckbox();
}

void CopyInstanceDialog::on_copyResPacksCheckbox_stateChanged(int state)
{
    m_selectedOptions.setCopyResourcePacks(ticked(state));
    updateSelectAllCheckbox();
}

void CopyInstanceDialog::on_copyShaderPacksCheckbox_stateChanged(int state)
{
    m_selectedOptions.setCopyShaderPacks(ticked(state));
    updateSelectAllCheckbox();
}

void CopyInstanceDialog::on_copyServersCheckbox_stateChanged(int state)
{
    m_selectedOptions.setCopyServers(ticked(state));
    updateSelectAllCheckbox();
}

void CopyInstanceDialog::on_copyModsCheckbox_stateChanged(int state)
{
    m_selectedOptions.setCopyMods(ticked(state));
    updateSelectAllCheckbox();
}

void CopyInstanceDialog::on_copyScreenshotsCheckbox_stateChanged(int state)
{
    m_selectedOptions.setCopyScreenshots(ticked(state));
    updateSelectAllCheckbox();
}

// Stores the choice, then settles the clone box before the link boxes. On a tick,
// updateUseCloneCheckbox disables cloning, and updateLinkOptions disables hard links and opens the
// recursive and saves options.
void CopyInstanceDialog::on_symbolicLinksCheckbox_stateChanged(int state)
{
    m_selectedOptions.setLinkFiles(ticked(state));
    updateUseCloneCheckbox();
    updateLinkOptions();
}

// Like the symbolic link slot, but a tick also forces recursive linking on, because hard links
// need it.
void CopyInstanceDialog::on_hardLinksCheckbox_stateChanged(int state)
{
    m_selectedOptions.setUseHardLinks(ticked(state));
    // Has to happen before updateLinkOptions below, which disables the recursive box. The box's
    // own slot stores the option; without that, the box would end up unticked and out of the
    // user's reach.
    if (ticked(state) && !ui->recursiveLinkCheckbox->isChecked())
        ui->recursiveLinkCheckbox->setChecked(true);
    updateUseCloneCheckbox();
    updateLinkOptions();
}

// Runs for a click and also when the hard link slot or updateLinkOptions sets the box. Storing
// first keeps the following update from writing the old value back over the new one.
void CopyInstanceDialog::on_recursiveLinkCheckbox_stateChanged(int state)
{
    m_selectedOptions.setLinkRecursively(ticked(state));
    updateLinkOptions();
}

// Only stores: no other box depends on this one, so nothing needs an update.
void CopyInstanceDialog::on_dontLinkSavesCheckbox_stateChanged(int state)
{
    m_selectedOptions.setDontLinkSaves(ticked(state));
}

void CopyInstanceDialog::on_useCloneCheckbox_stateChanged(int state)
{
    // Stored as false when the filesystem cannot clone, whatever the box says, so the caller never
    // gets a clone request from this slot for such a volume.
    m_selectedOptions.setUseClone(ticked(state) && m_cloneSupported);
    updateUseCloneCheckbox();
    // On a tick this disables and unticks both link boxes; on an untick it opens them again if the
    // filesystem supports links.
    updateLinkOptions();
}
