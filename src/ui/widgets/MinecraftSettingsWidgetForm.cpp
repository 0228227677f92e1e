/*
 * Builds the tab widget, its five pages and the controls on them in code, and fills the Form's
 * pointers with the results. setup creates the pages and hands the column layouts of two of them
 * to setupGeneral and setupTweaks; setupGeneral ends by passing its own column to
 * setupLaunchOptions, so those groups share one scrolling page. Nothing here reads a setting or
 * connects a signal; the controls only get starting states. Qt parents own the widgets and
 * layouts, whether set in the constructor or later by addTab, setWidget or addLayout, so the Form
 * deletes none of them.
 */
#include "ui/widgets/MinecraftSettingsWidgetForm.h"

#include "ui/widgets/CustomCommands.h"
#include "ui/widgets/EnvironmentVariables.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QCommandLinkButton>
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
#include <QVBoxLayout>

namespace {
// Returns the same pointer with its own static type, so a control can be created, named and
// assigned in one expression. The name is read as Latin-1; it is the key that findChild and style
// sheet selectors match, so it is not translated.
template <class T>
T* named(T* object, const char* name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

// Each call makes a new spacer, because the layout that receives it takes ownership. The fixed
// vertical policy keeps it 6 pixels high even when the group around it grows.
QSpacerItem* gap()
{
    return new QSpacerItem(0, 6, QSizePolicy::Minimum, QSizePolicy::Fixed);
}

// Fills the page with a frameless scroll area and hands the contents over to it, so a page taller
// than the window scrolls instead of forcing the window to grow. The contents should already have
// their layout installed when they arrive here, as setup does by filling the column first.
QScrollArea* scrollOver(QWidget* page, const char* areaName, QWidget* contents)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* area = named(new QScrollArea(page), areaName);
    // Lets the contents follow the width of the viewport; without it they would keep their own
    // size and leave empty space or a horizontal scroll bar when the window is resized.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    // Null contents leave the area empty, which the Java page relies on: its widget is put in
    // later through the returned area.
    if (contents)
        area->setWidget(contents);
    layout->addWidget(area);
    return area;
}

}  // namespace

// The caller's text goes into rich text unescaped, so a "<" or "&" in it acts as markup. It must
// also bring its own separator: ": Not supported" comes out as "Warning: Not supported", with only
// the first word in bold.
QString MinecraftSettingsWidget::Form::maximizedWarningText(const QString& rest)
{
    // The two-argument form of arg fills both places in one pass, so a percent marker inside
    // either text is left as it is.
    return QStringLiteral("<html><head/><body><p><span style=\" font-weight:600; color:#f5c211;\">%1</span><span style=\" color:#f5c211;\">%2</span></p></body></html>")
        .arg(tr("Warning"), rest);
}

// Expects a freshly made Form and a widget that has no layout yet. A second run on the same Form
// would append another ten entries to loaders and break their match with loaderBoxes. The order of
// the addTab calls is the order of the tabs on screen.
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

    // The page has no parent until addTab takes it over, and its contents have none until
    // scrollOver does.
    generalPage = named(new QWidget, "generalPage");
    auto* generalContents = named(new QWidget, "scrollAreaWidgetContents");
    // Installing the column on the contents widget here is what makes column->parentWidget()
    // return that widget inside setupGeneral and setupLaunchOptions. A column without a widget
    // would give them null and leave their group boxes without a parent at first.
    auto* generalColumn = named(new QVBoxLayout(generalContents), "verticalLayout_5");
    setupGeneral(generalColumn);
    scrollOver(generalPage, "scrollArea", generalContents);
    settingsTabs->addTab(generalPage, tr("General"));

    javaPage = named(new QWidget, "javaPage");
    // Only this page keeps its scroll area in the Form, since the area starts out empty and has to
    // be reached again to receive its contents.
    javaScrollArea = scrollOver(javaPage, "javaScrollArea", nullptr);
    settingsTabs->addTab(javaPage, tr("Java"));

    tweaksPage = named(new QWidget, "tweaksPage");
    auto* tweaksContents = named(new QWidget, "scrollAreaWidgetContents_2");
    auto* tweaksColumn = named(new QVBoxLayout(tweaksContents), "verticalLayout_7");
    setupTweaks(tweaksColumn);
    scrollOver(tweaksPage, "scrollArea_2", tweaksContents);
    settingsTabs->addTab(tweaksPage, tr("Tweaks"));

    customCommandsPage = named(new QWidget, "customCommandsPage");
    // This page and the next hold a single ready-made widget directly, without scrollOver. This
    // one keeps the style's default margins, while the environment page sets its own to zero.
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

