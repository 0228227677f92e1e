/*
 * Shows an available version with its release notes and ends with one of three result codes: skip,
 * remind later or install. `Form` builds the widgets with general texts, and the constructor then
 * fills in the program name, the versions and the notes, and ties each button to its code. The
 * dialog only reports the choice; acting on it is left to the caller.
 */
#include "ui/widgets/UpdateAvailableDialog.h"

#include "buildconfig/BuildConfig.h"
#include "core/StringUtils.h"
#include "ui/Markdown.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// Release notes come from the update feed: nothing they name is read from
// disk, and only web links leave the window.
class NotesBrowser : public QTextBrowser {
public:
    explicit NotesBrowser(QWidget* parent) : QTextBrowser(parent)
    {
        // With this off the browser does not follow a clicked link itself, but still emits
        // anchorClicked, which the handler below uses.
        setOpenLinks(false);
        connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
            const QString scheme = url.scheme().toLower();
            // Links of another scheme, such as file or mailto, do nothing when clicked.
            if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
                QDesktopServices::openUrl(url);
        });
    }

    QVariant loadResource(int, const QUrl&) override { return {}; }
};

} // namespace

// Plain pointers to the dialog's parts. Widgets and layouts end up belonging to the dialog through
// Qt's parent system, so deleting this struct deletes none of them.
struct UpdateAvailableDialog::Form {
    QVBoxLayout* verticalLayout_3 = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QVBoxLayout* leftsideLayout = nullptr;
    QLabel* icon = nullptr;
    QVBoxLayout* mainLayout = nullptr;
    QLabel* headerLabel = nullptr;
    QLabel* versionAvailableLabel = nullptr;
    QLabel* releaseNotesLabel = nullptr;
    QTextBrowser* releaseNotes = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QPushButton* skipButton = nullptr;
    QPushButton* delayButton = nullptr;
    QPushButton* installButton = nullptr;

    void setupUi(QDialog* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("UpdateAvailableDialog"));
        dialog->resize(636, 352);
        verticalLayout_3 = new QVBoxLayout(dialog);
        verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
        // Nested layouts are made without a parent, because the dialog can have only one top
        // layout; each gets its owner from `addLayout`.
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        leftsideLayout = new QVBoxLayout();
        leftsideLayout->setObjectName(QStringLiteral("leftsideLayout"));
        icon = new QLabel(dialog);
        icon->setObjectName(QStringLiteral("icon"));
        icon->setMinimumSize(64, 64);
        leftsideLayout->addWidget(icon);
        // Takes up the spare height below the icon and so keeps it at the top.
        leftsideLayout->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        horizontalLayout->addLayout(leftsideLayout);

        mainLayout = new QVBoxLayout();
        mainLayout->setObjectName(QStringLiteral("mainLayout"));
        mainLayout->setContentsMargins(9, 9, 9, 9);
        headerLabel = new QLabel(dialog);
        headerLabel->setObjectName(QStringLiteral("headerLabel"));
        QFont header;
        header.setPointSize(11);
        header.setWeight(QFont::Bold);
        headerLabel->setFont(header);
        mainLayout->addWidget(headerLabel);
        versionAvailableLabel = new QLabel(dialog);
        versionAvailableLabel->setObjectName(QStringLiteral("versionAvailableLabel"));
        mainLayout->addWidget(versionAvailableLabel);
        releaseNotesLabel = new QLabel(dialog);
        releaseNotesLabel->setObjectName(QStringLiteral("releaseNotesLabel"));
        QFont bold;
        bold.setWeight(QFont::Bold);
        releaseNotesLabel->setFont(bold);
        mainLayout->addWidget(releaseNotesLabel);
        // The member is a plain QTextBrowser pointer, but the object must be a NotesBrowser for
        // the link handling above to apply.
        releaseNotes = new NotesBrowser(dialog);
        releaseNotes->setObjectName(QStringLiteral("releaseNotes"));
        mainLayout->addWidget(releaseNotes);
        // The stretch gives extra width to the texts and notes, not to the icon column.
        horizontalLayout->addLayout(mainLayout, 1);
        verticalLayout_3->addLayout(horizontalLayout);

        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        skipButton = new QPushButton(dialog);
        skipButton->setObjectName(QStringLiteral("skipButton"));
        horizontalLayout_2->addWidget(skipButton);
        // Pushes the skip button to the left edge and the other two to the right.
        horizontalLayout_2->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        delayButton = new QPushButton(dialog);
        delayButton->setObjectName(QStringLiteral("delayButton"));
        delayButton->setCheckable(false);
        delayButton->setChecked(false);
        horizontalLayout_2->addWidget(delayButton);
        installButton = new QPushButton(dialog);
        installButton->setObjectName(QStringLiteral("installButton"));
        // Enter presses this button when the focus is on a widget that does not handle the key
        // itself.
        installButton->setDefault(true);
        horizontalLayout_2->addWidget(installButton);
        verticalLayout_3->addLayout(horizontalLayout_2);

