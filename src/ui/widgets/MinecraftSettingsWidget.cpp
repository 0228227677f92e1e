/*
 * Shows and edits launch settings, either those of one instance or, when the instance pointer is
 * null, the global ones; settingsObject() makes that choice for loading and saving alike. The
 * constructor builds the form, fits it to the mode, connects the controls and loads the values
 * last. Most values are stored only when saveSettings runs, but the data pack and mod loader
 * controls write through their own handlers at once. In instance mode a group's check mark means
 * "override": checked stores the group's values, unchecked resets its keys.
 */
#include "ui/widgets/MinecraftSettingsWidget.h"

#include "ui/widgets/MinecraftSettingsWidgetForm.h"

#include "content/worlds/World.h"
#include "content/worlds/WorldList.h"
#include "core/Json.h"
#include "core/settings/Setting.h"
#include "core/settings/SettingsObject.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "auth/AccountList.h"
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

MinecraftSettingsWidget::MinecraftSettingsWidget(const UiServices& services, MinecraftInstance* instance, QWidget* parent)
    : QWidget(parent), m_services(services), m_instance(instance), m_ui(new Form)
{
    // The openers are left out here because they are optional: canOpenGlobalSettings tests them
    // before use.
    Q_ASSERT(m_services.settings && m_services.files);
    m_ui->setup(this);

    m_ui->latestMCVersionGroupBox->hide();
    // The loaders list and Form::loaderBoxes run in parallel: index i must mean the same loader in
    // both, here and in loadInstanceOptions.
    for (int i = 0; i < m_ui->loaders.size(); ++i) {
        if (!Form::loaderBoxes[i].shown)
            m_ui->loaders[i]->hide();
    }
    // Nothing is connected yet, so this writes no setting. In instance mode loadInstanceOptions
    // then sets the state of every loader box again.
    m_ui->loaders[2]->setChecked(true);

    if (m_instance) {
        // Created in instance mode only, so m_javaSettings stays null for the global settings, and
        // loading and saving test for that. The scroll area takes ownership of the widget.
        m_javaSettings = new JavaSettingsWidget(m_services, m_instance, this);
        m_javaSettings->setObjectName(QStringLiteral("javaSettings"));
        m_ui->javaScrollArea->setWidget(m_javaSettings);

        m_ui->showGameTime->setText(tr("Show time &playing this instance"));
        m_ui->recordGameTime->setText(tr("&Record time playing this instance"));
        m_ui->showGlobalGameTime->hide();
        m_ui->showGameTimeWithoutDays->hide();
        m_ui->maximizedWarning->setText(
            Form::maximizedWarningText(tr(": The maximized option is not fully supported on this Minecraft version.")));

        // The check mark added here is the override switch that loadSettings fills and
        // saveSettings reads. In global mode these boxes stay plain frames.
        for (QGroupBox* box : { m_ui->consoleSettingsBox, m_ui->windowSizeGroupBox, m_ui->nativeWorkaroundsGroupBox,
                                m_ui->perfomanceGroupBox, m_ui->gameTimeGroupBox, m_ui->legacySettingsGroupBox })
            box->setCheckable(true);

        // Kept in a member so that loading and saving decide by the same answer that determined
        // whether the world list was filled here.
        m_quickPlaySingleplayer = supportsSingleplayerQuickPlay();
        if (m_quickPlaySingleplayer) {
            WorldList* worlds = m_instance->worldList();
            worlds->reload();
            // Worlds are listed by folder name because saveInstanceOptions stores the combo text
            // as JoinWorldOnLaunch, and loading looks that text up again.
            for (const World& world : worlds->allWorlds())
                m_ui->worldsCb->addItem(world.folderName());
        } else {
            m_ui->worldsCb->hide();
            m_ui->worldJoinButton->hide();
            // A server is the only target left, so its button is checked for good and its
            // indicator shrunk to nothing, leaving it to look like a plain label.
            m_ui->serverJoinAddressButton->setChecked(true);
            m_ui->serverJoinAddress->setEnabled(true);
            m_ui->serverJoinAddressButton->setStyleSheet(QStringLiteral("QRadioButton::indicator { width: 0px; height: 0px; }"));
        }

        m_ui->openGlobalSettingsButton->setEnabled(canOpenGlobalSettings());
        connect(m_ui->openGlobalSettingsButton, &QAbstractButton::clicked, this, [this] { openGlobalSettings(); });
        connect(m_ui->serverJoinAddressButton, &QAbstractButton::toggled, m_ui->serverJoinAddress, &QWidget::setEnabled);
        connect(m_ui->worldJoinButton, &QAbstractButton::toggled, m_ui->worldsCb, &QWidget::setEnabled);
        // saveSettings does not touch the two data pack keys; this handler and the path handlers
        // below are what store them. Switching the group off also drops the stored path.
        connect(m_ui->globalDataPacksGroupBox, &QGroupBox::toggled, this, [this](bool on) {
            SettingsObject* settings = settingsObject();
            settings->set(QStringLiteral("GlobalDataPacksEnabled"), on);
            if (!on)
                settings->reset(QStringLiteral("GlobalDataPacksPath"));
        });
        // editingFinished comes on Return or loss of focus, not on each keystroke, and not after
        // setText, which is why selectDataPacksFolder stores its path itself.
        connect(m_ui->dataPacksPathEdit, &QLineEdit::editingFinished, this, [this] { storeDataPacksPath(); });
        connect(m_ui->dataPacksPathBrowse, &QAbstractButton::clicked, this, [this] { selectDataPacksFolder(); });
        // The loader list is stored only while the override is on; switching it off resets the
        // list, and loading then goes by what the instance's profile supports.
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
        // removeTab takes the page out of the tab widget without deleting it, so controls on it
        // can still be used by loadSettings and saveSettings. The index depends on the tab order
        // built by the form.
        m_ui->settingsTabs->removeTab(1);
        // These are hidden rather than deleted because shared code still touches some of them:
        // loadSettings sets countGameTime in both modes, for example.
        for (QWidget* widget : std::initializer_list<QWidget*>{ m_ui->openGlobalSettingsButton, m_ui->instanceAccountGroupBox,
                                                                 m_ui->serverJoinGroupBox, m_ui->globalDataPacksGroupBox,
                                                                 m_ui->loaderGroup, m_ui->countGameTime,
                                                                 m_ui->latestMCVersionGroupBox })
            widget->hide();
    }

    // The warning starts hidden because toggled fires only on a change: if the loaded value equals
    // the state the box already has, updateMaximizedWarning is not called.
    m_ui->maximizedWarning->hide();
    connect(m_ui->maximizedCheckBox, &QAbstractButton::toggled, this, [this] { updateMaximizedWarning(); });

    // The capabilities are a bit mask. A missing tool only greys out its checkbox; the stored
    // value is still loaded into the box and saved from it, so it is not lost on a system without
    // the tool.
    const quint32 capabilities = m_services.settings->capabilities();
    if (!(capabilities & SettingsServices::GameModeAvailable)) {
        m_ui->enableFeralGamemodeCheck->setEnabled(false);
        m_ui->enableFeralGamemodeCheck->setToolTip(QWidget::tr("Feral Interactive's GameMode could not be found on your system."));
    }
    if (!(capabilities & SettingsServices::MangoHudAvailable)) {
        m_ui->enableMangoHud->setEnabled(false);
        m_ui->enableMangoHud->setToolTip(QWidget::tr("MangoHud could not be found on your system."));
    }

    // Connected before loadSettings, so that a stored "use native" option enables its path field
    // as it is loaded.
    connect(m_ui->useNativeOpenALCheck, &QAbstractButton::toggled, m_ui->lineEditOpenALPath, &QWidget::setEnabled);
    connect(m_ui->useNativeGLFWCheck, &QAbstractButton::toggled, m_ui->lineEditGLFWPath, &QWidget::setEnabled);
    connect(m_ui->useNativeSDLCheck, &QAbstractButton::toggled, m_ui->lineEditSDLPath, &QWidget::setEnabled);

    // Called last, so the connections above react to the loaded values. Handlers that would write
    // settings are blocked during the load by loadInstanceOptions and loadDataPacks.
    loadSettings();
}

