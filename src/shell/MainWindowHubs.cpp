/*
 * Adds four scrolling pages to the window's content stack and connects their cards to the window's
 * commands, the window openers and the optional service callbacks. Buttons read the selected
 * instance or default account when pressed, so the pages are built once and need no rebuild when
 * the selection changes. The preset actions have to be built before the pages, because the
 * performance cards trigger those same actions. Hint and account updates come after the pages,
 * since they write to labels created there. The skin page's pose and light controls also drive the
 * skin preview on the home screen.
 */
#include "shell/MainWindowHubs.h"

#include "instances/BaseInstance.h"
#include "shell/FeatureStudioOpener.h"
#include "ui/WindowOpeners.h"
#include "ui/dialogs/GuardedDialog.h"
#include "game/MinecraftInstance.h"
#include "auth/AccountList.h"
#include "shell/AccountSkinDialog.h"
#include "shell/AccountSkinWidget.h"
#include "shell/MainWindowAccounts.h"
#include "shell/MainWindowCommands.h"
#include "shell/MainWindowHome.h"
#include "shell/MainWindowLibrary.h"
#include "shell/ShellServices.h"
#include "ui/FileChooser.h"
#include "shell/SkinOpenGLWindow.h"
#include "shell/VeskMenu.h"

#include <QAction>
#include <QScrollArea>
#include <QSlider>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// Copies just the services the hubs use out of the window's larger set. Designated initializers
// must follow the declaration order of the fields, so a new field has to be inserted at its
// matching place here.
MainWindowHubs::Services MainWindowHubs::servicesFrom(const MainWindow::Services& s)
{
    return {
        .accounts = s.accounts,
        .curseForge = s.curseForge,
        .addContent = s.addContent,
        .installOptimization = s.installOptimization,
        .applyGraphicsPreset = s.applyGraphicsPreset,
        .featureStudio = s.featureStudio,
        .shell = s.shell,
        .ui = s.ui,
    };
}

// The window becomes the QObject parent and so deletes this object. Its ui pointer is copied here,
// so it must already be set when the hubs are constructed. No widgets are created yet; the build
// methods do that.
MainWindowHubs::MainWindowHubs(MainWindow* window, Services services)
    : QObject(window), m_window(window), ui(window->ui), m_services(std::move(services))
{
}

// Asks the library afresh on each call instead of caching, so a click acts on the selection of
// that moment. Callers must allow for null, which stands for no selection.
BaseInstance* MainWindowHubs::selected() const
{
    return m_window->library()->selectedInstance();
}

// Creates one action per preset and keeps it in m_presetActions at the preset's own index. Call it
// once: a second call would append three more entries after the first three.
void MainWindowHubs::buildPresetActions()
{
    auto* presets = new VeskMenu(m_window);
    presets->setTitle(tr("FPS preset"));
    // The position in this list is the preset number handed to applyFpsPreset, and it also selects
    // the card text in buildHubPages. Competitive, for example, is 1 here and takes the second
    // entry there, so both lists must be reordered together.
    const QStringList presetNames = { tr("Balanced"), tr("Competitive"), tr("Extreme") };
    for (int preset = 0; preset < presetNames.size(); ++preset) {
        QAction* action = presets->addAction(presetNames.at(preset));
        // The loop variable is captured by value, so each action keeps its own number after the
        // loop has moved on.
        connect(action, &QAction::triggered, this, [this, preset] { applyFpsPreset(preset); });
        m_presetActions.append(action);
    }
}

void MainWindowHubs::setHint(const QString& text)
{
    m_hintLabel->setText(text);
}

// A null account is valid: the label falls back to its placeholder text and the preview is handed
// the null as well.
void MainWindowHubs::showAccount(const MinecraftAccountPtr& account)
{
    m_playerAccountLabel->setText(account ? account->profileName() : tr("No account selected"));
    if (m_playerSkin)
        m_playerSkin->setAccount(account);
}

