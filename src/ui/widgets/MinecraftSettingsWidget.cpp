#include "ui/widgets/MinecraftSettingsWidget.h"

#include "content/worlds/World.h"
#include "content/worlds/WorldList.h"
#include "core/Json.h"
#include "core/settings/Setting.h"
#include "core/settings/SettingsObject.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "game/auth/AccountList.h"
#include "platforms/ModLoaderType.h"
#include "ui/FileChooser.h"
#include "ui/SettingsServices.h"
#include "ui/WindowOpeners.h"
#include "ui/widgets/CustomCommands.h"
#include "ui/widgets/EnvironmentVariables.h"
#include "ui/widgets/JavaSettingsWidget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDebug>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("MinecraftSettingsWidget", text);
}

template <class T>
T* named(T* object, const char* name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

QString maximizedWarningText(const QString& rest)
{
    return QStringLiteral("<html><head/><body><p><span style=\" font-weight:600; color:#f5c211;\">%1</span><span style=\" color:#f5c211;\">%2</span></p></body></html>")
        .arg(tr("Warning"), rest);
}

QSpacerItem* gap()
{
    return new QSpacerItem(0, 6, QSizePolicy::Minimum, QSizePolicy::Fixed);
}

QScrollArea* scrollOver(QWidget* page, const char* areaName, QWidget* contents)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* area = named(new QScrollArea(page), areaName);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    if (contents)
        area->setWidget(contents);
    layout->addWidget(area);
    return area;
}

struct LoaderBox {
    const char* name;
    const char* text;
    ModPlatform::ModLoaderType flag;
    bool shown;
};

constexpr LoaderBox loaderBoxes[] = {
    { "neoForge", "NeoForge", ModPlatform::NeoForge, false },
    { "forge", "Forge", ModPlatform::Forge, false },
    { "fabric", "Fabric", ModPlatform::Fabric, true },
    { "quilt", "Quilt", ModPlatform::Quilt, false },
    { "liteLoader", "LiteLoader", ModPlatform::LiteLoader, false },
    { "babric", "Babric", ModPlatform::Babric, false },
    { "btaBabric", "BTA (Babric)", ModPlatform::BtaBabric, false },
    { "legacyFabric", "Legacy Fabric", ModPlatform::LegacyFabric, false },
    { "ornithe", "Ornithe", ModPlatform::Ornithe, false },
    { "rift", "Rift", ModPlatform::Rift, false },
};
}  // namespace

struct MinecraftSettingsWidget::Form {
    QCommandLinkButton* openGlobalSettingsButton = nullptr;
    QTabWidget* settingsTabs = nullptr;
    QWidget* generalPage = nullptr;
    QWidget* javaPage = nullptr;
    QScrollArea* javaScrollArea = nullptr;
    QWidget* tweaksPage = nullptr;
    QWidget* customCommandsPage = nullptr;
    QWidget* environmentVariablesPage = nullptr;

    QGroupBox* windowSizeGroupBox = nullptr;
    QCheckBox* maximizedCheckBox = nullptr;
    QLabel* maximizedWarning = nullptr;
    QSpinBox* windowWidthSpinBox = nullptr;
    QSpinBox* windowHeightSpinBox = nullptr;
    QCheckBox* closeAfterLaunchCheck = nullptr;
    QCheckBox* quitAfterGameStopCheck = nullptr;

    QGroupBox* consoleSettingsBox = nullptr;
    QCheckBox* showConsoleCheck = nullptr;
    QCheckBox* showConsoleErrorCheck = nullptr;
    QCheckBox* autoCloseConsoleCheck = nullptr;

    QGroupBox* globalDataPacksGroupBox = nullptr;
    QLineEdit* dataPacksPathEdit = nullptr;
    QPushButton* dataPacksPathBrowse = nullptr;

    QGroupBox* gameTimeGroupBox = nullptr;
    QCheckBox* showGameTime = nullptr;
    QCheckBox* recordGameTime = nullptr;
    QCheckBox* countGameTime = nullptr;
    QCheckBox* showGlobalGameTime = nullptr;
    QCheckBox* showGameTimeWithoutDays = nullptr;

    QGroupBox* instanceAccountGroupBox = nullptr;
    QComboBox* instanceAccountSelector = nullptr;

    QGroupBox* serverJoinGroupBox = nullptr;
    QRadioButton* serverJoinAddressButton = nullptr;
    QLineEdit* serverJoinAddress = nullptr;
    QRadioButton* worldJoinButton = nullptr;
    QComboBox* worldsCb = nullptr;

    QGroupBox* loaderGroup = nullptr;
    QList<QCheckBox*> loaders;

    QGroupBox* latestMCVersionGroupBox = nullptr;
    QRadioButton* releaseRadioButton = nullptr;
    QRadioButton* anyRadioButton = nullptr;

    QGroupBox* legacySettingsGroupBox = nullptr;
    QCheckBox* onlineFixes = nullptr;

    QGroupBox* nativeWorkaroundsGroupBox = nullptr;
    QCheckBox* useNativeGLFWCheck = nullptr;
    QLineEdit* lineEditGLFWPath = nullptr;
    QCheckBox* useNativeOpenALCheck = nullptr;
    QLineEdit* lineEditOpenALPath = nullptr;
    QCheckBox* useNativeSDLCheck = nullptr;
    QLineEdit* lineEditSDLPath = nullptr;

    QGroupBox* perfomanceGroupBox = nullptr;
    QCheckBox* enableFeralGamemodeCheck = nullptr;
    QCheckBox* enableMangoHud = nullptr;
    QCheckBox* useDiscreteGpuCheck = nullptr;
    QCheckBox* useZink = nullptr;

    CustomCommands* customCommands = nullptr;
    EnvironmentVariables* environmentVariables = nullptr;

    void setup(QWidget* w);
    void setupGeneral(QVBoxLayout* column);
    void setupTweaks(QVBoxLayout* column);
};

