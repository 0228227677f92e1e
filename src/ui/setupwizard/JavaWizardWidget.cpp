/*
 * Lets the user choose automatic Java or pick a binary, tests that binary and rates the memory
 * sizes. A path from the list, the text box, the file chooser or the settings ends in
 * checkJavaPath, which runs one JavaChecker at a time; checkFinished takes its result and starts
 * the path that waited. The outcome lives in m_status, which sets the status icon and decides what
 * validate answers. Memory edits wait on a timer before they update the observed sizes, test the
 * Java again and rate the sizes anew. The constructor builds the widgets; initialize must then
 * load the stored values.
 */
#include "ui/setupwizard/JavaWizardWidget.h"

#include "buildconfig/BuildConfig.h"
#include "core/FileSystem.h"
#include "core/settings/SettingsObject.h"
#include "game/steps/LaunchStepServices.h"
#include "javainstall/JavaInstall.h"
#include "javainstall/JavaInstallList.h"
#include "javainstall/JavaUtils.h"
#include "meta/BaseVersionList.h"
#include "ui/FileChooser.h"
#include "ui/GuiUtil.h"
#include "ui/SettingsServices.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/java/InstallDialog.h"
#include "ui/java/JavaCommon.h"
#include "ui/widgets/VersionSelectWidget.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace {
QSpinBox* memoryBox(QWidget* parent, const char* name, int minimum, int step)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setSuffix(QStringLiteral(" MiB"));
    // QSpinBox clamps to this range: a stored 0 shows as 8 in a box whose minimum is 8. The upper
    // end is 1024 * 1024 MiB, or 1 TiB.
    box->setRange(minimum, 1048576);
    box->setSingleStep(step);
    return box;
}

void javaWizardWidgetShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox* box = makeSelectableMessageBox(parent, title, text, icon, QMessageBox::Ok, QMessageBox::NoButton);
    openNotice(box);
}
}  // namespace

JavaWizardWidget::JavaWizardWidget(Services services, QWidget* parent) : QWidget(parent), m_services(services)
{
    m_availableMemory = m_services.launchSteps ? m_services.launchSteps->totalRamMiB() : 0;
    // The timer is a member and also a child. Members are destroyed before the QWidget base, so it
    // has left the child list by the time the base deletes the children.
    m_memoryTimer.setParent(this);
    m_memoryTimer.setSingleShot(true);
    m_memoryTimer.setInterval(500);
    // Loaded before setupUi, which already puts the yellow icon on the status button.
    goodIcon = QIcon::fromTheme(QStringLiteral("status-good"));
    yellowIcon = QIcon::fromTheme(QStringLiteral("status-yellow"));
    badIcon = QIcon::fromTheme(QStringLiteral("status-bad"));
    setupUi();

    connect(m_minMemSpinBox, &QSpinBox::valueChanged, this, &JavaWizardWidget::onSpinBoxValueChanged);
    connect(m_maxMemSpinBox, &QSpinBox::valueChanged, this, &JavaWizardWidget::onSpinBoxValueChanged);
    connect(m_permGenSpinBox, &QSpinBox::valueChanged, this, &JavaWizardWidget::onSpinBoxValueChanged);
    connect(&m_memoryTimer, &QTimer::timeout, this, &JavaWizardWidget::memoryValueChanged);
    connect(m_versionWidget, &VersionSelectWidget::selectedVersionChanged, this, &JavaWizardWidget::javaVersionSelected);
    connect(m_javaBrowseBtn, &QPushButton::clicked, this, &JavaWizardWidget::on_javaBrowseBtn_clicked);
    // textEdited fires for typing only, not for setText. Code that fills the box itself therefore
    // calls checkJavaPath on its own, and no path is handled twice.
    connect(m_javaPathTextBox, &QLineEdit::textEdited, this, &JavaWizardWidget::javaPathEdited);
    connect(m_javaStatusBtn, &QToolButton::clicked, this, &JavaWizardWidget::on_javaStatusBtn_clicked);
    if (m_javaDownloadBtn)
        connect(m_javaDownloadBtn, &QPushButton::clicked, this, &JavaWizardWidget::javaDownloadBtn_clicked);
}

