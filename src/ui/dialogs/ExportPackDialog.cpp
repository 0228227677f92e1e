/*
 * Collects a pack's description, options and files and exports an instance in the Modrinth or
 * CurseForge format. The provider given to the constructor decides which fields are shown, which
 * settings are read and stored, and which task runs. OK goes from done() to the file chooser, then
 * to confirmTarget(), which settles the file name, and to runExport(). The dialog stays open
 * through all of this and closes only on success, so after a failure or a cancelled chooser the
 * user can change something and press OK again.
 */
#include "ui/dialogs/ExportPackDialog.h"

#include "content/ResourceFolderModel.h"
#include "core/FileSystem.h"
#include "core/settings/SettingsObject.h"
#include "game/MinecraftInstance.h"
#include "modpacks/flame/FlamePackExportTask.h"
#include "modpacks/modrinth/ModrinthPackExportTask.h"
#include "ui/FileChooser.h"
#include "ui/GuiUtil.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/models/FileIgnoreProxy.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Names relative to the game folder, made relative to the instance folder in the constructor.
const QStringList exportPackDialogIgnoredGameFolders = { QStringLiteral("logs"), QStringLiteral("crash-reports"), QStringLiteral(".cache"),
                                         QStringLiteral(".fabric"), QStringLiteral(".quilt") };

}  // namespace

