/*
 * Builds and drives the launcher's general settings page, copying stored values into widgets on
 * construction and back again on apply. Form creates the widgets, names them and sets their texts;
 * the page owns the Form, groups the radio buttons and connects its slots through those names. The
 * widgets must therefore exist before grouping, connecting and loading can run. Folder choices
 * arrive in callbacks, and instance folders pass a further check that may ask the user first.
 * Until applySettings() runs, edits live in the widgets alone.
 */
#include "ui/pages/global/LauncherPage.h"

#include "buildconfig/BuildConfig.h"
#include "core/FileSystem.h"
#include "core/Json.h"
#include "core/settings/SettingsObject.h"
#include "ui/FileChooser.h"
#include "ui/SettingsServices.h"
#include "ui/pages/PageBoxes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Names an object and returns the same pointer with its own type, so creation, naming and
// assignment fit in one expression. The names are more than labels: connectSlotsByName() finds the
// browse, add, remove and metadata buttons by them, so renaming one of these means renaming its
// on_..._clicked slot too.
template <class T>
T* launcherPageNamed(T* object, const char* name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

}  // namespace

// Holds plain pointers to the page's widgets. The widgets belong to their Qt parents, not to this
// struct, so deleting a Form frees no widget. The pointers are null until setup() has run, and the
// other methods rely on that having happened.
struct LauncherPage::Form {
    QScrollArea* scrollArea = nullptr;
    QGroupBox* userInterfaceBox = nullptr;
    QLabel* instanceSortingLabel = nullptr;
    QRadioButton* sortByNameBtn = nullptr;
    QRadioButton* sortLastLaunchedBtn = nullptr;
    QRadioButton* sortByPlaytimeBtn = nullptr;
    QLabel* renamingBehaviorLabel = nullptr;
    QRadioButton* askToRenameDirBtn = nullptr;
    QRadioButton* alwaysRenameDirBtn = nullptr;
    QRadioButton* neverRenameDirBtn = nullptr;
    QCheckBox* preferMenuBarCheckBox = nullptr;
    QCheckBox* editInstanceOnDoubleClick = nullptr;
    // Built in every case, then hidden by the constructor when the settings service offers no
    // updater.
    QGroupBox* updateSettingsBox = nullptr;
    QCheckBox* autoUpdateCheckBox = nullptr;
    QLabel* updateIntervalLabel = nullptr;
    QSpinBox* updateIntervalSpinBox = nullptr;
    QGroupBox* foldersBox = nullptr;
    // One line of the folders grid. setup() fills all three pointers together, and the edit's text
    // is the value that gets stored.
    struct FolderRow {
        QLabel* label = nullptr;
        QLineEdit* edit = nullptr;
        QPushButton* browse = nullptr;
    };
    FolderRow inst, icons, mods, java, skins, downloads;
    QGroupBox* additionalInstDirsGroupBox = nullptr;
    QListWidget* additionalInstDirsList = nullptr;
    QPushButton* addInstDirBtn = nullptr;
    QPushButton* removeInstDirBtn = nullptr;
    QGroupBox* modsBox = nullptr;
    QCheckBox* downloadsDirWatchRecursiveCheckBox = nullptr;
    QCheckBox* downloadsDirMoveCheckBox = nullptr;
    QCheckBox* metadataEnableBtn = nullptr;
    // Visible only while metadataEnableBtn is unchecked; loadSettings() and the button's click
    // slot both keep it that way.
    QLabel* metadataWarningLabel = nullptr;
    QCheckBox* dependenciesEnableBtn = nullptr;
    QCheckBox* showModIncompatCheckBox = nullptr;
    QCheckBox* modpackUpdatePromptBtn = nullptr;
    QLabel* modUpdateChannelLabel = nullptr;
    // The index carries the meaning: 0 for every channel, 1 for release only, 2 for release and
    // beta. retranslate(), loadSettings() and applySettings() all depend on these positions, so
    // reordering the entries means changing all three.
    QComboBox* modUpdateChannelComboBox = nullptr;
    QGroupBox* instanceBox = nullptr;
    QCheckBox* downloadGameFilesBtn = nullptr;
    // Groups the console log options, namely the line limit and what to do on overflow.
    QGroupBox* groupBox_2 = nullptr;
    QLabel* lineLimitLabel = nullptr;
    QSpinBox* lineLimitSpinBox = nullptr;
    QCheckBox* checkStopLogging = nullptr;
    QGroupBox* tasksBox = nullptr;
    QLabel* numberOfConcurrentTasksLabel = nullptr;
    QSpinBox* numberOfConcurrentTasksSpinBox = nullptr;
    QLabel* numberOfConcurrentDownloadsLabel = nullptr;
    QSpinBox* numberOfConcurrentDownloadsSpinBox = nullptr;
    QLabel* networkRetryLimitLabel = nullptr;
    QSpinBox* networkRetryLimitSpinBox = nullptr;
    QLabel* timeoutSecondsLabel = nullptr;
    QSpinBox* timeoutSecondsSpinBox = nullptr;

    void setup(QWidget* page);
    void setupContentBoxes(QVBoxLayout* column, QWidget* contents);
    void retranslate();
};

