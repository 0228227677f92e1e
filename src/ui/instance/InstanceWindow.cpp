/*
 * Shows one instance in its own window, with its pages in the centre and a footer of launch,
 * restart, stop and back buttons. Signals of the instance drive it: a change of running state
 * refreshes buttons and pages and, after a stop, carries out a pending restart, while the status
 * Gone closes the window. Launching and killing go through the instanceWindow service. The
 * constructor ends by showing the window, and closing deletes it, so a pointer kept elsewhere must
 * allow for that.
 */
#include "ui/instance/InstanceWindow.h"

#include "core/settings/SettingsObject.h"
#include "instances/IconList.h"
#include "instances/InstanceServices.h"
#include "game/MinecraftInstance.h"
#include "appearance/Appearance.h"
#include "appearance/ScreenFit.h"
#include "appearance/VeskMenu.h"
#include "ui/instance/LaunchMenuActions.h"
#include "ui/instance/InstanceWindowServices.h"
#include "ui/pages/PageContainer.h"
#include "ui/pages/instance/InstancePageProvider.h"
#include "ui/pages/instance/ManagedPackPage.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <memory>

InstanceWindow::InstanceWindow(BaseInstance* instance, const UiServices& services, QWidget* parent)
    : QMainWindow(parent), m_services(services), m_instance(instance)
{
    // Precondition: both services are used throughout without another test.
    Q_ASSERT(m_services.instances && m_services.instanceWindow);
    setAttribute(Qt::WA_DeleteOnClose);

    if (IconList* icons = m_services.instances->icons())
        setWindowIcon(icons->getIcon(m_instance->iconKey()));
    setWindowTitle(Quorvale::Appearance::displayName() + QStringLiteral(" / ") + m_instance->name());

    {
        auto provider =
            std::make_shared<InstancePageProvider>(dynamic_cast<MinecraftInstance*>(m_instance), m_services);
        m_container = new PageContainer(provider.get(), QStringLiteral("version"), this);
    }
    m_container->enableWorkspaceShell(m_instance->name());

    setMinimumSize(1040, 720);
    m_container->setParentContainer(this);
    setCentralWidget(m_container);
    setContentsMargins(0, 0, 0, 0);

    auto* footer = new QHBoxLayout;
    footer->setObjectName(QStringLiteral("horizontalLayout"));
    footer->setContentsMargins(12, 12, 12, 12);

    auto* status = new QLabel(m_instance->statusText(), this);
    status->setWordWrap(true);
    status->setTextFormat(Qt::PlainText);
    status->setObjectName(QStringLiteral("quorvalePanelCaption"));
    footer->addWidget(status, 1);
    // The label is the context object, so the connection ends with it.
    connect(m_instance, &BaseInstance::runningStatusChanged, status,
            [this, status] { status->setText(m_instance->statusText()); });

    footer->addItem(new QSpacerItem(1, 8, QSizePolicy::Minimum, QSizePolicy::Fixed));

    m_launchButton = new QToolButton(this);
    m_launchButton->setText(tr("▶  LAUNCH GAME"));
    m_launchButton->setObjectName(QStringLiteral("quorvalePlayButton"));
    m_launchButton->setToolTip(tr("Launch the instance"));
    m_launchButton->setAccessibleName(tr("Launch the instance"));
    // A plain click launches; the menu opens when the button is held down.
    m_launchButton->setPopupMode(QToolButton::DelayedPopup);
    m_launchButton->setMinimumWidth(120);
    m_launchButton->setMinimumHeight(42);
    connect(m_launchButton, &QToolButton::clicked, this, [this] { m_services.instanceWindow->launch(m_instance); });
    footer->addWidget(m_launchButton);

    m_restartButton = new QPushButton(tr("&Restart"), this);
    m_restartButton->setObjectName(QStringLiteral("restartButton"));
    m_restartButton->setToolTip(tr("Restart the running instance"));
    connect(m_restartButton, &QPushButton::clicked, this, &InstanceWindow::restartInstance);
    m_restartButton->hide();
    footer->addWidget(m_restartButton);

    m_stopButton = new QPushButton(tr("STOP GAME"), this);
    m_stopButton->setObjectName(QStringLiteral("stopButton"));
    m_stopButton->setToolTip(tr("Kill the running instance"));
    // Qt ignores the shortcut of a hidden or disabled button, so Ctrl+K does nothing while
    // updateButtons has this one switched off.
    m_stopButton->setShortcut(QKeySequence(tr("Ctrl+K"), QKeySequence::PortableText));
    connect(m_stopButton, &QPushButton::clicked, this, [this] { m_services.instanceWindow->kill(m_instance); });
    footer->addWidget(m_stopButton);

    // Touches the launch, restart and stop buttons, so it cannot run before all three exist.
    updateButtons();

    m_backButton = new QPushButton(tr("BACK TO LAUNCHER"), this);
    m_backButton->setObjectName(QStringLiteral("backButton"));
    connect(m_backButton, &QPushButton::clicked, this, [this] {
        // Shown first, so that closing this window does not leave the application with no window
        // at all, on which Qt quits by default.
        m_services.instanceWindow->showMainWindow();
        close();
    });
    footer->addWidget(m_backButton);
    m_container->addButtons(footer);

    connect(m_instance, &BaseInstance::profilerChanged, this, &InstanceWindow::updateButtons);
    connect(m_services.instanceWindow, &InstanceWindowServices::globalSettingsApplied, this,
            &InstanceWindow::updateButtons);

    if (SettingsObject* settings = m_services.instanceWindow->globalSettings()) {
        // Reads back what closeEvent stored under the same keys. With nothing stored the decoded
        // array is empty, both restore calls refuse it and the window keeps its size.
        restoreState(QByteArray::fromBase64(settings->get(QStringLiteral("ConsoleWindowState")).toString().toUtf8()));
        restoreGeometry(
            QByteArray::fromBase64(settings->get(QStringLiteral("ConsoleWindowGeometry")).toString().toUtf8()));
    }
    // A first open (or a size stored on a larger screen) stays on this screen,
    // its frame included, and its pages scroll where the screen is small.
    Quorvale::Appearance::fitToScreen(this);

    // Takes the task that may already be there when the window opens; the signal connected next
    // reports later ones.
    m_launchTask = m_instance->getLaunchTask();
    connect(m_instance, &BaseInstance::launchTaskChanged, this, &InstanceWindow::instanceLaunchTaskChanged);
    connect(m_instance, &BaseInstance::runningStatusChanged, this, &InstanceWindow::runningStateChanged);
    connect(m_instance, &BaseInstance::statusChanged, this, &InstanceWindow::on_instanceStatusChanged);

    // A successful pack update closes this window.
    if (auto* managed = dynamic_cast<ManagedPackPage*>(m_container->getPage(QStringLiteral("managed_pack"))))
        managed->setInstanceWindow(this);

    show();
}