// Builds the widgets for both formats; the constructor hides those that the chosen one does not
// use. The dialog owns the widgets through their Qt parents, so deleting the Form frees only the
// pointers.
struct ExportPackDialog::Form {
    QVBoxLayout* verticalLayout_2 = nullptr;
    QGroupBox* information = nullptr;
    QFormLayout* formLayout = nullptr;
    QLabel* nameLabel = nullptr;
    QLineEdit* name = nullptr;
    QLabel* versionLabel = nullptr;
    QLineEdit* version = nullptr;
    QLabel* authorLabel = nullptr;
    QLineEdit* author = nullptr;
    QLabel* summaryLabel = nullptr;
    QPlainTextEdit* summary = nullptr;
    QGroupBox* options = nullptr;
    QWidget* recommendedMemoryWidget = nullptr;
    QCheckBox* recommendedMemoryCheckBox = nullptr;
    QSpinBox* recommendedMemory = nullptr;
    QLabel* filesLabel = nullptr;
    QTreeView* files = nullptr;
    QCheckBox* optionalFiles = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setup(QDialog* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("ExportPackDialog"));
        dialog->resize(650, 532);
        dialog->setSizeGripEnabled(true);
        verticalLayout_2 = new QVBoxLayout(dialog);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));

        information = new QGroupBox(tr("&Description"), dialog);
        information->setObjectName(QStringLiteral("information"));
        auto* verticalLayout = new QVBoxLayout(information);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        formLayout = new QFormLayout();
        formLayout->setObjectName(QStringLiteral("formLayout"));
        formLayout->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Adds one labelled line to the form layout and stores both widgets in the members passed
        // by reference. It needs information and formLayout to exist already. The buddy link lets
        // the label's "&" shortcut move the focus to the field.
        auto row = [&](QLabel*& label, QLineEdit*& field, const char* labelName, const char* fieldName, const QString& text) {
            label = new QLabel(text, information);
            label->setObjectName(QString::fromLatin1(labelName));
            field = new QLineEdit(information);
            field->setObjectName(QString::fromLatin1(fieldName));
            label->setBuddy(field);
            formLayout->addRow(label, field);
        };
        row(nameLabel, name, "nameLabel", "name", tr("&Name:"));
        row(versionLabel, version, "versionLabel", "version", tr("&Version:"));
        // Only a first value: the constructor replaces it with the stored ExportVersion, even when
        // that is empty.
        version->setText(QStringLiteral("1.0.0"));
        row(authorLabel, author, "authorLabel", "author", tr("&Author:"));
        verticalLayout->addLayout(formLayout);
        summaryLabel = new QLabel(tr("&Summary"), information);
        summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
        verticalLayout->addWidget(summaryLabel);
        summary = new QPlainTextEdit(information);
        summary->setObjectName(QStringLiteral("summary"));
        // Equal limits and a fixed policy hold the summary at one height, which leaves the free
        // height to the file tree.
        summary->setMinimumHeight(100);
        summary->setMaximumHeight(100);
        summary->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Tab moves on to the next field instead of typing a tab into the text.
        summary->setTabChangesFocus(true);
        summaryLabel->setBuddy(summary);
        verticalLayout->addWidget(summary);
        verticalLayout_2->addWidget(information);

        options = new QGroupBox(tr("&Options"), dialog);
        options->setObjectName(QStringLiteral("options"));
        auto* verticalLayout_3 = new QVBoxLayout(options);
        verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
        recommendedMemoryWidget = new QWidget(options);
        recommendedMemoryWidget->setObjectName(QStringLiteral("recommendedMemoryWidget"));
        auto* horizontalLayout = new QHBoxLayout(recommendedMemoryWidget);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setContentsMargins(0, 0, 0, 0);
        recommendedMemoryCheckBox = new QCheckBox(tr("&Recommended Memory:"), recommendedMemoryWidget);
        recommendedMemoryCheckBox->setObjectName(QStringLiteral("recommendedMemoryCheckBox"));
        horizontalLayout->addWidget(recommendedMemoryCheckBox);
        recommendedMemory = new QSpinBox(recommendedMemoryWidget);
        recommendedMemory->setObjectName(QStringLiteral("recommendedMemory"));
        // Matches the unticked check box; from then on the constructor's toggled connection keeps
        // the two in step.
        recommendedMemory->setEnabled(false);
        // The spin box clamps to this range, so a stored amount outside it is shown as the nearest
        // limit: 40000 would show as 32768.
        recommendedMemory->setRange(8, 32768);
        recommendedMemory->setSingleStep(128);
        recommendedMemory->setSuffix(tr(" MiB"));
        recommendedMemory->setAccessibleName(tr("Recommended memory"));
        horizontalLayout->addWidget(recommendedMemory);
        horizontalLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout_3->addWidget(recommendedMemoryWidget);
        filesLabel = new QLabel(tr("&Files"), options);
        filesLabel->setObjectName(QStringLiteral("filesLabel"));
        verticalLayout_3->addWidget(filesLabel);
        files = new QTreeView(options);
        files->setObjectName(QStringLiteral("files"));
        files->setAccessibleName(QCoreApplication::translate("ExportPackDialog", "Files to export"));
        files->setAlternatingRowColors(true);
        files->setSelectionMode(QAbstractItemView::ExtendedSelection);
        files->setSortingEnabled(true);
        // Leaves the spare width to column 0, which the constructor stretches.
        files->header()->setStretchLastSection(false);
        filesLabel->setBuddy(files);
        // The tree takes the free height and shows several rows even where the
        // look's padded fields take much of the dialog's first size.
        files->setMinimumHeight(files->fontMetrics().lineSpacing() * 10);
        verticalLayout_3->addWidget(files, 1);
        optionalFiles = new QCheckBox(tr("&Mark disabled files as optional"), options);
        optionalFiles->setObjectName(QStringLiteral("optionalFiles"));
        optionalFiles->setChecked(true);
        verticalLayout_3->addWidget(optionalFiles);
        // The stretch is needed here as well as on the tree: this one gives the group the dialog's
        // free height, the other passes it on to the tree within the group.
        verticalLayout_2->addWidget(options, 1);

        buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        verticalLayout_2->addWidget(buttonBox);
        QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
        QWidget::setTabOrder(files, optionalFiles);
    }
};

