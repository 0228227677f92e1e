/*
 * Runs the pack page: a search box feeds the list model, and the row picked there becomes
 * selectedPack, the state the rest works on. A pick goes through suggestCurrent, which fetches the
 * details, to showPackDetails, which fills the description and version box and, for a Solder pack,
 * requests the builds. Both requests share detailsJob, and their answers are matched to the pack
 * by slug. The version box leads to offerSelectedVersion, which gives the dialog an install task
 * while the page is open.
 */
#include "ui/pages/modplatform/technic/TechnicPage.h"

#include "buildconfig/BuildConfig.h"
#include "core/Json.h"
#include "core/StringUtils.h"
#include "modpacks/technic/SingleZipPackInstallTask.h"
#include "modpacks/technic/SolderPackInstallTask.h"
#include "modpacks/technic/SolderPackManifest.h"
#include "net/Environment.h"
#include "net/NetJob.h"
#include "net/Request.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/pages/PageBoxes.h"
#include "ui/pages/modplatform/technic/ListModel.h"
#include "ui/widgets/ProjectDescriptionPage.h"
#include "ui/widgets/ProjectItemDelegate.h"
#include "ui/widgets/ElidingComboBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QSpacerItem>
#include <QUrl>
#include <QVBoxLayout>

// Points to the widgets but does not own them: they have the page as parent and are deleted with
// it, so deleting the Form frees just the struct.
struct TechnicPage::Form {
    QVBoxLayout* verticalLayout = nullptr;
    QLineEdit* searchEdit = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QListView* packView = nullptr;
    ProjectDescriptionPage* packDescription = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLabel* label = nullptr;
    QComboBox* versionSelectionBox = nullptr;

    void setupUi(QWidget* page, Net::Environment* net)
    {
        if (page->objectName().isEmpty())
            page->setObjectName(QStringLiteral("TechnicPage"));
        page->resize(546, 405);
        verticalLayout = new QVBoxLayout(page);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        searchEdit = new QLineEdit(page);
        searchEdit->setObjectName(QStringLiteral("searchEdit"));
        verticalLayout->addWidget(searchEdit);

        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        packView = new QListView(page);
        packView->setObjectName(QStringLiteral("packView"));
        packView->setAlternatingRowColors(true);
        packView->setIconSize(QSize(48, 48));
        packView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        horizontalLayout->addWidget(packView);
        // Loads no local resource; web links go to the desktop's browser.
        packDescription = new ProjectDescriptionPage({ .net = net }, page);
        packDescription->setObjectName(QStringLiteral("packDescription"));
        packDescription->setMetaEntry(QStringLiteral("TechnicPacks"));
        horizontalLayout->addWidget(packDescription);
        verticalLayout->addLayout(horizontalLayout);

        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        horizontalLayout_2->addItem(new QSpacerItem(1, 1, QSizePolicy::Preferred, QSizePolicy::Minimum));
        label = new QLabel(page);
        label->setObjectName(QStringLiteral("label"));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        horizontalLayout_2->addWidget(label);
        versionSelectionBox = new ElidingComboBox(page);
        versionSelectionBox->setObjectName(QStringLiteral("versionSelectionBox"));
        label->setBuddy(versionSelectionBox);
        horizontalLayout_2->addWidget(versionSelectionBox);
        verticalLayout->addLayout(horizontalLayout_2);

        QWidget::setTabOrder(searchEdit, packView);
        QWidget::setTabOrder(packView, packDescription);
        QWidget::setTabOrder(packDescription, versionSelectionBox);
        retranslateUi();
    }

    // Runs at the end of setupUi and again from retranslate(). Two accessible names are copied
    // from visible texts, so those texts are set first.
    void retranslateUi()
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("TechnicPage", text); };
        searchEdit->setPlaceholderText(tr("Search and filter..."));
        label->setText(tr("Version selected:"));
        searchEdit->setAccessibleName(searchEdit->placeholderText());
        versionSelectionBox->setAccessibleName(label->text());
        packView->setAccessibleName(tr("Modpacks"));
        packDescription->setAccessibleName(tr("Description"));
    }
};