JavaWizardWidget::~JavaWizardWidget()
{
    // The spacer is in the layout only while auto-download is on, and only then would the layout
    // delete it. Taking it out first means it is deleted exactly once in either state. The layout
    // is still alive here, as children go later, in the base destructor.
    if (m_verticalSpacer) {
        m_verticalLayout->removeItem(m_verticalSpacer);
        delete m_verticalSpacer;
    }
}

void JavaWizardWidget::setupUi()
{
    setObjectName(QStringLiteral("javaSettingsWidget"));
    m_verticalLayout = new QVBoxLayout(this);
    m_verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    m_memoryGroupBox = new QGroupBox(this);
    m_memoryGroupBox->setObjectName(QStringLiteral("memoryGroupBox"));
    auto* grid = new QGridLayout(m_memoryGroupBox);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    grid->setColumnStretch(0, 1);
    m_labelMinMem = new QLabel(m_memoryGroupBox);
    m_labelMinMem->setObjectName(QStringLiteral("labelMinMem"));
    m_minMemSpinBox = memoryBox(m_memoryGroupBox, "minMemSpinBox", 8, 128);
    m_labelMinMem->setBuddy(m_minMemSpinBox);
    m_labelMaxMem = new QLabel(m_memoryGroupBox);
    m_labelMaxMem->setObjectName(QStringLiteral("labelMaxMem"));
    m_maxMemSpinBox = memoryBox(m_memoryGroupBox, "maxMemSpinBox", 8, 128);
    m_labelMaxMem->setBuddy(m_maxMemSpinBox);
    m_labelMaxMemIcon = new QLabel(m_memoryGroupBox);
    m_labelMaxMemIcon->setObjectName(QStringLiteral("labelMaxMemIcon"));
    m_labelPermGen = new QLabel(QStringLiteral("PermGen:"), m_memoryGroupBox);
    m_labelPermGen->setObjectName(QStringLiteral("labelPermGen"));
    // The PermGen row stays hidden until javaVersionSelected meets a Java that needs it. Its
    // hidden state is also what permGenEnabled reads.
    m_labelPermGen->hide();
    m_permGenSpinBox = memoryBox(m_memoryGroupBox, "permGenSpinBox", 4, 8);
    m_permGenSpinBox->hide();
    m_labelPermGen->setBuddy(m_permGenSpinBox);
    grid->addWidget(m_labelMinMem, 0, 0);
    grid->addWidget(m_minMemSpinBox, 0, 1);
    grid->addWidget(m_labelMaxMem, 1, 0);
    grid->addWidget(m_maxMemSpinBox, 1, 1);
    grid->addWidget(m_labelMaxMemIcon, 1, 2);
    grid->addWidget(m_labelPermGen, 2, 0);
    grid->addWidget(m_permGenSpinBox, 2, 1);
    m_verticalLayout->addWidget(m_memoryGroupBox);

    m_autoJavaGroupBox = new QGroupBox(this);
    m_autoJavaGroupBox->setObjectName(QStringLiteral("autoJavaGroupBox"));
    auto* autoLayout = new QVBoxLayout(m_autoJavaGroupBox);
    autoLayout->setObjectName(QStringLiteral("verticalJavaLayout"));
    m_autodetectJavaCheckBox = new QCheckBox(m_autoJavaGroupBox);
    m_autodetectJavaCheckBox->setObjectName(QStringLiteral("autodetectJavaCheckBox"));
    m_autodetectJavaCheckBox->setChecked(true);
    autoLayout->addWidget(m_autodetectJavaCheckBox);
    // Without the downloader the check box and the download button stay null, so other methods
    // test the pointers before use.
    if (BuildConfig.javaDownloaderEnabled) {
        m_autodownloadCheckBox = new QCheckBox(m_autoJavaGroupBox);
        m_autodownloadCheckBox->setObjectName(QStringLiteral("autodownloadCheckBox"));
        m_autodownloadCheckBox->setEnabled(m_autodetectJavaCheckBox->isChecked());
        autoLayout->addWidget(m_autodownloadCheckBox);
        // Unticking detection also clears auto-download, and that in turn fires the handler below,
        // which brings the manual rows back.
        connect(m_autodetectJavaCheckBox, &QCheckBox::stateChanged, this, [this] {
            m_autodownloadCheckBox->setEnabled(m_autodetectJavaCheckBox->isChecked());
            if (!m_autodetectJavaCheckBox->isChecked())
                m_autodownloadCheckBox->setChecked(false);
        });
    }
    m_verticalLayout->addWidget(m_autoJavaGroupBox);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setObjectName(QStringLiteral("horizontalBtnLayout"));
    if (BuildConfig.javaDownloaderEnabled) {
        m_javaDownloadBtn = new QPushButton(tr("Download Java"), this);
        buttonRow->addWidget(m_javaDownloadBtn);
    }
    m_verticalLayout->addLayout(buttonRow);

    m_versionWidget = new VersionSelectWidget(this);
    // One row showed, so a second Java stayed hidden until scrolled.
    GuiUtil::keepRowsShown(m_versionWidget->view(), 4);
    m_verticalLayout->addWidget(m_versionWidget);

    auto* pathRow = new QHBoxLayout;
    pathRow->setObjectName(QStringLiteral("horizontalLayout"));
    m_javaPathTextBox = new QLineEdit(this);
    m_javaPathTextBox->setObjectName(QStringLiteral("javaPathTextBox"));
    m_javaPathTextBox->setAccessibleName(QCoreApplication::translate("JavaWizardWidget", "Java path"));
    m_javaBrowseBtn = new QPushButton(this);
    m_javaBrowseBtn->setObjectName(QStringLiteral("javaBrowseBtn"));
    m_javaStatusBtn = new QToolButton(this);
    m_javaStatusBtn->setIcon(yellowIcon);
    pathRow->addWidget(m_javaPathTextBox);
    pathRow->addWidget(m_javaBrowseBtn);
    pathRow->addWidget(m_javaStatusBtn);
    m_verticalLayout->addLayout(pathRow);

    // Not added yet: the manual rows are shown at first. It fills the height they leave when
    // auto-download hides them.
    m_verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    if (m_autodownloadCheckBox) {
        // stateChanged fires only on a real change, so with two states adding and removing take
        // turns and the spacer is never in the layout twice.
        connect(m_autodownloadCheckBox, &QCheckBox::stateChanged, this, [this] {
            const bool automatic = m_autodownloadCheckBox->isChecked();
            m_versionWidget->setVisible(!automatic);
            m_javaStatusBtn->setVisible(!automatic);
            m_javaBrowseBtn->setVisible(!automatic);
            m_javaPathTextBox->setVisible(!automatic);
            if (m_javaDownloadBtn)
                m_javaDownloadBtn->setVisible(!automatic);
            if (automatic)
                m_verticalLayout->addItem(m_verticalSpacer);
            else
                m_verticalLayout->removeItem(m_verticalSpacer);
        });
    }
    // Needs the widgets above to exist, as it sets their texts.
    retranslate();
}

