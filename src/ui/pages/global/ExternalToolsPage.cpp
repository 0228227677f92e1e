/*
 * Builds the settings form for outside programs and moves its values between the widgets and the
 * global settings. Form creates and names the widgets; the constructor then connects the slots by
 * name and fills the fields, in that order. Edits, picked files and row changes stay in the
 * widgets until apply() writes them. File pickers and message boxes answer through callbacks, so a
 * profiler path refused by its check leads to an error box and from there to the picker again.
 */
#include "ui/pages/global/ExternalToolsPage.h"

#include "core/CommandLineUtils.h"
#include "core/FileSystem.h"
#include "core/Json.h"
#include "core/settings/SettingsObject.h"
#include "launch/BaseExternalTool.h"
#include "ui/FileChooser.h"
#include "ui/SettingsServices.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/pages/PageBoxes.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace {
// Gives a new widget its object name and returns it with its own type, so both fit in one
// expression. connectSlotsByName matches these names against slots such as
// on_jsonEditorBrowseBtn_clicked, so a renamed button loses its slot without a compile error.
template <class T>
T* externalToolsPageNamed(T* object, const char* name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

// Folders often carry the execute bit too, so isFile() is needed to rule them out. A relative path
// is resolved against the working directory; a bare command name is not looked up in PATH here.
bool isExecutableFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile() && info.isExecutable();
}

// Opened without waiting; then, if given, runs once the box is closed.
void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
             std::function<void()> then = {})
{
    auto* box = new QMessageBox(icon, title, text, QMessageBox::Ok, parent);
    // Error texts from the checks carry paths: shown as they are.
    box->setTextFormat(Qt::PlainText);
    // An empty std::function must not reach the lambda below, as calling it would throw.
    if (!then) {
        showNotice(box);
        return;
    }
    openGuardedDialog(box, parent, [then = std::move(then)](int) { then(); }, {});
}
}  // namespace

// Borrowed pointers to the page's widgets, which Qt's parent chain owns. They are null until
// setup() has run.
struct ExternalToolsPage::Form {
    QScrollArea* scrollArea = nullptr;
    QGroupBox* editorsBox = nullptr;
    QLabel* label_3 = nullptr;
    QLineEdit* jsonEditorTextBox = nullptr;
    QPushButton* jsonEditorBrowseBtn = nullptr;
    QLabel* label_4 = nullptr;
    QGroupBox* profilersBox = nullptr;
    QLabel* labelJsonEditor = nullptr;
    QLabel* label = nullptr;
    QLineEdit* jprofilerPathEdit = nullptr;
    QPushButton* jprofilerPathBtn = nullptr;
    QPushButton* jprofilerCheckBtn = nullptr;
    QLabel* jprofilerLink = nullptr;
    QLabel* label_2 = nullptr;
    QLineEdit* jvisualvmPathEdit = nullptr;
    QPushButton* jvisualvmPathBtn = nullptr;
    QPushButton* jvisualvmCheckBtn = nullptr;
    QLabel* jvisualvmLink = nullptr;
    QGroupBox* worldToolsBox = nullptr;
    QLabel* worldToolsHint = nullptr;
    QPushButton* worldToolAddBtn = nullptr;
    QPushButton* worldToolRemoveBtn = nullptr;
    QTreeWidget* worldToolTree = nullptr;