TechnicPage::TechnicPage(Services services, NewInstanceDialog* dialog, QWidget* parent)
    : QWidget(parent), m_services(services), dialog(dialog)
{
    ui = new Form;
    ui->setupUi(this, m_services.net);
    model = new Technic::ListModel({ .net = m_services.net, .instances = m_services.instances }, this);
    // setModel gives the view a new selection model, so it has to run before the connection to
    // selectionModel() below.
    ui->packView->setModel(model);

    ui->versionSelectionBox->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (auto* list = qobject_cast<QAbstractItemView*>(ui->versionSelectionBox->view()))
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    searchTimer.setSingleShot(true);
    searchTimer.setTimerType(Qt::CoarseTimer);
    progress.setHideWhenFinished(true);
    progress.setFixedHeight(24);
    progress.setProgressFormat(QString());
    ui->verticalLayout->insertWidget(1, &progress);

    connect(&searchTimer, &QTimer::timeout, this, &TechnicPage::triggerSearch);
    // Each keystroke restarts the wait, so three letters typed 100 ms apart give one search, about
    // 350 ms after the last. textEdited reports user edits only, so text set through setSearchTerm
    // does not start the timer; opened() searches for it.
    connect(ui->searchEdit, &QLineEdit::textEdited, this, [this] {
        searchTimer.stop();
        searchTimer.start(350);
    });
    connect(ui->packView->selectionModel(), &QItemSelectionModel::currentChanged, this, &TechnicPage::onSelectionChanged);
    connect(ui->versionSelectionBox, &QComboBox::currentTextChanged, this, &TechnicPage::onVersionSelectionChanged);
    ui->packView->setItemDelegate(new ProjectItemDelegate(this));
}

TechnicPage::~TechnicPage()
{
    // The progress bar is a member; the layout must not delete it.
    ui->verticalLayout->removeWidget(&progress);
    progress.setParent(nullptr);
    delete ui;
}

QIcon TechnicPage::icon() const
{
    return QIcon::fromTheme(QStringLiteral("technic"));
}

void TechnicPage::retranslate()
{
    ui->retranslateUi();
}

void TechnicPage::setSearchTerm(QString term)
{
    ui->searchEdit->setText(term);
}

QString TechnicPage::getSearchTerm()
{
    return ui->searchEdit->text();
}

// A pack picked while the page was closed has not been offered, because suggestCurrent returns
// early then; it is offered now. The search uses whatever text the box holds.
void TechnicPage::opened()
{
    suggestCurrent();
    triggerSearch();
}

void TechnicPage::triggerSearch()
{
    model->setSearchTerm(ui->searchEdit->text());
    progress.watch(model->activeJob().get());
}

void TechnicPage::onSelectionChanged(QModelIndex first, QModelIndex)
{
    // Clearing a filled box emits currentTextChanged with an empty text, which empties
    // selectedVersion through onVersionSelectionChanged, so the old pack's version does not carry
    // over.
    ui->versionSelectionBox->clear();
    if (first.isValid()) {
        // This is a copy of the row's pack: details and builds added to it later stay in the page
        // and are not written back to the model.
        selectedPack = model->data(first, Qt::UserRole).value<Technic::Modpack>();
        suggestCurrent();
    } else if (isOpened()) {
        dialog->setCreationTask(QString(), nullptr);
    }
}

void TechnicPage::suggestCurrent()
{
    if (!isOpened())
        return;
    if (selectedPack.invalid) {
        dialog->setCreationTask(QString(), nullptr);
        return;
    }

    const QString iconName = QStringLiteral("technic_") + selectedPack.iconFile;
    // The logo may arrive after the dialog is gone; the QPointer then reads null and the callback
    // does nothing.
    QPointer<NewInstanceDialog> target(dialog);
    model->getLogo(selectedPack.iconFile, selectedPack.iconUrl, [target, iconName](QString path) {
        if (target)
            target->setIconFromFile(path, iconName);
    });

    if (selectedPack.detailsLoaded) {
        showPackDetails();
        return;
    }

    auto* job = new NetJob(QStringLiteral("Technic::PackMeta(%1)").arg(selectedPack.title),
                           m_services.net->network());
    // The slug is one path segment, whatever it holds.
    const QString address = QStringLiteral("%1modpack/%2?build=%3")
                                .arg(BuildConfig.technicApiBaseUrl,
                                     QString::fromLatin1(QUrl::toPercentEncoding(selectedPack.slug)),
                                     BuildConfig.technicApiBuild);
    auto [request, response] = Net::Request::makeByteArray(QUrl(address), Net::Request::ApiHeaders);
    job->addNetAction(request);
    // The slug is copied because selectedPack may hold another pack when the answer arrives.
    const QString slug = selectedPack.slug;
    connect(job, &Task::succeeded, this, [this, response, slug, job] { onDetailsLoaded(response, slug, job); });
    connect(job, &Task::failed, this, [this](QString reason) { onRequestFailed(reason); });
    // Stored before start(), so that a finishing job finds itself in detailsJob and can clear it.
    detailsJob.reset(job);
    job->start();
}