void JavaWizardWidget::retranslate()
{
    m_memoryGroupBox->setTitle(tr("Memory"));
    m_maxMemSpinBox->setToolTip(tr("The maximum amount of memory Minecraft is allowed to use."));
    m_labelMinMem->setText(tr("Minimum memory allocation:"));
    m_labelMaxMem->setText(tr("Maximum memory allocation:"));
    m_minMemSpinBox->setToolTip(tr("The amount of memory Minecraft is started with."));
    m_permGenSpinBox->setToolTip(tr("The amount of memory available to store loaded Java classes."));
    m_javaBrowseBtn->setText(tr("Browse"));
    if (m_autodownloadCheckBox)
        m_autodownloadCheckBox->setText(tr("Auto-download Mojang Java"));
    m_autodetectJavaCheckBox->setText(tr("Auto-detect Java version"));
    m_autoJavaGroupBox->setTitle(tr("Autodetect Java"));
    m_javaStatusBtn->setToolTip(tr("Java status"));
    m_javaStatusBtn->setAccessibleName(tr("Java status"));
}

void JavaWizardWidget::initialize()
{
    // The stored Java is the one in use: the list marks it, and a list
    // without it takes none in its place (Finish writes what the box holds).
    SettingsObject* settings = m_services.settings ? m_services.settings->globalSettings() : nullptr;
    const QString stored = settings ? settings->get(QStringLiteral("JavaPath")).toString() : QString();
    if (!stored.isEmpty()) {
        m_javaPathTextBox->setText(stored);
        m_versionWidget->setCurrentEntry(stored, BaseVersionList::PathRole, false);
    }
    m_versionWidget->initialize(m_services.launchSteps ? m_services.launchSteps->javaInstallList() : nullptr, false);
    m_versionWidget->selectSearch();
    m_versionWidget->setResizeOn(2);
    // The stored sizes become the baseline memoryValueChanged compares with. Without settings they
    // keep their earlier values, 0 at first.
    if (SettingsObject* s = m_services.settings ? m_services.settings->globalSettings() : nullptr) {
        m_observedMinMemory = s->get(QStringLiteral("MinMemAlloc")).toInt();
        m_observedMaxMemory = s->get(QStringLiteral("MaxMemAlloc")).toInt();
        m_observedPermGenMemory = s->get(QStringLiteral("PermGen")).toInt();
    }
    {
        // Loading is no edit: the memory wait starts only for the user's changes.
        const QSignalBlocker min(m_minMemSpinBox);
        const QSignalBlocker max(m_maxMemSpinBox);
        const QSignalBlocker permGen(m_permGenSpinBox);
        m_minMemSpinBox->setValue(m_observedMinMemory);
        m_maxMemSpinBox->setValue(m_observedMaxMemory);
        m_permGenSpinBox->setValue(m_observedPermGenMemory);
    }
    updateThresholds();
    // The boxes show the stored choice: Finish writes them back, so a
    // default here would undo what the user set in Settings.
    SettingsObject* s = m_services.settings ? m_services.settings->globalSettings() : nullptr;
    // Detection is set first because unticking it clears auto-download; the stored auto-download
    // choice is applied after that. With no settings both boxes are ticked.
    m_autodetectJavaCheckBox->setChecked(!s || s->get(QStringLiteral("AutomaticJavaSwitch")).toBool());
    if (m_autodownloadCheckBox)
        m_autodownloadCheckBox->setChecked(!s || s->get(QStringLiteral("AutomaticJavaDownload")).toBool());
    // Setting the text started no test. If the list has already selected a Java, or an earlier
    // visit tested one, the status is no longer Unchecked and the stored path is not tested again.
    if (!stored.isEmpty() && m_status == CheckStatus::Unchecked)
        checkJavaPath(stored);
}