// Adds its groups from top to bottom in the order of the addWidget calls. The last step hands the
// column on, so a new group for the upper part of the page belongs before that call.
void MinecraftSettingsWidget::Form::setupGeneral(QVBoxLayout* column)
{
    QWidget* parent = column->parentWidget();

    windowSizeGroupBox = named(new QGroupBox(tr("Game &Window"), parent), "windowSizeGroupBox");
    auto* grid = named(new QGridLayout(windowSizeGroupBox), "gridLayout");
    maximizedCheckBox = named(new QCheckBox(tr("Start Minecraft maximized"), windowSizeGroupBox), "maximizedCheckBox");
    // The grid has six columns. The controls of the size row fill columns 0 to 4, which this check
    // box and the warning span, while the longer check boxes below also span the stretching column
    // 5.
    grid->addWidget(maximizedCheckBox, 0, 0, 1, 5);
    maximizedWarning = named(new QLabel(windowSizeGroupBox), "maximizedWarning");
    maximizedWarning->setToolTip(tr("The base game only supports resolution. In order to simulate the maximized behavior the current implementation approximates the maximum display size."));
    maximizedWarning->setTextFormat(Qt::RichText);
    maximizedWarning->setWordWrap(true);
    // A general starting text. It goes through maximizedWarningText so that any later replacement
    // made the same way keeps the same look, and it needs the rich text format set above.
    maximizedWarning->setText(maximizedWarningText(tr(": The maximized option may not be fully supported on all Minecraft versions.")));
    grid->addWidget(maximizedWarning, 1, 0, 1, 5);
    auto* sizeLabel = named(new QLabel(tr("&Window Size:"), windowSizeGroupBox), "labelWindowWidth");
    windowWidthSpinBox = named(new QSpinBox(windowSizeGroupBox), "windowWidthSpinBox");
    windowHeightSpinBox = named(new QSpinBox(windowSizeGroupBox), "windowHeightSpinBox");
    // The range has to come before the values: a new spin box only accepts 0 to 99, so setting 854
    // first would be cut down to 99. The minimum of 1 rules out a window of zero width or height.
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
    // Takes up the spare width, so the spin boxes and the word after them stay together at the
    // left instead of spreading over the group.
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
    // A checkable group box enables and disables its children along with its own check mark, so
    // clearing it greys out the path and the browse button without extra code.
    globalDataPacksGroupBox->setCheckable(true);
    globalDataPacksGroupBox->setChecked(true);
    auto* packs = named(new QVBoxLayout(globalDataPacksGroupBox), "verticalLayout_18");
    // The two sentences are translated separately and joined by a line break, so changing one
    // leaves the translation of the other valid.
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
    // Only a hint shown while the field is empty; text() still returns an empty string then, so
    // code that reads the field has to handle that case itself. It is a folder name, hence not
    // translated.
    dataPacksPathEdit->setPlaceholderText(QStringLiteral("datapacks"));
    dataPacksPathEdit->setAccessibleName(tr("Folder Path"));
    pathLabel->setBuddy(dataPacksPathEdit);
    dataPacksPathBrowse = named(new QPushButton(tr("Browse"), globalDataPacksGroupBox), "dataPacksPathBrowse");
    pathRow->addWidget(dataPacksPathEdit);
    pathRow->addWidget(dataPacksPathBrowse);
    packs->addLayout(pathRow);
    column->addWidget(globalDataPacksGroupBox);

    // Must stay last, because that method closes the column with a stretch and anything added
    // afterwards would be pushed to the bottom of the page.
    setupLaunchOptions(column);
}

