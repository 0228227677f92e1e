/*
 * Declares the private Form of MinecraftSettingsWidget: a table of mod loaders, one pointer for
 * each control that is reached again by name, and the methods that create them. setup is the entry
 * point and calls the other setup methods; before it has run the pointers are null and loaders is
 * empty. Afterwards the pointers refer to objects owned by the Qt parent tree, so they must not be
 * used once the widget given to setup is gone.
 */
#pragma once

#include "platforms/ModLoaderType.h"
#include "ui/widgets/MinecraftSettingsWidget.h"

#include <QList>
#include <QString>

class CustomCommands;
class EnvironmentVariables;
class QCheckBox;
class QComboBox;
class QCommandLinkButton;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;
class QWidget;

// The controls of the Minecraft settings widget, built in code.
struct MinecraftSettingsWidget::Form {
    // One row of the loader list, tying a check box to the loader flag it stands for.
    struct LoaderBox {
        // Object name of the check box, not shown to the user.
        const char* name;
        // Label of the check box, passed through tr when the box is built.
        const char* text;
        ModPlatform::ModLoaderType flag;
        // Not consulted while building: setupLaunchOptions makes a box for the row either way.
        // Only the Fabric row sets it.
        bool shown;
    };

    // The row order is both the order on screen and the index into loaders, so code that pairs the
    // two must use the same index. A row added here gets its check box without further changes to
    // the building code.
    static constexpr LoaderBox loaderBoxes[] = {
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

    QCommandLinkButton* openGlobalSettingsButton = nullptr;
    QTabWidget* settingsTabs = nullptr;
    QWidget* generalPage = nullptr;
    QWidget* javaPage = nullptr;
    // Empty after setup; the Java page's contents go in here.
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
    // Parallel to loaderBoxes once setup has run, with ten entries for its ten rows.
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

    // The warning shown beside the maximized option.
    static QString maximizedWarningText(const QString& rest);

    // Call once, before touching any pointer above.
    void setup(QWidget* w);
    // The column must already be installed on a widget, because each of these methods takes the
    // parent for its group boxes from it.
    void setupGeneral(QVBoxLayout* column);
    void setupLaunchOptions(QVBoxLayout* column);
    void setupTweaks(QVBoxLayout* column);
};