void MinecraftSettingsWidget::Form::setup(QWidget* w)
{
    w->setObjectName(QStringLiteral("MinecraftSettingsWidget"));
    w->resize(653, 600);
    auto* top = named(new QVBoxLayout(w), "verticalLayout");
    top->setContentsMargins(0, 0, 6, 0);
    openGlobalSettingsButton = named(new QCommandLinkButton(tr("Open &Global Settings"), w), "openGlobalSettingsButton");
    openGlobalSettingsButton->setDescription(tr("The settings here are overrides for global settings."));
    top->addWidget(openGlobalSettingsButton);
    settingsTabs = named(new QTabWidget(w), "settingsTabs");
    top->addWidget(settingsTabs);

    generalPage = named(new QWidget, "generalPage");
    auto* generalContents = named(new QWidget, "scrollAreaWidgetContents");
    auto* generalColumn = named(new QVBoxLayout(generalContents), "verticalLayout_5");
    setupGeneral(generalColumn);
    scrollOver(generalPage, "scrollArea", generalContents);
    settingsTabs->addTab(generalPage, tr("General"));

    javaPage = named(new QWidget, "javaPage");
    javaScrollArea = scrollOver(javaPage, "javaScrollArea", nullptr);
    settingsTabs->addTab(javaPage, tr("Java"));

    tweaksPage = named(new QWidget, "tweaksPage");
    auto* tweaksContents = named(new QWidget, "scrollAreaWidgetContents_2");
    auto* tweaksColumn = named(new QVBoxLayout(tweaksContents), "verticalLayout_7");
    setupTweaks(tweaksColumn);
    scrollOver(tweaksPage, "scrollArea_2", tweaksContents);
    settingsTabs->addTab(tweaksPage, tr("Tweaks"));

    customCommandsPage = named(new QWidget, "customCommandsPage");
    auto* commandsLayout = new QVBoxLayout(customCommandsPage);
    customCommands = named(new CustomCommands(customCommandsPage), "customCommands");
    commandsLayout->addWidget(customCommands);
    settingsTabs->addTab(customCommandsPage, tr("Custom Commands"));

    environmentVariablesPage = named(new QWidget, "environmentVariablesPage");
    auto* envLayout = new QVBoxLayout(environmentVariablesPage);
    envLayout->setContentsMargins(0, 0, 0, 0);
    environmentVariables = named(new EnvironmentVariables(environmentVariablesPage), "environmentVariables");
    envLayout->addWidget(environmentVariables);
    settingsTabs->addTab(environmentVariablesPage, tr("Environment Variables"));
    settingsTabs->setCurrentIndex(0);
}

