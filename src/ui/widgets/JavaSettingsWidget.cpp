/*
 * Builds a settings page in code and moves values between its widgets and a settings object. The
 * constructor creates the widgets through Form::setup, adapts them to launcher-wide or instance
 * use, connects the signals, then calls loadSettings. Edits stay in the widgets until saveSettings
 * is called from outside, with one exception: editing an instance's Java path clears AutomaticJava
 * at once. Both load and save get their target from settingsObject, so the same keys serve both
 * modes. The browse, detect and test handlers finish later through callbacks, which write only to
 * the path boxes or release the running check.
 */
#include "ui/widgets/JavaSettingsWidget.h"

#include "buildconfig/BuildConfig.h"
#include "core/FileSystem.h"
#include "core/Json.h"
#include "core/settings/Setting.h"
#include "core/settings/SettingsObject.h"
#include "game/MinecraftInstance.h"
#include "game/steps/LaunchStepServices.h"
#include "javainstall/JavaInstall.h"
#include "javainstall/JavaInstallList.h"
#include "javainstall/JavaUtils.h"
#include "ui/FileChooser.h"
#include "ui/SettingsServices.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/dialogs/VersionSelectDialog.h"
#include "ui/java/InstallDialog.h"
#include "ui/dialogs/DownloadCenterOpener.h"
#include "meta/MetaEnvironment.h"
#include "javainstall/JavaEnvironment.h"
#include "ui/java/JavaCommon.h"
#include "ui/java/TestCheck.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// Holds plain pointers to the widgets that the rest of the class needs after setup. The widgets
// belong to their Qt parents, so deleting a Form frees the struct alone. The pinned path boxes are
// not here; setupPinnedJavaRows keeps them in m_pinnedPaths.
struct JavaSettingsWidget::Form {
    QVBoxLayout* verticalLayout = nullptr;
    QGroupBox* javaInstallationGroupBox = nullptr;
    QLabel* label_4 = nullptr;
    QLineEdit* javaPathTextBox = nullptr;
    QPushButton* javaDetectBtn = nullptr;
    QPushButton* javaBrowseBtn = nullptr;
    QCheckBox* skipCompatibilityCheckBox = nullptr;
    QCheckBox* skipWizardCheckBox = nullptr;
    QCheckBox* autodetectJavaCheckBox = nullptr;
    QCheckBox* autodownloadJavaCheckBox = nullptr;
    QGroupBox* pinnedJavaGroupBox = nullptr;
    QGridLayout* pinnedJavaGridLayout = nullptr;
    QPushButton* javaTestBtn = nullptr;
    QPushButton* javaDownloadBtn = nullptr;
    QGroupBox* memoryGroupBox = nullptr;
    QSpinBox* minMemSpinBox = nullptr;
    QSpinBox* maxMemSpinBox = nullptr;
    QSpinBox* permGenSpinBox = nullptr;
    QCheckBox* lowMemWarningCheckBox = nullptr;
    QLabel* labelMaxMemNotice = nullptr;
    QGroupBox* javaArgumentsGroupBox = nullptr;
    QPlainTextEdit* jvmArgsTextBox = nullptr;

    // Creates the whole widget tree under w and fills the pointers above. It must run before
    // anything else touches them, as they are null until then.
    void setup(QWidget* w);
};

namespace {
// Sets the object name and hands the same pointer back, so that a widget can be created, named and
// stored in one expression.
template <class T>
T* javaSettingsWidgetNamed(T* object, const char* name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}

// Makes a spin box for an amount in MiB. The minimum, step and starting value differ per box,
// while the upper limit of 1048576 MiB (1 TiB) is shared.
QSpinBox* memorySpinBox(QWidget* parent, const char* name, int minimum, int step, int value, const QString& tip)
{
    auto* box = javaSettingsWidgetNamed(new QSpinBox(parent), name);
    // The range has to come before the value, because setValue clamps to the current range. A new
    // QSpinBox allows 0 to 99, so a start value of 256 set first would end up as 99.
    box->setRange(minimum, 1048576);
    box->setSingleStep(step);
    box->setValue(value);
    box->setSuffix(JavaSettingsWidget::tr(" MiB"));
    box->setToolTip(tip);
    box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return box;
}
}  // namespace

