/*
 * Shows the log of an instance's current launch and offers copy, upload, clear and search on it.
 * The view is bound once to a proxy model, and a change of launch swaps the proxy's source
 * underneath it. The model reference is null while no launch is attached, so the actions that
 * write to the log check it first. The toggles outlive single launches: an already running launch
 * sets them when the page is built, and later launches take their state from them.
 */
#include "ui/pages/instance/LogPage.h"

#include "launch/LaunchTask.h"
#include "launch/LogModel.h"
#include "instances/BaseInstance.h"
#include "ui/GuiUtil.h"
#include "ui/dialogs/DownloadCenterOpener.h"
#include "net/Environment.h"
#include "instances/InstanceServices.h"
#include "ui/instance/InstanceWindowServices.h"
#include "ui/pages/BasePageContainer.h"
#include "ui/pages/instance/LogControls.h"
#include "ui/pages/instance/LogFormatProxyModel.h"
#include "ui/widgets/LogView.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

// Builds the widgets, binds the view to the proxy, then attaches a launch that is already under
// way. The instance window services must not be null, since the console font comes from their
// settings.
LogPage::LogPage(BaseInstance* instance, Services services, QWidget* parent)
    : QWidget(parent), ui(new Ui), m_instance(instance), m_services(services)
{
    Q_ASSERT(m_services.instanceWindow);
    setObjectName(QStringLiteral("LogPage"));
    resize(825, 782);
    ui->gridLayout = new QGridLayout(this);
    ui->gridLayout->setObjectName(QStringLiteral("gridLayout"));
    ui->gridLayout->setContentsMargins(0, 0, ui->gridLayout->contentsMargins().right(), 0);
    ui->horizontalLayout = new QHBoxLayout;
    ui->horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    ui->addToggles(this, ui->horizontalLayout);
    ui->horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ui->btnCopy = LogControls::button(this, "btnCopy");
    ui->btnPaste = LogControls::button(this, "btnPaste");
    ui->btnClear = LogControls::button(this, "btnClear");
    ui->horizontalLayout->addWidget(ui->btnCopy);
    ui->horizontalLayout->addWidget(ui->btnPaste);
    ui->horizontalLayout->addWidget(ui->btnClear);
    ui->gridLayout->addLayout(ui->horizontalLayout, 0, 0, 1, 5);
    ui->addViewAndFindRow(this, ui->gridLayout);
    setTabOrder(ui->trackLogCheckbox, ui->wrapCheckbox);
    setTabOrder(ui->wrapCheckbox, ui->colorCheckbox);
    setTabOrder(ui->colorCheckbox, ui->btnCopy);
    setTabOrder(ui->btnCopy, ui->btnPaste);
    setTabOrder(ui->btnPaste, ui->btnClear);
    setTabOrder(ui->btnClear, ui->text);
    setTabOrder(ui->text, ui->findButton);
    applyFormTexts();
    // Connects the on_<object name>_<signal> slots by matching child object names, so the children
    // must exist and be named by now. Renaming a control without its slot breaks the link with no
    // compile error.
    QMetaObject::connectSlotsByName(this);

    ui->btnCopy->setText(tr("COPY LOCAL LOG"));
    ui->btnPaste->setText(tr("SHARE LOG…"));
    ui->btnClear->setText(tr("CLEAR VIEW"));
    ui->text->setStyleSheet(QStringLiteral(
        "background:#100c17;color:#e9ddfb;border:1px solid #58416c;border-radius:14px;padding:15px;"));

    // The view keeps this proxy for the page's whole life; attachLaunchTask() changes just the
    // proxy's source.
    m_proxy = new LogFormatProxyModel({ .themes = m_services.themes }, this);
    m_proxy->setLineFont(LogFormatProxyModel::consoleFont(m_services.instanceWindow->globalSettings()));
    ui->text->setLogModel(m_proxy);

    // A launch may have begun before the page existed, and launchTaskChanged would not report it
    // again. Passing true lets the toggles take that log's flags.
    if (auto* task = qobject_cast<LaunchTask*>(m_instance->getLaunchTask()))
        attachLaunchTask(task, true);

    connect(m_instance, &BaseInstance::launchTaskChanged, this, &LogPage::onInstanceLaunchTaskChanged);
    LogControls::addFindShortcuts(this, this, SLOT(findActivated()), SLOT(findNextActivated()),
                                  SLOT(findPreviousActivated()));
    // Return in the search bar shares the Find button's slot, so holding Shift searches backwards
    // there too.
    connect(ui->searchBar, &QLineEdit::returnPressed, this, &LogPage::on_findButton_clicked);
}

LogPage::~LogPage()
{
    delete ui;
}

