/*
 * Shows which modpack an instance came from and updates it to another version, from a web address
 * or from a file. opened() splits the work: a pack without an ID gets an address field, while one
 * with an ID has its versions fetched by the platform subclass and listed with their changelogs.
 * Each update route ends in handleUpdate(), which asks for confirmation, then startUpdate() builds
 * an import task and runUpdateTask() stages it behind a progress dialog. m_loaded keeps a fetched
 * list from being requested again until the reload button clears it.
 */
#include "ui/pages/instance/ManagedPackPage.h"

#include "core/StringUtils.h"
#include "core/settings/SettingsObject.h"
#include "instances/BaseInstance.h"
#include "instances/InstanceImportTask.h"
#include "instances/InstanceList.h"
#include "instances/InstanceServices.h"
#include "net/Environment.h"
#include "platforms/PackVersionLabel.h"
#include "platforms/ResourceAPI.h"
#include "ui/FileChooser.h"
#include "ui/GuiUtil.h"
#include "ui/pages/PageBoxes.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/DownloadCenterOpener.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/instance/InstanceWindowServices.h"
#include "ui/pages/instance/FlameManagedPackPage.h"
#include "ui/pages/instance/ModrinthManagedPackPage.h"
#include "ui/widgets/ProjectDescriptionPage.h"
#include "ui/dialogs/GuardedDialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

QLabel* label(QWidget* parent, const char* name)
{
    auto* result = new QLabel(parent);
    result->setObjectName(QString::fromLatin1(name));
    return result;
}

// The second widget takes the spare width, so a caption stays narrow beside its value.
QHBoxLayout* row(const char* name, QWidget* first, QWidget* second)
{
    auto* layout = new QHBoxLayout;
    layout->setObjectName(QString::fromLatin1(name));
    layout->addWidget(first);
    layout->addWidget(second, 1);
    return layout;
}

// Gate for the links this page opens. The scheme is compared in lower case, and an address with no
// scheme, or one such as file or mailto, is refused.
bool managedPackPageIsWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

}  // namespace

// Picks the page class from the pack type. A "flame" pack gets its own page only when the instance
// services report support for it; otherwise it falls through to the generic page, as an unknown
// type does. The window is passed as null here.
ManagedPackPage* ManagedPackPage::createPage(BaseInstance* instance, QString type, Services services, QWidget* parent)
{
    Q_ASSERT(services.instances);
    if (type == QLatin1String("modrinth"))
        return new ModrinthManagedPackPage(instance, nullptr, services, parent);
    if (type == QLatin1String("flame") && (services.instances->capabilities() & InstanceServices::SupportsFlame))
        return new FlameManagedPackPage(instance, nullptr, services, parent);
    return new GenericManagedPackPage(instance, nullptr, services, parent);
}