// Creates the widget tree inside the given page, from the outer scroll area down to the boxes, and
// finishes by setting the texts. It is meant to run once per Form, since it installs a layout on
// the page and overwrites the pointers.
void LauncherPage::Form::setup(QWidget* page)
{
    page->setObjectName(QStringLiteral("LauncherPage"));
    page->resize(768, 796);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    scrollArea = launcherPageNamed(new QScrollArea(page), "scrollArea");
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Lets the contents follow the width of the viewport; without it they would keep their own
    // size when the window is resized.
    scrollArea->setWidgetResizable(true);
    scrollArea->setFrameShape(QFrame::NoFrame);
    // Created without a parent on purpose: setWidget() further down hands it to the scroll area,
    // which then owns it and everything built inside it.
    auto* contents = launcherPageNamed(new QWidget, "scrollAreaWidgetContents");
    auto* column = new QVBoxLayout(contents);
    // Makes a new fixed spacer 6 pixels high per call. A layout takes ownership of the item it is
    // given, so one spacer could not be shared between two places.
    auto gap = [] { return new QSpacerItem(0, 6, QSizePolicy::Minimum, QSizePolicy::Fixed); };

    userInterfaceBox = launcherPageNamed(new QGroupBox(contents), "userInterfaceBox");
    auto* ui = new QVBoxLayout(userInterfaceBox);
    instanceSortingLabel = launcherPageNamed(new QLabel(userInterfaceBox), "instanceSortingLabel");
    sortByNameBtn = launcherPageNamed(new QRadioButton(userInterfaceBox), "sortByNameBtn");
    sortLastLaunchedBtn = launcherPageNamed(new QRadioButton(userInterfaceBox), "sortLastLaunchedBtn");
    sortByPlaytimeBtn = launcherPageNamed(new QRadioButton(userInterfaceBox), "sortByPlaytimeBtn");
    renamingBehaviorLabel = launcherPageNamed(new QLabel(userInterfaceBox), "renamingBehaviorLabel");
    askToRenameDirBtn = launcherPageNamed(new QRadioButton(userInterfaceBox), "askToRenameDirBtn");
    alwaysRenameDirBtn = launcherPageNamed(new QRadioButton(userInterfaceBox), "alwaysRenameDirBtn");
    neverRenameDirBtn = launcherPageNamed(new QRadioButton(userInterfaceBox), "neverRenameDirBtn");
    preferMenuBarCheckBox = launcherPageNamed(new QCheckBox(userInterfaceBox), "preferMenuBarCheckBox");
    editInstanceOnDoubleClick = launcherPageNamed(new QCheckBox(userInterfaceBox), "editInstanceOnDoubleClick");
    ui->addWidget(instanceSortingLabel);
    ui->addWidget(sortByNameBtn);
    ui->addWidget(sortLastLaunchedBtn);
    ui->addWidget(sortByPlaytimeBtn);
    ui->addItem(gap());
    ui->addWidget(renamingBehaviorLabel);
    ui->addWidget(askToRenameDirBtn);
    ui->addWidget(alwaysRenameDirBtn);
    ui->addWidget(neverRenameDirBtn);
    ui->addItem(gap());
    ui->addWidget(preferMenuBarCheckBox);
    ui->addWidget(editInstanceOnDoubleClick);
    column->addWidget(userInterfaceBox);

    updateSettingsBox = launcherPageNamed(new QGroupBox(contents), "updateSettingsBox");
    auto* update = new QGridLayout(updateSettingsBox);
    autoUpdateCheckBox = launcherPageNamed(new QCheckBox(updateSettingsBox), "autoUpdateCheckBox");
    update->addWidget(autoUpdateCheckBox, 0, 0, 1, 2);
    auto* intervalRow = new QHBoxLayout;
    updateIntervalLabel = launcherPageNamed(new QLabel(updateSettingsBox), "updateIntervalLabel");
    updateIntervalSpinBox = launcherPageNamed(new QSpinBox(updateSettingsBox), "updateIntervalSpinBox");
    // Hours, from 0 to 168, which is 7 days of 24. The minimum has a special role, because
    // retranslate() gives the box a special value text that Qt shows in place of the number at the
    // minimum: 0 reads "On Launch" while 1 reads "Every 1 hours". A stored interval of 200 hours
    // would be clamped to 168 on loading.
    updateIntervalSpinBox->setRange(0, 168);
    // Buddies send the label's mnemonic key to the linked input; a label without an ampersand in
    // its text gains no shortcut from this.
    updateIntervalLabel->setBuddy(updateIntervalSpinBox);
    intervalRow->addWidget(updateIntervalLabel);
    intervalRow->addWidget(updateIntervalSpinBox);
    intervalRow->addStretch();
    update->addLayout(intervalRow, 1, 0, 1, 2);
    column->addWidget(updateSettingsBox);

    foldersBox = launcherPageNamed(new QGroupBox(contents), "foldersBox");
    auto* folders = new QGridLayout(foldersBox);
    // Shared with the lambda by reference and raised after each call, so the order of the calls
    // below decides the order on screen: the instance folder lands in grid row 0, downloads in row
    // 5.
    int row = 0;
    auto folderRow = [&](FolderRow& r, const char* label, const char* edit, const char* browse) {
        r.label = launcherPageNamed(new QLabel(foldersBox), label);
        r.edit = launcherPageNamed(new QLineEdit(foldersBox), edit);
        r.browse = launcherPageNamed(new QPushButton(foldersBox), browse);
        r.label->setBuddy(r.edit);
        folders->addWidget(r.label, row, 0);
        folders->addWidget(r.edit, row, 1);
        folders->addWidget(r.browse, row, 2);
        ++row;
    };
    // The third name of each call must match a slot: "instDirBrowseBtn" is what ties this button
    // to on_instDirBrowseBtn_clicked().
    folderRow(inst, "labelInstDir", "instDirTextBox", "instDirBrowseBtn");
    folderRow(icons, "labelIconsDir", "iconsDirTextBox", "iconsDirBrowseBtn");
    folderRow(mods, "labelModsDir", "modsDirTextBox", "modsDirBrowseBtn");
    folderRow(java, "labelJavaDir", "javaDirTextBox", "javaDirBrowseBtn");
    folderRow(skins, "labelSkinsDir", "skinsDirTextBox", "skinsDirBrowseBtn");
    folderRow(downloads, "labelDownloadsDir", "downloadsDirTextBox", "downloadsDirBrowseBtn");
    column->addWidget(foldersBox);

    additionalInstDirsGroupBox = launcherPageNamed(new QGroupBox(contents), "additionalInstDirsGroupBox");
    auto* extra = new QVBoxLayout(additionalInstDirsGroupBox);
    additionalInstDirsList = launcherPageNamed(new QListWidget(additionalInstDirsGroupBox), "additionalInstDirsList");
    additionalInstDirsList->setAccessibleName(QCoreApplication::translate("LauncherPage", "Additional instance folders"));
    extra->addWidget(additionalInstDirsList);
    auto* extraButtons = new QHBoxLayout;
    addInstDirBtn = launcherPageNamed(new QPushButton(additionalInstDirsGroupBox), "addInstDirBtn");
    removeInstDirBtn = launcherPageNamed(new QPushButton(additionalInstDirsGroupBox), "removeInstDirBtn");
    extraButtons->addWidget(addInstDirBtn);
    extraButtons->addWidget(removeInstDirBtn);
    extraButtons->addStretch();
    extra->addLayout(extraButtons);
    column->addWidget(additionalInstDirsGroupBox);

    // Must come before the tab order below, which uses widgets created in this call.
    setupContentBoxes(column, contents);

    // Has to precede the tab order: setTabOrder() needs both widgets in the same window, and until
    // this call the contents are a separate tree with no parent.
    scrollArea->setWidget(contents);
    pageLayout->addWidget(scrollArea);

    // Keyboard focus order, kept apart from creation order. A new entry can be inserted anywhere
    // in the list, provided its pointer is already set here.
    QWidget* order[] = { scrollArea, sortByNameBtn, sortLastLaunchedBtn, sortByPlaytimeBtn, askToRenameDirBtn, alwaysRenameDirBtn,
                         neverRenameDirBtn, preferMenuBarCheckBox, editInstanceOnDoubleClick, autoUpdateCheckBox,
                         updateIntervalSpinBox, inst.edit, inst.browse, icons.edit, icons.browse, this->mods.edit,
                         this->mods.browse, java.edit, java.browse, skins.edit, skins.browse, downloads.edit, downloads.browse,
                         additionalInstDirsList, addInstDirBtn, removeInstDirBtn, downloadsDirWatchRecursiveCheckBox,
                         downloadsDirMoveCheckBox, metadataEnableBtn, dependenciesEnableBtn, showModIncompatCheckBox,
                         modpackUpdatePromptBtn, downloadGameFilesBtn, lineLimitSpinBox, checkStopLogging,
                         numberOfConcurrentTasksSpinBox, numberOfConcurrentDownloadsSpinBox, networkRetryLimitSpinBox,
                         timeoutSecondsSpinBox };
    // Links neighbours pairwise, starting at 1 so that i - 1 stays valid. The first pass ties the
    // scroll area to sortByNameBtn, the next ties sortByNameBtn to sortLastLaunchedBtn, and so on;
    // the pairs form a chain only because they are linked from first to last.
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // Comes last because it writes to widgets from both setup methods.
    retranslate();
}