void MinecraftSettingsWidget::Form::setupGeneral(QVBoxLayout* column)
{
    QWidget* parent = column->parentWidget();

    windowSizeGroupBox = named(new QGroupBox(tr("Game &Window"), parent), "windowSizeGroupBox");
    auto* grid = named(new QGridLayout(windowSizeGroupBox), "gridLayout");
    maximizedCheckBox = named(new QCheckBox(tr("Start Minecraft maximized"), windowSizeGroupBox), "maximizedCheckBox");
    grid->addWidget(maximizedCheckBox, 0, 0, 1, 5);
    maximizedWarning = named(new QLabel(windowSizeGroupBox), "maximizedWarning");
    maximizedWarning->setToolTip(tr("The base game only supports resolution. In order to simulate the maximized behavior the current implementation approximates the maximum display size."));
    maximizedWarning->setTextFormat(Qt::RichText);
    maximizedWarning->setWordWrap(true);
    maximizedWarning->setText(maximizedWarningText(tr(": The maximized option may not be fully supported on all Minecraft versions.")));
    grid->addWidget(maximizedWarning, 1, 0, 1, 5);
    auto* sizeLabel = named(new QLabel(tr("&Window Size:"), windowSizeGroupBox), "labelWindowWidth");
    windowWidthSpinBox = named(new QSpinBox(windowSizeGroupBox), "windowWidthSpinBox");
    windowHeightSpinBox = named(new QSpinBox(windowSizeGroupBox), "windowHeightSpinBox");
    for (QSpinBox* box : { windowWidthSpinBox, windowHeightSpinBox })
        box->setRange(1, 65536);
    windowWidthSpinBox->setValue(854);
    windowHeightSpinBox->setValue(480);
    windowWidthSpinBox->setAccessibleName(tr("Window width"));
    windowHeightSpinBox->setAccessibleName(tr("Window height"));
    sizeLabel->setBuddy(windowWidthSpinBox);
    grid->addWidget(sizeLabel, 2, 0);
    grid->addWidget(windowWidthSpinBox, 2, 1);
    grid->addWidget(named(new QLabel(QStringLiteral("×"), windowSizeGroupBox), "label"), 2, 2);
    grid->addWidget(windowHeightSpinBox, 2, 3);
    grid->addWidget(named(new QLabel(tr("pixels"), windowSizeGroupBox), "label_2"), 2, 4);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 5);
    grid->addItem(gap(), 3, 0);
    closeAfterLaunchCheck = named(new QCheckBox(tr("When the game window opens, hide the launcher"), windowSizeGroupBox),
                                  "closeAfterLaunchCheck");
    grid->addWidget(closeAfterLaunchCheck, 4, 0, 1, 6);
    quitAfterGameStopCheck = named(new QCheckBox(tr("When the game window closes, quit the launcher"), windowSizeGroupBox),
                                   "quitAfterGameStopCheck");
    grid->addWidget(quitAfterGameStopCheck, 5, 0, 1, 6);
    column->addWidget(windowSizeGroupBox);

    consoleSettingsBox = named(new QGroupBox(tr("&Console Window"), parent), "consoleSettingsBox");
    auto* console = new QVBoxLayout(consoleSettingsBox);
    showConsoleCheck = named(new QCheckBox(tr("When the game is launched, show the console window"), consoleSettingsBox),
                             "showConsoleCheck");
    showConsoleErrorCheck = named(new QCheckBox(tr("When the game crashes, show the console window"), consoleSettingsBox),
                                  "showConsoleErrorCheck");
    autoCloseConsoleCheck = named(new QCheckBox(tr("When the game quits, hide the console window"), consoleSettingsBox),
                                  "autoCloseConsoleCheck");
    for (QCheckBox* box : { showConsoleCheck, showConsoleErrorCheck, autoCloseConsoleCheck })
        console->addWidget(box);
    column->addWidget(consoleSettingsBox);

    globalDataPacksGroupBox = named(new QGroupBox(tr("&Global Data Packs"), parent), "globalDataPacksGroupBox");
    globalDataPacksGroupBox->setCheckable(true);
    globalDataPacksGroupBox->setChecked(true);
    auto* packs = named(new QVBoxLayout(globalDataPacksGroupBox), "verticalLayout_18");
    auto* packsNote = named(new QLabel(tr("Allows installing data packs across all worlds if an applicable mod is installed.") +
                                           QLatin1Char('\n') +
                                           tr("It is most likely you will need to change the path - please refer to the mod's website."),
                                       globalDataPacksGroupBox),
                            "label_3");
    packsNote->setWordWrap(true);
    packs->addWidget(packsNote);
    packs->addItem(gap());
    auto* pathLabel = named(new QLabel(tr("Folder Path"), globalDataPacksGroupBox), "label_4");
    packs->addWidget(pathLabel);
    auto* pathRow = named(new QHBoxLayout, "horizontalLayout_2");
    dataPacksPathEdit = named(new QLineEdit(globalDataPacksGroupBox), "dataPacksPathEdit");
    dataPacksPathEdit->setPlaceholderText(QStringLiteral("datapacks"));
    dataPacksPathEdit->setAccessibleName(tr("Folder Path"));
    pathLabel->setBuddy(dataPacksPathEdit);
    dataPacksPathBrowse = named(new QPushButton(tr("Browse"), globalDataPacksGroupBox), "dataPacksPathBrowse");
    pathRow->addWidget(dataPacksPathEdit);
    pathRow->addWidget(dataPacksPathBrowse);
    packs->addLayout(pathRow);
    column->addWidget(globalDataPacksGroupBox);

    gameTimeGroupBox = named(new QGroupBox(tr("Game &Time"), parent), "gameTimeGroupBox");
    auto* time = new QVBoxLayout(gameTimeGroupBox);
    showGameTime = named(new QCheckBox(tr("Show time spent &playing instances"), gameTimeGroupBox), "showGameTime");
    recordGameTime = named(new QCheckBox(tr("&Record time spent playing instances"), gameTimeGroupBox), "recordGameTime");
    countGameTime = named(new QCheckBox(tr("&Count time playing this instance into total time played"), gameTimeGroupBox),
                          "countGameTime");
    showGlobalGameTime = named(new QCheckBox(tr("Show the &total time played across instances"), gameTimeGroupBox),
                               "showGlobalGameTime");
    showGameTimeWithoutDays = named(new QCheckBox(tr("Always show durations in &hours"), gameTimeGroupBox),
                                    "showGameTimeWithoutDays");
    for (QCheckBox* box : { showGameTime, recordGameTime, countGameTime, showGlobalGameTime, showGameTimeWithoutDays })
        time->addWidget(box);
    column->addWidget(gameTimeGroupBox);

    instanceAccountGroupBox = named(new QGroupBox(tr("Override &Default Account"), parent), "instanceAccountGroupBox");
    instanceAccountGroupBox->setCheckable(true);
    instanceAccountGroupBox->setChecked(false);
    auto* account = new QHBoxLayout(instanceAccountGroupBox);
    auto* accountLabel = named(new QLabel(tr("Account:"), instanceAccountGroupBox), "instanceAccountNameLabel");
    instanceAccountSelector = named(new QComboBox(instanceAccountGroupBox), "instanceAccountSelector");
    instanceAccountSelector->setIconSize(QSize(16, 16));
    accountLabel->setBuddy(instanceAccountSelector);
    account->addWidget(accountLabel);
    account->addWidget(instanceAccountSelector);
    account->addStretch();
    column->addWidget(instanceAccountGroupBox);

    serverJoinGroupBox = named(new QGroupBox(tr("Enable Auto-&join"), parent), "serverJoinGroupBox");
    serverJoinGroupBox->setCheckable(true);
    serverJoinGroupBox->setChecked(false);
    auto* join = named(new QGridLayout(serverJoinGroupBox), "gridLayout_2");
    serverJoinAddressButton = named(new QRadioButton(tr("Server address:"), serverJoinGroupBox), "serverJoinAddressButton");
    serverJoinAddress = named(new QLineEdit(serverJoinGroupBox), "serverJoinAddress");
    serverJoinAddress->setMaximumWidth(200);
    serverJoinAddress->setAccessibleName(tr("Server address:"));
    worldJoinButton = named(new QRadioButton(tr("Singleplayer world:"), serverJoinGroupBox), "worldJoinButton");
    worldsCb = named(new QComboBox(serverJoinGroupBox), "worldsCb");
    worldsCb->setAccessibleName(tr("Singleplayer world:"));
    join->addWidget(serverJoinAddressButton, 0, 0);
    join->addWidget(serverJoinAddress, 0, 1);
    join->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    join->addWidget(worldJoinButton, 1, 0);
    join->addWidget(worldsCb, 1, 1);
    column->addWidget(serverJoinGroupBox);

    loaderGroup = named(new QGroupBox(tr("Override Mod Download &Loaders"), parent), "loaderGroup");
    loaderGroup->setCheckable(true);
    loaderGroup->setChecked(false);
    auto* loaderColumn = named(new QVBoxLayout(loaderGroup), "verticalLayout_4");
    for (const LoaderBox& box : loaderBoxes) {
        auto* check = named(new QCheckBox(tr(box.text), loaderGroup), box.name);
        loaderColumn->addWidget(check);
        loaders.append(check);
    }
    column->addWidget(loaderGroup);

    latestMCVersionGroupBox = named(new QGroupBox(tr("Always use the latest minecraft version"), parent), "latestMCVersionGroupBox");
    latestMCVersionGroupBox->setCheckable(true);
    auto* latest = named(new QVBoxLayout(latestMCVersionGroupBox), "verticalLayout_9");
    releaseRadioButton = named(new QRadioButton(tr("Release"), latestMCVersionGroupBox), "releaseRadioButton");
    anyRadioButton = named(new QRadioButton(tr("Any"), latestMCVersionGroupBox), "anyRadioButton");
    auto* modeGroup = named(new QButtonGroup(latestMCVersionGroupBox), "latestVersionModeGroup");
    modeGroup->addButton(releaseRadioButton);
    modeGroup->addButton(anyRadioButton);
    latest->addWidget(releaseRadioButton);
    latest->addWidget(anyRadioButton);
    column->addWidget(latestMCVersionGroupBox);
    column->addStretch();
}