// Builds the layout and the connections common to the pack pages. The instances, instanceWindow
// and files services are required. No pack data is read yet; the labels hold placeholders until
// opened() fills them.
ManagedPackPage::ManagedPackPage(BaseInstance* instance, QWidget* window, Services services, QWidget* parent)
    : QWidget(parent), m_instance(instance), m_window(window), m_services(services), ui(new Ui)
{
    Q_ASSERT(m_services.instances && m_services.instanceWindow && m_services.files);
    setObjectName(QStringLiteral("ManagedPackPage"));
    resize(731, 538);

    ui->gridLayout = new QGridLayout(this);
    ui->gridLayout->setObjectName(QStringLiteral("gridLayout"));
    ui->gridLayout->setContentsMargins(0, 0, 6, 0);
    GuiUtil::insetPage(this);
    auto* column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout_2"));

    ui->packInformationBox = new QGroupBox(this);
    ui->packInformationBox->setObjectName(QStringLiteral("packInformationBox"));
    ui->packInformationBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* form = new QFormLayout(ui->packInformationBox);
    form->setObjectName(QStringLiteral("formLayout_2"));
    ui->packNameLabel = label(ui->packInformationBox, "packNameLabel");
    ui->packName = label(ui->packInformationBox, "packName");
    ui->packName->setTextFormat(Qt::PlainText);
    ui->packVersionLabel = label(ui->packInformationBox, "packVersionLabel");
    ui->packVersion = label(ui->packInformationBox, "packVersion");
    ui->packVersion->setTextFormat(Qt::PlainText);
    ui->packVersion->setCursor(Qt::IBeamCursor);
    ui->packVersion->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::TextSelectableByMouse);
    ui->packOriginLabel = label(ui->packInformationBox, "packOriginLabel");
    ui->packOrigin = label(ui->packInformationBox, "packOrigin");
    // This label holds the website link built in opened(), so it renders markup, unlike the name
    // and version labels. Text put into it has to be escaped first.
    ui->packOrigin->setTextFormat(Qt::RichText);
    // Links go through the page, which opens web addresses only.
    ui->packOrigin->setOpenExternalLinks(false);
    connect(ui->packOrigin, &QLabel::linkActivated, this, [this](const QString& link) {
        const QUrl url(link);
        if (managedPackPageIsWebAddress(url))
            m_services.instanceWindow->openUrl(url);
    });
    ui->packOrigin->setCursor(Qt::IBeamCursor);
    ui->packOrigin->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::TextSelectableByMouse);
    form->addRow(row("packNameLayout", ui->packNameLabel, ui->packName));
    form->addRow(row("packVersionLayout", ui->packVersionLabel, ui->packVersion));
    form->addRow(row("packOriginLayout", ui->packOriginLabel, ui->packOrigin));
    column->addWidget(ui->packInformationBox);

    ui->line = new QFrame(this);
    ui->line->setObjectName(QStringLiteral("line"));
    ui->line->setFrameShape(QFrame::HLine);
    ui->line->setFrameShadow(QFrame::Sunken);
    column->addWidget(ui->line);

    auto* updateRow = new QHBoxLayout;
    updateRow->setObjectName(QStringLiteral("horizontalLayout"));
    ui->updateToVersionLabel = label(this, "updateToVersionLabel");
    ui->updateToVersionLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    ui->versionsComboBox = new QComboBox(this);
    ui->versionsComboBox->setObjectName(QStringLiteral("versionsComboBox"));
    ui->urlLine = new QLineEdit(this);
    ui->urlLine->setObjectName(QStringLiteral("urlLine"));
    ui->updateButton = new QPushButton(this);
    ui->updateButton->setObjectName(QStringLiteral("updateButton"));
    // Stays disabled until there is something to update to: suggestVersion() enables it for a
    // listed version, and opened() for a pack without an ID.
    ui->updateButton->setEnabled(false);
    ui->updateButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ui->updateFromFileButton = new QPushButton(this);
    ui->updateFromFileButton->setObjectName(QStringLiteral("updateFromFileButton"));
    ui->updateFromFileButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateRow->addWidget(ui->updateToVersionLabel);
    updateRow->addWidget(ui->versionsComboBox, 1);
    updateRow->addWidget(ui->urlLine, 1);
    updateRow->addWidget(ui->updateButton);
    updateRow->addWidget(ui->updateFromFileButton);
    column->addLayout(updateRow);

    ui->changelogBox = new QGroupBox(this);
    ui->changelogBox->setObjectName(QStringLiteral("changelogBox"));
    ui->changelogBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* changelogLayout = new QVBoxLayout(ui->changelogBox);
    changelogLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    ui->changelogTextBrowser = new ProjectDescriptionPage({ .net = m_services.net }, ui->changelogBox);
    ui->changelogTextBrowser->setObjectName(QStringLiteral("changelogTextBrowser"));
    // With both settings off, the browser neither navigates nor opens anything by itself. It still
    // emits anchorClicked, which openChangelogLink() handles.
    ui->changelogTextBrowser->setOpenLinks(false);
    ui->changelogTextBrowser->setOpenExternalLinks(false);
    changelogLayout->addWidget(ui->changelogTextBrowser);
    column->addWidget(ui->changelogBox, 1);

    ui->gridLayout->addLayout(column, 0, 0);
    ui->reloadButton = new QPushButton(this);
    ui->reloadButton->setObjectName(QStringLiteral("reloadButton"));
    ui->gridLayout->addWidget(ui->reloadButton, 1, 0);

    setTabOrder(ui->versionsComboBox, ui->urlLine);
    setTabOrder(ui->urlLine, ui->updateButton);
    setTabOrder(ui->updateButton, ui->updateFromFileButton);
    setTabOrder(ui->updateFromFileButton, ui->changelogTextBrowser);
    setTabOrder(ui->changelogTextBrowser, ui->reloadButton);

    retranslate();

    ui->versionsComboBox->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ui->versionsComboBox->view()->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ui->reloadButton->setVisible(false);
    // Clearing m_loaded is what makes opened() fetch again; otherwise parseManagedPack() would
    // return early.
    connect(ui->reloadButton, &QPushButton::clicked, this, [this] {
        ui->reloadButton->setVisible(false);
        m_loaded = false;
        opened();
    });
    connect(ui->changelogTextBrowser, &QTextBrowser::anchorClicked, this, &ManagedPackPage::openChangelogLink);
    // Each edit goes straight into the instance's settings, and update() reads the address from
    // there, not from the field. When opened() fills the field, this stores the same trimmed text
    // back.
    connect(ui->urlLine, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_instance->settings()->set(QStringLiteral("ManagedPackURL"), text.trimmed());
    });
}