// Brings the footer in line with the instance. It can be called at any time and as often as
// needed, as it works everything out afresh from the instance and m_restartPending.
void InstanceWindow::updateButtons()
{
    const bool running = m_instance->isRunning();
    m_launchButton->setVisible(!running);
    m_launchButton->setEnabled(m_instance->canLaunch());
    m_restartButton->setVisible(running);
    // Off while a restart is pending, so a second click cannot ask for another kill.
    m_restartButton->setEnabled(running && !m_restartPending);
    m_stopButton->setVisible(running);
    m_stopButton->setEnabled(running);

    // The menu is made once and refilled afterwards. It belongs to the window, because setMenu
    // does not take ownership.
    QMenu* menu = m_launchButton->menu();
    if (menu)
        menu->clear();
    else
        menu = new VeskMenu(this);
    populateLaunchMenu(menu, m_instance);
    m_launchButton->setMenu(menu);
}

void InstanceWindow::instanceLaunchTaskChanged(Task* proc)
{
    m_launchTask = proc;
}

// Buttons and pages are refreshed before the console page is selected. On a stop, a restart asked
// for earlier is carried out here.
void InstanceWindow::runningStateChanged(bool running)
{
    updateButtons();
    m_container->refreshContainer();
    if (running) {
        selectPage(QStringLiteral("console"));
        return;
    }
    if (m_restartPending) {
        // Cleared before the relaunch, so that a later stop does not launch the game once more.
        m_restartPending = false;
        // Waits for the next turn of the event loop, so the other receivers of this stop signal
        // finish before a new launch begins. With this window as context, the call is dropped if
        // the window is gone by then.
        QTimer::singleShot(0, this, [this] {
            m_services.instanceWindow->launch(m_instance);
            updateButtons();
        });
    }
}