void MinecraftSettingsWidget::Form::setupTweaks(QVBoxLayout* column)
{
    QWidget* parent = column->parentWidget();

    legacySettingsGroupBox = named(new QGroupBox(tr("&Legacy Tweaks"), parent), "legacySettingsGroupBox");
    auto* legacy = new QVBoxLayout(legacySettingsGroupBox);
    onlineFixes = named(new QCheckBox(tr("Enable online fixes (experimental)"), legacySettingsGroupBox), "onlineFixes");
    onlineFixes->setToolTip(tr("<html><head/><body><p>Emulates usages of old online services which are no longer operating.</p><p>Current fixes include: skin and online mode support.</p></body></html>"));
    legacy->addWidget(onlineFixes);
    column->addWidget(legacySettingsGroupBox);

    nativeWorkaroundsGroupBox = named(new QGroupBox(tr("&Native Libraries"), parent), "nativeWorkaroundsGroupBox");
    auto* form = named(new QFormLayout(nativeWorkaroundsGroupBox), "formLayout_2");
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto addLibrary = [&](QCheckBox*& check, const char* checkName, const QString& checkText, QLineEdit*& edit,
                          const char* editName, const char* labelName, const QString& labelText, bool withGap) {
        if (withGap)
            form->addItem(gap());
        check = named(new QCheckBox(checkText, nativeWorkaroundsGroupBox), checkName);
        form->addRow(check);
        auto* label = named(new QLabel(labelText, nativeWorkaroundsGroupBox), labelName);
        edit = named(new QLineEdit(nativeWorkaroundsGroupBox), editName);
        edit->setEnabled(false);
        label->setBuddy(edit);
        form->addRow(label, edit);
    };
    addLibrary(useNativeGLFWCheck, "useNativeGLFWCheck", tr("Use system installation of GLFW"), lineEditGLFWPath,
               "lineEditGLFWPath", "labelGLFWPath", tr("&GLFW library path:"), false);
    addLibrary(useNativeOpenALCheck, "useNativeOpenALCheck", tr("Use system installation of OpenAL"), lineEditOpenALPath,
               "lineEditOpenALPath", "labelOpenALPath", tr("&OpenAL library path:"), true);
    addLibrary(useNativeSDLCheck, "useNativeSDLCheck", tr("Use system installation of SDL"), lineEditSDLPath, "lineEditSDLPath",
               "labelSDLPath", tr("&SDL library path:"), true);
    column->addWidget(nativeWorkaroundsGroupBox);

    perfomanceGroupBox = named(new QGroupBox(tr("&Performance"), parent), "perfomanceGroupBox");
    auto* perf = new QVBoxLayout(perfomanceGroupBox);
    enableFeralGamemodeCheck = named(new QCheckBox(tr("Enable Feral GameMode"), perfomanceGroupBox), "enableFeralGamemodeCheck");
    enableFeralGamemodeCheck->setToolTip(tr("<html><head/><body><p>Enable Feral Interactive's GameMode, to potentially improve gaming performance.</p></body></html>"));
    enableMangoHud = named(new QCheckBox(tr("Enable MangoHud"), perfomanceGroupBox), "enableMangoHud");
    enableMangoHud->setToolTip(tr("<html><head/><body><p>Enable MangoHud's advanced performance overlay.</p></body></html>"));
    useDiscreteGpuCheck = named(new QCheckBox(tr("Use discrete GPU"), perfomanceGroupBox), "useDiscreteGpuCheck");
    useDiscreteGpuCheck->setToolTip(tr("<html><head/><body><p>Use the discrete GPU instead of the primary GPU.</p></body></html>"));
    useZink = named(new QCheckBox(tr("Use Zink"), perfomanceGroupBox), "useZink");
    useZink->setToolTip(tr("Use Zink, a Mesa OpenGL driver that implements OpenGL on top of Vulkan. Performance may vary depending on the situation. Note: If no suitable Vulkan driver is found, software rendering will be used."));
    for (QCheckBox* box : { enableFeralGamemodeCheck, enableMangoHud, useDiscreteGpuCheck, useZink })
        perf->addWidget(box);
    column->addWidget(perfomanceGroupBox);
    column->addStretch();
}