// The mods, instance, game files and task boxes, below the folders.
void LauncherPage::Form::setupContentBoxes(QVBoxLayout* column, QWidget* contents)
{
    modsBox = launcherPageNamed(new QGroupBox(contents), "modsBox");
    // Inside this function the name means the box's layout and hides the member folder row of the
    // same name; reaching that row from here would take this->mods.
    auto* mods = new QVBoxLayout(modsBox);
    downloadsDirWatchRecursiveCheckBox = launcherPageNamed(new QCheckBox(modsBox), "downloadsDirWatchRecursiveCheckBox");
    downloadsDirMoveCheckBox = launcherPageNamed(new QCheckBox(modsBox), "downloadsDirMoveCheckBox");
    metadataEnableBtn = launcherPageNamed(new QCheckBox(modsBox), "metadataEnableBtn");
    metadataWarningLabel = launcherPageNamed(new QLabel(modsBox), "metadataWarningLabel");
    // The warning is a long sentence; wrapping keeps it from forcing a large minimum width on the
    // page.
    metadataWarningLabel->setWordWrap(true);
    metadataWarningLabel->setTextFormat(Qt::RichText);
    dependenciesEnableBtn = launcherPageNamed(new QCheckBox(modsBox), "dependenciesEnableBtn");
    showModIncompatCheckBox = launcherPageNamed(new QCheckBox(modsBox), "showModIncompatCheckBox");
    modpackUpdatePromptBtn = launcherPageNamed(new QCheckBox(modsBox), "modpackUpdatePromptBtn");
    // The element type is spelled out because the list mixes QCheckBox and QLabel pointers, from
    // which no common type would be deduced. List order is the order on screen.
    for (QWidget* w : std::initializer_list<QWidget*>{ downloadsDirWatchRecursiveCheckBox, downloadsDirMoveCheckBox, metadataEnableBtn,
                                                       metadataWarningLabel, dependenciesEnableBtn, showModIncompatCheckBox,
                                                       modpackUpdatePromptBtn })
        mods->addWidget(w);
    auto* channelRow = new QHBoxLayout;
    modUpdateChannelLabel = launcherPageNamed(new QLabel(modsBox), "modUpdateChannelLabel");
    modUpdateChannelComboBox = launcherPageNamed(new QComboBox(modsBox), "modUpdateChannelComboBox");
    // Three empty entries reserve the positions, since setItemText() in retranslate() changes
    // existing items only and would do nothing for a missing index. Filling texts in place also
    // keeps the current selection when the language changes.
    modUpdateChannelComboBox->addItems({ QString(), QString(), QString() });
    modUpdateChannelLabel->setBuddy(modUpdateChannelComboBox);
    channelRow->addWidget(modUpdateChannelLabel);
    channelRow->addWidget(modUpdateChannelComboBox);
    channelRow->addStretch();
    mods->addLayout(channelRow);
    column->addWidget(modsBox);

    instanceBox = launcherPageNamed(new QGroupBox(contents), "instanceBox");
    auto* creation = new QVBoxLayout(instanceBox);
    downloadGameFilesBtn = launcherPageNamed(new QCheckBox(instanceBox), "downloadGameFilesBtn");
    creation->addWidget(downloadGameFilesBtn);
    column->addWidget(instanceBox);

    groupBox_2 = launcherPageNamed(new QGroupBox(contents), "groupBox_2");
    auto* console = new QFormLayout(groupBox_2);
    console->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lineLimitLabel = launcherPageNamed(new QLabel(groupBox_2), "lineLimitLabel");
    lineLimitSpinBox = launcherPageNamed(new QSpinBox(groupBox_2), "lineLimitSpinBox");
    // Loading clamps to this range: a stored limit of 5000 would show as 10000, and the next apply
    // would write 10000 back.
    lineLimitSpinBox->setRange(10000, 1000000);
    lineLimitSpinBox->setSingleStep(10000);
    // Stands only until loadSettings() sets the stored limit; it remains when there is no global
    // settings object.
    lineLimitSpinBox->setValue(100000);
    lineLimitLabel->setBuddy(lineLimitSpinBox);
    console->addRow(lineLimitLabel, lineLimitSpinBox);
    checkStopLogging = launcherPageNamed(new QCheckBox(groupBox_2), "checkStopLogging");
    console->addRow(checkStopLogging);
    column->addWidget(groupBox_2);

    tasksBox = launcherPageNamed(new QGroupBox(contents), "tasksBox");
    auto* tasks = new QGridLayout(tasksBox);
    // Takes the pointers by reference so that it can fill the Form's own members; passed by value,
    // they would stay null and retranslate() would crash. Only the minimum is set, which leaves
    // Qt's default maximum of 99: a stored value of 150 would load as 99.
    auto taskRow = [&](int r, QLabel*& label, const char* labelName, QSpinBox*& box, const char* boxName, int minimum) {
        label = launcherPageNamed(new QLabel(tasksBox), labelName);
        box = launcherPageNamed(new QSpinBox(tasksBox), boxName);
        box->setMinimumWidth(60);
        box->setMinimum(minimum);
        label->setBuddy(box);
        tasks->addWidget(label, r, 0);
        tasks->addWidget(box, r, 1);
    };
    // Both concurrency limits start at 1, so that zero parallel work cannot be chosen, whereas the
    // retry limit and the timeout accept 0.
    taskRow(0, numberOfConcurrentTasksLabel, "numberOfConcurrentTasksLabel", numberOfConcurrentTasksSpinBox,
            "numberOfConcurrentTasksSpinBox", 1);
    taskRow(1, numberOfConcurrentDownloadsLabel, "numberOfConcurrentDownloadsLabel", numberOfConcurrentDownloadsSpinBox,
            "numberOfConcurrentDownloadsSpinBox", 1);
    taskRow(2, networkRetryLimitLabel, "networkRetryLimitLabel", networkRetryLimitSpinBox, "networkRetryLimitSpinBox", 0);
    taskRow(3, timeoutSecondsLabel, "timeoutSecondsLabel", timeoutSecondsSpinBox, "timeoutSecondsSpinBox", 0);
    // An expanding third column takes up the spare width, which keeps the labels and number boxes
    // together on the left.
    tasks->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    column->addWidget(tasksBox);
    // Pushes the boxes to the top when the page is taller than its contents.
    column->addStretch();
}