MinecraftSettingsWidget::~MinecraftSettingsWidget()
{
    delete m_ui;
}

SettingsObject* MinecraftSettingsWidget::settingsObject() const
{
    // The pointer is borrowed, not owned. The handlers ask for it again on each call instead of
    // keeping it.
    if (m_instance)
        return m_instance->settings().get();
    return m_services.settings->globalSettings();
}

bool MinecraftSettingsWidget::supportsSingleplayerQuickPlay() const
{
    return m_instance && m_instance->traits().contains(QStringLiteral("feature:is_quick_play_singleplayer"));
}

void MinecraftSettingsWidget::updateMaximizedWarning()
{
    // The warning needs a checked box and anything but a legacy instance. With no instance it
    // shows whenever the box is checked, since the global value may apply to any version.
    m_ui->maximizedWarning->setVisible(m_ui->maximizedCheckBox->isChecked() && (!m_instance || !m_instance->isLegacy()));
}

void MinecraftSettingsWidget::loadSettings()
{
    SettingsObject* settings = settingsObject();
    // Without a settings object the controls keep the state the form gave them.
    if (!settings)
        return;
    auto get = [settings](const char* key) { return settings->get(QLatin1String(key)); };
    const bool instance = m_instance != nullptr;

    // One box stands for two flags, so either one opens it. With OverrideWindow false and
    // OverrideMiscellaneous true the box is checked, and the next save stores true for both.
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
    // The test for the mode comes first, so these two global-only keys are not read from an
    // instance's settings.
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
    // In global mode there is nothing to override, so the commands count as switched on. The last
    // four arguments are all strings: a swapped pair would compile and put a command in the wrong
    // field.
    m_ui->customCommands->initialize(instance, instance ? get("OverrideCommands").toBool() : true, preLoad, preLaunch, wrapper,
                                     postExit);

    // All variables live in one setting as a JSON object; saveSettings turns the map back into a
    // string the same way.
    const QVariantMap env = variantMapFromJsonString(get("Env").toString());
    m_ui->environmentVariables->initialize(instance, instance ? get("OverrideEnv").toBool() : true, env);

    if (instance)
        m_ui->legacySettingsGroupBox->setChecked(get("OverrideLegacySettings").toBool());
    m_ui->onlineFixes->setChecked(get("OnlineFixes").toBool());

    SettingsServices* services = m_services.settings;
    if (instance)
        m_ui->nativeWorkaroundsGroupBox->setChecked(get("OverrideNativeWorkarounds").toBool());
    m_ui->useNativeGLFWCheck->setChecked(get("UseNativeGLFW").toBool());
    m_ui->lineEditGLFWPath->setText(get("CustomGLFWPath").toString().trimmed());
    // The detected path is only a placeholder: an empty field shows it, but text() stays empty, so
    // saving does not store the detected path as a custom one. The two fields below work alike.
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
    // Runs in both modes, although the group is hidden when there is no instance.
    loadDataPacks(settings);
}