ManagedPackPage::~ManagedPackPage()
{
    delete ui;
}

void ManagedPackPage::retranslate()
{
    ui->packInformationBox->setTitle(tr("Pack Information"));
    ui->packNameLabel->setText(tr("Pack Name:"));
    ui->packName->setText(tr("placeholder"));
    ui->packVersionLabel->setText(tr("Current version:"));
    ui->packVersion->setText(tr("placeholder"));
    ui->packOriginLabel->setText(tr("Provider information:"));
    ui->packOrigin->setText(tr("placeholder"));
    ui->updateToVersionLabel->setText(tr("Update to version:"));
    ui->updateButton->setText(tr("Fetching versions..."));
    ui->updateFromFileButton->setText(tr("Update From File"));
    ui->changelogBox->setTitle(tr("Changelog"));
    ui->changelogTextBrowser->setPlaceholderText(tr("No changelog available for this version!"));
    ui->reloadButton->setText(tr("Reload page"));
    ui->versionsComboBox->setAccessibleName(tr("Update to version:"));
    ui->urlLine->setAccessibleName(tr("URL:"));
}

// Turns the stored type into a title: "modrinth" becomes "Modrinth", and "flame" is shown as
// "CurseForge". An empty type returns early because the code below writes to the first character.
QString ManagedPackPage::displayName() const
{
    QString type = m_instance->getManagedPackType();
    if (type.isEmpty())
        return {};
    if (type == QLatin1String("flame"))
        type = QStringLiteral("CurseForge");
    type[0] = type[0].toUpper();
    return type;
}

// Uses the raw type as the theme icon name, so "flame" looks up "flame" and not the displayed
// name.
QIcon ManagedPackPage::icon() const
{
    return QIcon::fromTheme(m_instance->getManagedPackType());
}

bool ManagedPackPage::shouldDisplay() const
{
    return m_instance->isManagedPack();
}