void InstanceWindow::restartInstance()
{
    // The game may have ended since the button was last updated, and then no stop would follow to
    // trigger the relaunch.
    if (!m_instance->isRunning())
        return;
    // Pending from the click, so the game's stop relaunches it whenever the
    // answer comes; a refused kill takes it back.
    m_restartPending = true;
    updateButtons();
    // The answer may come after the window has closed and deleted itself; the guarded pointer is
    // then null and the callback does nothing.
    QPointer<InstanceWindow> self(this);
    const bool asked = m_services.instanceWindow->kill(m_instance, [self](bool killed) {
        // After a successful kill nothing is left to do here: runningStateChanged sees the stop
        // and uses up the pending mark.
        if (!self || killed)
            return;
        self->m_restartPending = false;
        self->updateButtons();
    });
    // When kill returns false, the mark is taken back at once instead of being left to the
    // callback; otherwise the restart button would stay disabled.
    if (!asked) {
        m_restartPending = false;
        updateButtons();
    }
}

void InstanceWindow::on_instanceStatusChanged(BaseInstance::Status, BaseInstance::Status newStatus)
{
    if (newStatus == BaseInstance::Status::Gone) {
        // Set before close, so that closeEvent skips the pages' question and no page can hold open
        // the window of an instance that is gone.
        m_doNotSave = true;
        close();
    }
}

// The pages may refuse the close, and then nothing is stored and isClosing is not emitted. Once
// they agree, or m_doNotSave skips them, the layout is saved as Base64 text if there are global
// settings.
void InstanceWindow::closeEvent(QCloseEvent* event)
{
    if (!m_doNotSave && !m_container->prepareToClose()) {
        event->ignore();
        return;
    }
    if (SettingsObject* settings = m_services.instanceWindow->globalSettings()) {
        settings->set(QStringLiteral("ConsoleWindowState"), QString::fromUtf8(saveState().toBase64()));
        settings->set(QStringLiteral("ConsoleWindowGeometry"), QString::fromUtf8(saveGeometry().toBase64()));
    }
    emit isClosing();
    event->accept();
}

void InstanceWindow::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Escape that the focused widget left unhandled closes the window, and it still
    // passes through closeEvent, so the pages can refuse.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool InstanceWindow::saveAll()
{
    return m_container->saveAll();
}

QString InstanceWindow::instanceId() const
{
    return m_instance->id();
}

bool InstanceWindow::selectPage(const QString& pageId)
{
    return m_container->selectPage(pageId);
}

BasePage* InstanceWindow::selectedPage() const
{
    return m_container->selectedPage();
}

void InstanceWindow::refreshContainer()
{
    m_container->refreshContainer();
}

// Asks the pages first so that a refusal can be reported to the caller. close then asks them again
// through closeEvent, so prepareToClose must bear being run twice in a row.
bool InstanceWindow::requestClose()
{
    if (!m_container->prepareToClose())
        return false;
    close();
    return true;
}