void JavaWizardWidget::refresh()
{
    // With auto-download on the list is hidden, so there is nothing to reload.
    if (autoDownloadJava())
        return;
    // With no check path the user is told and the list keeps its rows.
    if (JavaUtils::getJavaCheckPath().isEmpty()) {
        JavaCommon::javaCheckNotFound(this);
        return;
    }
    m_versionWidget->loadList(false);
}

// Turns the current test status into the answer for the page. A running test refuses without a
// message, and a good one passes at once. The other states (Unchecked, NotFound, StartFailed,
// BadOutput) pass only with auto-download on or after the user's yes; otherwise the question is
// opened and this attempt is refused.
JavaWizardWidget::ValidationResult JavaWizardWidget::validate()
{
    switch (m_status) {
        case CheckStatus::Checking:
            return ValidationResult::Refused;
        case CheckStatus::Good:
            return ValidationResult::Valid;
        default:
            break;
    }
    // The exchange uses up the yes, so it covers a single attempt. With auto-download on the right
    // side is not evaluated and the flag stays as it is.
    if (autoDownloadJava() || std::exchange(m_leaveWithoutJava, false))
        return ValidationResult::WithoutJava;

    QString title;
    QString text;
    if (m_result.architecture == QLatin1String("32") && maxHeapSize() > 2048) {
        title = tr("32-bit Java detected");
        text = tr("You selected a 32-bit installation of Java, but allocated more than 2048MiB as maximum memory.\n%1 will not be able to "
                  "start Minecraft.\nDo you wish to proceed?\n\nYou can change the Java version in the settings later.\n")
                   .arg(BuildConfig.launcherDisplayName());
    } else {
        title = tr("No Java version selected");
        text = tr("You either didn't select a Java version or selected one that does not work.\n%1 will not be able to start "
                  "Minecraft.\nDo you wish to proceed without a functional version of Java?\n\nYou can change the Java version in the "
                  "settings later.\n")
                   .arg(BuildConfig.launcherDisplayName());
    }
    // Asked without waiting: the page stays, and a Yes lets the next try leave.
    QMessageBox* box = makeSelectableMessageBox(this, title, text, QMessageBox::Warning,
                                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Help, QMessageBox::NoButton);
    // Plain text keeps the \n line breaks, which rich text would fold into spaces.
    box->setTextFormat(Qt::PlainText);
    openGuardedDialog(
        box, this,
        [this](int answer) {
            if (answer == QMessageBox::Yes) {
                // The flag must be set before the signal: the page reacts within the emit by
                // moving on, which calls validate again and has to find the yes. No leaves the
                // page as it is, and so does Help, which only opens the help page.
                m_leaveWithoutJava = true;
                emit leaveWithoutJavaAllowed();
            } else if (answer == QMessageBox::Help) {
                QDesktopServices::openUrl(QUrl(BuildConfig.helpPageUrl.arg(QStringLiteral("java-wizard"))));
            }
        },
        {});
    return ValidationResult::Refused;
}