MinecraftSettingsWidget::MinecraftSettingsWidget(MinecraftInstance* instance, QWidget* parent)
    : QWidget(parent), m_instance(instance), m_ui(new Form)
{
    m_ui->setup(this);

    m_ui->latestMCVersionGroupBox->hide();
    for (int i = 0; i < m_ui->loaders.size(); ++i) {
        if (!loaderBoxes[i].shown)
            m_ui->loaders[i]->hide();
    }
    m_ui->loaders[2]->setChecked(true);

    if (m_instance) {
        m_javaSettings = new JavaSettingsWidget(m_instance, this);
        m_javaSettings->setObjectName(QStringLiteral("javaSettings"));
        m_ui->javaScrollArea->setWidget(m_javaSettings);

        m_ui->showGameTime->setText(tr("Show time &playing this instance"));
        m_ui->recordGameTime->setText(tr("&Record time playing this instance"));
        m_ui->showGlobalGameTime->hide();
        m_ui->showGameTimeWithoutDays->hide();
        m_ui->maximizedWarning->setText(
            maximizedWarningText(tr(": The maximized option is not fully supported on this Minecraft version.")));

        for (QGroupBox* box : { m_ui->consoleSettingsBox, m_ui->windowSizeGroupBox, m_ui->nativeWorkaroundsGroupBox,
                                m_ui->perfomanceGroupBox, m_ui->gameTimeGroupBox, m_ui->legacySettingsGroupBox })
            box->setCheckable(true);

        m_quickPlaySingleplayer = supportsSingleplayerQuickPlay();
        if (m_quickPlaySingleplayer) {
            WorldList* worlds = m_instance->worldList();
            worlds->reload();
            for (const World& world : worlds->allWorlds())
                m_ui->worldsCb->addItem(world.folderName());
        } else {
            m_ui->worldsCb->hide();
            m_ui->worldJoinButton->hide();
            m_ui->serverJoinAddressButton->setChecked(true);
            m_ui->serverJoinAddress->setEnabled(true);
            m_ui->serverJoinAddressButton->setStyleSheet(QStringLiteral("QRadioButton::indicator { width: 0px; height: 0px; }"));
        }

        m_ui->openGlobalSettingsButton->setEnabled(WindowOpeners::available(&WindowOpeners::settings));
        connect(m_ui->openGlobalSettingsButton, &QAbstractButton::clicked, this, [this] { openGlobalSettings(); });
        connect(m_ui->serverJoinAddressButton, &QAbstractButton::toggled, m_ui->serverJoinAddress, &QWidget::setEnabled);
        connect(m_ui->worldJoinButton, &QAbstractButton::toggled, m_ui->worldsCb, &QWidget::setEnabled);
        connect(m_ui->globalDataPacksGroupBox, &QGroupBox::toggled, this, [this](bool on) {
            SettingsObject* settings = settingsObject();
            settings->set(QStringLiteral("GlobalDataPacksEnabled"), on);
            if (!on)
                settings->reset(QStringLiteral("GlobalDataPacksPath"));
        });
        connect(m_ui->dataPacksPathEdit, &QLineEdit::editingFinished, this, [this] { storeDataPacksPath(); });
        connect(m_ui->dataPacksPathBrowse, &QAbstractButton::clicked, this, [this] { selectDataPacksFolder(); });
        connect(m_ui->loaderGroup, &QGroupBox::toggled, this, [this](bool on) {
            SettingsObject* settings = settingsObject();
            settings->set(QStringLiteral("OverrideModDownloadLoaders"), on);
            if (on)
                storeModDownloadLoaders();
            else
                settings->reset(QStringLiteral("ModDownloadLoaders"));
        });
        for (QCheckBox* box : std::as_const(m_ui->loaders))
            connect(box, &QCheckBox::stateChanged, this, [this] { storeModDownloadLoaders(); });
        if (auto latest = m_instance->settings()->getSetting(QStringLiteral("UseLatestMinecraftVersion")))
            connect(latest.get(), &Setting::SettingChanged, this, [this] {
                m_ui->latestMCVersionGroupBox->setChecked(
                    settingsObject()->get(QStringLiteral("UseLatestMinecraftVersion")).toBool());
            });
    } else {
        m_ui->settingsTabs->removeTab(1);
        for (QWidget* widget : std::initializer_list<QWidget*>{ m_ui->openGlobalSettingsButton, m_ui->instanceAccountGroupBox,
                                                                 m_ui->serverJoinGroupBox, m_ui->globalDataPacksGroupBox,
                                                                 m_ui->loaderGroup, m_ui->countGameTime,
                                                                 m_ui->latestMCVersionGroupBox })
            widget->hide();
    }

    m_ui->maximizedWarning->hide();
    connect(m_ui->maximizedCheckBox, &QAbstractButton::toggled, this, [this] { updateMaximizedWarning(); });

    SettingsServices* services = SettingsServices::get();
    const quint32 capabilities = services->capabilities();
    if (!(capabilities & SettingsServices::GameModeAvailable)) {
        m_ui->enableFeralGamemodeCheck->setEnabled(false);
        m_ui->enableFeralGamemodeCheck->setToolTip(QWidget::tr("Feral Interactive's GameMode could not be found on your system."));
    }
    if (!(capabilities & SettingsServices::MangoHudAvailable)) {
        m_ui->enableMangoHud->setEnabled(false);
        m_ui->enableMangoHud->setToolTip(QWidget::tr("MangoHud could not be found on your system."));
    }

    connect(m_ui->useNativeOpenALCheck, &QAbstractButton::toggled, m_ui->lineEditOpenALPath, &QWidget::setEnabled);
    connect(m_ui->useNativeGLFWCheck, &QAbstractButton::toggled, m_ui->lineEditGLFWPath, &QWidget::setEnabled);
    connect(m_ui->useNativeSDLCheck, &QAbstractButton::toggled, m_ui->lineEditSDLPath, &QWidget::setEnabled);

    loadSettings();
}

MinecraftSettingsWidget::~MinecraftSettingsWidget()
{
    delete m_ui;
}

SettingsObject* MinecraftSettingsWidget::settingsObject() const
{
    if (m_instance)
        return m_instance->settings().get();
    return SettingsServices::get()->globalSettings();
}

bool MinecraftSettingsWidget::supportsSingleplayerQuickPlay() const
{
    return m_instance && m_instance->traits().contains(QStringLiteral("feature:is_quick_play_singleplayer"));
}