    // Runs once per page, as it installs the page's layout and fills every pointer above. It ends
    // with retranslate(), which supplies most of the visible text.
    void setup(QWidget* page)
    {
        if (page->objectName().isEmpty())
            page->setObjectName(QStringLiteral("ExternalToolsPage"));
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        scrollArea = externalToolsPageNamed(new QScrollArea(page), "scrollArea");
        scrollArea->setWidgetResizable(true);
        scrollArea->setFrameShape(QFrame::NoFrame);
        // Created without a parent; setWidget() below hands it to the scroll area, which then owns
        // it.
        auto* contents = externalToolsPageNamed(new QWidget, "scrollAreaWidgetContents_2");
        auto* column = new QVBoxLayout(contents);
        // Each call makes a new spacer, because a layout takes ownership of the item it is given.
        auto gap = [] { return new QSpacerItem(0, 6, QSizePolicy::Minimum, QSizePolicy::Fixed); };
        auto pathRow = [](QVBoxLayout* into, QLineEdit* edit, QPushButton* button) {
            auto* row = new QHBoxLayout;
            row->addWidget(edit);
            row->addWidget(button);
            into->addLayout(row);
        };

        editorsBox = externalToolsPageNamed(new QGroupBox(contents), "editorsBox");
        auto* editors = new QVBoxLayout(editorsBox);
        label_3 = externalToolsPageNamed(new QLabel(editorsBox), "label_3");
        jsonEditorTextBox = externalToolsPageNamed(new QLineEdit(editorsBox), "jsonEditorTextBox");
        jsonEditorBrowseBtn = externalToolsPageNamed(new QPushButton(editorsBox), "jsonEditorBrowseBtn");
        // The buddy gives the label's mnemonic a target: "&Text Editor" lets Alt+T focus this
        // field.
        label_3->setBuddy(jsonEditorTextBox);
        label_4 = externalToolsPageNamed(new QLabel(editorsBox), "label_4");
        editors->addWidget(label_3);
        pathRow(editors, jsonEditorTextBox, jsonEditorBrowseBtn);
        editors->addWidget(label_4);
        editors->addItem(gap());
        column->addWidget(editorsBox);

        profilersBox = externalToolsPageNamed(new QGroupBox(contents), "profilersBox");
        auto* profilers = new QVBoxLayout(profilersBox);
        labelJsonEditor = externalToolsPageNamed(new QLabel(profilersBox), "labelJsonEditor");
        profilers->addWidget(labelJsonEditor);
        profilers->addItem(gap());
        label = externalToolsPageNamed(new QLabel(profilersBox), "label");
        jprofilerPathEdit = externalToolsPageNamed(new QLineEdit(profilersBox), "jprofilerPathEdit");
        jprofilerPathBtn = externalToolsPageNamed(new QPushButton(profilersBox), "jprofilerPathBtn");
        jprofilerCheckBtn = externalToolsPageNamed(new QPushButton(profilersBox), "jprofilerCheckBtn");
        // Maximum keeps the button from growing wider than its size hint.
        jprofilerCheckBtn->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        jprofilerLink = externalToolsPageNamed(new QLabel(profilersBox), "jprofilerLink");
        jprofilerLink->setTextFormat(Qt::RichText);
        jprofilerLink->setText(QStringLiteral("<a href=\"https://www.ej-technologies.com/products/jprofiler/overview.html\">JProfiler Website</a>"));
        label->setBuddy(jprofilerPathEdit);
        profilers->addWidget(label);
        pathRow(profilers, jprofilerPathEdit, jprofilerPathBtn);
        profilers->addWidget(jprofilerCheckBtn);
        profilers->addWidget(jprofilerLink);
        profilers->addItem(gap());
        label_2 = externalToolsPageNamed(new QLabel(profilersBox), "label_2");
        jvisualvmPathEdit = externalToolsPageNamed(new QLineEdit(profilersBox), "jvisualvmPathEdit");
        jvisualvmPathBtn = externalToolsPageNamed(new QPushButton(profilersBox), "jvisualvmPathBtn");
        jvisualvmCheckBtn = externalToolsPageNamed(new QPushButton(profilersBox), "jvisualvmCheckBtn");
        jvisualvmCheckBtn->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        jvisualvmLink = externalToolsPageNamed(new QLabel(profilersBox), "jvisualvmLink");
        jvisualvmLink->setTextFormat(Qt::RichText);
        jvisualvmLink->setText(QStringLiteral("<a href=\"https://visualvm.github.io/\">VisualVM Website</a>"));
        label_2->setBuddy(jvisualvmPathEdit);
        profilers->addWidget(label_2);
        pathRow(profilers, jvisualvmPathEdit, jvisualvmPathBtn);
        profilers->addWidget(jvisualvmCheckBtn);
        profilers->addWidget(jvisualvmLink);
        column->addWidget(profilersBox);

        worldToolsBox = externalToolsPageNamed(new QGroupBox(contents), "worldToolsBox");
        auto* tools = new QVBoxLayout(worldToolsBox);
        worldToolsHint = externalToolsPageNamed(new QLabel(worldToolsBox), "worldToolsHint");
        worldToolsHint->setWordWrap(true);
        tools->addWidget(worldToolsHint);
        auto* buttons = new QHBoxLayout;
        worldToolAddBtn = externalToolsPageNamed(new QPushButton(worldToolsBox), "worldToolAddBtn");
        worldToolRemoveBtn = externalToolsPageNamed(new QPushButton(worldToolsBox), "worldToolRemoveBtn");
        buttons->addWidget(worldToolAddBtn);
        buttons->addWidget(worldToolRemoveBtn);
        buttons->addStretch();
        tools->addLayout(buttons);
        worldToolTree = externalToolsPageNamed(new QTreeWidget(worldToolsBox), "worldToolTree");
        worldToolTree->setMinimumHeight(120);
        worldToolTree->setAccessibleName(QCoreApplication::translate("ExternalToolsPage", "World tools"));
        worldToolTree->setAlternatingRowColors(true);
        worldToolTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // The tools are a flat list, so the tree's expanding behaviour is switched off.
        worldToolTree->setRootIsDecorated(false);
        worldToolTree->setItemsExpandable(false);
        worldToolTree->setAnimated(true);
        worldToolTree->setExpandsOnDoubleClick(false);
        // Name, command and the row's browse button. The constructor sets up header sections 0 to
        // 2, so the count has to be set before that.
        worldToolTree->setColumnCount(3);
        tools->addWidget(worldToolTree);
        column->addWidget(worldToolsBox);
        column->addStretch();

        scrollArea->setWidget(contents);
        pageLayout->addWidget(scrollArea);
        retranslate();
    }