// Fills the page for one of two cases. Without a pack ID there is no version list to ask for, so
// the version and origin rows are hidden, the address field is shown and the method returns before
// any request. With an ID the address field is hidden and parseManagedPack() loads the versions.
void ManagedPackPage::opened()
{
    const QString packId = m_instance->getManagedPackID();
    if (packId.isEmpty()) {
        ui->packVersion->hide();
        ui->packVersionLabel->hide();
        ui->packOrigin->hide();
        ui->packOriginLabel->hide();
        ui->versionsComboBox->hide();
        ui->updateToVersionLabel->setText(tr("URL:"));
        ui->updateButton->setText(tr("Update Pack"));
        ui->updateButton->setEnabled(true);
        // Setting the text fires textChanged, so the trimmed address is written back to the same
        // setting.
        ui->urlLine->setText(m_instance->settings()->get(QStringLiteral("ManagedPackURL")).toString().trimmed());
        ui->packName->setText(m_instance->name());
        ui->changelogTextBrowser->setPlainText(
            tr("This is a local modpack.\nThis can be updated either using a file in %1 format or an URL.\nDo not use a different format than the one mentioned as it may break the instance.\nMake sure you also trust the URL.\n")
                .arg(displayName()));
        return;
    }

    ui->urlLine->hide();
    ui->packName->setText(m_instance->getManagedPackName());
    ui->packVersion->setText(m_instance->getManagedPackVersionName());
    // The values are escaped because the label renders rich text, and the quotes around the link
    // target are added here so that translations need not carry them. A quote inside the address
    // becomes an entity and cannot end the attribute. Passing the four values to one arg() call
    // also matters: a "%3" within a value is left as it is, where chained calls would replace it.
    ui->packOrigin->setText(tr("Website: <a href=%1>%2</a>    |    Pack ID: %3    |    Version ID: %4")
                                .arg(QLatin1Char('"') + url().toHtmlEscaped() + QLatin1Char('"'),
                                     displayName().toHtmlEscaped(), packId.toHtmlEscaped(),
                                     m_instance->getManagedPackVersionID().toHtmlEscaped()));
    parseManagedPack();
}

// Opens a clicked changelog link if it leads to a web address. A link with a scheme is checked
// directly; one without is taken as a redirect whose real target sits in its remoteUrl parameter.
// A link that has neither gives an empty target, which the check refuses.
void ManagedPackPage::openChangelogLink(const QUrl& link)
{
    if (!link.scheme().isEmpty()) {
        if (managedPackPageIsWebAddress(link))
            m_services.instanceWindow->openUrl(link);
        return;
    }
    // The target may be percent-encoded twice, so it is decoded twice: "%253A" becomes "%3A" in
    // the query lookup and ":" in the next step. For a target encoded once, such as "%3A", the
    // first step already gives ":".
    const QString carried = QUrlQuery(link).queryItemValue(QStringLiteral("remoteUrl"), QUrl::FullyDecoded);
    const QUrl target(QUrl::fromPercentEncoding(carried.toUtf8()), QUrl::TolerantMode);
    if (managedPackPageIsWebAddress(target))
        m_services.instanceWindow->openUrl(target);
}

// Puts the page in a state where updating is impossible and the reload button is the way to try
// again.
void ManagedPackPage::setFailState()
{
    qDebug() << "Setting fail state!";
    // Signals are blocked because adding the message selects it, and the platform page answers a
    // changed index with suggestVersion(). With no versions loaded that would call this method
    // again, without end.
    ui->versionsComboBox->blockSignals(true);
    ui->versionsComboBox->clear();
    ui->versionsComboBox->addItem(tr("Failed to search for available versions."));
    ui->versionsComboBox->blockSignals(false);
    ui->changelogTextBrowser->setPlainText(tr("Failed to request changelog data for this modpack."));
    ui->updateButton->setText(tr("Cannot update!"));
    ui->updateButton->setEnabled(false);
    ui->reloadButton->setVisible(true);
}

// The common part of choosing a version. The platform page overrides this and calls it last, once
// it knows that the index is valid and the changelog is shown.
void ManagedPackPage::suggestVersion()
{
    ui->updateButton->setText(tr("Update Pack"));
    ui->updateButton->setEnabled(true);
}

