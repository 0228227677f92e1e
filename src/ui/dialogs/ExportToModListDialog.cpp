/*
 * Runs the export dialog: it keeps a text preview in step with the controls and hands that text to
 * the clipboard or a file. Changes to the controls end in triggerImp, which has the formatter
 * build the text and puts it in finalText; copying and saving read that box back, so they give
 * what is on view. HTML and Markdown also get a rendered pane, whose long lists are cut up first.
 * m_format decides the path taken, and m_customTemplate, once set, keeps the default templates out
 * of the editor. Raw mod pointers must stay valid while the dialog lives.
 */
#include "ui/dialogs/ExportToModListDialog.h"

#include "core/FileSystem.h"
#include "core/StringUtils.h"
#include "ui/FileChooser.h"
#include "ui/GuiUtil.h"
#include "ui/Markdown.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/WebOnlyTextBrowser.h"
#include "ui/dialogs/GuardedDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QVBoxLayout>

#include <optional>

namespace {

// Used in two ways: as the text the editor shows for a fixed format, and as the text
// templateEdited compares with to tell a user's edit from the default. Custom has no entry, so a
// lookup for it gives an empty string.
const QHash<quint8, QString> defaultTemplates = {
    { ExportToModList::HTML, QStringLiteral("<li><a href=\"{url}\">{name}</a> [{version}] by {authors}</li>") },
    { ExportToModList::Markdown, QStringLiteral("[{name}]({url}) [{version}] by {authors}") },
    { ExportToModList::Plaintext, QStringLiteral("{name} ({url}) [{version}] by {authors}") },
    { ExportToModList::JSON,
      QStringLiteral("{\"name\":\"{name}\",\"url\":\"{url}\",\"version\":\"{version}\",\"authors\":\"{authors}\"},") },
    { ExportToModList::CSV, QStringLiteral("{name},{url},{version},\"{authors}\"") },
};

// Qt marks every item of a text list again each time one is added, so a list
// of n items costs n² to show. A flat list longer than this goes to the pane
// as consecutive lists with no margins between them, which lay out as one.
constexpr int itemsPerShownList = 25;

// Where the list's own items start, between from and to; nothing when it
// holds another list.
std::optional<QList<qsizetype>> itemStarts(QStringView html, qsizetype from, qsizetype to)
{
    QList<qsizetype> items;
    // Goes from one opening angle bracket to the next, so the cost depends on the number of tags.
    // The positions found count from the start of html, not from the start of the list, and
    // inShortLists slices with them directly.
    for (qsizetype at = html.indexOf(u'<', from); at >= 0 && at < to; at = html.indexOf(u'<', at + 1)) {
        // The slice is cut short near the end of the range, so a bracket just before it cannot
        // read past to. A closing tag starts with a slash and matches neither test below.
        const QStringView tag = html.sliced(at + 1, qMin<qsizetype>(3, to - at - 1));
        const QStringView name = tag.first(qMin<qsizetype>(2, tag.size()));
        if (name.compare(u"ul", Qt::CaseInsensitive) == 0 || name.compare(u"ol", Qt::CaseInsensitive) == 0)
            return std::nullopt;
        if (tag == u"li>")
            items << at;
    }
    return items;
}

// Cuts each long flat list into lists of at most 25 items and copies everything else as it is. A
// list of 60 items becomes lists of 25, 25 and 10. The first keeps its top margin and the last its
// bottom margin; the margins in between are zero, so the joins do not show.
QString inShortLists(const QString& html)
{
    const QLatin1String open("<ul>"), close("</ul>");
    const QLatin1String middle("</ul><ul style=\"margin-top:0px;margin-bottom:0px\">");
    const QLatin1String last("</ul><ul style=\"margin-top:0px\">");
    const QStringView source(html);
    QString out;
    qsizetype done = 0;
    // Only a ul tag without attributes is found. The search runs over the input, with done marking
    // how much of it has already been copied to out.
    for (qsizetype start = html.indexOf(open); start >= 0; start = html.indexOf(open, done)) {
        // This is the first closing tag, so with a nested list it belongs to the inner one. The
        // range then holds the inner opening tag, itemStarts returns nothing, and the stretch is
        // copied whole.
        const qsizetype end = html.indexOf(close, start);
        // A list that is never closed ends the search; what follows done is then copied unchanged
        // after the loop.
        if (end < 0)
            break;
        const qsizetype bodyStart = start + open.size();
        const qsizetype next = end + close.size();
        const std::optional<QList<qsizetype>> items = itemStarts(source, bodyStart, end);
        if (!items || items->size() <= itemsPerShownList) {
            out += source.sliced(done, next - done);
            done = next;
            continue;
        }
        if (out.isEmpty())
            out.reserve(html.size() + html.size() / 16);
        out += source.sliced(done, start - done);
        out += QLatin1String("<ul style=\"margin-bottom:0px\">");
        qsizetype copied = bodyStart;
        // Each cut falls just before an item's own tag. With 60 items the cuts are at 25 and 50:
        // at 25 there are 35 items left, more than one list holds, so middle is used; at 50 there
        // are 10 left, so last is used. With 50 items the single cut at 25 already takes last.
        for (qsizetype i = itemsPerShownList; i < items->size(); i += itemsPerShownList) {
            const qsizetype at = items->at(i);
            out += source.sliced(copied, at - copied);
            out += items->size() - i <= itemsPerShownList ? last : middle;
            copied = at;
        }
        // Copies the items after the last cut together with the original closing tag, which closes
        // the last of the new lists.
        out += source.sliced(copied, next - copied);
        done = next;
    }
    // Nothing was copied, so there was no complete list, and the input is returned without
    // building a second string.
    if (done == 0)
        return html;
    out += source.sliced(done);
    return out;
}

// Setting the HTML empties the pane first, which hides its scroll bar; the bar
// coming back would lay the whole new text out a second time, narrower.
void showRendered(QTextEdit* pane, const QString& html)
{
    // Only a bar that is on view under the as-needed policy is held. A pane with another policy
    // keeps it, and a pane not yet shown has no visible bar to hold.
    const bool held = pane->verticalScrollBar()->isVisible()
                      && pane->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
    if (held)
        pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pane->setHtml(inShortLists(html));
    // Back to as-needed once the text is in, so the bar can go away when the new list is short
    // enough.
    if (held)
        pane->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

}  // namespace

// Plain pointers to the dialog's widgets and layouts, all null until setup has run. The widgets
// belong to their Qt parents, not to this struct.
struct ExportToModListDialog::Form {
    QVBoxLayout* verticalLayout_2 = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QGroupBox* groupBox_3 = nullptr;
    QGridLayout* gridLayout = nullptr;
    QLabel* label = nullptr;
    QComboBox* formatComboBox = nullptr;
    QGroupBox* templateGroup = nullptr;
    QTextEdit* templateText = nullptr;
    QGroupBox* optionsGroup = nullptr;
    QCheckBox* versionCheckBox = nullptr;
    QCheckBox* authorsCheckBox = nullptr;
    QCheckBox* urlCheckBox = nullptr;
    QCheckBox* filenameCheckBox = nullptr;
    QPushButton* versionButton = nullptr;
    QPushButton* authorsButton = nullptr;
    QPushButton* urlButton = nullptr;
    QPushButton* filenameButton = nullptr;
    QGroupBox* groupBox_4 = nullptr;
    QPlainTextEdit* finalText = nullptr;
    WebOnlyTextBrowser* resultText = nullptr;
    QLabel* warningLabel = nullptr;
    QPushButton* copyButton = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setup(QDialog* dialog)
    {
        dialog->setObjectName(QStringLiteral("ExportToModListDialog"));
        dialog->setWindowTitle(tr("Export Pack to ModList"));
        dialog->resize(650, 522);
        dialog->setSizeGripEnabled(true);

        verticalLayout_2 = new QVBoxLayout(dialog);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        verticalLayout = new QVBoxLayout();
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout_2->addLayout(verticalLayout);

        groupBox_3 = new QGroupBox(tr("Settings"), dialog);
        groupBox_3->setObjectName(QStringLiteral("groupBox_3"));
        gridLayout = new QGridLayout(groupBox_3);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        label = new QLabel(tr("Format"), groupBox_3);
        label->setObjectName(QStringLiteral("label"));
        label->setFrameShape(QFrame::NoFrame);
        label->setFrameShadow(QFrame::Plain);
        label->setLineWidth(1);
        gridLayout->addWidget(label, 0, 0);
        formatComboBox = new QComboBox(groupBox_3);
        formatComboBox->setObjectName(QStringLiteral("formatComboBox"));
        // The order must match the Format enum, because formatChanged casts the index straight to
        // a Format. The first entry, HTML, is also what m_format starts as.
        formatComboBox->addItems({ tr("HTML"), tr("Markdown"), tr("Plaintext"), tr("JSON"), tr("CSV"), tr("Custom") });
        formatComboBox->setAccessibleName(tr("Format"));
        label->setBuddy(formatComboBox);
        gridLayout->addWidget(formatComboBox, 0, 1);

        templateGroup = new QGroupBox(tr("Template"), groupBox_3);
        templateGroup->setObjectName(QStringLiteral("templateGroup"));
        templateGroup->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        auto* verticalLayout_4 = new QVBoxLayout(templateGroup);
        verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
        templateText = new QTextEdit(templateGroup);
        templateText->setObjectName(QStringLiteral("templateText"));
        // The template is read back as plain text, so pasted text is taken without its formatting.
        // The Tab key moves on to the next control instead of typing a tab.
        templateText->setAcceptRichText(false);
        templateText->setTabChangesFocus(true);
        templateText->setAccessibleName(tr("Template"));
        templateText->setToolTip(tr("This text supports the following placeholders:\n{name}     - Mod name\n{mod_id}   - Mod ID\n{url}      - Mod URL\n{version}  - Mod version\n{authors}  - Mod authors"));
        templateText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
        verticalLayout_4->addWidget(templateText);
        gridLayout->addWidget(templateGroup, 1, 0);

        optionsGroup = new QGroupBox(tr("Optional Info"), groupBox_3);
        optionsGroup->setObjectName(QStringLiteral("optionsGroup"));
        optionsGroup->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
        auto* verticalLayout_5 = new QVBoxLayout(optionsGroup);
        verticalLayout_5->setObjectName(QStringLiteral("verticalLayout_5"));
        // Takes the member pointer by reference, so one call creates the box, stores it in the
        // form and adds it to the layout. The order of the calls is the order on screen.
        auto check = [&](QCheckBox*& box, const char* name, const QString& text) {
            box = new QCheckBox(text, optionsGroup);
            box->setObjectName(QString::fromLatin1(name));
            verticalLayout_5->addWidget(box);
        };
        check(versionCheckBox, "versionCheckBox", tr("Version"));
        check(authorsCheckBox, "authorsCheckBox", tr("Authors"));
        check(urlCheckBox, "urlCheckBox", tr("URL"));
        check(filenameCheckBox, "filenameCheckBox", tr("Filename"));
        auto button = [&](QPushButton*& push, const char* name, const QString& text) {
            push = new QPushButton(text, optionsGroup);
            push->setObjectName(QString::fromLatin1(name));
            // Keeps the Enter key from pressing one of these buttons, which would put a
            // placeholder in the template.
            push->setAutoDefault(false);
            verticalLayout_5->addWidget(push);
        };
        button(versionButton, "versionButton", tr("Version"));
        button(authorsButton, "authorsButton", tr("Authors"));
        button(urlButton, "urlButton", tr("URL"));
        button(filenameButton, "filenameButton", tr("Filename"));
        gridLayout->addWidget(optionsGroup, 1, 1);
        verticalLayout->addWidget(groupBox_3);

        groupBox_4 = new QGroupBox(tr("Result"), dialog);
        groupBox_4->setObjectName(QStringLiteral("groupBox_4"));
        auto* horizontalLayout = new QHBoxLayout(groupBox_4);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        finalText = new QPlainTextEdit(groupBox_4);
        finalText->setObjectName(QStringLiteral("finalText"));
        // Copying and saving take their text from this box, so the user must not be able to change
        // it here.
        finalText->setReadOnly(true);
        finalText->setMinimumHeight(143);
        finalText->setAccessibleName(tr("Result"));
        horizontalLayout->addWidget(finalText);
        resultText = new WebOnlyTextBrowser(groupBox_4);
        resultText->setObjectName(QStringLiteral("resultText"));
        resultText->setAccessibleName(tr("Rendered result"));
        horizontalLayout->addWidget(resultText);
        verticalLayout->addWidget(groupBox_4);

        warningLabel = new QLabel(tr("This depends on the mods' metadata. To ensure it is available, run an update on the instance. Installing the updates isn't necessary."),
                                  dialog);
        warningLabel->setObjectName(QStringLiteral("warningLabel"));
        warningLabel->setWordWrap(true);
        verticalLayout->addWidget(warningLabel);

        auto* horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        copyButton = new QPushButton(tr("Copy"), dialog);
        copyButton->setObjectName(QStringLiteral("copyButton"));
        copyButton->setAutoDefault(false);
        horizontalLayout_2->addWidget(copyButton);
        buttonBox = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        horizontalLayout_2->addWidget(buttonBox);
        verticalLayout_2->addLayout(horizontalLayout_2);

        // QDialog::accept calls the virtual done, so Save ends up in the override below, which
        // asks for a file before anything closes.
        QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
        QWidget::setTabOrder(formatComboBox, templateText);
    }
};

namespace {

QList<Mod*> pointersTo(const QList<std::shared_ptr<Mod>>& mods)
{
    // Keeps the order of the list, which is also the order of the exported entries. The pointers
    // own nothing; the shared ones must be kept elsewhere.
    QList<Mod*> pointers;
    pointers.reserve(mods.size());
    for (const std::shared_ptr<Mod>& mod : mods)
        pointers << mod.get();
    return pointers;
}

}  // namespace

ExportToModListDialog::ExportToModListDialog(Services services, QString name, QList<std::shared_ptr<Mod>> mods,
                                             QWidget* parent)
    : ExportToModListDialog(services, std::move(name), pointersTo(mods), parent)
{
    // The other constructor has already built the first preview by now, with the mods kept alive
    // by this parameter. Moving the list hands over the same objects, so the raw pointers in
    // m_mods stay valid.
    m_held = std::move(mods);
}

ExportToModListDialog::ExportToModListDialog(Services services, QString name, QList<Mod*> mods, QWidget* parent)
    : QDialog(parent), m_services(services), m_mods(std::move(mods)), m_name(std::move(name)), ui(new Form)
{
    // Its lists keep three rows and its text boxes a few lines at its smallest.
    GuiUtil::keepContentShown(this);
    ui->setup(this);
    // Needs the widgets that setup has just made. The dialog starts on HTML, so the check boxes
    // are shown and the placeholder buttons hidden.
    setTemplateMode(false);
    // The wrapped warning under the result would otherwise squeeze the settings.
    GuiUtil::followHeightForWidth(this);

    connect(ui->formatComboBox, &QComboBox::currentIndexChanged, this, &ExportToModListDialog::formatChanged);
    for (QCheckBox* box : { ui->versionCheckBox, ui->authorsCheckBox, ui->urlCheckBox, ui->filenameCheckBox })
        connect(box, &QCheckBox::stateChanged, this, &ExportToModListDialog::trigger);
    connect(ui->authorsButton, &QPushButton::clicked, this, [this] { addExtra(ExportToModList::Authors); });
    connect(ui->versionButton, &QPushButton::clicked, this, [this] { addExtra(ExportToModList::Version); });
    connect(ui->urlButton, &QPushButton::clicked, this, [this] { addExtra(ExportToModList::Url); });
    connect(ui->filenameButton, &QPushButton::clicked, this, [this] { addExtra(ExportToModList::FileName); });
    connect(ui->templateText, &QTextEdit::textChanged, this, &ExportToModListDialog::templateEdited);
    // Selecting the text shows the user what was copied; the clipboard gets the whole text in any
    // case.
    connect(ui->copyButton, &QPushButton::clicked, this, [this] {
        ui->finalText->selectAll();
        QApplication::clipboard()->setText(ui->finalText->toPlainText());
    });
    ui->buttonBox->button(QDialogButtonBox::Save)->setText(tr("Save"));
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    // No control has changed yet, so no signal would fill the preview. This call does, and also
    // puts the HTML default in the template editor.
    triggerImp();
}

ExportToModListDialog::~ExportToModListDialog()
{
    // Frees only the struct of pointers. The widgets are children of the dialog and are deleted by
    // the base class destructor, after this body.
    delete ui;
}

// Shows either the check boxes, which choose extras for a fixed format, or the buttons, which
// insert placeholders for Custom. Hidden boxes keep their state, so going back to a fixed format
// brings the same extras back.
void ExportToModListDialog::setTemplateMode(bool buttons)
{
    for (QWidget* box : { static_cast<QWidget*>(ui->versionCheckBox), static_cast<QWidget*>(ui->authorsCheckBox),
                          static_cast<QWidget*>(ui->urlCheckBox), static_cast<QWidget*>(ui->filenameCheckBox) })
        box->setHidden(buttons);
    for (QPushButton* button : { ui->versionButton, ui->authorsButton, ui->urlButton, ui->filenameButton })
        button->setVisible(buttons);
}

void ExportToModListDialog::formatChanged(int index)
{
    // Only HTML and Markdown have a rendered pane, so the other formats hide it. m_format must be
    // set before triggerImp runs, since the preview is built from it.
    switch (index) {
        case ExportToModList::HTML:
        case ExportToModList::Markdown:
            setTemplateMode(false);
            ui->resultText->show();
            m_format = static_cast<ExportToModList::Format>(index);
            break;
        case ExportToModList::Plaintext:
        case ExportToModList::JSON:
        case ExportToModList::CSV:
            setTemplateMode(false);
            ui->resultText->hide();
            m_format = static_cast<ExportToModList::Format>(index);
            break;
        case ExportToModList::Custom:
            setTemplateMode(true);
            ui->resultText->hide();
            m_format = ExportToModList::Custom;
            // This is not cleared again while the dialog lives. From here on triggerImp leaves the
            // editor alone, so the user's template survives a look at another format.
            m_customTemplate = true;
            break;
        // An index outside the enum, such as -1 for no selection, leaves the format as it was.
        default:
            break;
    }
    triggerImp();
}

void ExportToModListDialog::triggerImp()
{
    // Custom takes its text from the editor alone and ignores the check boxes. Returning here also
    // keeps the default-template step at the end from touching what the user typed.
    if (m_format == ExportToModList::Custom) {
        ui->finalText->setPlainText(ExportToModList::exportToModList(m_mods, ui->templateText->toPlainText()));
        return;
    }
    // Starts with no flags and adds one bit per checked box: Version (4) with Url (2) gives 6.
    ExportToModList::OptionalData extras;
    if (ui->versionCheckBox->isChecked())
        extras |= ExportToModList::Version;
    if (ui->authorsCheckBox->isChecked())
        extras |= ExportToModList::Authors;
    if (ui->urlCheckBox->isChecked())
        extras |= ExportToModList::Url;
    if (ui->filenameCheckBox->isChecked())
        extras |= ExportToModList::FileName;
    const QString listing = ExportToModList::exportToModList(m_mods, m_format, extras);
    ui->finalText->setPlainText(listing);
    // The rendered pane reads nothing local and opens only web links, since
    // homepages and names come from the mods' own files.
    if (m_format == ExportToModList::HTML)
        showRendered(ui->resultText, htmlListPatch(listing));
    else if (m_format == ExportToModList::Markdown)
        showRendered(ui->resultText, htmlListPatch(markdownToHTML(listing)));

    // The editor follows the chosen format until Custom has been picked once. Someone who goes
    // from JSON to Custom therefore starts from the JSON line, not from an empty box.
    const QString wanted = defaultTemplates.value(m_format);
    if (!m_customTemplate && ui->templateText->toPlainText() != wanted) {
        // The handler would find the editor equal to the default and only run
        // this same preview again: set it quietly instead.
        const QSignalBlocker quiet(ui->templateText);
        ui->templateText->setPlainText(wanted);
    }
}

void ExportToModListDialog::templateEdited()
{
    const QString wanted = defaultTemplates.value(m_format);
    // The text is the default for this format, so there is no edit to keep and the format stays.
    // Under Custom the lookup gives an empty string, so an emptied editor also comes here and gets
    // its preview refreshed.
    if (ui->templateText->toPlainText() == wanted) {
        triggerImp();
        return;
    }
    // Typing under a fixed format switches to Custom: the index change runs formatChanged at once,
    // which sets m_format. If Custom is already chosen the index does not change and no signal
    // comes, so the call below is what refreshes the preview.
    ui->formatComboBox->setCurrentIndex(ExportToModList::Custom);
    triggerImp();
}

void ExportToModListDialog::addExtra(ExportToModList::OptionalData option)
{
    if (m_format != ExportToModList::Custom)
        return;
    QString token;
    // These tests compare the whole set of flags, so option must hold exactly one; a combination
    // matches none and inserts nothing.
    if (option == ExportToModList::Authors)
        token = QStringLiteral("{authors}");
    else if (option == ExportToModList::Url)
        token = QStringLiteral("{url}");
    else if (option == ExportToModList::Version)
        token = QStringLiteral("{version}");
    else if (option == ExportToModList::FileName)
        token = QStringLiteral("{filename}");
    else
        return;
    // Goes in at the cursor, in place of any selection. The change makes the editor emit
    // textChanged, so templateEdited refreshes the preview and no call is needed here.
    ui->templateText->insertPlainText(token);
}

QString ExportToModListDialog::extension() const
{
    switch (m_format) {
        case ExportToModList::HTML:
            return QStringLiteral(".html");
        case ExportToModList::Markdown:
            return QStringLiteral(".md");
        case ExportToModList::JSON:
            return QStringLiteral(".json");
        case ExportToModList::CSV:
            return QStringLiteral(".csv");
        // Plaintext and Custom both come here, so a custom template gets .txt even when it started
        // from another format's default.
        default:
            return QStringLiteral(".txt");
    }
}

void ExportToModListDialog::done(int result)
{
    // Cancel and Escape come through here too and close at once. Only an accepted result goes on
    // to ask for a file, and the dialog stays open until saveTo has written it.
    if (result != Accepted) {
        QDialog::done(result);
        return;
    }
    const QString fileName = FS::removeInvalidFilenameChars(m_name, QLatin1Char('-')) + extension();
    if (!m_services.files)
        return;
    m_services.files->saveFileName(this, tr("Export %1").arg(m_name), FS::combinePath(QDir::homePath(), fileName),
                                   tr("File") + QStringLiteral(" (*.txt *.html *.md *.json *.csv)"), this,
                                   [this](const QString& path) {
                                       // An empty path leaves the dialog open with its list, so
                                       // the user can press Save again or cancel.
                                       if (!path.isEmpty())
                                           saveTo(path);
                                   });
}

void ExportToModListDialog::saveTo(const QString& path)
{
    // The text on view is what gets written, as UTF-8 whatever the system's own encoding is.
    const QByteArray bytes = ui->finalText->document()->toPlainText().toUtf8();
    if (auto written = FS::write(path, bytes); !written) {
        qCritical() << "Failed to save mod list file :" << written.error();
        // Closing as if saved would lose the list; the user can pick another place.
        auto* box = makeSelectableMessageBox(this, tr("Error"), written.error(), QMessageBox::Critical);
        // The error is shown as literal text, so characters in it that look like markup are not
        // interpreted.
        box->setTextFormat(Qt::PlainText);
        // Returns without waiting for an answer, and the box deletes itself once closed, so it
        // must not be used after this.
        openNotice(box);
        return;
    }
    // Calls the base class directly, because this class's own done would ask for a file again.
    QDialog::done(Accepted);
}
