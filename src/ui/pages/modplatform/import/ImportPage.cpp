/*
 * Turns the text of one line edit into an InstanceImportTask for the new instance dialog, or takes
 * the dialog's task away when the text cannot be imported. Typing, setUrl, setExtraInfo and
 * opening the page all lead to updateState, which sorts the text into a local file, a direct
 * download or a CurseForge link. The first two get their task at once. A CurseForge link is first
 * looked up through FlameAPI, and resolveCurseForgeFile checks the reply before it makes a task.
 * While the page is not open updateState does nothing, so text and extra info set early wait for
 * opened().
 */
#include "ui/pages/modplatform/import/ImportPage.h"

#include "core/Json.h"
#include "instances/InstanceImportTask.h"
#include "platforms/FlameAPI.h"
#include "ui/FileChooser.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/dialogs/DownloadCenterOpener.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/pages/PageBoxes.h"
#include "ui/pages/modplatform/import/UrlValidator.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QGridLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrlQuery>
#include <QVBoxLayout>

// The page owns the widgets and layouts through Qt's parent links; this struct only points at them
// and is deleted by the page's destructor.
struct ImportPage::Form {
    QGridLayout* gridLayout = nullptr;
    QLabel* modpackLabel = nullptr;
    QLineEdit* modpackEdit = nullptr;
    QPushButton* modpackBtn = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QLabel* label_5 = nullptr;
    QLabel* label_3 = nullptr;
    QLabel* label_2 = nullptr;
    QLabel* label_4 = nullptr;
    // Why the shown path cannot be imported; hidden while there is nothing to say.
    QLabel* problem = nullptr;

    void setupUi(QWidget* page)
    {
        page->setObjectName(QStringLiteral("ImportPage"));
        page->resize(546, 405);
        gridLayout = new QGridLayout(page);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));

        const auto makeLabel = [page](const char* name) {
            auto* label = new QLabel(page);
            label->setObjectName(QLatin1String(name));
            return label;
        };
        modpackLabel = makeLabel("modpackLabel");
        gridLayout->addWidget(modpackLabel, 0, 0, 1, 2);

        modpackEdit = new QLineEdit(page);
        modpackEdit->setObjectName(QStringLiteral("modpackEdit"));
        modpackEdit->setPlaceholderText(QStringLiteral("http://"));
        gridLayout->addWidget(modpackEdit, 2, 0);
        modpackLabel->setBuddy(modpackEdit);

        modpackBtn = new QPushButton(page);
        // connectSlotsByName pairs this name with on_modpackBtn_clicked, so the button name and
        // the slot name have to change together.
        modpackBtn->setObjectName(QStringLiteral("modpackBtn"));
        gridLayout->addWidget(modpackBtn, 2, 1);

        verticalLayout = new QVBoxLayout();
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        problem = makeLabel("quorvaleImportProblem");
        // The text holds a file name, which must be shown literally even if it looks like markup.
        problem->setTextFormat(Qt::PlainText);
        problem->setWordWrap(true);
        problem->setAlignment(Qt::AlignCenter);
        problem->hide();
        verticalLayout->addWidget(problem);
        label = makeLabel("label");
        label_5 = makeLabel("label_5");
        label_3 = makeLabel("label_3");
        label_2 = makeLabel("label_2");
        label_4 = makeLabel("label_4");
        for (QLabel* each : { label, label_5, label_3, label_2, label_4 }) {
            each->setAlignment(Qt::AlignCenter);
            each->setWordWrap(true);
            verticalLayout->addWidget(each);
        }
        gridLayout->addLayout(verticalLayout, 3, 0, 2, 2);
        // Takes the spare height below the labels, so the rows above stay together at the top when
        // the page grows.
        gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 5, 0, 1, 2);

        QWidget::setTabOrder(modpackEdit, modpackBtn);
        // Comes last because it writes to widgets that have to exist by then.
        retranslateUi();
    }

    // Sets the translated texts apart from building the widgets, so that retranslate() can run it
    // again after a language change.
    void retranslateUi()
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("ImportPage", text); };
        modpackBtn->setText(tr("Browse"));
        modpackBtn->setAccessibleName(tr("Browse"));
        label->setText(tr("The following file types are implemented (both for local files and URLs):"));
        label_5->setText(tr("- CurseForge modpacks (ZIP / curseforge:// URL)"));
        label_3->setText(tr("- Modrinth modpacks (ZIP and mrpack)"));
        label_2->setText(tr("- Quorvale, Kelvo Launcher, Gandry or Zentrik exported instances (ZIP)"));
        label_4->setText(tr("- Technic modpacks (ZIP)"));
        modpackLabel->setText(tr("Local file or link to a direct download:"));
        // Reads the label's text back, so it has to follow the line that sets it.
        modpackEdit->setAccessibleName(modpackLabel->text());
    }
};