void MinecraftSettingsWidget::updateMaximizedWarning()
{
    m_ui->maximizedWarning->setVisible(m_ui->maximizedCheckBox->isChecked() && (!m_instance || !m_instance->isLegacy()));
}

void MinecraftSettingsWidget::loadSettings()
{
    SettingsObject* settings = settingsObject();
    if (!settings)
        return;
    auto get = [settings](const char* key) { return settings->get(QLatin1String(key)); };
    const bool instance = m_instance != nullptr;

    if (instance)
        m_ui->windowSizeGroupBox->setChecked(get("OverrideWindow").toBool() || get("OverrideMiscellaneous").toBool());
    m_ui->maximizedCheckBox->setChecked(get("LaunchMaximized").toBool());
    m_ui->windowWidthSpinBox->setValue(get("MinecraftWinWidth").toInt());
    m_ui->windowHeightSpinBox->setValue(get("MinecraftWinHeight").toInt());
    m_ui->closeAfterLaunchCheck->setChecked(get("CloseAfterLaunch").toBool());
    m_ui->quitAfterGameStopCheck->setChecked(get("QuitAfterGameStop").toBool());

    if (instance)
        m_ui->gameTimeGroupBox->setChecked(get("OverrideGameTime").toBool());
    m_ui->showGameTime->setChecked(get("ShowGameTime").toBool());
    m_ui->recordGameTime->setChecked(get("RecordGameTime").toBool());
    m_ui->countGameTime->setChecked(get("CountGameTime").toBool());
    m_ui->showGlobalGameTime->setChecked(!instance && get("ShowGlobalGameTime").toBool());
    m_ui->showGameTimeWithoutDays->setChecked(!instance && get("ShowGameTimeWithoutDays").toBool());

    if (instance)
        m_ui->consoleSettingsBox->setChecked(get("OverrideConsole").toBool());
    m_ui->showConsoleCheck->setChecked(get("ShowConsole").toBool());
    m_ui->autoCloseConsoleCheck->setChecked(get("AutoCloseConsole").toBool());
    m_ui->showConsoleErrorCheck->setChecked(get("ShowConsoleOnError").toBool());

    if (m_javaSettings)
        m_javaSettings->loadSettings();

    const QString postExit = get("PostExitCommand").toString();
    const QString wrapper = get("WrapperCommand").toString();
    const QString preLaunch = get("PreLaunchCommand").toString();
    const QString preLoad = get("PreLoadCommand").toString();
    m_ui->customCommands->initialize(instance, instance ? get("OverrideCommands").toBool() : true, preLoad, preLaunch, wrapper,
                                     postExit);

    const QVariantMap env = variantMapFromJsonString(get("Env").toString());
    m_ui->environmentVariables->initialize(instance, instance ? get("OverrideEnv").toBool() : true, env);

    if (instance)
        m_ui->legacySettingsGroupBox->setChecked(get("OverrideLegacySettings").toBool());
    m_ui->onlineFixes->setChecked(get("OnlineFixes").toBool());

    SettingsServices* services = SettingsServices::get();
    if (instance)
        m_ui->nativeWorkaroundsGroupBox->setChecked(get("OverrideNativeWorkarounds").toBool());
    m_ui->useNativeGLFWCheck->setChecked(get("UseNativeGLFW").toBool());
    m_ui->lineEditGLFWPath->setText(get("CustomGLFWPath").toString().trimmed());
    m_ui->lineEditGLFWPath->setPlaceholderText(services->detectedGLFWPath());
    m_ui->useNativeOpenALCheck->setChecked(get("UseNativeOpenAL").toBool());
    m_ui->lineEditOpenALPath->setText(get("CustomOpenALPath").toString().trimmed());
    m_ui->lineEditOpenALPath->setPlaceholderText(services->detectedOpenALPath());
    m_ui->useNativeSDLCheck->setChecked(get("UseNativeSDL").toBool());
    m_ui->lineEditSDLPath->setText(get("CustomSDLPath").toString().trimmed());
    m_ui->lineEditSDLPath->setPlaceholderText(services->detectedSDLPath());

    if (instance)
        m_ui->perfomanceGroupBox->setChecked(get("OverridePerformance").toBool());
    m_ui->enableFeralGamemodeCheck->setChecked(get("EnableFeralGamemode").toBool());
    m_ui->enableMangoHud->setChecked(get("EnableMangoHud").toBool());
    m_ui->useDiscreteGpuCheck->setChecked(get("UseDiscreteGpu").toBool());
    m_ui->useZink->setChecked(get("UseZink").toBool());

    if (instance)
        loadInstanceOptions(settings);
    loadDataPacks(settings);
}