QString JavaWizardWidget::javaPath() const
{
    return m_javaPathTextBox->text();
}

// The smaller of the two boxes, whichever it is, so callers always get an ordered pair. With 4096
// in the minimum box and 1024 in the maximum box, this gives 1024 and maxHeapSize gives 4096. The
// test and the stored settings both use this pair.
int JavaWizardWidget::minHeapSize() const
{
    return std::min(m_minMemSpinBox->value(), m_maxMemSpinBox->value());
}

int JavaWizardWidget::maxHeapSize() const
{
    return std::max(m_minMemSpinBox->value(), m_maxMemSpinBox->value());
}

bool JavaWizardWidget::permGenEnabled() const
{
    // Shown for the chosen Java, whether or not the page itself is on screen.
    return !m_permGenSpinBox->isHidden();
}

int JavaWizardWidget::permGenSize() const
{
    return m_permGenSpinBox->value();
}

bool JavaWizardWidget::autoDetectJava() const
{
    return m_autodetectJavaCheckBox->isChecked();
}

bool JavaWizardWidget::autoDownloadJava() const
{
    // A build without the downloader has no check box and counts as off.
    return m_autodownloadCheckBox && m_autodownloadCheckBox->isChecked();
}

void JavaWizardWidget::onSpinBoxValueChanged(int)
{
    // start begins the wait anew, so a run of quick changes leads to one test, 500 ms after the
    // last of them.
    m_memoryTimer.start(500);
}

// Runs when the memory boxes have been still for the wait. The sizes are handed to the Java under
// test, so a change makes the last result stale and the path is tested again.
void JavaWizardWidget::memoryValueChanged()
{
    const int min = m_minMemSpinBox->value();
    const int max = m_maxMemSpinBox->value();
    const int permGen = m_permGenSpinBox->value();
    // A value changed and put back within the wait, such as 4096 to 4224 to 4096, starts no test.
    if (min == m_observedMinMemory && max == m_observedMaxMemory && permGen == m_observedPermGenMemory)
        return;
    // Stored before updateThresholds, which rates these fields and not the boxes.
    m_observedMinMemory = min;
    m_observedMaxMemory = max;
    m_observedPermGenMemory = permGen;
    javaPathEdited(m_javaPathTextBox->text());
    updateThresholds();
}

// Decides whether the text in the box is worth running. Only a file whose base name contains
// "java" in any case is tested, so "javaw.exe" is, while a half-typed "jav" or another program is
// not started.
void JavaWizardWidget::javaPathEdited(const QString& path)
{
    const QString resolved = FS::resolveExecutable(path);
    if (QFileInfo(resolved).baseName().toLower().contains(QLatin1String("java"))) {
        checkJavaPath(path);
    } else if (!m_checker) {
        setJavaStatus(CheckStatus::Unchecked);
    }
}