namespace {

// An address without a scheme gives false, as do "file:" and "ftp:".
bool importPageIsWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

}  // namespace

ImportPage::ImportPage(Services services, NewInstanceDialog* dialog, QWidget* parent)
    : QWidget(parent), m_services(services), ui(new Form), dialog(dialog)
{
    Q_ASSERT(m_services.files);
    ui->setupUi(this);
    // hasAcceptableInput() in updateState asks this validator; the line edit is its parent and
    // deletes it.
    ui->modpackEdit->setValidator(new UrlValidator(ui->modpackEdit));
    connect(ui->modpackEdit, &QLineEdit::textChanged, this, &ImportPage::updateState);
    // Finds child widgets by object name, so it can only run after setupUi has created and named
    // them.
    QMetaObject::connectSlotsByName(this);
}

ImportPage::~ImportPage()
{
    delete ui;
}

QString ImportPage::displayName() const
{
    return tr("Import");
}

QIcon ImportPage::icon() const
{
    return QIcon::fromTheme(QStringLiteral("viewfolder"));
}

// Catches up with text or extra info that was set while updateState was still returning early.
void ImportPage::opened()
{
    updateState();
}

void ImportPage::retranslate()
{
    ui->retranslateUi();
}

// The line edit signals only a real change of text; the direct call covers setting the same
// address again.
void ImportPage::setUrl(const QString& url)
{
    ui->modpackEdit->setText(url);
    updateState();
}

// A task takes the map when it is built, so a change of the map calls for a new task.
void ImportPage::setExtraInfo(const QMap<QString, QString>& extraInfo)
{
    m_extraInfo = extraInfo;
    updateState();
}

QWidget* ImportPage::promptParent() const
{
    // The task runs after the dialog, and this page, are gone; its questions
    // go over the window that opened the dialog.
    return dialog ? dialog->parentWidget() : nullptr;
}

// Leaves the dialog with no name and no task, so that the task of an earlier text cannot outlive
// the text it was made for.
void ImportPage::withdrawTask()
{
    dialog->setCreationTask(QString(), nullptr);
}

// Reports what went wrong in a CurseForge lookup. Trouble with a typed path goes to the label on
// the page instead, since updateState runs at each change of the text and a box would interrupt
// the typing.
void ImportPage::showError(const QString& text)
{
    QMessageBox* box = makeSelectableMessageBox(this, tr("Error"), text, QMessageBox::Critical, QMessageBox::Ok);
    // Reasons and names come from the service or the network.
    box->setTextFormat(Qt::PlainText);
    showNotice(box);
}

