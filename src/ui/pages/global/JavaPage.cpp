/*
 * Shows the launcher-wide Java settings on one tab and the managed runtimes on a second. Settings
 * are written by apply(), while downloads and removals take effect at once and end in a reload of
 * the runtime list. A removal runs in three steps: the selected runtime is matched to a folder in
 * the Java folder, the user confirms, and a worker deletes it using values captured before the
 * question.
 */
#include "ui/pages/global/JavaPage.h"

#include "buildconfig/BuildConfig.h"
#include "core/FileSystem.h"
#include "core/settings/SettingsObject.h"
#include "javainstall/JavaEnvironment.h"
#include "javainstall/JavaInstall.h"
#include "javainstall/JavaInstallList.h"
#include "ui/SettingsServices.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/java/InstallDialog.h"
#include "ui/dialogs/DownloadCenterOpener.h"
#include "meta/MetaEnvironment.h"
#include "ui/java/JavaCommon.h"
#include "ui/pages/PageBoxes.h"
#include "ui/widgets/JavaSettingsWidget.h"
#include "ui/widgets/VersionSelectWidget.h"
#include "core/WorkerPool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtConcurrent>

// Borrowed pointers; the widgets belong to Qt's parent chain, so deleting the struct leaves them
// alone.
struct JavaPage::Form {
    QTabWidget* tabWidget = nullptr;
    QWidget* general = nullptr;
    QScrollArea* generalScrollArea = nullptr;
    JavaSettingsWidget* javaSettings = nullptr;
    QWidget* management = nullptr;
    QPushButton* downloadJavaButton = nullptr;
    QPushButton* removeJavaButton = nullptr;
    QPushButton* refreshJavaButton = nullptr;
    VersionSelectWidget* managedJavaList = nullptr;
};