    // Called by setup() and by the page's retranslate(). The texts go through
    // ExternalToolsPage::tr because Form is no QObject and has no translation context of its own.
    // Field contents and world tool rows are left alone.
    void retranslate()
    {
        editorsBox->setTitle(ExternalToolsPage::tr("&Editors"));
        label_3->setText(ExternalToolsPage::tr("&Text Editor"));
        jsonEditorBrowseBtn->setText(ExternalToolsPage::tr("Browse"));
        label_4->setText(ExternalToolsPage::tr("Used to edit component JSON files."));
        profilersBox->setTitle(ExternalToolsPage::tr("&Profilers"));
        labelJsonEditor->setText(ExternalToolsPage::tr("Profilers are accessible through the Launch dropdown menu."));
        label->setText(ExternalToolsPage::tr("J&Profiler"));
        jprofilerPathBtn->setText(ExternalToolsPage::tr("Browse"));
        jprofilerCheckBtn->setText(ExternalToolsPage::tr("Check"));
        label_2->setText(ExternalToolsPage::tr("&VisualVM"));
        jvisualvmPathBtn->setText(ExternalToolsPage::tr("Browse"));
        jvisualvmCheckBtn->setText(ExternalToolsPage::tr("Check"));
        // These five take their caption as accessible name, then the Browse buttons get specific
        // ones, since the shared caption does not tell which field each serves. Run after those
        // lines, the loop would overwrite them.
        for (QPushButton* button : { jsonEditorBrowseBtn, jprofilerPathBtn, jvisualvmPathBtn, jprofilerCheckBtn, jvisualvmCheckBtn })
            button->setAccessibleName(button->text());
        jsonEditorBrowseBtn->setAccessibleName(ExternalToolsPage::tr("Browse for the text editor"));
        jprofilerPathBtn->setAccessibleName(ExternalToolsPage::tr("Browse for JProfiler"));
        jvisualvmPathBtn->setAccessibleName(ExternalToolsPage::tr("Browse for VisualVM"));
        worldToolsBox->setTitle(ExternalToolsPage::tr("World Tools"));
        worldToolsHint->setText(ExternalToolsPage::tr(
            "Custom tools launchable on worlds from the instance Worlds menu. Command supports the ${WORLD_PATH} placeholder."));
        worldToolAddBtn->setText(ExternalToolsPage::tr("&Add"));
        worldToolRemoveBtn->setText(ExternalToolsPage::tr("&Remove"));
        worldToolTree->setHeaderLabels({ ExternalToolsPage::tr("Name"), ExternalToolsPage::tr("Command"), QString() });
    }
};