// Lays out three groups from top to bottom: installation, memory and arguments. It connects no
// signals and reads no settings, and it creates the controls of both modes; the constructor hides
// those that do not apply.
void JavaSettingsWidget::Form::setup(QWidget* w)
{
    w->setObjectName(QStringLiteral("JavaSettingsWidget"));
    verticalLayout = javaSettingsWidgetNamed(new QVBoxLayout(w), "verticalLayout");

    javaInstallationGroupBox = javaSettingsWidgetNamed(new QGroupBox(JavaSettingsWidget::tr("Java Insta&llation"), w), "javaInstallationGroupBox");
    auto* grid = javaSettingsWidgetNamed(new QGridLayout(javaInstallationGroupBox), "gridLayout_2");
    // The running row number places each item below the one before, so a new row can be inserted
    // without renumbering those that follow.
    int row = 0;
    label_4 = javaSettingsWidgetNamed(new QLabel(JavaSettingsWidget::tr("Java &Executable"), javaInstallationGroupBox), "label_4");
    grid->addWidget(label_4, row++, 0);
    javaPathTextBox = javaSettingsWidgetNamed(new QLineEdit(javaInstallationGroupBox), "javaPathTextBox");
    javaPathTextBox->setAccessibleName(QCoreApplication::translate("JavaSettingsWidget", "Java path"));
    // The buddy makes the label's mnemonic, marked by the ampersand in its text, move the focus to
    // the path box.
    label_4->setBuddy(javaPathTextBox);
    grid->addWidget(javaPathTextBox, row++, 0);
    auto* buttons = javaSettingsWidgetNamed(new QHBoxLayout, "horizontalLayout");
    javaDetectBtn = javaSettingsWidgetNamed(new QPushButton(JavaSettingsWidget::tr("&Detect"), javaInstallationGroupBox), "javaDetectBtn");
    javaBrowseBtn = javaSettingsWidgetNamed(new QPushButton(JavaSettingsWidget::tr("&Browse"), javaInstallationGroupBox), "javaBrowseBtn");
    buttons->addWidget(javaDetectBtn);
    buttons->addWidget(javaBrowseBtn);
    // The expanding spacer takes up the spare width and keeps the buttons at the left at their
    // natural size.
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    grid->addLayout(buttons, row++, 0);
    grid->addItem(new QSpacerItem(0, 6, QSizePolicy::Minimum, QSizePolicy::Fixed), row++, 0);
    skipCompatibilityCheckBox =
        javaSettingsWidgetNamed(new QCheckBox(JavaSettingsWidget::tr("Skip Java compatibility checks"), javaInstallationGroupBox), "skipCompatibilityCheckBox");
    skipCompatibilityCheckBox->setToolTip(
        JavaSettingsWidget::tr("If enabled, the launcher will not check if an instance is compatible with the selected Java version."));
    grid->addWidget(skipCompatibilityCheckBox, row++, 0);
    skipWizardCheckBox =
        javaSettingsWidgetNamed(new QCheckBox(JavaSettingsWidget::tr("Skip Java setup prompt on startup"), javaInstallationGroupBox), "skipWizardCheckBox");
    skipWizardCheckBox->setToolTip(
        JavaSettingsWidget::tr("If enabled, the launcher won't prompt you to choose a Java version if one is not found on startup."));
    grid->addWidget(skipWizardCheckBox, row++, 0);
    autodetectJavaCheckBox =
        javaSettingsWidgetNamed(new QCheckBox(JavaSettingsWidget::tr("Auto-&detect Java version"), javaInstallationGroupBox), "autodetectJavaCheckBox");
    grid->addWidget(autodetectJavaCheckBox, row++, 0);
    autodownloadJavaCheckBox =
        javaSettingsWidgetNamed(new QCheckBox(JavaSettingsWidget::tr("Auto-download &Mojang Java"), javaInstallationGroupBox), "autodownloadJavaCheckBox");
    autodownloadJavaCheckBox->setToolTip(JavaSettingsWidget::tr("Automatically downloads and selects the Java build recommended by Mojang."));
    grid->addWidget(autodownloadJavaCheckBox, row++, 0);
    pinnedJavaGroupBox = javaSettingsWidgetNamed(new QGroupBox(JavaSettingsWidget::tr("Pinned Java Installations"), javaInstallationGroupBox), "pinnedJavaGroupBox");
    pinnedJavaGroupBox->setToolTip(JavaSettingsWidget::tr(
        "Pin specific Java installations to a major version. When the launcher picks Java for an instance automatically, a pinned "
        "installation matching the required version is used before anything else gets detected or downloaded."));
    // The grid stays empty here. setupPinnedJavaRows fills it in launcher-wide mode, and for an
    // instance the whole group is hidden.
    pinnedJavaGridLayout = javaSettingsWidgetNamed(new QGridLayout(pinnedJavaGroupBox), "pinnedJavaGridLayout");
    grid->addWidget(pinnedJavaGroupBox, row++, 0);
    grid->addItem(new QSpacerItem(0, 6, QSizePolicy::Minimum, QSizePolicy::Fixed), row++, 0);
    auto* testRow = javaSettingsWidgetNamed(new QHBoxLayout, "horizontalLayout_4");
    javaTestBtn = javaSettingsWidgetNamed(new QPushButton(JavaSettingsWidget::tr("Test S&ettings"), javaInstallationGroupBox), "javaTestBtn");
    javaDownloadBtn = javaSettingsWidgetNamed(new QPushButton(JavaSettingsWidget::tr("Open Java &Downloader"), javaInstallationGroupBox), "javaDownloadBtn");
    testRow->addWidget(javaTestBtn);
    testRow->addWidget(javaDownloadBtn);
    testRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    grid->addLayout(testRow, row++, 0);
    verticalLayout->addWidget(javaInstallationGroupBox);

    memoryGroupBox = javaSettingsWidgetNamed(new QGroupBox(JavaSettingsWidget::tr("Memor&y"), w), "memoryGroupBox");
    auto* memoryLayout = javaSettingsWidgetNamed(new QVBoxLayout(memoryGroupBox), "verticalLayout_2");
    auto* form = javaSettingsWidgetNamed(new QFormLayout, "formLayout");
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Adds one memory row: label, spin box and the JVM option it stands for. The buddy is set by
    // hand because the field handed to the form is a layout, and QFormLayout sets a buddy itself
    // only for a text label with a widget as its field.
    auto addRow = [&](const char* labelName, const QString& labelText, QSpinBox* box, const char* optionName, const QString& option) {
        auto* label = javaSettingsWidgetNamed(new QLabel(labelText, memoryGroupBox), labelName);
        label->setBuddy(box);
        auto* line = new QHBoxLayout;
        line->addWidget(box);
        line->addWidget(javaSettingsWidgetNamed(new QLabel(option, memoryGroupBox), optionName));
        form->addRow(label, line);
    };
    // The starting values of 256, 1024 and 64 show only until loadSettings replaces them with the
    // stored ones.
    minMemSpinBox = memorySpinBox(memoryGroupBox, "minMemSpinBox", 8, 128, 256, JavaSettingsWidget::tr("The amount of memory Minecraft is started with."));
    maxMemSpinBox = memorySpinBox(memoryGroupBox, "maxMemSpinBox", 8, 128, 1024,
                                  JavaSettingsWidget::tr("The maximum amount of memory Minecraft is allowed to use."));
    permGenSpinBox = memorySpinBox(memoryGroupBox, "permGenSpinBox", 4, 8, 64,
                                   JavaSettingsWidget::tr("The amount of memory available to store loaded Java classes."));
    addRow("labelMinMem", JavaSettingsWidget::tr("M&inimum Memory Usage:"), minMemSpinBox, "label", QStringLiteral("(-Xms)"));
    addRow("labelMaxMem", JavaSettingsWidget::tr("Ma&ximum Memory Usage:"), maxMemSpinBox, "label_2", QStringLiteral("(-Xmx)"));
    addRow("label_11", JavaSettingsWidget::tr("&PermGen Size:"), permGenSpinBox, "label_3", QStringLiteral("(-XX:PermSize)"));
    memoryLayout->addLayout(form);
    lowMemWarningCheckBox =
        javaSettingsWidgetNamed(new QCheckBox(JavaSettingsWidget::tr("Warn when there is not enough free memory"), memoryGroupBox), "lowMemWarningCheckBox");
    memoryLayout->addWidget(lowMemWarningCheckBox);
    labelMaxMemNotice = javaSettingsWidgetNamed(new QLabel(JavaSettingsWidget::tr("Memory Notice"), memoryGroupBox), "labelMaxMemNotice");
    labelMaxMemNotice->setWordWrap(true);
    // updateThresholds wraps its messages in a coloured span, which needs rich text to be shown as
    // a colour.
    labelMaxMemNotice->setTextFormat(Qt::RichText);
    memoryLayout->addWidget(labelMaxMemNotice);
    verticalLayout->addWidget(memoryGroupBox);

    javaArgumentsGroupBox = javaSettingsWidgetNamed(new QGroupBox(JavaSettingsWidget::tr("Java Argumen&ts"), w), "javaArgumentsGroupBox");
    auto* argsLayout = javaSettingsWidgetNamed(new QGridLayout(javaArgumentsGroupBox), "gridLayout_6");
    jvmArgsTextBox = javaSettingsWidgetNamed(new QPlainTextEdit(javaArgumentsGroupBox), "jvmArgsTextBox");
    jvmArgsTextBox->setAccessibleName(JavaSettingsWidget::tr("Java arguments"));
    argsLayout->addWidget(jvmArgsTextBox, 0, 0);
    // Stretch 1 gives this group the spare height of the page, so the arguments box grows with the
    // window while the groups above keep their size.
    verticalLayout->addWidget(javaArgumentsGroupBox, 1);

    // Each call places its second widget directly after its first, so the calls form a chain and
    // must stay in this order. Putting a widget in between means changing the link at that point
    // into two.
    QWidget::setTabOrder(javaPathTextBox, javaDetectBtn);
    QWidget::setTabOrder(javaDetectBtn, javaBrowseBtn);
    QWidget::setTabOrder(javaBrowseBtn, skipCompatibilityCheckBox);
    QWidget::setTabOrder(skipCompatibilityCheckBox, skipWizardCheckBox);
    QWidget::setTabOrder(skipWizardCheckBox, autodetectJavaCheckBox);
    QWidget::setTabOrder(autodetectJavaCheckBox, autodownloadJavaCheckBox);
    QWidget::setTabOrder(autodownloadJavaCheckBox, javaTestBtn);
    QWidget::setTabOrder(javaTestBtn, javaDownloadBtn);
    QWidget::setTabOrder(javaDownloadBtn, minMemSpinBox);
    QWidget::setTabOrder(minMemSpinBox, maxMemSpinBox);
    QWidget::setTabOrder(maxMemSpinBox, permGenSpinBox);
    QWidget::setTabOrder(permGenSpinBox, lowMemWarningCheckBox);
    QWidget::setTabOrder(lowMemWarningCheckBox, jvmArgsTextBox);
}