JavaPage::JavaPage(const UiServices& services, QWidget* parent) : QWidget(parent), m_services(services), ui(new Form)
{
    Q_ASSERT(m_services.settings && m_services.java);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("JavaPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 6, 0);
    ui->tabWidget = new QTabWidget(this);
    ui->tabWidget->setObjectName(QStringLiteral("tabWidget"));
    layout->addWidget(ui->tabWidget);

    ui->general = new QWidget;
    ui->general->setObjectName(QStringLiteral("general"));
    auto* generalLayout = new QVBoxLayout(ui->general);
    generalLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    ui->generalScrollArea = new QScrollArea(ui->general);
    ui->generalScrollArea->setObjectName(QStringLiteral("generalScrollArea"));
    ui->generalScrollArea->setWidgetResizable(true);
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto* contentsLayout = new QVBoxLayout(contents);
    contentsLayout->setObjectName(QStringLiteral("verticalLayout_4"));
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    ui->javaSettings = new JavaSettingsWidget(m_services, nullptr, contents);
    ui->javaSettings->setObjectName(QStringLiteral("javaSettings"));
    contentsLayout->addWidget(ui->javaSettings);
    ui->generalScrollArea->setWidget(contents);
    generalLayout->addWidget(ui->generalScrollArea);
    // A fixed title, never translated again.
    ui->tabWidget->addTab(ui->general, QStringLiteral("General"));

    // Has no parent until addTab() below. connectSlotsByName() searches only the page's
    // descendants, so it has to run after the tab is added or the three buttons would stay
    // unconnected.
    ui->management = new QWidget;
    ui->management->setObjectName(QStringLiteral("management"));
    auto* managementLayout = new QVBoxLayout(ui->management);
    managementLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    ui->downloadJavaButton = new QPushButton(ui->management);
    ui->downloadJavaButton->setObjectName(QStringLiteral("downloadJavaButton"));
    ui->removeJavaButton = new QPushButton(ui->management);
    ui->removeJavaButton->setObjectName(QStringLiteral("removeJavaButton"));
    ui->refreshJavaButton = new QPushButton(ui->management);
    ui->refreshJavaButton->setObjectName(QStringLiteral("refreshJavaButton"));
    row->addWidget(ui->downloadJavaButton);
    row->addWidget(ui->removeJavaButton);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(ui->refreshJavaButton);
    managementLayout->addLayout(row);
    ui->managedJavaList = new VersionSelectWidget(ui->management);
    ui->managedJavaList->setObjectName(QStringLiteral("managedJavaList"));
    ui->managedJavaList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    managementLayout->addWidget(ui->managedJavaList);
    // The title is left empty here and filled in by retranslate().
    ui->tabWidget->addTab(ui->management, QString());
    ui->tabWidget->setCurrentIndex(0);
    retranslate();
    QMetaObject::connectSlotsByName(this);

    // Without the downloader no list is created, m_managedList stays null, and hiding the tab bar
    // leaves only the general tab on show.
    if (BuildConfig.javaDownloaderEnabled) {
        m_managedList = new JavaInstallList(this, true);
        ui->managedJavaList->initialize(m_managedList, false);
        ui->managedJavaList->setResizeOn(2);
        ui->managedJavaList->setEmptyString(tr("No managed Java versions are installed"));
        ui->managedJavaList->setEmptyErrorString(tr("Couldn't load the managed Java list!"));
    } else {
        ui->tabWidget->tabBar()->hide();
    }
}

JavaPage::~JavaPage()
{
    delete ui;
}

bool JavaPage::apply()
{
    // Saved first, so that the arguments read back below are the ones just entered.
    ui->javaSettings->saveSettings();
    // The settings window closes once its pages applied: the warning goes
    // over the window that opened it, and nothing waits for it.
    QWidget* opener = window()->parentWidget() ? window()->parentWidget()->window() : nullptr;
    if (SettingsObject* settings = m_services.settings->globalSettings())
        JavaCommon::warnAboutJVMArgs(settings->get(QStringLiteral("JvmArgs")).toString(), opener);
    return true;
}

void JavaPage::retranslate()
{
    ui->downloadJavaButton->setText(tr("Download"));
    ui->removeJavaButton->setText(tr("Remove"));
    ui->refreshJavaButton->setText(tr("Refresh"));
    // The tab is looked up by its widget, so the title does not depend on the order of the tabs.
    ui->tabWidget->setTabText(ui->tabWidget->indexOf(ui->management), tr("Installations"));
}

void JavaPage::on_refreshJavaButton_clicked()
{
    ui->managedJavaList->loadList(false);
}

void JavaPage::on_downloadJavaButton_clicked()
{
    auto* dialog = new Java::InstallDialog(QString(), nullptr,
                                           { m_services.java, m_services.meta, m_services.downloadCenter }, this);
    // The result code is ignored: the list is reloaded even if the dialog was cancelled.
    openGuardedDialog(dialog, this, [this](int) { on_refreshJavaButton_clicked(); }, {});
}

void JavaPage::on_removeJavaButton_clicked()
{
    // Null when nothing is selected or the entry is no JavaInstall; either way there is nothing to
    // remove.
    auto java = std::dynamic_pointer_cast<JavaInstall>(ui->managedJavaList->selectedVersion());
    if (!java)
        return;
    const QDir javaDir(m_services.java->javaDir());
    // Resolved through links, as the target is, so that removeJava() can compare the two as plain
    // text.
    const QString javaRoot = QFileInfo(javaDir.absolutePath()).canonicalFilePath();
    QFileInfo chosen;
    // Finds the direct child of the Java folder that holds the runtime: a path of
    // "/data/java/jdk17/bin/java" selects "/data/java/jdk17". Hidden folders are searched too.
    for (const QFileInfo& entry : javaDir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort)) {
        // The separator keeps "jdk17" from claiming what lies in "jdk17-ea".
        if (java->path.startsWith(entry.canonicalFilePath() + QLatin1Char('/'))) {
            chosen = entry;
            break;
        }
    }
    // With no match, chosen is still empty and the method ends without asking.
    if (!chosen.exists() && !chosen.isSymLink())
        return;

    // Only what lies in the Java folder goes: a runtime folder that is a link
    // loses the link, never the tree it points to. Read now: the folder asked
    // about is the one that goes.
    const QString entryPath = chosen.absoluteFilePath();
    const bool isLink = chosen.isSymLink();
    const QString target = chosen.canonicalFilePath();
    askToConfirm(
        this, tr("Confirm Deletion"),
        tr("You are about to remove  the Java installation named \"%1\".\nAre you sure?").arg(chosen.fileName()), this,
        [this, entryPath, isLink, target, javaRoot] { removeJava(entryPath, isLink, target, javaRoot); }, Qt::PlainText);
}

// The worker gets copies of the strings and never touches the page. The watcher is a child of the
// page and reports back on its thread, where the list is reloaded whether or not something was
// deleted.
void JavaPage::removeJava(const QString& entryPath, bool isLink, const QString& target, const QString& javaRoot)
{
    auto* watcher = new QFutureWatcher<void>(this);
    // Connected before setFuture(), so that a job that ends quickly is not missed.
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher] {
        watcher->deleteLater();
        on_refreshJavaButton_clicked();
    });
    watcher->setFuture(QtConcurrent::run(workerPool(), [entryPath, isLink, target, javaRoot] {
        if (isLink) {
            QFile::remove(entryPath);
            return;
        }
        // Deletes only below the Java folder. With a root of "/data/java", "/data/java/jdk17"
        // passes, while "/data/java-old/jdk17" and the root itself do not. An empty root, which
        // canonicalFilePath() gives for a missing folder, has to be refused first: the prefix
        // would shrink to "/" and match every absolute path.
        if (!javaRoot.isEmpty() && target.startsWith(javaRoot + QLatin1Char('/')))
            FS::deletePath(target);
    }));
}