// Asks before updating, with No as the default button. An empty versionName means the version is
// unknown, as with a file or an address, and selects the wording without one.
void ManagedPackPage::handleUpdate(const QUrl& source, bool trusted, const QString& versionId,
                                   const QString& versionName)
{
    const QString text =
        versionName.isEmpty()
            ? tr("You are about to update the modpack to a new version.\nIrreversible changes may be made to the instance's files.\nAs such, it is strongly recommended to create a backup copy of the instance.\n\nAre you sure?")
            : tr("You are about to update the modpack to version \"%1\".\nIrreversible changes may be made to the instance's files.\nAs such, it is strongly recommended to create a backup copy of the instance.\n\nAre you sure?")
                  .arg(versionName);
    QMessageBox* box = makeSelectableMessageBox(this, tr("Confirm Update"), text, QMessageBox::Warning,
                                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // The version name comes from outside, so it is shown literally and not read as markup.
    box->setTextFormat(Qt::PlainText);
    // The arguments are captured by value because the answer may come after the caller has
    // returned. update() passes parts of a list entry that a new fetch could replace while the
    // question is open.
    confirmThen(box, this, [this, source, trusted, versionId, versionName] {
        startUpdate(source, trusted, versionId, versionName);
    });
}

QString ManagedPackPage::nameAfterUpdate(QString name, const QString& installed, const QString& version)
{
    // Replacing an empty string would insert the new version around every character, so an unknown
    // installed version leaves the name alone.
    if (!installed.isEmpty())
        name.replace(installed, version, Qt::CaseSensitive);
    return name;
}

// Builds the import task for a confirmed update. The extra values tie it to this instance: its own
// ID, its pack ID and the chosen version ID, which is empty for a file or an address.
void ManagedPackPage::startUpdate(const QUrl& source, bool trusted, const QString& versionId,
                                  const QString& versionName)
{
    QMap<QString, QString> extra;
    extra.insert(QStringLiteral("pack_id"), m_instance->getManagedPackID());
    extra.insert(QStringLiteral("pack_version_id"), versionId);
    extra.insert(QStringLiteral("original_instance_id"), m_instance->id());

    auto* task = new InstanceImportTask(source, trusted, this, extra);
    // Without a version name there is nothing to put into the instance's name, so the current name
    // is kept. Group and icon are carried over below for the same continuity.
    if (!versionName.isEmpty()) {
        task->setPackName(m_instance->getManagedPackName(), versionName);
        task->setCustomName(nameAfterUpdate(m_instance->name(), m_instance->getManagedPackVersionName(), versionName));
    } else {
        task->setCustomName(m_instance->name());
    }
    InstanceList* instances = m_services.instances->instanceList();
    if (instances)
        task->setGroup(instances->getInstanceGroup(m_instance->id()));
    task->setIcon(m_instance->iconKey());
    // The user has already agreed in handleUpdate(), so the task is told not to ask again.
    task->setConfirmUpdate(false);

    runUpdateTask(task);
}

// Wraps the task for staging and runs it under a progress dialog. The caller gives the task away:
// without an instance list it is deleted here and the update is reported as failed.
void ManagedPackPage::runUpdateTask(InstanceTask* task)
{
    InstanceList* instances = m_services.instances->instanceList();
    if (!instances) {
        qWarning() << "No instance list to stage the pack update in";
        delete task;
        onUpdateTaskCompleted(false);
        return;
    }
    // The connections to the wrapper are made before runTask() at the end, so an update that
    // finishes at once is still reported.
    Task* wrapper = instances->wrapInstanceTask(task);
    connect(wrapper, &Task::failed, this, [this](const QString& reason) {
        QMessageBox* box = makeSelectableMessageBox(this, tr("Error"), reason, QMessageBox::Critical);
        box->setTextFormat(Qt::PlainText);
        showNotice(box);
    });
    // Success is signalled by the wrapper, but the warnings are read from the inner task, hence
    // the capture of both.
    connect(wrapper, &Task::succeeded, this, [this, task] {
        const QStringList warnings = task->warnings();
        if (warnings.isEmpty())
            return;
        QMessageBox* box = makeSelectableMessageBox(this, tr("Warnings"), warnings.join('\n'), QMessageBox::Warning);
        box->setTextFormat(Qt::PlainText);
        showNotice(box);
    });
    // The staging ends its work even when the page goes first.
    connect(wrapper, &Task::finished, wrapper, &QObject::deleteLater);
    auto* progress = new ProgressDialog(this);
    progress->setDownloadCenter(m_services.downloadCenter);
    progress->setSkipButton(true, QCoreApplication::translate("ProgressDialog", "Abort"));
    // The closing message depends on the dialog's ended signal, while the failure reason and the
    // warnings come from the wrapper's own signals.
    connect(progress, &ProgressDialog::ended, this, &ManagedPackPage::onUpdateTaskCompleted);
    progress->runTask(wrapper);
}

// Reports the result of an update, and after a success closes the window first if one is set.
void ManagedPackPage::onUpdateTaskCompleted(bool success)
{
    // Read before the window closes: the page is deleted with it.
    const QString version = m_instance->getManagedPackVersionName();
    QMessageBox* box;
    if (success) {
        if (m_window)
            m_window->close();
        // The box has no parent because the page and its window may be gone by now. From here on
        // the code uses the copied version and the static tr(), not the page's members.
        box = makeSelectableMessageBox(nullptr, tr("Update Successful"),
                                       tr("The instance updated to pack version %1 successfully.").arg(version),
                                       QMessageBox::Information);
    } else {
        box = makeSelectableMessageBox(
            nullptr, tr("Update Failed"),
            tr("The instance failed to update to pack version %1. Please check launcher logs for more information.")
                .arg(version),
            QMessageBox::Critical);
    }
    box->setTextFormat(Qt::PlainText);
    openNotice(box);
}

// The pack starts as an empty object and not as null, so suggestVersion() and update() can look at
// its version list before a fetch has filled it. The lambdas call virtual methods, so a subclass's
// override is the one that runs.
PlatformManagedPackPage::PlatformManagedPackPage(BaseInstance* instance, QWidget* window, Services services,
                                                 QWidget* parent)
    : ManagedPackPage(instance, window, services, parent), m_pack(std::make_shared<ModPlatform::IndexedPack>())
{
    connect(ui->versionsComboBox, &QComboBox::currentIndexChanged, this, [this] { suggestVersion(); });
    connect(ui->updateButton, &QPushButton::clicked, this, [this] { update(); });
    connect(ui->updateFromFileButton, &QPushButton::clicked, this, [this] { updateFromFile(); });
}

// Runs before the base destructor deletes ui, so an abort callback that reaches setFailState()
// during this call still finds the widgets.
PlatformManagedPackPage::~PlatformManagedPackPage()
{
    // The request's callbacks name this page: a late answer must find nothing.
    if (m_fetchTask && m_fetchTask->isRunning())
        m_fetchTask->abort();
}

// Looks the text up under the class name of the actual object, since metaObject() is virtual. Each
// platform subclass can thus have its own translations of strings used here; the source text comes
// back when there is none.
QString PlatformManagedPackPage::platformText(const char* source) const
{
    return QCoreApplication::translate(metaObject()->className(), source);
}

// Starts the version request for the pack, unless a list has already been loaded. Opening the page
// again while a request is running aborts that request and starts another.
void PlatformManagedPackPage::parseManagedPack()
{
    qDebug() << parseLine();
    if (m_loaded)
        return;
    if (m_fetchTask && m_fetchTask->isRunning())
        m_fetchTask->abort();

    // A new object is made instead of clearing the old one, so versions from an earlier request
    // are not mixed into this one.
    m_pack = std::make_shared<ModPlatform::IndexedPack>();
    m_pack->projectId = m_instance->getManagedPackID();

    ResourceAPI::VersionSearchArgs args;
    args.pack = m_pack;
    args.resourceType = ModPlatform::ResourceType::Modpack;
    args.includeChangelog = true;

    // The callbacks can run after the page is gone; the guarded pointer is then null and they do
    // nothing.
    QPointer<PlatformManagedPackPage> self(this);
    ResourceAPI::RequestCallbacks<QList<ModPlatform::IndexedVersion>> callbacks;
    callbacks.onSucceed = [self](QList<ModPlatform::IndexedVersion>& versions) {
        if (self)
            self->fillVersions(versions);
    };
    callbacks.onFail = [self](const QString&, int) {
        if (self)
            self->setFailState();
    };
    callbacks.onAbort = [self] {
        if (self)
            self->setFailState();
    };
    m_fetchTask = api().getProjectVersions(std::move(args), std::move(callbacks));
    if (fetchingText())
        ui->changelogTextBrowser->setPlainText(platformText("Fetching changelogs..."));
    // No task means that no callback will come, so the failure is shown here. It comes after the
    // fetching text above, which would otherwise overwrite the failure message.
    if (!m_fetchTask) {
        setFailState();
        return;
    }
    m_fetchTask->start();
}

// Stores the fetched versions and lists them in the same order. Row 2 of the box is
// versions.at(2), and suggestVersion() and update() rely on this, so sorting or filtering one
// without the other would install the wrong version.
void PlatformManagedPackPage::fillVersions(const QList<ModPlatform::IndexedVersion>& versions)
{
    // Stored before the box is filled: adding the first item selects it and calls
    // suggestVersion(), which reads this list.
    m_pack->versions = versions;
    m_pack->versionsLoaded = true;
    ui->versionsComboBox->blockSignals(true);
    ui->versionsComboBox->clear();
    ui->versionsComboBox->blockSignals(false);
    for (const ModPlatform::IndexedVersion& version : versions) {
        QString text = formatPackVersionLabel(version);
        if (isInstalled(version))
            text = platformText("%1 (Current)").arg(text);
        ui->versionsComboBox->addItem(text, version.fileId);
    }
    // Also covers an empty answer, for which no item was added and no index change fired; it leads
    // to the fail state. m_loaded is set even then, so a new request waits for the reload button.
    suggestVersion();
    m_loaded = true;
}

// Shows the selected version's changelog and enables the update button. An empty list is a
// failure, while a missing selection, index -1, leaves the page as it is.
void PlatformManagedPackPage::suggestVersion()
{
    const int index = ui->versionsComboBox->currentIndex();
    if (m_pack->versions.isEmpty()) {
        setFailState();
        return;
    }
    if (index < 0 || index >= m_pack->versions.size())
        return;
    showChangelog(m_pack->versions.at(index));
    ManagedPackPage::suggestVersion();
}

void PlatformManagedPackPage::showChangelogHtml(const QString& html)
{
    ui->changelogTextBrowser->flush();
    ui->changelogTextBrowser->setHtml(htmlListPatch(html));
}

// Handles the update button for both kinds of pack. A pack without an ID uses the stored address,
// with no version known; otherwise the selected row decides. If there is no valid row either, the
// page goes to the fail state.
void PlatformManagedPackPage::update()
{
    const QString address = m_instance->settings()->get(QStringLiteral("ManagedPackURL")).toString().trimmed();
    if (m_instance->getManagedPackID().isEmpty() && !address.isEmpty()) {
        handleUpdate(QUrl(address, QUrl::TolerantMode), false, QString(), QString());
        return;
    }
    const int index = ui->versionsComboBox->currentIndex();
    if (m_pack->versions.isEmpty() || index < 0 || index >= m_pack->versions.size()) {
        setFailState();
        return;
    }
    const ModPlatform::IndexedVersion& version = m_pack->versions.at(index);
    // A listed version passes true for trusted, along with its ID and name, whereas an address or
    // a file passes false and two empty strings.
    handleUpdate(QUrl(version.downloadUrl), true, version.fileId.toString(), version.version);
}

// Updates from a file the user picks, starting in the home directory. An empty choice does
// nothing, and of several files the first is used. No version name is passed, so startUpdate()
// keeps the instance's name.
void PlatformManagedPackPage::updateFromFile()
{
    m_services.files->chooseFiles(this, platformText("Choose update file"), QDir::homePath(), packFileFilter(), this,
                                  [this](const QStringList& files) {
                                      if (files.isEmpty())
                                          return;
                                      handleUpdate(QUrl::fromLocalFile(files.first()), false, QString(), QString());
                                  });
}