ExternalToolsPage::ExternalToolsPage(Services services, QWidget* parent) : QWidget(parent), m_services(services), ui(new Form)
{
    Q_ASSERT(m_services.settings && m_services.files);
    ui->setup(this);
    ui->jsonEditorTextBox->setClearButtonEnabled(true);
    ui->jprofilerLink->setOpenExternalLinks(true);
    ui->jvisualvmLink->setOpenExternalLinks(true);
    QHeaderView* header = ui->worldToolTree->header();
    // The command column takes the spare width. With the last section stretching as well, the
    // browse column would not stay at the 36 pixels set below, which hold a 30 pixel button.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Interactive);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::Interactive);
    header->resizeSection(0, 150);
    header->resizeSection(2, 36);
    // Needs the widgets and names made by setup(). The browse buttons of the rows come later and
    // are connected by hand.
    QMetaObject::connectSlotsByName(this);
    loadSettings();
}

// Frees only the struct of pointers; the widgets go as children of the page.
ExternalToolsPage::~ExternalToolsPage()
{
    delete ui;
}

QIcon ExternalToolsPage::icon() const
{
    QIcon icon = QIcon::fromTheme(QStringLiteral("externaltools"));
    // A theme without the first icon falls back to the second; the result is still null if it has
    // neither.
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("loadermods"));
    return icon;
}

bool ExternalToolsPage::apply()
{
    applySettings();
    return true;
}

void ExternalToolsPage::retranslate()
{
    ui->retranslate();
}

// Fills the form from the stored values. Without a settings object the widgets keep what they
// show, as the return comes before the tree is cleared.
void ExternalToolsPage::loadSettings()
{
    SettingsObject* settings = m_services.settings->globalSettings();
    if (!settings)
        return;
    ui->jprofilerPathEdit->setText(settings->get(QStringLiteral("JProfilerPath")).toString());
    ui->jvisualvmPathEdit->setText(settings->get(QStringLiteral("JVisualVMPath")).toString());
    ui->jsonEditorTextBox->setText(settings->get(QStringLiteral("JsonEditor")).toString());
    ui->worldToolTree->clear();
    // All world tools share one setting, a JSON object of name to command. QVariantMap iterates in
    // key order, so the rows appear sorted by name and not in the order they were added.
    const QVariantMap tools = variantMapFromJsonString(settings->get(QStringLiteral("WorldTools")).toString());
    for (auto it = tools.cbegin(); it != tools.cend(); ++it) {
        // Passing the tree as parent inserts the item at once. The browse button needs that, since
        // a cell widget can only be set for an item that is in the tree.
        auto* item = new QTreeWidgetItem(ui->worldToolTree, { it.key(), it.value().toString() });
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        addWorldToolBrowseButton(item);
    }
}