void MinecraftSettingsWidget::loadInstanceOptions(SettingsObject* settings)
{
    // Auto-join: the group gets its stored state last.
    m_ui->serverJoinGroupBox->setChecked(true);
    const QString address = settings->get(QStringLiteral("JoinServerOnLaunchAddress")).toString();
    const QString world = settings->get(QStringLiteral("JoinWorldOnLaunch")).toString();
    const bool joinWorld = address.isEmpty() && !world.isEmpty() && m_quickPlaySingleplayer;
    if (!address.isEmpty())
        m_ui->serverJoinAddress->setText(address);
    if (joinWorld)
        m_ui->worldsCb->setCurrentText(world);
    m_ui->serverJoinAddressButton->setChecked(!joinWorld);
    m_ui->worldJoinButton->setChecked(joinWorld);
    m_ui->serverJoinAddress->setEnabled(!joinWorld);
    m_ui->worldsCb->setEnabled(joinWorld);
    m_ui->serverJoinGroupBox->setChecked(settings->get(QStringLiteral("JoinServerOnLaunch")).toBool());

    m_ui->instanceAccountGroupBox->setChecked(settings->get(QStringLiteral("UseAccountForInstance")).toBool());
    fillAccountSelector(settings);

    // Loading writes nothing: the loader handlers stay quiet meanwhile.
    const QSignalBlocker blockGroup(m_ui->loaderGroup);
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QCheckBox* box : std::as_const(m_ui->loaders))
        blockers.push_back(std::make_unique<QSignalBlocker>(box));
    const bool overrideLoaders = settings->get(QStringLiteral("OverrideModDownloadLoaders")).toBool();
    m_ui->loaderGroup->setChecked(overrideLoaders);
    if (overrideLoaders) {
        const QStringList names = stringListFromJsonString(settings->get(QStringLiteral("ModDownloadLoaders")).toString());
        for (int i = 0; i < m_ui->loaders.size(); ++i)
            m_ui->loaders[i]->setChecked(names.contains(ModPlatform::modLoaderName(loaderBoxes[i].flag)));
    } else {
        PackProfile* profile = m_instance->getPackProfile();
        const ModPlatform::ModLoaderTypes supported = profile ? profile->getSupportedModLoaders().value_or(ModPlatform::ModLoaderTypes())
                                                              : ModPlatform::ModLoaderTypes();
        for (int i = 0; i < m_ui->loaders.size(); ++i)
            m_ui->loaders[i]->setChecked(supported.testFlag(loaderBoxes[i].flag));
    }
    blockers.clear();

    m_ui->latestMCVersionGroupBox->setChecked(settings->get(QStringLiteral("UseLatestMinecraftVersion")).toBool());
    const bool release = settings->get(QStringLiteral("UseLatestMinecraftVersionType")).toString() == QLatin1String("release");
    m_ui->releaseRadioButton->setChecked(release);
    m_ui->anyRadioButton->setChecked(!release);
}

void MinecraftSettingsWidget::loadDataPacks(SettingsObject* settings)
{
    const QSignalBlocker blockGroup(m_ui->globalDataPacksGroupBox);
    const QSignalBlocker blockEdit(m_ui->dataPacksPathEdit);
    m_ui->globalDataPacksGroupBox->setChecked(settings->get(QStringLiteral("GlobalDataPacksEnabled")).toBool());
    m_ui->dataPacksPathEdit->setText(settings->get(QStringLiteral("GlobalDataPacksPath")).toString().trimmed());
}

void MinecraftSettingsWidget::fillAccountSelector(SettingsObject* settings)
{
    QComboBox* selector = m_ui->instanceAccountSelector;
    selector->clear();
    AccountList* accounts = SettingsServices::get()->accounts();
    if (!accounts)
        return;
    const int current = accounts->findAccountByProfileId(settings->get(QStringLiteral("InstanceAccountId")).toString());
    for (int row = 0; row < accounts->count(); ++row) {
        const MinecraftAccountPtr account = accounts->at(row);
        if (!account)
            continue;
        QIcon face(account->getFace(64, 64));
        if (face.isNull())
            face = QIcon::fromTheme(QStringLiteral("noaccount"));
        // Each row carries its profile id, so saving stores the account shown
        // even when the list changed meanwhile.
        selector->addItem(face, account->profileName(), account->profileId());
        if (row == current)
            selector->setCurrentIndex(selector->count() - 1);
    }
}

void MinecraftSettingsWidget::saveSettings()
{
    SettingsObject* settings = settingsObject();
    if (!settings)
        return;
    const bool instance = m_instance != nullptr;
    auto set = [settings](const char* key, const QVariant& value) { settings->set(QLatin1String(key), value); };
    auto reset = [settings](std::initializer_list<const char*> keys) {
        for (const char* key : keys)
            settings->reset(QLatin1String(key));
    };
    // In instance mode the gate goes first; an unchecked group drops its keys.
    auto gate = [&](const char* key, QGroupBox* box) {
        if (!instance)
            return true;
        set(key, box->isChecked());
        return box->isChecked();
    };

    if (gate("OverrideConsole", m_ui->consoleSettingsBox)) {
        set("ShowConsole", m_ui->showConsoleCheck->isChecked());
        set("AutoCloseConsole", m_ui->autoCloseConsoleCheck->isChecked());
        set("ShowConsoleOnError", m_ui->showConsoleErrorCheck->isChecked());
    } else {
        reset({ "ShowConsole", "AutoCloseConsole", "ShowConsoleOnError" });
    }

    if (instance)
        set("OverrideMiscellaneous", m_ui->windowSizeGroupBox->isChecked());
    if (gate("OverrideWindow", m_ui->windowSizeGroupBox)) {
        set("LaunchMaximized", m_ui->maximizedCheckBox->isChecked());
        set("MinecraftWinWidth", m_ui->windowWidthSpinBox->value());
        set("MinecraftWinHeight", m_ui->windowHeightSpinBox->value());
        set("CloseAfterLaunch", m_ui->closeAfterLaunchCheck->isChecked());
        set("QuitAfterGameStop", m_ui->quitAfterGameStopCheck->isChecked());
    } else {
        reset({ "LaunchMaximized", "MinecraftWinWidth", "MinecraftWinHeight", "CloseAfterLaunch", "QuitAfterGameStop" });
    }

    const bool commands = !instance || m_ui->customCommands->checked();
    if (instance)
        set("OverrideCommands", commands);
    if (commands) {
        set("PreLoadCommand", m_ui->customCommands->preLoadCommand());
        set("PreLaunchCommand", m_ui->customCommands->preLaunchCommand());
        set("WrapperCommand", m_ui->customCommands->wrapperCommand());
        set("PostExitCommand", m_ui->customCommands->postExitCommand());
    } else {
        reset({ "PreLoadCommand", "PreLaunchCommand", "WrapperCommand", "PostExitCommand" });
    }

    const bool env = !instance || m_ui->environmentVariables->checked();
    if (instance)
        set("OverrideEnv", env);
    if (env)
        set("Env", variantMapToJsonString(m_ui->environmentVariables->value()));
    else
        reset({ "Env" });

    if (gate("OverrideNativeWorkarounds", m_ui->nativeWorkaroundsGroupBox)) {
        set("UseNativeGLFW", m_ui->useNativeGLFWCheck->isChecked());
        set("CustomGLFWPath", m_ui->lineEditGLFWPath->text());
        set("UseNativeOpenAL", m_ui->useNativeOpenALCheck->isChecked());
        set("CustomOpenALPath", m_ui->lineEditOpenALPath->text());
        set("UseNativeSDL", m_ui->useNativeSDLCheck->isChecked());
        set("CustomSDLPath", m_ui->lineEditSDLPath->text());
    } else {
        reset({ "UseNativeGLFW", "CustomGLFWPath", "UseNativeOpenAL", "CustomOpenALPath", "UseNativeSDL", "CustomSDLPath" });
    }

    if (gate("OverridePerformance", m_ui->perfomanceGroupBox)) {
        set("EnableFeralGamemode", m_ui->enableFeralGamemodeCheck->isChecked());
        set("EnableMangoHud", m_ui->enableMangoHud->isChecked());
        set("UseDiscreteGpu", m_ui->useDiscreteGpuCheck->isChecked());
        set("UseZink", m_ui->useZink->isChecked());
    } else {
        reset({ "EnableFeralGamemode", "EnableMangoHud", "UseDiscreteGpu", "UseZink" });
    }

    if (instance) {
        if (gate("OverrideGameTime", m_ui->gameTimeGroupBox)) {
            set("CountGameTime", m_ui->countGameTime->isChecked());
            set("ShowGameTime", m_ui->showGameTime->isChecked());
            set("RecordGameTime", m_ui->recordGameTime->isChecked());
        } else {
            reset({ "CountGameTime", "ShowGameTime", "RecordGameTime" });
        }
        saveInstanceOptions(settings);
    } else {
        set("ShowGameTime", m_ui->showGameTime->isChecked());
        set("RecordGameTime", m_ui->recordGameTime->isChecked());
        set("ShowGlobalGameTime", m_ui->showGlobalGameTime->isChecked());
        set("ShowGameTimeWithoutDays", m_ui->showGameTimeWithoutDays->isChecked());
    }

    if (gate("OverrideLegacySettings", m_ui->legacySettingsGroupBox))
        set("OnlineFixes", m_ui->onlineFixes->isChecked());
    else
        reset({ "OnlineFixes" });

    if (m_javaSettings)
        m_javaSettings->saveSettings();
}