// Fills the form from the instance's settings first and then sets up the file tree. The settings
// used here are the ones that done() writes back.
ExportPackDialog::ExportPackDialog(Services services, BaseInstance* instance, QWidget* parent,
                                   ModPlatform::ResourceProvider provider)
    : QDialog(parent), m_services(services), m_instance(instance), ui(new Form), m_provider(provider)
{
    // Its lists keep three rows and its text boxes a few lines at its smallest.
    GuiUtil::keepContentShown(this);
    ui->setup(this);
    SettingsObjectPtr settings = instance->settings();
    // Shows the name that done() falls back to when the field is left empty.
    ui->name->setPlaceholderText(instance->name());
    ui->name->setText(settings->get(QStringLiteral("ExportName")).toString());
    ui->version->setText(settings->get(QStringLiteral("ExportVersion")).toString());
    ui->optionalFiles->setChecked(settings->get(QStringLiteral("ExportOptionalFiles")).toBool());
    // Connected before the stored values are restored, so that ticking the box below also enables
    // the spin box.
    connect(ui->recommendedMemoryCheckBox, &QCheckBox::toggled, ui->recommendedMemory, &QWidget::setEnabled);

    if (provider == ModPlatform::ResourceProvider::CurseForge) {
        setWindowTitle(tr("Export CurseForge Pack"));
        ui->summaryLabel->hide();
        ui->summary->hide();
        // Zero or less counts as no stored recommendation. The box then stays unticked and the
        // spin box merely suggests the instance's maximum, capped at 12288: a maximum of 16384
        // suggests 12288, one of 4096 suggests 4096. A stored 6144 is shown as it is, with the box
        // ticked.
        int memory = settings->get(QStringLiteral("ExportRecommendedRAM")).toInt();
        if (memory <= 0)
            memory = std::min(settings->get(QStringLiteral("MaxMemAlloc")).toInt(), 12288);
        else
            ui->recommendedMemoryCheckBox->setChecked(true);
        ui->recommendedMemory->setValue(memory);
        ui->author->setText(settings->get(QStringLiteral("ExportAuthor")).toString());
    } else {
        // This format takes a summary in place of the author and the memory amount, so those are
        // hidden and their settings are left alone.
        setWindowTitle(tr("Export Modrinth Pack"));
        ui->authorLabel->hide();
        ui->author->hide();
        ui->recommendedMemoryWidget->hide();
        ui->summary->setPlainText(settings->get(QStringLiteral("ExportSummary")).toString());
    }

    // textEdited reports only typing and not setText(), so the button has to be brought up to date
    // once by hand after the stored values are in.
    connect(ui->name, &QLineEdit::textEdited, this, &ExportPackDialog::updateOkButton);
    connect(ui->version, &QLineEdit::textEdited, this, &ExportPackDialog::updateOkButton);
    updateOkButton();

    auto* model = new QFileSystemModel(this);
    model->setIconProvider(&icons);
    const QString root = instance->instanceRoot();
    proxy = new FileIgnoreProxy(root, this);

    const QString gameRoot = instance->gameRoot();
    // For a game folder "minecraft" inside the instance folder, "logs" becomes "minecraft/logs";
    // where the two folders are the same, the prefix is "." and is dropped.
    const QString prefix = QDir(root).relativeFilePath(gameRoot);
    for (const QString& folder : exportPackDialogIgnoredGameFolders)
        proxy->ignoredPaths().insert(prefix == QLatin1String(".") ? folder : FS::combinePath(prefix, folder));
    proxy->ignoredNames().append({ QStringLiteral(".DS_Store"), QStringLiteral("thumbs.db"), QStringLiteral("Thumbs.db") });
    // Leaves out the records by the end of their names, in whatever folder they lie.
    proxy->ignoredSuffixes().append(QStringLiteral(".pw.toml"));

    proxy->setSourceModel(model);
    proxy->loadBlockedPathsFromFile(packIgnorePath());

    // Index folders that exist now; the shader packs keep their records
    // beside the packs, which the suffix rule catches.
    if (auto* game = dynamic_cast<MinecraftInstance*>(instance)) {
        for (ResourceFolderModel* folder : game->resourceLists()) {
            if (!folder)
                continue;
            const QDir index = folder->indexDir();
            // An index inside the resource folder is left out by its path relative to the instance
            // folder. Where the index is the resource folder itself, ignoring it would drop the
            // resources too, so it is passed over.
            if (index.exists() && index != folder->dir())
                proxy->ignoredPaths().insert(QDir(root).relativeFilePath(index.absolutePath()));
        }
    }

    ui->files->setModel(proxy);
    model->setFilter(QDir::AllEntries | QDir::Hidden | QDir::AllDirs | QDir::NoDot | QDir::NoDotDot);
    // The tree starts at the game folder, while the proxy's paths stay relative to the instance
    // folder. That keeps the ignore file's entries in the form the instance export uses.
    model->setRootPath(gameRoot);
    ui->files->setRootIndex(proxy->mapFromSource(model->index(gameRoot)));
    ui->files->sortByColumn(0, Qt::AscendingOrder);

    QHeaderView* header = ui->files->header();
    // Sets all columns before column 0, as the call for all of them would undo the stretch.
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
}