void MinecraftSettingsWidget::loadInstanceOptions(SettingsObject* settings)
{
    // Auto-join: the group gets its stored state last.
    m_ui->serverJoinGroupBox->setChecked(true);
    const QString address = settings->get(QStringLiteral("JoinServerOnLaunchAddress")).toString();
    const QString world = settings->get(QStringLiteral("JoinWorldOnLaunch")).toString();
    // A stored address wins over a stored world. With both set, or with neither, the server button
    // is chosen; the world is chosen only if it stands alone and the instance supports joining it.
    const bool joinWorld = address.isEmpty() && !world.isEmpty() && m_quickPlaySingleplayer;
    if (!address.isEmpty())
        m_ui->serverJoinAddress->setText(address);
    if (joinWorld)
        m_ui->worldsCb->setCurrentText(world);
    m_ui->serverJoinAddressButton->setChecked(!joinWorld);
    m_ui->worldJoinButton->setChecked(joinWorld);
    // Set directly because the connected toggled signals fire only when a button changes, and the
    // buttons may already be in the right state.
    m_ui->serverJoinAddress->setEnabled(!joinWorld);
    m_ui->worldsCb->setEnabled(joinWorld);
    m_ui->serverJoinGroupBox->setChecked(settings->get(QStringLiteral("JoinServerOnLaunch")).toBool());

    m_ui->instanceAccountGroupBox->setChecked(settings->get(QStringLiteral("UseAccountForInstance")).toBool());
    fillAccountSelector(settings);

    // Loading writes nothing: the loader handlers stay quiet meanwhile.
    const QSignalBlocker blockGroup(m_ui->loaderGroup);
    // A blocker works only while it exists, so the vector keeps one for each box alive beyond the
    // loop that makes them.
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QCheckBox* box : std::as_const(m_ui->loaders))
        blockers.push_back(std::make_unique<QSignalBlocker>(box));
    const bool overrideLoaders = settings->get(QStringLiteral("OverrideModDownloadLoaders")).toBool();
    m_ui->loaderGroup->setChecked(overrideLoaders);
    if (overrideLoaders) {
        // Each box is checked if its loader's name appears in the stored JSON list.
        const QStringList names = stringListFromJsonString(settings->get(QStringLiteral("ModDownloadLoaders")).toString());
        for (int i = 0; i < m_ui->loaders.size(); ++i)
            m_ui->loaders[i]->setChecked(names.contains(ModPlatform::modLoaderName(Form::loaderBoxes[i].flag)));
    } else {
        // Without an override the boxes mirror what the instance supports. A missing profile, or
        // one with no answer, yields an empty flag set.
        PackProfile* profile = m_instance->getPackProfile();
        const ModPlatform::ModLoaderTypes supported = profile ? profile->getSupportedModLoaders().value_or(ModPlatform::ModLoaderTypes())
                                                              : ModPlatform::ModLoaderTypes();
        for (int i = 0; i < m_ui->loaders.size(); ++i)
            m_ui->loaders[i]->setChecked(supported.testFlag(Form::loaderBoxes[i].flag));
    }
    // The boxes may signal again from here on; the group itself stays blocked until the function
    // returns.
    blockers.clear();

    m_ui->latestMCVersionGroupBox->setChecked(settings->get(QStringLiteral("UseLatestMinecraftVersion")).toBool());
    // Any stored value other than "release" selects the other button.
    const bool release = settings->get(QStringLiteral("UseLatestMinecraftVersionType")).toString() == QLatin1String("release");
    m_ui->releaseRadioButton->setChecked(release);
    m_ui->anyRadioButton->setChecked(!release);
}