// These numbers drive the rows, the object names and the keys under which pins are stored. Adding
// a number gives a new row; taking one out drops its row, but a pin already stored for it stays,
// since saveSettings replaces only majors that have a row.
QList<int> JavaSettingsWidget::pinnedMajors()
{
    return { 8, 17, 21, 25 };
}

// A null instance selects launcher-wide mode, and that choice holds for the widget's lifetime. The
// instance is kept as a plain pointer and is used by later handlers, so it must outlive the
// widget.
JavaSettingsWidget::JavaSettingsWidget(const UiServices& services, MinecraftInstance* instance, QWidget* parent)
    : QWidget(parent), m_services(services), m_instance(instance), m_ui(new Form)
{
    // These three services are used without a null check further down. The assertion is active
    // only in builds that keep Qt's assertions.
    Q_ASSERT(m_services.settings && m_services.files && m_services.launchSteps);
    m_ui->setup(this);

    if (m_instance) {
        m_ui->javaDownloadBtn->setVisible(BuildConfig.javaDownloaderEnabled);
        m_ui->skipWizardCheckBox->hide();
        m_ui->autodetectJavaCheckBox->hide();
        m_ui->autodownloadJavaCheckBox->hide();
        m_ui->pinnedJavaGroupBox->hide();
        // The groups must be checkable before loadSettings runs, because QGroupBox ignores
        // setChecked on a group that is not. An unchecked group also disables its children, so a
        // path, memory or arguments value can be edited only while its override is on.
        m_ui->javaInstallationGroupBox->setCheckable(true);
        m_ui->memoryGroupBox->setCheckable(true);
        m_ui->javaArgumentsGroupBox->setCheckable(true);

        // The automatic Java step may set the instance's Java while this is open.
        SettingsObjectPtr s = m_instance->settings();
        // The group box is the connection's context, so the connection ends with that box even
        // though the setting object can live longer.
        if (auto gate = s->getSetting(QStringLiteral("OverrideJavaLocation")))
            connect(gate.get(), &Setting::SettingChanged, m_ui->javaInstallationGroupBox, [this] {
                m_ui->javaInstallationGroupBox->setChecked(m_instance->settings()->get(QStringLiteral("OverrideJavaLocation")).toBool());
            });
        // Shows a path that was stored from elsewhere while the page is open. Text typed but not
        // yet saved is replaced by it.
        if (auto path = s->getSetting(QStringLiteral("JavaPath")))
            connect(path.get(), &Setting::SettingChanged, m_ui->javaInstallationGroupBox, [this] {
                m_ui->javaPathTextBox->setText(m_instance->settings()->get(QStringLiteral("JavaPath")).toString());
            });
        connect(m_ui->javaDownloadBtn, &QPushButton::clicked, this, [this] {
            openNotice(new Java::InstallDialog(QString(), m_instance,
                                               { m_services.java, m_services.meta, m_services.downloadCenter }, this));
        });
        // A path the user set is no longer the automatic step's choice.
        connect(m_ui->javaPathTextBox, &QLineEdit::textChanged, this, [this](const QString& text) {
            // setText emits textChanged as well, so the comparison is needed: loadSettings fills
            // the box with the stored path, the two are equal, and AutomaticJava is left alone. A
            // typed, browsed or detected path that differs from the stored one clears the flag
            // immediately, without waiting for saveSettings.
            SettingsObjectPtr settings = m_instance->settings();
            if (text != settings->get(QStringLiteral("JavaPath")).toString())
                settings->set(QStringLiteral("AutomaticJava"), false);
        });
    } else {
        m_ui->javaDownloadBtn->hide();
        if (BuildConfig.javaDownloaderEnabled) {
            // Automatic download depends on automatic detection: switching detection off both
            // disables and unchecks the download box. Switching it on again enables the box but
            // does not bring the earlier check back.
            connect(m_ui->autodetectJavaCheckBox, &QCheckBox::stateChanged, this, [this](int state) {
                m_ui->autodownloadJavaCheckBox->setEnabled(state != Qt::Unchecked);
                if (state == Qt::Unchecked)
                    m_ui->autodownloadJavaCheckBox->setChecked(false);
            });
        } else {
            // The box is only hidden. loadSettings still fills it and saveSettings still writes
            // it, so the stored value passes through unchanged.
            m_ui->autodownloadJavaCheckBox->hide();
        }
        // Pins matter only when Java is picked automatically, so their group follows the detection
        // box. Disabling it leaves the paths in place, and they are still saved.
        connect(m_ui->autodetectJavaCheckBox, &QCheckBox::stateChanged, this,
                [this](int state) { m_ui->pinnedJavaGroupBox->setEnabled(state != Qt::Unchecked); });
        // The rows must exist before loadSettings below, which fills the boxes found in
        // m_pinnedPaths.
        setupPinnedJavaRows();
    }

    connect(m_ui->javaTestBtn, &QPushButton::clicked, this, &JavaSettingsWidget::onJavaTest);
    connect(m_ui->javaDetectBtn, &QPushButton::clicked, this, &JavaSettingsWidget::onJavaAutodetect);
    connect(m_ui->javaBrowseBtn, &QPushButton::clicked, this, &JavaSettingsWidget::onJavaBrowse);
    connect(m_ui->maxMemSpinBox, &QSpinBox::valueChanged, this, &JavaSettingsWidget::updateThresholds);
    connect(m_ui->minMemSpinBox, &QSpinBox::valueChanged, this, &JavaSettingsWidget::updateThresholds);

    loadSettings();
    // Loading triggers updateThresholds only if a spin box changes its value. Stored values equal
    // to the starting 256 and 1024 emit nothing, so without this call the notice would keep its
    // placeholder text.
    updateThresholds();
}