// Sets the visible texts and leaves values, check states and selections alone, so it can run again
// after a language change without losing unsaved edits. As a member of a nested struct it finds
// LauncherPage's tr(), so the strings are looked up in that class's translation context.
void LauncherPage::Form::retranslate()
{
    userInterfaceBox->setTitle(tr("User Interface"));
    instanceSortingLabel->setText(tr("Instance Sorting"));
    sortByNameBtn->setText(tr("By &name"));
    sortLastLaunchedBtn->setText(tr("&By last launched"));
    sortByPlaytimeBtn->setText(tr("By total time &played"));
    renamingBehaviorLabel->setText(tr("Instance Renaming"));
    askToRenameDirBtn->setText(tr("Ask what to do"));
    alwaysRenameDirBtn->setText(tr("Always rename the folder"));
    neverRenameDirBtn->setText(tr("Never rename the folder"));
    preferMenuBarCheckBox->setText(tr("&Replace toolbar with menubar"));
    preferMenuBarCheckBox->setToolTip(tr("The menubar is more friendly for keyboard-driven interaction."));
    editInstanceOnDoubleClick->setText(tr("&Open Edit window on instance double-click"));
    editInstanceOnDoubleClick->setToolTip(tr("Opens the edit instance window on double-clicking an instance instead of running the instance."));
    updateSettingsBox->setTitle(tr("Updater"));
    autoUpdateCheckBox->setText(tr("Check for updates automatically"));
    updateIntervalLabel->setText(tr("How Often?"));
    updateIntervalSpinBox->setPrefix(tr("Every "));
    updateIntervalSpinBox->setSuffix(tr(" hours"));
    // Shown instead of prefix, number and suffix while the value equals the minimum, here 0.
    updateIntervalSpinBox->setSpecialValueText(tr("On Launch"));
    updateIntervalSpinBox->setToolTip(tr("Set to 0 to only check on launch"));
    foldersBox->setTitle(tr("Folders"));
    inst.label->setText(tr("I&nstances:"));
    icons.label->setText(tr("Instance &Icons:"));
    mods.label->setText(tr("&Mods (Quick Access):"));
    java.label->setText(tr("&Auto Downloaded Java:"));
    java.label->setToolTip(tr("Folder where Quorvale Launcher stores automatically downloaded Java versions. Do NOT set this to your system Java installation."));
    skins.label->setText(tr("&Skins:"));
    downloads.label->setText(tr("&Downloads:"));
    // Runs after the labels have their texts, because the accessible name is built from them:
    // "I&nstances:" loses its ampersand and gives "Browse Instances:". This lets a screen reader
    // tell six buttons apart that all show "Browse".
    for (FolderRow* r : { &inst, &icons, &mods, &java, &skins, &downloads }) {
        r->browse->setText(tr("Browse"));
        r->browse->setAccessibleName(tr("Browse") + QLatin1Char(' ') + r->label->text().remove(QLatin1Char('&')));
    }
    additionalInstDirsGroupBox->setTitle(tr("Additional Instance Folders"));
    addInstDirBtn->setText(tr("Add"));
    removeInstDirBtn->setText(tr("Remove"));
    modsBox->setTitle(tr("Mods and Modpacks"));
    downloadsDirWatchRecursiveCheckBox->setText(tr("Check &subfolders for blocked mods"));
    downloadsDirWatchRecursiveCheckBox->setToolTip(
        tr("When enabled, in addition to the downloads folder, its sub folders will also be searched when looking for resources (e.g. when looking for blocked mods on CurseForge)."));
    downloadsDirMoveCheckBox->setText(tr("Move blocked mods instead of copying them"));
    downloadsDirMoveCheckBox->setToolTip(tr("When enabled, it will move blocked resources instead of copying them."));
    metadataEnableBtn->setText(tr("Keep track of mod metadata"));
    metadataEnableBtn->setToolTip(tr("Store version information provided by mod providers (like Modrinth or CurseForge) for mods."));
    // The two-argument arg() replaces both markers in a single pass, so a percent sign inside a
    // translated string is not mistaken for another marker.
    metadataWarningLabel->setText(
        QStringLiteral("<html><head/><body><p><span style=\" font-weight:600; color:#f5c211;\">%1</span><span style=\" color:#f5c211;\">%2</span></p></body></html>")
            .arg(tr("Warning"), tr(": Disabling mod metadata may also disable some QoL features, such as mod updating!")));
    dependenciesEnableBtn->setText(tr("Install dependencies automatically"));
    dependenciesEnableBtn->setToolTip(tr("Automatically detect, install, and update mod dependencies."));
    showModIncompatCheckBox->setText(tr("Detect and show mod incompatibilities (experimental)"));
    showModIncompatCheckBox->setToolTip(tr("Currently this just shows mods which are not marked as compatible with the current Minecraft version."));
    modpackUpdatePromptBtn->setText(tr("Suggest to update an existing instance during modpack installation"));
    modpackUpdatePromptBtn->setToolTip(tr("When creating a new modpack instance, suggest updating an existing instance instead."));
    modUpdateChannelLabel->setText(tr("Mod Update Channel:"));
    const QString channelTip = tr("Select the preferred release channel when checking for mod updates.");
    modUpdateChannelLabel->setToolTip(channelTip);
    modUpdateChannelComboBox->setToolTip(channelTip);
    // The positions must agree with the index mapping in loadSettings() and applySettings().
    modUpdateChannelComboBox->setItemText(0, tr("All (Release, Beta, Alpha)"));
    modUpdateChannelComboBox->setItemText(1, tr("Release only"));
    modUpdateChannelComboBox->setItemText(2, tr("Release and Beta"));
    instanceBox->setTitle(tr("Instance Creation"));
    downloadGameFilesBtn->setText(tr("Download game files during instance creation"));
    downloadGameFilesBtn->setToolTip(tr("Downloads required game files while creating the instance. Disable this to skip the initial download and fetch files when the instance is launched instead."));
    groupBox_2->setTitle(tr("Console"));
    lineLimitLabel->setText(tr("Log History &Limit:"));
    lineLimitSpinBox->setSuffix(tr(" lines"));
    checkStopLogging->setText(tr("&Stop logging when log overflows"));
    tasksBox->setTitle(tr("Tasks"));
    numberOfConcurrentTasksLabel->setText(tr("Concurrent Task Limit:"));
    numberOfConcurrentDownloadsLabel->setText(tr("Concurrent Download Limit:"));
    networkRetryLimitLabel->setText(tr("Network Retry Limit:"));
    timeoutSecondsLabel->setText(tr("HTTP Timeout:"));
    timeoutSecondsLabel->setToolTip(tr("Seconds to wait until the requests are terminated"));
    timeoutSecondsSpinBox->setSuffix(tr("s"));
}

