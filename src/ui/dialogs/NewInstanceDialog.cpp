/*
 * Collects name, group, folder and icon for a new instance beside a container of source pages, and
 * hands out a configured InstanceTask. A task arrives through setCreationTask together with a
 * suggested name; OK is enabled only while a task is held and a name is known. accept checks the
 * folder and installs a pending icon, after which takeCreationTask fills the task from the form
 * and passes its ownership on. nameEdited keeps suggestions from replacing the user's text, and
 * nameSelectAllDone limits the automatic selection. Without the instance services, settings, icons
 * and groups fall back to empty values.
 */
#include "ui/dialogs/NewInstanceDialog.h"

#include "appearance/ScreenFit.h"
#include "core/settings/SettingsObject.h"
#include "instances/IconList.h"
#include "instances/InstanceList.h"
#include "instances/InstanceServices.h"
#include "instances/InstanceTask.h"
#include "ui/GuiUtil.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/DialogHero.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/dialogs/IconPickerDialog.h"
#include "ui/dialogs/NewInstancePageMakers.h"
#include "ui/pages/PageContainer.h"
#include "ui/pages/modplatform/ImportRequestPage.h"
#include "ui/pages/modplatform/ModpackProviderBasePage.h"
#include "ui/widgets/ElidingComboBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

// Plain pointers to the form's widgets and layouts. The widgets are children of the dialog, which
// destroys them; this struct owns nothing, and the constructor later moves the widgets into
// another layout while these pointers stay valid.
struct NewInstanceDialog::Form {
    QVBoxLayout* verticalLayout = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QToolButton* iconButton = nullptr;
    QLabel* nameLabel = nullptr;
    QLineEdit* instNameTextBox = nullptr;
    QLabel* groupLabel = nullptr;
    QComboBox* groupBox = nullptr;
    QLabel* instDirLabel = nullptr;
    QComboBox* instDirBox = nullptr;
    QFrame* line = nullptr;

    void setupUi(QDialog* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("NewInstanceDialog"));
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->setModal(true);
        dialog->resize(730, 157);
        dialog->setWindowIcon(QIcon(QStringLiteral(":/icons/toolbar/new")));
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        gridLayout_2 = new QGridLayout();
        gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));

        iconButton = new QToolButton(dialog);
        iconButton->setObjectName(QStringLiteral("iconButton"));
        iconButton->setIconSize(QSize(80, 80));
        iconButton->setAccessibleName(NewInstanceDialog::tr("Instance icon"));
        gridLayout_2->addWidget(iconButton, 0, 0, 3, 1);
        nameLabel = new QLabel(dialog);
        nameLabel->setObjectName(QStringLiteral("nameLabel"));
        gridLayout_2->addWidget(nameLabel, 0, 1);
        instNameTextBox = new QLineEdit(dialog);
        instNameTextBox->setObjectName(QStringLiteral("instNameTextBox"));
        // The limit also cuts text set by code: a suggestion of 140 characters shows its first 128
        // here, while suggestedName keeps all of them.
        instNameTextBox->setMaxLength(128);
        gridLayout_2->addWidget(instNameTextBox, 0, 2);
        groupLabel = new QLabel(dialog);
        groupLabel->setObjectName(QStringLiteral("groupLabel"));
        gridLayout_2->addWidget(groupLabel, 1, 1);
        groupBox = new QComboBox(dialog);
        groupBox->setObjectName(QStringLiteral("groupBox"));
        groupBox->setEditable(true);
        gridLayout_2->addWidget(groupBox, 1, 2);
        instDirLabel = new QLabel(dialog);
        instDirLabel->setObjectName(QStringLiteral("instDirLabel"));
        gridLayout_2->addWidget(instDirLabel, 2, 1);
        instDirBox = new ElidingComboBox(dialog);
        instDirBox->setObjectName(QStringLiteral("instDirBox"));
        // A long instance folder path elides in the box (whole in its
        // tooltip) instead of pushing the dialog past its size.
        instDirBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        instDirBox->setMinimumContentsLength(16);
        gridLayout_2->addWidget(instDirBox, 2, 2);
        verticalLayout->addLayout(gridLayout_2);

        line = new QFrame(dialog);
        line->setObjectName(QStringLiteral("line"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        verticalLayout->addWidget(line);

        // The buddies give the & letters in the label texts their effect: Alt+N for "&Name:" moves
        // the focus to the name box.
        nameLabel->setBuddy(instNameTextBox);
        groupLabel->setBuddy(groupBox);
        instDirLabel->setBuddy(instDirBox);
        QWidget::setTabOrder(iconButton, instNameTextBox);
        QWidget::setTabOrder(instNameTextBox, groupBox);
        QWidget::setTabOrder(groupBox, instDirBox);

        dialog->setWindowTitle(NewInstanceDialog::tr("New Instance"));
        nameLabel->setText(NewInstanceDialog::tr("&Name:"));
        groupLabel->setText(NewInstanceDialog::tr("&Group:"));
        instDirLabel->setText(NewInstanceDialog::tr("&Location:"));
        // Connects slots by their names, as on_iconButton_clicked to the clicked signal of the
        // child called "iconButton". It has to run after the children exist and have their object
        // names, and renaming one of them would silently cut its connection.
        QMetaObject::connectSlotsByName(dialog);
    }
};