void MinecraftSettingsWidget::loadDataPacks(SettingsObject* settings)
{
    // Unblocked, unchecking the group here would run its toggled handler, which resets
    // GlobalDataPacksPath before the path is read below.
    const QSignalBlocker blockGroup(m_ui->globalDataPacksGroupBox);
    const QSignalBlocker blockEdit(m_ui->dataPacksPathEdit);
    m_ui->globalDataPacksGroupBox->setChecked(settings->get(QStringLiteral("GlobalDataPacksEnabled")).toBool());
    m_ui->dataPacksPathEdit->setText(settings->get(QStringLiteral("GlobalDataPacksPath")).toString().trimmed());
}

void MinecraftSettingsWidget::fillAccountSelector(SettingsObject* settings)
{
    QComboBox* selector = m_ui->instanceAccountSelector;
    // Cleared first, so loading again does not list the accounts twice. Without an account list
    // the selector stays empty, and saving then finds no current row.
    selector->clear();
    AccountList* accounts = m_services.settings->accounts();
    if (!accounts)
        return;
    // If the stored id matches no account, no row is picked below and the combo box stays on the
    // first entry added.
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
        // Skipped null accounts make combo rows differ from list rows, so the row just added is
        // addressed by count. If account 1 of 0 to 2 is null, account 2 lands at index 1: the
        // count is 2, minus 1.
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
        // Global settings have no override to record, so no key is written and the caller goes on
        // to store the group's values.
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

    // Both flags must follow the same box. If this one stayed true while OverrideWindow became
    // false, the next load would show the group checked again, because loading accepts either
    // flag.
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

    // The command editor keeps its own check state instead of a group box, so gate() does not fit
    // and its logic is repeated here, and again for the environment variables. In global mode the
    // state is not asked for.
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
    // The whole map is replaced at once, so a variable removed in the editor also disappears from
    // the setting.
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

    // The game time keys differ by mode: CountGameTime belongs to instances, while the global
    // total and the format without days are stored only globally.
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

    // The Java page handles its own keys; it exists only in instance mode.
    if (m_javaSettings)
        m_javaSettings->saveSettings();
}