// Game time, the account, auto-join, the loaders and the version choice.
void MinecraftSettingsWidget::Form::setupLaunchOptions(QVBoxLayout* column)
{
    // The contents widget of the General page, since the column is the one that setup installed
    // there.
    QWidget* parent = column->parentWidget();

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
    // Starts unchecked, which also disables the label and selector created below as children of
    // the box. The auto-join and loader groups start the same way.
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
    // This button and worldJoinButton share a parent, and Qt makes radio buttons with the same
    // parent exclusive, so no button group is needed. Neither is checked here, so both can be off
    // until one is chosen.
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
    // Appends one check box for each table row in table order, so loaders[i] belongs to
    // loaderBoxes[i]: loaders[2] is the "fabric" box and stands for ModPlatform::Fabric. Rows
    // whose shown is false get a box too. Skipping a row here would shift the later indexes.
    for (const LoaderBox& box : loaderBoxes) {
        auto* check = named(new QCheckBox(tr(box.text), loaderGroup), box.name);
        loaderColumn->addWidget(check);
        loaders.append(check);
    }
    column->addWidget(loaderGroup);

    latestMCVersionGroupBox = named(new QGroupBox(tr("Always use the latest minecraft version"), parent), "latestMCVersionGroupBox");
    // Making a group box checkable also checks it, and no setChecked(false) follows, so unlike the
    // loader group this one starts checked with its radio buttons enabled.
    latestMCVersionGroupBox->setCheckable(true);
    auto* latest = named(new QVBoxLayout(latestMCVersionGroupBox), "verticalLayout_9");
    releaseRadioButton = named(new QRadioButton(tr("Release"), latestMCVersionGroupBox), "releaseRadioButton");
    anyRadioButton = named(new QRadioButton(tr("Any"), latestMCVersionGroupBox), "anyRadioButton");
    // Keeps Release and Any exclusive. The group is a plain object without a place in the layout;
    // the group box is its parent and destroys it. Neither button is checked at this point.
    auto* modeGroup = named(new QButtonGroup(latestMCVersionGroupBox), "latestVersionModeGroup");
    modeGroup->addButton(releaseRadioButton);
    modeGroup->addButton(anyRadioButton);
    latest->addWidget(releaseRadioButton);
    latest->addWidget(anyRadioButton);
    column->addWidget(latestMCVersionGroupBox);
    // Absorbs the spare height below the last group, so the groups keep their natural height at
    // the top of a tall window.
    column->addStretch();
}

// Works on the column of the Tweaks page and, like setupLaunchOptions, ends with a stretch, so new
// groups belong above that last line.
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
    // Overrides the platform style, which may right-align form labels, so the labels line up with
    // the check boxes above them.
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Builds the check box row and the path row for one library. check and edit are references to
    // the Form's own pointers, so the assignments inside set fields such as useNativeGLFWCheck;
    // passing them by value would leave those fields null.
    auto addLibrary = [&](QCheckBox*& check, const char* checkName, const QString& checkText, QLineEdit*& edit,
                          const char* editName, const char* labelName, const QString& labelText, bool withGap) {
        // The spacer takes a row of its own. GLFW passes false and fills rows 0 and 1, then the
        // gap is row 2, OpenAL gets rows 3 and 4, the gap row 5 and SDL rows 6 and 7, so there is
        // no empty strip at the top.
        if (withGap)
            form->addItem(gap());
        check = named(new QCheckBox(checkText, nativeWorkaroundsGroupBox), checkName);
        form->addRow(check);
        auto* label = named(new QLabel(labelText, nativeWorkaroundsGroupBox), labelName);
        edit = named(new QLineEdit(nativeWorkaroundsGroupBox), editName);
        // Matches the check box, which starts unchecked. The two are not linked here, so code that
        // checks the box also has to enable the field.
        edit->setEnabled(false);
        // The "&" in the label text only works as a shortcut once the label has a buddy to move
        // the focus to.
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
