/*
 * Builds a form of four command fields under a switch, with a help text below, and hands the typed
 * strings back unchanged. The constructor lays everything out and ties the fields' enabled state
 * to the switch; initialize then fills in the values, and the getters read straight from the
 * widgets. Nothing is stored or run here, and the command getters don't consult the switch, so a
 * caller has to ask checked() as well.
 */
#include "ui/widgets/CustomCommands.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Looks a text up under the same context that the QT_TRANSLATE_NOOP marks below name; with a
// different one the lookup would miss their translations.
QString customCommandsTranslated(const char* text)
{
    return QCoreApplication::translate("CustomCommands", text);
}
}  // namespace

CustomCommands::CustomCommands(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CustomCommands"));
    resize(518, 646);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);

    m_override = new QCheckBox(customCommandsTranslated("Override &Global Settings"), this);
    m_override->setObjectName(QStringLiteral("overrideCheckBox"));
    m_override->setChecked(true);
    layout->addWidget(m_override);

    // The fields sit in a widget of their own so that one call can disable them all. The help
    // label belongs to the outer widget and stays enabled.
    auto* commands = new QWidget(this);
    commands->setObjectName(QStringLiteral("customCommandsWidget"));
    commands->setEnabled(true);
    layout->addWidget(commands);
    auto* grid = new QGridLayout(commands);
    grid->setObjectName(QStringLiteral("gridLayout_4"));
    grid->setContentsMargins(0, 0, 0, style()->pixelMetric(QStyle::PM_LayoutBottomMargin));

    // Takes two grid rows, the label at row and its field at row + 1: the first pair fills 0 and
    // 1, the gap 2, and the next pair starts at 3. The buddy lets the label's & shortcut focus the
    // field.
    auto addCommand = [&](int row, const char* labelName, const char* text, const char* editName) {
        auto* label = new QLabel(customCommandsTranslated(text), commands);
        label->setObjectName(QString::fromLatin1(labelName));
        auto* edit = new QLineEdit(commands);
        edit->setObjectName(QString::fromLatin1(editName));
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row + 1, 0);
        return edit;
    };
    auto addGap = [&](int row) {
        grid->addItem(new QSpacerItem(0, 6, QSizePolicy::Minimum, QSizePolicy::Fixed), row, 0);
    };
    m_preLoad = addCommand(0, "labelPreLoadCmd", QT_TRANSLATE_NOOP("CustomCommands", "&Pre-load Command"),
                           "preLoadCmdTextBox");
    addGap(2);
    m_preLaunch = addCommand(3, "labelPreLaunchCmd", QT_TRANSLATE_NOOP("CustomCommands", "&Pre-launch Command"),
                             "preLaunchCmdTextBox");
    addGap(6);
    m_wrapper = addCommand(7, "labelWrapperCmd", QT_TRANSLATE_NOOP("CustomCommands", "&Wrapper Command"),
                           "wrapperCmdTextBox");
    addGap(9);
    m_postExit = addCommand(10, "labelPostExitCmd", QT_TRANSLATE_NOOP("CustomCommands", "P&ost-exit Command"),
                            "postExitCmdTextBox");

    auto* help = new QLabel(customCommandsTranslated(QT_TRANSLATE_NOOP(
                                "CustomCommands",
                                "<html><head/><body><p>Pre-load command runs before the instance's metadata is loaded, "
                                "pre-launch command runs before the instance launches and post-exit command runs "
                                "after it exits.</p><p>All will be run in the launcher's working folder with extra "
                                "environment variables:</p><ul><li>$INST_NAME - Name of the instance</li><li>$INST_ID "
                                "- ID of the instance (its folder name)</li><li>$INST_DIR - absolute path of the "
                                "instance</li><li>$INST_MC_DIR - absolute path of Minecraft</li><li>$INST_JAVA - Java "
                                "binary used for launch</li><li>$INST_JAVA_ARGS - command-line parameters used for "
                                "launch (warning: will not work correctly if arguments contain spaces)</li></ul><p>"
                                "Wrapper command allows launching using an extra wrapper program (like 'optirun' on "
                                "Linux)</p></body></html>")),
                            this);
    help->setObjectName(QStringLiteral("labelCustomCmdsDescription"));
    help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    help->setWordWrap(true);
    help->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    layout->addWidget(help);
    // Takes up the spare height, so the fields and the help stay packed at the top.
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    setTabOrder(m_preLoad, m_preLaunch);
    setTabOrder(m_preLaunch, m_wrapper);
    setTabOrder(m_wrapper, m_postExit);
    // The signal fires only on a change, so this relies on the switch and the fields both starting
    // out on, as set above.
    connect(m_override, &QCheckBox::toggled, commands, &QWidget::setEnabled);
}

// The checkable argument only shows or hides the switch, while checked still governs the fields.
// Passing false for both leaves the fields disabled with no visible way to enable them, so a
// caller that hides the switch has to pass true to keep them editable.
void CustomCommands::initialize(bool checkable, bool checked, const QString& preLoad, const QString& preLaunch,
                                const QString& wrapper, const QString& postExit)
{
    m_override->setVisible(checkable);
    m_override->setChecked(checked);
    m_preLoad->setText(preLoad);
    m_preLaunch->setText(preLaunch);
    m_wrapper->setText(wrapper);
    m_postExit->setText(postExit);
}

bool CustomCommands::checked() const
{
    // Holds for a hidden switch too, which then reports what initialize was given.
    return m_override->isChecked();
}

QString CustomCommands::preLoadCommand() const
{
    return m_preLoad->text();
}

QString CustomCommands::preLaunchCommand() const
{
    return m_preLaunch->text();
}

QString CustomCommands::wrapperCommand() const
{
    return m_wrapper->text();
}

QString CustomCommands::postExitCommand() const
{
    return m_postExit->text();
}