void MinecraftSettingsWidget::saveInstanceOptions(SettingsObject* settings)
{
    const bool join = m_ui->serverJoinGroupBox->isChecked();
    settings->set(QStringLiteral("JoinServerOnLaunch"), join);
    if (!join) {
        settings->reset(QStringLiteral("JoinServerOnLaunchAddress"));
        settings->reset(QStringLiteral("JoinWorldOnLaunch"));
    } else if (m_ui->serverJoinAddressButton->isChecked() || !m_quickPlaySingleplayer) {
        settings->set(QStringLiteral("JoinServerOnLaunchAddress"), m_ui->serverJoinAddress->text());
        settings->reset(QStringLiteral("JoinWorldOnLaunch"));
    } else {
        settings->set(QStringLiteral("JoinWorldOnLaunch"), m_ui->worldsCb->currentText());
        settings->reset(QStringLiteral("JoinServerOnLaunchAddress"));
    }

    const bool useAccount = m_ui->instanceAccountGroupBox->isChecked();
    settings->set(QStringLiteral("UseAccountForInstance"), useAccount);
    if (!useAccount) {
        settings->reset(QStringLiteral("InstanceAccountId"));
    } else if (m_ui->instanceAccountSelector->currentIndex() != -1) {
        // The id of the row shown, as long as that account is still listed.
        const QString profileId = m_ui->instanceAccountSelector->currentData().toString();
        AccountList* accounts = SettingsServices::get()->accounts();
        if (accounts && !profileId.isEmpty() && accounts->findAccountByProfileId(profileId) != -1)
            settings->set(QStringLiteral("InstanceAccountId"), profileId);
    }

    settings->set(QStringLiteral("UseLatestMinecraftVersion"), false);
    settings->set(QStringLiteral("UseLatestMinecraftVersionType"), QStringLiteral("release"));
}

void MinecraftSettingsWidget::storeDataPacksPath()
{
    settingsObject()->set(QStringLiteral("GlobalDataPacksPath"), m_ui->dataPacksPathEdit->text());
}

void MinecraftSettingsWidget::selectDataPacksFolder()
{
    FileChooser::get()->chooseFolder(this, QWidget::tr("Select Global Data Packs Folder"), m_instance->gameRoot(), this,
                                     [this](const QString& chosen) {
                                         if (chosen.isEmpty())
                                             return;
                                         QString path = chosen;
                                         const QUrl root = QUrl::fromLocalFile(m_instance->instanceRoot());
                                         if (root.isParentOf(QUrl::fromLocalFile(chosen)))
                                             path = QDir(m_instance->gameRoot()).relativeFilePath(chosen);
                                         m_ui->dataPacksPathEdit->setText(path);
                                         settingsObject()->set(QStringLiteral("GlobalDataPacksPath"), path);
                                     });
}

void MinecraftSettingsWidget::storeModDownloadLoaders()
{
    // Only Fabric is offered, so the boxes are not consulted.
    settingsObject()->set(QStringLiteral("ModDownloadLoaders"),
                          stringListToJsonString({ ModPlatform::modLoaderName(ModPlatform::Fabric) }));
}

void MinecraftSettingsWidget::openGlobalSettings()
{
    const QString tab = m_ui->settingsTabs->currentWidget() ? m_ui->settingsTabs->currentWidget()->objectName() : QString();
    qDebug() << "Opening the launcher settings from the tab" << tab;
    if (!WindowOpeners::available(&WindowOpeners::settings))
        return;
    WindowOpeners::get()->settings(this, tab == QLatin1String("javaPage") ? QStringLiteral("java-settings")
                                                                          : QStringLiteral("minecraft-settings"));
}