NewInstanceDialog::NewInstanceDialog(Services services,
                                     const QString& group,
                                     const QString& url,
                                     const QMap<QString, QString>& extraInfo,
                                     QWidget* parent)
    : QDialog(parent), m_services(std::move(services)), ui(new Form)
{
    // Its lists keep three rows and its text boxes a few lines at its smallest.
    GuiUtil::keepContentShown(this);
    // Everything after this uses the widgets made here, so it comes before the fill and layout
    // helpers.
    ui->setupUi(this);
    ui->instNameTextBox->installEventFilter(this);
    // The folders must be in the box before the last used one can be looked up among them.
    fillInstanceDirectories();
    selectLastUsedDirectory();
    setWindowIcon(QIcon::fromTheme(QStringLiteral("new")));
    InstIconKey = QStringLiteral("default");
    ui->iconButton->setIcon(iconFor(InstIconKey));
    fillGroups(group);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    m_container = new PageContainer(this, QString(), this);
    m_container->setSidePanelStyle(false);
    m_container->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_container->layout()->setContentsMargins(0, 0, 0, 0);
    // At this moment the layout holds the grid at 0 and the line at 1, so the container goes
    // third. buildHero and moveFormIntoDetailsPanel then rearrange all of this, in that order.
    ui->verticalLayout->insertWidget(2, m_container);
    m_container->addButtons(m_buttons);

    buildHero();
    moveFormIntoDetailsPanel();
    connect(m_container, &PageContainer::selectedPageChanged, this, [this] { updateDialogState(); });
    setUpButtons();
    if (!url.isEmpty())
        openLink(url, extraInfo);
    updateDialogState();
    restoreSize(parent);
    // Narrower than its minimum width where the screen is.
    Quorvale::Appearance::fitToScreen(this);
    // Connected after openLink, so that the page change made there cannot overwrite the search
    // term it has just set with the term of the page being left.
    connect(m_container, &PageContainer::selectedPageChanged, this, &NewInstanceDialog::selectedPageChanged);
    // The keys typed first name the instance, whichever page is shown.
    ui->instNameTextBox->setFocus(Qt::OtherFocusReason);
}