ExportPackDialog::~ExportPackDialog()
{
    delete ui;
}

ExportPackDialog* ExportPackDialog::openFor(Services services, BaseInstance* instance, const QString& format,
                                            QWidget* parent)
{
    // Any text other than "curseforge" selects Modrinth.
    const auto provider = format == QLatin1String("curseforge") ? ModPlatform::ResourceProvider::CurseForge
                                                                 : ModPlatform::ResourceProvider::Modrinth;
    auto* dialog = new ExportPackDialog(services, instance, parent, provider);
    openNotice(dialog);
    return dialog;
}

QString ExportPackDialog::packIgnorePath() const
{
    return FS::combinePath(m_instance->instanceRoot(), QStringLiteral(".packignore"));
}

// A Modrinth pack needs a version, so OK is off while that field is empty. A CurseForge pack can
// be exported without one.
void ExportPackDialog::updateOkButton()
{
    QPushButton* ok = ui->buttonBox->button(QDialogButtonBox::Ok);
    ok->setEnabled(m_provider == ModPlatform::ResourceProvider::CurseForge || !ui->version->text().isEmpty());
}

// Runs for OK and Cancel alike and stores the form and the unticked files in both cases. Only a
// result other than Accepted closes the dialog here; Accepted goes on to ask for a file, and the
// close comes from runExport().
void ExportPackDialog::done(int result)
{
    proxy->saveBlockedPathsToFile(packIgnorePath());
    SettingsObjectPtr settings = m_instance->settings();
    settings->set(QStringLiteral("ExportName"), ui->name->text());
    settings->set(QStringLiteral("ExportVersion"), ui->version->text());
    settings->set(QStringLiteral("ExportOptionalFiles"), ui->optionalFiles->isChecked());
    const bool curseForge = m_provider == ModPlatform::ResourceProvider::CurseForge;
    if (curseForge) {
        settings->set(QStringLiteral("ExportAuthor"), ui->author->text());
        // An unticked box removes the stored amount rather than saving the number in the disabled
        // spin box, which was only a suggestion.
        if (ui->recommendedMemoryCheckBox->isChecked())
            settings->set(QStringLiteral("ExportRecommendedRAM"), ui->recommendedMemory->value());
        else
            settings->reset(QStringLiteral("ExportRecommendedRAM"));
    } else {
        settings->set(QStringLiteral("ExportSummary"), ui->summary->toPlainText());
    }
    if (result != Accepted) {
        QDialog::done(result);
        return;
    }

    // The pack's name goes into the export as typed; only the suggested file name has characters
    // replaced.
    const QString name = ui->name->text().isEmpty() ? m_instance->name() : ui->name->text();
    const QString fileName = FS::removeInvalidFilenameChars(name, QLatin1Char('-'));
    // A Modrinth pack may be saved under either ending, and confirmTarget() accepts the same two.
    const QString filter = curseForge ? tr("CurseForge pack") + QStringLiteral(" (*.zip)")
                                      : tr("Modrinth pack") + QStringLiteral(" (*.mrpack *.zip)");
    const QString defaultFile =
        FS::combinePath(QDir::homePath(), fileName + (curseForge ? QStringLiteral(".zip") : QStringLiteral(".mrpack")));
    if (!m_services.files)
        return;
    // An empty path means the chooser was cancelled: nothing is exported and the dialog stays open
    // with its values.
    m_services.files->saveFileName(this, tr("Export %1").arg(name), defaultFile, filter, this,
                                   [this, name](const QString& path) {
                                       if (!path.isEmpty())
                                           confirmTarget(name, path);
                                   });
}