// Fills selectedPack from the details answer and shows it. A malformed answer returns before
// detailsLoaded is set, so the next suggestCurrent for this pack asks again.
void TechnicPage::onDetailsLoaded(QByteArray* responsePtr, const QString& slug, NetJob* job)
{
    const QByteArray response = std::move(*responsePtr);
    responsePtr->clear();
    // Only the job still held is released; a late answer for an earlier pack must leave the newer
    // request in place.
    if (detailsJob.get() == job)
        detailsJob.reset();
    if (selectedPack.slug != slug)
        return;

    const auto document = parseJsonDocument(response, QStringLiteral("Document"));
    if (!document) {
        qWarning() << "Error while parsing JSON response from Technic" << document.error();
        qWarning() << response;
        return;
    }
    const QJsonObject object = document->object();
    if (!object.contains(QLatin1String("url"))) {
        qWarning() << "Json doesn't contain an url key";
        return;
    }
    const QJsonValue url = object.value(QLatin1String("url"));
    // A string url is the pack's one archive. With any other value, such as null, the address must
    // be in solder: {"url": null, "solder": "S"} gives packUrl S and usesSolder true.
    if (url.isString()) {
        selectedPack.packUrl = url.toString();
    } else {
        const QJsonValue solder = object.value(QLatin1String("solder"));
        if (!solder.isString()) {
            qWarning() << "Json doesn't contain a valid url or solder key";
            return;
        }
        selectedPack.packUrl = solder.toString();
        selectedPack.usesSolder = true;
    }
    const auto text = [&object](const char* key) { return object.value(QLatin1String(key)).toString(); };
    selectedPack.gameVersion = text("minecraft");
    selectedPack.platformUrl = text("platformUrl");
    selectedPack.user = text("user");
    selectedPack.description = text("description");
    selectedPack.version = text("version");
    selectedPack.detailsLoaded = true;
    showPackDetails();
}

// Rebuilds the description and version box from selectedPack. For a Solder pack it first shows the
// pack's own version as the sole entry, then runs again from onSolderAnswer with the full list.
void TechnicPage::showPackDetails()
{
    QString heading;
    // The heading is HTML, so its values are escaped; toHtmlEscaped also converts double quotes,
    // which would otherwise end the href value early.
    if (!selectedPack.platformUrl.isEmpty())
        heading = QStringLiteral("<a href=\"") + selectedPack.platformUrl.toHtmlEscaped() + QStringLiteral("\">") +
                  selectedPack.title.toHtmlEscaped() + QStringLiteral("</a>");
    else
        heading = selectedPack.title.toHtmlEscaped();
    if (!selectedPack.user.isEmpty())
        heading += QStringLiteral("<br>") + tr(" by ") + selectedPack.user.toHtmlEscaped();
    heading += QStringLiteral("<br><br>");
    ui->packDescription->flush();
    ui->packDescription->setHtml(htmlListPatch(heading + selectedPack.description));

    ui->versionSelectionBox->clear();
    if (!selectedPack.usesSolder) {
        ui->versionSelectionBox->addItem(selectedPack.version);
    } else {
        // The address below adds its own slash, so "S//" is cut to "S" and gives "S/modpack/slug".
        // The shortened packUrl is also what the Solder install task receives.
        while (selectedPack.packUrl.endsWith(QLatin1Char('/')))
            selectedPack.packUrl.chop(1);
        if (selectedPack.buildsLoaded) {
            // Builds are listed last to first: with 1.0, 1.1, 1.2 and recommended 1.1, the box
            // shows 1.2, 1.1, 1.0. Adding 1.2 to the empty box selects it, then setCurrentText
            // moves the choice to 1.1.
            for (auto it = selectedPack.builds.crbegin(); it != selectedPack.builds.crend(); ++it)
                ui->versionSelectionBox->addItem(*it);
            ui->versionSelectionBox->setCurrentText(selectedPack.recommended);
        } else {
            ui->versionSelectionBox->addItem(selectedPack.version);
            auto* job = new NetJob(QStringLiteral("Technic::SolderMeta(%1)").arg(selectedPack.title),
                                   m_services.net->network());
            // Filling both values in one arg() call keeps percent escapes from being read as place
            // markers: the slug "a 1" becomes "a%201", where a further arg() would find %20.
            const QString address =
                QStringLiteral("%1/modpack/%2")
                    .arg(selectedPack.packUrl, QString::fromLatin1(QUrl::toPercentEncoding(selectedPack.slug)));
            auto [request, response] = Net::Request::makeByteArray(QUrl(address), Net::Request::ApiHeaders);
            job->addNetAction(request);
            const QString slug = selectedPack.slug;
            connect(job, &Task::succeeded, this, [this, response, slug, job] { onSolderAnswer(response, slug, job); });
            connect(job, &Task::failed, this, [this](QString reason) { onRequestFailed(reason); });
            detailsJob.reset(job);
            job->start();
        }
    }
    // Needed when the version is empty: onVersionSelectionChanged returns without an offer for an
    // empty text, while this call still gives the dialog a task.
    offerSelectedVersion();
}