JavaSettingsWidget::~JavaSettingsWidget()
{
    // Frees the struct of pointers only; the widgets are deleted afterwards by the QWidget base
    // class as children of this one.
    delete m_ui;
}

// Chooses the object that load and save work on. The caller does not own the pointer and has to
// check it for null, as both of them do.
SettingsObject* JavaSettingsWidget::settingsObject() const
{
    if (m_instance)
        return m_instance->settings().get();
    return m_services.settings->globalSettings();
}

// Joins the lines of the box with spaces, so "-Xss1M" and "-Da=b" on two lines become "-Xss1M
// -Da=b". Saving stores this form, so the arguments come back on one line at the next load.
QString JavaSettingsWidget::jvmArgsText() const
{
    return m_ui->jvmArgsTextBox->toPlainText().replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// Adds one row per pinned major and registers its path box in m_pinnedPaths. Called only in
// launcher-wide mode; for an instance the map stays empty, and loops over it do nothing.
void JavaSettingsWidget::setupPinnedJavaRows()
{
    QGridLayout* grid = m_ui->pinnedJavaGridLayout;
    // Only the path column stretches; the label and the two buttons keep their natural width.
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (int major : pinnedMajors()) {
        auto* label = new QLabel(tr("Java %1:").arg(major), m_ui->pinnedJavaGroupBox);
        auto* path = new QLineEdit(m_ui->pinnedJavaGroupBox);
        path->setObjectName(QStringLiteral("pinnedJava%1PathTextBox").arg(major));
        path->setToolTip(
            tr("Path to the Java %1 executable to use for instances that require it. Leave empty to use the automatically detected one.")
                .arg(major));
        auto* browse = new QPushButton(tr("Browse"), m_ui->pinnedJavaGroupBox);
        browse->setObjectName(QStringLiteral("pinnedJava%1BrowseBtn").arg(major));
        browse->setToolTip(tr("Pick the Java %1 executable from the file system.").arg(major));
        auto* detect = new QPushButton(tr("Detect"), m_ui->pinnedJavaGroupBox);
        detect->setObjectName(QStringLiteral("pinnedJava%1DetectBtn").arg(major));
        detect->setToolTip(tr("Pick a detected Java %1 installation.").arg(major));
        label->setBuddy(path);
        // The major is captured by value, because the loop variable is gone by the time the button
        // is clicked.
        connect(browse, &QPushButton::clicked, this, [this, major] { onJavaBrowseMajor(major); });
        connect(detect, &QPushButton::clicked, this, [this, major] { onJavaDetectMajor(major); });
        grid->addWidget(label, row, 0);
        grid->addWidget(path, row, 1);
        grid->addWidget(browse, row, 2);
        grid->addWidget(detect, row, 3);
        m_pinnedPaths.insert(major, path);
        ++row;
    }
}

// Copies the stored values into the widgets and overwrites unsaved edits. Without a settings
// object the widgets keep what they show.
void JavaSettingsWidget::loadSettings()
{
    SettingsObject* s = settingsObject();
    if (!s)
        return;
    if (m_instance) {
        m_ui->javaInstallationGroupBox->setChecked(s->get(QStringLiteral("OverrideJavaLocation")).toBool());
        m_ui->memoryGroupBox->setChecked(s->get(QStringLiteral("OverrideMemory")).toBool());
        m_ui->javaArgumentsGroupBox->setChecked(s->get(QStringLiteral("OverrideJavaArgs")).toBool());
    }
    m_ui->javaPathTextBox->setText(s->get(QStringLiteral("JavaPath")).toString());
    m_ui->skipCompatibilityCheckBox->setChecked(s->get(QStringLiteral("IgnoreJavaCompatibility")).toBool());
    m_ui->jvmArgsTextBox->setPlainText(s->get(QStringLiteral("JvmArgs")).toString());

    if (!m_instance) {
        m_ui->skipWizardCheckBox->setChecked(s->get(QStringLiteral("IgnoreJavaWizard")).toBool());
        const bool automaticSwitch = s->get(QStringLiteral("AutomaticJavaSwitch")).toBool();
        m_ui->autodetectJavaCheckBox->setChecked(automaticSwitch);
        // Set directly because stateChanged fires only on a change: a new box is unchecked, so
        // loading false emits nothing and the handler would not disable the download box. The
        // pinned group below is set directly for the same reason.
        m_ui->autodownloadJavaCheckBox->setEnabled(m_ui->autodetectJavaCheckBox->isChecked());
        m_ui->autodownloadJavaCheckBox->setChecked(s->get(QStringLiteral("AutomaticJavaDownload")).toBool());
        // The pins are one JSON object in a string setting, keyed by the major as text, for
        // example "17". A major without an entry gives an empty string, which clears its box.
        const QVariantMap pins = variantMapFromJsonString(s->get(QStringLiteral("PinnedJavaPaths")).toString());
        for (auto it = m_pinnedPaths.cbegin(); it != m_pinnedPaths.cend(); ++it)
            it.value()->setText(pins.value(QString::number(it.key())).toString());
        m_ui->pinnedJavaGroupBox->setEnabled(automaticSwitch);
    }

    const int first = s->get(QStringLiteral("MinMemAlloc")).toInt();
    const int second = s->get(QStringLiteral("MaxMemAlloc")).toInt();
    // The two stored values are put in order by size, whichever key they came from: a stored
    // minimum of 4096 and maximum of 1024 appear as 1024 and 4096. The spin boxes also clamp
    // values outside their range.
    m_ui->minMemSpinBox->setValue(std::min(first, second));
    m_ui->maxMemSpinBox->setValue(std::max(first, second));
    m_ui->permGenSpinBox->setValue(s->get(QStringLiteral("PermGen")).toInt());
    m_ui->lowMemWarningCheckBox->setChecked(s->get(QStringLiteral("LowMemWarning")).toBool());
}

// Writes the widgets back, group by group. For an instance each group first stores its override
// switch; an unchecked group then resets its keys instead of writing them, so what its disabled
// widgets show is not stored. Launcher-wide, each group is written.
void JavaSettingsWidget::saveSettings()
{
    SettingsObject* s = settingsObject();
    if (!s)
        return;

    bool javaLocation = true;
    if (m_instance) {
        javaLocation = m_ui->javaInstallationGroupBox->isChecked();
        s->set(QStringLiteral("OverrideJavaLocation"), javaLocation);
        if (!javaLocation) {
            s->reset(QStringLiteral("JavaPath"));
            s->reset(QStringLiteral("IgnoreJavaCompatibility"));
        }
    }
    if (javaLocation) {
        s->set(QStringLiteral("JavaPath"), m_ui->javaPathTextBox->text());
        s->set(QStringLiteral("IgnoreJavaCompatibility"), m_ui->skipCompatibilityCheckBox->isChecked());
    }

    if (!m_instance) {
        s->set(QStringLiteral("IgnoreJavaWizard"), m_ui->skipWizardCheckBox->isChecked());
        s->set(QStringLiteral("AutomaticJavaSwitch"), m_ui->autodetectJavaCheckBox->isChecked());
        s->set(QStringLiteral("AutomaticJavaDownload"), m_ui->autodownloadJavaCheckBox->isChecked());
        // Pins for majors without a row (written by hand) are kept: only the
        // rows' own majors are replaced.
        QVariantMap pins = variantMapFromJsonString(s->get(QStringLiteral("PinnedJavaPaths")).toString());
        for (auto it = m_pinnedPaths.cbegin(); it != m_pinnedPaths.cend(); ++it) {
            // An empty or blank box removes the pin. With 8 and 11 stored, clearing row 8 and
            // filling row 17 leaves 11 and 17: 11 has no row, so the loop does not touch it.
            const QString key = QString::number(it.key());
            const QString path = it.value()->text().trimmed();
            if (path.isEmpty())
                pins.remove(key);
            else
                pins.insert(key, path);
        }
        s->set(QStringLiteral("PinnedJavaPaths"), variantMapToJsonString(pins));
        // Runs after the pins have been stored, so the warning informs the user and does not hold
        // the paths back.
        warnAboutMissingPinnedPaths();
    }

    bool memory = true;
    if (m_instance) {
        memory = m_ui->memoryGroupBox->isChecked();
        s->set(QStringLiteral("OverrideMemory"), memory);
        if (!memory) {
            for (const char* key : { "MinMemAlloc", "MaxMemAlloc", "PermGen", "LowMemWarning" })
                s->reset(QLatin1String(key));
        }
    }
    if (memory) {
        const int a = m_ui->minMemSpinBox->value();
        const int b = m_ui->maxMemSpinBox->value();
        // The pair is ordered on saving too, so the stored minimum is not above the stored maximum
        // even if the user entered them the other way round. The boxes themselves are not
        // corrected here.
        s->set(QStringLiteral("MinMemAlloc"), std::min(a, b));
        s->set(QStringLiteral("MaxMemAlloc"), std::max(a, b));
        s->set(QStringLiteral("PermGen"), m_ui->permGenSpinBox->value());
        s->set(QStringLiteral("LowMemWarning"), m_ui->lowMemWarningCheckBox->isChecked());
    }

    bool args = true;
    if (m_instance) {
        args = m_ui->javaArgumentsGroupBox->isChecked();
        s->set(QStringLiteral("OverrideJavaArgs"), args);
        if (!args)
            s->reset(QStringLiteral("JvmArgs"));
    }
    if (args)
        s->set(QStringLiteral("JvmArgs"), jvmArgsText());
}

// Collects the filled-in rows whose path does not resolve to an executable and lists them in one
// message. Empty rows mean that nothing is pinned and are skipped; if no row is left to report, no
// box opens.
void JavaSettingsWidget::warnAboutMissingPinnedPaths()
{
    QStringList lines;
    for (auto it = m_pinnedPaths.cbegin(); it != m_pinnedPaths.cend(); ++it) {
        const QString path = it.value()->text().trimmed();
        if (path.isEmpty())
            continue;
        // The path is filled in last, so a percent sign with a digit inside it is not taken for a
        // placeholder.
        if (FS::resolveExecutable(path).isEmpty())
            lines << tr("Java %1: %2").arg(it.key()).arg(path);
    }
    if (lines.isEmpty())
        return;
    QMessageBox* box = makeSelectableMessageBox(
        m_ui->pinnedJavaGroupBox, tr("Pinned Java Installations"),
        tr("The following pinned Java paths could not be found on your system. They were saved anyway, but instances needing those versions will fall back to the usual detection.\n\n%1")
            .arg(lines.join(QLatin1Char('\n'))),
        QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok);
    // The message contains paths typed by the user. Plain text keeps characters such as "<" from
    // being read as markup.
    box->setTextFormat(Qt::PlainText);
    openNotice(box);
}

// Takes the first chosen file for the main path box. An empty answer leaves the box as it was, and
// so does a file that is missing or not executable, without a message.
void JavaSettingsWidget::onJavaBrowse()
{
    m_services.files->chooseFiles(this, tr("Find Java executable"), QString(), QString(), this, [this](const QStringList& files) {
        if (files.isEmpty())
            return;
        const QString path = FS::relativeToWorkingDir(files.first());
        // The check uses the converted path, the same text that goes into the box. QFileInfo
        // resolves a relative path against the current directory.
        const QFileInfo info(path);
        if (info.exists() && info.isExecutable())
            m_ui->javaPathTextBox->setText(path);
    });
}

// Does the same as onJavaBrowse for one pinned row. The chooser also receives the row's present
// text, and the callback needs only the row's box.
void JavaSettingsWidget::onJavaBrowseMajor(int major)
{
    // value() gives null for a major without a row, which holds for each major in instance mode.
    QLineEdit* box = m_pinnedPaths.value(major);
    if (!box)
        return;
    m_services.files->chooseFiles(this, tr("Find Java %1 executable").arg(major), box->text(), QString(), box,
                                    [box](const QStringList& files) {
                                        if (files.isEmpty())
                                            return;
                                        const QString path = FS::relativeToWorkingDir(files.first());
                                        const QFileInfo info(path);
                                        if (info.exists() && info.isExecutable())
                                            box->setText(path);
                                    });
}

// Lets the user pick from the list of Java installations and puts the chosen path into the main
// box. If the path of the Java check is empty, it shows a notice and does not open the list.
void JavaSettingsWidget::onJavaAutodetect()
{
    if (JavaUtils::getJavaCheckPath().isEmpty()) {
        JavaCommon::javaCheckNotFound(this);
        return;
    }
    JavaInstallList* list = m_services.launchSteps->javaInstallList();
    if (!list)
        return;
    auto* dialog = new VersionSelectDialog(list, tr("Select a Java version"), this, true);
    dialog->setResizeOn(2);
    openGuardedDialog(
        dialog, this,
        [this, dialog](int result) {
            // A single null test covers three cases: the dialog was rejected, nothing was
            // selected, or the selected entry is not a JavaInstall.
            auto java = result == QDialog::Accepted ? std::dynamic_pointer_cast<JavaInstall>(dialog->selectedVersion())
                                                    : nullptr;
            if (!java)
                return;
            m_ui->javaPathTextBox->setText(java->path);
            // Compares with the maximum currently in the box, saved or not: 2048 passes, 2049
            // brings up the notice. The path has already been taken over and the memory value is
            // left for the user to lower.
            if (!java->is_64bit && m_ui->maxMemSpinBox->value() > 2048) {
                openNotice(makeSelectableMessageBox(
                    this, tr("Confirm Selection"),
                    tr("You selected a 32-bit version of Java.\nThis installation does not support more than 2048MiB of RAM.\nPlease make sure that the maximum memory value is lower."),
                    QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok));
            }
        },
        {});
}

// Row version of onJavaAutodetect: the list is filtered to the row's major, the path goes to that
// row's box, and the 32-bit memory notice is not part of it.
void JavaSettingsWidget::onJavaDetectMajor(int major)
{
    QLineEdit* box = m_pinnedPaths.value(major);
    if (!box)
        return;
    if (JavaUtils::getJavaCheckPath().isEmpty()) {
        JavaCommon::javaCheckNotFound(this);
        return;
    }
    JavaInstallList* list = m_services.launchSteps->javaInstallList();
    if (!list)
        return;
    auto* dialog = new VersionSelectDialog(list, tr("Select a Java %1 installation").arg(major), this, true);
    dialog->setResizeOn(2);
    dialog->setEmptyString(tr("No Java %1 installations were detected on this system.").arg(major));
    // The filter value is text, so the major is converted first, for example 17 to "17".
    dialog->setExactFilter(JavaInstallList::JavaMajorVersionRole, QString::number(major));
    // The row's box is the context: the answer goes nowhere once it is gone.
    openGuardedDialog(
        dialog, box,
        [box, dialog](int result) {
            if (result != QDialog::Accepted)
                return;
            if (auto java = std::dynamic_pointer_cast<JavaInstall>(dialog->selectedVersion()))
                box->setText(java->path);
        },
        {});
}

// Tests the path and memory values as they stand in the widgets, so changes can be tried before
// saving.
void JavaSettingsWidget::onJavaTest()
{
    // m_checker is set for as long as a test runs, so further clicks are ignored until finished
    // has cleared it.
    if (m_checker)
        return;
    QString args;
    // With the arguments group unchecked, the instance has no arguments of its own, so the
    // launcher-wide ones are tested. Without global settings the test runs with none.
    if (!m_instance || m_ui->javaArgumentsGroupBox->isChecked()) {
        args = jvmArgsText();
    } else if (SettingsObject* global = m_services.settings->globalSettings()) {
        args = global->get(QStringLiteral("JvmArgs")).toString();
    }
    // The deleter uses deleteLater because the last reference is dropped inside the checker's own
    // finished signal. Deleting it there and then would destroy the object while it is still
    // emitting.
    m_checker.reset(new JavaCommon::TestCheck(this, m_ui->javaPathTextBox->text(), args, m_ui->minMemSpinBox->value(),
                                              m_ui->maxMemSpinBox->value(), m_ui->permGenSpinBox->value()),
                    [](JavaCommon::TestCheck* test) { test->deleteLater(); });
    // Connected before run, so that a test that ends during that call still clears m_checker and
    // the button works again.
    connect(m_checker.get(), &JavaCommon::TestCheck::finished, this, [this] { m_checker.reset(); });
    m_checker->run();
}

// Chooses the notice under the memory boxes; it runs on each change of the minimum or maximum. The
// first matching case wins, so a maximum that is near or above the system memory hides the remark
// about the minimum.
void JavaSettingsWidget::updateThresholds()
{
    const quint64 total = m_services.launchSteps->totalRamMiB();
    const quint64 max = quint64(m_ui->maxMemSpinBox->value());
    const quint64 min = quint64(m_ui->minMemSpinBox->value());
    const QString orange = QStringLiteral("<span style='color:#f5c211'>%1</span>");
    QLabel* notice = m_ui->labelMaxMemNotice;
    if (max >= total) {
        notice->setText(QStringLiteral("<span style='color:red'>%1</span>").arg(tr("Your maximum memory allocation exceeds your system memory capacity.")));
        // Whole-number form of "more than 90 percent". With 16384 MiB in total, 14746 gives 147460
        // against 147456 and warns, while 14745 gives 147450 and does not. From 16384 upwards the
        // red case above applies.
        notice->show();
    } else if (max * 10 > total * 9) {
        notice->setText(orange.arg(tr("Your maximum memory allocation is close to your system memory capacity.")));
        notice->show();
    } else if (max < min) {
        notice->setText(orange.arg(tr("Your maximum memory allocation is below the minimum memory allocation.")));
        notice->show();
    } else {
        notice->hide();
    }
}