void JavaWizardWidget::javaVersionSelected(BaseVersion::Ptr version)
{
    // Gives null for no selection or another kind of version; path and status then stay as they
    // are.
    auto java = std::dynamic_pointer_cast<JavaInstall>(version);
    if (!java)
        return;
    // The row is shown or hidden before the test starts, because checkJavaPath passes the PermGen
    // size only while the field is not hidden.
    const bool permGen = java->id.requiresPermGen();
    m_labelPermGen->setVisible(permGen);
    m_permGenSpinBox->setVisible(permGen);
    m_javaPathTextBox->setText(java->path);
    checkJavaPath(java->path);
}

void JavaWizardWidget::on_javaBrowseBtn_clicked()
{
    if (!m_services.files)
        return;
    m_services.files->chooseFiles(this, tr("Find Java executable"), QString(), tr("Java (%1)").arg(QStringLiteral("java")), this,
                                    [this](const QStringList& files) {
                                        // An empty list means no file was chosen, and the old path
                                        // stays.
                                        if (files.isEmpty())
                                            return;
                                        const QString path = FS::relativeToWorkingDir(files.first());
                                        m_javaPathTextBox->setText(path);
                                        // Tested whatever the file is called, unlike a typed path.
                                        checkJavaPath(path);
                                    });
}

// Explains the last test in a notice, or starts one if there is none yet. This is also how a typed
// path without "java" in its name gets tested.
void JavaWizardWidget::on_javaStatusBtn_clicked()
{
    // What a Java printed is its own text: escaped before it joins the markup.
    switch (m_status) {
        case CheckStatus::Unchecked:
            checkJavaPath(m_javaPathTextBox->text());
            return;
        case CheckStatus::Checking:
            return;
        case CheckStatus::Good:
            javaWizardWidgetShowBox(this, QMessageBox::Information, QObject::tr("Java test success"),
                    QObject::tr("Java test succeeded!<br />Platform reported: %1<br />Java version reported: %2<br />")
                        .arg(m_result.realArchitecture.toHtmlEscaped(), m_result.javaVersion.toString().toHtmlEscaped()));
            return;
        case CheckStatus::NotFound:
            javaWizardWidgetShowBox(this, QMessageBox::Critical, QObject::tr("Java test failure"),
                    QObject::tr("The specified file either doesn't exist or is not a proper executable."));
            return;
        case CheckStatus::StartFailed:
        case CheckStatus::BadOutput: {
            // BadOutput means the binary ran, so what it printed is shown. StartFailed shows the
            // error log instead.
            const bool started = m_status == CheckStatus::BadOutput;
            QString text = started ? QObject::tr("The specified Java binary returned unexpected results:<br />")
                                   : QObject::tr("The specified Java binary didn't start properly.<br />");
            const QString output = started ? m_result.outLog : m_result.errorLog;
            if (!output.isEmpty())
                text += QStringLiteral("<font color=\"red\">%1</font>").arg(JavaCommon::escapedJavaOutput(output));
            javaWizardWidgetShowBox(this, QMessageBox::Critical, QObject::tr("Java test failure"), text);
            return;
        }
    }
}

void JavaWizardWidget::javaDownloadBtn_clicked()
{
    openNotice(new Java::InstallDialog(QString(), nullptr, { m_services.java, m_services.meta, m_services.downloadCenter },
                                       this));
}

// Starts a test of the path, or keeps the path for later if one is running. Every source of a path
// ends here, so there is at most one checker.
void JavaWizardWidget::checkJavaPath(const QString& path)
{
    if (m_checker) {
        // There is one waiting place and the newest path takes it: if B and then C arrive while A
        // is tested, C follows A and B is never tested.
        m_queuedCheck = path;
        return;
    }
    if (FS::resolveExecutable(path).isEmpty()) {
        setJavaStatus(CheckStatus::NotFound);
        return;
    }
    // Set before the test starts, so validate refuses until the result is in and a result cannot
    // be overwritten by Checking.
    setJavaStatus(CheckStatus::Checking);
    // The heap sizes come as an ordered pair even if the boxes are the wrong way round. A hidden
    // PermGen field counts as 0, whatever number it holds.
    m_checker.reset(new JavaChecker(path, QString(), minHeapSize(), maxHeapSize(), m_permGenSpinBox->isHidden() ? 0 : permGenSize(), 0));
    // Connected before start, so no result can be missed.
    connect(m_checker.get(), &JavaChecker::checkFinished, this, &JavaWizardWidget::checkFinished);
    m_checker->start();
}