// Both services must be present. The assertion checks this in debug builds only, and later code
// dereferences the pointers directly.
LauncherPage::LauncherPage(Services services, QWidget* parent) : QWidget(parent), m_services(services), ui(new Form)
{
    Q_ASSERT(m_services.settings && m_services.files);
    ui->setup(this);
    // Both sets of radio buttons share one parent widget, and Qt makes such siblings mutually
    // exclusive by default. Without two separate groups, picking a renaming mode would clear the
    // sorting mode. The groups are owned by the page, and loading and saving read the buttons
    // rather than the group ids.
    auto* sortingModeGroup = launcherPageNamed(new QButtonGroup(this), "sortingModeGroup");
    sortingModeGroup->addButton(ui->sortByNameBtn, 0);
    sortingModeGroup->addButton(ui->sortLastLaunchedBtn, 1);
    sortingModeGroup->addButton(ui->sortByPlaytimeBtn, 2);
    auto* renamingBehaviorGroup = launcherPageNamed(new QButtonGroup(this), "renamingBehaviorGroup");
    for (QRadioButton* button : { ui->askToRenameDirBtn, ui->alwaysRenameDirBtn, ui->neverRenameDirBtn })
        renamingBehaviorGroup->addButton(button);
    // Connects slots of the form on_<object name>_<signal> to child objects, so it works only
    // after setup() has created and named them. It should run once, as a repeat would connect the
    // slots again and one click would open two choosers.
    QMetaObject::connectSlotsByName(this);
    loadSettings();
    // The updater is optional; loadSettings() and applySettings() make the same test and skip its
    // two values when it is absent.
    if (!m_services.settings->updater())
        ui->updateSettingsBox->hide();
}