        dialog->setWindowTitle(UpdateAvailableDialog::tr("Update Available"));
        headerLabel->setText(UpdateAvailableDialog::tr("A new version is available!"));
        // Still holds its %1 and %2 here; the constructor sets the same text again with the
        // versions put in.
        versionAvailableLabel->setText(UpdateAvailableDialog::tr(
            "Version %1 is now available - you have %2 . Would you like to download it now?"));
        releaseNotesLabel->setText(UpdateAvailableDialog::tr("Release Notes:"));
        skipButton->setText(UpdateAvailableDialog::tr("Skip This Version"));
        delayButton->setText(UpdateAvailableDialog::tr("Remind Me Later"));
        installButton->setText(UpdateAvailableDialog::tr("Install Update"));
        // Matches slots to widgets by object name, so it has to follow the naming above.
        QMetaObject::connectSlotsByName(dialog);
    }
};

UpdateAvailableDialog::UpdateAvailableDialog(const QString& currentVersion,
                                             const QString& availableVersion,
                                             const QString& releaseNotes,
                                             QWidget* parent)
    : QDialog(parent), ui(new Form)
{
    // Must come first, as everything below uses the widgets it creates.
    ui->setupUi(this);
    ui->headerLabel->setText(tr("A new version of %1 is available!").arg(BuildConfig.displayName));
    // The offered version comes from the update feed: shown as plain text.
    ui->versionAvailableLabel->setTextFormat(Qt::PlainText);
    // Both versions go into one `arg` call, which replaces the markers in a single pass. In two
    // chained calls, a "%2" inside the offered version would be taken for the second marker. With
    // 2.0 offered and 1.9 running, the text reads "Version 2.0 is now available - you have 1.9 ."
    ui->versionAvailableLabel->setText(
        tr("Version %1 is now available - you have %2 . Would you like to download it now?")
            .arg(availableVersion, currentVersion));
    // If the icon theme has no such icon the pixmap is null and the label stays blank, still
    // holding its 64x64 space.
    ui->icon->setPixmap(QIcon::fromTheme(QStringLiteral("checkupdate")).pixmap(64, 64, QIcon::Normal, QIcon::Off));
    // The notes arrive as Markdown and are turned into HTML first; the list patch works on that
    // HTML, so the order of the calls matters.
    ui->releaseNotes->setHtml(htmlListPatch(markdownToHTML(releaseNotes)));

    // Pairs each button with the code it ends the dialog with; a further choice needs a row here
    // as well as its button in `Form`.
    const std::pair<QPushButton*, int> buttons[] = {
        { ui->skipButton, ResultSkip },
        { ui->delayButton, ResultRemindLater },
        { ui->installButton, ResultInstall },
    };
    for (const auto& [button, code] : buttons) {
        // The code is captured by value because the table is local and gone by the time a button
        // is clicked.
        connect(button, &QPushButton::clicked, this, [this, code] {
            setResult(code);
            // Hides the dialog and makes `exec` return the code; it also emits `finished` with it,
            // for callers that open the dialog without blocking.
            done(code);
        });
    }
}

UpdateAvailableDialog::~UpdateAvailableDialog()
{
    // Only the struct is freed here; the child widgets are deleted later by the base class.
    delete ui;
}