// Once the page is open, a run ends in one of three ways: a new task is set, the task is
// withdrawn, or a CurseForge lookup starts.
void ImportPage::updateState()
{
    if (!isOpened())
        return;
    // Empty and half-typed text end here, since the validator calls them Intermediate.
    if (!ui->modpackEdit->hasAcceptableInput()) {
        withdrawTask();
        return;
    }

    ui->problem->clear();
    ui->problem->hide();
    const QString input = ui->modpackEdit->text().trimmed();
    // A bare name such as "pack.zip" comes out of this as a web address with "pack.zip" as its
    // host, so the check for an existing path below has to come after it.
    QUrl url = QUrl::fromUserInput(input);
    // An existing path, relative ones included, is a local file; a typed
    // "file:" address names the same file Browse would give.
    if (!url.isLocalFile() && QFileInfo::exists(input))
        url = QUrl::fromLocalFile(QFileInfo(input).absoluteFilePath());

    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        const QFileInfo file(path);
        // The MIME type of a missing path can still be guessed from its name, which is why the
        // condition below asks for isFile() as well.
        const bool isZip = QMimeDatabase().mimeTypeForUrl(url).suffixes().contains(QStringLiteral("zip"));
        const bool isMrpack = file.suffix() == QLatin1String("mrpack");
        if (file.isFile() && (isZip || isMrpack)) {
            qDebug() << "Pack Extra Info" << m_extraInfo;
            auto* task = new InstanceImportTask(url, false, promptParent(), m_extraInfo);
            // Only the last suffix is dropped: "My.Pack.1.2.zip" suggests the name "My.Pack.1.2".
            dialog->setCreationTask(file.completeBaseName(), task);
            dialog->setIconKey(QStringLiteral("default"));
        } else {
            // OK must never import a file other than the one shown.
            withdrawTask();
            ui->problem->setText(file.isDir() ? tr("%1 is a folder. Choose a pack archive (ZIP or mrpack) to import.")
                                                    .arg(file.fileName())
                                              : tr("%1 is not a pack archive (ZIP or mrpack), so it cannot be imported.")
                                                    .arg(file.fileName()));
            ui->problem->show();
        }
        return;
    }

    // QUrl stores schemes in lower case, so "CurseForge:" matches too.
    if (url.scheme() != QLatin1String("curseforge")) {
        // The ending is 9 characters long, hence the chop: "files/123?client=y" becomes
        // "files/123/file".
        if (input.endsWith(QLatin1String("?client=y"))) {
            QString fileAddress = input;
            fileAddress.chop(9);
            fileAddress.append(QStringLiteral("/file"));
            url = QUrl::fromUserInput(fileAddress);
        }
        auto* task = new InstanceImportTask(url, false, promptParent(), m_extraInfo);
        // The name comes from the last part of the path, without the query; an address that ends
        // in a slash has none and suggests an empty name.
        dialog->setCreationTask(QFileInfo(url.fileName()).completeBaseName(), task);
        dialog->setIconKey(QStringLiteral("default"));
        return;
    }

    lookUpCurseForgeLink(url);
}

// Needs both ids in the link's query and takes the first value of each:
// "addonId=11&addonId=12&fileId=22" looks up file 22 of addon 11. The task is not made here but
// when the reply arrives.
void ImportPage::lookUpCurseForgeLink(const QUrl& url)
{
    const QUrlQuery query(url);
    const QStringList addonIds = query.allQueryItemValues(QStringLiteral("addonId"));
    const QStringList fileIds = query.allQueryItemValues(QStringLiteral("fileId"));
    if (addonIds.isEmpty() || fileIds.isEmpty()) {
        qDebug() << "Invalid curseforge link:" << url;
        withdrawTask();
        return;
    }
    const QString addonId = addonIds.first();
    const QString fileId = fileIds.first();

    const auto [job, reply] = FlameAPI().getFile(addonId, fileId);
    // The outcomes are connected before runTask below, so that one reported right at the start is
    // not missed. A failure withdraws the task before the message appears.
    connect(job.get(), &Task::failed, this, [this](QString reason) {
        withdrawTask();
        showError(reason);
    });
    // Stopping the lookup is the user's own choice, so the task goes without a message.
    connect(job.get(), &Task::aborted, this, &ImportPage::withdrawTask);
    connect(job.get(), &Task::succeeded, this,
            [this, reply, addonId, fileId] { resolveCurseForgeFile(*reply, addonId, fileId); });

    auto* progress = new ProgressDialog(this);
    progress->setDownloadCenter(m_services.downloadCenter);
    progress->setSkipButton(true, QCoreApplication::translate("ProgressDialog", "Abort"));
    // The window's connection holds the lookup until the window goes, with
    // the page at the latest.
    connect(progress, &ProgressDialog::ended, this, [held = job] {});
    progress->runTask(job.get());
}