void MinecraftSettingsWidget::saveInstanceOptions(SettingsObject* settings)
{
    const bool join = m_ui->serverJoinGroupBox->isChecked();
    settings->set(QStringLiteral("JoinServerOnLaunch"), join);
    // With joining switched off both targets are dropped, so switching it on later does not bring
    // back an old server or world.
    if (!join) {
        settings->reset(QStringLiteral("JoinServerOnLaunchAddress"));
        settings->reset(QStringLiteral("JoinWorldOnLaunch"));
    } else if (m_ui->serverJoinAddressButton->isChecked() || !m_quickPlaySingleplayer) {
        // Without singleplayer support this branch is taken whatever the buttons say, since the
        // world list was never filled.
        settings->set(QStringLiteral("JoinServerOnLaunchAddress"), m_ui->serverJoinAddress->text());
        settings->reset(QStringLiteral("JoinWorldOnLaunch"));
    } else {
        settings->set(QStringLiteral("JoinWorldOnLaunch"), m_ui->worldsCb->currentText());
        // The address has to go when a world is stored: loadInstanceOptions prefers a non-empty
        // address, so a leftover one would win over the world just chosen.
        settings->reset(QStringLiteral("JoinServerOnLaunchAddress"));
    }

    const bool useAccount = m_ui->instanceAccountGroupBox->isChecked();
    settings->set(QStringLiteral("UseAccountForInstance"), useAccount);
    if (!useAccount) {
        settings->reset(QStringLiteral("InstanceAccountId"));
    } else if (m_ui->instanceAccountSelector->currentIndex() != -1) {
        // The id of the row shown, as long as that account is still listed.
        const QString profileId = m_ui->instanceAccountSelector->currentData().toString();
        // An account may have been removed since the selector was filled. In that case the id
        // already stored is left as it was, neither replaced nor reset.
        AccountList* accounts = m_services.settings->accounts();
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
    // Needs an instance for its folders; the button that leads here is connected only in instance
    // mode. The result arrives in the callback, so nothing is changed before a folder is chosen.
    m_services.files->chooseFolder(this, QWidget::tr("Select Global Data Packs Folder"), m_instance->gameRoot(), this,
                                     [this](const QString& chosen) {
                                         // An empty result leaves both the field and the setting
                                         // as they were.
                                         if (chosen.isEmpty())
                                             return;
                                         QString path = chosen;
                                         const QUrl root = QUrl::fromLocalFile(m_instance->instanceRoot());
                                         // The test is against the instance root, but the path is
                                         // made relative to the game root. With roots /i and
                                         // /i/game, choosing /i/game/packs gives "packs" and
                                         // /i/packs gives "../packs", while /other/packs stays
                                         // absolute.
                                         if (root.isParentOf(QUrl::fromLocalFile(chosen)))
                                             path = QDir(m_instance->gameRoot()).relativeFilePath(chosen);
                                         m_ui->dataPacksPathEdit->setText(path);
                                         // Setting the text from code does not emit
                                         // editingFinished, so the path is stored here as well.
                                         settingsObject()->set(QStringLiteral("GlobalDataPacksPath"), path);
                                     });
}

void MinecraftSettingsWidget::storeModDownloadLoaders()
{
    // Only Fabric is offered, so the boxes are not consulted.
    settingsObject()->set(QStringLiteral("ModDownloadLoaders"),
                          stringListToJsonString({ ModPlatform::modLoaderName(ModPlatform::Fabric) }));
}

bool MinecraftSettingsWidget::canOpenGlobalSettings() const
{
    // Both the set of openers and its settings entry can be absent. The answer decides whether the
    // button is enabled, and is checked again before the call.
    return m_services.openers && m_services.openers->settings;
}

void MinecraftSettingsWidget::openGlobalSettings()
{
    const QString tab = m_ui->settingsTabs->currentWidget() ? m_ui->settingsTabs->currentWidget()->objectName() : QString();
    qDebug() << "Opening the launcher settings from the tab" << tab;
    if (!canOpenGlobalSettings())
        return;
    // The Java tab leads to the matching global page; any other tab, or none at all, leads to the
    // general one.
    m_services.openers->settings(this, tab == QLatin1String("javaPage") ? QStringLiteral("java-settings")
                                                                          : QStringLiteral("minecraft-settings"));
}