// Frees the Form alone; the widgets it points to are destroyed afterwards by the QWidget base as
// children of the page. No member may use the Form past this point.
LauncherPage::~LauncherPage()
{
    delete ui;
}

// Always reports success, also when applySettings() found no global settings and stored nothing.
bool LauncherPage::apply()
{
    applySettings();
    return true;
}

void LauncherPage::retranslate()
{
    ui->retranslate();
}

// Shared by the folders that need no instance path check. The current text is handed to the
// chooser, and the edit changes only if the answer names an existing folder; an empty or missing
// path leaves it untouched. The callback captures just the edit, which is also passed along as the
// object the answer is for.
void LauncherPage::browseFolder(const QString& caption, QLineEdit* target)
{
    m_services.files->chooseFolder(this, caption, target->text(), target, [target](const QString& chosen) {
        if (chosen.isEmpty() || !QDir(chosen).exists())
            return;
        target->setText(FS::relativeToWorkingDir(chosen));
    });
}

// Differs from browseFolder() in that the new path must first get through checkInstancePath(); the
// edit is written in the callback, so a declined question leaves the old path in place.
void LauncherPage::on_instDirBrowseBtn_clicked()
{
    QLineEdit* target = ui->inst.edit;
    m_services.files->chooseFolder(this, tr("Instance Folder"), target->text(), this, [this, target](const QString& chosen) {
        if (chosen.isEmpty() || !QDir(chosen).exists())
            return;
        const QString stored = FS::relativeToWorkingDir(chosen);
        // Both forms are passed on: the stored form ends up in the settings, while the Flatpak
        // test needs the path as it was chosen.
        checkInstancePath(chosen, stored, [target, stored] { target->setText(stored); });
    });
}

// Adds a folder to the list after three hurdles: it must exist, differ from the primary folder and
// not be listed yet. Only then does checkInstancePath() run, so nobody is asked about a path that
// would be turned down anyway.
void LauncherPage::on_addInstDirBtn_clicked()
{
    m_services.files->chooseFolder(this, tr("Additional Instance Folder"), QString(), this, [this](const QString& chosen) {
        if (chosen.isEmpty() || !QDir(chosen).exists())
            return;
        const QString stored = FS::relativeToWorkingDir(chosen);
        // Reads the edit rather than the saved setting, so a primary folder changed but not yet
        // applied already counts. Both paths go through the same conversion, since comparing a
        // converted path with an unconverted one could miss a match.
        const QString primary = FS::relativeToWorkingDir(ui->inst.edit->text());
        if (stored == primary) {
            showNotice(new QMessageBox(QMessageBox::Warning, tr("Duplicate directory"),
                                       tr("This is already your primary instance directory."), QMessageBox::Ok, this));
            return;
        }
        // MatchFixedString compares whole strings and ignores case, so "Games/A" counts as present
        // when "games/a" is listed.
        if (!ui->additionalInstDirsList->findItems(stored, Qt::MatchFixedString).isEmpty()) {
            showNotice(new QMessageBox(QMessageBox::Warning, tr("Duplicate directory"),
                                       tr("This directory has already been added."), QMessageBox::Ok, this));
            return;
        }
        checkInstancePath(chosen, stored, [this, stored] {
            // Added meanwhile by another answer: once is enough.
            if (ui->additionalInstDirsList->findItems(stored, Qt::MatchFixedString).isEmpty())
                ui->additionalInstDirsList->addItem(stored);
        });
    });
}

void LauncherPage::on_removeInstDirBtn_clicked()
{
    // Deleting a QListWidgetItem also takes it out of its list. selectedItems() returns a separate
    // list of pointers, so the loop is not disturbed as the selection shrinks.
    qDeleteAll(ui->additionalInstDirsList->selectedItems());
}

void LauncherPage::on_modsDirBrowseBtn_clicked()
{
    browseFolder(tr("Mods Folder"), ui->mods.edit);
}

void LauncherPage::on_iconsDirBrowseBtn_clicked()
{
    browseFolder(tr("Icons Folder"), ui->icons.edit);
}

void LauncherPage::on_downloadsDirBrowseBtn_clicked()
{
    browseFolder(tr("Downloads Folder"), ui->downloads.edit);
}

void LauncherPage::on_javaDirBrowseBtn_clicked()
{
    browseFolder(tr("Java Folder"), ui->java.edit);
}

void LauncherPage::on_skinsDirBrowseBtn_clicked()
{
    browseFolder(tr("Skins Folder"), ui->skins.edit);
}

// Reacts to user clicks only. setChecked() does not emit clicked, which is why loadSettings() sets
// the label's visibility itself.
void LauncherPage::on_metadataEnableBtn_clicked()
{
    ui->metadataWarningLabel->setHidden(ui->metadataEnableBtn->isChecked());
}