// Keeps the result, turns it into a status and then makes room for the waiting path.
void JavaWizardWidget::checkFinished(const JavaChecker::Result& result)
{
    m_result = result;
    m_hasResult = true;
    switch (result.validity) {
        case JavaChecker::Result::Validity::InvalidData:
            setJavaStatus(CheckStatus::BadOutput);
            break;
        case JavaChecker::Result::Validity::Valid:
            setJavaStatus(CheckStatus::Good);
            break;
        case JavaChecker::Result::Validity::Failed:
            setJavaStatus(CheckStatus::StartFailed);
            break;
    }
    // Comes after m_result and m_hasResult are set, since the 32-bit rating depends on both.
    updateThresholds();
    // Cleared before the waiting path is taken up: checkJavaPath would otherwise see a running
    // test and queue the path again. The result was copied above and is not read after this.
    m_checker.reset();
    if (!m_queuedCheck.isNull()) {
        // Copied out before the field is cleared, as checkJavaPath takes a reference. A null
        // string means nothing waits.
        const QString next = m_queuedCheck;
        m_queuedCheck = QString();
        checkJavaPath(next);
    }
}

// The one place where the status changes after construction, so icon, status and the user's yes
// stay in step.
void JavaWizardWidget::setJavaStatus(CheckStatus status)
{
    m_status = status;
    // A yes was about the Java the page had then.
    m_leaveWithoutJava = false;
    switch (status) {
        case CheckStatus::Good:
            m_javaStatusBtn->setIcon(goodIcon);
            break;
        case CheckStatus::Unchecked:
        case CheckStatus::Checking:
            m_javaStatusBtn->setIcon(yellowIcon);
            break;
        // NotFound, StartFailed and BadOutput.
        default:
            m_javaStatusBtn->setIcon(badIcon);
            break;
    }
}

// Rates the observed sizes and shows an icon with a tip beside the maximum. The first case that
// fits wins, so the gravest memory problem hides the others. With 16384 MiB in the machine, a
// maximum of 16384 or more is bad, 14746 to 16383 is yellow, and 14745 or less goes on to the
// later cases.
void JavaWizardWidget::updateThresholds()
{
    // A negative number would turn into a huge one when made unsigned, so it is raised to 0 first.
    const quint64 max = quint64(std::max(m_observedMaxMemory, 0));
    const quint64 min = quint64(std::max(m_observedMinMemory, 0));
    const quint64 total = m_availableMemory;
    QString iconName = QStringLiteral("status-good");
    QString tip;
    if (max >= total) {
        iconName = QStringLiteral("status-bad");
        tip = tr("Your maximum memory allocation exceeds your system memory capacity.");
    } else if (max * 10 > total * 9) {
        iconName = QStringLiteral("status-yellow");
        tip = tr("Your maximum memory allocation approaches your system memory capacity.");
    } else if (max < min) {
        iconName = QStringLiteral("status-yellow");
        tip = tr("Your maximum memory allocation is smaller than the minimum value");
    } else if (autoDownloadJava() || max <= 2048 || !m_hasResult || m_result.is64bit) {
        // Only a finished test can report a 32-bit Java.
    } else {
        iconName = QStringLiteral("status-bad");
        tip = tr("You are exceeding the maximum allocation supported by 32-bit installations of Java.");
    }
    // QFontInfo gives the pixel size really used, while QFont reports -1 for a font set in points.
    // The icon thus matches the text.
    const int size = QFontInfo(m_labelMaxMemIcon->font()).pixelSize();
    m_labelMaxMemIcon->setPixmap(QIcon::fromTheme(iconName).pixmap(size, size));
    // Set in the good case too, where the empty tip clears an earlier warning.
    m_labelMaxMemIcon->setToolTip(tip);
    m_labelMaxMemIcon->setAccessibleName(tip);
}