void LogPage::applyFormTexts()
{
    ui->trackLogCheckbox->setText(tr("Keep updating"));
    ui->wrapCheckbox->setText(tr("Wrap lines"));
    ui->colorCheckbox->setText(tr("Color lines"));
    ui->btnCopy->setText(tr("&Copy"));
    ui->btnCopy->setToolTip(tr("Copy the whole log into the clipboard"));
    ui->btnPaste->setText(tr("Upload"));
    ui->btnPaste->setToolTip(tr("Upload the log to the paste service configured in preferences"));
    ui->btnClear->setText(tr("Clear"));
    ui->btnClear->setToolTip(tr("Clear the log"));
    ui->findButton->setText(tr("Find"));
    ui->btnBottom->setText(tr("Bottom"));
    ui->btnBottom->setToolTip(tr("Scroll all the way to bottom"));
    ui->searchBar->setPlaceholderText(tr("Search"));
    ui->searchBar->setAccessibleName(tr("Search"));
    ui->text->setAccessibleName(tr("Minecraft Log"));
}

void LogPage::retranslate()
{
    applyFormTexts();
}

// The cast yields null for a null task and for one that is not a LaunchTask; both detach the log.
// Passing false makes the new log follow the toggles as the user left them.
void LogPage::onInstanceLaunchTaskChanged(Task* proc)
{
    attachLaunchTask(qobject_cast<LaunchTask*>(proc), false);
}

// Points the page at a launch's log, or at none when task is null. The initial flag picks the
// direction of the sync: true copies the model's flags to the toggles, false copies the toggles to
// the model. With wrap switched off by the user, for example, the next launch's log starts
// unwrapped.
void LogPage::attachLaunchTask(LaunchTask* task, bool initial)
{
    m_process = task;
    if (!task) {
        // The proxy lets go of the model before the page drops its reference, which may be the
        // last one.
        m_proxy->setSourceModel(nullptr);
        m_model.reset();
        return;
    }
    m_model = task->getLogModel();
    m_proxy->setSourceModel(m_model.get());
    if (initial)
        syncControlsFromModel();
    else
        syncModelFromControls();
}

void LogPage::syncControlsFromModel()
{
    ui->syncControlsFromModel(m_model.get());
}

void LogPage::syncModelFromControls()
{
    ui->syncModelFromControls(m_model.get());
}

// Reacts to clicked, which a programmatic setChecked() does not emit, so syncControlsFromModel()
// does not loop back into the model through here.
void LogPage::on_trackLogCheckbox_clicked(bool checked)
{
    ui->setTracking(m_model.get(), checked);
}

void LogPage::on_wrapCheckbox_clicked(bool checked)
{
    ui->setWrap(m_model.get(), checked);
}

void LogPage::on_colorCheckbox_clicked(bool checked)
{
    ui->setColor(m_model.get(), checked);
}

void LogPage::on_btnBottom_clicked()
{
    ui->text->scrollToBottom();
}

// Empties the model itself, so a later copy or upload lacks the cleared lines too. The container,
// if one is set, is then refreshed.
void LogPage::on_btnClear_clicked()
{
    if (!m_model)
        return;
    m_model->clear();
    if (ownerContainer)
        ownerContainer->refreshContainer();
}

void LogPage::on_btnCopy_clicked()
{
    if (!m_model)
        return;
    // Appended before the text is read, so the copied log carries its own time stamp.
    m_model->append(MessageLevel::Launcher,
                    QStringLiteral("Clipboard copy at: %1").arg(QDateTime::currentDateTime().toString(Qt::RFC2822Date)));
    GuiUtil::setClipboardText(m_model->toPlainText());
}

// Uploads the log as it stands now, the stamp line included; lines that arrive later are not part
// of it. The outcome is reported back into the log by the callback.
void LogPage::on_btnPaste_clicked()
{
    if (!m_model)
        return;
    m_model->append(MessageLevel::Launcher, QStringLiteral("Log upload triggered at: %1")
                                                .arg(QDateTime::currentDateTime().toString(Qt::RFC2822Date)));
    GuiUtil::uploadPaste(tr("Minecraft Log"), m_model->toPlainText(), this,
                         { m_services.instances ? m_services.instances->settings() : nullptr, m_services.net, m_services.downloadCenter },
                         [this](const GuiUtil::PasteResult& result) {
                             // The game may have gone, and its log with it, meanwhile.
                             if (!m_model)
                                 return;
                             // There are three outcomes: an error carries its reason, a value
                             // holding a link means success, and a value holding nothing means the
                             // upload was canceled. The link is therefore unwrapped twice, once
                             // from the result and once from the optional inside it.
                             if (!result.has_value())
                                 m_model->append(MessageLevel::Error, QStringLiteral("Log upload failed: %1").arg(result.error()));
                             else if (result->has_value())
                                 m_model->append(MessageLevel::Launcher, QStringLiteral("Log uploaded to: %1").arg(**result));
                             else
                                 m_model->append(MessageLevel::Error, QStringLiteral("Log upload canceled"));
                         });
}

void LogPage::on_findButton_clicked()
{
    ui->findFromButton();
}

// The three find slots are connected by signature through SLOT() in the constructor, so their
// names and empty parameter lists must match the strings there.
void LogPage::findActivated()
{
    LogControls::focusSearch(ui->searchBar);
}

void LogPage::findNextActivated()
{
    ui->findNext(false);
}

void LogPage::findPreviousActivated()
{
    ui->findNext(true);
}