// Runs onUsable at once when the path raises no question, and otherwise hands it to a question box
// to be run on Ok. The caller must therefore not assume that the work is done on return. At most
// one question is asked: a path that fails both tests gets only the first.
void LauncherPage::checkInstancePath(const QString& chosen, const QString& stored, std::function<void()> onUsable)
{
    // No parent window: the settings window may close before the answer.
    auto ask = [this, &onUsable](const QString& text, const QString& question) {
        auto* box = new QMessageBox;
        box->setObjectName(QStringLiteral("instancePathQuestion"));
        box->setText(text);
        box->setInformativeText(question);
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        // Moves the callback out of the parameter, leaving it unusable here; that is why both uses
        // of this lambda return immediately.
        confirmThen(box, this, std::move(onUsable), QMessageBox::Ok);
    };
    if (FS::hasProblematicJavaPathChars(QDir(stored)))
        return ask(tr("You're trying to specify an instance folder which's path contains at least one '!'. Java is known to cause problems if that is the case, your instances (probably) won't start!"),
                   tr("Do you really want to use this path? Selecting \"No\" will close this and not alter your instance path."));
    // Outside Flatpak the next test has no meaning, so the path is accepted here.
    if (!m_services.settings->isFlatpak()) {
        onUsable();
        return;
    }
    // Tests the chosen path, not the stored one, because the stored form may have become relative
    // and lost its leading "/run/user". For example, "/run/user/1000/doc/x" triggers the question
    // and "/home/x" does not.
    if (chosen.startsWith(QLatin1String("/run/user")))
        return ask(tr("You're trying to specify an instance folder which was granted temporarily via Flatpak.\nThis is known to cause "
                      "problems. After a restart the launcher might break, because it will no longer have access to that "
                      "directory.\n\nGranting %1 access to it via Flatseal is recommended.")
                       .arg(BuildConfig.launcherDisplayName()),
                   tr("Do you want to proceed anyway?"));
    onUsable();
}

// Fills the widgets from the stored values. Without a global settings object it returns early,
// leaving the widgets as setup() made them. Its keys and conversions mirror applySettings(), so a
// change to one needs the matching change in the other.
void LauncherPage::loadSettings()
{
    SettingsObject* settings = m_services.settings->globalSettings();
    if (!settings)
        return;
    auto get = [settings](const char* key) { return settings->get(QLatin1String(key)); };

    if (SettingsServices::Updater* updater = m_services.settings->updater()) {
        ui->autoUpdateCheckBox->setChecked(updater->getAutomaticallyChecksForUpdates());
        // The updater counts in seconds and the box in whole hours, with the fraction cut off:
        // 86400 gives 24, while 5400 gives 1 and is written back as 3600 on apply.
        ui->updateIntervalSpinBox->setValue(static_cast<int>(updater->getUpdateCheckInterval() / 3600.0));
    }
    ui->preferMenuBarCheckBox->setChecked(get("MenuBarInsteadOfToolBar").toBool());
    ui->numberOfConcurrentTasksSpinBox->setValue(get("NumberOfConcurrentTasks").toInt());
    ui->numberOfConcurrentDownloadsSpinBox->setValue(get("NumberOfConcurrentDownloads").toInt());
    ui->networkRetryLimitSpinBox->setValue(get("NetworkRetryLimit").toInt());
    ui->timeoutSecondsSpinBox->setValue(get("RequestTimeout").toInt());
    ui->lineLimitSpinBox->setValue(get("ConsoleMaxLines").toInt());
    ui->checkStopLogging->setChecked(get("ConsoleOverflowStop").toBool());
    ui->inst.edit->setText(get("InstanceDir").toString());
    // addItems() appends, so the list is emptied first to keep a repeated load from doubling the
    // entries.
    ui->additionalInstDirsList->clear();
    ui->additionalInstDirsList->addItems(get("AdditionalInstanceDirs").toStringList());
    ui->mods.edit->setText(get("CentralModsDir").toString());
    ui->icons.edit->setText(get("IconsDir").toString());
    ui->downloads.edit->setText(get("DownloadsDir").toString());
    ui->skins.edit->setText(get("SkinsDir").toString());
    ui->java.edit->setText(get("JavaDir").toString());
    ui->downloadsDirWatchRecursiveCheckBox->setChecked(get("DownloadsDirWatchRecursive").toBool());
    ui->downloadsDirMoveCheckBox->setChecked(get("MoveModsFromDownloadsDir").toBool());

    // Anything other than the two known values, including an empty string, selects sorting by
    // name, so one button is always checked.
    const QString sorting = get("InstSortMode").toString();
    if (sorting == QLatin1String("LastLaunch"))
        ui->sortLastLaunchedBtn->setChecked(true);
    else if (sorting == QLatin1String("Playtime"))
        ui->sortByPlaytimeBtn->setChecked(true);
    else
        ui->sortByNameBtn->setChecked(true);
    ui->editInstanceOnDoubleClick->setChecked(get("EditInstanceOnDoubleClick").toBool());

    // Unlike sorting, this has no fallback: an unknown value checks none of the three buttons on a
    // new page, and applySettings() then leaves the stored value alone.
    const QString renaming = get("InstRenamingMode").toString();
    ui->askToRenameDirBtn->setChecked(renaming == QLatin1String("AskEverytime"));
    ui->alwaysRenameDirBtn->setChecked(renaming == QLatin1String("PhysicalDir"));
    ui->neverRenameDirBtn->setChecked(renaming == QLatin1String("MetadataOnly"));

    // The stored flag says "disabled" while the box says "enabled", hence the negation; the
    // dependency and modpack prompt settings are turned round in the same way.
    ui->metadataEnableBtn->setChecked(!get("ModMetadataDisabled").toBool());
    ui->metadataWarningLabel->setHidden(ui->metadataEnableBtn->isChecked());
    ui->dependenciesEnableBtn->setChecked(!get("ModDependenciesDisabled").toBool());
    ui->showModIncompatCheckBox->setChecked(get("ShowModIncompat").toBool());
    ui->modpackUpdatePromptBtn->setChecked(!get("SkipModpackUpdatePrompt").toBool());
    ui->downloadGameFilesBtn->setChecked(get("DownloadGameFilesDuringInstanceCreation").toBool());

    // The setting is a JSON list kept as text. Order and letter case do not matter: ["Beta",
    // "release"] selects index 2. The size test makes the match exact, so ["release", "alpha"] or
    // ["beta"] falls back to index 0, as does an empty list.
    const QStringList channels = stringListFromJsonString(get("ModUpdateReleaseTypes").toString());
    auto has = [&channels](const char* name) { return channels.contains(QLatin1String(name), Qt::CaseInsensitive); };
    int channel = 0;
    if (channels.size() == 1 && has("release"))
        channel = 1;
    else if (channels.size() == 2 && has("release") && has("beta"))
        channel = 2;
    ui->modUpdateChannelComboBox->setCurrentIndex(channel);
}