void NewInstanceDialog::selectLastUsedDirectory()
{
    const QString lastUsed = setting(QStringLiteral("LastUsedInstDirForNewInstance")).toString();
    // The lookup compares the canonical path stored with the entry, not the visible text, which
    // for the default folder reads "Default (...)". An unknown or gone folder selects the first
    // entry.
    const int index = ui->instDirBox->findData(lastUsed, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ui->instDirBox->setCurrentIndex(index >= 0 ? index : 0);
}

// The existing groups, with the asked-for one (a new name goes second) current.
void NewInstanceDialog::fillGroups(const QString& group)
{
    QStringList groups;
    if (auto* list = m_services.ui.instances ? m_services.ui.instances->instanceList() : nullptr)
        groups = list->getGroups();
    // The empty name at the front means no group. With groups A and B the list is "", A, B: asking
    // for B selects index 2, asking for nothing selects 0, and asking for a new X gives "", X, A,
    // B with index 1.
    groups.prepend(QString());
    int groupIndex = groups.indexOf(group);
    if (groupIndex < 0) {
        groups.insert(1, group);
        groupIndex = 1;
    }
    ui->groupBox->addItems(groups);
    ui->groupBox->setCurrentIndex(groupIndex);
    // lineEdit() exists because setupUi made the box editable; on a box that is not editable it is
    // null. The hint shows while the empty group is current.
    ui->groupBox->lineEdit()->setPlaceholderText(tr("No group"));
}

// The window's name, size floor and margins, and the title band on top.
void NewInstanceDialog::buildHero()
{
    setObjectName(QStringLiteral("quorvaleNewInstanceDialog"));
    setWindowTitle(tr("Quorvale  /  Create Instance"));
    setMinimumWidth(1050);
    ui->verticalLayout->setContentsMargins(18, 18, 18, 18);
    ui->verticalLayout->setSpacing(12);
    auto hero = makeDialogHero(this, tr("CREATE YOUR FABRIC INSTANCE"), QStringLiteral("quorvaleDialogTitle"), 42,
                               QMargins(18, 14, 18, 14), 270);
    auto* versionTag = new QLabel(tr("1.21.11  /  FABRIC ONLY"), hero.frame);
    versionTag->setObjectName(QStringLiteral("quorvaleVersionTag"));
    hero.layout->addWidget(versionTag);
    // Inserting at 0 pushes the form's grid and the container down by one; the details panel
    // counts on the title band being first.
    ui->verticalLayout->insertWidget(0, hero.frame);
}

// The form's grid gives way to the details panel; its widgets move there.
void NewInstanceDialog::moveFormIntoDetailsPanel()
{
    for (QWidget* widget : { static_cast<QWidget*>(ui->iconButton), static_cast<QWidget*>(ui->nameLabel),
                             static_cast<QWidget*>(ui->instNameTextBox), static_cast<QWidget*>(ui->groupLabel),
                             static_cast<QWidget*>(ui->groupBox), static_cast<QWidget*>(ui->instDirLabel),
                             static_cast<QWidget*>(ui->instDirBox) })
        ui->gridLayout_2->removeWidget(widget);
    // removeItem takes the grid out of the layout without destroying it, so it is deleted here,
    // and the pointer is cleared to leave none dangling. The widgets survive, as a layout does not
    // own them.
    ui->verticalLayout->removeItem(ui->gridLayout_2);
    delete ui->gridLayout_2;
    ui->gridLayout_2 = nullptr;
    ui->verticalLayout->removeWidget(ui->line);
    // Out of the layout, the line would still be drawn as a child of the dialog, so it is hidden
    // too.
    ui->line->hide();

    buildDetailsPanel();
    // The details panel's note takes two lines; the pages' texts wrap too.
    GuiUtil::followHeightForWidth(this);
}

// CREATE INSTANCE is the default; Cancel and Help are not.
void NewInstanceDialog::setUpButtons()
{
    // Auto-default matters as much as default here: in a QDialog an auto-default button that gets
    // the focus takes over the Enter key. With it off for Cancel and Help, Enter does not move to
    // them as the focus passes.
    auto* ok = m_buttons->button(QDialogButtonBox::Ok);
    ok->setDefault(true);
    ok->setAutoDefault(true);
    ok->setText(tr("CREATE INSTANCE"));
    connect(ok, &QPushButton::clicked, this, &NewInstanceDialog::accept);
    auto* cancel = m_buttons->button(QDialogButtonBox::Cancel);
    cancel->setDefault(false);
    cancel->setAutoDefault(false);
    cancel->setText(tr("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &NewInstanceDialog::reject);
    auto* help = m_buttons->button(QDialogButtonBox::Help);
    help->setDefault(false);
    help->setAutoDefault(false);
    help->setText(tr("Help"));
    connect(help, &QPushButton::clicked, m_container, &PageContainer::help);
}

// A Modrinth link with a pack id opens that pack's search; any other goes to the import page.
void NewInstanceDialog::openLink(const QString& url, const QMap<QString, QString>& extraInfo)
{
    const QUrl link(url, QUrl::TolerantMode);
    const QString packId = extraInfo.value(QStringLiteral("pack_id"));
    // A link with the scheme "modrinth" and the pack_id "abc" searches for "#abc". The term is set
    // before the page is selected, so the page is shown with it already in place. If there is no
    // such page, the dialog stays on its current one and the link is not handed to the import
    // page.
    if (link.scheme().compare(QStringLiteral("modrinth"), Qt::CaseInsensitive) == 0 && !packId.isEmpty()) {
        if (auto* page = dynamic_cast<ModpackProviderBasePage*>(m_container->getPage(QStringLiteral("modrinth")))) {
            m_searchTerm = QStringLiteral("#") + packId;
            page->setSearchTerm(m_searchTerm);
            m_container->selectPage(QStringLiteral("modrinth"));
        }
        return;
    }
    m_container->selectPage(QStringLiteral("import"));
    // importPage is filled in by getPages and stays null when no import page was made or when it
    // is of another type.
    if (importPage) {
        importPage->setUrl(url);
        importPage->setExtraInfo(extraInfo);
    }
}

// The stored size and place, else as tall as fits, up to 710 pixels.
void NewInstanceDialog::restoreSize(QWidget* parent)
{
    const QByteArray geometry = setting(QStringLiteral("NewInstanceGeometry")).toString().toUtf8();
    if (!geometry.isEmpty()) {
        // The counterpart of storeGeometry, which keeps the bytes of saveGeometry as Base64 so
        // that they fit a text setting.
        restoreGeometry(QByteArray::fromBase64(geometry));
        return;
    }
    // The parent's screen is preferred, since this dialog has not been shown yet. With 1040 pixels
    // available the height becomes 710; with 700 it becomes 650, which leaves 50 for the window
    // frame and some air.
    QScreen* screen = parent ? parent->screen() : this->screen();
    const int available = screen ? screen->availableGeometry().height() - 50 : 710;
    resize(width(), qMin(710, available));
}

// The details panel (icon, name, group, folder) beside the source pages.
void NewInstanceDialog::buildDetailsPanel()
{
    auto* body = new QWidget(this);
    auto* bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(12);
    auto* details = new QFrame(body);
    details->setObjectName(QStringLiteral("quorvaleCreateDetails"));
    details->setFixedWidth(310);
    auto* detailsLayout = new QVBoxLayout(details);
    detailsLayout->setContentsMargins(18, 18, 18, 18);
    detailsLayout->setSpacing(16);
    auto* panelTitle = new QLabel(tr("INSTANCE DETAILS"), details);
    panelTitle->setObjectName(QStringLiteral("quorvalePanelTitle"));
    detailsLayout->addWidget(panelTitle);
    ui->iconButton->setIconSize(QSize(76, 76));
    // Adding a widget to this layout also makes it a child of the details frame, so the form's
    // widgets change parent here without being created again.
    detailsLayout->addWidget(ui->iconButton, 0, Qt::AlignHCenter);
    detailsLayout->addWidget(ui->nameLabel);
    detailsLayout->addWidget(ui->instNameTextBox);
    detailsLayout->addWidget(ui->groupLabel);
    detailsLayout->addWidget(ui->groupBox);
    detailsLayout->addWidget(ui->instDirLabel);
    detailsLayout->addWidget(ui->instDirBox);
    auto* note = new QLabel(tr("Pick a name and location. Every instance uses Minecraft 1.21.11 with Fabric."), details);
    note->setObjectName(QStringLiteral("quorvalePanelNote"));
    note->setWordWrap(true);
    detailsLayout->addWidget(note);
    detailsLayout->addStretch(1);
    bodyLayout->addWidget(details);
    // The container leaves its own place in the dialog's layout and goes beside the panel. The
    // panel's width is fixed, so the pages get the rest: at the minimum width of 1050, less 36 for
    // margins, 310 for the panel and 12 for spacing, that is 692 pixels.
    ui->verticalLayout->removeWidget(m_container);
    bodyLayout->addWidget(m_container, 1);
    // Index 1 is right below the title band, and the stretch gives the spare height to this row.
    ui->verticalLayout->insertWidget(1, body, 1);
}

NewInstanceDialog::~NewInstanceDialog()
{
    // Frees only the struct of pointers; the widgets themselves go afterwards with the QDialog
    // base, as its children.
    delete ui;
}

QString NewInstanceDialog::dialogTitle()
{
    return tr("New Instance");
}

// Builds the source pages in the fixed order of the ids below, whatever order the makers come in.
// Makers with other ids are ignored, and "flame" is skipped unless the instance services report
// support for it.
QList<BasePage*> NewInstanceDialog::getPages()
{
    // A source page that has not been built into the program is left out.
    const QList<NewInstancePageMaker> makers =
        m_services.ui.newInstancePages ? m_services.ui.newInstancePages->makers() : QList<NewInstancePageMaker>();
    const bool flame =
        m_services.ui.instances && (m_services.ui.instances->capabilities() & InstanceServices::SupportsFlame);
    QList<BasePage*> pages;
    for (const char* id : { "vanilla", "import", "flame", "modrinth" }) {
        if (QLatin1String(id) == QLatin1String("flame") && !flame)
            continue;
        for (const NewInstancePageMaker& maker : makers) {
            if (maker.id != QLatin1String(id) || !maker.make)
                continue;
            BasePage* page = maker.make(this);
            // A maker that returns null does not end the search: a later one with the same id
            // still gets its turn. The break below keeps it to one page per id.
            if (!page)
                continue;
            if (maker.id == QLatin1String("import"))
                importPage = dynamic_cast<ImportRequestPage*>(page);
            pages << page;
            break;
        }
    }
    return pages;
}

void NewInstanceDialog::selectPage(const QString& pageId)
{
    m_container->selectPage(pageId);
}

bool NewInstanceDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The first time the name box gets the focus, its text is selected so that typing replaces it;
    // later visits leave the cursor alone. The selection waits for the event loop, because a mouse
    // click that brings the focus would place the cursor afterwards and undo it. The event itself
    // still goes on as usual.
    if (watched == ui->instNameTextBox && event->type() == QEvent::FocusIn && !nameSelectAllDone) {
        nameSelectAllDone = true;
        QTimer::singleShot(0, ui->instNameTextBox, &QLineEdit::selectAll);
    }
    return QDialog::eventFilter(watched, event);
}

// Rebuilds the folder list from the settings and keeps the current choice when it is still listed,
// else takes the first entry. canonicalPath is empty for a folder that does not exist, so such
// folders drop out.
void NewInstanceDialog::fillInstanceDirectories()
{
    const QVariant previous = ui->instDirBox->currentData();
    ui->instDirBox->clear();
    const QString instanceDir = setting(QStringLiteral("InstanceDir")).toString();
    if (!instanceDir.isEmpty()) {
        const QString canonical = QDir(instanceDir).canonicalPath();
        if (!canonical.isEmpty())
            ui->instDirBox->addItem(tr("Default (%1)").arg(instanceDir), canonical);
    }
    for (const QString& folder : setting(QStringLiteral("AdditionalInstanceDirs")).toStringList()) {
        // QDir reads an empty path as the current directory, so an empty entry has to be skipped
        // before its canonical path is asked for.
        if (folder.isEmpty())
            continue;
        const QString canonical = QDir(folder).canonicalPath();
        if (!canonical.isEmpty())
            ui->instDirBox->addItem(canonical, canonical);
    }
    const int index = ui->instDirBox->findData(previous);
    ui->instDirBox->setCurrentIndex(index >= 0 ? index : 0);
}

// With a box of only spaces and the suggestion "Sky Pack ", the result is "Sky Pack". The fallback
// lets OK stay enabled after the user has cleared the box.
QString NewInstanceDialog::effectiveName() const
{
    const QString typed = ui->instNameTextBox->text().trimmed();
    return typed.isEmpty() ? suggestedName.trimmed() : typed;
}

void NewInstanceDialog::updateDialogState()
{
    // The form exists before the buttons do, so a call this early has nothing to update.
    if (!m_buttons)
        return;
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(creationTask && !effectiveName().isEmpty());
}

void NewInstanceDialog::setCreationTask(const QString& name, InstanceTask* task)
{
    setCreationTask(name, QString(), task);
}

// Takes ownership of the task and replaces the one held before; null withdraws the offer and turns
// OK off. The suggested name is remembered in either case, but goes into the box only until the
// user has edited it.
void NewInstanceDialog::setCreationTask(const QString& name, const QString& version, InstanceTask* task)
{
    creationTask.reset(task);
    suggestedName = name;
    if (!nameEdited) {
        // Without the blocker the change would reach on_instNameTextBox_textChanged and count as
        // the user's edit, and the next page's suggestion would no longer get into the box. That
        // is also why updateDialogState is called by hand.
        const QSignalBlocker blocker(ui->instNameTextBox);
        ui->instNameTextBox->setText(name);
        updateDialogState();
        // A suggestion that lands in the box already holding the keyboard
        // would see no focus-in: it is selected now, so typing replaces it.
        nameSelectAllDone = ui->instNameTextBox->hasFocus();
        // When the box lacks the focus, the flag is false again, so the next focus-in selects this
        // new suggestion even if an earlier one was selected before.
        if (nameSelectAllDone)
            ui->instNameTextBox->selectAll();
    }
    importVersion = version;
    // With no task left, the preview returns to the icon chosen for the instance, and an icon file
    // still waiting to be installed is dropped.
    if (!creationTask) {
        ui->iconButton->setIcon(iconFor(InstIconKey));
        importIcon = false;
    }
    updateDialogState();
}

// Shows the icon and notes where it lies, without installing it; importIconNow does that later, so
// the file must still exist then.
void NewInstanceDialog::setIconFromFile(const QString& path, const QString& name)
{
    importIcon = true;
    importIconPath = path;
    importIconName = name;
    ui->iconButton->setIcon(QIcon(path));
}

void NewInstanceDialog::setIconKey(const QString& key)
{
    importIcon = false;
    // The key "default" stands for the current choice: while InstIconKey is "gear", the button
    // shows "gear".
    ui->iconButton->setIcon(iconFor(key == QLatin1String("default") ? InstIconKey : key));
}

// Installs the icon file noted by setIconFromFile, if one is pending, and makes it the instance's
// icon. It must run before takeCreationTask, which reads InstIconKey.
void NewInstanceDialog::importIconNow()
{
    if (importIcon) {
        if (auto* icons = m_services.ui.instances ? m_services.ui.instances->icons() : nullptr)
            icons->installIcon(importIconPath, importIconName);
        // The key is the file name without its last suffix: "pack.v2.png" gives "pack.v2", and
        // "logo" stays "logo".
        const int dot = importIconName.lastIndexOf(QLatin1Char('.'));
        InstIconKey = dot >= 0 ? importIconName.left(dot) : importIconName;
        importIcon = false;
    }
    storeGeometry();
}

SettingsObject* NewInstanceDialog::globalSettings() const
{
    return m_services.ui.instances ? m_services.ui.instances->settings() : nullptr;
}

QVariant NewInstanceDialog::setting(const QString& key) const
{
    auto* settings = globalSettings();
    // Without settings the result is an invalid QVariant, which converts to an empty string or
    // list, so callers take their fallback path without a check of their own.
    return settings ? settings->get(key) : QVariant();
}

QIcon NewInstanceDialog::iconFor(const QString& key) const
{
    if (auto* icons = m_services.ui.instances ? m_services.ui.instances->icons() : nullptr)
        return icons->getIcon(key);
    return {};
}

void NewInstanceDialog::storeGeometry()
{
    if (auto* settings = globalSettings())
        settings->set(QStringLiteral("NewInstanceGeometry"), QString::fromUtf8(saveGeometry().toBase64()));
}

void NewInstanceDialog::on_iconButton_clicked()
{
    // A pending icon is installed first, so that InstIconKey already names it when the picker
    // opens with that key selected.
    importIconNow();
    IconPickerDialog::openWithSelection({ m_services.ui.instances, m_services.ui.files }, this, InstIconKey,
                                        [this](const QString& key) {
                                            InstIconKey = key;
                                            ui->iconButton->setIcon(iconFor(InstIconKey));
                                            // The user's pick wins over an icon file noted in the
                                            // meantime, which would otherwise replace it in
                                            // importIconNow.
                                            importIcon = false;
                                        });
}

void NewInstanceDialog::on_instNameTextBox_textChanged(const QString&)
{
    // Clearing the box counts as an edit as well, and nothing here sets the flag back, so from
    // then on suggestions reach effectiveName but not the box.
    nameEdited = true;
    updateDialogState();
}

// Carries the search term from one provider page to the next. Other pages leave m_searchTerm
// untouched, so a term survives a detour over a page without a search. A null page fails the cast
// and is skipped.
void NewInstanceDialog::selectedPageChanged(BasePage* previous, BasePage* selected)
{
    if (auto* from = dynamic_cast<ModpackProviderBasePage*>(previous))
        m_searchTerm = from->getSearchTerm();
    if (auto* to = dynamic_cast<ModpackProviderBasePage*>(selected))
        to->setSearchTerm(m_searchTerm);
}

QString NewInstanceDialog::instGroup() const
{
    return ui->groupBox->currentText();
}

QString NewInstanceDialog::instanceDirectory() const
{
    // The data holds the canonical path; the shown text may carry the "Default" label around it.
    return ui->instDirBox->currentData().toString();
}

QString NewInstanceDialog::iconKey() const
{
    return InstIconKey;
}

InstanceTask* NewInstanceDialog::takeCreationTask()
{
    if (!creationTask)
        return nullptr;
    // From here the caller owns the task, and a second call returns null until a page offers
    // another one.
    InstanceTask* task = creationTask.release();
    // The typed name is passed as it is, even when empty; the suggestion goes separately as the
    // pack's name, together with its version.
    task->setCustomName(ui->instNameTextBox->text().trimmed());
    task->setPackName(suggestedName.trimmed(), importVersion);
    task->setGroup(instGroup());
    task->setIcon(InstIconKey);
    task->setTargetRoot(instanceDirectory());
    updateDialogState();
    return task;
}

void NewInstanceDialog::accept()
{
    const QString folder = instanceDirectory();
    // The folder may have vanished since the list was filled. The dialog then stays open, and
    // refilling drops the lost folder and falls back to the first entry.
    if (!QDir(folder).exists()) {
        QMessageBox* box = makeSelectableMessageBox(
            this, tr("Directory unavailable"),
            tr("The instance directory \"%1\" is no longer accessible. Please choose another location.").arg(folder),
            QMessageBox::Warning, QMessageBox::Ok, QMessageBox::NoButton, nullptr);
        // The path is the user's own text, shown as typed.
        box->setTextFormat(Qt::PlainText);
        openNotice(box);
        fillInstanceDirectories();
        return;
    }
    storeGeometry();
    // Has to come before the dialog closes as accepted, since whoever takes the task afterwards
    // gets the icon key set here.
    importIconNow();
    m_container->prepareToClose();
    QDialog::accept();
}

void NewInstanceDialog::reject()
{
    // Size and place are kept on cancelling too, but a pending icon file is not installed here.
    storeGeometry();
    m_container->prepareToClose();
    QDialog::reject();
}