// Adds a vertical card to a panel that must already have a layout, since that layout is
// dereferenced at the end. The context object bounds the connection: once it is destroyed, the
// action is no longer called. The button is returned so the caller can enable or disable it later.
QPushButton* MainWindowHubs::addHubCard(QObject* context, QWidget* panel, const QString& title, const QString& detail, const QString& button,
                                        std::function<void()> action)
{
    auto* card = new QFrame(panel);
    card->setObjectName(QStringLiteral("quorvaleHubCard"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->setSpacing(10);
    auto* titleLabel = new QLabel(title, card);
    titleLabel->setObjectName(QStringLiteral("quorvaleHubCardTitle"));
    auto* detailLabel = new QLabel(detail, card);
    detailLabel->setObjectName(QStringLiteral("quorvaleHubCardDetail"));
    detailLabel->setWordWrap(true);
    auto* push = new QPushButton(button, card);
    connect(push, &QPushButton::clicked, context, std::move(action));
    layout->addWidget(titleLabel);
    layout->addWidget(detailLabel);
    layout->addWidget(push);
    panel->layout()->addWidget(card);
    return push;
}

// Appends a page with its header and returns the page's layout for the caller to fill. Pages take
// their stack positions from the order of these calls. The layout's parentWidget() is the page,
// which callers use as parent for their own widgets.
QVBoxLayout* MainWindowHubs::addHubPage(const QString& eyebrow, const QString& title, const QString& description)
{
    QStackedWidget* stack = m_window->contentStack();
    auto* page = new QWidget(stack);
    page->setObjectName(QStringLiteral("quorvaleHubPage"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 22, 24, 22);
    layout->setSpacing(14);
    auto* header = new QFrame(page);
    header->setObjectName(QStringLiteral("quorvaleHubHeader"));
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(27, 21, 27, 21);
    auto* eyebrowLabel = new QLabel(eyebrow, header);
    eyebrowLabel->setObjectName(QStringLiteral("quorvaleHubEyebrow"));
    auto* titleLabel = new QLabel(title, header);
    titleLabel->setObjectName(QStringLiteral("quorvaleHubTitle"));
    auto* descriptionLabel = new QLabel(description, header);
    descriptionLabel->setObjectName(QStringLiteral("quorvaleHubDescription"));
    descriptionLabel->setWordWrap(true);
    headerLayout->addWidget(eyebrowLabel);
    headerLayout->addWidget(titleLabel);
    headerLayout->addWidget(descriptionLabel);
    layout->addWidget(header);
    auto* scroll = new QScrollArea(stack);
    // Lets the page follow the width of the viewport, so the word-wrapped texts reflow instead of
    // the page staying at its preferred size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // This reparents the page from the stack to the scroll area, which owns it from here on. The
    // stack entry is therefore the scroll area, not the page itself.
    scroll->setWidget(page);
    stack->addWidget(scroll);
    return layout;
}

// Adds a horizontal card, with text on the left and the button on the right. The target layout
// must already be installed on a widget, because the card takes its parent from there. Returning
// the button rather than the card lets callers chain setEnabled() and leave the text readable
// while the action is unavailable.
QPushButton* MainWindowHubs::addHubActionCard(QVBoxLayout* target, const QString& title, const QString& detail, const QString& button,
                                          std::function<void()> action)
{
    auto* card = new QFrame(target->parentWidget());
    card->setObjectName(QStringLiteral("quorvaleHubCard"));
    auto* layout = new QHBoxLayout(card);
    layout->setContentsMargins(23, 15, 23, 15);
    layout->setSpacing(20);
    auto* column = new QVBoxLayout;
    auto* titleLabel = new QLabel(title, card);
    titleLabel->setObjectName(QStringLiteral("quorvaleHubCardTitle"));
    auto* detailLabel = new QLabel(detail, card);
    detailLabel->setObjectName(QStringLiteral("quorvaleHubCardDetail"));
    detailLabel->setWordWrap(true);
    column->addWidget(titleLabel);
    column->addWidget(detailLabel);
    // The stretch gives spare width to the text column, so the button stays near its own size at
    // the right edge.
    layout->addLayout(column, 1);
    auto* push = new QPushButton(button, card);
    push->setObjectName(QStringLiteral("quorvaleHubAction"));
    push->setMinimumSize(170, 42);
    connect(push, &QPushButton::clicked, this, std::move(action));
    layout->addWidget(push);
    target->addWidget(card);
    return push;
}

// Opens the selected instance's window at the page with the given id. Without a selection it shows
// the withoutInstance text and stops. If no instance window opener is available, the click has no
// effect.
void MainWindowHubs::openInstancePage(const QString& page, const QString& withoutInstance)
{
    BaseInstance* instance = selected();
    if (!instance) {
        openNotice(new QMessageBox(QMessageBox::Information, tr("Select an instance"), withoutInstance, QMessageBox::Ok, m_window));
        return;
    }
    if (WindowOpeners::available(m_services.ui.openers, &WindowOpeners::instanceWindow))
        m_services.ui.openers->instanceWindow(instance, page);
}

void MainWindowHubs::buildHubPages()
{
    MainWindowCommands* commands = m_window->commands();
    // Returns a click handler for a given page id: newOn("import") yields a callable that runs
    // addInstance with an empty first argument and "import" as the page. The commands pointer is
    // captured now, so the window's commands must exist before the pages are built.
    const auto newOn = [commands](const QString& page) { return [commands, page] { commands->addInstance(QString(), {}, page); }; };
    // Evaluated once while building. The buttons keep this state, so openers supplied later would
    // not enable them.
    const bool canCreate = WindowOpeners::available(m_services.ui.openers, &WindowOpeners::newInstance);

    QVBoxLayout* discover = addHubPage(tr("DISCOVER"), tr("Explore Fabric worlds"),
                                       tr("Find compatible 1.21.11 Fabric modpacks, or bring in a pack you already have."));
    addHubActionCard(discover, tr("Modrinth modpacks"), tr("Browse verified Fabric modpacks for Minecraft 1.21.11."), tr("EXPLORE MODRINTH"),
                     newOn(QStringLiteral("modrinth")))
        ->setEnabled(canCreate);
    addHubActionCard(discover, tr("CurseForge modpacks"), tr("Use CurseForge sources when the integration is available."),
                     tr("EXPLORE CURSEFORGE"), newOn(QStringLiteral("flame")))
        ->setEnabled(canCreate && m_services.curseForge);
    addHubActionCard(discover, tr("Import a modpack"), tr("Validate a local .mrpack or supported .zip before creating an instance."),
                     tr("IMPORT PACK"), newOn(QStringLiteral("import")))
        ->setEnabled(canCreate);
    discover->addStretch(1);

    QVBoxLayout* content = addHubPage(tr("FABRIC CONTENT"), tr("Mods and packs"),
                                      tr("Manage content for the selected instance. Every install still passes the 1.21.11 Fabric checks."));
    m_hintLabel = new QLabel(tr("Select an instance on Home or Instances"), content->parentWidget());
    m_hintLabel->setObjectName(QStringLiteral("quorvaleHubEyebrow"));
    // Plain text makes characters such as < in a later hint appear literally instead of being read
    // as markup.
    m_hintLabel->setTextFormat(Qt::PlainText);
    content->addWidget(m_hintLabel);
    const QString chooseFabric = tr("Choose a Fabric instance on the Instances screen first.");
    // These two factories build the click handlers of the content cards. Both copy their strings
    // into the handler, because the arguments are gone by the time a button is pressed. The first
    // goes through openInstancePage and its no-selection notice; the second passes the current
    // selection straight to the service, null included.
    const auto page = [this](const QString& id, const QString& without) { return [this, id, without] { openInstancePage(id, without); }; };
    const auto add = [this](const QString& source) {
        return [this, source] {
            if (m_services.addContent)
                m_services.addContent(m_window, selected(), source, QString());
        };
    };
    const bool canAdd = static_cast<bool>(m_services.addContent);
    addHubActionCard(content, tr("Fabric mods"), tr("Browse, install, update, and remove compatible mod files."), tr("MANAGE MODS"),
                     page(QStringLiteral("mods"), chooseFabric));
    addHubActionCard(content, tr("Modrinth releases"), tr("Search Fabric 1.21.11 files and review their dependencies."),
                     tr("BROWSE MODRINTH"), add(QStringLiteral("modrinth")))
        ->setEnabled(canAdd);
    addHubActionCard(content, tr("CurseForge releases"), tr("Compatible files from the configured CurseForge integration."),
                     tr("BROWSE CURSEFORGE"), add(QStringLiteral("curseforge")))
        ->setEnabled(canAdd && m_services.curseForge);
    addHubActionCard(content, tr("Your mod files"), tr("Import local JAR files after checking their Fabric and Minecraft metadata."),
                     tr("IMPORT LOCAL MODS"), add(QStringLiteral("local")))
        ->setEnabled(canAdd);
    addHubActionCard(content, tr("Resource packs"), tr("Add visuals while keeping the Minecraft version locked."), tr("RESOURCE PACKS"),
                     page(QStringLiteral("resourcepacks"), chooseFabric));
    addHubActionCard(content, tr("Shaders"), tr("Manage compatible shader packs for this instance."), tr("SHADER PACKS"),
                     page(QStringLiteral("shaderpacks"), chooseFabric));
    addHubActionCard(content, tr("Data packs"), tr("Review world data packs and their compatibility."), tr("DATA PACKS"),
                     page(QStringLiteral("datapacks"), chooseFabric));
    content->addStretch(1);

    QVBoxLayout* player = addHubPage(tr("PLAYER IDENTITY"), tr("Skin studio"),
                                     tr("Rotate your player in 3D. Imported previews stay local to this launcher and this account."));
    player->addWidget(buildSkinStage(player->parentWidget()), 1);
    player->addStretch(1);

    QVBoxLayout* boost = addHubPage(tr("PERFORMANCE"), tr("Tune your game"),
                                    tr("Choose a measured graphics profile for the selected instance. Results depend on your hardware and mods."));
    addHubActionCard(boost, tr("Optimization mod bundle"),
                     tr("Resolve Fabric 1.21.11 performance releases, review dependencies, back up, and install."),
                     tr("INSTALL OPTIMIZATION MODS"),
                     [this] {
                         if (m_services.installOptimization)
                             m_services.installOptimization(m_window, selected());
                     })
        ->setEnabled(static_cast<bool>(m_services.installOptimization));
    // Detail and button text by preset number; the titles come from the actions.
    const QList<std::pair<QString, QString>> presets = {
        { tr("Steady visuals and sensible defaults for everyday play."), tr("APPLY BALANCED") },
        { tr("Reduce costly effects for responsive PvP play."), tr("APPLY COMPETITIVE") },
        { tr("Aggressive graphics reductions for maximum headroom."), tr("APPLY EXTREME") },
    };
    for (int preset = 0; preset < presets.size(); ++preset) {
        // value() returns null for a missing index, and the next line dereferences the action, so
        // there must be at least as many actions as entries here. Triggering the action instead of
        // calling applyFpsPreset directly gives card and menu entry one path, and a disabled
        // action ignores both.
        QAction* action = m_presetActions.value(preset);
        addHubActionCard(boost, action->text(), presets.at(preset).first, presets.at(preset).second, [action] { action->trigger(); });
    }
    addHubActionCard(boost, tr("Fabric performance mods"), tr("Browse compatible optimization mods for 1.21.11."), tr("BROWSE MODS"),
                     page(QStringLiteral("mods"), tr("Choose an instance first.")));
    boost->addStretch(1);
}

// Builds the preview and its control column, and sets the members that showAccount later updates.
// The widgets are children of the returned stage, so they go away with it.
QWidget* MainWindowHubs::buildSkinStage(QWidget* page)
{
    auto* stage = new QFrame(page);
    stage->setObjectName(QStringLiteral("quorvaleSkinStage"));
    auto* layout = new QHBoxLayout(stage);
    layout->setContentsMargins(25, 20, 25, 20);
    layout->setSpacing(30);
    m_playerSkin = new AccountSkinWidget({ .shell = m_services.shell }, stage);
    m_playerSkin->setMinimumSize(360, 450);
    layout->addWidget(m_playerSkin, 1);
    auto* column = new QVBoxLayout;
    auto* eyebrow = new QLabel(tr("YOUR PLAYER MODEL"), stage);
    eyebrow->setObjectName(QStringLiteral("quorvaleHubEyebrow"));
    column->addWidget(eyebrow);
    m_playerAccountLabel = new QLabel(tr("No account selected"), stage);
    m_playerAccountLabel->setObjectName(QStringLiteral("quorvaleHubTitle"));
    m_playerAccountLabel->setTextFormat(Qt::PlainText);
    column->addWidget(m_playerAccountLabel);
    auto* help = new QLabel(
        tr("Drag the model to rotate it. Scroll to zoom. Import a PNG skin to change the local preview for this profile."), stage);
    help->setObjectName(QStringLiteral("quorvaleHubDescription"));
    help->setWordWrap(true);
    column->addWidget(help);
    column->addSpacing(18);
    auto* importSkin = new QPushButton(tr("IMPORT OR EDIT SKIN"), stage);
    importSkin->setObjectName(QStringLiteral("quorvaleHubAction"));
    connect(importSkin, &QPushButton::clicked, this, [this] {
        // The account is looked up at click time, and this local pointer keeps it alive during the
        // dialog call. With no account list or no default account, the button leads to the
        // accounts page of the settings instead, provided that opener is available.
        const MinecraftAccountPtr account = m_services.accounts ? m_services.accounts->defaultAccount() : nullptr;
        if (account) {
            Quorvale::showAccountSkinDialog({ .files = m_services.ui.files, .shell = m_services.shell }, m_window, account);
            // Runs after the dialog call returns, whatever the user did there, because no result
            // is examined.
            m_window->accounts()->defaultAccountChanged();
        } else if (WindowOpeners::available(m_services.ui.openers, &WindowOpeners::settings)) {
            m_services.ui.openers->settings(m_window, QStringLiteral("accounts"));
        }
    });
    column->addWidget(importSkin);
    auto* switchAccount = new QPushButton(tr("SWITCH ACCOUNT"), stage);
    // Forwards to the existing action rather than repeating its work, so a disabled action also
    // makes this button ineffective.
    connect(switchAccount, &QPushButton::clicked, ui->actionManageAccounts, &QAction::trigger);
    column->addWidget(switchAccount);
    auto* pose = new QComboBox(stage);
    pose->setObjectName(QStringLiteral("quorvalePoseCombo"));
    // The item's position is the pose number passed to setPose, so reordering or inserting entries
    // changes which pose each text selects.
    pose->addItems({ tr("Relaxed pose"), tr("Walking pose"), tr("Wide stance"), tr("Raised arm") });
    pose->setAccessibleName(tr("Pose"));
    column->addWidget(pose);
    column->addWidget(new QLabel(tr("Preview brightness"), stage));
    auto* brightness = new QSlider(Qt::Horizontal, stage);
    brightness->setObjectName(QStringLiteral("quorvaleBrightnessSlider"));
    // The slider holds whole percent, which the handler below divides by 100: 40 to 140 becomes
    // 0.4 to 1.4, and the starting 100 becomes 1.0.
    brightness->setRange(40, 140);
    brightness->setValue(100);
    brightness->setAccessibleName(tr("Preview brightness"));
    column->addWidget(brightness);
    column->addWidget(new QLabel(tr("Light direction"), stage));
    auto* light = new QSlider(Qt::Horizontal, stage);
    light->setObjectName(QStringLiteral("quorvaleLightSlider"));
    light->setRange(0, 360);
    light->setValue(45);
    light->setAccessibleName(tr("Light direction"));
    column->addWidget(light);
    m_skinFavorites = new QPushButton(tr("SKIN FAVORITES"), stage);
    m_skinFavorites->setEnabled(m_services.featureStudio != nullptr);
    connect(m_skinFavorites, &QPushButton::clicked, this, [this] {
        if (Quorvale::FeatureStudioOpener* studio = m_services.featureStudio) {
            // The cast gives null both when nothing is selected and when the selected instance is
            // of another type, so the feature may be started without an instance.
            studio->runFeature(44, m_window, dynamic_cast<MinecraftInstance*>(selected()));
            m_window->accounts()->defaultAccountChanged();
        }
    });
    column->addWidget(m_skinFavorites);
    column->addStretch(1);
    layout->addLayout(column, 1);

    // The list is rebuilt on each change rather than stored, so the home screen's preview is
    // fetched as it is at that moment. Either preview may be null or have no GL view yet, hence
    // the two checks in the loops below.
    const auto previews = [this] { return QList<AccountSkinWidget*>{ m_playerSkin, m_window->home()->heroSkin() }; };
    connect(pose, &QComboBox::currentIndexChanged, this, [previews](int index) {
        for (AccountSkinWidget* preview : previews())
            if (preview && preview->glView)
                preview->glView->setPose(index);
    });
    // Both values are sent together because setLighting takes the pair, whichever slider moved.
    // Brightness 120 with direction 45 gives setLighting(1.2f, 45.0f). The handler reads the
    // sliders directly and ignores the signal's own argument.
    const auto lighting = [previews, brightness, light] {
        for (AccountSkinWidget* preview : previews())
            if (preview && preview->glView)
                preview->glView->setLighting(float(brightness->value()) / 100.0f, float(light->value()));
    };
    // Connected after the starting values were set, so building the page sends nothing to the
    // views; the first movement of either slider does.
    connect(brightness, &QSlider::valueChanged, this, lighting);
    connect(light, &QSlider::valueChanged, this, lighting);
    return stage;
}

// Applies a preset, numbered as in buildPresetActions, to the selected instance's game folder and
// reports the outcome in a notice. A running instance is refused in the same way as a missing one,
// before the service is called.
void MainWindowHubs::applyFpsPreset(int preset)
{
    BaseInstance* instance = selected();
    if (!instance || instance->isRunning()) {
        openNotice(new QMessageBox(QMessageBox::Information, tr("FPS preset"), tr("Select a stopped instance first."),
                                   QMessageBox::Ok, m_window));
        return;
    }
    QString error;
    // The service is tested first because calling an empty callback would fail. On failure its
    // message arrives through the error pointer and becomes the text of the warning below.
    if (m_services.applyGraphicsPreset && m_services.applyGraphicsPreset(instance->gameRoot(), preset, &error)) {
        openNotice(new QMessageBox(QMessageBox::Information, tr("FPS preset"),
                                   tr("Graphics settings saved. Restart Minecraft to apply them. A backup of the original options was kept."),
                                   QMessageBox::Ok, m_window));
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, tr("FPS preset"), error, QMessageBox::Ok, m_window);
    // The error text comes from outside this method, so it is shown literally; a path or message
    // containing < would otherwise be taken for rich text.
    box->setTextFormat(Qt::PlainText);
    openNotice(box);
}