// Writes the widgets back under the keys that loadSettings() reads. Values are stored whether or
// not they changed, and nothing at all is written, the updater's values included, when there is no
// global settings object.
void LauncherPage::applySettings()
{
    SettingsObject* settings = m_services.settings->globalSettings();
    if (!settings)
        return;
    auto set = [settings](const char* key, const QVariant& value) { settings->set(QLatin1String(key), value); };

    if (SettingsServices::Updater* updater = m_services.settings->updater()) {
        updater->setAutomaticallyChecksForUpdates(ui->autoUpdateCheckBox->isChecked());
        // Hours back to seconds: 24 becomes 86400, and the "On Launch" setting becomes 0.
        updater->setUpdateCheckInterval(ui->updateIntervalSpinBox->value() * 3600.0);
    }
    set("MenuBarInsteadOfToolBar", ui->preferMenuBarCheckBox->isChecked());
    set("NumberOfConcurrentTasks", ui->numberOfConcurrentTasksSpinBox->value());
    set("NumberOfConcurrentDownloads", ui->numberOfConcurrentDownloadsSpinBox->value());
    set("NetworkRetryLimit", ui->networkRetryLimitSpinBox->value());
    set("RequestTimeout", ui->timeoutSecondsSpinBox->value());
    set("ConsoleMaxLines", ui->lineLimitSpinBox->value());
    set("ConsoleOverflowStop", ui->checkStopLogging->checkState() != Qt::Unchecked);
    set("InstanceDir", ui->inst.edit->text());
    // Rebuilt from the rows in display order, so removed folders vanish from the setting and an
    // empty list clears it.
    QStringList extra;
    for (int row = 0; row < ui->additionalInstDirsList->count(); ++row)
        extra.append(ui->additionalInstDirsList->item(row)->text());
    set("AdditionalInstanceDirs", extra);
    set("CentralModsDir", ui->mods.edit->text());
    set("IconsDir", ui->icons.edit->text());
    set("DownloadsDir", ui->downloads.edit->text());
    set("SkinsDir", ui->skins.edit->text());
    set("JavaDir", ui->java.edit->text());
    set("DownloadsDirWatchRecursive", ui->downloadsDirWatchRecursiveCheckBox->isChecked());
    set("MoveModsFromDownloadsDir", ui->downloadsDirMoveCheckBox->isChecked());

    // Name is the default when neither of the other two buttons is checked, matching the fallback
    // on loading.
    const char* sorting = ui->sortLastLaunchedBtn->isChecked() ? "LastLaunch" : ui->sortByPlaytimeBtn->isChecked() ? "Playtime" : "Name";
    set("InstSortMode", QLatin1String(sorting));
    // With no button checked, no branch runs and the stored mode survives, so a value this page
    // does not know is not overwritten.
    if (ui->askToRenameDirBtn->isChecked())
        set("InstRenamingMode", QStringLiteral("AskEverytime"));
    else if (ui->alwaysRenameDirBtn->isChecked())
        set("InstRenamingMode", QStringLiteral("PhysicalDir"));
    else if (ui->neverRenameDirBtn->isChecked())
        set("InstRenamingMode", QStringLiteral("MetadataOnly"));
    set("EditInstanceOnDoubleClick", ui->editInstanceOnDoubleClick->isChecked());
    set("ModMetadataDisabled", !ui->metadataEnableBtn->isChecked());
    set("ModDependenciesDisabled", !ui->dependenciesEnableBtn->isChecked());
    set("ShowModIncompat", ui->showModIncompatCheckBox->isChecked());
    set("SkipModpackUpdatePrompt", !ui->modpackUpdatePromptBtn->isChecked());
    set("DownloadGameFilesDuringInstanceCreation", ui->downloadGameFilesBtn->isChecked());
    // Writes the JSON text that loadSettings() maps back to the same index. The empty list stands
    // for no restriction, so a stored combination the page cannot show, such as ["beta"], is
    // replaced by [] on apply unless the user picks another entry.
    switch (ui->modUpdateChannelComboBox->currentIndex()) {
    case 1: set("ModUpdateReleaseTypes", QStringLiteral("[\"release\"]")); break;
    case 2: set("ModUpdateReleaseTypes", QStringLiteral("[\"release\", \"beta\"]")); break;
    default: set("ModUpdateReleaseTypes", QStringLiteral("[]")); break;
    }
}