void TechnicPage::onSolderLoaded(QByteArray* responsePtr)
{
    onSolderAnswer(responsePtr, selectedPack.slug, nullptr);
}

void TechnicPage::onSolderAnswer(QByteArray* responsePtr, const QString& slug, NetJob* job)
{
    const QByteArray response = std::move(*responsePtr);
    responsePtr->clear();
    if (job && detailsJob.get() == job)
        detailsJob.reset();
    if (selectedPack.slug != slug)
        return;
    selectedPack.builds.clear();

    Technic::SolderPack pack;
    const auto document = parseJsonDocument(response, QStringLiteral("Document"));
    const auto read = document ? Technic::readSolderPack(pack, document->object())
                               : std::expected<void, QString>(std::unexpect, document.error());
    if (!read) {
        qWarning() << "Error while parsing JSON response from Solder:" << read.error();
        qWarning() << response;
        // Marking the builds as loaded stops a repeat request for this selection; with the pack's
        // own version as the single build, showing the details again still fills the box.
        selectedPack.buildsLoaded = true;
        selectedPack.builds = { selectedPack.version };
        return;
    }
    // Has to be true before showPackDetails, which would otherwise send the builds request again
    // and loop.
    selectedPack.buildsLoaded = true;
    selectedPack.recommended = pack.recommended;
    selectedPack.builds = pack.builds;
    ui->versionSelectionBox->clear();
    showPackDetails();
}

void TechnicPage::onVersionSelectionChanged(QString version)
{
    if (version.isEmpty()) {
        selectedVersion.clear();
        return;
    }
    selectedVersion = version;
    offerSelectedVersion();
}

// Builds a new task on each call and keeps no pointer to it. The selected version reaches the
// Solder task; for a single archive it goes only to the dialog, next to the title.
void TechnicPage::offerSelectedVersion()
{
    if (!isOpened())
        return;
    InstanceTask* task = nullptr;
    if (selectedPack.usesSolder)
        task = new Technic::SolderPackInstallTask(m_services.net->network(), QUrl(selectedPack.packUrl),
                                                  selectedPack.slug, selectedVersion, selectedPack.gameVersion);
    else
        task = new Technic::SingleZipPackInstallTask(QUrl(selectedPack.packUrl), selectedPack.gameVersion);
    dialog->setCreationTask(selectedPack.title, selectedVersion, task);
}

void TechnicPage::onRequestFailed(const QString& reason)
{
    QMessageBox* box =
        makeSelectableMessageBox(this, tr("Error"), reason, QMessageBox::Critical, QMessageBox::Ok);
    // The default text format would render a reason that looks like HTML as markup; plain text
    // shows it as received.
    box->setTextFormat(Qt::PlainText);
    showNotice(box);
}