// Counterpart of loadSettings(). The profiler paths are stored as typed; only browsing and the
// Check buttons test them.
void ExternalToolsPage::applySettings()
{
    SettingsObject* settings = m_services.settings->globalSettings();
    if (!settings)
        return;
    settings->set(QStringLiteral("JProfilerPath"), ui->jprofilerPathEdit->text());
    settings->set(QStringLiteral("JVisualVMPath"), ui->jvisualvmPathEdit->text());

    QString editor = ui->jsonEditorTextBox->text();
    // Resolves a bare command through PATH: "kate" is normally no file in the working directory,
    // so it may be stored as "/usr/bin/kate". A path to an executable file is kept, and text that
    // cannot be resolved is stored unchanged. The field itself keeps what was typed.
    if (!editor.isEmpty() && !isExecutableFile(editor)) {
        const QString found = QStandardPaths::findExecutable(editor);
        if (!found.isEmpty())
            editor = found;
    }
    settings->set(QStringLiteral("JsonEditor"), editor);

    // Rebuilt from the rows, so removed tools vanish from the setting. A row whose name or command
    // is blank after trimming is left out. Names are the keys: of two rows called "NBT" and " NBT
    // ", the lower one wins.
    QVariantMap tools;
    for (int row = 0; row < ui->worldToolTree->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = ui->worldToolTree->topLevelItem(row);
        const QString name = item->text(0).trimmed();
        const QString command = item->text(1).trimmed();
        if (!name.isEmpty() && !command.isEmpty())
            tools.insert(name, command);
    }
    settings->set(QStringLiteral("WorldTools"), variantMapToJsonString(tools));
}

// Expects an item that is already in the tree, which takes ownership of the button. The click is
// tied to the item and not to a row number, so removing other rows does not misdirect it.
void ExternalToolsPage::addWorldToolBrowseButton(QTreeWidgetItem* item)
{
    auto* button = new QPushButton(QStringLiteral("..."));
    button->setObjectName(QStringLiteral("worldToolBrowseBtn"));
    button->setFixedWidth(30);
    // The theme's button padding would leave no room for the dots at this width.
    button->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; min-width: 0px; }"));
    button->setToolTip(tr("Select Executable"));
    button->setAccessibleName(tr("Select Executable"));
    ui->worldToolTree->setItemWidget(item, 2, button);
    connect(button, &QPushButton::clicked, this, [this, item] { browseWorldTool(item); });
}

// Picks a program for one row. Cancelling leaves the row as it was, and so does a file that is not
// executable, after a warning.
void ExternalToolsPage::browseWorldTool(QTreeWidgetItem* item)
{
    QPointer<QWidget> button = ui->worldToolTree->itemWidget(item, 2);
    m_services.files->chooseFiles(this, tr("Select Executable"), QString(), tr("All Files (*)"), button,
                                    [this, item](const QStringList& files) {
                                        if (files.isEmpty())
                                            return;
                                        const QString path = files.first();
                                        if (!QFileInfo(path).isExecutable()) {
                                            showBox(this, QMessageBox::Warning, tr("Invalid command"),
                                                    tr("The selected file is not executable"));
                                            return;
                                        }
                                        // Replaces the whole command, including arguments typed
                                        // earlier. The placeholder is stored literally and not
                                        // filled in here.
                                        item->setText(1, quoteArgument(path) + QStringLiteral(" ${WORLD_PATH}"));
                                        // A name already typed is kept. Otherwise baseName() cuts
                                        // at the first dot, so "/opt/world.edit.sh" gives "world".
                                        if (item->text(0).trimmed().isEmpty())
                                            item->setText(0, QFileInfo(path).baseName());
                                    });
}

// Opens the new row straight in its name cell. The editable flag has to be set before editItem(),
// which would not open an editor without it. If the name or command stays blank, the row is not
// saved.
void ExternalToolsPage::on_worldToolAddBtn_clicked()
{
    auto* item = new QTreeWidgetItem(ui->worldToolTree);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    addWorldToolBrowseButton(item);
    ui->worldToolTree->setCurrentItem(item);
    ui->worldToolTree->editItem(item, 0);
}

void ExternalToolsPage::on_worldToolRemoveBtn_clicked()
{
    // selectedItems() returns a separate list, so the loop is not disturbed when each deleted item
    // takes itself out of the tree. The stored tools change only on apply().
    qDeleteAll(ui->worldToolTree->selectedItems());
}