// Expects an object "data" with the file's details. Qt's JSON getters turn a missing or wrongly
// typed member into an empty value, so an incomplete reply needs no checks of its own: without
// "fileName" it fails the ".zip" test, and without "downloadUrl" the address is invalid and the
// manual download message appears.
void ImportPage::resolveCurseForgeFile(const QByteArray& reply, const QString& addonId, const QString& fileId)
{
    qDebug() << "Returned CFURL Json:\n" << QString::fromUtf8(reply);
    const auto document = parseJsonDocument(reply, QStringLiteral("Document"));
    if (!document) {
        withdrawTask();
        showError(document.error());
        return;
    }
    const QJsonObject data = document->object().value(QStringLiteral("data")).toObject();

    const QString fileName = data.value(QStringLiteral("fileName")).toString();
    if (!fileName.endsWith(QLatin1String(".zip"))) {
        withdrawTask();
        showError(tr("This url isn't a valid modpack !"));
        return;
    }
    const QUrl downloadUrl(data.value(QStringLiteral("downloadUrl")).toString(), QUrl::TolerantMode);
    // Only a web download; any other scheme would read or run something local.
    if (!downloadUrl.isValid() || !importPageIsWebAddress(downloadUrl)) {
        withdrawTask();
        showError(tr("The modpack %1 is blocked for third-parties! Please download it manually.").arg(fileName));
        return;
    }
    // The fallback applies only when "displayName" is missing or not a string: a download ending
    // in "Pack-1.2.zip" then gives "Pack-1.2".
    const QString name = data.value(QStringLiteral("displayName"))
                             .toString(QFileInfo(downloadUrl.fileName()).completeBaseName());

    // Built from the link's own ids; the page's m_extraInfo is not used for these packs.
    const QMap<QString, QString> extraInfo{ { QStringLiteral("pack_id"), addonId },
                                            { QStringLiteral("pack_version_id"), fileId } };
    auto* task = new InstanceImportTask(downloadUrl, false, promptParent(), extraInfo);
    dialog->setCreationTask(name, task);
    dialog->setIconKey(QStringLiteral("default"));
}

void ImportPage::on_modpackBtn_clicked()
{
    // Builds a Qt filter list whose entries are split by ";;": first ZIP and mrpack together, then
    // each alone. The ZIP patterns come from the MIME database.
    const QMimeType zipType = QMimeDatabase().mimeTypeForName(QStringLiteral("application/zip"));
    const QString filter = tr("Supported files") +
                           QStringLiteral(" (%1 *.mrpack)").arg(zipType.globPatterns().join(QLatin1Char(' '))) +
                           QStringLiteral(";;") + zipType.filterString() + QStringLiteral(";;") + tr("Modrinth pack") +
                           QStringLiteral(" (*.mrpack)");

    const QString text = ui->modpackEdit->text();
    const QUrl typed(text);
    // Text with both a scheme and a host is passed on as a normalised address; a local path has no
    // host and goes as typed.
    const QString start =
        typed.isValid() && !typed.isRelative() && !typed.host().isEmpty() ? typed.toString() : text;

    // An empty choice changes nothing, so the earlier text and its task stay. A new text reaches
    // updateState through textChanged, which makes the task.
    m_services.files->chooseFiles(this, tr("Choose modpack"), start, filter, this, [this](const QStringList& files) {
        if (files.isEmpty())
            return;
        // AssumeLocalFile keeps a plain file name from being taken for a host name.
        const QUrl chosen = QUrl::fromUserInput(files.first(), QString(), QUrl::AssumeLocalFile);
        if (chosen.isValid())
            ui->modpackEdit->setText(chosen.isLocalFile() ? chosen.toLocalFile() : chosen.toString());
    });
}