// For Modrinth, "pack" becomes "pack.mrpack" while "pack.zip" stays as it is. For CurseForge only
// ".zip" counts, so "pack.mrpack" becomes "pack.mrpack.zip".
void ExportPackDialog::confirmTarget(const QString& name, const QString& chosen)
{
    const bool curseForge = m_provider == ModPlatform::ResourceProvider::CurseForge;
    QString output = chosen;
    if (curseForge) {
        if (!output.endsWith(QLatin1String(".zip")))
            output += QStringLiteral(".zip");
    } else if (!output.endsWith(QLatin1String(".zip")) && !output.endsWith(QLatin1String(".mrpack"))) {
        output += QStringLiteral(".mrpack");
    }
    // The save dialog asked about the name without the ending; the file the
    // export writes is asked about here.
    if (output == chosen || !QFileInfo::exists(output)) {
        runExport(name, output);
        return;
    }
    QMessageBox* box = makeSelectableMessageBox(
        this, tr("Export %1").arg(name), tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(output).fileName()),
        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // The file name is the user's own text.
    box->setTextFormat(Qt::PlainText);
    // Any answer but Yes writes nothing and leaves the export dialog open, so the user can choose
    // another name.
    openGuardedDialog(
        box, this,
        [this, name, output](int answer) {
            if (answer == QMessageBox::Yes)
                runExport(name, output);
        },
        {});
}

// Builds the task for the format from the fields as they stand now and hands it to a progress
// window. The name comes from done(), as the field itself may be empty.
void ExportPackDialog::runExport(const QString& name, const QString& output)
{
    const bool curseForge = m_provider == ModPlatform::ResourceProvider::CurseForge;
    // The task walks the folder on a worker, with its own copy of the exclusions.
    const auto excluded = proxy->exclusionFilter();
    auto* game = dynamic_cast<MinecraftInstance*>(m_instance);
    std::unique_ptr<Task> task;
    if (curseForge) {
        FlamePackExportArgs args;
        args.name = name;
        args.version = ui->version->text();
        args.author = ui->author->text();
        args.optionalFiles = ui->optionalFiles->isChecked();
        args.instance = game;
        args.outputPath = output;
        args.fileFilter = excluded;
        // Zero stands for no recommendation, the same meaning the constructor gives to the stored
        // value.
        args.recommendedRam = ui->recommendedMemoryCheckBox->isChecked() ? ui->recommendedMemory->value() : 0;
        task = std::make_unique<FlamePackExportTask>(std::move(args));
    } else {
        task = std::make_unique<ModrinthPackExportTask>(name, ui->version->text(), ui->summary->toPlainText(),
                                                        ui->optionalFiles->isChecked(), game, output, excluded);
    }

    // Belongs to this dialog, which is still open if the export fails.
    auto* progress = new ProgressDialog(this);
    progress->setDownloadCenter(m_services.downloadCenter);
    progress->setSkipButton(true, tr("Abort"));
    // Reasons name instance files: the box shows them as they are, never as markup.
    progress->setOutcomeBoxes(tr("Error"));
    // Calls the base class directly, since this class's done() would store everything again and
    // ask for another file. A failed or aborted export does not close the dialog.
    connect(progress, &ProgressDialog::ended, this, [this](bool succeeded) {
        if (succeeded)
            QDialog::done(Accepted);
    });
    // Ownership of the task passes to the progress window here; task is empty afterwards.
    progress->runOwnedTask(std::move(task));
}