// Starts at the current text, or in /usr/bin when the field is empty. A refused file leaves the
// field untouched and, unlike in browseProfiler(), the picker does not open again.
void ExternalToolsPage::on_jsonEditorBrowseBtn_clicked()
{
    QString start = ui->jsonEditorTextBox->text();
    if (start.isEmpty())
        start = QStringLiteral("/usr/bin");
    m_services.files->chooseFiles(this, tr("Text Editor"), start, QString(), this, [this](const QStringList& files) {
        if (files.isEmpty())
            return;
        const QString path = FS::relativeToWorkingDir(files.first());
        if (isExecutableFile(path))
            ui->jsonEditorTextBox->setText(path);
        else
            showBox(this, QMessageBox::Warning, tr("Invalid"), tr("The file chosen does not seem to be an executable"));
    });
}

// Shared by both profilers: key selects the factory that does the check, folder decides between
// picking a directory and a file, and errorText must contain %1 for the reason. The retry is a
// fresh call made when the error box closes, not a loop.
void ExternalToolsPage::browseProfiler(const QString& key, bool folder, const QString& caption, const QString& errorText,
                                       QLineEdit* target, const QString& start)
{
    // Captures copies, because the parameters are references that may be gone by the time the
    // picker answers. target points to a line edit owned by the page.
    auto answer = [this, key, folder, caption, errorText, target](const QString& chosen) {
        if (chosen.isEmpty())
            return;
        const QString path = FS::relativeToWorkingDir(chosen);
        BaseExternalToolFactory* factory = m_services.settings->profiler(key);
        QString error;
        if (factory && factory->check(path, &error)) {
            target->setText(path);
            return;
        }
        if (!factory)
            error = tr("Not available");
        // Ask again once the error is read, starting at the place just refused.
        showBox(this, QMessageBox::Critical, tr("Error"), errorText.arg(error),
                [this, key, folder, caption, errorText, target, chosen] {
                    // The next start is the path as picked, not the one converted by
                    // relativeToWorkingDir().
                    browseProfiler(key, folder, caption, errorText, target, chosen);
                });
    };
    // Both pickers end in the same answer. value(0) turns an empty list into an empty string,
    // which counts as a cancel.
    if (folder)
        m_services.files->chooseFolder(this, caption, start, this, answer);
    else
        m_services.files->chooseFiles(this, caption, start, QString(), this,
                                        [answer](const QStringList& files) { answer(files.value(0)); });
}

// Tests the text now in the field, saved or not, and only reports the outcome: neither the field
// nor the setting changes.
void ExternalToolsPage::checkProfiler(const QString& key, QLineEdit* source, const QString& okText, const QString& errorText)
{
    BaseExternalToolFactory* factory = m_services.settings->profiler(key);
    QString error;
    if (factory && factory->check(source->text(), &error)) {
        showBox(this, QMessageBox::Information, tr("OK"), okText);
        return;
    }
    if (!factory)
        error = tr("Not available");
    showBox(this, QMessageBox::Critical, tr("Error"), errorText.arg(error));
}

// JProfiler is picked as a folder, VisualVM further down as a single file. The key must match the
// one used by the Check button, so that both ask the same factory.
void ExternalToolsPage::on_jprofilerPathBtn_clicked()
{
    browseProfiler(QStringLiteral("jprofiler"), true, tr("JProfiler Folder"), tr("Error while checking JProfiler install:\n%1"),
                   ui->jprofilerPathEdit, ui->jprofilerPathEdit->text());
}

void ExternalToolsPage::on_jprofilerCheckBtn_clicked()
{
    checkProfiler(QStringLiteral("jprofiler"), ui->jprofilerPathEdit, tr("JProfiler setup seems to be OK"),
                  tr("Error while checking JProfiler install:\n%1"));
}

void ExternalToolsPage::on_jvisualvmPathBtn_clicked()
{
    browseProfiler(QStringLiteral("jvisualvm"), false, tr("VisualVM Executable"), tr("Error while checking VisualVM install:\n%1"),
                   ui->jvisualvmPathEdit, ui->jvisualvmPathEdit->text());
}

void ExternalToolsPage::on_jvisualvmCheckBtn_clicked()
{
    checkProfiler(QStringLiteral("jvisualvm"), ui->jvisualvmPathEdit, tr("VisualVM setup seems to be OK"),
                  tr("Error while checking VisualVM install:\n%1"));
}
