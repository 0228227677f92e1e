#include "ui/dialogs/AboutDialog.h"

#include "buildconfig/BuildConfig.h"
#include "core/StringUtils.h"
#include "ui/Markdown.h"
#include "ui/dialogs/DialogHero.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The whole document as text; an empty text, and a warning, when it does not open.
QString readDocument(const QString& name)
{
    // Both callers pass a ":/" path, which QFile reads from the resources built into the program.
    // They cannot tell a document that failed to open from an empty one, so the warning is the
    // only trace of a failure.
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "Failed to open file" << file.fileName() << "for reading:" << file.errorString();
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// Makes one line of the build facts, selectable so that it can be copied into a report. The text
// is shown as plain text: without that, QLabel guesses the format and a value that looks like
// markup would be rendered.
QLabel* factLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setCursor(Qt::IBeamCursor);
    label->setAlignment(Qt::AlignCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

// The dialog's widgets, all null until setup has run. Deleting a Form frees the pointers only, not
// the widgets. The tr() calls inside are found through the enclosing class, so their texts are
// translated in AboutDialog's context.
struct AboutDialog::Form {
    QLabel* icon = nullptr;
    QLabel* title = nullptr;
    QLabel* versionLabel = nullptr;
    QTabWidget* tabWidget = nullptr;
    QLabel* aboutLabel = nullptr;
    QLabel* urlLabel = nullptr;
    QLabel* copyLabel = nullptr;
    QFrame* line = nullptr;
    QLabel* platformLabel = nullptr;
    QLabel* buildDateLabel = nullptr;
    QLabel* commitLabel = nullptr;
    QLabel* channelLabel = nullptr;
    QTextBrowser* creditsText = nullptr;
    QTextEdit* licenseText = nullptr;
    QPushButton* aboutQt = nullptr;
    QPushButton* closeButton = nullptr;

    void setup(QDialog* dialog)
    {
        dialog->setObjectName(QStringLiteral("AboutDialog"));
        dialog->resize(573, 600);
        dialog->setMinimumSize(450, 400);
        auto* verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

        auto* horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        // This spacer and its twin after the icon both expand, so they share the free width
        // equally and keep the fixed-size icon in the middle.
        horizontalLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        icon = new QLabel(dialog);
        icon->setObjectName(QStringLiteral("icon"));
        icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        icon->setMinimumSize(64, 64);
        icon->setBaseSize(64, 64);
        horizontalLayout->addWidget(icon);
        horizontalLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout->addLayout(horizontalLayout);

        title = new QLabel(QStringLiteral("Launcher"), dialog);
        title->setObjectName(QStringLiteral("title"));
        QFont titleFont = title->font();
        titleFont.setPointSize(15);
        title->setFont(titleFont);
        title->setAlignment(Qt::AlignCenter);
        title->setTextFormat(Qt::PlainText);
        verticalLayout->addWidget(title);
        versionLabel = new QLabel(dialog);
        versionLabel->setObjectName(QStringLiteral("versionLabel"));
        versionLabel->setCursor(Qt::IBeamCursor);
        versionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        versionLabel->setTextFormat(Qt::PlainText);
        verticalLayout->addWidget(versionLabel, 0, Qt::AlignHCenter);

        tabWidget = new QTabWidget(dialog);
        tabWidget->setObjectName(QStringLiteral("tabWidget"));
        // At the dialog's smallest size the facts scroll rather than squeeze.
        auto* aboutScroll = new QScrollArea();
        aboutScroll->setObjectName(QStringLiteral("aboutTab"));
        // The content takes the width of the view, so word-wrapped labels reflow when the dialog
        // narrows. That is what lets the horizontal scroll bar stay off.
        aboutScroll->setWidgetResizable(true);
        aboutScroll->setFrameShape(QFrame::NoFrame);
        aboutScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Keeps the scroll area itself from being a stop when the user moves through the dialog
        // with Tab.
        aboutScroll->setFocusPolicy(Qt::NoFocus);
        auto* aboutTab = new QWidget();
        aboutTab->setObjectName(QStringLiteral("aboutContent"));
        auto* verticalLayout_5 = new QVBoxLayout(aboutTab);
        verticalLayout_5->setObjectName(QStringLiteral("verticalLayout_5"));
        aboutLabel = new QLabel(tr("<html><head/><body><p>A custom launcher that makes managing Minecraft easier by allowing you to have multiple instances of Minecraft at once.</p></body></html>"),
                                aboutTab);
        aboutLabel->setObjectName(QStringLiteral("aboutLabel"));
        aboutLabel->setAlignment(Qt::AlignCenter);
        aboutLabel->setWordWrap(true);
        verticalLayout_5->addWidget(aboutLabel);
        urlLabel = new QLabel(QStringLiteral("GIT URL"), aboutTab);
        urlLabel->setObjectName(QStringLiteral("urlLabel"));
        QFont urlFont = urlLabel->font();
        urlFont.setPointSize(10);
        urlLabel->setFont(urlFont);
        urlLabel->setAlignment(Qt::AlignCenter);
        // Makes the link reachable by mouse and keyboard; the constructor sets it to open in the
        // browser.
        urlLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        verticalLayout_5->addWidget(urlLabel);
        copyLabel = new QLabel(QStringLiteral("COPYRIGHT"), aboutTab);
        copyLabel->setObjectName(QStringLiteral("copyLabel"));
        QFont copyFont = copyLabel->font();
        copyFont.setPointSize(8);
        copyFont.setKerning(true);
        copyLabel->setFont(copyFont);
        copyLabel->setAlignment(Qt::AlignCenter);
        copyLabel->setTextFormat(Qt::PlainText);
        // The notice is wider than the dialog's smallest size.
        copyLabel->setWordWrap(true);
        verticalLayout_5->addWidget(copyLabel);
        line = new QFrame(aboutTab);
        line->setObjectName(QStringLiteral("line"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        verticalLayout_5->addWidget(line);
        platformLabel = factLabel(aboutTab, "platformLabel", tr("Platform:"));
        buildDateLabel = factLabel(aboutTab, "buildDateLabel", tr("Build Date:"));
        commitLabel = factLabel(aboutTab, "commitLabel", tr("Commit:"));
        channelLabel = factLabel(aboutTab, "channelLabel", tr("Channel:"));
        for (QLabel* fact : { platformLabel, buildDateLabel, commitLabel, channelLabel })
            verticalLayout_5->addWidget(fact, 0, Qt::AlignHCenter);
        // No height of its own: the scroll area counts it as content.
        verticalLayout_5->addStretch();
        // The content widget gets its layout and children before this call, as QScrollArea
        // requires for it to show properly. From here the scroll area owns it, and addTab below
        // hands the scroll area on to the tab widget.
        aboutScroll->setWidget(aboutTab);
        tabWidget->addTab(aboutScroll, tr("About"));

        // Needs tabWidget to exist, and must run before the tab order is set below, because it
        // creates creditsText and licenseText. It also appends its two tabs after "About", which
        // fixes their order.
        setupCreditsAndLicense();
        tabWidget->setCurrentIndex(0);
        verticalLayout->addWidget(tabWidget);

        auto* horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        aboutQt = new QPushButton(tr("About Qt"), dialog);
        aboutQt->setObjectName(QStringLiteral("aboutQt"));
        aboutQt->setAutoFillBackground(false);
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter presses the first
        // such button. With this one left out, Enter falls to Close.
        aboutQt->setAutoDefault(false);
        horizontalLayout_2->addWidget(aboutQt);
        horizontalLayout_2->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        closeButton = new QPushButton(tr("Close"), dialog);
        closeButton->setObjectName(QStringLiteral("closeButton"));
        horizontalLayout_2->addWidget(closeButton);
        verticalLayout->addLayout(horizontalLayout_2);

        // The texts already follow the tab widget in creation order. Ordering
        // them after it by hand would put them after its last child and close
        // the chain into a loop that never reaches the buttons.
        QWidget::setTabOrder(creditsText, licenseText);
        QWidget::setTabOrder(licenseText, aboutQt);
        QWidget::setTabOrder(aboutQt, closeButton);
    }

    // The credits and license tabs.
    void setupCreditsAndLicense()
    {
        auto* creditsTab = new QWidget();
        creditsTab->setObjectName(QStringLiteral("creditsTab"));
        auto* verticalLayout_2 = new QVBoxLayout(creditsTab);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        creditsText = new QTextBrowser(creditsTab);
        creditsText->setObjectName(QStringLiteral("creditsText"));
        // Lets the browser widget pass web links to the desktop instead of trying to load them as
        // its own document.
        creditsText->setOpenExternalLinks(true);
        creditsText->setAccessibleName(tr("Credits"));
        verticalLayout_2->addWidget(creditsText);
        tabWidget->addTab(creditsTab, tr("Credits"));

        auto* licenseTab = new QWidget();
        licenseTab->setObjectName(QStringLiteral("licenseTab"));
        auto* verticalLayout_3 = new QVBoxLayout(licenseTab);
        verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
        licenseText = new QTextEdit(licenseTab);
        licenseText->setObjectName(QStringLiteral("licenseText"));
        licenseText->setReadOnly(true);
        licenseText->setFontFamily(QStringLiteral("DejaVu Sans Mono"));
        QFont mono(QStringLiteral("DejaVu Sans Mono"));
        licenseText->setFont(mono);
        licenseText->setMinimumSize(0, 0);
        // Must follow setReadOnly, which sets interaction flags of its own and would replace
        // these.
        licenseText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse
                                             | Qt::LinksAccessibleByKeyboard);
        licenseText->setAccessibleName(tr("License"));
        verticalLayout_3->addWidget(licenseText);
        tabWidget->addTab(licenseTab, tr("License"));
    }
};

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent), ui(new Form)
{
    // Creates every widget used below, so nothing may touch a field of ui before it.
    ui->setup(this);
    const QString name = BuildConfig.displayName;
    setWindowTitle(tr("About %1").arg(name));

    // One pass: a name holding "%2" stays as it is.
    const QString credits = readDocument(QStringLiteral(":/documents/credits.html"))
                                .arg(QCoreApplication::translate("QObject", "%1 Developers").arg(name),
                                     QCoreApplication::translate("QObject", "Zentrik Developers"),
                                     QCoreApplication::translate("QObject", "With special thanks to"));
    ui->creditsText->setHtml(htmlListPatch(credits));
    // The notices' quoted licence texts wrap at the box's width: kept on
    // their long lines they need a horizontal scroll to be read.
    QString licences = htmlListPatch(markdownToHTML(readDocument(QStringLiteral(":/documents/COPYING.md"))));
    // Works on the finished HTML, so it reaches only tags written exactly as "<pre>"; one that
    // already has attributes keeps its own layout.
    licences.replace(QStringLiteral("<pre>"), QStringLiteral("<pre style=\"white-space: pre-wrap;\">"));
    ui->licenseText->setHtml(licences);
    ui->licenseText->setLineWrapMode(QTextEdit::WidgetWidth);

    ui->urlLabel->setOpenExternalLinks(true);
    // The same 64 by 64 as the label's minimum size in setup; change both together.
    ui->icon->setPixmap(launcherLogo().pixmap(64, 64));
    ui->title->setText(name);
    ui->versionLabel->setText(BuildConfig.printableVersionString());

    // Shows a fact only when its value is there. The value is tested apart from the text because
    // the text is never empty: with no commit, "Commit: %1" still becomes "Commit: ", and the row
    // would show a bare caption. With the value "abc123" the row reads "Commit: abc123".
    auto fact = [](QLabel* label, const QString& value, const QString& text) {
        if (value.isEmpty())
            label->hide();
        else
            label->setText(text);
    };
    fact(ui->platformLabel, BuildConfig.buildPlatform, tr("Platform") + QStringLiteral(": ") + BuildConfig.buildPlatform);
    fact(ui->commitLabel, BuildConfig.gitCommit, tr("Commit: %1").arg(BuildConfig.gitCommit));
    fact(ui->buildDateLabel, BuildConfig.buildDate, tr("Build date: %1").arg(BuildConfig.buildDate));
    fact(ui->channelLabel, BuildConfig.versionChannel, tr("Channel") + QStringLiteral(": ") + BuildConfig.versionChannel);

    // Escaped once for both uses: the address is the link's target and its visible text. A double
    // quote becomes an entity, so it cannot end the href attribute early, and arg() fills both %1
    // marks in one call.
    const QString source = BuildConfig.sourceUrl.toHtmlEscaped();
    ui->urlLabel->setText(QStringLiteral("<html><head/><body><p><a href=\"%1\">%1</a></p></body></html>").arg(source));
    // Needs no escaping, unlike the link above, because setup made this label plain text.
    ui->copyLabel->setText(BuildConfig.legalNotice);

    connect(ui->closeButton, &QPushButton::clicked, this, &QWidget::close);
    // The application object is the receiver, so the Qt box does not depend on this dialog's own
    // slots.
    connect(ui->aboutQt, &QPushButton::clicked, qApp, &QApplication::aboutQt);
}

AboutDialog::~AboutDialog()
{
    // Frees the Form alone; the widgets are deleted afterwards by the QDialog base as its
    // children. The destructor is defined here because Form is an incomplete type in the header.
    delete ui;
}
